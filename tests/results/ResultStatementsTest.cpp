/*
 * Checks the SQL texts that ResultStatements builds from result models. The cases cover identifier
 * quoting, literals chosen by column class, mark and quote character, key conditions, INSERT,
 * UPDATE, DELETE and verification SELECT texts, table-name placeholders, and a script of all
 * pending changes. Edits are made with SetCell and DeleteRow, so the builders see both the fetched
 * and the current values. Some builders read the fetched values and others the current ones.
 */
#include "ResultTestModels.h"
#include "results/ResultStatements.h"

#include <gtest/gtest.h>

using namespace ResultTestModels;
namespace RS = ResultStatements;

namespace {
// people(id, name, score) with key id.
std::unique_ptr<CResultData> people(const QString &table = QStringLiteral("people"),
                                    bool isJet = false)
{
    // Row 1 has an apostrophe in its name, row 2 holds NULL markers and row 3 an empty name. isJet
    // turns on bracketed identifiers.
    return makeModel({{"id", numeric()}, {"name", text(true)}, {"score", numeric(true)}},
                     {{"1", "O'Neil", "10"}, {"2", NullMarker, NullMarker}, {"3", "", "2.5"}},
                     table, QStringLiteral("TABLE"), {QStringLiteral("id")}, isJet);
}
} // namespace

TEST(ResultStatements, identifiers_are_bracketed_on_jet_and_when_they_hold_a_blank)
{
    // With jet, every part is bracketed and the name splits only at its first dot, so a.b.c gives
    // [a].[b.c]. Without jet, only a name containing a blank is bracketed, and an empty name stays
    // empty.
    const QList<std::tuple<QString, bool, QString>> cases = {
        {"T", false, "T"},
        {"dbo.T", false, "dbo.T"},
        {"my table", false, "[my table]"},
        {"", false, ""},
        {"T", true, "[T]"},
        {"dbo.T", true, "[dbo].[T]"},
        {"a.b.c", true, "[a].[b.c]"},
    };
    for (const auto &[name, jet, expected] : cases)
        EXPECT_EQ(RS::QuoteIdentifier(name, jet), expected) << name.toStdString() << jet;
}

TEST(ResultStatements, literals_by_column_class_mark_and_quote)
{
    const QChar apos = QLatin1Char('\''), dq = QLatin1Char('"');
    struct Case
    {
        QString text;
        bool numeric;
        int mark;
        QChar quote;
        QString expected;
    };
    // Marker texts always give NULL. Mark 2 writes texts such as now() bare, but an empty text
    // gives '' in a text column and 0 in a numeric one. The chosen quote character is doubled
    // inside the text.
    const QList<Case> cases = {
        {NullMarker, true, 0, apos, "NULL"},
        {NullMarker, false, 2, apos, "NULL"},
        {BinaryMarker, false, 0, apos, "NULL"},
        {VariantMarker, true, 0, apos, "NULL"},
        {"O'Neil", false, 0, apos, "'O''Neil'"},
        {"O'Neil \"x\"", false, 0, dq, "\"O'Neil \"\"x\"\"\""},
        {"日本語", false, 0, apos, "'日本語'"},
        {"", false, 0, apos, "''"},
        {"", true, 0, apos, "0"},
        {"", false, 2, apos, "''"},
        {"", true, 2, apos, "0"},
        {"now()", false, 2, apos, "now()"},
        {"CURRENT_TIMESTAMP", true, 2, apos, "CURRENT_TIMESTAMP"},
        {"-12.5e3", true, 0, apos, "-12.5e3"},
        {"42", true, 0, apos, "42"},
        {".5", true, 0, apos, ".5"},
        // A numeric column's text that is no number is never written as bare SQL.
        {"abc", true, 0, apos, "'abc'"},
        {"1; DROP TABLE t", true, 0, apos, "'1; DROP TABLE t'"},
        {"it's", true, 0, apos, "'it''s'"},
        {"1e", true, 0, apos, "'1e'"},
        {"1.2.3", true, 0, apos, "'1.2.3'"},
        {"-", true, 0, apos, "'-'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RS::FormatLiteral(c.text, c.numeric, c.mark, c.quote), c.expected)
            << c.text.toStdString();
}

TEST(ResultStatements, key_condition_uses_fetched_values_and_all_columns_without_keys)
{
    auto model = people();
    model->SetCell(0, 0, "7", CResultData::MarkPlain, true);
    // The edited key 7 is ignored: the condition uses the fetched id 1.
    EXPECT_EQ(RS::BuildKeyCondition(*model, 0), "id = 1");
    EXPECT_EQ(RS::BuildKeyCondition(*model, 1), "id = 2");

    auto keyless = makeModel({{"a", numeric()}, {"b", text(true)}}, {{"1", NullMarker}}, "t",
                             "TABLE", {});
    // Without keys every column joins the condition with AND, and a NULL marker is written as b =
    // NULL.
    EXPECT_EQ(RS::BuildKeyCondition(*keyless, 0), "a = 1 AND b = NULL");

    // A one-letter key with a one-digit value is a condition like any other.
    auto tiny = makeModel({{"k", numeric()}}, {{"1"}}, "t", "TABLE", {"k"});
    EXPECT_EQ(RS::BuildKeyCondition(*tiny, 0), "k = 1");
    auto none = makeModel({}, {{}}, "t", "TABLE", {});
    // A model with no columns gives an empty condition.
    EXPECT_EQ(RS::BuildKeyCondition(*none, 0), "");
}

TEST(ResultStatements, current_key_condition_refuses_excluded_or_function_keys)
{
    auto model = people();
    model->SetCell(0, 0, "7", CResultData::MarkPlain, true);
    QString condition;
    ASSERT_TRUE(RS::BuildCurrentKeyCondition(*model, model->Changes().at(0), &condition));
    // The current condition uses the edited key 7, unlike BuildKeyCondition.
    EXPECT_EQ(condition, "id = 7");
    EXPECT_EQ(RS::BuildVerifySelect(*model, condition),
              "SELECT id,name,score FROM people WHERE id = 7");

    model->SetCell(0, 0, "7", CResultData::MarkExcluded, true);
    // A key cell marked excluded or function gives no condition, and neither does a table without
    // keys.
    EXPECT_FALSE(RS::BuildCurrentKeyCondition(*model, model->Changes().at(0), &condition));
    model->SetCell(0, 0, "nextval('s')", CResultData::MarkFunction, true);
    EXPECT_FALSE(RS::BuildCurrentKeyCondition(*model, model->Changes().at(0), &condition));

    auto keyless = makeModel({{"a", numeric()}}, {{"1"}}, "t", "TABLE", {});
    keyless->SetCell(0, 0, "2", CResultData::MarkPlain, true);
    EXPECT_FALSE(RS::BuildCurrentKeyCondition(*keyless, keyless->Changes().at(0), &condition));
}

TEST(ResultStatements, insert_update_and_delete_texts)
{
    auto model = people("my table");
    model->SetCell(0, 1, "O'Brien", CResultData::MarkPlain, true);
    model->SetCell(0, 2, "", CResultData::MarkPlain, true);
    // Without a column list every column is set, and the empty score becomes 0. With {1}, only
    // name is set.
    EXPECT_EQ(RS::BuildUpdate(*model, 0),
              "UPDATE [my table] SET id = 1, name = 'O''Brien', score = 0 WHERE id = 1");
    const QList<int> changed = {1};
    EXPECT_EQ(RS::BuildUpdate(*model, 0, &changed),
              "UPDATE [my table] SET name = 'O''Brien' WHERE id = 1");
    EXPECT_EQ(RS::BuildDelete(*model, 1), "DELETE FROM [my table] WHERE id = 2");
    // The verification SELECT names the table as stored.
    EXPECT_EQ(RS::BuildVerifySelect(*model, "id = 1"),
              "SELECT id,name,score FROM my table WHERE id = 1");

    model->AddRows(1);
    // The added row follows the fetched rows, so its index equals the fetched row count, here 3.
    const int key = model->GetFetchedRowCount();
    model->SetCell(key, 0, "", CResultData::MarkExcluded, true, true);
    model->SetCell(key, 1, "CURRENT_TIMESTAMP", CResultData::MarkFunction, true, true);
    // The excluded id is left out, the function text goes in bare, and score, which was never set,
    // is written as NULL.
    EXPECT_EQ(RS::BuildInsert(*model, key),
              "INSERT INTO [my table](name, score) VALUES (CURRENT_TIMESTAMP, NULL)");
    model->SetCell(key, 1, "", CResultData::MarkExcluded, true, true);
    model->SetCell(key, 2, "", CResultData::MarkExcluded, true, true);
    // With every column excluded there is no INSERT at all.
    EXPECT_EQ(RS::BuildInsert(*model, key), "");
}

TEST(ResultStatements, table_name_placeholders_by_type_and_substitute)
{
    auto view = makeModel({{"id", numeric()}}, {{"1"}}, "v", "VIEW");
    // A VIEW, or a model without a table type, gets the <table_name> placeholder.
    // SetSubstituteTableName then supplies the name as given.
    EXPECT_EQ(RS::BuildDelete(*view, 0), "DELETE FROM <table_name> WHERE id = 1");
    auto none = makeModel({{"id", numeric()}}, {{"1"}}, "", "");
    EXPECT_EQ(RS::GetStatementTableName(*none), "<table_name>");
    none->SetSubstituteTableName("x y");
    EXPECT_EQ(RS::GetStatementTableName(*none), "x y");
    auto jet = people("dbo.P", true);
    EXPECT_EQ(RS::BuildDelete(*jet, 0), "DELETE FROM [dbo].[P] WHERE [id] = 1");
}

TEST(ResultStatements, change_script_lists_every_change_in_order)
{
    auto model = makeModel({{"id", numeric()}, {"name", text(true)}, {"at", text(true)}},
                           {{"1", "a", "x"}, {"2", "b", "y"}, {"3", "c", "z"}}, "",
                           "", {"id"});
    model->SetCell(1, 1, "b", CResultData::MarkPlain, true);   // unchanged value
    model->SetCell(1, 2, "now()", CResultData::MarkFunction, true);
    model->DeleteRow(2, true);
    model->SetCell(0, 1, "b", CResultData::MarkPlain, true); // key 0 changed after key 1
    model->SetCell(0, 2, "q", CResultData::MarkExcluded, true);
    model->AddRows(1);
    model->SetCell(3, 1, "it's", CResultData::MarkPlain, true);
    // Statements follow the order of the changes: key 1's edit, the delete, key 0's edits, then
    // the added row. The unchanged b and the excluded at are dropped, and each line ends with
    // CRLF.
    EXPECT_EQ(RS::BuildChangeScript(*model),
              "UPDATE <table name> SET at = now() WHERE id = 2\r\n"
              "DELETE FROM <table_name> WHERE id = 3\r\n"
              "UPDATE <table name> SET name = 'b' WHERE id = 1\r\n"
              "INSERT INTO <table_name>(id, name, at) VALUES (0, 'it''s', '')\r\n");

    // A row edited back to its fetched values gives no statement.
    auto same = makeModel({{"id", numeric()}, {"n", text()}}, {{"1", "a"}}, "t", "TABLE");
    same->SetCell(0, 1, "a", CResultData::MarkPlain, true);
    // A row edited back to its fetched values yields no statement.
    EXPECT_EQ(RS::BuildChangeScript(*same), "");
}
