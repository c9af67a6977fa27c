/*
 * Tests the result grid's commands: exact and precomputed-key sorting, the sort-column list
 * editor, find and replace, and fill with numbers, dates, random values, fixed text and NULL. Most
 * tests build a small CResultData with makeModel and size a ResultGridState to it with stateOf.
 * The state's selection then tells the command which cells to work on. The test reads the texts
 * back with column(). Several tests also check that a command leaves exactly one undo entry, so
 * that a single Undo restores the earlier texts.
 */
#include "ResultTestModels.h"

#include "platform/AppSettings.h"
#include "results/ResultFill.h"
#include "results/ResultFind.h"
#include "results/ResultGridState.h"
#include "results/ResultSort.h"
#include "results/SortColumnLists.h"
#include "results/GridItemSizes.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

using namespace ResultTestModels;

namespace {

// Passes each cell of one column through CResultData::DisplayText, from row 0 to
// GetDisplayRowCount()-1, so the list follows the current display order after any sort.
QStringList column(const CResultData &model, int col)
{
    QStringList texts;
    for (int r = 0; r < model.GetDisplayRowCount(); ++r)
        texts.append(CResultData::DisplayText(model.GetCellText(r, col)));
    return texts;
}

// The state is sized to the model at this moment, so a test that adds rows must call setSize again
// before it selects them.
ResultGridState stateOf(const CResultData &model)
{
    ResultGridState state;
    state.setSize(model.GetDisplayRowCount(), model.GetColumnCount());
    return state;
}

// id key, a numeric column and a text column.
std::unique_ptr<CResultData> sortModel(const QStringList &numbers, const QStringList &texts)
{
    QList<QStringList> rows;
    for (int i = 0; i < numbers.size(); ++i)
        rows.append({QString::number(i + 1), numbers[i], texts.value(i)});
    // Row i gets id i+1, so column 0 shows whether a row-number sort restored the fetch order.
    // texts.value(i) yields an empty text when texts is shorter than numbers.
    return makeModel({{"id", numeric()}, {"n", numeric()}, {"t", text(true)}}, rows);
}

} // namespace

TEST(ResultSort, numeric_and_text_comparisons)
{
    // expected holds only the sign, because the comparison functions may return any magnitude.
    struct Case
    {
        QString a, b;
        bool numeric;
        int expected; // sign
    } cases[] = {
        {"9", "10", true, -1},
        {"-3", "9", true, -1},
        {"-10", "-9", true, -1},
        {"1.5", "10", true, 1}, // laid-out digits decide, not the value
        {"007", "7", true, 0},  // the same once laid out
        {"5", "5", true, 0},
        {"-0", "0", true, -1},
        {QString(70, '9'), "1", true, 1}, // longer than the field
        {"B", "a", false, -1},
        {"ab", "abc", false, -1},
        {NullMarker, " ", false, -1}, // markers before every printable text
    };
    // Each case is also run with the operands swapped, and the sign must flip, so a comparison
    // that is only right one way round fails.
    for (const Case &c : cases) {
        const int got = c.numeric ? ResultSort::CompareNumeric(c.a, c.b)
                                  : ResultSort::CompareText(c.a, c.b);
        // (got > 0) - (got < 0) reduces any int to its sign, e.g. got = -7 gives 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a.toStdString() << " vs "
                                                     << c.b.toStdString();
        const int back = c.numeric ? ResultSort::CompareNumeric(c.b, c.a)
                                   : ResultSort::CompareText(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.a.toStdString();
    }
}

TEST(ResultSort, selected_columns_custom_keys_and_row_numbers)
{
    // Rows are id1 (10, a), id2 (9, B), id3 (-3, c) and id4 (9, A); the two 9s make a tie.
    auto model = sortModel({"10", "9", "-3", "9"}, {"a", "B", "c", "A"});
    auto state = stateOf(*model);
    // Only cell (0,1) is selected, yet the whole of column 1 ends up sorted.
    state.select(0, 1, 0, 1);
    ASSERT_TRUE(ResultSort::SortSelectedColumns(*model, state, true));
    // 9 and 9 may stay in either order; the text decides nothing here.
    EXPECT_EQ(column(*model, 1), QStringList({"-3", "9", "9", "10"}));
    // The sort records one key with the Numeric value class and clears the row-number sort flag.
    ASSERT_EQ(model->GetSortSpec().size(), 1);
    EXPECT_EQ(model->GetSortSpec()[0].valueClass, int(ResultColumn::Numeric));
    EXPECT_FALSE(model->GetRowNumberSortFlag());

    // Two keys: n descending, then t ascending.
    ResultSort::SortByKeys(*model, ResultSort::KeysFor(*model, {1, 2}, {false, true}));
    // n descending gives 10(a), 9(B or A), -3(c). The tie on 9 is broken by t ascending, where A
    // sorts before B.
    EXPECT_EQ(column(*model, 2), QStringList({"a", "A", "B", "c"}));

    // After a column sort the row-number sort gives ascending, then descending numbers.
    ResultSort::SortByRowNumber(*model);
    // The first row-number sort after a column sort is ascending and empties the sort spec; a
    // second one flips to descending.
    EXPECT_EQ(column(*model, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_TRUE(model->GetSortSpec().isEmpty());
    ResultSort::SortByRowNumber(*model);
    EXPECT_EQ(column(*model, 0), QStringList({"4", "3", "2", "1"}));

    // Added rows stay at the bottom in their own order.
    model->AddRows(1);
    // The added fifth row gets -100, the smallest value, yet it stays last because added rows are
    // kept below the fetched rows.
    model->SetCell(4, 1, "-100", CResultData::MarkPlain, false);
    // The state is resized so that the new row 4 can be selected.
    state.setSize(model->GetDisplayRowCount(), 3);
    state.select(0, 1, 4, 1);
    ResultSort::SortSelectedColumns(*model, state, true);
    EXPECT_EQ(column(*model, 1).last(), "-100");
    EXPECT_EQ(column(*model, 1).first(), "-3");

    state.selectNone();
    // With no selection SortSelectedColumns returns false.
    EXPECT_FALSE(ResultSort::SortSelectedColumns(*model, state, false));
}

TEST(ResultSort, sorts_by_fetched_texts_not_edits)
{
    auto model = sortModel({"1", "2", "3"}, {"x", "y", "z"});
    // The displayed n of row 0 becomes 99, but its fetched value stays 1.
    model->SetCell(0, 1, "99", CResultData::MarkPlain, false);
    ResultSort::SortByKeys(*model, ResultSort::KeysFor(*model, {1}, {false}));
    // Descending by the fetched values 3, 2, 1 puts the edited row last, even though it shows 99,
    // the largest number.
    EXPECT_EQ(column(*model, 1), QStringList({"3", "2", "99"}));
}

// The sort compares precomputed integer keys before texts: every sorted column must be in
// the order of the exact comparison, whichever key form the column's texts lead to (8-bit
// units when all are ASCII, 16-bit otherwise, none past 61 digits), both directions.
TEST(ResultSort, precomputed_keys_follow_the_exact_comparison)
{
    // Edge texts for both comparisons: signs alone, leading zeros, decimals, exponents, a leading
    // blank or plus, long digit runs, names with embedded numbers, case, a marker and an embedded
    // NUL character.
    const QStringList awkward = {"", "-", "0", "00", "007", "7", "1.5", "10", ".5", "-0",
                                 "-00", "-1.5", "-10", "-9", " 5", "+5", "1e5", "0.05",
                                 "0.5", "99999999999", "100000000000", "-.5", "12345678",
                                 "12345679", "1234567", "name 1 x", "name 10 x", "name 2 x",
                                 "B", "a", "ab", "abcdefghij", "abcdefghik", QString(NullMarker),
                                 QString("a") + QChar(0) + "b"};
    // A fixed seed makes any failure reproducible.
    QRandomGenerator random(7);
    const auto digits = [&random](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + random.bounded(10));
        return s;
    };
    struct Case
    {
        const char *name;
        QString extra; // one text that changes the key form of the column
    };
    // Each extra text changes the key form of the whole column: a plain ASCII digit, two non-ASCII
    // characters that force 16-bit units, or 70 digits, past the 61-digit limit.
    const Case cases[] = {{"ascii", "5"},
                          {"sixteen-bit", QStringLiteral("名前")},
                          {"past 61 digits", QString(70, u'1')}};
    for (const Case &c : cases) {
        QStringList texts = awkward;
        texts.append(c.extra);
        // 400 rounds add a random 1 to 12 digit number, negated when bounded(3) gives 0, and a
        // name with a 1 to 3 digit number. That is 800 random texts on top of the fixed ones.
        for (int i = 0; i < 400; ++i) {
            const QString n = digits(1 + random.bounded(12));
            texts.append(random.bounded(3) == 0 ? "-" + n : n);
            texts.append("name " + digits(1 + random.bounded(3)) + " x");
        }
        // Both columns hold the same list. Column 1 is checked with the numeric comparison and
        // column 2 with the text comparison.
        auto model = sortModel(texts, texts);
        for (int col : {1, 2}) {
            for (bool ascending : {true, false}) {
                ResultSort::SortByKeys(*model, ResultSort::KeysFor(*model, {col}, {ascending}));
                const QStringList sorted = column(*model, col);
                // Every neighbouring pair must be in order under the exact comparison; equal pairs
                // are allowed in both directions.
                for (qsizetype i = 1; i < sorted.size(); ++i) {
                    // The texts are read with GetCellText rather than taken from the display list,
                    // so the comparison sees the cell texts themselves.
                    const QString a = model->GetCellText(int(i - 1), col);
                    const QString b = model->GetCellText(int(i), col);
                    const int cmp = col == 1 ? ResultSort::CompareNumeric(a, b)
                                             : ResultSort::CompareText(a, b);
                    ASSERT_TRUE(ascending ? cmp <= 0 : cmp >= 0)
                        << c.name << " column " << col << (ascending ? " up: " : " down: ")
                        << qPrintable(a) << " then " << qPrintable(b);
                }
            }
        }
    }
}

TEST(SortColumnLists, moves_between_and_within_the_lists)
{
    // Columns 0..4, columns 1 and 3 selected.
    SortColumnLists lists(5, {1, 3});
    using S = SortColumnLists::SortColumn;
    // Unselected columns start in the unsorted list and selected ones in the sorted list,
    // ascending; both lists are in column order.
    EXPECT_EQ(lists.unsorted(), QList<int>({0, 2, 4}));
    EXPECT_EQ(lists.sorted(), QList<S>({{1, true}, {3, true}}));
    // The arguments are indices into the unsorted list {0, 2, 4}: index 2 is column 4 and index 0
    // is column 0. They are appended as 0 then 4, and the call returns their new positions 2 and
    // 3.
    EXPECT_EQ(lists.MoveToSort({2, 0}), QList<int>({2, 3})); // appended in column order
    EXPECT_EQ(lists.sorted(), QList<S>({{1, true}, {3, true}, {0, true}, {4, true}}));
    // Flips the entry at sorted position 1, which is column 3, to descending.
    lists.ToggleDirection(1);
    // Moves column 3 to the top, giving 3, 1, 0, 4, and returns its new position 0.
    EXPECT_EQ(lists.MoveTop(1), 0);
    // Sends column 3 to the bottom, giving 1, 0, 4, 3.
    EXPECT_EQ(lists.MoveBottom(0), 3);
    EXPECT_EQ(lists.MoveUp(0), 0); // already at the top
    EXPECT_EQ(lists.MoveDown(3), 3);
    // Column 0 moves from position 1 to 2, giving 1, 4, 0, 3.
    EXPECT_EQ(lists.MoveDown(1), 2);
    EXPECT_EQ(lists.sorted(), QList<S>({{1, true}, {4, true}, {0, true}, {3, false}}));
    // An out-of-range position returns -1.
    EXPECT_EQ(lists.MoveUp(9), -1);
    // Back at their places in column order.
    EXPECT_EQ(lists.MoveBack({3, 0}), QList<int>({0, 2}));
    EXPECT_EQ(lists.unsorted(), QList<int>({1, 2, 3}));
    // Appends columns 1, 2 and 3 after the remaining 4 and 0, so all five columns are now sorted.
    EXPECT_EQ(lists.MoveAllToSort(), QList<int>({2, 3, 4}));
    auto model = sortModel({"2", "1"}, {"x", "y"});
    // A fresh list over three columns with none selected. Indices 2 and 1 are columns 2 and 1,
    // appended as 1 then 2, and then column 1 is flipped to descending.
    SortColumnLists keys(3, {});
    keys.MoveToSort({2, 1});
    keys.ToggleDirection(0);
    const QList<CResultData::SortKey> sortKeys = keys.Keys(*model);
    ASSERT_EQ(sortKeys.size(), 2);
    EXPECT_EQ(sortKeys[0].column, 1);
    EXPECT_FALSE(sortKeys[0].ascending);
    // Column 2 was made with text(true), and Keys gives it the Other value class.
    EXPECT_EQ(sortKeys[1].valueClass, int(ResultColumn::Other));
    // All five columns return, because the earlier MoveAllToSort put every column in the sorted
    // list.
    EXPECT_EQ(lists.MoveAllBack().size(), 5);
    EXPECT_TRUE(lists.sorted().isEmpty());
}

TEST(ResultFind, match_options)
{
    // The delimiters live in the shared settings instance, so they are reset first; whole-word
    // matching depends on them.
    AppSettings::instance().delimiters = AppSettings::defaultDelimiters();
    const QString delimiters = AppSettings::instance().delimiters;
    struct Case
    {
        QString cell, text;
        bool matchCase, wholeWord, wholeCell, expected;
    } cases[] = {
        {"Hello World", "world", false, false, false, true},
        {"Hello World", "world", true, false, false, false},
        {"Hello World", "World", false, true, false, true},
        {"foo_foo foo", "foo", false, true, false, false}, // only the first occurrence counts
        {"a foo\tb", "foo", false, true, false, true},
        {"foo", "FOO", false, false, true, true},
        {"foox", "foo", false, false, true, false},
        {"<NULL>", "null", false, false, false, true},
    };
    for (const Case &c : cases) {
        ResultFind::Options options;
        options.text = c.text;
        options.matchCase = c.matchCase;
        options.wholeWord = c.wholeWord;
        options.wholeCell = c.wholeCell;
        // Without matchCase, "world" finds "World". A tab and a space both end a whole word.
        // Whole-cell matching compares the entire text, ignoring case, so "foox" fails. The NULL
        // marker's shown text "<NULL>" is searched like any other.
        EXPECT_EQ(ResultFind::Matches(c.cell, options, delimiters), c.expected)
            << c.cell.toStdString() << " / " << c.text.toStdString();
    }
}

TEST(ResultFind, find_order_wrap_count_and_column_names)
{
    // ab | x
    // x  | ab ab
    // ab | y
    auto model = makeModel({{"k", text()}, {"v", text()}},
                           {{"ab", "x"}, {"x", "ab ab"}, {"ab", "y"}}, "T", "TABLE", {"k"});
    auto state = stateOf(*model);
    // ResultFind works on the model and the state together. It reads the selection as the starting
    // point and moves the focus cell to each match.
    ResultFind find(*model, state);
    ResultFind::Options options;
    options.text = "ab";

    // Nothing selected: from the cell after the first one, row by row.
    auto found = find.FindNext(options);
    // The search starts after (0,0), so the ab there is skipped and (1,1) is the first hit.
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.cell, (ResultGridState::Cell{1, 1}));
    EXPECT_EQ(state.focusCell(), (ResultGridState::Cell{1, 1}));
    found = find.FindNext(options);
    EXPECT_EQ(found.cell, (ResultGridState::Cell{2, 0}));
    found = find.FindNext(options); // wraps
    EXPECT_EQ(found.cell, (ResultGridState::Cell{0, 0}));
    options.up = true;
    found = find.FindNext(options); // wraps upward
    EXPECT_EQ(found.cell, (ResultGridState::Cell{2, 0}));
    options.up = false;
    // byColumns searches down each column before moving right. From (0,0), the next ab below it is
    // (2,0).
    options.byColumns = true;
    state.select(0, 0, 0, 0);
    found = find.FindNext(options); // down the column first
    EXPECT_EQ(found.cell, (ResultGridState::Cell{2, 0}));

    // A cell holding the text twice counts once; count sets the direction down.
    options.up = true;
    // Three cells match: (0,0), (2,0), and (1,1), which holds ab twice.
    EXPECT_EQ(find.Count(options).message, "文字列  'ab'  が 3 個見つかりました");
    EXPECT_FALSE(options.up);

    options.text = "zz";
    EXPECT_EQ(find.FindNext(options).message, "文字列  'zz'  が見つかりません");
    // columnNames searches the header names instead, and the message names a column rather than a
    // string.
    options.columnNames = true;
    EXPECT_EQ(find.FindNext(options).message, "列名  'zz'  が見つかりません");
    options.text = "V";
    found = find.FindNext(options);
    // A header match has row -1. "V" finds column v because matchCase is off.
    EXPECT_EQ(found.cell, (ResultGridState::Cell{-1, 1}));

    // A single match is found again from itself.
    options = {};
    options.text = "y";
    state.select(2, 1, 2, 1);
    // The selected (2,1) is the only y. The search wraps all the way round and returns that same
    // cell.
    EXPECT_EQ(find.FindNext(options).cell, (ResultGridState::Cell{2, 1}));
}

TEST(ResultFind, replace_and_replace_all_are_one_undo_step_each)
{
    // Column v is made with text(false, false), the form this file's fill test calls unwritable.
    // Replace all edits it anyway, as the comment below says.
    auto model = makeModel({{"id", numeric()}, {"v", text(false, false)}, {"w", text()}},
                           {{"1", "ab ab", "xab"}, {"2", "q", "AB"}, {"3", "ab", "z"}});
    auto state = stateOf(*model);
    ResultFind find(*model, state);
    ResultFind::Options options;
    options.text = "ab";
    options.replacement = "<ab>";

    // The current cell does not match: only the next match is selected.
    state.select(1, 0, 1, 0);
    auto outcome = find.Replace(options);
    // (1,0) holds "2", so nothing is replaced. The next match is AB at (1,2), found because
    // matchCase is off, and only that cell is selected.
    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(outcome.cell, (ResultGridState::Cell{1, 2}));
    outcome = find.Replace(options); // replaces AB, then finds the next
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(column(*model, 2)[1], "<ab>");
    // Scanning on row by row from (1,2), the next match is ab at (2,1).
    EXPECT_EQ(outcome.cell, (ResultGridState::Cell{2, 1}));
    // One Undo reverts that single replace.
    model->Undo();
    EXPECT_EQ(column(*model, 2)[1], "AB");

    // Replace all: the first occurrence per cell, read-only columns included, one step.
    options.matchCase = true;
    // With matchCase on, AB no longer matches. The three items are (0,1), (0,2) and (2,1), and in
    // "ab ab" only the first ab is replaced.
    outcome = find.ReplaceAll(options);
    EXPECT_EQ(outcome.message, " 3 個のアイテムを置換しました。");
    EXPECT_EQ(column(*model, 1), QStringList({"<ab> ab", "q", "<ab>"}));
    EXPECT_EQ(column(*model, 2), QStringList({"x<ab>", "AB", "z"}));
    model->Undo();
    EXPECT_EQ(column(*model, 1), QStringList({"ab ab", "q", "ab"}));
    // The undo stack is empty, because the single replace was already undone.
    EXPECT_FALSE(model->CanUndo());

    options.wholeCell = true;
    // With wholeCell, only a cell equal to ab matches, which is (2,1). "ab ab" and "xab" are
    // passed over.
    outcome = find.ReplaceAll(options);
    EXPECT_EQ(outcome.message, " 1 個のアイテムを置換しました。");
    EXPECT_EQ(column(*model, 1)[2], "<ab>");
}

TEST(ResultFill, number_formats_and_sequences)
{
    ResultFill fill;
    auto &s = fill.settings();
    struct Case
    {
        int decimalMode, decimals;
        bool zero;
        int digits;
        double x;
        QString expected;
    } cases[] = {
        {0, 3, false, 1, 2.6, "3"},   {1, 2, false, 1, 2.5, "2.50"},
        {1, 2, true, 5, 2.5, "02.50"}, {0, 0, true, 3, 7, "007"},
        {0, 0, true, 2, -7, "-7"},
    };
    // Mode 0 rounds to an integer whatever decimals says, so 2.6 gives 3. Mode 1 keeps the set
    // number of decimals. Padding with 5 digits turns 2.50 into 02.50, five characters with the
    // point. -7 with 2 digits comes out unpadded.
    for (const Case &c : cases) {
        s.decimalMode = c.decimalMode;
        s.decimals = c.decimals;
        s.zeroPadding = c.zero;
        s.digits = c.digits;
        EXPECT_EQ(fill.FormatNumber(c.x), c.expected) << c.x;
    }

    // Random integers between 1 and 6 reach both ends.
    s = {};
    s.method = 1;
    s.kind = 1;
    s.from = 1;
    s.to = 6;
    // A fixed seed makes the 2000 draws repeatable. The set must be exactly 1 to 6, so both bounds
    // are reached and nothing outside them appears.
    fill.SetSeed(7);
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(fill.NextRandom());
    EXPECT_EQ(seen, QSet<QString>({"1", "2", "3", "4", "5", "6"}));

    const QString guid = ResultFill::NewGuidText();
    // Two braces, 32 hex digits and four hyphens: 2 + 32 + 4 = 38 characters.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
}

TEST(ResultFill, date_sequences_keep_month_ends)
{
    struct Case
    {
        QDate from;
        int unit, increment;
        QStringList expected;
    } cases[] = {
        {{2008, 1, 31}, 1, 1, {"2008/01/31", "2008/02/29", "2008/03/31", "2008/04/30"}},
        {{2008, 1, 30}, 1, 1, {"2008/01/30", "2008/02/29", "2008/03/31", "2008/04/30"}},
        {{2009, 1, 30}, 1, 1, {"2009/01/30", "2009/02/28", "2009/03/31", "2009/04/30"}},
        {{2008, 2, 29}, 0, 1, {"2008/02/29", "2009/02/28", "2010/02/28", "2011/02/28"}},
        {{2008, 3, 31}, 1, -1, {"2008/03/31", "2008/02/29", "2008/01/31", "2007/12/31"}},
        {{2008, 12, 30}, 2, 1, {"2008/12/30", "2008/12/31", "2009/01/01", "2009/01/02"}},
        {{2008, 1, 1}, 3, 12, {"2008/01/01", "2008/01/01", "2008/01/02", "2008/01/02"}},
    };
    // Once a month step lands on a month end, later dates stay on month ends. From 2009/01/30 the
    // dates go to 02/28 and then 03/31, not 03/28. Unit 0 from 02/29 falls back to 02/28 in later
    // years. With unit 3 and increment 12, two steps make one day, so each date appears twice.
    for (const Case &c : cases) {
        auto model = makeModel({{"id", numeric()}, {"d", text()}},
                               {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}});
        auto state = stateOf(*model);
        // Fills the four cells of column 1.
        state.select(0, 1, 3, 1);
        ResultFill fill;
        auto &s = fill.settings();
        s.method = 2;
        s.kind = 2;
        s.dateFrom = c.from;
        s.dateUnit = c.unit;
        s.dateIncrement = c.increment;
        ASSERT_TRUE(fill.FillAll(*model, state, true));
        EXPECT_EQ(column(*model, 1), c.expected) << c.from.toString().toStdString();
    }
}

TEST(ResultFill, visiting_orders_restarts_and_skipped_cells)
{
    struct Case
    {
        int range, order;
        QStringList col1, col2;
    } cases[] = {
        {0, 0, {"001", "002", "003"}, {"001", "002", "003"}},
        {1, 0, {"001", "001", "001"}, {"002", "002", "002"}},
        {2, 0, {"001", "002", "003"}, {"004", "005", "006"}},
        {2, 1, {"001", "003", "005"}, {"002", "004", "006"}},
    };
    // Over three rows and columns 1 and 2, range 0 restarts the sequence in each column and range
    // 1 restarts it in each row. Range 2 runs through the whole selection, column by column with
    // order 0 or row by row with order 1.
    for (const Case &c : cases) {
        auto model = makeModel({{"id", numeric()}, {"a", text()}, {"b", text()}},
                               {{"1", "", ""}, {"2", "", ""}, {"3", "", ""}});
        auto state = stateOf(*model);
        state.select(0, 1, 2, 2);
        ResultFill fill;
        auto &s = fill.settings();
        s.method = 2;
        s.kind = 1;
        s.from = 1;
        s.increment = 1;
        s.zeroPadding = true;
        s.digits = 3;
        s.range = c.range;
        s.order = c.order;
        fill.FillAll(*model, state, true);
        EXPECT_EQ(column(*model, 1), c.col1) << c.range << c.order;
        EXPECT_EQ(column(*model, 2), c.col2) << c.range << c.order;
        // Each fill is one undo step, however many cells it writes.
        EXPECT_EQ(model->UndoStack().size(), 1);
    }

    // Deleted rows, unwritable columns and equal texts are left alone; the sequence still
    // counts them.
    auto model = makeModel({{"id", numeric()}, {"a", text()}, {"ro", text(false, false)}},
                           {{"1", "x", "r"}, {"2", "x", "r"}, {"3", "5", "r"}});
    // Row 0 is deleted, but it still shows, as column 1's first x.
    model->BeginUndoGroup();
    model->DeleteRow(0, false);
    model->EndUndoGroup();
    auto state = stateOf(*model);
    state.select(0, 1, 2, 2);
    ResultFill fill;
    auto &s = fill.settings();
    s.method = 2;
    s.kind = 1;
    s.from = 1;
    s.range = 2;
    s.order = 1;
    // Row by row, numbers 1 and 2 fall on the deleted row and 4 and 6 on the unwritable column. 3
    // is written to (1,1), and 5 equals the existing text at (2,1).
    fill.FillAll(*model, state, true);
    EXPECT_EQ(column(*model, 1), QStringList({"x", "3", "5"}));
    EXPECT_EQ(column(*model, 2), QStringList({"r", "r", "r"}));
    // Row 2 stays RowUnchanged, because the equal text 5 is not written as an edit.
    EXPECT_EQ(model->GetRowState(2), int(CResultData::RowUnchanged));
}

TEST(ResultFill, a_cancelled_fill_keeps_its_steps_as_one_undo_step)
{
    QList<QStringList> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({QString::number(i), "", "", "", "", ""});
    auto model = makeModel({{"id", numeric()},
                            {"a", text()},
                            {"b", text()},
                            {"c", text()},
                            {"d", text()},
                            {"e", text()}},
                           rows);
    auto state = stateOf(*model);
    // 1000 rows by columns 1 to 5 make 5000 cells.
    state.select(0, 1, 999, 5);
    ResultFill fill;
    fill.settings().text = "v";
    ASSERT_TRUE(fill.Start(*model, state, true));
    EXPECT_EQ(fill.Total(), 5000);
    // Step returns false while cells remain, and after these two steps Processed reports 200.
    EXPECT_FALSE(fill.Step());
    EXPECT_FALSE(fill.Step());
    // Finish before the last Step cancels. The cells already written stay and form a single undo
    // step.
    fill.Finish(); // cancel
    EXPECT_EQ(fill.Processed(), 200);
    int filled = 0;
    for (int r = 0; r < 1000; ++r)
        for (int c = 1; c <= 5; ++c)
            filled += model->GetCellText(r, c) == "v";
    EXPECT_EQ(filled, 200);
    EXPECT_EQ(model->UndoStack().size(), 1);
    model->Undo();
    // After Undo, no v is left in the first or the last filled column.
    EXPECT_EQ(column(*model, 1).count("v"), 0);
    EXPECT_EQ(column(*model, 5).count("v"), 0);
}

TEST(ResultFill, checks_kinds_and_null)
{
    ResultFill::Settings s;
    s.dateUnit = 1;
    s.dateIncrement = 1201;
    QString field;
    // 1201 months is past the bound of 1200. Check names the field through its out-parameter and
    // lists the bounds of other units as well, such as seconds.
    const QString message = ResultFill::Check(s, &field);
    EXPECT_EQ(field, "dateinc");
    EXPECT_TRUE(message.contains("月: -1200 ～ 1200")) << message.toStdString();
    EXPECT_TRUE(message.contains("秒: -1073741823 ～ 1073741823"));
    // -1200 passes, so the bounds are inclusive.
    s.dateIncrement = -1200;
    EXPECT_TRUE(ResultFill::Check(s).isEmpty());
    // 31 decimals is refused; the entry case below shows the range 0 to 30.
    s.decimals = 31;
    EXPECT_FALSE(ResultFill::Check(s).isEmpty());

    // The second argument is kept for (1,3) and (2,2) but replaced in (0,3), (1,2) and (2,0).
    EXPECT_EQ(ResultFill::CorrectedKind(0, 3), 0);
    EXPECT_EQ(ResultFill::CorrectedKind(1, 2), 1);
    EXPECT_EQ(ResultFill::CorrectedKind(1, 3), 3);
    EXPECT_EQ(ResultFill::CorrectedKind(2, 0), 1);
    EXPECT_EQ(ResultFill::CorrectedKind(2, 2), 2);

    // The dialog's typed entries: the first one refused names its entry; a date increment
    // past int still gets the bounds message.
    struct EntryCase
    {
        ResultFill::Entries entries;
        const char *field;
        const char *says;
    };
    // The entries are, in order: from, to, decimals, increment, digits and date increment. The
    // first case is all valid and expects no refused field.
    const EntryCase entryCases[] = {
        {{"1", "6", "0", "1", "1", "1"}, "", ""},
        {{"x", "6", "0", "1", "1", "1"}, "from", "数値"},
        {{"1", "6", "31", "1", "1", "1"}, "decimals", "0 から 30"},
        {{"1", "6", "0", "10000001", "1", "1"}, "increment", "-10000000"},
        {{"1", "6", "0", "1", "0", "1"}, "digits", "1 から 10000"},
        {{"1", "6", "0", "1", "1", "1.5"}, "dateinc", "整数"},
        {{"1", "6", "0", "1", "1", "99999999999"}, "dateinc", "年: -100 ～ 100"},
    };
    for (const EntryCase &c : entryCases) {
        ResultFill::Settings read;
        QString refused;
        const QString said = ResultFill::ReadEntries(c.entries, &read, &refused);
        EXPECT_EQ(refused, c.field) << c.entries.from.toStdString();
        // An empty says always passes, because QString::contains with an empty string returns
        // true.
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }

    // Which entries each method uses; the order only with range "all".
    const ResultFill::Controls fixed = ResultFill::EnabledControls(0, 2);
    EXPECT_TRUE(fixed.text && fixed.dateFrom);
    EXPECT_FALSE(fixed.from || fixed.fromTo || fixed.increment || fixed.sequenceOptions);
    const ResultFill::Controls random = ResultFill::EnabledControls(1, 2);
    EXPECT_TRUE(random.from && random.fromTo && random.decimals && random.zeroPadding);
    EXPECT_FALSE(random.text || random.dateFrom || random.increment || random.order);
    const ResultFill::Controls sequence = ResultFill::EnabledControls(2, 1);
    EXPECT_TRUE(sequence.from && sequence.increment && sequence.dateIncrement
                && sequence.sequenceOptions && sequence.zeroPadding);
    EXPECT_FALSE(sequence.fromTo || sequence.order || sequence.text);
    // The second argument 2 is the range covering the whole selection, the only one that enables
    // order.
    EXPECT_TRUE(ResultFill::EnabledControls(2, 2).order);

    auto model = makeModel({{"id", numeric(true)}, {"n", numeric(false)}, {"t", text(true)}},
                           {{"1", "2", "x"}, {"2", "3", "y"}});
    auto state = stateOf(*model);
    state.select(0, 0, 1, 1);
    // No cell in columns 0 and 1 can take NULL, so the refusal message comes back and nothing
    // reaches the undo stack.
    EXPECT_EQ(ResultFill::SetNull(*model, state, true),
              "選択したデータにはNULLをセットできる項目がありませんでした");
    EXPECT_FALSE(model->CanUndo());
    state.select(0, 0, 1, 2);
    bool changed = false;
    // Taking in column 2 lets the set succeed. It returns an empty message, reports the change
    // through the optional out-pointer and adds one undo step.
    EXPECT_TRUE(ResultFill::SetNull(*model, state, true, &changed).isEmpty());
    EXPECT_TRUE(changed);
    EXPECT_EQ(model->GetCellText(1, 2), NullMarker);
    EXPECT_EQ(model->UndoStack().size(), 1);
}
