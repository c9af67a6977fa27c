#include "editor/EditorWords.h"
#include "editor/SqlColourScanner.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

struct WordCase
{
    const char16_t *text; // as the editor's document holds it
    // Position, then where Ctrl+Right and Ctrl+Left go from it, then the word around it.
    std::vector<std::tuple<qsizetype, qsizetype, qsizetype, qsizetype, qsizetype>> stops;
};

const WordCase wordCases[] = {
    {u"ab_c.de  fg\nh",
     {
         {0, 4, 0, 0, 4},
         // Right after a word the word is still the one around the position.
         {4, 5, 0, 0, 4},
         {5, 9, 4, 5, 7},
         // Between two blanks: no word; the blanks are skipped both ways.
         {8, 9, 5, 8, 8},
         {9, 11, 5, 9, 11},
         // A line break is a stop of its own.
         {11, 12, 9, 9, 11},
         {12, 13, 11, 12, 13},
         {13, 13, 12, 12, 13},
     }},
    // Ctrl+Left over blanks stops after a delimiter; from right after one it steps over it.
    {u"a.  b", {{4, 5, 2, 4, 5}, {2, 4, 1, 2, 2}}},
    // Tabs are blanks; letters outside ASCII belong to words.
    {u"\u8868 a\tb", {{0, 2, 0, 0, 1}, {2, 4, 0, 2, 3}, {4, 5, 2, 4, 5}}},
    {u"", {{0, 0, 0, 0, 0}}},
};

} // namespace

TEST(EditorWords, ctrl_arrow_stops_and_the_word_around_a_position)
{
    const SqlColourScanner scanner;
    for (const WordCase &c : wordCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(QString(text).replace("\n", "\\n").toStdString());
        const EditorWords words(text, scanner);
        for (const auto &[position, next, previous, start, end] : c.stops) {
            EXPECT_EQ(words.next(position), next) << "right from " << position;
            EXPECT_EQ(words.previous(position), previous) << "left from " << position;
            const auto [wordStart, wordEnd] = words.around(position);
            EXPECT_EQ(wordStart, start) << "word at " << position;
            EXPECT_EQ(wordEnd, end) << "word at " << position;
        }
    }
}
