#pragma once

#include <QList>
#include <QString>

// What the size dialog shows of the selected columns (rows): their current sizes in
// pixels, hidden ones counted as 0.
struct GridItemSizes
{
    // "%d - %d" with the smallest and largest size; "0 - 0" for none.
    static QString RangeText(const QList<int> &sizes);
    // The size the entry starts with: the smallest, 0 for none.
    static int StartSize(const QList<int> &sizes);
    // The largest size the entry takes.
    static constexpr int MaxSize = 9999;
};
