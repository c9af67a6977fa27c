/*
 * Holds a fetched result set and the edits on it. Fetched rows sit in an arena of UTF-16 chunks:
 * each row is a header of two units per column with each cell's cumulative end offset, then all
 * its cell texts back to back; m_rows maps a key to its block and m_order maps a display row to a
 * key. Edits never touch the arena: an edited, deleted or inserted row gets a ChangeRecord with a
 * full copy of its texts, marks and state, found through m_changeIndex. Each edit adds an
 * UndoEntry to the open group, and Undo and Redo replay a group backwards while building its
 * inverse.
 */
#include "CResultData.h"

#include "db/FieldText.h"
#include "platform/AppSettings.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <functional>

#include <QSet>

namespace {
// The key of a change record removed while an undo step is replayed.
constexpr int TombstoneKey = INT_MIN;

// Code units per arena chunk (1 MiB); a row longer than that gets a chunk of its own.
constexpr qsizetype ChunkUnits = 512 * 1024;

// Two units form one 32-bit end offset, low half first. Example: 70000 is stored as 0x1170, then
// 0x0001.
quint32 readEnd(const char16_t *block, int col)
{
    return quint32(block[2 * col]) | (quint32(block[2 * col + 1]) << 16);
}

void writeEnd(char16_t *block, int col, quint32 end)
{
    block[2 * col] = char16_t(end & 0xffff);
    block[2 * col + 1] = char16_t(end >> 16);
}
} // namespace

CResultData::CResultData() = default;
CResultData::~CResultData() = default;

// ---- loading -----------------------------------------------------------------------------

void CResultData::SetSession(CADODatabase *session, bool isJet)
{
    m_session = session;
    m_quote = isJet ? QLatin1Char('"') : QLatin1Char('\'');
}

// Everything tied to the previous result set goes, including the cached edit mode and object info;
// a negative count counts as 0.
void CResultData::BeginColumns(int count)
{
    count = qMax(0, count);
    m_columnNames.clear();
    m_columns.assign(size_t(count), ResultColumn{});
    m_chunks.clear();
    m_rows.clear();
    m_order.clear();
    m_changes.clear();
    m_changeIndex.clear();
    m_insertedCount = 0;
    m_editMode = -1;
    m_objectInfoDone = false;
}

void CResultData::AddColumnName(const QString &name)
{
    // Names beyond the column count are ignored.
    if (m_columnNames.size() < qsizetype(m_columns.size()))
        m_columnNames.append(name);
}

void CResultData::SetColumnInfo(int col, const ResultColumn &info)
{
    if (col >= 0 && size_t(col) < m_columns.size())
        m_columns[size_t(col)] = info;
}

// A new chunk is started when the last one can't hold the row; it is at least ChunkUnits long, and
// a longer row gets a chunk of exactly its size. The new key is appended to the display order, so
// the row shows last. The memory is not initialised, so the caller must write every unit.
char16_t *CResultData::reserveRow(qsizetype units)
{
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < size_t(units)) {
        Chunk chunk;
        chunk.capacity = size_t(qMax(units, ChunkUnits));
        chunk.data = std::make_unique_for_overwrite<char16_t[]>(chunk.capacity);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &chunk = m_chunks.back();
    const size_t offset = chunk.used;
    chunk.used += size_t(units);
    m_rows.push_back({quint32(m_chunks.size() - 1), quint32(offset)});
    m_order.push_back(int(m_rows.size() - 1));
    return chunk.data.get() + offset;
}

// Missing cells become empty, and cells beyond the column count are ignored.
void CResultData::AddRow(const QStringList &cells)
{
    RowBuffer buffer;
    const int n = GetColumnCount();
    for (int c = 0; c < n; ++c) {
        if (c < cells.size())
            buffer.text += cells.at(c);
        buffer.ends.push_back(qint32(buffer.text.size()));
    }
    AddRow(buffer);
}

// Each end is clamped between the previous end and the text length, so ends never decrease and
// missing ends give empty cells. Example: three columns with texts "ab", "", "xyz" give a 6-unit
// header holding 2, 2, 5, then 5 units of text.
void CResultData::AddRow(const RowBuffer &buffer)
{
    const int n = GetColumnCount();
    const qsizetype header = 2 * qsizetype(n);
    char16_t *block = reserveRow(header + buffer.text.size());
    qint32 last = 0;
    for (int c = 0; c < n; ++c) {
        if (size_t(c) < buffer.ends.size())
            last = qBound<qint32>(last, buffer.ends[size_t(c)], qint32(buffer.text.size()));
        writeEnd(block, c, quint32(last));
    }
    if (!buffer.text.isEmpty())
        std::memcpy(block + header, buffer.text.utf16(), size_t(buffer.text.size()) * 2);
}

// Widths beyond the column count are ignored.
void CResultData::SetColumnWidths(const QList<int> &widths)
{
    for (size_t c = 0; c < m_columns.size() && qsizetype(c) < widths.size(); ++c)
        m_columns[c].width = widths.at(qsizetype(c));
}

// A width in characters: the name's length, widened for the listed type codes to the length of the
// setting's placeholder text.
int CResultData::InitialDisplayWidth(const QString &name, int type)
{
    int width = int(name.size());
    if (type == 128 || type == 204 || type == 205)
        width = qMax(width, int(AppSettings::instance().binaryData.size()));
    else if (type == 12 || type == 138)
        width = qMax(width, int(AppSettings::instance().variantData.size()));
    return width;
}

int CResultData::DisplayWidthOf(QStringView text, int nullWidth)
{
    // A NULL marker is measured with the caller's width, not its own length.
    if (text == QStringView(NullMarker))
        return nullWidth;
    return int(text.size());
}

// ---- queries -----------------------------------------------------------------------------

ResultColumn CResultData::GetColumnInfo(int col) const
{
    if (col < 0 || size_t(col) >= m_columns.size())
        return {};
    return m_columns[size_t(col)];
}

int CResultData::FindColumn(const QString &name) const
{
    // The first case-insensitive match wins; -1 when there is none.
    for (int c = 0; c < m_columnNames.size(); ++c) {
        if (m_columnNames.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Display rows beyond the order map to themselves, which is how inserted rows are addressed, since
// their keys follow the fetched ones.
int CResultData::KeyOfRow(int displayRow) const
{
    if (displayRow >= 0 && size_t(displayRow) < m_order.size())
        return m_order[size_t(displayRow)];
    return displayRow;
}

// A cell starts where the previous column ended (0 for the first) and its text follows the header.
// The view points into the arena and stays valid until BeginColumns clears it; out-of-range
// arguments give an empty view.
QStringView CResultData::FetchedText(int key, int col) const
{
    if (key < 0 || size_t(key) >= m_rows.size() || col < 0 || col >= GetColumnCount())
        return {};
    const RowRef ref = m_rows[size_t(key)];
    const char16_t *block = m_chunks[ref.chunk].data.get() + ref.offset;
    const quint32 start = col == 0 ? 0 : readEnd(block, col - 1);
    const quint32 end = readEnd(block, col);
    return QStringView(block + 2 * GetColumnCount() + start, qsizetype(end - start));
}

QStringList CResultData::fetchedRow(int key) const
{
    QStringList cells;
    const int n = GetColumnCount();
    cells.reserve(n);
    for (int c = 0; c < n; ++c)
        cells.append(FetchedText(key, c).toString());
    return cells;
}

int CResultData::changeIndex(int key) const
{
    if (m_changes.isEmpty())
        return -1; // the common case while painting and sorting: no lookup at all
    return m_changeIndex.value(key, -1);
}

// Positions shift whenever a record is inserted or removed, so the whole index is rebuilt;
// tombstones are left out.
void CResultData::rebuildChangeIndex()
{
    m_changeIndex.clear();
    for (int i = 0; i < m_changes.size(); ++i) {
        if (m_changes.at(i).key != TombstoneKey)
            m_changeIndex.insert(m_changes.at(i).key, i);
    }
}

// A row without a record is read from the arena and reports only RowUnchanged. For a modified row
// that is neither deleted nor inserted, a plain cell whose text equals the fetched text also gets
// RowUnchanged, so a value edited back to its original reads as unchanged. A column out of range
// gives the row state and an empty text.
int CResultData::GetCell(int displayRow, int col, QString *text) const
{
    const int key = KeyOfRow(displayRow);
    const int index = changeIndex(key);
    if (index < 0) {
        if (text)
            *text = FetchedText(key, col).toString();
        return RowUnchanged;
    }
    const ChangeRecord &change = m_changes.at(index);
    if (col < 0 || col >= change.texts.size()) {
        if (text)
            text->clear();
        return change.state;
    }
    const QString &t = change.texts.at(col);
    const int m = change.marks.at(col);
    int flags = change.state;
    if ((flags & RowModified) && !(flags & (RowDeleted | RowInserted)) && m == MarkPlain
        && key < GetFetchedRowCount() && QStringView(t) == FetchedText(key, col))
        flags |= RowUnchanged;
    if (m == MarkExcluded)
        flags |= CellExcludedFlag;
    else if (m == MarkFunction)
        flags |= CellFunctionFlag;
    if (text)
        *text = t;
    return flags;
}

QString CResultData::GetCellText(int displayRow, int col) const
{
    QString text;
    GetCell(displayRow, col, &text);
    return text;
}

int CResultData::GetRowState(int displayRow) const
{
    const int index = changeIndex(KeyOfRow(displayRow));
    return index < 0 ? int(RowUnchanged) : m_changes.at(index).state;
}

// The number is the key plus one, so a sorted grid shows each row's fetch position and inserted
// rows continue after the fetched ones.
QString CResultData::GetRowNumberText(int displayRow) const
{
    return QString::number(KeyOfRow(displayRow) + 1);
}

bool CResultData::IsKeyColumn(const QString &name) const
{
    return m_keyColumns.contains(name, Qt::CaseInsensitive);
}

// Counts the distinct result column names, ignoring case, that are key columns. Example: keys ID
// and SUB with columns ID, id, NAME give a count of 1, so false; no key columns also give false.
bool CResultData::HasAllKeys() const
{
    if (m_keyColumns.isEmpty())
        return false;
    QStringList distinct;
    for (const QString &name : m_columnNames) {
        if (!distinct.contains(name, Qt::CaseInsensitive))
            distinct.append(name);
    }
    int count = 0;
    for (const QString &name : distinct) {
        if (IsKeyColumn(name))
            ++count;
    }
    return count >= m_keyColumns.size();
}

// Worked out once and cached until BeginColumns resets it. A table with every key column can be
// updated, inserted into and deleted from; without key columns it allows inserts only; with some
// keys missing it is read only, as is anything that isn't a named table.
int CResultData::GetEditMode() const
{
    if (m_editMode < 0) {
        if (!m_tableName.isEmpty() && m_objectType == QLatin1String("TABLE")) {
            if (HasAllKeys())
                m_editMode = EditUpdate | EditInsert | EditDelete;
            else if (m_keyColumns.isEmpty())
                m_editMode = EditInsert;
            else
                m_editMode = EditReadOnly;
        } else {
            m_editMode = EditReadOnly;
        }
    }
    return m_editMode;
}

QString CResultData::EditModeName(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("不明");
    case 1: return QStringLiteral("読取専用");
    case 2: return QStringLiteral("編集のみ");
    case 4: return QStringLiteral("追加のみ");
    case 8: return QStringLiteral("削除のみ");
    case 14: return QStringLiteral("編集可");
    default: return QString();
    }
}

QString CResultData::GetEditModeText() const
{
    return EditModeName(GetEditMode());
}

// Built once and cached until BeginColumns, ReplaceFetchedRow or RemoveFetchedRows clears the
// flag, so the row count is the one at build time.
QString CResultData::GetObjectInfo() const
{
    if (!m_objectInfoDone) {
        QString type = m_objectType;
        if (type == QLatin1String("TABLE"))
            type = QStringLiteral("テーブル");
        else if (type == QLatin1String("VIEW"))
            type = QStringLiteral("ビュー");
        else if (type == QLatin1String("PROC"))
            type = QStringLiteral("プロシージャ");
        m_objectInfo = QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ：  %1\r\n種　　類：  %2\r\nデータ数：  %3\r\n"
                                      "編集可能：  %4\r\n")
                           .arg(m_tableName.isEmpty() ? QStringLiteral("不明") : m_tableName,
                                type, QString::number(GetFetchedRowCount()),
                                GetEditModeText());
        m_objectInfoDone = true;
    }
    return m_objectInfo;
}

bool CResultData::IsColumnWritable(int col) const
{
    return col >= 0 && size_t(col) < m_columns.size() && m_columns[size_t(col)].writable;
}

bool CResultData::IsCellWritable(int displayRow, int col) const
{
    // A deleted row is read only whatever its columns allow.
    if (GetRowState(displayRow) & RowDeleted)
        return false;
    return IsColumnWritable(col);
}

QString CResultData::DisplayText(const QString &text)
{
    // Markers are six characters starting with U+0001, so this test skips the comparisons for
    // ordinary text.
    if (text.size() == 6 && text.at(0).unicode() == 1) {
        if (text == NullMarker)
            return AppSettings::instance().nullData;
        if (text == VariantMarker)
            return AppSettings::instance().variantData;
        if (text == BinaryMarker)
            return AppSettings::instance().binaryData;
    }
    return text;
}

bool CResultData::IsMarker(QStringView text)
{
    return text.size() == 6 && text.at(0).unicode() == 1
        && (text == QStringView(NullMarker) || text == QStringView(VariantMarker)
            || text == QStringView(BinaryMarker));
}

// ---- edits -------------------------------------------------------------------------------

void CResultData::record(const UndoEntry &entry, bool noUndo)
{
    // Replayed steps pass noUndo, so replaying adds nothing to the open group.
    if (!noUndo)
        m_undoGroup.entries.append(entry);
}

// Starting a new step also drops the redo stack, so redo is only possible straight after an undo.
void CResultData::BeginUndoGroup()
{
    m_undoGroup.entries.clear();
    m_redoStack.clear();
}

void CResultData::EndUndoGroup()
{
    // A step that recorded nothing leaves no undo entry.
    if (!m_undoGroup.isEmpty()) {
        m_undoStack.append(m_undoGroup);
        m_undoGroup.entries.clear();
    }
}

// A fetched row gets a record holding its full fetched row on its first edit; keys beyond the
// fetched rows only succeed when they already have a record, as inserted rows do. Setting an
// excluded or function mark the cell already has, or restoring a mark it doesn't have, returns
// false and records nothing.
bool CResultData::SetCell(int row, int col, const QString &text, int mark, bool noUndo,
                          bool rowIsKey)
{
    if (col < 0 || col >= GetColumnCount() || mark < MarkPlain || mark > MarkRestoreFunction)
        return false;
    QString value = text;
    // While replaying, old texts are already in stored form, so no conversion is done.
    if (!m_replaying && value == AppSettings::instance().nullData)
        value = NullMarker;
    const int key = rowIsKey ? row : KeyOfRow(row);

    // The mark is the index here, after the range check above.
    static const int kinds[] = {UndoEntry::ValueSet, UndoEntry::CellExcluded,
                                UndoEntry::FunctionSet, UndoEntry::ExclusionRemoved,
                                UndoEntry::FunctionRemoved};
    UndoEntry entry;
    entry.kind = kinds[mark];
    entry.key = key;
    entry.column = col;
    entry.newText = value;

    // The restore marks store a plain cell.
    const int stored = (mark == MarkRestoreExcluded || mark == MarkRestoreFunction) ? MarkPlain
                                                                                     : mark;
    const int index = changeIndex(key);
    if (index >= 0) {
        ChangeRecord &change = m_changes[index];
        const int old = change.marks.at(col);
        if ((mark == MarkExcluded || mark == MarkFunction) && mark == old)
            return false;
        if (mark == MarkRestoreExcluded && old != MarkExcluded)
            return false;
        if (mark == MarkRestoreFunction && old != MarkFunction)
            return false;
        entry.oldText = change.texts.at(col);
        entry.oldMark = old;
        change.texts[col] = value;
        change.marks[col] = quint8(stored);
        // The or keeps an inserted or deleted state.
        change.state |= RowModified;
    } else {
        if (mark == MarkRestoreExcluded || mark == MarkRestoreFunction)
            return false;
        if (key < 0 || key >= GetFetchedRowCount())
            return false;
        ChangeRecord change;
        change.key = key;
        change.texts = fetchedRow(key);
        change.marks = QList<quint8>(GetColumnCount(), quint8(MarkPlain));
        entry.oldText = change.texts.at(col);
        change.texts[col] = value;
        change.marks[col] = quint8(stored);
        change.state = RowModified;
        m_changes.append(change);
        m_changeIndex.insert(key, int(m_changes.size() - 1));
    }
    entry.newMark = stored;
    record(entry, noUndo);
    return true;
}

bool CResultData::DeleteRow(int displayRow, bool noUndo)
{
    return deleteRowByKey(KeyOfRow(displayRow), noUndo);
}

// An inserted row is removed outright, and every later record's key moves down by one. Example:
// with 10 fetched rows and inserted keys 10, 11, 12, deleting 11 makes 12 become 11.
bool CResultData::deleteRowByKey(int key, bool noUndo)
{
    const int index = changeIndex(key);
    if (index < 0) {
        if (key < 0 || key >= GetFetchedRowCount())
            return false;
        ChangeRecord change;
        change.key = key;
        change.texts = fetchedRow(key);
        change.marks = QList<quint8>(GetColumnCount(), quint8(MarkPlain));
        change.state = RowDeleted;
        m_changes.append(change);
        m_changeIndex.insert(key, int(m_changes.size() - 1));
    } else {
        ChangeRecord &change = m_changes[index];
        if (change.state & RowInserted) {
            // Each cell's text and mark come before the removal entry; replay runs backwards, so
            // undo first re-creates the row, then refills its cells.
            if (!noUndo) {
                for (int c = 0; c < change.texts.size(); ++c) {
                    UndoEntry entry;
                    entry.kind = UndoEntry::ValueSet;
                    entry.key = key;
                    entry.column = c;
                    entry.oldText = change.texts.at(c);
                    entry.oldMark = change.marks.at(c);
                    m_undoGroup.entries.append(entry);
                }
                UndoEntry removed;
                removed.kind = UndoEntry::RowDeleted;
                removed.key = key;
                m_undoGroup.entries.append(removed);
            }
            m_changes.removeAt(index);
            --m_insertedCount;
            for (ChangeRecord &other : m_changes) {
                if (other.key > key)
                    --other.key;
            }
            rebuildChangeIndex();
            return true;
        }
        // Returns without an undo entry.
        if (change.state == RowDeleted)
            return true; // deleted and never edited: stays as it is
        // A modified row (also one already deleted) records the deletion, so that a second
        // delete command is a step of its own.
        change.state |= RowDeleted;
    }
    UndoEntry entry;
    entry.kind = UndoEntry::RowDeleted;
    entry.key = key;
    record(entry, noUndo);
    return true;
}

// A numeric column starts as NULL when nullable, else "0"; any other column starts as NULL only
// when nullable and not writable, else empty.
QStringList CResultData::newRowCells() const
{
    QStringList cells;
    for (const ResultColumn &column : m_columns) {
        if (column.isNumeric())
            cells.append(column.nullable ? NullMarker : QStringLiteral("0"));
        else
            cells.append(column.nullable && !column.writable ? NullMarker : QString());
    }
    return cells;
}

void CResultData::InsertRow(int key, bool noUndo)
{
    ChangeRecord change;
    change.key = key;
    change.texts = newRowCells();
    change.marks = QList<quint8>(GetColumnCount(), quint8(MarkPlain));
    change.state = RowInserted;
    const int index = changeIndex(key);
    // A record already at this key means an inserted row sits there; inserted rows at or after the
    // key move up by one, and the new record goes in front of it.
    if (index >= 0) {
        for (ChangeRecord &other : m_changes) {
            if ((other.state & RowInserted) && other.key >= key)
                ++other.key;
        }
        m_changes.insert(index, change);
    } else {
        m_changes.append(change);
    }
    rebuildChangeIndex();
    ++m_insertedCount;
    UndoEntry entry;
    entry.kind = UndoEntry::RowInserted;
    entry.key = key;
    record(entry, noUndo);
}

void CResultData::AddRows(int count)
{
    BeginUndoGroup();
    for (int i = 0; i < count; ++i)
        InsertRow(GetFetchedRowCount() + m_insertedCount, false);
    EndUndoGroup();
}

const CResultData::ChangeRecord *CResultData::FindChange(int key) const
{
    const int index = changeIndex(key);
    return index < 0 ? nullptr : &m_changes.at(index);
}

void CResultData::removeChangeAt(int index)
{
    // Inside a batch the record is only marked, so the indexes held by the running loop stay
    // valid; endBatch removes the marked ones.
    if (m_batch) {
        m_changeIndex.remove(m_changes.at(index).key);
        m_changes[index].key = TombstoneKey;
        m_tombstones = true;
        return;
    }
    m_changes.removeAt(index);
    rebuildChangeIndex();
}

void CResultData::endBatch()
{
    m_batch = false;
    if (!m_tombstones)
        return;
    m_tombstones = false;
    m_changes.removeIf([](const ChangeRecord &change) { return change.key == TombstoneKey; });
    rebuildChangeIndex();
}

void CResultData::ClearChanges()
{
    // Inserted rows and every edit go at once; the arena is untouched.
    m_changes.clear();
    m_changeIndex.clear();
    m_insertedCount = 0;
}

bool CResultData::SetDisplayOrder(std::vector<int> order)
{
    // Only a permutation of 0 to n-1 is accepted; on a wrong size, an out-of-range key or a
    // duplicate the order is left as it was. Example with 3 rows: {2,0,1} is accepted, {0,0,2} is
    // not.
    if (order.size() != m_rows.size())
        return false;
    std::vector<bool> seen(order.size(), false);
    for (int key : order) {
        if (key < 0 || size_t(key) >= seen.size() || seen[size_t(key)])
            return false;
        seen[size_t(key)] = true;
    }
    m_order = std::move(order);
    return true;
}

void CResultData::ReplaceFetchedRow(int key, const QStringList &cells)
{
    if (key < 0 || size_t(key) >= m_rows.size())
        return;
    // The new values go to the end of the arena; the row index points there instead.
    AddRow(cells);
    // AddRow appended a new block under a new last key; its reference moves into this key's slot,
    // then the temporary key and its order entry are dropped. The old block stays in the arena,
    // unused.
    m_rows[size_t(key)] = m_rows.back();
    m_rows.pop_back();
    m_order.pop_back();
    m_objectInfoDone = false;
}

void CResultData::RemoveFetchedRows(QList<int> keys)
{
    // Largest keys first, so each erase leaves the keys still to be removed where they are;
    // duplicates are removed.
    std::sort(keys.begin(), keys.end(), std::greater<int>());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (int key : std::as_const(keys)) {
        if (key < 0 || size_t(key) >= m_rows.size())
            continue;
        m_rows.erase(m_rows.begin() + key);
        std::vector<int> order;
        order.reserve(m_order.size() - 1);
        // The removed key leaves the order and larger keys shift down. Example: order {2,0,1}
        // without key 0 becomes {1,0}.
        for (int k : m_order) {
            if (k != key)
                order.push_back(k > key ? k - 1 : k);
        }
        m_order = std::move(order);
    }
    m_objectInfoDone = false;
}

qint64 CResultData::MemoryUsage() const
{
    qint64 bytes = 0;
    // Counts arena chunks at two bytes a unit plus the reserved row and order vectors; change
    // records are not counted.
    for (const Chunk &chunk : m_chunks)
        bytes += qint64(chunk.capacity) * 2;
    bytes += qint64(m_rows.capacity()) * qint64(sizeof(RowRef));
    bytes += qint64(m_order.capacity()) * qint64(sizeof(int));
    return bytes;
}

// ---- undo --------------------------------------------------------------------------------

int CResultData::DisplayRowOfKey(int key) const
{
    // Inserted keys are their own display rows; fetched keys are found by a linear search of the
    // order.
    if (key < 0)
        return -1;
    if (key >= GetFetchedRowCount())
        return key;
    const auto it = std::find(m_order.begin(), m_order.end(), key);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

void CResultData::ClearUndoHistory()
{
    m_undoGroup.entries.clear();
    m_undoStack.clear();
    m_redoStack.clear();
}

void CResultData::restoreDeletedRow(int key)
{
    // An inserted row comes back with fresh cells; the replayed entries that follow restore its
    // texts.
    if (key >= GetFetchedRowCount()) {
        InsertRow(key, true);
        return;
    }
    const int index = changeIndex(key);
    if (index < 0)
        return;
    ChangeRecord &change = m_changes[index];
    change.state &= ~RowDeleted;
    // A fetched row with no other state left loses its record and reads from the arena again.
    if (change.state == 0)
        removeChangeAt(index);
}

CResultData::Position CResultData::processStep(QList<CRsvUndoFrame> &source,
                                               QList<CRsvUndoFrame> &target)
{
    // Takes the last step from source, applies its entries newest first and pushes the inverse
    // onto target. Replay turns off the NULL text conversion and runs as a batch, so records
    // removed on the way are compacted once at the end. The inverse holds its entries in reverse,
    // so replaying it walks them in the original order.
    if (source.isEmpty())
        return {};
    const CRsvUndoFrame step = source.takeLast();
    CRsvUndoFrame inverse;
    inverse.entries.reserve(step.entries.size());
    m_replaying = true;
    m_batch = true;
    for (qsizetype i = step.entries.size() - 1; i >= 0; --i) {
        const UndoEntry &entry = step.entries.at(i);
        UndoEntry back;
        back.key = entry.key;
        switch (entry.kind) {
        case UndoEntry::RowInserted:
            deleteRowByKey(entry.key, true);
            back.kind = UndoEntry::RowDeleted;
            break;
        case UndoEntry::RowDeleted:
            restoreDeletedRow(entry.key);
            back.kind = UndoEntry::RowInserted;
            break;
        default: {
            SetCell(entry.key, entry.column, entry.oldText, entry.oldMark, true, true);
            static const int kinds[] = {UndoEntry::ValueSet, UndoEntry::CellExcluded,
                                        UndoEntry::FunctionSet};
            // The inverse kind follows the mark the cell goes back to, bounded to the first three
            // kinds.
            back.kind = kinds[qBound(0, entry.oldMark, 2)];
            back.column = entry.column;
            back.oldText = entry.newText;
            back.newText = entry.oldText;
            back.oldMark = entry.newMark;
            back.newMark = entry.oldMark;
            break;
        }
        }
        inverse.entries.append(back);
    }
    m_replaying = false;
    endBatch();
    target.append(inverse);

    if (step.entries.isEmpty())
        return {};
    const UndoEntry &first = step.entries.first();
    Position position;
    // Undoing an insertion gives the row above it. Example: key 12 gives row 11, and undoing row 0
    // gives -1, so no position.
    if (first.kind == UndoEntry::RowInserted) {
        // The row is gone: the row just above where it stood.
        position.row = (first.key >= GetFetchedRowCount() ? first.key
                                                           : DisplayRowOfKey(first.key))
            - 1;
        position.col = 0;
    } else {
        position.row = DisplayRowOfKey(first.key);
        position.col = first.kind == UndoEntry::RowDeleted ? 0 : first.column;
    }
    if (position.row < 0)
        return {};
    return position;
}

// After replaying, each row touched by the step gets its state again from the entries still on the
// undo stack. Example: a row edited in one step and deleted in the next is modified again once the
// deletion is undone. A row with no remaining history loses its record, and an inserted row keeps
// RowInserted.
CResultData::Position CResultData::Undo()
{
    if (m_undoStack.isEmpty())
        return {};
    const CRsvUndoFrame step = m_undoStack.last();
    const Position position = processStep(m_undoStack, m_redoStack);
    // Row states follow from what the steps still on the stack did to each row: one pass over
    // the stack, then one over the rows of the step taken back.
    QSet<int> keys;
    for (const UndoEntry &entry : step.entries)
        keys.insert(entry.key);
    QHash<int, int> states;
    for (const CRsvUndoFrame &frame : std::as_const(m_undoStack)) {
        for (const UndoEntry &entry : frame.entries) {
            if (!keys.contains(entry.key))
                continue;
            int &state = states[entry.key];
            if (entry.kind == UndoEntry::RowInserted)
                state |= RowInserted;
            else if (entry.kind == UndoEntry::RowDeleted)
                state |= RowDeleted;
            else if (entry.kind == UndoEntry::ValueSet || entry.kind == UndoEntry::CellExcluded
                     || entry.kind == UndoEntry::FunctionSet)
                state |= RowModified;
        }
    }
    m_batch = true;
    for (int key : std::as_const(keys)) {
        const int index = changeIndex(key);
        if (index < 0)
            continue;
        const int state = states.value(key);
        ChangeRecord &change = m_changes[index];
        if (change.state & RowInserted) {
            // An inserted row stays one while it is shown: dropping its record here would
            // lose the row without renumbering the ones after it.
            change.state = (state & ~RowDeleted) | RowInserted;
        } else if (state == 0) {
            removeChangeAt(index);
        } else {
            change.state = state;
        }
    }
    endBatch();
    return position;
}

CResultData::Position CResultData::Redo()
{
    // Redo replays the undone step and puts its inverse back onto the undo stack.
    return processStep(m_redoStack, m_undoStack);
}
