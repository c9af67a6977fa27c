#pragma once

#include "db/ado/AdoProvider.h"

#include <QStringList>

namespace Ado {

// What the server providers' schema rowsets compute alike. Pure functions.
class SchemaRows
{
public:
    // The first count restrictions as texts: a null text (any) where one is missing or empty.
    static QStringList restrictionTexts(const QList<Variant> &values, int count);
    // Whether an ADO type has a length in characters or bytes.
    static bool isCharacterType(int type);
    // COLUMN_FLAGS of a column: may defer, fixed length, nullable, long.
    static int columnFlags(const FieldInfo &field, bool nullable);
};

} // namespace Ado
