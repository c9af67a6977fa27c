/*
 * Keeps the two lists behind the custom sort dialog: m_unsorted stays in ascending column order
 * through insertUnsorted, and m_sorted keeps the key order the user chose, with a direction for
 * each column. Every move turns positions into column numbers before it changes a list, then
 * reports where the moved columns ended up.
 */
#include "SortColumnLists.h"

#include "ResultSort.h"

#include <algorithm>

// Example: 4 columns with {2, 0} selected gives the sort list 0, 2 and the unsorted list 1, 3;
// selected columns outside the range are ignored.
SortColumnLists::SortColumnLists(int columnCount, const QList<int> &selectedColumns)
{
    for (int c = 0; c < columnCount; ++c) {
        if (selectedColumns.contains(c))
            m_sorted.append({c, true});
        else
            m_unsorted.append(c);
    }
}

void SortColumnLists::insertUnsorted(int column)
{
    m_unsorted.insert(std::lower_bound(m_unsorted.begin(), m_unsorted.end(), column), column);
}

QList<int> SortColumnLists::MoveAllToSort()
{
    QList<int> positions;
    for (qsizetype i = 0; i < m_unsorted.size(); ++i)
        positions.append(int(i));
    return MoveToSort(positions);
}

QList<int> SortColumnLists::MoveToSort(const QList<int> &unsortedPositions)
{
    // Sorting and deduplicating moves each chosen column once, in list order; positions outside
    // the list are dropped.
    QList<int> chosen = unsortedPositions;
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    QList<int> columns;
    for (int position : chosen) {
        if (position >= 0 && position < m_unsorted.size())
            columns.append(m_unsorted.at(position));
    }
    QList<int> moved;
    for (int column : columns) {
        m_unsorted.removeOne(column);
        // The new position is the list's size before appending: with 2 sort columns already there,
        // two moved columns get positions 2 and 3.
        moved.append(int(m_sorted.size()));
        m_sorted.append({column, true});
    }
    return moved;
}

QList<int> SortColumnLists::MoveBack(const QList<int> &sortedPositions)
{
    QList<int> columns;
    for (int position : sortedPositions) {
        if (position >= 0 && position < m_sorted.size()
            && !columns.contains(m_sorted.at(position).column))
            columns.append(m_sorted.at(position).column);
    }
    for (int column : std::as_const(columns)) {
        m_sorted.removeIf([column](const SortColumn &s) { return s.column == column; });
        insertUnsorted(column);
    }
    // Positions are read only after every insert, since each insert can shift earlier ones; with
    // unsorted 1, 3, moving back columns 2 and 0 returns 0, 2.
    QList<int> moved;
    for (int column : std::as_const(columns))
        moved.append(int(m_unsorted.indexOf(column)));
    std::sort(moved.begin(), moved.end());
    return moved;
}

QList<int> SortColumnLists::MoveAllBack()
{
    QList<int> positions;
    for (qsizetype i = 0; i < m_sorted.size(); ++i)
        positions.append(int(i));
    return MoveBack(positions);
}

int SortColumnLists::moveTo(int position, int target)
{
    if (position < 0 || position >= m_sorted.size())
        return -1;
    // Clamping makes MoveUp on the first row or MoveDown on the last a no-op that still returns
    // that row.
    target = std::clamp(target, 0, int(m_sorted.size()) - 1);
    m_sorted.move(position, target);
    return target;
}

int SortColumnLists::MoveTop(int position)
{
    return moveTo(position, 0);
}

int SortColumnLists::MoveUp(int position)
{
    return moveTo(position, position - 1);
}

int SortColumnLists::MoveDown(int position)
{
    return moveTo(position, position + 1);
}

int SortColumnLists::MoveBottom(int position)
{
    return moveTo(position, int(m_sorted.size()) - 1);
}

void SortColumnLists::ToggleDirection(int position)
{
    if (position >= 0 && position < m_sorted.size())
        m_sorted[position].ascending = !m_sorted[position].ascending;
}

QList<CResultData::SortKey> SortColumnLists::Keys(const CResultData &model) const
{
    QList<int> columns;
    QList<bool> ascending;
    for (const SortColumn &s : m_sorted) {
        columns.append(s.column);
        ascending.append(s.ascending);
    }
    return ResultSort::KeysFor(model, columns, ascending);
}
