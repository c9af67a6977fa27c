#pragma once

#include "db/ado/AdoProvider.h"

#include <QString>

namespace Ado {

// MariaDB and MySQL column types as ADO sees them, from what the server describes of a
// result column (type, length in bytes, decimals, flags, character set). Pure functions.
class MariaTypes
{
public:
    // How a column's values are read (every value arrives as the server's text).
    enum Kind {
        Integer,   // TINYINT ... BIGINT (signed or not), YEAR: decimal digits
        Numeric,   // DECIMAL: the server's digits
        Real,      // FLOAT
        Double,    // DOUBLE
        Date,      // DATE
        Timestamp, // DATETIME, TIMESTAMP
        Time,      // TIME (may be negative or past 24 hours)
        Bit,       // BIT(n): the value's bytes, shown as n binary digits
        Text,      // character types, ENUM, SET, JSON, and anything else
        Bytes,     // the binary character set (BINARY, VARBINARY, BLOB, GEOMETRY)
    };

    // The fields of a description: type is the protocol's type number, length the column's
    // length in bytes, charset its character set number (63 = binary).
    struct Column
    {
        int type = 0;
        unsigned long length = 0;
        unsigned decimals = 0;
        unsigned flags = 0;
        unsigned charset = 0;
    };
    static FieldInfo fieldFor(const Column &column, Kind &kind);
    static FieldInfo fieldFor(const Column &column)
    {
        Kind kind;
        return fieldFor(column, kind);
    }

    // The ADO type of a column type as information_schema names it ("int", "varchar", ...),
    // with its unsigned mark and its character set name, for the catalogue rowsets.
    static int dataTypeFor(const QString &typeName, bool isUnsigned, bool isBinary);

    // Appends the n binary digits of a BIT value given as its bytes (most significant first).
    static void appendBits(const char *bytes, int length, unsigned long width, QString &out);
};

} // namespace Ado
