/*
 * Keeps the selection either as a whole rectangle or as single cells packed into 64-bit keys
 * inside their bounding range, plus a focus cell and sets of hidden rows and columns. select and
 * selectCells clamp to the size last given to setSize, so the size must be set before selecting,
 * and setSize clips the selection and focus when the grid shrinks. The selected rows, columns and
 * cells are read either from the cell set or by walking the rectangle, optionally leaving out
 * hidden ones. The hide and show commands build on those lists and only edit the hidden sets,
 * whose indices are not checked against the size.
 */
#include "ResultGridState.h"

#include <algorithm>

void ResultGridState::setSize(int rows, int cols)
{
    // Negative sizes become 0. Shrinking clips the range's bottom and right edges; when no cell is
    // left, e.g. 0 rows make bottom -1, the whole selection is cleared.
    m_rows = qMax(0, rows);
    m_cols = qMax(0, cols);
    if (m_range.isValid()) {
        m_range.bottom = qMin(m_range.bottom, m_rows - 1);
        m_range.right = qMin(m_range.right, m_cols - 1);
        if (!m_range.isValid())
            selectNone();
    }
    // A focus outside the new size is reset to the invalid cell.
    if (m_focus.row >= m_rows || m_focus.col >= m_cols)
        m_focus = {};
}

void ResultGridState::select(int r1, int c1, int r2, int c2)
{
    // Corners are ordered and clamped: select(5, 3, 1, 7) on 4 rows and 6 columns gives top 1,
    // left 3, bottom 3, right 5, while the focus keeps (5, 3) as passed.
    m_range = {qMax(0, qMin(r1, r2)), qMax(0, qMin(c1, c2)), qMin(qMax(r1, r2), m_rows - 1),
               qMin(qMax(c1, c2), m_cols - 1)};
    m_wholeRange = true;
    m_cells.clear();
    // On an empty grid the clamped bottom or right is -1, so the range is invalid and everything
    // is cleared.
    if (!m_range.isValid()) {
        selectNone();
        return;
    }
    m_focus = {r1, c1};
}

void ResultGridState::selectCells(const QList<Cell> &cells)
{
    selectNone();
    // Cells outside the grid are skipped and duplicates collapse in the set; the focus is the
    // first kept cell, and with none kept the selection stays empty.
    for (const Cell &cell : cells) {
        if (cell.row < 0 || cell.col < 0 || cell.row >= m_rows || cell.col >= m_cols)
            continue;
        if (!m_range.isValid()) {
            m_range = {cell.row, cell.col, cell.row, cell.col};
            m_focus = cell;
        } else {
            m_range.top = qMin(m_range.top, cell.row);
            m_range.left = qMin(m_range.left, cell.col);
            m_range.bottom = qMax(m_range.bottom, cell.row);
            m_range.right = qMax(m_range.right, cell.col);
        }
        m_cells.insert(cellKey(cell.row, cell.col));
    }
}

void ResultGridState::selectNone()
{
    m_range = {};
    m_wholeRange = false;
    m_cells.clear();
    m_focus = {};
}

bool ResultGridState::isSelected(int row, int col) const
{
    // Outside the bounding range nothing is selected; inside it, a whole range selects every cell,
    // otherwise only the stored keys.
    if (!m_range.isValid() || row < m_range.top || row > m_range.bottom || col < m_range.left
        || col > m_range.right)
        return false;
    return m_wholeRange || m_cells.contains(cellKey(row, col));
}

QList<quint64> ResultGridState::sortedCellKeys() const
{
    QList<quint64> keys(m_cells.begin(), m_cells.end());
    // The row sits in the high 32 bits, so ascending keys run row by row: (1, 5) comes before (2,
    // 0).
    std::sort(keys.begin(), keys.end()); // row by row, then column by column
    return keys;
}

QList<int> ResultGridState::selectedRows(bool visibleOnly) const
{
    QList<int> rows;
    if (!m_range.isValid())
        return rows;
    if (!m_wholeRange) {
        // Single cells: from the cells themselves, not from every row of their range.
        for (quint64 key : sortedCellKeys()) {
            // Sorted keys keep a row's cells together, so comparing with the last appended row is
            // enough to add each row once.
            const int r = int(key >> 32);
            if ((rows.isEmpty() || rows.last() != r) && !(visibleOnly && isRowHidden(r)))
                rows.append(r);
        }
        return rows;
    }
    for (int r = m_range.top; r <= m_range.bottom; ++r) {
        if (visibleOnly && isRowHidden(r))
            continue;
        for (int c = m_range.left; c <= m_range.right; ++c) {
            if (isSelected(r, c)) {
                rows.append(r);
                break;
            }
        }
    }
    return rows;
}

QList<int> ResultGridState::selectedColumns(bool visibleOnly) const
{
    QList<int> cols;
    if (!m_range.isValid())
        return cols;
    if (!m_wholeRange) {
        // Columns are not adjacent in key order, so a set gathers them and they are sorted
        // afterwards.
        QSet<int> seen;
        for (quint64 key : std::as_const(m_cells)) {
            const int c = int(quint32(key));
            if (!(visibleOnly && isColumnHidden(c)))
                seen.insert(c);
        }
        cols = QList<int>(seen.begin(), seen.end());
        std::sort(cols.begin(), cols.end());
        return cols;
    }
    for (int c = m_range.left; c <= m_range.right; ++c) {
        if (visibleOnly && isColumnHidden(c))
            continue;
        for (int r = m_range.top; r <= m_range.bottom; ++r) {
            if (isSelected(r, c)) {
                cols.append(c);
                break;
            }
        }
    }
    return cols;
}

QList<ResultGridState::Cell> ResultGridState::selectedCells(bool visibleOnly) const
{
    QList<Cell> cells;
    if (!m_range.isValid())
        return cells;
    if (!m_wholeRange) {
        for (quint64 key : sortedCellKeys()) {
            const Cell cell{int(key >> 32), int(quint32(key))};
            if (!(visibleOnly && (isRowHidden(cell.row) || isColumnHidden(cell.col))))
                cells.append(cell);
        }
        return cells;
    }
    for (int r = m_range.top; r <= m_range.bottom; ++r) {
        if (visibleOnly && isRowHidden(r))
            continue;
        for (int c = m_range.left; c <= m_range.right; ++c) {
            if (isSelected(r, c) && !(visibleOnly && isColumnHidden(c)))
                cells.append({r, c});
        }
    }
    return cells;
}

void ResultGridState::setRowHidden(int row, bool hidden)
{
    if (hidden)
        m_hiddenRows.insert(row);
    else
        m_hiddenRows.remove(row);
}

void ResultGridState::setColumnHidden(int col, bool hidden)
{
    if (hidden)
        m_hiddenCols.insert(col);
    else
        m_hiddenCols.remove(col);
}

QList<int> ResultGridState::hiddenRows() const
{
    // Set order is unspecified; the lists come back ascending.
    QList<int> rows(m_hiddenRows.begin(), m_hiddenRows.end());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> ResultGridState::hiddenColumns() const
{
    QList<int> cols(m_hiddenCols.begin(), m_hiddenCols.end());
    std::sort(cols.begin(), cols.end());
    return cols;
}

void ResultGridState::hideSelectedRows()
{
    for (int row : selectedRows())
        m_hiddenRows.insert(row);
}

void ResultGridState::hideSelectedColumns()
{
    for (int col : selectedColumns())
        m_hiddenCols.insert(col);
}

void ResultGridState::showAround(bool rows)
{
    if (!m_range.isValid())
        return;
    // Unhides the unbroken run of hidden indices just before the first and just after the last
    // selected one, stopping at the first shown one, plus every selected index between. With rows
    // 2, 3 and 5 hidden and row 4 selected, rows 3 and 2 and then 5 are shown.
    QSet<int> &hidden = rows ? m_hiddenRows : m_hiddenCols;
    const int first = rows ? m_range.top : m_range.left;
    const int last = rows ? m_range.bottom : m_range.right;
    const int count = rows ? m_rows : m_cols;
    for (int i = first - 1; i >= 0 && hidden.contains(i); --i)
        hidden.remove(i);
    // visibleOnly is false here, so selected indices that are hidden are included and shown again.
    for (int i : rows ? selectedRows() : selectedColumns())
        hidden.remove(i);
    for (int i = last + 1; i < count && hidden.contains(i); ++i)
        hidden.remove(i);
}

void ResultGridState::showRowsAroundSelection()
{
    showAround(true);
}

void ResultGridState::showColumnsAroundSelection()
{
    showAround(false);
}

void ResultGridState::showAll()
{
    // Only the hidden sets are cleared; the selection and focus stay.
    m_hiddenRows.clear();
    m_hiddenCols.clear();
}
