/*
 * Shows a result model through a ResultTableModel whose rows are only the visible rows. Callers
 * use display rows, and displayRow, itemRow and nearestVisible convert between them and item rows.
 * Hiding or showing rows resets the item model, so setHiddenRows captures gridState() first and
 * applySelection() puts the selection and focus back afterwards. reapplyRowHeights then restores
 * the stored per-row heights on every model reset. Column widths come from the model's declared
 * widths and header texts, and the corner button is painted over by an event filter once the data
 * is loaded.
 */
#include "CResultGrid.h"

#include "GridImages.h"
#include "ResultTableModel.h"
#include "platform/AppSettings.h"
#include "results/CResultData.h"
#include "results/ResultGridState.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QItemSelectionModel>
#include <QSet>

CResultGrid::CResultGrid(std::shared_ptr<CResultData> data, QWidget *parent)
    : QTableView(parent)
    , m_model(new ResultTableModel(std::move(data), this))
{
    setObjectName(QStringLiteral("ResultGrid"));
    setModel(m_model);
    setFont(AppSettings::instance().qGridFont.toQFont());
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(true);
    // Fixed row heights: a million rows cost nothing to lay out.
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 4 pixels; applySettings recomputes it the same way
    // after a font change.
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    // Minimum section sizes of 0 let rows and columns take any small positive size.
    rows->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    connect(m_model, &ResultTableModel::editGroupBegun, this, &CResultGrid::editGroupBegun);
    connect(m_model, &ResultTableModel::editGroupEnded, this, &CResultGrid::editGroupEnded);
    // A model reset rebuilds the visible rows and loses their heights, so the stored heights are
    // set again after each one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CResultGrid::reapplyRowHeights);
    setEnabled(false);
}

CResultGrid::~CResultGrid() = default;

void CResultGrid::applySettings()
{
    setFont(AppSettings::instance().qGridFont.toQFont());
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    viewport()->update();
}

const std::shared_ptr<CResultData> &CResultGrid::resultData() const
{
    return m_model->resultData();
}

void CResultGrid::setLoaded()
{
    // Editable only when the data has all its key columns.
    m_model->setEditable(resultData()->HasAllKeys());
    m_model->setLoaded();
    fitColumns();
    // The top-left cell shows the edit mode's image and the object information; the cell is
    // as narrow as the row numbers, so the tip holds the whole text.
    if (auto *corner = findChild<QAbstractButton *>()) {
        corner->setText(resultData()->GetObjectInfo());
        corner->setToolTip(resultData()->GetObjectInfo().trimmed());
        corner->installEventFilter(this);
        corner->update();
    }
}

bool CResultGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only paint events of the corner button are taken over, and only once the data is loaded;
    // before that the button paints itself.
    if (event->type() == QEvent::Paint && watched == findChild<QAbstractButton *>()
        && m_model->isLoaded()) {
        auto *corner = static_cast<QWidget *>(watched);
        // The filter is removed while the event is passed on, so the button paints its own
        // background without this filter catching it again. It is installed again before the
        // overlay is drawn.
        corner->removeEventFilter(this);
        QCoreApplication::sendEvent(corner, event); // the header-like background first
        corner->installEventFilter(this);
        paintCorner(static_cast<QAbstractButton *>(corner));
        // Returning true keeps the button from painting once more over the overlay.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void CResultGrid::paintCorner(QAbstractButton *corner)
{
    QPainter painter(corner);
    const QIcon icon = GridImages::cornerImage(m_model->cornerImage());
    // The image is at most 16 pixels square and never larger than the button; a 30 by 12 button
    // gives side 12 and top 0.
    const int side = qMin(16, qMin(corner->width(), corner->height()));
    const int top = (corner->height() - side) / 2;
    // The text on one line after the image, as far as the cell is wide; the image alone is
    // centred when no character of the text would fit.
    const QRect textRect = corner->rect().adjusted(side + 4, 0, -2, 0);
    const QFontMetrics metrics = corner->fontMetrics();
    if (textRect.width() < metrics.averageCharWidth()) {
        icon.paint(&painter, QRect((corner->width() - side) / 2, top, side, side));
        return;
    }
    icon.paint(&painter, QRect(2, top, side, side));
    QString text = corner->text().trimmed();
    // Line breaks in the object information become two spaces so the text stays on one line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    painter.setPen(corner->palette().color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, textRect.width()));
}

bool CResultGrid::isLoaded() const
{
    return m_model->isLoaded();
}

bool CResultGrid::isEditable() const
{
    return m_model->isEditable();
}

void CResultGrid::refreshRows()
{
    m_model->refresh();
}

void CResultGrid::resetFocusCell()
{
    // NoUpdate clears only the focus cell and leaves the selection as it is.
    if (selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int CResultGrid::dataRowCount() const
{
    return m_model->displayRowCount();
}

void CResultGrid::fitColumns()
{
    const CResultData &data = *resultData();
    // The advance of '0' counts as one character's width, at least 1 pixel.
    const int charWidth = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        // Example: a declared width of 10 characters, an 8-pixel '0' and a 50-pixel header give
        // max(66, 100) = 100 pixels. Declared widths above 80 characters count as 80.
        const int chars = qMin(data.GetColumnInfo(c).width, 80);
        const int header = headerMetrics.horizontalAdvance(data.GetColumnName(c)) + 16;
        setColumnWidth(c, qMax(header, chars * charWidth + 20));
    }
}

void CResultGrid::fitColumnsToContents()
{
    fitColumns();
    // Only changed and new rows can hold texts wider than the loaded widths.
    const QFontMetrics metrics = fontMetrics();
    // The same 80-character cap as fitColumns, so a changed text never widens a column beyond what
    // a loaded width could reach.
    const int limit = 80 * qMax(1, metrics.horizontalAdvance(QLatin1Char('0'))) + 20;
    for (const CResultData::ChangeRecord &change : resultData()->Changes()) {
        // The loop stops at the shorter of the column count and the record's texts, so a short
        // record is read only as far as it goes.
        for (int c = 0; c < m_model->columnCount() && c < change.texts.size(); ++c) {
            if (isColumnHidden(c))
                continue;
            const QString text = CResultData::DisplayText(change.texts.at(c));
            const int width = qMin(limit, metrics.horizontalAdvance(text) + 20);
            // Columns are only widened here, never narrowed.
            if (width > columnWidth(c))
                setColumnWidth(c, width);
        }
    }
}

void CResultGrid::setColumnSize(int col, int size)
{
    // Zero or less hides the column; a positive size also shows it again.
    if (size <= 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        setColumnWidth(col, size);
    }
}

void CResultGrid::setRowSize(int row, int size)
{
    setRowSizes({row}, size);
}

void CResultGrid::setRowSizes(const QList<int> &rows, int size)
{
    // A copy of the model's hidden list. The model itself changes only through setHiddenRows.
    QList<int> hidden = m_model->hiddenRows();
    if (size <= 0) {
        // Hiding adds the rows to the current hidden list and stores no height.
        setHiddenRows(hidden + rows);
        return;
    }
    const QSet<int> shown(rows.begin(), rows.end());
    hidden.removeIf([&shown](int r) { return shown.contains(r); });
    // Example: with 500 display rows, a list of 500 rows sets one default height and forgets every
    // single-row height.
    if (rows.size() >= m_model->displayRowCount()) {
        // Every row: one default size instead of a size per row.
        m_rowHeights.clear();
        verticalHeader()->setDefaultSectionSize(size);
    } else {
        for (int r : rows)
            m_rowHeights.insert(r, size);
    }
    // A changed hidden list resets the model, and the modelReset connection applies the heights;
    // otherwise they are applied here directly.
    if (hidden.size() != m_model->hiddenRows().size())
        setHiddenRows(hidden); // heights are applied after the reset
    else
        reapplyRowHeights();
}

void CResultGrid::reapplyRowHeights()
{
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it) {
        // Heights are kept by display row. A row that is hidden now has no item row and is skipped
        // until it is shown.
        const int item = m_model->itemRow(it.key());
        if (item >= 0)
            setRowHeight(item, it.value());
    }
}

bool CResultGrid::isRowHidden(int row) const
{
    return m_model->isRowHidden(row);
}

void CResultGrid::setRowHidden(int row, bool hidden)
{
    // An unchanged row causes no model reset and keeps the selection as it is.
    if (isRowHidden(row) == hidden)
        return;
    QList<int> rows = m_model->hiddenRows();
    if (hidden)
        rows.append(row);
    else
        rows.removeOne(row);
    setHiddenRows(rows);
}

void CResultGrid::setHiddenRows(const QList<int> &rows)
{
    // The reset drops the selection; it is taken back in display rows.
    const ResultGridState state = gridState();
    m_model->setHiddenRows(rows);
    // No scrolling after a hide or show.
    applySelection(state, false);
}

QList<int> CResultGrid::hiddenRows() const
{
    return m_model->hiddenRows();
}

int CResultGrid::columnSize(int col) const
{
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

int CResultGrid::rowSize(int row) const
{
    const int item = m_model->itemRow(row);
    // A hidden row has no item row and reports size 0.
    return item < 0 ? 0 : rowHeight(item);
}

QList<int> CResultGrid::selectedRowList() const
{
    QSet<int> rows;
    // Each selected item row is converted to its display row; the set merges rows covered by more
    // than one range.
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(m_model->displayRow(r));
    }
    QList<int> list(rows.begin(), rows.end());
    std::sort(list.begin(), list.end());
    return list;
}

QList<int> CResultGrid::selectedColumnList() const
{
    QSet<int> cols;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int c = range.left(); c <= range.right(); ++c)
            cols.insert(c);
    }
    QList<int> list(cols.begin(), cols.end());
    std::sort(list.begin(), list.end());
    return list;
}

bool CResultGrid::selectionRange(int *top, int *left, int *bottom, int *right) const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return false;
    // The first range always replaces these start values, because the selection is not empty here.
    int t = INT_MAX, l = INT_MAX, b = -1, r = -1;
    for (const QItemSelectionRange &range : selection) {
        t = qMin(t, range.top());
        l = qMin(l, range.left());
        b = qMax(b, range.bottom());
        r = qMax(r, range.right());
    }
    *top = m_model->displayRow(t);
    *left = l;
    *bottom = m_model->displayRow(b);
    *right = r;
    return true;
}

bool CResultGrid::hasSelectedCells() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

QItemSelection CResultGrid::itemSelection(int top, int left, int bottom, int right) const
{
    // The top edge moves down to the first visible row at or after top, and the bottom edge up to
    // the last visible row at or before bottom. Example: rows 3 to 7 with 3 and 7 hidden select
    // item rows for 4 to 6; an all-hidden rectangle gives an empty selection.
    const int first = m_model->itemRow(m_model->nearestVisible(top, false));
    const int last = m_model->itemRow(m_model->nearestVisible(bottom, true));
    if (first < 0 || last < first)
        return {};
    return QItemSelection(m_model->index(first, left), m_model->index(last, right));
}

void CResultGrid::selectCells(int top, int left, int bottom, int right)
{
    const QItemSelection selection = itemSelection(top, left, bottom, right);
    // ClearAndSelect replaces any earlier selection; the focus then goes to the top-left cell
    // without changing the selection.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!selection.isEmpty())
        selectionModel()->setCurrentIndex(selection.first().topLeft(),
                                          QItemSelectionModel::NoUpdate);
}

void CResultGrid::selectWholeRow(int row)
{
    // Hidden rows at the edges are dropped in selectCells, so a hidden row selects nothing.
    selectCells(row, 0, row, m_model->columnCount() - 1);
}

void CResultGrid::selectWholeColumn(int col)
{
    // From display row 0 to the last one; selectCells trims hidden rows at either end.
    selectCells(0, col, m_model->displayRowCount() - 1, col);
}

ResultGridState CResultGrid::gridState() const
{
    ResultGridState state;
    const int rows = m_model->displayRowCount();
    const int cols = m_model->columnCount();
    // The size counts hidden rows, in display rows.
    state.setSize(rows, cols);
    for (int c = 0; c < cols; ++c) {
        if (isColumnHidden(c))
            state.setColumnHidden(c, true);
    }
    for (int r : m_model->hiddenRows())
        state.setRowHidden(r, true);
    const QItemSelection selection = selectionModel()->selection();
    if (selection.size() == 1) {
        // A rectangle of visible rows covers the hidden rows between them, as a drag does.
        const QItemSelectionRange &range = selection.first();
        // The corners are converted to display rows, so hidden rows between them count as
        // selected.
        state.select(m_model->displayRow(range.top()), range.left(),
                     m_model->displayRow(range.bottom()), range.right());
    } else if (!selection.isEmpty()) {
        // Several ranges are stored as a cell list sorted by row, then column. Hidden rows are in
        // no item range and so never listed.
        QList<ResultGridState::Cell> cells;
        for (const QModelIndex &index : selection.indexes())
            cells.append({m_model->displayRow(index.row()), index.column()});
        std::sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        state.selectCells(cells);
    }
    const QModelIndex focus = currentIndex();
    // An invalid Cell records that there is no focus cell.
    state.setFocusCell(focus.isValid()
                           ? ResultGridState::Cell{m_model->displayRow(focus.row()),
                                                   focus.column()}
                           : ResultGridState::Cell{});
    return state;
}

void CResultGrid::applySelection(const ResultGridState &state, bool scroll)
{
    // The old selection and focus are cleared first, so a state without a selection leaves the
    // grid with neither.
    clearSelection();
    resetFocusCell();
    if (!state.hasSelection())
        return;
    const ResultGridState::Range range = state.selectionRange();
    QItemSelection selection;
    // A whole-range state is rebuilt as one rectangle, other states cell by cell; a cell whose row
    // is now hidden is dropped.
    if (state.selectsWholeRange()) {
        selection = itemSelection(range.top, range.left, range.bottom, range.right);
    } else {
        for (const ResultGridState::Cell &cell : state.selectedCells()) {
            const int item = m_model->itemRow(cell.row);
            if (item < 0)
                continue;
            const QModelIndex index = m_model->index(item, cell.col);
            selection.select(index, index);
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const ResultGridState::Cell focus = state.focusCell();
    if (focus.isValid()) {
        // A hidden focus row gives the focus to the next visible row (or the one before).
        int row = m_model->nearestVisible(focus.row, false);
        // No visible row after the focus row: the nearest one before it is tried.
        if (row < 0)
            row = m_model->nearestVisible(focus.row, true);
        // With no visible row at all, the selection stays but there is no focus cell and no
        // scrolling.
        if (row < 0)
            return;
        const QModelIndex index = m_model->index(m_model->itemRow(row), focus.col);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (scroll)
            scrollTo(index);
    }
}
