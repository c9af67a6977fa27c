/*
 * Tests ResultCopyText. HeaderCopy joins column names with a separator. FormattedCopy builds, from
 * a model, a ResultGridState selection, a font and a per-cell look callback, both a tab-separated
 * plain text and an HTML clipboard document. The document starts with four byte offsets that must
 * match the UTF-8 bytes of the document. The last test checks those offsets on a document larger
 * than a megabyte.
 */
#include "ResultTestModels.h"
#include "platform/AppSettings.h"
#include "results/ResultCopyText.h"
#include "results/ResultGridState.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ResultTestModels;
namespace RC = ResultCopyText;

namespace {
// goods(id, name, note): a numeric key, Japanese text, NULLs and HTML specials.
std::unique_ptr<CResultData> goods(const QString &table = QStringLiteral("dbo.goods"))
{
    return makeModel({{"id", numeric()}, {"name", text(true)}, {"note", text(true)}},
                     {{"1", "りんご", "a<b&c"}, {"2", NullMarker, "\"q\""}, {"3", "x", ""}},
                     table);
}

ResultGridState stateOf(const CResultData &model)
{
    ResultGridState state;
    state.setSize(model.GetDisplayRowCount(), model.GetColumnCount());
    return state;
}

// Default look for every cell. A default CellLook yields cells with only BORDERCOLOR, as the
// second formatted test expects.
RC::CellLook plainLook(int, int)
{
    return {};
}

// The four offsets of an HTML clipboard document.
QList<int> offsets(const QByteArray &html)
{
    QList<int> numbers;
    for (const char *name : {"StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:"}) {
        // Reads the six characters after each label as the number. The megabyte test instead reads
        // the numbers with a regular expression of any length.
        const qsizetype at = html.indexOf(name) + qstrlen(name);
        numbers.append(html.mid(at, 6).toInt());
    }
    return numbers;
}
} // namespace

TEST(ResultCopyText, header_copy_takes_visible_columns_of_the_selection_or_of_the_grid)
{
    const auto model = goods();
    ResultGridState state = stateOf(*model);
    // Without a selection every visible column is named, and a hidden column is skipped. With a
    // selection, only columns holding a selected cell are named, in column order, even when the
    // cells lie in different rows.
    EXPECT_EQ(RC::HeaderCopy(*model, state, QLatin1Char('\t')), "id\tname\tnote");
    state.setColumnHidden(1, true);
    EXPECT_EQ(RC::HeaderCopy(*model, state, QLatin1Char(',')), "id,note");
    state.setColumnHidden(1, false);
    state.selectCells({{0, 1}, {2, 2}});
    EXPECT_EQ(RC::HeaderCopy(*model, state, QLatin1Char(',')), "name,note");
    state.selectCells({{0, 0}, {0, 2}});
    EXPECT_EQ(RC::HeaderCopy(*model, state, QLatin1Char('\t')), "id\tnote");
}

TEST(ResultCopyText, formatted_copy_writes_the_document_with_utf8_byte_offsets)
{
    // nullCopy is a global setting, set to 1 only around this copy. Under it, the NULL name of row
    // 1 comes out empty in the plain text and as a bare pair of &nbsp; in HTML.
    AppSettings::instance().nullCopy = 1;
    const auto model = goods();
    ResultGridState state = stateOf(*model);
    state.select(0, 0, 1, 2);
    const auto look = [](int row, int col) {
        RC::CellLook cell;
        // Row 1 gets a tinted background, column 1 grey text, and cell (1, 1) alone is bold.
        cell.background = row == 1 ? 0xC8FFFF : 0xFFFFFF;
        cell.text = col == 1 ? 0x808080 : 0x000000;
        cell.bold = row == 1 && col == 1;
        return cell;
    };
    const RC::FormattedText out = RC::FormattedCopy(*model, state, 1, {"MS Gothic", 9}, look);
    AppSettings::instance().nullCopy = 0;

    // The header line comes first, lines are joined by CRLF with none after the last, and quotes
    // are not escaped.
    EXPECT_EQ(out.plain, "id\tname\tnote\r\n1\tりんご\ta<b&c\r\n2\t\t\"q\"");
    // The HTML ends with a NUL byte, chopped off before offsets are measured.
    ASSERT_TRUE(out.html.endsWith('\0'));
    const QByteArray doc = out.html.chopped(1);
    const QList<int> at = offsets(doc);
    // StartHTML points at <HTML>, EndHTML at the document end, and StartFragment just past the
    // 22-byte start marker with its CRLF. EndFragment points at the end marker, and the bytes
    // between fragment start and end equal fragment.
    EXPECT_EQ(at[0], doc.indexOf("<HTML>"));
    EXPECT_EQ(at[1], doc.size());
    EXPECT_EQ(at[2], doc.indexOf("<!--StartFragment-->\r\n") + 22);
    EXPECT_EQ(at[3], doc.indexOf("<!--EndFragment-->"));
    EXPECT_EQ(doc.mid(at[2], at[3] - at[2]), out.fragment);
    // The kana count three bytes each: the byte offsets are beyond the character offsets.
    EXPECT_GT(at[1], QString::fromUtf8(doc).size());

    // Numeric cells are right-aligned and unpadded; text cells are HTML-escaped and wrapped in
    // &nbsp;. The caption is goods from dbo.goods.
    const QByteArray expectedTable =
        "<table BORDER=1 BGCOLOR=#ffffff CELLSPACING=0 style=\" COLOR: #000000; font-family: MS "
        "Gothic; font-size: 9pt;\">\r\n"
        "\t<caption align=left><b>goods</b></caption>\r\n"
        "<thead>\r\n\t<tr>\r\n"
        "\t\t<th BGCOLOR=\"#c0c0c0\" BORDERCOLOR=\"#000000\">id</th>\r\n"
        "\t\t<th BGCOLOR=\"#c0c0c0\" BORDERCOLOR=\"#000000\">name</th>\r\n"
        "\t\t<th BGCOLOR=\"#c0c0c0\" BORDERCOLOR=\"#000000\">note</th>\r\n"
        "\t</tr>\r\n</thead>\r\n<tbody>\r\n\t<tr>\r\n"
        "\t\t<td BGCOLOR=\"#FFFFFF\" BORDERCOLOR=\"#C0C0C0\"align=right style=\" COLOR: "
        "#000000\">1</td>\r\n"
        "\t\t<td BGCOLOR=\"#FFFFFF\" BORDERCOLOR=\"#C0C0C0\" style=\" COLOR: "
        "#808080\">&nbsp;りんご&nbsp;</td>\r\n"
        "\t\t<td BGCOLOR=\"#FFFFFF\" BORDERCOLOR=\"#C0C0C0\" style=\" COLOR: "
        "#000000\">&nbsp;a&lt;b&amp;c&nbsp;</td>\r\n"
        "\t</tr>\r\n\t<tr>\r\n"
        "\t\t<td BGCOLOR=\"#C8FFFF\" BORDERCOLOR=\"#C0C0C0\"align=right style=\" COLOR: "
        "#000000\">2</td>\r\n"
        "\t\t<td BGCOLOR=\"#C8FFFF\" BORDERCOLOR=\"#C0C0C0\" style=\" COLOR: "
        "#808080;font-weight:bold\">&nbsp;&nbsp;</td>\r\n"
        "\t\t<td BGCOLOR=\"#C8FFFF\" BORDERCOLOR=\"#C0C0C0\" style=\" COLOR: "
        "#000000\">&nbsp;&quot;q&quot;&nbsp;</td>\r\n"
        "\t</tr>\r\n</tbody>\r\n<tfoot></tfoot>\r\n</table>\r\n";
    EXPECT_EQ(out.fragment, expectedTable);
    // Offsets are zero-padded, so StartHTML's digits begin with 000.
    EXPECT_TRUE(doc.startsWith("Version:1.0\r\nStartHTML:000"));
    EXPECT_TRUE(doc.endsWith("<!--EndFragment-->\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST(ResultCopyText, formatted_copy_leaves_unselected_cells_empty_and_hidden_columns_out)
{
    const auto model = goods(QString());
    ResultGridState state = stateOf(*model);
    state.setColumnHidden(1, true);
    // With column 1 hidden, the selected cells span rows 0–1 and columns id and note. Cells inside
    // that span but not selected come out empty in both texts.
    state.selectCells({{0, 0}, {1, 2}});
    const RC::FormattedText out = RC::FormattedCopy(*model, state, 0, {"Sans", 10}, plainLook);
    EXPECT_EQ(out.plain, "id\tnote\r\n1\t\r\n\t\"q\"");
    // Without a table name the caption is DATA.
    EXPECT_TRUE(out.fragment.contains("<caption align=left><b>DATA</b></caption>"));
    EXPECT_TRUE(out.fragment.contains("\t\t<td BORDERCOLOR=\"#C0C0C0\"></td>\r\n"));
    EXPECT_TRUE(out.fragment.contains("\t\t<td BORDERCOLOR=\"#C0C0C0\">&nbsp;</td>\r\n"));
    EXPECT_FALSE(out.fragment.contains(">name<"));

    // With nothing selected the HTML is empty.
    state.selectNone();
    EXPECT_TRUE(RC::FormattedCopy(*model, state, 0, {"Sans", 10}, plainLook).html.isEmpty());
}

TEST(ResultCopyText, a_document_past_a_megabyte_keeps_its_offsets_right)
{
    QList<QStringList> rows;
    for (int i = 0; i < 3000; ++i)
        rows.append({QString::number(i), QString(200, QChar(0x3042)), "n"});
    const auto model = makeModel({{"id", numeric()}, {"name", text()}, {"note", text()}}, rows);
    ResultGridState state = stateOf(*model);
    state.select(0, 0, 2999, 2);
    const QByteArray doc =
        RC::FormattedCopy(*model, state, 0, {"Sans", 10}, plainLook).html.chopped(1);
    // The size check proves the offsets need at least seven digits, so they are parsed without a
    // fixed width.
    ASSERT_GT(doc.size(), 1000000);
    const QRegularExpression number(QStringLiteral("StartHTML:(\\d+)\r\nEndHTML:(\\d+)\r\n"
                                                   "StartFragment:(\\d+)\r\nEndFragment:(\\d+)"));
    // The offset header sits at the start, so searching the first 200 bytes is enough.
    const auto match = number.match(QString::fromUtf8(doc.left(200)));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1).toLongLong(), doc.indexOf("<HTML>"));
    EXPECT_EQ(match.captured(2).toLongLong(), doc.size());
    EXPECT_EQ(match.captured(4).toLongLong(), doc.indexOf("<!--EndFragment-->"));
}
