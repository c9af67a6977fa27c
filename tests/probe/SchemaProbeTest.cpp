/*
 * Drives the probe executable as a child process through ProbeProcess::run and checks the exit
 * code and standard output of its "generate" and "fields" commands. A SQLite file built from
 * ShopSql supplies a view, a table whose name needs quoting, and columns that share "id" in
 * different cases. expectRuns runs a list of argument and output pairs in turn, all with the same
 * standard input. In expected output, editor text is escaped, so a generated CR LF appears as
 * backslash-r backslash-n, while the probe's own line end is a real line break. The PostgreSQL
 * case builds its own schema and drops it at the end.
 */
#include "ProbeProcess.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Defaults feed the generated literals (name 'x', qty 1), "order lines" forces bracket quoting,
// and table pid holds PID, Id_Code, IDX and "a|b" so prefix and fuzzy searches differ and a term
// can contain the OR sign.
const char *const ShopSql =
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT 'x', price NUMERIC);"
    "CREATE TABLE \"order lines\"(item INTEGER NOT NULL, qty INTEGER DEFAULT 1, note TEXT);"
    "CREATE TABLE pid(pid INTEGER, Id_Code TEXT, IDX TEXT, \"a|b\" TEXT);"
    "CREATE VIEW cheap AS SELECT id, name FROM items WHERE price < 10;";

// The file lives inside dir, so dir must outlive every run that uses the returned connection text.
QString sqlite(const QTemporaryDir &dir)
{
    return QStringLiteral("Provider=SQLite;Data Source=")
           + TestSupport::makeSqliteFile(dir, ShopSql);
}

// One probe run: its arguments, the exact standard output expected, and the exit code, which
// defaults to 0.
struct Case
{
    QStringList args;
    QString out;
    int exitCode = 0;
};

// ASSERT_TRUE inside this helper returns from the helper only, so a run that does not finish stops
// the remaining cases but not the calling test.
void expectRuns(const QList<Case> &cases, const QByteArray &input = QByteArray())
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProbeOutput result = ProbeProcess::run(c.args, input);
        ASSERT_TRUE(result.finished) << result.failure.toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << result.errText().toStdString();
        EXPECT_EQ(visible(result.out), visible(c.out.toUtf8()));
    }
}

} // namespace

// The text that goes to the editor, escaped, before formatting; each object classified as
// the tree knows it. SQLite's one schema has an empty name, so the tree's names begin with
// a full stop.
TEST(SchemaProbe, GenerateOnASqliteFile)
{
    QTemporaryDir dir;
    const QString db = sqlite(dir);
    // The last three cases pass --columns: those outputs carry no escaped CR LF, and an empty
    // column list leaves only the probe's line break.
    expectRuns({
        {{"generate", db, "select-star", ".items", ".order lines"},
         "SELECT * FROM items\\r\\nSELECT * FROM [order lines]\\r\\n\n"},
        {{"generate", db, "select", ".cheap"}, "SELECT id, name FROM cheap\\r\\n\n"},
        {{"generate", db, "insert", ".items"},
         "INSERT INTO items(id, name, price) VALUES (0, 'x', NULL)\\r\\n\n"},
        {{"generate", db, "update", ".order lines"},
         "UPDATE [order lines] SET item = 0, qty = 1, note = NULL WHERE item = 0 AND qty = 1 "
         "AND note = NULL\\r\\n\n"},
        {{"generate", db, "delete", ".order lines"},
         "DELETE FROM [order lines] WHERE item = 0 AND qty = 1 AND note = NULL\\r\\n\n"},
        // Unknown objects: SELECT * only; nothing at all gives a lone line break.
        {{"generate", db, "select", ".gone"}, "SELECT * FROM gone\\r\\n\n"},
        {{"generate", db, "insert", ".gone"}, "\n"},
        {{"generate", db, "exec", ".gone"}, "\n"},
        // The property panel's selection: catalogue order, names ignoring case.
        {{"generate", db, "select", "--columns", "NOTE,item", ".order lines"},
         "SELECT item, note FROM [order lines]\n"},
        {{"generate", db, "insert", "--columns", "qty", ".order lines"},
         "INSERT INTO [order lines](qty) VALUES (1)\n"},
        {{"generate", db, "delete", "--columns", "", ".order lines"}, "\n"},
    });
}

TEST(SchemaProbe, GenerateBadUsage)
{
    QTemporaryDir dir;
    const QString db = sqlite(dir);
    // Each list is a usage error: no kind, no object, an unknown kind, two objects with --columns,
    // and --columns with no value. Each must exit 2 with empty output and one line of error.
    for (const QStringList &args :
         {QStringList{"generate", db}, QStringList{"generate", db, "select"},
          QStringList{"generate", db, "merge", ".items"},
          QStringList{"generate", db, "select", "--columns", "a", ".items", ".cheap"},
          QStringList{"generate", db, "select", ".items", "--columns"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProbeOutput result = ProbeProcess::run(args);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1);
    }
    // A well-formed command on a file that does not exist fails at run time instead, with exit 1
    // and a non-empty message.
    const ProbeOutput missing = ProbeProcess::run(
        {"generate", "Provider=SQLite;Data Source=" + dir.filePath("none.db"), "select", ".t"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_FALSE(missing.err.isEmpty());
}

TEST(SchemaProbe, FilterKeepsNamesInOrder)
{
    // LF and CR LF endings, mixed case and a non-ASCII name. The expectations show matching
    // ignores case, "^" anchors the start, "&" needs both terms, "|" either, a lone "|" matches
    // nothing, and names keep input order without their CR.
    const QByteArray names = "T_ABC\nt_1\r\nXT_2\nABC0CCDF\nC10ABC0DF\nLETSGO\n社員表\n";
    expectRuns({{{"filter", "^t_"}, "T_ABC\nt_1\n"},
                {{"filter", "ABC & DF"}, "ABC0CCDF\nC10ABC0DF\n"},
                {{"filter", "abc | go"}, "T_ABC\nABC0CCDF\nC10ABC0DF\nLETSGO\n"},
                {{"filter", "社員"}, "社員表\n"},
                {{"filter", "|"}, ""}},
               names);
    // The last name needs no line break after it.
    expectRuns({{{"filter", "b"}, "ab\n"}}, "ab\ncd");
    // With no pattern the command is a usage error: exit 2 and nothing on output.
    expectRuns({{{"filter"}, "", 2}});
}

// Prefix finds ID, Id_Code and IDX but not PID; fuzzy finds PID too; exact is the provider's
// match for the column restriction; "a|b" is one term.
TEST(SchemaProbe, FieldsOnASqliteFile)
{
    QTemporaryDir dir;
    const QString db = sqlite(dir);
    // Lines are schema, table and column separated by tabs, with the schema empty on SQLite. They
    // are sorted before comparing, so only the set of matches is checked.
    const ProbeOutput prefix = ProbeProcess::run({"fields", db, "prefix", "すべて", "id"});
    ASSERT_EQ(prefix.exitCode, 0) << prefix.errText().toStdString();
    QStringList lines = prefix.outText().split('\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"\tcheap\tid", "\titems\tid", "\tpid\tIDX", "\tpid\tId_Code"}));

    const ProbeOutput fuzzy = ProbeProcess::run({"fields", db, "fuzzy", "すべて", "ID"});
    lines = fuzzy.outText().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("\tpid\tpid"));
    // Five lines: the four prefix matches plus pid.pid, which contains "id" without starting with
    // it.
    EXPECT_EQ(lines.size(), 5);

    // An empty term is refused with exit 1 and the prompt printed on standard output. An unknown
    // mode or a missing term is a usage error, exit 2.
    expectRuns({
        {{"fields", db, "exact", "すべて", "note"}, "\torder lines\tnote\n"},
        {{"fields", db, "fuzzy", "すべて", "a|b"}, "\tpid\ta|b\n"},
        {{"fields", db, "fuzzy", "すべて", "a&b"}, ""},
        {{"fields", db, "prefix", "すべて", ""}, "検索するフィールド文字列を入力してください。", 1},
        {{"fields", db, "near", "すべて", "id"}, "", 2},
        {{"fields", db, "exact", "すべて"}, "", 2},
    });
}

// The same on PostgreSQL: schema-qualified names as the tree passes them, a function's
// parameters, and the field search in one schema.
TEST(SchemaProbe, GenerateAndFieldsOnPostgres)
{
    SKIP_WITHOUT_POSTGRES();
    const QString db = TestSupport::postgresConnection();
    // DROP ... IF EXISTS comes first, so a schema left by an earlier run that stopped early does
    // not make CREATE fail.
    const ProbeOutput setUp = ProbeProcess::run(
        {"sql", db},
        QStringLiteral("DROP SCHEMA IF EXISTS qv_probe_gen CASCADE; CREATE SCHEMA qv_probe_gen;"
                       "CREATE TABLE qv_probe_gen.\"社員 名簿\"(番号 integer PRIMARY KEY,"
                       " 氏名 varchar(20) NOT NULL, memo text);"
                       "CREATE FUNCTION qv_probe_gen.f(a integer, b text) RETURNS integer"
                       " AS 'SELECT a' LANGUAGE sql;"));
    ASSERT_EQ(setUp.exitCode, 0) << setUp.errText().toStdString();
    // The exec output puts each parameter on its own indented line, with a placeholder value and
    // the parameter name in a comment: 0 for integer a, '' for text b.
    expectRuns({
        {{"generate", db, "insert", "qv_probe_gen.社員 名簿"},
         "INSERT INTO qv_probe_gen.[社員 名簿](番号, 氏名, memo) VALUES (0, '', NULL)\\r\\n\n"},
        {{"generate", db, "exec", "qv_probe_gen.f"},
         "EXEC qv_probe_gen.f \\r\\n\\t0  /*a*/, \\r\\n\\t''  /*b*/\\r\\n\n"},
        {{"generate", db, "delete", "--columns", "番号", "qv_probe_gen.社員 名簿"},
         "DELETE FROM qv_probe_gen.[社員 名簿] WHERE 番号 = 0\n"},
        {{"fields", db, "fuzzy", "qv_probe_gen", "名"}, "qv_probe_gen\t社員 名簿\t氏名\n"},
        {{"fields", db, "exact", "qv_probe_gen", "memo"}, "qv_probe_gen\t社員 名簿\tmemo\n"},
    });
    // The exit code is not checked. If the ASSERT on setUp ends the test, this line never runs,
    // which the DROP at the start covers.
    ProbeProcess::run({"sql", db}, QStringLiteral("DROP SCHEMA qv_probe_gen CASCADE"));
}
