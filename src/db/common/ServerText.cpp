/*
 * Converts the ISO date, timestamp and time texts a server sends, either into the program's
 * slash-separated form or into a DateTime, and turns parameter values into the text a server
 * reads. The anonymous parse step fills a Parts record with the numeric fields, plus pointers into
 * the caller's text for the fraction digits and the zone. Both appendDateText and toDateTime start
 * from that record. When parsing fails, the first copies the server's text as it is and the second
 * returns false.
 */
#include "db/common/ServerText.h"

#include "db/common/FixedDigits.h"
#include "db/Utf8Text.h"

#include <QDate>

#include <charconv>

namespace Ado {

namespace {

// The parts of "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.f][zone]" or "HH:MM:SS[.f][zone]" as
// the server writes them with DateStyle ISO. Anything else (infinity, BC, a year of five
// digits) does not parse.
struct Parts
{
    DateTime value;
    // Points into the text passed to parse, so it is valid only as long as that text is; it stays
    // null when there is no fraction.
    const char *fraction = nullptr; // the digits after the point
    int fractionLength = 0;
    const char *zone = nullptr; // "+09", "-03:30", ...
    int zoneLength = 0;
};

bool parseTime(const char *p, int n, Parts &parts)
{
    DateTime &v = parts.value;
    // At least "HH:MM:SS" is needed, and the fields sit at fixed offsets, so "3:04:05" with one
    // hour digit fails.
    if (n < 8 || p[2] != ':' || p[5] != ':' || !fixedDigits(p, 2, v.hour)
        || !fixedDigits(p + 3, 2, v.minute) || !fixedDigits(p + 6, 2, v.second))
        return false;
    int i = 8;
    if (i < n && p[i] == '.') {
        parts.fraction = p + i + 1;
        // Walks i to the last digit after the point. For "03:04:05.123+09" this leaves
        // fractionLength 3, and the increment below puts i on the sign.
        while (i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '9')
            ++i;
        parts.fractionLength = int(p + i + 1 - parts.fraction);
        if (parts.fractionLength == 0)
            return false;
        ++i;
    }
    // Whatever follows must be a zone: a sign, then only digits and colons up to the end, such as
    // "+09" or "-03:30". A letter or a space fails the whole parse.
    if (i < n) {
        if (p[i] != '+' && p[i] != '-')
            return false;
        for (int k = i + 1; k < n; ++k)
            if ((p[k] < '0' || p[k] > '9') && p[k] != ':')
                return false;
        parts.zone = p + i;
        parts.zoneLength = n - i;
    }
    // "24:00:00" and a sixtieth second still parse here; toDateTime rejects hour 24 later.
    return v.hour <= 24 && v.minute < 60 && v.second < 61;
}

bool parse(ServerText::DateKind kind, const char *p, int n, Parts &parts)
{
    DateTime &v = parts.value;
    v = DateTime();
    v.hour = v.minute = v.second = v.msec = 0;
    if (kind == ServerText::Time)
        return parseTime(p, n, parts);
    // Year 0 and impossible days such as "2023-02-30" fail, so they are shown as the server wrote
    // them.
    if (n < 10 || p[4] != '-' || p[7] != '-' || !fixedDigits(p, 4, v.year)
        || !fixedDigits(p + 5, 2, v.month) || !fixedDigits(p + 8, 2, v.day) || v.year == 0
        || !QDate::isValid(v.year, v.month, v.day))
        return false;
    // A bare date parses only when a date was expected, and a time part only when a timestamp was.
    if (n == 10)
        return kind == ServerText::Date;
    return kind == ServerText::Timestamp && p[10] == ' ' && parseTime(p + 11, n - 11, parts);
}

void appendNumber(QString &out, int value, int width)
{
    char buffer[16];
    int n = 0;
    do {
        // Digits are written from the end of the buffer backwards, then padded with zeros to
        // width. 7 at width 4 becomes "0007", and 12345 at width 4 stays "12345".
        buffer[sizeof buffer - 1 - n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < int(sizeof buffer));
    for (; n < width; ++n)
        buffer[sizeof buffer - 1 - n] = '0';
    out.append(QLatin1StringView(buffer + sizeof buffer - n, n));
}

} // namespace

void ServerText::appendUtf8(QString &out, const char *text, qsizetype n)
{
    Utf8Text::append(out, text, n);
}

void ServerText::appendDateText(DateKind kind, const char *text, int length, QString &out)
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
        // Midnight with no fraction and no zone prints the date alone: "2024-01-02 00:00:00" gives
        // "2024/01/02". "2024-01-02 00:00:00+09" keeps its time and zone.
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
        // "05.5" becomes "05.500", while six fraction digits from the server stay six.
        for (int pad = 3 - parts.fractionLength; pad > 0; --pad)
            out += QLatin1Char('0');
    }
    if (parts.zone)
        out += QLatin1StringView(parts.zone, parts.zoneLength);
}

bool ServerText::toDateTime(DateKind kind, const char *text, int length, DateTime &out)
{
    Parts parts;
    // A zone, more than three fraction digits or hour 24 cannot be held by a DateTime, so the call
    // fails and callers fall back to the shown text.
    if (!parse(kind, text, length, parts) || parts.zone || parts.fractionLength > 3
        || parts.value.hour == 24)
        return false;
    out = parts.value;
    out.msec = 0;
    // The fraction becomes milliseconds by padding it to three digits: "12" gives 120 and "5"
    // gives 500.
    for (int i = 0; i < 3; ++i)
        out.msec = out.msec * 10 + (i < parts.fractionLength ? parts.fraction[i] - '0' : 0);
    return true;
}

QByteArray ServerText::parameterText(const Variant &v, bool &isNull, bool hexBytes)
{
    isNull = false;
    // A byte string's base type is VT_UI1 (one byte alone): it is bound beside NULL.
    switch (v.vt() == (VT_ARRAY | VT_UI1) ? VT_NULL : v.baseType()) {
    case VT_EMPTY:
    case VT_NULL:
        if (v.vt() == (VT_ARRAY | VT_UI1))
            return hexBytes ? "\\x" + v.bytes().toHex() : v.bytes();
        isNull = true;
        return {};
    case VT_BOOL:
        return v.toBool() ? "true" : "false";
    case VT_R4:
    case VT_R8: {
        char buffer[32];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, v.toDouble()).ptr;
        return QByteArray(buffer, end - buffer);
    }
    case VT_DATE: {
        const DateTime d = v.toDateTime();
        // Written as "YYYY-MM-DD HH:MM:SS.mmm" with zero padding, for example 2024-01-02
        // 03:04:05.007.
        return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
            .arg(d.year, 4, 10, QLatin1Char('0'))
            .arg(d.month, 2, 10, QLatin1Char('0'))
            .arg(d.day, 2, 10, QLatin1Char('0'))
            .arg(d.hour, 2, 10, QLatin1Char('0'))
            .arg(d.minute, 2, 10, QLatin1Char('0'))
            .arg(d.second, 2, 10, QLatin1Char('0'))
            .arg(d.msec, 3, 10, QLatin1Char('0'))
            .toLatin1();
    }
    case VT_BSTR:
    case VT_DECIMAL:
        return v.text().toUtf8();
    case VT_UI8:
        return QByteArray::number(qulonglong(v.toUInt()));
    case VT_CY:
        // The currency value is divided by 10000 and written with four decimals: 12345 gives
        // "1.2345".
        return QByteArray::number(double(v.currencyValue()) / 10000.0, 'f', 4);
    default:
        return QByteArray::number(qlonglong(v.toInt()));
    }
}

} // namespace Ado
