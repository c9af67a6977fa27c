#pragma once

#include "CResultData.h"

#include <QList>
#include <QStringView>

class ResultGridState;

// Sorting of a result's display order: by columns (each key numeric or text) and by row
// number. Only the fetched rows are reordered; rows added since stay after them. UI thread.
class ResultSort
{
public:
    // The comparison of two fetched texts of a numeric column: negative texts before the
    // others; otherwise the texts without their "-" right-aligned in 61 places filled with
    // "0" and compared code unit by code unit (reversed for two negative texts).
    static int CompareNumeric(QStringView a, QStringView b);
    // Ordinal, case-sensitive.
    static int CompareText(QStringView a, QStringView b);

    // Stores the keys as the model's sort keys, clears the row-number flag and
    // sorts. An empty key list sorts with every row equal.
    static void SortByKeys(CResultData &model, const QList<CResultData::SortKey> &keys);
    // 32826, 32827: every column with a selected cell, left to right, in one direction.
    // False when nothing is selected.
    static bool SortSelectedColumns(CResultData &model, const ResultGridState &state,
                                    bool ascending);
    // 32828: toggles between row numbers descending and ascending.
    static void SortByRowNumber(CResultData &model);
    // The sort keys for these columns, each with the column's value class.
    static QList<CResultData::SortKey> KeysFor(const CResultData &model, const QList<int> &cols,
                                              const QList<bool> &ascending);
};
