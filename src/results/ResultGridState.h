#pragma once

#include <QList>
#include <QSet>

// What the result view's commands need of a grid, without the widget: the selection (a
// range and the cells selected in it), the focus cell, and the hidden rows and columns. The
// grid widget mirrors it; the command-line driver and the tests keep one of their own.
// Rows are display rows, columns model columns, both from 0. UI thread only.
class ResultGridState
{
public:
    struct Cell
    {
        int row = -1;
        int col = -1;
        bool isValid() const { return row >= 0 && col >= 0; }
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    struct Range
    {
        int top = -1;
        int left = -1;
        int bottom = -1;
        int right = -1;
        bool isValid() const { return top >= 0 && left >= 0 && bottom >= top && right >= left; }
    };

    // The grid's size in data rows and columns; selections are clipped to it.
    void setSize(int rows, int cols);
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_cols; }

    // Every cell from (r1, c1) to (r2, c2) selected, focus on (r1, c1).
    void select(int r1, int c1, int r2, int c2);
    // Only these cells selected; the range is the smallest rectangle holding them; the
    // focus is the first.
    void selectCells(const QList<Cell> &cells);
    void selectNone();
    void setFocusCell(Cell cell) { m_focus = cell; }

    bool hasSelection() const { return m_range.isValid(); }
    // Every cell of the range is selected (a rectangle, not single cells).
    bool selectsWholeRange() const { return m_range.isValid() && m_wholeRange; }
    Range selectionRange() const { return m_range; }
    Cell focusCell() const { return m_focus; }
    bool isSelected(int row, int col) const;
    // The rows (columns) of the range that have a selected cell, in order; visibleOnly
    // leaves out hidden ones.
    QList<int> selectedRows(bool visibleOnly = false) const;
    QList<int> selectedColumns(bool visibleOnly = false) const;
    // Every selected cell, row by row.
    QList<Cell> selectedCells(bool visibleOnly = false) const;

    bool isRowHidden(int row) const { return m_hiddenRows.contains(row); }
    bool isColumnHidden(int col) const { return m_hiddenCols.contains(col); }
    void setRowHidden(int row, bool hidden);
    void setColumnHidden(int col, bool hidden);
    QList<int> hiddenRows() const;
    QList<int> hiddenColumns() const;

    // The hide and show commands: hide every row (column) with a selected cell; show the
    // hidden ones around and inside the selection; show all.
    void hideSelectedRows();
    void hideSelectedColumns();
    void showRowsAroundSelection();
    void showColumnsAroundSelection();
    void showAll();

private:
    static quint64 cellKey(int row, int col)
    {
        return (quint64(quint32(row)) << 32) | quint32(col);
    }
    void showAround(bool rows);
    QList<quint64> sortedCellKeys() const;

    int m_rows = 0;
    int m_cols = 0;
    Range m_range;
    bool m_wholeRange = false;
    QSet<quint64> m_cells; // when not the whole range
    Cell m_focus;
    QSet<int> m_hiddenRows;
    QSet<int> m_hiddenCols;
};
