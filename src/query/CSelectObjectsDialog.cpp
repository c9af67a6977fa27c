/*
 * Builds a dialog of tabbed, read-only grids from schema rowset pages and opens it for the object
 * list and field search commands. OpenForMode checks for an open session, asks before reading in
 * the AllOther mode, and reads the pages under a wait cursor. It then reports any read error and
 * still shows whatever was read. The question, the message and the modal loop each go through a
 * function-local static handler that tests can replace; when a handler is empty, QMessageBox or
 * exec is used.
 */
#include "query/CSelectObjectsDialog.h"

#include "db/CADODatabase.h"
#include "platform/AppSettings.h"
#include "widgets/WaitCursor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The row-number cell sorts by its number.
class RowNumberItem : public QTableWidgetItem
{
public:
    // The number is kept beside the text so that sorting is numeric: 10 follows 9, whereas the
    // texts would put "10" before "9".
    explicit RowNumberItem(int number)
        : QTableWidgetItem(QString::number(number))
        , m_number(number)
    {
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        if (const auto *numbered = dynamic_cast<const RowNumberItem *>(&other))
            return m_number < numbered->m_number;
        // Against any other item type the default text comparison applies.
        return QTableWidgetItem::operator<(other);
    }

private:
    int m_number;
};

// Null handlers: the message box and the modal loop themselves.
CSelectObjectsDialog::Question &questionHandler()
{
    static CSelectObjectsDialog::Question handler;
    return handler;
}

CSelectObjectsDialog::Shower &showHandler()
{
    static CSelectObjectsDialog::Shower handler;
    return handler;
}

CSelectObjectsDialog::Message &messageHandler()
{
    static CSelectObjectsDialog::Message handler;
    return handler;
}

void tell(QWidget *parent, const QString &text)
{
    if (messageHandler())
        messageHandler()(parent, text);
    else
        QMessageBox::warning(parent, QStringLiteral("Qorvane"), text);
}

bool ask(QWidget *parent, const QString &text)
{
    if (questionHandler())
        return questionHandler()(parent, text);
    return QMessageBox::question(parent, QStringLiteral("Qorvane"), text,
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void showModal(CSelectObjectsDialog &dialog)
{
    if (showHandler())
        showHandler()(dialog);
    else
        dialog.exec();
}

QTableWidget *pageGrid(const SchemaPage &page, QWidget *parent)
{
    // Column 0 holds the row number under an empty header, followed by one column per field.
    auto *grid = new QTableWidget(int(page.rows.size()), int(page.fields.size()) + 1, parent);
    grid->setFont(AppSettings::instance().qGridFont.toQFont());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setHorizontalHeaderLabels(QStringList(QString()) + page.fields);
    for (int row = 0; row < page.rows.size(); ++row) {
        grid->setItem(row, 0, new RowNumberItem(row + 1));
        const QStringList &cells = page.rows.at(row);
        // A row with fewer cells than fields leaves its remaining columns empty.
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column + 1, new QTableWidgetItem(cells.at(column)));
    }
    grid->resizeColumnsToContents();
    // Sorting is enabled only after filling, so items do not move while they are inserted; sorting
    // by row number then shows the read order.
    grid->setSortingEnabled(true);
    grid->sortByColumn(0, Qt::AscendingOrder);
    return grid;
}

} // namespace

CSelectObjectsDialog::CSelectObjectsDialog(const QString &title, const QList<SchemaPage> &pages,
                                           QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setSizeGripEnabled(true);
    m_tabs = new QTabWidget(this);
    // Each page becomes one tab with its own grid.
    for (const SchemaPage &page : pages)
        m_tabs->addTab(pageGrid(page, m_tabs), page.caption);
    // OK is the only button, and accept only closes the dialog.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    resize(720, 480);
}

PageMarkers CSelectObjectsDialog::markers()
{
    // Only the NULL text is set, taken from the settings at each call.
    PageMarkers markers;
    markers.nullText = AppSettings::instance().nullData;
    return markers;
}

void CSelectObjectsDialog::setQuestionHandler(Question handler)
{
    questionHandler() = std::move(handler);
}

void CSelectObjectsDialog::setShowHandler(Shower handler)
{
    showHandler() = std::move(handler);
}

void CSelectObjectsDialog::setMessageHandler(Message handler)
{
    messageHandler() = std::move(handler);
}

void CSelectObjectsDialog::OpenForMode(QWidget *parent, CADODatabase *session, int mode)
{
    // Without a session or with a closed one, no dialog is shown.
    if (!session || !session->IsOpen())
        return;
    if (mode == SchemaRowsetPages::AllOther
        && !ask(parent, QStringLiteral("データベースによって時間かかる場合がありますが、"
                                              "よろしいですか")))
        return;
    QList<SchemaPage> pages;
    QString error;
    {
        WaitCursor wait;
        pages = SchemaRowsetPages::ReadPages(session, mode, markers(), &error);
    }
    // The dialog is shown even when the read failed or returned no pages.
    if (!error.isEmpty())
        tell(parent, error); // the window still shows what was read
    CSelectObjectsDialog dialog(QStringLiteral("オブジェクトリスト"), pages, parent);
    showModal(dialog);
}

void CSelectObjectsDialog::ShowFieldList(QWidget *parent, const SchemaPage &page)
{
    // The dialog holds exactly one tab, the page passed in.
    CSelectObjectsDialog dialog(QStringLiteral("フィールド検索"), {page}, parent);
    showModal(dialog);
}
