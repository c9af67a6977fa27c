#pragma once

#include "results/ResultCopyText.h"

#include <QAbstractTableModel>
#include <QColor>
#include <memory>
#include <vector>

class CResultData;

// The Qt item model over one result model: asks CResultData for every cell that a view paints
// (text, colours, weight, alignment, read-only state) and never copies the rows. The row
// count is taken only when the result is loaded (setLoaded) or changed (refresh), so the fetch
// worker can fill the result model while the grid exists.
// Hidden rows are left out of the item model: its rows are the visible display rows, mapped
// through a visible-row map, so hiding or showing any number of rows costs one pass over the
// rows instead of one header call per row. UI thread only.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The image number of a header (row, column or the top-left cell); -1 for none.
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit ResultTableModel(std::shared_ptr<CResultData> data, QObject *parent = nullptr);

    const std::shared_ptr<CResultData> &resultData() const { return m_data; }
    bool isLoaded() const { return m_loaded; }
    // The result model is complete: show its rows.
    void setLoaded();
    // Row count or cells changed by an edit command.
    void refresh();
    // Whether edits are allowed at all (the grid is marked editable).
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // Display rows (of the result model) and item rows (visible rows only).
    int displayRowCount() const { return m_rows; }
    int displayRow(int itemRow) const
    {
        return m_hidden.empty() ? itemRow : m_visible[size_t(itemRow)];
    }
    // The item row of a display row, or -1 when it is hidden or out of range.
    int itemRow(int displayRow) const;
    // The first visible display row at or after (before, when backwards) a display row; -1
    // when there is none.
    int nearestVisible(int displayRow, bool backwards) const;
    bool isRowHidden(int displayRow) const
    {
        return !m_hidden.empty() && displayRow >= 0 && displayRow < m_rows
            && m_hidden[size_t(displayRow)];
    }
    // The hidden display rows, ascending.
    QList<int> hiddenRows() const;
    // Exactly these display rows hidden (any order); the item model is reset once.
    void setHiddenRows(const QList<int> &rows);
    // The displayed text of a display row's cell.
    QString displayText(int displayRow, int col) const;

    // Image numbers of the headers.
    int rowImage(int row) const;
    int columnImage(int column) const;
    int cornerImage() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Background, text colour and weight of a cell by its flags and text; invalid colours
    // leave the view's own.
    struct CellLook
    {
        QColor background;
        QColor foreground;
        bool bold = false;
    };
    static CellLook lookOf(int flags, const QString &text);
    // A cell's look as the formatted copy writes it (the grid's default text colour black).
    static ResultCopyText::CellLook copyLookOf(const CResultData &data, int row, int col);

Q_SIGNALS:
    // Around an edit the grid makes itself (one undo step).
    void editGroupBegun();
    void editGroupEnded();

private:
    std::shared_ptr<CResultData> m_data;
    int m_rows = 0;
    int m_columns = 0;
    bool m_loaded = false;
    bool m_editable = false;
    // The visible-row map, both empty while no row is hidden: a flag per display row and
    // the display row of every item row.
    std::vector<char> m_hidden;
    std::vector<int> m_visible;
    void rebuildVisible();
};
