/*
 * Helpers that the server providers' schema rowsets share, for turning restrictions into texts and
 * for describing columns.
 */
#include "db/common/SchemaRows.h"

namespace Ado {

QStringList SchemaRows::restrictionTexts(const QList<Variant> &values, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString text = i < values.size() && !values[i].isEmptyOrNull() ? values[i].text()
                                                                               : QString();
        // A value that is past the end of the list, or is empty, gives a null text. One value read
        // with count 3 gives that text and two nulls.
        out.append(text.isEmpty() ? QString() : text);
    }
    return out;
}

bool SchemaRows::isCharacterType(int type)
{
    return type == adChar || type == adWChar || type == adVarChar || type == adVarWChar
           || type == adLongVarChar || type == adLongVarWChar || type == adBinary
           || type == adVarBinary || type == adLongVarBinary;
}

int SchemaRows::columnFlags(const FieldInfo &f, bool nullable)
{
    // Every column starts with 0x8. A nullable column adds 0x20 and 0x40, a fixed field adds 0x10
    // and a long field adds 0x80, so a nullable long column gives 0xE8.
    int flags = 0x8;
    if (nullable)
        flags |= 0x20 | 0x40;
    if (f.attributes & adFldFixed)
        flags |= 0x10;
    if (f.attributes & adFldLong)
        flags |= 0x80;
    return flags;
}

} // namespace Ado
