#include "db/Utf8Text.h"

#include <gtest/gtest.h>

// Appended UTF-8 reads exactly as Qt's decoder reads it, well-formed or not, and the text
// it is appended to keeps what it held.
TEST(Utf8Text, appends_what_the_decoder_reads_for_every_kind_of_sequence)
{
    const QByteArray cases[] = {
        "",
        "plain ascii",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text",  // Japanese
        "\xC3\xA9t\xC3\xA9",                          // two-byte forms
        "emoji \xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF", // four bytes, up to U+10FFFF
        QByteArray("nul \0 inside", 13),
        "overlong \xC0\x80 nul",
        "overlong \xE0\x80\xAF slash",
        "surrogate \xED\xA0\x80 half",
        "past U+10FFFF \xF4\x90\x80\x80",
        "cut \xE6\x97",
        "stray \x80 continuation",
        "no UTF-8 \xFF\xFE",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QString out = QStringLiteral("前");
        Utf8Text::append(out, bytes.constData(), bytes.size());
        EXPECT_EQ(out, QStringLiteral("前") + QString::fromUtf8(bytes));
    }
}
