/*
 * Reduces the selected column or row sizes to the range text and starting value that the size
 * dialog shows.
 */
#include "GridItemSizes.h"

#include <algorithm>

QString GridItemSizes::RangeText(const QList<int> &sizes)
{
    if (sizes.isEmpty())
        return QStringLiteral("0 - 0");
    const auto [low, high] = std::minmax_element(sizes.begin(), sizes.end());
    return QStringLiteral("%1 - %2").arg(*low).arg(*high);
}

int GridItemSizes::StartSize(const QList<int> &sizes)
{
    return sizes.isEmpty() ? 0 : *std::min_element(sizes.begin(), sizes.end());
}
