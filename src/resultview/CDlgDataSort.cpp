/*
 * Builds the custom sort dialog on a SortColumnLists: two flat tree views show its unsorted list
 * and its sort list. Every button or double click calls one move and then rebuilds both views
 * through fill. The positions a move returns go back to fill so the moved columns stay selected.
 * Selected rows are passed to SortColumnLists as list positions, which holds because fill lays out
 * the rows in list order.
 */
#include "CDlgDataSort.h"

#include "GridImages.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Extended selection lets several columns be chosen at once for the > and < moves.
QTreeWidget *fieldList(QWidget *parent)
{
    auto *view = new QTreeWidget(parent);
    view->setColumnCount(1);
    view->setHeaderLabels({QStringLiteral("フィールド")});
    view->setRootIsDecorated(false);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->header()->setStretchLastSection(true);
    return view;
}

// Auto-default is off so that a move button does not become the default button while it has focus.
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setMaximumWidth(40);
    return b;
}
} // namespace

CDlgDataSort::CDlgDataSort(const QStringList &names, const QList<int> &selectedColumns,
                           QWidget *parent)
    : QDialog(parent)
    , m_names(names)
    , m_lists(int(names.size()), selectedColumns)
    , m_unsortedView(fieldList(this))
    , m_sortView(fieldList(this))
{
    setWindowTitle(QStringLiteral("ソート順設定"));
    m_unsortedView->setObjectName(QStringLiteral("unsorted"));
    m_sortView->setObjectName(QStringLiteral("sorted"));

    auto *allTo = button(QStringLiteral(">>"), this);
    auto *to = button(QStringLiteral(">"), this);
    auto *back = button(QStringLiteral("<"), this);
    auto *allBack = button(QStringLiteral("<<"), this);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {allTo, to, back, allBack})
        moves->addWidget(b);
    moves->addStretch();

    auto *top = button(QStringLiteral("∧"), this);
    auto *up = button(QStringLiteral("↑"), this);
    auto *down = button(QStringLiteral("↓"), this);
    auto *bottom = button(QStringLiteral("∨"), this);
    auto *order = new QVBoxLayout;
    order->addStretch();
    for (QPushButton *b : {top, up, down, bottom})
        order->addWidget(b);
    order->addStretch();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("ソートしない列"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("ソート列"), this), 0, 2);
    grid->addWidget(m_unsortedView, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_sortView, 1, 2);
    grid->addLayout(order, 1, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(
        QStringLiteral("ソート列にダブルクリック(double click)すれば昇順、降順が変更できます"),
        this));
    layout->addWidget(buttons);

    // Moves into the sort list select the moved columns in the sort view, and moves back select
    // them in the unsorted view; the other view is left with nothing chosen.
    connect(allTo, &QPushButton::clicked, this, [this] { fill({}, m_lists.MoveAllToSort()); });
    connect(to, &QPushButton::clicked, this,
            [this] { fill({}, m_lists.MoveToSort(chosenRows(m_unsortedView))); });
    connect(back, &QPushButton::clicked, this,
            [this] { fill(m_lists.MoveBack(chosenRows(m_sortView)), {}); });
    connect(allBack, &QPushButton::clicked, this, [this] { fill(m_lists.MoveAllBack(), {}); });
    // Shared by the four order buttons: it takes one of the single-position moves and does nothing
    // when no sort row is chosen. Otherwise it keeps the moved row selected, and a -1 from the
    // move selects nothing.
    const auto within = [this](int (SortColumnLists::*move)(int)) {
        const int row = currentSortRow();
        if (row < 0)
            return;
        const int moved = (m_lists.*move)(row);
        fill({}, moved >= 0 ? QList<int>{moved} : QList<int>{});
    };
    connect(top, &QPushButton::clicked, this, [within] { within(&SortColumnLists::MoveTop); });
    connect(up, &QPushButton::clicked, this, [within] { within(&SortColumnLists::MoveUp); });
    connect(down, &QPushButton::clicked, this, [within] { within(&SortColumnLists::MoveDown); });
    connect(bottom, &QPushButton::clicked, this,
            [within] { within(&SortColumnLists::MoveBottom); });
    // ToggleDirection ignores -1; the toggled row is selected again after the rebuild.
    connect(m_sortView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const int row = m_sortView->indexOfTopLevelItem(item);
        m_lists.ToggleDirection(row);
        fill({}, {row});
    });
    fill({}, {});
    resize(460, 320);
}

QList<int> CDlgDataSort::chosenRows(const QTreeWidget *view)
{
    QList<int> rows;
    for (QTreeWidgetItem *item : view->selectedItems())
        rows.append(view->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// With several rows selected the first one is moved; with none selected it falls back to the
// current item, and to -1 when there is no current item.
int CDlgDataSort::currentSortRow() const
{
    const QList<int> rows = chosenRows(m_sortView);
    if (!rows.isEmpty())
        return rows.first();
    return m_sortView->currentItem() ? m_sortView->indexOfTopLevelItem(m_sortView->currentItem())
                                     : -1;
}

// Rebuilds both views from scratch so that rows always equal list positions; the old selection is
// lost, so the rows to choose must be passed in the two lists.
void CDlgDataSort::fill(const QList<int> &chosenUnsorted, const QList<int> &chosenSorted)
{
    m_unsortedView->clear();
    for (int column : m_lists.unsorted())
        m_unsortedView->addTopLevelItem(new QTreeWidgetItem({m_names.value(column)}));
    m_sortView->clear();
    for (const SortColumnLists::SortColumn &s : m_lists.sorted()) {
        auto *item = new QTreeWidgetItem({m_names.value(s.column)});
        // Column image 5 marks an ascending key and image 6 a descending one; the same flag is
        // also stored under Qt::UserRole.
        item->setIcon(0, GridImages::columnImage(s.ascending ? 5 : 6));
        item->setData(0, Qt::UserRole, s.ascending);
        m_sortView->addTopLevelItem(item);
    }
    // Rows past the end are skipped; Select adds to the selection, so every listed row stays
    // chosen and the last one becomes current.
    const auto choose = [](QTreeWidget *view, const QList<int> &rows) {
        for (int row : rows) {
            if (QTreeWidgetItem *item = view->topLevelItem(row)) {
                item->setSelected(true);
                view->setCurrentItem(item, 0, QItemSelectionModel::Select);
            }
        }
    };
    choose(m_unsortedView, chosenUnsorted);
    choose(m_sortView, chosenSorted);
}
