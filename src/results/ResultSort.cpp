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

namespace {
// The first key of a row, precomputed once so that most comparisons compare two integers.
// Rows whose integers are equal are compared by the exact rule on their texts.
struct Item
{
    quint64 key;
    QStringView text; // the first key's fetched text
    int row;
};

// Code units in order, bits each (8 when every text is ASCII, else 16): integer order is
// code-unit order of the prefix. Equal prefixes (or a text ending where another has U+0000)
// leave the order to the full compare.
quint64 packUnits(QStringView text, int count, int bits)
{
    quint64 key = 0;
    for (qsizetype i = 0; i < count; ++i)
        key = (key << bits) | (i < text.size() ? text[i].unicode() : 0u);
    return key;
}

// The padded-field order of a numeric text as an integer. Leading "0"s are the padding's own
// character, so a text is "0"s followed by its first other character c at some place of the
// field: with c above "0" the text is larger the earlier c stands (the longer the rest), with
// c below "0" smaller; all "0"s lies between. The low 48 bits hold the rest's first code
// units. The top bit puts negatives first; their other bits are inverted, reversing their
// order. Texts of more than 61 units after the "-" have no key (*exact false).
quint64 numericKey(QStringView text, bool ascii, bool *exact)
{
    const bool negative = text.startsWith(u'-');
    QStringView digits = negative ? text.mid(1) : text;
    *exact = digits.size() <= 61;
    if (!*exact)
        return 0;
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == u'0')
        ++zeros;
    const QStringView rest = digits.mid(zeros);
    constexpr quint64 mask = (quint64(1) << 62) - 1;
    quint64 key;
    if (rest.isEmpty()) {
        key = quint64(1) << 60;
    } else {
        const bool above = rest[0].unicode() > u'0';
        const quint64 place = above ? quint64(rest.size()) : quint64(61 - rest.size());
        key = (quint64(above ? 2 : 0) << 60) | (place << 48)
            | (ascii ? packUnits(rest, 6, 8) : packUnits(rest, 3, 16));
    }
    return negative ? (~key & mask) : (key | (quint64(1) << 62));
}
} // namespace

void ResultSort::SortByKeys(CResultData &model, const QList<CResultData::SortKey> &keys)
{
    model.SetSortSpec(keys);
    model.SetRowNumberSortFlag(false);
    std::vector<int> order = model.GetDisplayOrder();
    if (keys.isEmpty()) {
        model.SetDisplayOrder(std::move(order));
        return;
    }
    const CResultData::SortKey first = keys.first();
    const bool numeric = first.valueClass == ResultColumn::Numeric;
    std::vector<Item> items;
    items.reserve(order.size());
    // The keys pack 8 bits a code unit when every text is ASCII; text keys start after the
    // prefix all texts share.
    bool ascii = true;
    qsizetype common = -1;
    for (int row : order) {
        const QStringView text = model.FetchedText(row, first.column);
        items.push_back({0, text, row});
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 0x80;
        if (common < 0) {
            common = text.size();
        } else {
            const QStringView head = items.front().text;
            qsizetype i = 0;
            while (i < common && i < text.size() && head[i] == text[i])
                ++i;
            common = i;
        }
    }
    common = std::max<qsizetype>(common, 0);
    // Numeric texts too long for the key compare by the full rule only.
    bool allExact = true;
    for (Item &item : items) {
        bool exact = true;
        item.key = numeric ? numericKey(item.text, ascii, &exact)
                           : (ascii ? packUnits(item.text.mid(common), 8, 8)
                                    : packUnits(item.text.mid(common), 4, 16));
        allExact = allExact && exact;
    }
    const auto compareKey = [](const CResultData::SortKey &key, QStringView a, QStringView b) {
        const int c = key.valueClass == ResultColumn::Numeric ? CompareNumeric(a, b)
                                                              : CompareText(a, b);
        return key.ascending ? c : -c;
    };
    const auto compareFirst = [&](const Item &x, const Item &y) {
        if (allExact && x.key != y.key)
            return (x.key < y.key) == first.ascending ? -1 : 1;
        return compareKey(first, x.text, y.text);
    };
    const auto less = [&](const Item &x, const Item &y) {
        int c = compareFirst(x, y);
        for (qsizetype i = 1; c == 0 && i < keys.size(); ++i)
            c = compareKey(keys[i], model.FetchedText(x.row, keys[i].column),
                           model.FetchedText(y.row, keys[i].column));
        return c < 0;
    };
    // Rows equal on every key may change places.
    std::sort(items.begin(), items.end(), less);
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].row;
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
