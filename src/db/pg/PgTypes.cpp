#include "db/pg/PgTypes.h"

#include <QDate>

#include <array>

namespace Ado {

namespace {

constexpr qint64 LongSize = 1073741823; // the size ADO gives an unbounded text

bool digits(const char *p, int n, int &value)
{
    value = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// The parts of "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.f][zone]" or "HH:MM:SS[.f][zone]" as
// the server writes them with DateStyle ISO. Anything else (infinity, BC, a year of five
// digits) does not parse.
struct Parts
{
    DateTime value;
    const char *fraction = nullptr; // the digits after the point
    int fractionLength = 0;
    const char *zone = nullptr; // "+09", "-03:30", ...
    int zoneLength = 0;
};

bool parseTime(const char *p, int n, Parts &parts)
{
    DateTime &v = parts.value;
    if (n < 8 || p[2] != ':' || p[5] != ':' || !digits(p, 2, v.hour) || !digits(p + 3, 2, v.minute)
        || !digits(p + 6, 2, v.second))
        return false;
    int i = 8;
    if (i < n && p[i] == '.') {
        parts.fraction = p + i + 1;
        while (i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '9')
            ++i;
        parts.fractionLength = int(p + i + 1 - parts.fraction);
        if (parts.fractionLength == 0)
            return false;
        ++i;
    }
    if (i < n) {
        if (p[i] != '+' && p[i] != '-')
            return false;
        for (int k = i + 1; k < n; ++k)
            if ((p[k] < '0' || p[k] > '9') && p[k] != ':')
                return false;
        parts.zone = p + i;
        parts.zoneLength = n - i;
    }
    return v.hour <= 24 && v.minute < 60 && v.second < 61;
}

bool parse(PgTypes::Kind kind, const char *p, int n, Parts &parts)
{
    DateTime &v = parts.value;
    v = DateTime();
    v.hour = v.minute = v.second = v.msec = 0;
    if (kind == PgTypes::Time)
        return parseTime(p, n, parts);
    if (n < 10 || p[4] != '-' || p[7] != '-' || !digits(p, 4, v.year) || !digits(p + 5, 2, v.month)
        || !digits(p + 8, 2, v.day) || v.year == 0 || !QDate::isValid(v.year, v.month, v.day))
        return false;
    if (n == 10)
        return kind == PgTypes::Date;
    return kind == PgTypes::Timestamp && p[10] == ' ' && parseTime(p + 11, n - 11, parts);
}

void appendNumber(QString &out, int value, int width)
{
    char buffer[16];
    int n = 0;
    do {
        buffer[sizeof buffer - 1 - n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < int(sizeof buffer));
    for (; n < width; ++n)
        buffer[sizeof buffer - 1 - n] = '0';
    out.append(QLatin1StringView(buffer + sizeof buffer - n, n));
}

} // namespace

FieldInfo PgTypes::fieldFor(unsigned oid, int typmod, Kind &kind)
{
    FieldInfo f;
    f.attributes = adFldUnknownUpdatable;
    kind = Text;
    auto fixed = [&](int type, qint64 size, int precision) {
        f.type = type;
        f.definedSize = size;
        f.precision = precision;
        f.attributes |= adFldFixed;
    };
    switch (oid) {
    case 16: // bool
        kind = Boolean;
        fixed(adBoolean, 2, 0);
        break;
    case 17: // bytea
        kind = Bytea;
        f.type = adLongVarBinary;
        f.definedSize = LongSize;
        f.attributes |= adFldLong;
        break;
    case 20: // int8
        kind = Integer;
        fixed(adBigInt, 8, 19);
        break;
    case 21: // int2
        kind = Integer;
        fixed(adSmallInt, 2, 5);
        break;
    case 23: // int4
        kind = Integer;
        fixed(adInteger, 4, 10);
        break;
    case 26: // oid
    case 28: // xid
        kind = Integer;
        fixed(adUnsignedInt, 4, 10);
        break;
    case 700: // float4
        kind = Real;
        fixed(adSingle, 4, 7);
        break;
    case 701: // float8
        kind = Double;
        fixed(adDouble, 8, 15);
        break;
    case 790: // money, in the server's own format
        fixed(adCurrency, 8, 19);
        break;
    case 1700: // numeric
        kind = Numeric;
        fixed(adNumeric, 19, 0);
        if (typmod >= 4) {
            f.precision = ((typmod - 4) >> 16) & 0xffff;
            f.scale = (typmod - 4) & 0xffff;
        }
        break;
    case 1082: // date
        kind = Date;
        fixed(adDBDate, 6, 10);
        break;
    case 1083: // time
    case 1266: // timetz
        kind = Time;
        fixed(adDBTime, 6, 8);
        f.scale = typmod >= 0 ? typmod : 6;
        break;
    case 1114: // timestamp
    case 1184: // timestamptz
        kind = Timestamp;
        fixed(adDBTimeStamp, 16, 19);
        f.scale = typmod >= 0 ? typmod : 6;
        break;
    case 2950: // uuid
        fixed(adGUID, 16, 0);
        break;
    case 18: // "char"
        f.type = adWChar;
        f.definedSize = 1;
        f.attributes |= adFldFixed;
        break;
    case 1042: // bpchar
        f.type = adWChar;
        f.definedSize = typmod >= 4 ? typmod - 4 : 1;
        f.attributes |= adFldFixed;
        break;
    case 1043: // varchar
        f.type = adVarWChar;
        f.definedSize = typmod >= 4 ? typmod - 4 : LongSize;
        if (typmod < 4)
            f.attributes |= adFldLong;
        break;
    case 19: // name
        f.type = adVarWChar;
        f.definedSize = 63;
        break;
    case 25:   // text
    case 114:  // json
    case 142:  // xml
    case 3802: // jsonb
        f.type = adLongVarWChar;
        f.definedSize = LongSize;
        f.attributes |= adFldLong;
        break;
    case 1560: // bit
    case 1562: // varbit
        f.type = adVarWChar;
        f.definedSize = typmod > 0 ? typmod : 255;
        break;
    default: // intervals, arrays, ranges, enums, network types, ...: the server's text
        f.type = adVarWChar;
        f.definedSize = 255;
        break;
    }
    return f;
}

void PgTypes::appendDateText(Kind kind, const char *text, int length, QString &out)
{
    Parts parts;
    if (!parse(kind, text, length, parts)) {
        out += QString::fromUtf8(text, length);
        return;
    }
    const DateTime &v = parts.value;
    if (kind != Time) {
        // Four year digits, so that a year before 1000 is not read back as a two-digit one.
        appendNumber(out, v.year, 4);
        out += QLatin1Char('/');
        appendNumber(out, v.month, 2);
        out += QLatin1Char('/');
        appendNumber(out, v.day, 2);
        const bool midnight = v.hour == 0 && v.minute == 0 && v.second == 0 && !parts.fraction;
        if (kind == Date || (midnight && !parts.zone))
            return;
        out += QLatin1Char(' ');
    }
    appendNumber(out, v.hour, 2);
    out += QLatin1Char(':');
    appendNumber(out, v.minute, 2);
    out += QLatin1Char(':');
    appendNumber(out, v.second, 2);
    if (parts.fraction) {
        // Milliseconds at least, as the program writes them; more digits as the server has.
        out += QLatin1Char('.');
        out += QLatin1StringView(parts.fraction, parts.fractionLength);
        for (int pad = 3 - parts.fractionLength; pad > 0; --pad)
            out += QLatin1Char('0');
    }
    if (parts.zone)
        out += QLatin1StringView(parts.zone, parts.zoneLength);
}

bool PgTypes::toDateTime(Kind kind, const char *text, int length, DateTime &out)
{
    Parts parts;
    if (!parse(kind, text, length, parts) || parts.zone || parts.fractionLength > 3
        || parts.value.hour == 24)
        return false;
    out = parts.value;
    out.msec = 0;
    for (int i = 0; i < 3; ++i)
        out.msec = out.msec * 10 + (i < parts.fractionLength ? parts.fraction[i] - '0' : 0);
    return true;
}

QByteArray PgTypes::decodeBytea(const char *text, int length)
{
    static const auto hex = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 10; ++c)
            table['0' + c] = static_cast<unsigned char>(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = table['A' + c] = static_cast<unsigned char>(10 + c);
        return table;
    }();
    QByteArray bytes;
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        bytes.resize((length - 2) / 2);
        char *out = bytes.data();
        const auto *in = reinterpret_cast<const unsigned char *>(text) + 2;
        for (qsizetype i = 0, n = bytes.size(); i < n; ++i, in += 2)
            out[i] = char((hex[in[0]] << 4) | hex[in[1]]);
        return bytes;
    }
    // The escape format: "\\" for a backslash, "\ooo" octal, every other byte as itself.
    bytes.reserve(length);
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\\' && i + 1 < length && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < length) {
            bytes += char(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3)
                          | (text[i + 3] - '0'));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

} // namespace Ado
