/*
 * Builds CResultData models in memory, with no session, for tests of the model and of the code
 * over it. makeModel sets the header first (column count, table name, object type and key
 * columns), then adds each column's name and info in order, so index i describes columns[i], and
 * last appends the rows. numeric and text build the ResultColumn descriptions that callers put
 * into Column.
 */
#pragma once

#include "db/FieldText.h"
#include "results/CResultData.h"

#include <memory>

// Loaded result models built in memory, for tests of the model and the code over it.
namespace ResultTestModels {

struct Column
{
    QString name;
    ResultColumn info;
};

// By default the model is a table T keyed by id. Each row's texts go to AddRow only after every
// column has been set.
inline std::unique_ptr<CResultData> makeModel(const QList<Column> &columns,
                                              const QList<QStringList> &rows,
                                              const QString &table = QStringLiteral("T"),
                                              const QString &type = QStringLiteral("TABLE"),
                                              const QStringList &keys = {QStringLiteral("id")},
                                              bool isJet = false)
{
    auto model = std::make_unique<CResultData>();
    // No session is passed; isJet is the only connection setting the model receives.
    model->SetSession(nullptr, isJet);
    model->BeginColumns(int(columns.size()));
    model->SetTableName(table);
    model->SetObjectType(type);
    model->SetKeyColumns(keys);
    for (int i = 0; i < columns.size(); ++i) {
        model->AddColumnName(columns[i].name);
        model->SetColumnInfo(i, columns[i].info);
    }
    for (const QStringList &row : rows)
        model->AddRow(row);
    return model;
}

inline ResultColumn numeric(bool nullable = false)
{
    ResultColumn c;
    c.valueClass = ResultColumn::Numeric;
    c.nullable = nullable;
    return c;
}

inline ResultColumn text(bool nullable = false, bool writable = true)
{
    ResultColumn c;
    c.valueClass = ResultColumn::Other;
    c.nullable = nullable;
    c.writable = writable;
    return c;
}

} // namespace ResultTestModels
