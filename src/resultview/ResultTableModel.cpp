/*
 * Serves a shared CResultData to Qt views without copying it: every cell, colour, font, alignment,
 * header and edit flag is asked of the result model when a view needs it. The row and column
 * counts are cached, and change only in setLoaded and refresh, so the result can keep filling in
 * between. Hidden rows are kept in two vectors: a flag per display row in m_hidden, and the
 * ascending display rows still shown in m_visible. Item rows index m_visible, and
 * displayRow/itemRow translate between the two numberings. Both vectors stay empty while nothing
 * is hidden, which makes the mapping the identity.
 */
#include "ResultTableModel.h"

#include "GridImages.h"

#include "platform/AppSettings.h"
#include "results/CResultData.h"
#include "results/ResultEditCommands.h"
#include "results/ResultGridState.h"

#include <QColor>
#include <algorithm>
#include <QFont>
#include <optional>

ResultTableModel::ResultTableModel(std::shared_ptr<CResultData> data, QObject *parent)
    : QAbstractTableModel(parent)
    , m_data(std::move(data))
{
}

void ResultTableModel::setLoaded()
{
    // A reset rather than row inserts, because counts taken before loading are not trusted; any
    // earlier hiding is dropped with the old rows.
    beginResetModel();
    m_loaded = true;
    m_rows = m_data->GetDisplayRowCount();
    m_columns = m_data->GetColumnCount();
    m_hidden.clear();
    m_visible.clear();
    endResetModel();
}

// Expects m_hidden sized to m_rows; it derives m_visible from the flags.
void ResultTableModel::rebuildVisible()
{
    m_visible.clear();
    // No flag set means nothing is hidden, so the map returns to its empty identity state and
    // every lookup takes the fast path.
    if (std::find(m_hidden.begin(), m_hidden.end(), char(1)) == m_hidden.end()) {
        m_hidden.clear();
        return;
    }
    m_visible.reserve(m_hidden.size());
    for (int r = 0; r < m_rows; ++r) {
        if (!m_hidden[size_t(r)])
            m_visible.push_back(r);
    }
}

// With 5 rows and rows 1 and 3 hidden, m_visible is {0,2,4}: itemRow(4) finds 4 at position 2 and
// returns 2, while itemRow(3) returns -1. The binary search relies on m_visible being ascending.
int ResultTableModel::itemRow(int displayRow) const
{
    if (displayRow < 0 || displayRow >= m_rows)
        return -1;
    if (m_hidden.empty())
        return displayRow;
    if (m_hidden[size_t(displayRow)])
        return -1;
    return int(std::lower_bound(m_visible.begin(), m_visible.end(), displayRow)
               - m_visible.begin());
}

// With m_visible {0,2,4}: nearestVisible(3,false) is 4, nearestVisible(3,true) is 2, and
// nearestVisible(5,false) is -1. A row that is itself visible is its own answer either way.
int ResultTableModel::nearestVisible(int displayRow, bool backwards) const
{
    if (m_hidden.empty())
        return displayRow >= 0 && displayRow < m_rows ? displayRow : -1;
    if (backwards) {
        auto it = std::upper_bound(m_visible.begin(), m_visible.end(), displayRow);
        return it == m_visible.begin() ? -1 : *(it - 1);
    }
    auto it = std::lower_bound(m_visible.begin(), m_visible.end(), displayRow);
    return it == m_visible.end() ? -1 : *it;
}

QList<int> ResultTableModel::hiddenRows() const
{
    QList<int> rows;
    for (size_t r = 0; r < m_hidden.size(); ++r) {
        if (m_hidden[r])
            rows.append(int(r));
    }
    return rows;
}

void ResultTableModel::setHiddenRows(const QList<int> &rows)
{
    // Skips the reset when there is nothing to show or hide, so the views keep their selection and
    // scrolling.
    if (rows.isEmpty() && m_hidden.empty())
        return;
    beginResetModel();
    // Rebuilt from nothing, so the list replaces the previous hiding; out-of-range and duplicate
    // rows do no harm.
    m_hidden.assign(size_t(m_rows), 0);
    for (int r : rows) {
        if (r >= 0 && r < m_rows)
            m_hidden[size_t(r)] = 1;
    }
    rebuildVisible();
    endResetModel();
}

QString ResultTableModel::displayText(int displayRow, int col) const
{
    QString text;
    m_data->GetCell(displayRow, col, &text);
    return CResultData::DisplayText(text);
}

// Does nothing before setLoaded, so the rows of an unfinished fetch stay out of the views.
void ResultTableModel::refresh()
{
    if (!m_loaded)
        return;
    const int rows = m_data->GetDisplayRowCount();
    // While a map exists, an insert or remove notification would need item rows that the grown or
    // shrunk map no longer agrees with, so this case resets instead. After it m_rows equals rows,
    // so neither branch below runs.
    if (!m_hidden.empty() && rows != m_rows) {
        // Rows added or removed while some are hidden: new rows show, removed ones go.
        beginResetModel();
        m_hidden.resize(size_t(rows), 0);
        m_rows = rows;
        rebuildVisible();
        endResetModel();
    }
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // An edit command can change any cell and any row state, so every visible cell is marked
    // changed, along with every row header for its number and image. qMax keeps the header range
    // valid when no row is shown.
    const int items = rowCount();
    if (items > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(items - 1, m_columns - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, 0, qMax(0, items - 1));
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Hidden rows are left out of the item rows altogether.
    return m_hidden.empty() ? m_rows : int(m_visible.size());
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

// Example: flags RowModified|RowDeleted give the deleted colour, because the deleted rule runs
// later; RowUnchanged alone gives the plain cell colour whatever else is set; a marker text gets
// the null colour as its text colour on top of any background.
ResultTableModel::CellLook ResultTableModel::lookOf(int flags, const QString &text)
{
    const AppSettings &settings = AppSettings::instance();
    // Later rules override earlier ones; the weight comes from the colours that are finally
    // applied, so a bold colour that was overridden leaves no trace.
    std::optional<ColorRef> background;
    std::optional<ColorRef> foreground;
    if ((flags & CResultData::RowModified) && !(flags & CResultData::RowUnchanged))
        background = settings.rsModifiedColor;
    if (flags & CResultData::RowDeleted)
        background = settings.rsDeletedColor;
    if (flags & CResultData::RowInserted)
        background = settings.rsInsertedColor;
    if (flags & CResultData::CellExcludedFlag) {
        background = settings.rsAutoBgColor;
        foreground = settings.rsAutoColor;
    } else if (flags & CResultData::CellFunctionFlag) {
        foreground = settings.rsCellFuncColor;
    }
    // Flags of 0 and RowUnchanged both reset the background, overriding the row-state and excluded
    // colours above.
    if (flags == 0 || (flags & CResultData::RowUnchanged))
        background = settings.rsCellColor;
    if (CResultData::IsMarker(text))
        foreground = settings.rsNullColor;
    CellLook look;
    if (background)
        look.background = background->color();
    if (foreground)
        look.foreground = foreground->color();
    // Bold is judged only on the colours that survived, so a bold modified colour replaced by the
    // inserted colour has no effect.
    look.bold = (background && background->bold()) || (foreground && foreground->bold());
    return look;
}

// QColor::rgb() carries alpha in its top byte; the mask keeps only RGB, e.g. opaque red 0xFFFF0000
// becomes 0xFF0000. An invalid colour leaves the copy's default.
ResultCopyText::CellLook ResultTableModel::copyLookOf(const CResultData &data, int row, int col)
{
    QString text;
    const CellLook look = lookOf(data.GetCell(row, col, &text), text);
    ResultCopyText::CellLook copy;
    if (look.background.isValid())
        copy.background = look.background.rgb() & 0xFFFFFF;
    if (look.foreground.isValid())
        copy.text = look.foreground.rgb() & 0xFFFFFF;
    copy.bold = look.bold;
    return copy;
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    // A stale index past the current item rows or columns gets an empty value instead of reaching
    // displayRow.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns)
        return {};
    const int row = displayRow(index.row());
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    // The edit text is the same as the displayed text, which lets setData spot an edit that
    // changed nothing.
    case Qt::ToolTipRole: {
        QString text;
        m_data->GetCell(row, col, &text);
        return CResultData::DisplayText(text);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    // These three roles share one GetCell call; each returns an empty QVariant when lookOf left
    // its part unset, so the view falls back to its own.
    case Qt::FontRole: {
        QString text;
        const int flags = m_data->GetCell(row, col, &text);
        const CellLook look = lookOf(flags, text);
        if (role == Qt::BackgroundRole)
            return look.background.isValid() ? QVariant(look.background) : QVariant();
        if (role == Qt::ForegroundRole)
            return look.foreground.isValid() ? QVariant(look.foreground) : QVariant();
        if (!look.bold)
            return {};
        QFont font;
        font.setWeight(QFont::Bold);
        return font;
    }
    case Qt::TextAlignmentRole:
        if (m_data->GetColumnInfo(col).isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

int ResultTableModel::rowImage(int row) const
{
    const int state = m_data->GetRowState(row);
    if (state == CResultData::RowUnchanged)
        return 1;
    if (state & CResultData::RowDeleted)
        return 4;
    if (state & CResultData::RowInserted)
        return 3;
    if (state & CResultData::RowModified)
        return 2;
    return 1;
}

// A key column adds 2 to the sort image. A key column sorted descending gives 6+2=8; a sorted
// plain column gives 5 or 6; an unsorted key column 0; an unsorted plain column -1.
int ResultTableModel::columnImage(int column) const
{
    const int key = m_data->IsKeyColumn(m_data->GetColumnName(column)) ? 2 : 0;
    for (const CResultData::SortKey &sortKey : m_data->GetSortSpec()) {
        if (sortKey.column == column)
            return (sortKey.ascending ? 5 : 6) + key;
    }
    return key ? 0 : -1;
}

int ResultTableModel::cornerImage() const
{
    switch (m_data->GetEditMode()) {
    case 14: return 0;
    case 4: return 2;
    default: return 1;
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // ImageRole hands out the number itself; DecorationRole turns it into an icon through
    // GridImages, and a null icon gives no decoration.
    if (role == ImageRole || role == Qt::DecorationRole) {
        if (orientation == Qt::Horizontal && section >= m_columns)
            return {};
        if (orientation == Qt::Vertical && section >= rowCount())
            return {};
        const int image = orientation == Qt::Horizontal ? columnImage(section)
                                                        : rowImage(displayRow(section));
        if (role == ImageRole)
            return image;
        const QIcon icon = orientation == Qt::Horizontal ? GridImages::columnImage(image)
                                                         : GridImages::rowImage(image);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section < m_columns ? m_data->GetColumnName(section) : QString();
    // Row headers show the result model's own row number for the display row, so numbers keep
    // their gaps where rows are hidden.
    return section < rowCount() ? m_data->GetRowNumberText(displayRow(section)) : QString();
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.row() < rowCount()
        && ResultEditCommands::IsCellEditable(*m_data, displayRow(index.row()), index.column(),
                                              m_editable))
        result |= Qt::ItemIsEditable;
    return result;
}

bool ResultTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Rejects roles other than EditRole, cells that flags() refuses, and text equal to what is
    // already shown.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)
        || value.toString() == data(index, Qt::EditRole).toString())
        return false; // an edit that types nothing new changes nothing
    // The end of an in-place edit: one undo step, nothing when the text is unchanged.
    ResultGridState state;
    // A fresh grid state for this one command; the signals around it let listeners fold the
    // command into one undo step.
    ResultEditCommands commands(*m_data, state, m_editable);
    Q_EMIT editGroupBegun();
    const bool changed =
        commands.Type(displayRow(index.row()), index.column(), value.toString()).changed;
    Q_EMIT editGroupEnded();
    if (changed) {
        // The whole row is repainted, because lookOf also reads row-level flags and those can
        // change with a single cell; its header is repainted for the row image.
        Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), m_columns - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, index.row(), index.row());
    }
    return changed;
}
