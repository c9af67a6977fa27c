/*
 * Turns MariaDB or MySQL column metadata and type names into ADO field descriptions. fieldFor maps
 * a result-set column to a FieldInfo and reports through kind how its row values are to be
 * decoded. dataTypeFor maps a type name from information_schema to an ADO type code. appendBits
 * renders a BIT value as a string of '0' and '1'. Character lengths arrive in bytes and are
 * divided by four for the utf8mb4 connection.
 */
#include "db/mariadb/MariaTypes.h"

#include <mysql.h>

namespace Ado {

namespace {

constexpr qint64 LongSize = 1073741823; // the size ADO gives an unbounded text
constexpr unsigned BinaryCharset = 63;
// A VARCHAR(50) column reports length 200, and 200 / 4 gives 50 characters.
constexpr unsigned long BytesPerCharacter = 4; // utf8mb4, the connection's character set

} // namespace

FieldInfo MariaTypes::fieldFor(const Column &c, Kind &kind)
{
    FieldInfo f;
    f.attributes = adFldUnknownUpdatable;
    // A column is nullable unless the server sets NOT_NULL_FLAG.
    if (!(c.flags & NOT_NULL_FLAG))
        f.attributes |= adFldIsNullable | adFldMayBeNull;
    const bool isUnsigned = c.flags & UNSIGNED_FLAG;
    const bool binary = c.charset == BinaryCharset;
    // Text is the default, kept by the character, JSON and fallback branches, which never assign
    // kind.
    kind = Text;
    // Sets type, byte size and precision, and marks the field fixed-length.
    auto fixed = [&](int type, qint64 size, int precision) {
        f.type = type;
        f.definedSize = size;
        f.precision = precision;
        f.attributes |= adFldFixed;
    };
    auto characters = [&] { return qint64(c.length / BytesPerCharacter); };
    switch (c.type) {
    case MYSQL_TYPE_TINY:
        kind = Integer;
        fixed(isUnsigned ? adUnsignedTinyInt : adTinyInt, 1, 3);
        break;
    case MYSQL_TYPE_SHORT:
        kind = Integer;
        fixed(isUnsigned ? adUnsignedSmallInt : adSmallInt, 2, 5);
        break;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
        kind = Integer;
        fixed(isUnsigned ? adUnsignedInt : adInteger, 4, c.type == MYSQL_TYPE_INT24 ? 7 : 10);
        break;
    case MYSQL_TYPE_LONGLONG:
        kind = Integer;
        // Unsigned BIGINT reaches 20 digits and signed reaches 19.
        fixed(isUnsigned ? adUnsignedBigInt : adBigInt, 8, isUnsigned ? 20 : 19);
        break;
    case MYSQL_TYPE_YEAR:
        kind = Integer;
        fixed(adSmallInt, 2, 4);
        break;
    case MYSQL_TYPE_FLOAT:
        kind = Real;
        fixed(adSingle, 4, 7);
        break;
    case MYSQL_TYPE_DOUBLE:
        kind = Double;
        fixed(adDouble, 8, 15);
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        kind = Numeric;
        fixed(adNumeric, 19, 0);
        // The length counts the sign and the point.
        f.precision = int(c.length) - (c.decimals > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
        f.scale = int(c.decimals);
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        kind = Date;
        fixed(adDBDate, 6, 10);
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP2:
        kind = Timestamp;
        fixed(adDBTimeStamp, 16, 19);
        // Fractional seconds are capped at six digits.
        f.scale = int(std::min(c.decimals, 6u));
        break;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
        kind = Time;
        fixed(adDBTime, 6, 8);
        f.scale = int(std::min(c.decimals, 6u));
        break;
    case MYSQL_TYPE_BIT:
        kind = Bit;
        // A BIT column becomes text as wide as its bit count, so BIT(5) gets size 5, matching the
        // five characters appendBits writes.
        f.type = adVarWChar;
        f.definedSize = qint64(c.length);
        break;
    case MYSQL_TYPE_STRING:
        // Charset 63 separates BINARY from CHAR, which share this type code.
        if (binary) {
            kind = Bytes;
            f.type = adBinary;
            f.definedSize = qint64(c.length);
            f.attributes |= adFldFixed;
        } else if (c.flags & (ENUM_FLAG | SET_FLAG)) {
            f.type = adVarWChar;
            f.definedSize = characters();
        } else {
            f.type = adWChar;
            f.definedSize = characters();
            f.attributes |= adFldFixed;
        }
        break;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
        if (binary) {
            kind = Bytes;
            f.type = adVarBinary;
            f.definedSize = qint64(c.length);
        } else {
            f.type = adVarWChar;
            f.definedSize = characters();
        }
        break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
        if (binary || c.type == MYSQL_TYPE_GEOMETRY) {
            kind = Bytes;
            f.type = adLongVarBinary;
            // A length of 0, or one at or above LongSize such as LONGBLOB's, becomes LongSize.
            f.definedSize = c.length > 0 && c.length < LongSize ? qint64(c.length) : LongSize;
        } else {
            f.type = adLongVarWChar;
            // A TEXT column of 65535 bytes gives 16383 characters, capped at LongSize.
            f.definedSize = c.length > 0 ? std::min(characters(), LongSize) : LongSize;
        }
        f.attributes |= adFldLong;
        break;
    case MYSQL_TYPE_JSON:
        f.type = adLongVarWChar;
        f.definedSize = LongSize;
        f.attributes |= adFldLong;
        break;
    default: // NULL, and types a newer server may add: the server's text
        f.type = adVarWChar;
        // At least 1, so a NULL column with length 0 still gets size 1.
        f.definedSize = std::max<qint64>(characters(), 1);
        break;
    }
    return f;
}

int MariaTypes::dataTypeFor(const QString &typeName, bool isUnsigned, bool isBinary)
{
    // Lowercasing makes the match case-insensitive, so "INT" and "int" map alike.
    const QString t = typeName.toLower();
    if (t == QLatin1String("tinyint"))
        return isUnsigned ? adUnsignedTinyInt : adTinyInt;
    if (t == QLatin1String("smallint") || t == QLatin1String("year"))
        return isUnsigned ? adUnsignedSmallInt : adSmallInt;
    if (t == QLatin1String("mediumint") || t == QLatin1String("int")
        || t == QLatin1String("integer"))
        return isUnsigned ? adUnsignedInt : adInteger;
    if (t == QLatin1String("bigint"))
        return isUnsigned ? adUnsignedBigInt : adBigInt;
    if (t == QLatin1String("float"))
        return adSingle;
    if (t == QLatin1String("double") || t == QLatin1String("real"))
        return adDouble;
    if (t == QLatin1String("decimal") || t == QLatin1String("numeric"))
        return adNumeric;
    if (t == QLatin1String("date"))
        return adDBDate;
    if (t == QLatin1String("datetime") || t == QLatin1String("timestamp"))
        return adDBTimeStamp;
    if (t == QLatin1String("time"))
        return adDBTime;
    if (t == QLatin1String("binary"))
        return adBinary;
    if (t == QLatin1String("varbinary"))
        return adVarBinary;
    // Names ending in "blob" are checked before those ending in "text", and any geometry name
    // listed here maps to long binary.
    if (t.endsWith(QLatin1String("blob")) || t == QLatin1String("geometry")
        || t == QLatin1String("point") || t == QLatin1String("linestring")
        || t == QLatin1String("polygon"))
        return adLongVarBinary;
    if (t == QLatin1String("char"))
        return isBinary ? adBinary : adWChar;
    // isBinary turns each text type into its binary counterpart.
    if (t.endsWith(QLatin1String("text")) || t == QLatin1String("json")
        || t == QLatin1String("longtext"))
        return isBinary ? adLongVarBinary : adLongVarWChar;
    // Any name not matched above lands here.
    return isBinary ? adVarBinary : adVarWChar; // varchar, enum, set, bit, inet6, uuid, ...
}

void MariaTypes::appendBits(const char *bytes, int length, unsigned long width, QString &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned long total = static_cast<unsigned long>(length) * 8;
    // A width of 0, or one wider than the bytes hold, prints every bit.
    if (width == 0 || width > total)
        width = total;
    // Only the last width bits are printed, most significant first: bytes 0x01 0x05 with width 10
    // give total 16, start at bit 6, and yield "0100000101".
    for (unsigned long bit = total - width; bit < total; ++bit)
        out += QLatin1Char((p[bit / 8] >> (7 - bit % 8)) & 1 ? '1' : '0');
}

} // namespace Ado
