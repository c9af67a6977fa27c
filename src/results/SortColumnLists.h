#pragma once

#include "CResultData.h"

#include <QList>
#include <QString>

// The two lists of the custom sort dialog, without the widget: the columns not sorted (in
// column order) and the sort columns (in key order, each with its direction). Every move
// takes positions in a list and returns the positions the moved columns have afterwards, so
// the dialog can keep them chosen. UI thread only.
class SortColumnLists
{
public:
    struct SortColumn
    {
        int column = -1;
        bool ascending = true;
        friend bool operator==(const SortColumn &, const SortColumn &) = default;
    };

    // The sort list starts with the selected columns in column order, all ascending; the
    // other list holds every other column.
    SortColumnLists(int columnCount, const QList<int> &selectedColumns);

    const QList<int> &unsorted() const { return m_unsorted; }
    const QList<SortColumn> &sorted() const { return m_sorted; }

    // ">>", ">": to the end of the sort list, ascending.
    QList<int> MoveAllToSort();
    QList<int> MoveToSort(const QList<int> &unsortedPositions);
    // "<", "<<": back into the other list at their column-order places.
    QList<int> MoveBack(const QList<int> &sortedPositions);
    QList<int> MoveAllBack();
    // "∧", "↑", "↓", "∨" on one sort column; returns its new position (-1 when the position
    // is not in the list).
    int MoveTop(int position);
    int MoveUp(int position);
    int MoveDown(int position);
    int MoveBottom(int position);
    // A double click: ascending becomes descending and back.
    void ToggleDirection(int position);

    // The keys to sort by, each with its column's value class.
    QList<CResultData::SortKey> Keys(const CResultData &model) const;

private:
    int moveTo(int position, int target);
    void insertUnsorted(int column);

    QList<int> m_unsorted;
    QList<SortColumn> m_sorted;
};
