/*
 * Tests ResultCellSql::Generate, which turns the selected cells of a result grid into SQL text.
 * The CResultData model supplies values, table name, object type and key columns, and
 * ResultGridState supplies the selection. A callback is asked for a table name when the result has
 * none. The generate helper folds each outcome into one comparable string: "disabled", the message
 * prefixed with "message: ", or the generated SQL.
 */
#include "ResultTestModels.h"
#include "results/ResultCellSql.h"
#include "results/ResultGridState.h"

#include <gtest/gtest.h>

using namespace ResultTestModels;
using Kind = ResultCellSql::Kind;

namespace {
std::unique_ptr<CResultData> people(const QString &table = QStringLiteral("people"),
                                    const QString &type = QStringLiteral("TABLE"))
{
    // Id is the key column. The rows cover a quote to escape, NULLs in both nullable columns and
    // an empty string.
    return makeModel({{"id", numeric()}, {"name", text(true)}, {"score", numeric(true)}},
                     {{"1", "O'Neil", "10"}, {"2", NullMarker, NullMarker}, {"3", "", "2.5"}},
                     table, type, {QStringLiteral("id")});
}

// A state sized to the model's display rows and columns, with nothing selected yet.
ResultGridState stateOf(const CResultData &model)
{
    ResultGridState state;
    state.setSize(model.GetDisplayRowCount(), model.GetColumnCount());
    return state;
}

// A null answer makes the name callback return false, as a cancelled prompt would. Otherwise the
// callback hands back *answer as the table name.
QString generate(CResultData &model, const ResultGridState &state, Kind kind,
                 const QString *answer = nullptr)
{
    const auto outcome = ResultCellSql::Generate(model, state, kind, [answer](QString *name) {
        if (!answer)
            return false;
        *name = *answer;
        return true;
    });
    // A disabled outcome is reported before any message or text, and a message before text.
    if (!outcome.enabled)
        return QStringLiteral("disabled");
    return outcome.message.isEmpty() ? outcome.text : QStringLiteral("message: ") + outcome.message;
}
} // namespace

// Key forms take their condition from the key column of each selected row; item forms take it from
// the selected cells' own values. Several rows in one condition column give an IN list. Otherwise
// each row becomes a parenthesised AND group ending in CRLF, joined by OR. Single quotes are
// doubled, as in 'O''Neil'.
TEST(ResultCellSql, select_forms_use_in_for_one_condition_column_and_or_otherwise)
{
    const auto model = people();
    ResultGridState state = stateOf(*model);
    struct Case
    {
        QList<ResultGridState::Cell> cells;
        Kind kind;
        QString expected;
    };
    // Cells are {row, col}. In the fourth case rows 0 and 1 each get conditions on both selected
    // columns, name and score.
    const QList<Case> cases = {
        {{{0, 1}, {1, 1}, {2, 1}}, Kind::SelectKeyRows, "SELECT * FROM people WHERE id IN (1, 2, 3)"},
        {{{0, 1}}, Kind::SelectKeyRows, "SELECT * FROM people WHERE (id = 1)\r\n"},
        {{{0, 1}, {2, 2}}, Kind::SelectKeyCols,
         "SELECT name,score FROM people WHERE id IN (1, 3)"},
        {{{0, 1}, {1, 2}}, Kind::SelectItemRows,
         "SELECT * FROM people WHERE (name = 'O''Neil' AND score = 10)\r\n OR "
         "(name = NULL AND score = NULL)\r\n"},
        {{{0, 1}, {2, 1}}, Kind::SelectItemCols,
         "SELECT name FROM people WHERE name IN ('O''Neil', '')"},
    };
    for (const Case &c : cases) {
        state.selectCells(c.cells);
        // Printing the kind on failure tells the cases apart.
        EXPECT_EQ(generate(*model, state, c.kind), c.expected) << int(c.kind);
    }
}

TEST(ResultCellSql, key_selects_use_edited_values_while_update_and_delete_use_fetched_keys)
{
    const auto model = people();
    // Row 0's key is edited to 10 and its name to Ann. SelectKeyRows uses the current key 10,
    // while Update and Delete address the row by its fetched key 1.
    ASSERT_TRUE(model->SetCell(0, 0, "10", CResultData::MarkPlain, false));
    ASSERT_TRUE(model->SetCell(0, 1, "Ann", CResultData::MarkPlain, false));
    ResultGridState state = stateOf(*model);
    state.select(0, 1, 0, 1);
    EXPECT_EQ(generate(*model, state, Kind::SelectKeyRows),
              "SELECT * FROM people WHERE (id = 10)\r\n");
    EXPECT_EQ(generate(*model, state, Kind::Update),
              "UPDATE people SET name = 'Ann' WHERE id = 1;\r\n");
    EXPECT_EQ(generate(*model, state, Kind::Delete), "DELETE FROM people WHERE id = 1;\r\n");
    // select takes first row, first column, last row, last column. Insert lists only the selected
    // columns, writes one statement per row, and writes NULL for row 1's null name.
    state.select(0, 0, 1, 1);
    EXPECT_EQ(generate(*model, state, Kind::Insert),
              "INSERT INTO people(id, name) VALUES (10, 'Ann');\r\n"
              "INSERT INTO people(id, name) VALUES (2, NULL);\r\n");
}

TEST(ResultCellSql, limits_refuse_before_anything_is_generated)
{
    QList<QStringList> rows;
    // With 7000 rows the selection 0..5000 covers 5001 rows, one over the 5000-row limit of
    // Insert, Update and Delete. It is also over the 5000 total rows allowed for the key select.
    for (int i = 0; i < 7000; ++i)
        rows.append({QString::number(i), "n", "1"});
    const auto model = makeModel({{"id", numeric()}, {"name", text()}, {"score", numeric()}},
                                 rows, QString(), QString(), {"id"});
    ResultGridState state = stateOf(*model);
    const QString tail = QStringLiteral("\nまたはファイルにSQL文出力をご利用ください");
    const QString answer = QStringLiteral("t");
    state.select(0, 1, 5000, 1);
    for (Kind kind : {Kind::Insert, Kind::Update, Kind::Delete})
        EXPECT_EQ(generate(*model, state, kind, &answer),
                  "message: 選択されたデータが多すぎます、5000行以内にしてください。" + tail);
    EXPECT_EQ(generate(*model, state, Kind::SelectKeyRows, &answer),
              "message: 選択されたデータが多すぎます、総行数を5000以内にしてください。" + tail);
    // 3000 rows by 2 columns is within the limits, so Insert runs and uses the answered name t.
    state.select(0, 1, 2999, 2);
    EXPECT_TRUE(generate(*model, state, Kind::Insert, &answer).startsWith("INSERT INTO t("));
    // All 7000 rows by 3 columns is 21000 items, above the 20000-item limit of SelectItemCols.
    state.select(0, 0, 6999, 2);
    EXPECT_EQ(generate(*model, state, Kind::SelectItemCols, &answer),
              "message: 選択されたデータが多すぎます、総項目数を20000以内にしてください。" + tail);
}

TEST(ResultCellSql, a_result_without_table_asks_for_a_name_and_cancel_gives_nothing)
{
    const auto model = people(QString(), QString());
    ResultGridState state = stateOf(*model);
    state.select(0, 0, 0, 0);
    // With no table, a cancelled prompt gives empty text rather than "disabled". An empty answer
    // falls back to the <table name> placeholder.
    EXPECT_EQ(generate(*model, state, Kind::SelectItemRows), "");
    const QString empty;
    EXPECT_EQ(generate(*model, state, Kind::SelectItemRows, &empty),
              "SELECT * FROM <table name> WHERE (id = 1)\r\n");
    const QString named = QStringLiteral("scores");
    EXPECT_EQ(generate(*model, state, Kind::Delete, &named),
              "DELETE FROM scores WHERE id = 1;\r\n");
    // A procedure's name is cut at its first semicolon; the key forms need every key column.
    const auto proc = people(QStringLiteral("getPeople;1"), QStringLiteral("PROC"));
    state.select(0, 1, 0, 1);
    EXPECT_EQ(generate(*proc, state, Kind::SelectItemCols),
              "SELECT name FROM getPeople WHERE (name = 'O''Neil')\r\n");
    // With no key columns the key forms are disabled.
    const auto noKey = makeModel({{"a", text()}}, {{"x"}}, "t", "TABLE", {});
    EXPECT_EQ(generate(*noKey, state, Kind::SelectKeyRows), "disabled");
}
