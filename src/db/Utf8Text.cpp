/*
 * Appends UTF-8 bytes to a QString. Input that is all ASCII is appended as Latin-1. Well-formed
 * UTF-8 is decoded straight into space reserved at the end of the string. At the first malformed
 * sequence, the whole input goes through QString::fromUtf8 instead.
 */
#include "db/Utf8Text.h"

namespace Utf8Text {

void append(QString &out, const char *text, qsizetype length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    unsigned char high = 0;
    // OR-ing every byte leaves high below 0x80 only when no byte has its top bit set, so one pass
    // tells whether the input is pure ASCII.
    for (qsizetype i = 0; i < length; ++i)
        high |= p[i];
    if (high < 0x80) {
        out.append(QLatin1StringView(text, length));
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + length); // never more UTF-16 units than UTF-8 bytes
    char16_t *d = reinterpret_cast<char16_t *>(out.data()) + start;
    const auto continuation = [p](qsizetype i) { return (p[i] & 0xC0) == 0x80; };
    qsizetype i = 0;
    bool wellFormed = true;
    while (i < length) {
        // Two-byte example: C3 A9 gives ((0x03 << 6) | 0x29) = 0xE9.
        const unsigned c = p[i];
        if (c < 0x80) {
            *d++ = char16_t(c);
            i += 1;
        } else if (c >= 0xC2 && c < 0xE0 && i + 1 < length && continuation(i + 1)) {
            *d++ = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < length && continuation(i + 1)
                   && continuation(i + 2)) {
            const unsigned u = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000)) {
                wellFormed = false;
                break;
            }
            *d++ = char16_t(u);
            i += 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < length && continuation(i + 1)
                   && continuation(i + 2) && continuation(i + 3)) {
            const unsigned u = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12)
                               | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            // Values above 0xFFFF become a surrogate pair. For U+10437, u - 0x10000 is 0x0437,
            // which gives 0xD801 and 0xDC37.
            if (u < 0x10000 || u > 0x10FFFF) {
                wellFormed = false;
                break;
            }
            *d++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            i += 4;
        } else {
            wellFormed = false;
            break;
        }
    }
    if (!wellFormed) {
        // Drops the partly decoded text and decodes the whole input again with Qt, so malformed
        // bytes read exactly as fromUtf8 reads them.
        out.truncate(start);
        out += QString::fromUtf8(text, length);
        return;
    }
    // Shrinks the reserved length down to the UTF-16 units actually written.
    out.truncate(d - reinterpret_cast<char16_t *>(out.data()));
}

} // namespace Utf8Text
