#include "ResultSort.h"

#include "ResultGridState.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr qsizetype NumericField = 61;

// a and b right-aligned in fields of at least NumericField code units filled with "0",
// compared code unit by code unit (a shorter field that is a prefix comes first).
int comparePadded(QStringView a, QStringView b)
{
    const qsizetype lenA = std::max(NumericField, a.size());
    const qsizetype lenB = std::max(NumericField, b.size());
    const qsizetype padA = lenA - a.size();
    const qsizetype padB = lenB - b.size();
    const qsizetype common = std::min(lenA, lenB);
    // Both fields hold "0" up to the smaller padding.
    for (qsizetype i = std::min(padA, padB); i < common; ++i) {
        const char16_t ca = i < padA ? u'0' : a[i - padA].unicode();
        const char16_t cb = i < padB ? u'0' : b[i - padB].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
}
} // namespace

int ResultSort::CompareNumeric(QStringView a, QStringView b)
{
    const bool negA = a.startsWith(u'-');
    const bool negB = b.startsWith(u'-');
    if (negA != negB)
        return negA ? -1 : 1;
    if (negA)
        return -comparePadded(a.mid(1), b.mid(1));
    return comparePadded(a, b);
}

int ResultSort::CompareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *pa = a.data();
    const QChar *pb = b.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return pa[i].unicode() < pb[i].unicode() ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QList<CResultData::SortKey> ResultSort::KeysFor(const CResultData &model, const QList<int> &cols,
                                                const QList<bool> &ascending)
{
    QList<CResultData::SortKey> keys;
    for (int i = 0; i < cols.size(); ++i) {
        CResultData::SortKey key;
        key.column = cols[i];
        key.valueClass = model.GetColumnInfo(cols[i]).valueClass;
        key.ascending = ascending.value(i, true);
        keys.append(key);
    }
    return keys;
}

void ResultSort::SortByKeys(CResultData &model, const QList<CResultData::SortKey> &keys)
{
    model.SetSortSpec(keys);
    model.SetRowNumberSortFlag(false);
    std::vector<int> order = model.GetDisplayOrder();
    if (keys.isEmpty()) {
        model.SetDisplayOrder(std::move(order));
        return;
    }
    // The first key's texts are looked up once; further keys only for rows equal on it.
    struct Item
    {
        QStringView first;
        int key;
    };
    std::vector<Item> items;
    items.reserve(order.size());
    for (int key : order)
        items.push_back({model.FetchedText(key, keys.first().column), key});
    const auto compareKey = [](const CResultData::SortKey &key, QStringView a, QStringView b) {
        const int c = key.valueClass == ResultColumn::Numeric ? CompareNumeric(a, b)
                                                              : CompareText(a, b);
        return key.ascending ? c : -c;
    };
    const auto less = [&model, &keys, &compareKey](const Item &x, const Item &y) {
        int c = compareKey(keys.first(), x.first, y.first);
        for (qsizetype i = 1; c == 0 && i < keys.size(); ++i)
            c = compareKey(keys[i], model.FetchedText(x.key, keys[i].column),
                           model.FetchedText(y.key, keys[i].column));
        return c < 0;
    };
    // Rows equal on every key may change places.
    std::sort(items.begin(), items.end(), less);
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].key;
    model.SetDisplayOrder(std::move(order));
}

bool ResultSort::SortSelectedColumns(CResultData &model, const ResultGridState &state,
                                     bool ascending)
{
    if (!state.hasSelection())
        return false;
    const QList<int> cols = state.selectedColumns();
    SortByKeys(model, KeysFor(model, cols, QList<bool>(cols.size(), ascending)));
    return true;
}

void ResultSort::SortByRowNumber(CResultData &model)
{
    model.SetSortSpec({});
    const bool wasSet = model.GetRowNumberSortFlag();
    model.SetRowNumberSortFlag(!wasSet);
    std::vector<int> order(model.GetDisplayOrder().size());
    if (wasSet)
        std::iota(order.rbegin(), order.rend(), 0);
    else
        std::iota(order.begin(), order.end(), 0);
    model.SetDisplayOrder(std::move(order));
}
