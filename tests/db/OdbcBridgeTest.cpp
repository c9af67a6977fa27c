/*
 * Exercises the ODBC bridge against the PostgreSQL test server and against MariaDB. On PostgreSQL
 * it checks long text, JSON, XML, numeric and byte values read whole across the bound width and
 * the piecewise read blocks, exact-name catalogue restrictions, and a failed long read leaving the
 * caller's text untouched. Each value is checked against an MD5 hash computed by the server. The
 * MariaDB suite checks result counts and shown values through ProviderTest::dump, bound
 * parameters, and exact table names. Both fixtures open one session per test and skip when their
 * server is not configured.
 */
#include "DbTestSupport.h"

#include "TestSupport.h"
#include "db/CADOCommand.h"
#include "db/FieldText.h"
#include "db/ado/AdoConnection.h"

#include <QCryptographicHash>

using namespace Ado;

namespace {

// Opens the bridge session to the PostgreSQL test server before each test; run fails the test on
// the first error.
class OdbcBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_POSTGRES();
        ASSERT_TRUE(m_session.Open(odbcPostgresConnection()))
            << m_session.GetErrorText().toStdString();
    }
    // Runs a text and walks all of its results so every statement has run; errors after the first
    // result are not checked.
    void run(const QString &text)
    {
        CADORecordset rs(&m_session);
        ASSERT_TRUE(rs.Open(text)) << rs.GetErrorText().toStdString();
        long affected = 0;
        while (rs.NextRecordset(&affected)) {
        }
    }

    CADODatabase m_session;
};

// Hex MD5 of the given bytes, the same form that PostgreSQL's md5() returns.
QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST_F(OdbcBridge, long_values_over_the_bound_width_are_read_whole)
{
    // Lengths around the bound widths (256 characters, 16 KB read blocks) in every kind of
    // column that is read in pieces: texts as UTF-8 and as UTF-16, JSON, decimals, bytes.
    const int lengths[] = {255, 256, 257, 1025, 16383, 16384, 16385, 16386, 32769, 100001};
    // Each expression is a template whose %1 becomes a length. Multibyte cases keep the UTF-8 byte
    // length near the target: for 256, 85 three-byte characters plus one 'b' make 256 bytes. The
    // name type is capped at 63 characters by least().
    const char *const expressions[] = {
        "repeat('a', %1)::text",
        "(repeat('日', %1 / 3) || repeat('b', %1 % 3))::text",
        "(repeat('x', %1 - 1) || 'é')::varchar",
        "('[\"' || repeat('j', %1) || '\"]')::json",
        "('[\"' || repeat('日', %1 / 3) || '\"]')::json",
        "(repeat('9', %1) || '.5')::numeric",
        "('<a>' || repeat('x', %1) || '</a>')::xml",
        "repeat('n', least(%1, 63))::name",
        "convert_to(repeat('z', %1 - 1) || 'q', 'UTF8')",
    };
    for (const char *expression : expressions) {
        for (const int length : lengths) {
            const QString value = QString::fromLatin1(expression).arg(length);
            // The convert_to expression gives bytes instead of text, so it is hashed directly and
            // read as a Variant.
            const bool bytes = QString::fromLatin1(expression).startsWith("convert_to");
            CADORecordset rs(&m_session);
            // The expression appears twice, once as the value and once inside md5, so the server
            // hashes exactly what it sends; text types are hashed through their ::text form.
            ASSERT_TRUE(rs.Open(QString(bytes ? "SELECT %1 AS v, md5(%1) AS h"
                                              : "SELECT %1 AS v, md5((%1)::text) AS h")
                                    .arg(value)))
                << rs.GetErrorText().toStdString();
            QString expected;
            ASSERT_TRUE(rs.GetFieldText(1, expected));
            if (bytes) {
                Variant v;
                ASSERT_TRUE(rs.GetValue(0, v)) << rs.GetErrorText().toStdString();
                // All bytes of 'z'…'q' are single-byte in UTF-8, so the byte count must equal
                // length exactly.
                EXPECT_EQ(v.bytes().size(), length) << expression;
                EXPECT_EQ(md5(v.bytes()), expected) << expression << " " << length;
                QString shown;
                ASSERT_TRUE(rs.GetFieldText(0, shown));
                // Bytes have no text form here: the shown text is either empty or the binary
                // marker, never a cut rendering.
                EXPECT_TRUE(shown.isEmpty() || shown == BinaryMarker) << expression;
            } else {
                QString text;
                ASSERT_TRUE(rs.GetFieldText(0, text)) << rs.GetErrorText().toStdString();
                // Re-encoding the client's text to UTF-8 must give the server's hash; a value cut
                // or doubled at any block boundary changes the hash, and the length in the message
                // shows by how much.
                EXPECT_EQ(md5(text.toUtf8()), expected)
                    << expression << " " << length << " read " << text.size();
            }
        }
    }
}

TEST_F(OdbcBridge, a_table_column_of_long_texts_reads_whole_in_every_row)
{
    run("DROP TABLE IF EXISTS ob_long; CREATE TABLE ob_long (id int, t text, v varchar(20))");
    // Rows 1 to 10 hold 16381 to 16390 copies of 'A' to 'J', so every row straddles the 16 KB
    // block, and each row's length and letter are checked separately.
    run("INSERT INTO ob_long SELECT n, repeat(chr(64 + n), 16380 + n), repeat('日', 20) "
        "FROM generate_series(1, 10) n");
    CADORecordset rs(&m_session);
    ASSERT_TRUE(rs.Open("SELECT id, t, v FROM ob_long ORDER BY id"));
    int rows = 0;
    while (!rs.IsEOF()) {
        ++rows;
        QString text, varchar;
        ASSERT_TRUE(rs.GetFieldText(1, text)) << rs.GetErrorText().toStdString();
        ASSERT_TRUE(rs.GetFieldText(2, varchar));
        // The length and letter follow from the row count, which matches id because of the ORDER
        // BY.
        EXPECT_EQ(text, QString(16380 + rows, QChar(64 + rows)));
        EXPECT_EQ(varchar, QString(20, QChar(0x65E5)));
        ASSERT_TRUE(rs.MoveNext());
    }
    EXPECT_EQ(rows, 10);
    rs.Close();
    run("DROP TABLE ob_long");
}

// An underscore is a LIKE wildcard, so sx1, tx1, ax1 and fx1 would match s_1, t_1, a_1 and f_1 if
// the restrictions were passed as patterns.
TEST_F(OdbcBridge, catalogue_restrictions_are_names_not_patterns)
{
    run("DROP SCHEMA IF EXISTS s_1 CASCADE; DROP SCHEMA IF EXISTS sx1 CASCADE;"
        "CREATE SCHEMA s_1; CREATE SCHEMA sx1;"
        "CREATE TABLE s_1.t_1 (a_1 int PRIMARY KEY, ax1 int);"
        "CREATE TABLE s_1.tx1 (b int PRIMARY KEY);"
        "CREATE TABLE sx1.t_1 (c int PRIMARY KEY);"
        "CREATE FUNCTION s_1.f_1(p_1 int) RETURNS int LANGUAGE sql AS 'SELECT 1';"
        "CREATE FUNCTION s_1.fx1(q int) RETURNS int LANGUAGE sql AS 'SELECT 2'");
    // Opens a schema rowset and returns each row as dot-joined cells in a sorted, space-joined
    // list.
    auto read = [&](int schema, const QStringList &restrictions, const QStringList &names) {
        CADORecordset rs(&m_session);
        EXPECT_TRUE(rs.OpenSchema(schema, restrictions)) << rs.GetErrorText().toStdString();
        QStringList rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (const QString &name : names) {
                QString text;
                rs.GetValueText(name, text);
                cells.append(text);
            }
            rows.append(cells.join('.'));
        }
        // Sorting makes the expected strings independent of the order the driver returns its rows
        // in.
        rows.sort();
        return rows.join(' ');
    };
    EXPECT_EQ(read(adSchemaTables, {QString(), "s_1"}, {"TABLE_SCHEMA", "TABLE_NAME"}),
              "s_1.t_1 s_1.tx1");
    // With only the table name given, both schemas' t_1 tables appear, but tx1 does not.
    EXPECT_EQ(read(adSchemaTables, {QString(), QString(), "t_1"}, {"TABLE_SCHEMA", "TABLE_NAME"}),
              "s_1.t_1 sx1.t_1");
    EXPECT_EQ(read(adSchemaColumns, {QString(), "s_1", "t_1"},
                   {"TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"}),
              "s_1.t_1.a_1 s_1.t_1.ax1");
    EXPECT_EQ(read(adSchemaColumns, {QString(), "s_1", "t_1", "a_1"}, {"COLUMN_NAME"}), "a_1");
    EXPECT_EQ(read(adSchemaPrimaryKeys, {QString(), "s_1", "t_1"}, {"TABLE_SCHEMA", "COLUMN_NAME"}),
              "s_1.a_1");
    EXPECT_EQ(read(adSchemaProcedures, {QString(), "s_1", "f_1"},
                   {"PROCEDURE_SCHEMA", "PROCEDURE_NAME"}),
              "s_1.f_1");
    run("DROP SCHEMA s_1 CASCADE; DROP SCHEMA sx1 CASCADE");
}

// 5000 characters exceed the bound width, so the rest must be fetched in pieces after the open.
TEST_F(OdbcBridge, a_long_value_that_cannot_be_read_whole_is_an_error_not_a_cut_value)
{
    // The rest of the value is gone with the connection: what was bound (256 characters)
    // must not pass for the value.
    CADORecordset rs(&m_session);
    ASSERT_TRUE(rs.Open("SELECT repeat('a', 5000) AS t, "
                        "('\"' || repeat('b', 4998) || '\"')::json AS j"));
    // Closing the session before any field is read leaves the unread part of each value
    // unreachable.
    m_session.Close();
    for (int column : {0, 1}) {
        QString text = QStringLiteral("unchanged");
        // Either the read succeeds with the full 5000 characters, or it fails and leaves the
        // caller's text as it was; the JSON value is also 5000 characters with its quotes.
        if (rs.GetFieldText(column, text))
            EXPECT_EQ(text.size(), 5000) << column;
        else
            EXPECT_EQ(text, "unchanged") << column;
    }
}

// The bridge to MariaDB Connector/ODBC ("MariaDB Unicode"), a smaller suite than the native
// provider's: results in order, the shown values, bound parameters and exact catalogue names.
class OdbcBridgeMariaDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_MARIADB();
        ASSERT_TRUE(m_session.Open(odbcMariaDbConnection()))
            << m_session.GetErrorText().toStdString();
    }
    // Drops the tables this test made (tests of the suite run at once on the server).
    void TearDown() override
    {
        // dump is used only to run the drop; its output is ignored.
        for (const QString &table : m_tables)
            ProviderTest::dump(m_session, "DROP TABLE IF EXISTS " + table);
    }
    CADODatabase m_session;
    QStringList m_tables;
};

TEST_F(OdbcBridgeMariaDb, results_in_order_with_counts_and_values_as_stored)
{
    m_tables << "ob_m";
    // Confirms that the bridge really reached a MariaDB server through the driver.
    EXPECT_EQ(m_session.connection()->property("DBMS Name").text(), "MariaDB");
    const QString out = ProviderTest::dump(
        m_session,
        "DROP TABLE IF EXISTS ob_m; CREATE TABLE ob_m (id INT PRIMARY KEY, at DATETIME(6), "
        "note VARCHAR(20), amount DECIMAL(12,3), data BLOB);"
        "INSERT INTO ob_m VALUES (1, '2024-01-02 03:04:05.123456', '日本語', 12.5, X'0102'), "
        "(2, NULL, 'it''s', -0.001, NULL);"
        "UPDATE ob_m SET note = note WHERE id > 5;"
        "SELECT id, at, note, amount, data FROM ob_m ORDER BY id");
    // dump numbers each result. The DROP and CREATE give -1, the INSERT affects 2 rows, and the
    // UPDATE matches no rows because the ids are 1 and 2; the header line comes before the rows.
    EXPECT_TRUE(out.startsWith("#1 affected=-1\n#2 affected=-1\n#3 affected=2\n#4 affected=0\n"
                               "#5 id\tat\tnote\tamount\tdata\n"))
        << out.toStdString();
    // Either form of the DATETIME(6) fraction is accepted, three or six digits. The DECIMAL scale
    // of 3 shows 12.5 as 12.500.
    EXPECT_TRUE(out.endsWith("1\t2024/01/02 03:04:05.123\t日本語\t12.500\t<Binary>\n"
                             "2\t<NULL>\tit's\t-0.001\t<NULL>\n")
                || out.endsWith("1\t2024/01/02 03:04:05.123456\t日本語\t12.500\t<Binary>\n"
                                "2\t<NULL>\tit's\t-0.001\t<NULL>\n"))
        << out.toStdString();
}

TEST_F(OdbcBridgeMariaDb, parameters_are_bound_and_names_are_not_patterns)
{
    m_tables << "ob_1" << "obx1";
    ProviderTest::dump(m_session, "DROP TABLE IF EXISTS ob_1; DROP TABLE IF EXISTS obx1; "
                                  "CREATE TABLE ob_1 (a_1 INT PRIMARY KEY, v VARCHAR(10)); "
                                  "CREATE TABLE obx1 (b INT); "
                                  "INSERT INTO ob_1 VALUES (1, 'one'), (2, 'two')");
    // The :id parameter is bound through the bridge instead of being pasted into the text.
    CADOCommand select(&m_session, "SELECT v FROM ob_1 WHERE a_1 = :id");
    select.AddParameter("id", adVariant, adParamInput, 0, Variant::fromText("2"));
    CADORecordset rs(&m_session);
    ASSERT_TRUE(rs.ExecuteCommand(select, adUseServer, adCmdText))
        << rs.GetErrorText().toStdString();
    QString text;
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "two");

    CADORecordset tables(&m_session);
    // ob_1 with "_" as a wildcard would also match obx1, so the list must hold only the exact
    // name.
    ASSERT_TRUE(tables.OpenSchema(adSchemaTables, QStringList{QString(), QString(), "ob_1"}))
        << tables.GetErrorText().toStdString();
    QStringList names;
    for (; !tables.IsEOF(); tables.MoveNext()) {
        tables.GetValueText("TABLE_NAME", text);
        names.append(text);
    }
    EXPECT_EQ(names, QStringList{"ob_1"});
}
