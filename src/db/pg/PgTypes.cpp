/*
 * Maps a PostgreSQL column type, given by its OID and type modifier, to the ADO field description
 * the provider reports and to a Kind for reading its values. It also decodes bytea values from
 * either of the server's text formats. Types not listed are described as variable text of 255
 * characters. Apart from constant tables, both functions keep no state.
 */
#include "db/pg/PgTypes.h"

#include <QDate>

#include <array>

namespace Ado {

namespace {

constexpr qint64 LongSize = 1073741823; // the size ADO gives an unbounded text

} // namespace

FieldInfo PgTypes::fieldFor(unsigned oid, int typmod, Kind &kind)
{
    FieldInfo f;
    // Every column starts as Text with unknown updatability, and each case then sets its own type,
    // size and flags.
    f.attributes = adFldUnknownUpdatable;
    kind = Text;
    // fixed sets type, size and precision together and marks the field as fixed-length.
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
        // For money, kind stays Text while the ADO type is currency.
        fixed(adCurrency, 8, 19);
        break;
    case 1700: // numeric
        kind = Numeric;
        fixed(adNumeric, 19, 0);
        // The modifier holds precision and scale as ((p << 16) | s) + 4, so numeric(10,2) has
        // 655366, giving precision 10 and scale 2. Without a modifier (-1), precision stays 0.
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
        // Without a modifier, the scale defaults to six fractional-second digits.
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
        // The length is the modifier minus 4, so char(5), with modifier 9, gives 5. With no
        // modifier the size is 1.
        f.definedSize = typmod >= 4 ? typmod - 4 : 1;
        f.attributes |= adFldFixed;
        break;
    case 1043: // varchar
        f.type = adVarWChar;
        // A varchar without a length is sized as unbounded and flagged long.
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
        // For bit types the modifier is the bit count itself, with no offset of 4.
        f.definedSize = typmod > 0 ? typmod : 255;
        break;
    default: // intervals, arrays, ranges, enums, network types, ...: the server's text
        f.type = adVarWChar;
        f.definedSize = 255;
        break;
    }
    return f;
}

QByteArray PgTypes::decodeBytea(const char *text, int length)
{
    // The table maps hex digits of either case to their values and every other byte to 0.
    static const auto hex = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 10; ++c)
            table['0' + c] = static_cast<unsigned char>(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = table['A' + c] = static_cast<unsigned char>(10 + c);
        return table;
    }();
    QByteArray bytes;
    // In hex format, "\x4142" of length 6 yields the two bytes 0x41 0x42. The output holds (length
    // - 2) / 2 bytes, so an odd trailing digit is ignored.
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
