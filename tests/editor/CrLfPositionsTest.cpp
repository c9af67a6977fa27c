/*
 * Checks the mapping between editor document positions, where a line break is one LF, and external
 * positions, where each break counts as CR LF. The mapping is tested first through CrLfPositions
 * with a line index built from plain text, then through a CColorRichView holding the same text.
 * One shared table gives the expected results both ways, including how out-of-range positions are
 * clamped. Further tests cover crLfLength over a range and the conversions of breaks to and from
 * editor form.
 */
#include "editor/CColorRichView.h"
#include "editor/CrLfPositions.h"

#include <QTextCursor>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The lines of an editor text, indexed from the text itself.
class TextLines : public CrLfPositions::LineIndex
{
public:
    // m_starts holds each line's first offset: 0, then one past every LF. "a\n\nb" gives 0, 2, 3,
    // so there is always one more line than there are breaks.
    explicit TextLines(const QString &text) : m_text(text)
    {
        m_starts.push_back(0);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\n')
                m_starts.push_back(i + 1);
        }
    }
    int count() const override { return int(m_starts.size()); }
    qsizetype start(int line) const override { return m_starts[line]; }
    qsizetype length(int line) const override
    {
        const qsizetype end = line + 1 < count() ? m_starts[line + 1] - 1 : m_text.size();
        return end - m_starts[line];
    }
    int lineAt(qsizetype position) const override
    {
        return int(std::upper_bound(m_starts.begin(), m_starts.end(), position) - m_starts.begin())
               - 1;
    }

private:
    QString m_text;
    std::vector<qsizetype> m_starts;
};

using Pairs = std::vector<std::pair<qsizetype, qsizetype>>;

struct PositionCase
{
    const char *text; // as the document holds it, "\n" between lines
    Pairs documentToExternal;
    Pairs externalToDocument;
};

// Out-of-range positions clamp to 0 or to the end. An external position inside a CR LF maps to the
// document position before that break: in "a\n\n\nb", external 1 and 2 both give 1.
const PositionCase positionCases[] = {
    {"", {{0, 0}, {-1, 0}, {3, 0}}, {{0, 0}, {-2, 0}, {1, 0}, {2, 0}}},
    {"abc", {{0, 0}, {2, 2}, {3, 3}, {9, 3}}, {{2, 2}, {3, 3}, {4, 3}, {50, 3}}},
    // A break at the start: position 1 lies between its CR and LF.
    {"\nab", {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 4}}, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 3}}},
    {"ab\n", {{2, 2}, {3, 4}, {4, 4}}, {{2, 2}, {3, 2}, {4, 3}, {5, 3}, {100, 3}}},
    {"a\n\n\nb",
     {{1, 1}, {2, 3}, {3, 5}, {4, 7}, {5, 8}},
     {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 5}, {9, 5}}},
    {"\n\n", {{0, 0}, {1, 2}, {2, 4}}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
};

} // namespace

TEST(CrLfPositions, maps_positions_both_ways)
{
    for (const PositionCase &c : positionCases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(QString(text).replace("\n", "\\n").toStdString());
        const TextLines lines(text);
        for (const auto &[document, external] : c.documentToExternal)
            EXPECT_EQ(CrLfPositions::toExternal(lines, document), external) << "from " << document;
        for (const auto &[external, document] : c.externalToDocument)
            EXPECT_EQ(CrLfPositions::toDocument(lines, external), document) << "from " << external;
    }
}

// The editor maps its selection through its document's own line index.
TEST(CrLfPositions, the_editor_document_maps_like_its_text)
{
    CColorRichView editor;
    for (const PositionCase &c : positionCases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(QString(text).replace("\n", "\\n").toStdString());
        editor.SetText(CrLfPositions::toCrLf(text));
        // The editor holds the CR LF form, so its length counts each break twice, e.g. 4 for
        // "ab\n".
        ASSERT_EQ(editor.TextLength(), CrLfPositions::toCrLf(text).size());
        for (const auto &[document, external] : c.documentToExternal) {
            if (document < 0 || document > text.size())
                continue; // the caret cannot be put there
            QTextCursor cursor = editor.textCursor();
            cursor.setPosition(int(document));
            editor.setTextCursor(cursor);
            EXPECT_EQ(editor.SelectionStart(), external) << "from " << document;
        }
        for (const auto &[external, document] : c.externalToDocument) {
            editor.SetSelection(external, external);
            EXPECT_EQ(editor.textCursor().position(), document) << "from " << external;
        }
    }
}

TEST(CrLfPositions, crlf_length_counts_each_break_twice_within_the_text)
{
    const QString text = QStringLiteral("a\n\nbc");
    struct Case
    {
        qsizetype start;
        qsizetype end;
        qsizetype length;
    };
    // Ranges are clamped to the text, and a reversed or wholly outside range gives 0. -4..2 covers
    // "a\n" and gives 3, 3..99 covers "bc" and gives 2, and 1..3 covers both breaks and gives 4.
    const Case cases[] = {
        {0, 5, 7}, {1, 3, 4}, {-4, 2, 3}, {3, 99, 2}, {4, 4, 0}, {5, 2, 0}, {-3, -1, 0},
    };
    CColorRichView editor;
    editor.SetText(CrLfPositions::toCrLf(text));
    for (const Case &c : cases) {
        EXPECT_EQ(CrLfPositions::crLfLength(text, c.start, c.end), c.length)
            << c.start << ".." << c.end;
        EXPECT_EQ(editor.crLfLength(c.start, c.end), c.length) << c.start << ".." << c.end;
    }
    EXPECT_EQ(CrLfPositions::crLfLength(QString(), 0, 0), 0);
}

TEST(CrLfPositions, every_kind_of_line_break_becomes_one_editor_break)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"", u""},
        {u"abc", u"abc"},
        {u"a\r\nb", u"a\nb"},
        {u"\r\n\r\n", u"\n\n"},
        // A lone CR, CR CR LF, and LF CR are two breaks each.
        {u"\r\r\n", u"\n\n"},
        {u"\n\r", u"\n\n"},
        {u"a\r", u"a\n"},
        {u"x\u2028y\u2029", u"x\ny\n"},
    };
    for (const auto &[in, out] : cases) {
        const QString text = QString::fromUtf16(in);
        EXPECT_EQ(CrLfPositions::toEditorBreaks(text), QString::fromUtf16(out))
            << text.toStdString();
    }
    // Every LF is expanded, including a leading one.
    EXPECT_EQ(CrLfPositions::toCrLf(QStringLiteral("\na\n\nb")), QStringLiteral("\r\na\r\n\r\nb"));
    EXPECT_EQ(CrLfPositions::toCrLf(QString()), QString());
}
