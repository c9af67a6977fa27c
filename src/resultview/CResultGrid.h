#pragma once

#include <QHash>
#include <QItemSelection>
#include <QTableView>
#include <memory>

class CResultData;
class QAbstractButton;
class ResultGridState;
class ResultTableModel;

// The grid of one result tab: a virtual table over a result model with one header row (the
// column names) and one row-number column. Cells are asked for when painted; a writable cell
// of an editable grid is edited in place and the edit ends in CResultData::SetCell. Rows and
// columns are hidden by giving them size 0: columns in the header, rows in the item model's
// visible-row map. Every row this class takes or gives is a display row of the result model
// (hidden ones included) unless it says otherwise; focusCell() and the item model are in
// visible rows. UI thread only.
class CResultGrid : public QTableView
{
    Q_OBJECT
public:
    explicit CResultGrid(std::shared_ptr<CResultData> data, QWidget *parent = nullptr);
    ~CResultGrid() override;

    const std::shared_ptr<CResultData> &resultData() const;
    ResultTableModel *tableModel() const { return m_model; }

    // The result model is loaded: size the columns, take the rows and decide whether the grid
    // is editable (all key columns present).
    void setLoaded();
    bool isLoaded() const;
    // Rows or cells changed by a command; the grid takes the model's display row count.
    void refreshRows();

    bool isEditable() const;
    // A cell is being edited in place.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Kept disabled while loading; the result view enables it when its tab is shown.
    bool isMarkedDisabled() const { return m_markedDisabled; }
    void setMarkedDisabled(bool disabled) { m_markedDisabled = disabled; }
    void resetFocusCell();

    // Data rows (the header row and row-number column are not counted), hidden ones too.
    int dataRowCount() const;

    // Sizes in pixels; 0 hides the row or column.
    void setColumnSize(int col, int size);
    void setRowSize(int row, int size);
    // Every one of the rows to one size; 0 hides them.
    void setRowSizes(const QList<int> &rows, int size);
    int columnSize(int col) const;
    int rowSize(int row) const;
    // Display rows hidden and shown. These hide QTableView's own, which would work on the
    // visible rows of the item model.
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // Exactly these display rows hidden, in one pass.
    void setHiddenRows(const QList<int> &rows);
    QList<int> hiddenRows() const;

    // The selection: the rows that have a selected cell (ascending), the bounding range, and
    // the focus cell (invalid when none).
    QList<int> selectedRowList() const;
    QList<int> selectedColumnList() const;
    bool selectionRange(int *top, int *left, int *bottom, int *right) const;
    QModelIndex focusCell() const { return currentIndex(); }
    bool hasSelectedCells() const;
    void selectCells(int top, int left, int bottom, int right);
    void selectWholeRow(int row);
    void selectWholeColumn(int col);

    // The grid as the result view's commands see it: size, selection, focus cell and hidden
    // rows and columns.
    ResultGridState gridState() const;
    // Takes the selection and focus cell of a state back after a command changed them; the
    // focus cell is scrolled into view.
    void applySelection(const ResultGridState &state, bool scroll = true);

    // Takes the grid font and colours of the settings again.
    void applySettings();

    // Fits every visible column to its header and the model's display width.
    void fitColumns();
    // Sizes every visible column to fit its contents: the header, the loaded texts and the
    // texts of changed and new rows.
    void fitColumnsToContents();

Q_SIGNALS:
    // Around every edit the grid makes itself; the undo stack groups by them.
    void editGroupBegun();
    void editGroupEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A rectangle of display rows as item-model rows: hidden rows at its edges dropped.
    QItemSelection itemSelection(int top, int left, int bottom, int right) const;
    void reapplyRowHeights();
    void paintCorner(QAbstractButton *corner);

    ResultTableModel *m_model;
    bool m_markedDisabled = true;
    QHash<int, int> m_rowHeights; // heights set for single display rows
};
