#pragma once

#include "db/ado/AdoProvider.h"
#include "db/common/ServerText.h"

#include <QString>

namespace Ado {

// PostgreSQL types as ADO sees them, and the text of a value as the server sends it
// (DateStyle ISO) turned into the text the program shows. Pure functions.
class PgTypes
{
public:
    // How a column's values are read.
    enum Kind {
        Integer,   // int2, int4, int8, oid: the server's decimal text
        Numeric,   // the server's digits
        Real,      // float4
        Double,    // float8
        Boolean,   // "t" / "f"
        Date,      // date
        Timestamp, // timestamp, timestamptz
        Time,      // time, timetz
        Text,      // every other type, as the server writes it
        Bytea,     // hex text, decoded only when the value is asked for
    };

    // The ADO type, size, precision and scale of a column of type oid with modifier typmod,
    // and how its values are read.
    static FieldInfo fieldFor(unsigned oid, int typmod, Kind &kind);
    static FieldInfo fieldFor(unsigned oid, int typmod)
    {
        Kind kind;
        return fieldFor(oid, typmod, kind);
    }

    // The shown text and the date of a date, timestamp or time value (see ServerText).
    static void appendDateText(Kind kind, const char *text, int length, QString &out)
    {
        ServerText::appendDateText(dateKind(kind), text, length, out);
    }
    static bool toDateTime(Kind kind, const char *text, int length, DateTime &out)
    {
        return ServerText::toDateTime(dateKind(kind), text, length, out);
    }
    // The bytes of a bytea value in the server's hex ("\x0102") or escape output.
    static QByteArray decodeBytea(const char *text, int length);

private:
    static ServerText::DateKind dateKind(Kind kind)
    {
        return kind == Date ? ServerText::Date : kind == Time ? ServerText::Time
                                                              : ServerText::Timestamp;
    }
};

} // namespace Ado
