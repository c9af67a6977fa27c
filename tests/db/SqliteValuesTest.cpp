/*
 * Checks how the SQLite provider reports values and types: stored values that disagree with their
 * declared column type, the mapping from declared type names to field type, precision and scale,
 * and transaction state when BEGIN, COMMIT, ROLLBACK or END are typed as statements. It also
 * checks waiting on a database locked by a second raw sqlite3 connection. Each test builds a fresh
 * database file in a temporary folder through sqliteConnection and opens a CADODatabase session on
 * it.
 */
#include "DbTestSupport.h"

#include "TestSupport.h"
#include "db/FieldText.h"
#include "db/sqlite/SqliteResult.h"

#include <QElapsedTimer>
#include <sqlite3.h>

using namespace Ado;

namespace {

// Runs the SQL into a new database file inside dir and puts that file's path after "Data Source=",
// so the file lives only as long as dir.
QString sqliteConnection(const QTemporaryDir &dir, const QString &sql)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + TestSupport::makeSqliteFile(dir, sql);
}

} // namespace

TEST(SqliteValues, a_value_that_does_not_fit_its_declared_type_shows_as_it_is)
{
    QTemporaryDir dir;
    CADODatabase session;
    ASSERT_TRUE(session.Open(sqliteConnection(
        dir, "CREATE TABLE v (id INTEGER PRIMARY KEY, flag BOOLEAN, data BLOB, at DATETIME, "
             "n INTEGER);"
             "INSERT INTO v VALUES (1, 5, 'abc', 'tomorrow', 'x');"
             "INSERT INTO v VALUES (2, 0.5, X'0102', 45000, 2.5);"
             "INSERT INTO v VALUES (3, 1, 7, 1.5, X'00');"
             "INSERT INTO v VALUES (4, 0, 2.5, '2024-01-02 03:04:05', 9);"
             "INSERT INTO v VALUES (5, 'yes', '日本', NULL, NULL);")));
    // The dump's second line gives each column's type code, taken from the declared type and not
    // from the stored values: flag stays 11 although row 5 holds 'yes'. 'tomorrow' and 45000 in
    // the DATETIME column show as they are, while '2024-01-02 03:04:05' is reformatted with
    // slashes, and bytes in any column show as <Binary>.
    EXPECT_TEXT(ProviderTest::dump(session, "SELECT * FROM v ORDER BY id"),
                "#1 id\tflag\tdata\tat\tn\n"
                "3\t11\t205\t135\t3\n"
                "1\t5\tabc\ttomorrow\tx\n"
                "2\t0.5\t<Binary>\t45000\t2.5\n"
                "3\t1\t7\t1.5\t<Binary>\n"
                "4\t0\t2.5\t2024/01/02 03:04:05\t9\n"
                "5\tyes\t日本\t<NULL>\t<NULL>\n");

    // The values themselves keep their kind: only 0 and 1 are booleans.
    CADORecordset rs(&session);
    // On row 1, flag holds 5, so it reads as a 64-bit integer, and the text 'abc' in the BLOB
    // column stays a text.
    ASSERT_TRUE(rs.Open("SELECT flag, data FROM v ORDER BY id"));
    Variant value;
    ASSERT_TRUE(rs.GetValue(0, value));
    EXPECT_EQ(value.vt(), VT_I8);
    EXPECT_EQ(value.toInt(), 5);
    ASSERT_TRUE(rs.GetValue(1, value));
    EXPECT_EQ(value.text(), "abc");
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.GetValue(1, value));
    EXPECT_EQ(value.bytes(), QByteArray("\x01\x02"));
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.GetValue(0, value));
    EXPECT_EQ(value.vt(), VT_BOOL);
}

TEST(SqliteValues, declared_types_that_name_no_number_are_texts)
{
    struct Case
    {
        const char *declared;
        int type;
        int precision;
        int scale;
    };
    // Parenthesised numbers set precision and scale only for numeric names: VARCHAR(20) and
    // GEOMETRY(POINT, 4326) stay texts with 0 and 0. A numeric name without numbers takes 18 and
    // 0, as "numeric" and MONEY do.
    const Case cases[] = {
        {"UUID", adVarWChar, 0, 0},
        {"JSON", adVarWChar, 0, 0},
        {"POINT", adVarWChar, 0, 0},
        {"", adVarWChar, 0, 0},
        {"GEOMETRY(POINT, 4326)", adVarWChar, 0, 0},
        {"DECIMAL(10,2)", adNumeric, 10, 2},
        {"numeric", adNumeric, 18, 0},
        {"NUMBER(5)", adNumeric, 5, 0},
        {"MONEY", adNumeric, 18, 0},
        {"BOOLEAN", adBoolean, 0, 0},
        {"BIGINT", adBigInt, 19, 0},
        {"DOUBLE PRECISION", adDouble, 15, 0},
        {"BLOB", adLongVarBinary, 0, 0},
        {"VARCHAR(20)", adVarWChar, 0, 0},
        {"DATETIME", adDBTimeStamp, 0, 0},
    };
    for (const Case &c : cases) {
        const FieldInfo info = SqliteResult::typeForDeclared(QString::fromLatin1(c.declared));
        EXPECT_EQ(info.type, c.type) << c.declared;
        EXPECT_EQ(info.precision, c.precision) << c.declared;
        EXPECT_EQ(info.scale, c.scale) << c.declared;
    }

    // The same through a record set and the schema rowset of the columns.
    QTemporaryDir dir;
    CADODatabase session;
    ASSERT_TRUE(session.Open(sqliteConnection(
        dir, "CREATE TABLE g (id UUID, doc JSON, at POINT, free, amount DECIMAL(8,3));"
             "INSERT INTO g VALUES ('a0ee-bc99', '{\"a\":1}', 'POINT(1 2)', 'x', 1.5);")));
    // The unnumbered declared types all report 202, and DECIMAL(8,3) reports 131; the amount 1.5
    // is shown without padding to its scale of 3.
    EXPECT_TEXT(ProviderTest::dump(session, "SELECT id, doc, at, amount FROM g"),
                "#1 id\tdoc\tat\tamount\n202\t202\t202\t131\n"
                "a0ee-bc99\t{\"a\":1}\tPOINT(1 2)\t1.5\n");
    CADORecordset columns(&session);
    // The restrictions are catalog, schema and table name; the first two are left empty so that
    // only table g is named.
    ASSERT_TRUE(columns.OpenSchema(adSchemaColumns, QStringList{QString(), QString(), "g"}));
    QStringList types;
    for (; !columns.IsEOF(); columns.MoveNext()) {
        QString name, type;
        ASSERT_TRUE(columns.GetValueText("COLUMN_NAME", name));
        ASSERT_TRUE(columns.GetValueText("DATA_TYPE", type));
        types.append(name + '=' + type);
    }
    // Sorted so the check does not rely on the schema rowset's column order; free, declared with
    // no type at all, also reports 202.
    types.sort();
    EXPECT_EQ(types.join(' '), "amount=131 at=202 doc=202 free=202 id=202");
}

TEST(SqliteValues, typed_begin_commit_and_rollback_keep_the_transaction_flag_in_step)
{
    QTemporaryDir dir;
    CADODatabase session;
    ASSERT_TRUE(session.Open(sqliteConnection(dir, "CREATE TABLE t (x INTEGER);")));
    // Drains every further result set, so each statement of a multi-statement text, such as the
    // BEGIN ... END one below, runs before the checks.
    auto run = [&](const QString &text) {
        CADORecordset rs(&session);
        EXPECT_TRUE(rs.Open(text)) << rs.GetErrorText().toStdString();
        long affected = 0;
        while (rs.NextRecordset(&affected)) {
        }
    };
    // The dump's first line names the column and its second gives the type, so section 2 is the
    // count itself, e.g. "1".
    auto count = [&] {
        return ProviderTest::dump(session, "SELECT count(*) AS n FROM t").section('\n', 2, 2);
    };

    // "AutoCommit" 0: a typed COMMIT is a statement, so a transaction is begun before it.
    EXPECT_EQ(session.BeginTrans(), 1);
    run("COMMIT");
    EXPECT_FALSE(session.IsInTransaction());

    // The next statement begins a transaction again, and ROLLBACK really rolls it back.
    EXPECT_EQ(session.BeginTrans(), 1);
    EXPECT_TRUE(session.IsInTransaction());
    run("INSERT INTO t VALUES (1)");
    // The count below confirms the inserted row is gone.
    EXPECT_EQ(session.RollbackTrans(), 0) << session.GetErrorText().toStdString();
    EXPECT_EQ(count(), "0");

    // A typed BEGIN opens one that the menu's commit ends.
    run("BEGIN");
    EXPECT_TRUE(session.IsInTransaction());
    EXPECT_EQ(session.BeginTrans(), 1); // nothing to begin
    run("INSERT INTO t VALUES (2)");
    EXPECT_EQ(session.CommitTrans(), 0) << session.GetErrorText().toStdString();
    EXPECT_FALSE(session.IsInTransaction());
    EXPECT_EQ(count(), "1");

    // BEGIN ... END in one text leaves none open.
    run("BEGIN; INSERT INTO t VALUES (3); END");
    EXPECT_FALSE(session.IsInTransaction());
    EXPECT_EQ(count(), "2");
}

TEST(SqliteValues, a_locked_database_is_waited_for_up_to_the_time_out)
{
    QTemporaryDir dir;
    const QString path = TestSupport::makeSqliteFile(dir, "CREATE TABLE t (x INTEGER);");
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Connecting waits for the lock instead of failing at once.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    QElapsedTimer timer;
    timer.start();
    CADODatabase session;
    const bool opened = session.Open("Provider=SQLite;Data Source=" + path);
    const qint64 waited = timer.elapsed();
    // Joined before any ASSERT can return, because destroying a std::thread that is still joinable
    // ends the program, and the thread uses holder.
    release.join();
    ASSERT_TRUE(opened) << session.GetErrorText().toStdString();
    EXPECT_GE(waited, 500);

    // A statement reports the lock only after the command time-out.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A one-second time-out, so the failing Open must take at least 900 ms before it reports the
    // lock.
    session.SetCommandTimeout(1);
    CADORecordset rs(&session);
    timer.restart();
    EXPECT_FALSE(rs.Open("SELECT * FROM t"));
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_TRUE(rs.GetErrorText().contains("database is locked"))
        << rs.GetErrorText().toStdString();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(rs.Open("SELECT * FROM t")) << rs.GetErrorText().toStdString();
}
