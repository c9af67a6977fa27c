/*
 * Checks the native MariaDB provider against a live server. It covers how ADO connection keys
 * become client settings, how each listed column type is shown and typed in plain and prepared
 * results, field sizes and nullability, and the session's transaction flag when the user types
 * COMMIT or ROLLBACK. It also covers how server errors map to status codes, statements run while a
 * fetch is under way, catalogue restrictions matched as exact names, and a server lost mid-fetch.
 * Server tests share MariaServerTest: it opens one session per test, runs texts through run and
 * first, and at teardown runs each statement the test put in m_cleanup. The lost-server test
 * starts a throwaway server of its own so the kill reaches no shared one.
 */
#include "DbTestSupport.h"

#include "TestSupport.h"
#include "ThrowawayMariaDb.h"
#include "db/CADOCommand.h"
#include "db/ado/AdoConnection.h"
#include "db/ado/AdoRecordset.h"
#include "db/ado/ConnectionString.h"
#include "db/mariadb/MariaSession.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace Ado;

// Needs no server: settingsFor is a pure mapping from a parsed connection string, a typed user and
// password, and a connect timeout to MariaHandle settings.
TEST(MariaMapping, ado_keys_become_connection_settings)
{
    // One row per string, with the host, port, database and user it must yield; an empty expected
    // text means the key is absent.
    const struct
    {
        const char *text;
        const char *host;
        unsigned port;
        const char *database;
        const char *user;
    } cases[] = {
        {"Data Source=db.example:3307;Initial Catalog=shop;User ID=u", "db.example", 3307, "shop",
         "u"},
        {"Data Source=db.example;Initial Catalog=shop", "db.example", 3306, "shop", ""},
        {"Data Source=[::1]:3310", "::1", 3310, "", ""},
        {"Data Source=h;Port=3399", "h", 3399, "", ""},
    };
    // Each case passes an empty user and password and a timeout of 7, so the string alone decides
    // the fields and the timeout is passed through. The second case has no port and expects 3306.
    // The third expects the brackets of an IPv6 host to be removed and the port after them to be
    // split off.
    for (const auto &c : cases) {
        const MariaHandle::Settings s
            = MariaSession::settingsFor(ConnectionString(QString::fromLatin1(c.text)), {}, {}, 7);
        EXPECT_EQ(s.host, QByteArray(c.host)) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.database, QByteArray(c.database)) << c.text;
        EXPECT_EQ(s.user, QByteArray(c.user)) << c.text;
        EXPECT_EQ(s.connectTimeout, 7u) << c.text;
    }
    // The log-in dialog's user and password take the place of the string's.
    const MariaHandle::Settings typed = MariaSession::settingsFor(
        ConnectionString("Data Source=h;User ID=a;Password=b"), "typed", "secret", 0);
    EXPECT_EQ(typed.user, "typed");
    EXPECT_EQ(typed.password, "secret");
}

namespace {

// Shared by the tests that need the MariaDB test server; each test gets a fresh session on it.
class MariaServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips the test before any connection is tried when no MariaDB test server is configured.
        SKIP_WITHOUT_MARIADB();
        m_connection = TestSupport::mariadbConnection();
        ASSERT_TRUE(m_session.Open(m_connection)) << m_session.GetErrorText().toStdString();
    }
    // Runs each cleanup statement even if the test failed part way, so tables and databases it
    // made don't leak into later tests. Errors from these drops are ignored.
    void TearDown() override
    {
        for (const QString &statement : m_cleanup)
            run(statement);
    }
    // Runs a text to its end; the first error text, or empty.
    QString run(const QString &text)
    {
        // A fresh record set on the shared session; it is destroyed on return.
        CADORecordset rs(&m_session);
        if (!rs.Open(text))
            return rs.GetErrorText();
        // Walks every result of a multi-statement text. This makes the server run each statement,
        // and an error in a later statement shows in the error code afterwards.
        while (rs.NextRecordset()) {
        }
        // Only a nonzero error code after the walk counts as a failure, so an empty return means
        // that every statement succeeded.
        return rs.GetErrorCode() ? rs.GetErrorText() : QString();
    }
    // Returns the first field of the first row as shown text. NULL and binary values become
    // readable tags, and a failed open or read becomes "ERROR " followed by the error text.
    QString first(const QString &text)
    {
        CADORecordset rs(&m_session);
        // With markers on, GetFieldText reports NULL and binary values as NullMarker and
        // BinaryMarker instead of plain text.
        rs.SetMarkers();
        QString value;
        if (!rs.Open(text) || !rs.GetFieldText(0, value))
            return "ERROR " + rs.GetErrorText();
        return value == NullMarker ? QStringLiteral("<NULL>")
               : value == BinaryMarker ? QStringLiteral("<Binary>")
                                       : value;
    }

    QString m_connection;
    CADODatabase m_session;
    // Statements that TearDown runs in order. Tests append them before they create anything, so a
    // failed assertion still leaves a cleanup behind.
    QStringList m_cleanup;
};

} // namespace

// Each type as a column of a table, a value inserted as SQL, the text shown and the ADO type.
// The same value read through a prepared statement (a parameter in the text) shows the same.
TEST_F(MariaServerTest, every_type_is_shown_as_the_server_holds_it)
{
    // Each row gives a column type, a SQL literal inserted into it, the exact text expected back,
    // and the ADO type the field must report. Zero dates, the TIME limits, unsigned maxima and the
    // minimum BIGINT sit at the edges of conversion.
    const struct
    {
        const char *type;
        const char *literal;
        const char *shown;
        int adoType;
    } cases[] = {
        {"TINYINT", "-128", "-128", adTinyInt},
        {"TINYINT UNSIGNED", "255", "255", adUnsignedTinyInt},
        {"SMALLINT UNSIGNED", "65535", "65535", adUnsignedSmallInt},
        {"MEDIUMINT", "-8388608", "-8388608", adInteger},
        {"INT UNSIGNED", "4294967295", "4294967295", adUnsignedInt},
        {"BIGINT", "-9223372036854775808", "-9223372036854775808", adBigInt},
        {"BIGINT UNSIGNED", "18446744073709551615", "18446744073709551615", adUnsignedBigInt},
        {"BIGINT UNSIGNED", "9223372036854775808", "9223372036854775808", adUnsignedBigInt},
        {"DECIMAL(30,10)", "'-12345678901234567890.0123456789'", "-12345678901234567890.0123456789",
         adNumeric},
        {"DECIMAL(5,2) UNSIGNED", "'0.50'", "0.50", adNumeric},
        {"DOUBLE", "0.5", "0.5", adDouble},
        {"FLOAT", "1.5", "1.5", adSingle},
        {"DATE", "'2024-02-29'", "2024/02/29", adDBDate},
        {"DATE", "'0000-00-00'", "0000-00-00", adDBDate},
        {"DATE", "'2024-00-00'", "2024-00-00", adDBDate},
        {"DATETIME", "'2024-01-02 03:04:05'", "2024/01/02 03:04:05", adDBTimeStamp},
        {"DATETIME", "'2024-01-02 00:00:00'", "2024/01/02", adDBTimeStamp},
        {"DATETIME(6)", "'2024-01-02 03:04:05.123456'", "2024/01/02 03:04:05.123456",
         adDBTimeStamp},
        {"DATETIME(6)", "'0999-12-31 23:59:59.000001'", "0999/12/31 23:59:59.000001",
         adDBTimeStamp},
        {"DATETIME", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00", adDBTimeStamp},
        {"TIMESTAMP(3)", "'2024-06-30 12:00:00.250'", "2024/06/30 12:00:00.250", adDBTimeStamp},
        {"TIME", "'-12:34:56'", "-12:34:56", adDBTime},
        {"TIME", "'838:59:59'", "838:59:59", adDBTime},
        {"TIME(6)", "'12:34:56.5'", "12:34:56.500000", adDBTime},
        {"YEAR", "2024", "2024", adSmallInt},
        {"YEAR", "0", "0000", adSmallInt},
        {"BIT(1)", "b'1'", "1", adVarWChar},
        {"BIT(5)", "b'00101'", "00101", adVarWChar},
        {"BIT(12)", "b'100000000001'", "100000000001", adVarWChar},
        {"ENUM('small','large')", "'large'", "large", adVarWChar},
        {"SET('x','y','z')", "'x,z'", "x,z", adVarWChar},
        {"JSON", "'{\"a\": [1, \"日本\"]}'", "{\"a\": [1, \"日本\"]}", adLongVarWChar},
        {"CHAR(5)", "'ab'", "ab", adWChar},
        {"VARCHAR(10)", "'日本語😀'", "日本語😀", adVarWChar},
        {"TEXT", "'it''s \\\\ here'", "it's \\ here", adLongVarWChar},
        {"VARBINARY(4)", "X'00FF'", "<Binary>", adVarBinary},
        {"BINARY(2)", "X'0102'", "<Binary>", adBinary},
        {"BLOB", "X'000102'", "<Binary>", adLongVarBinary},
        {"VARCHAR(10) CHARACTER SET latin1", "'café'", "café", adVarWChar},
    };
    m_cleanup << "DROP TABLE IF EXISTS mt_types";
    // Clearing sql_mode for this session lets the zero-date literals below be stored. The record
    // sets opened later share the session, so they see the same mode.
    ASSERT_EQ(run("SET SESSION sql_mode = ''"), QString()); // zero dates allowed
    // The table is dropped and made again for each case, so each row sees exactly one typed column
    // holding the value in row 1 and NULL in row 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.literal);
        ASSERT_EQ(run(QStringLiteral("DROP TABLE IF EXISTS mt_types; CREATE TABLE mt_types "
                                     "(id INT PRIMARY KEY, v %1); INSERT INTO mt_types VALUES "
                                     "(1, %2), (2, NULL)")
                          .arg(QString::fromUtf8(c.type), QString::fromUtf8(c.literal))),
                  QString());
        CADORecordset rs(&m_session);
        rs.SetMarkers();
        // The ORDER BY puts the literal's row first and the NULL row second, which is the order
        // the reads below depend on.
        ASSERT_TRUE(rs.Open("SELECT v FROM mt_types ORDER BY id"));
        EXPECT_EQ(rs.GetFieldInfo(0).type, c.adoType);
        // Maps BinaryMarker to the "<Binary>" tag used in the table; any other text is compared as
        // it stands.
        auto shown = [](const QString &text) {
            return text == BinaryMarker ? std::string("<Binary>") : text.toStdString();
        };
        QString text;
        ASSERT_TRUE(rs.GetFieldText(0, text));
        EXPECT_EQ(shown(text), c.shown);
        ASSERT_TRUE(rs.MoveNext());
        ASSERT_TRUE(rs.GetFieldText(0, text));
        // The NULL row must come back as the marker for every type, not as an empty or zero text.
        EXPECT_EQ(text, NullMarker);

        // The binary protocol of a prepared statement shows the same.
        CADOCommand command(&m_session, "SELECT v FROM mt_types WHERE id = :id");
        // Binding id through a parameter sends the same SELECT as a prepared statement, so the
        // server returns the row in its binary protocol rather than as text. The shown text and
        // the ADO type must still match the plain read above.
        command.AddParameter("id", adVariant, adParamInput, 0, Variant::fromText("1"));
        CADORecordset bound(&m_session);
        bound.SetMarkers();
        ASSERT_TRUE(bound.ExecuteCommand(command, adUseServer, adCmdText))
            << bound.GetErrorText().toStdString();
        ASSERT_TRUE(bound.GetFieldText(0, text));
        EXPECT_EQ(shown(text), c.shown);
        EXPECT_EQ(bound.GetFieldInfo(0).type, c.adoType);
    }
    // The bytes themselves, when asked for.
    ASSERT_EQ(run("DROP TABLE IF EXISTS mt_types; CREATE TABLE mt_types (v BLOB); "
                  "INSERT INTO mt_types VALUES (X'00FF10')"),
              QString());
    // Without SetMarkers the record set hands over the BLOB's raw bytes through GetValue. The
    // embedded zero byte checks that the length is kept and not cut at the first zero.
    CADORecordset rs(&m_session);
    ASSERT_TRUE(rs.Open("SELECT v FROM mt_types"));
    Variant bytes;
    ASSERT_TRUE(rs.GetValue(0, bytes));
    EXPECT_EQ(bytes.bytes(), QByteArray("\x00\xff\x10", 3));
}

// Checks that each shown text, used as a literal in a WHERE clause, matches the stored row, so a
// user can copy a displayed value back into a query.
TEST_F(MariaServerTest, shown_values_written_back_find_the_stored_ones)
{
    m_cleanup << "DROP TABLE IF EXISTS mt_back";
    // The values are at hard edges: a microsecond fraction, a zero date, a negative TIME with a
    // fraction, the largest unsigned BIGINT, an ENUM and a multi-member SET.
    ASSERT_EQ(run("SET SESSION sql_mode = ''; DROP TABLE IF EXISTS mt_back; CREATE TABLE "
                  "mt_back (d DATETIME(6), z DATE, t TIME(3), u BIGINT UNSIGNED, e ENUM('a','b'), "
                  "s SET('x','y')); INSERT INTO mt_back VALUES ('2024-01-02 03:04:05.000007', "
                  "'0000-00-00', '-01:02:03.500', 18446744073709551615, 'b', 'x,y')"),
              QString());
    for (const char *column : {"d", "z", "t", "u", "e", "s"}) {
        const QString shown = first(QStringLiteral("SELECT %1 FROM mt_back").arg(column));
        // The shown text is quoted as a string literal, so the server's own conversion must turn
        // it back into the stored value; a count other than "1" means the display lost or changed
        // something.
        EXPECT_EQ(first(QStringLiteral("SELECT COUNT(*) FROM mt_back WHERE %1 = '%2'")
                            .arg(column, shown)),
                  "1")
            << column << " " << shown.toStdString();
    }
}

// Reads the metadata the provider derives from the result's column definitions rather than from
// the values.
TEST_F(MariaServerTest, fields_know_sizes_nullability_and_unsigned_types)
{
    m_cleanup << "DROP TABLE IF EXISTS mt_fields";
    ASSERT_EQ(run("DROP TABLE IF EXISTS mt_fields; CREATE TABLE mt_fields (id INT UNSIGNED "
                  "AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL, price DECIMAL(12,3), "
                  "at DATETIME(6)); INSERT INTO mt_fields (name) VALUES ('x')"),
              QString());
    CADORecordset rs(&m_session);
    ASSERT_TRUE(rs.Open("SELECT id, name, price, at FROM mt_fields"));
    // id is the auto-increment primary key, so it may not be NULL; name is NOT NULL; price has no
    // constraint and so may be NULL.
    const auto id = rs.GetFieldInfo(0), name = rs.GetFieldInfo(1), price = rs.GetFieldInfo(2);
    EXPECT_EQ(id.type, adUnsignedInt);
    EXPECT_FALSE(id.attributes & adFldIsNullable);
    EXPECT_EQ(name.definedSize, 40);
    EXPECT_FALSE(name.attributes & adFldIsNullable);
    EXPECT_TRUE(price.attributes & adFldIsNullable);
    // Precision and scale come from the lower-level field through recordset(). DECIMAL(12,3) gives
    // 12 and 3, and DATETIME(6) reports its 6 fractional digits as its scale.
    EXPECT_EQ(rs.recordset()->field(2).precision, 12);
    EXPECT_EQ(rs.recordset()->field(2).scale, 3);
    EXPECT_EQ(rs.recordset()->field(3).scale, 6);
}

// The session keeps its own in-transaction flag, and statements typed inside a text must not leave
// it out of step with the server.
TEST_F(MariaServerTest, typed_transaction_statements_keep_the_session_flag_in_step)
{
    m_cleanup << "DROP TABLE IF EXISTS mt_tx";
    ASSERT_EQ(run("DROP TABLE IF EXISTS mt_tx; CREATE TABLE mt_tx (id INT)"), QString());
    // The session's own transaction survives a COMMIT typed by the user: the next statement
    // runs in a new one, which the session's rollback undoes.
    EXPECT_EQ(m_session.BeginTrans(), 1);
    // The typed COMMIT ends the session's transaction on the server; the flag still being true
    // means the session has opened a new one.
    ASSERT_EQ(run("INSERT INTO mt_tx VALUES (1); COMMIT"), QString());
    EXPECT_TRUE(m_session.IsInTransaction());
    ASSERT_EQ(run("INSERT INTO mt_tx VALUES (2)"), QString());
    // Only row 2 sits in the transaction after the typed COMMIT, so the rollback removes it and
    // leaves just row 1, as the GROUP_CONCAT check shows.
    EXPECT_EQ(m_session.RollbackTrans(), 0);
    EXPECT_FALSE(m_session.IsInTransaction());
    EXPECT_EQ(first("SELECT GROUP_CONCAT(id) FROM mt_tx"), "1");
    // A transaction the user starts shows in the flag, and so does its end.
    ASSERT_EQ(run("START TRANSACTION"), QString());
    EXPECT_TRUE(m_session.IsInTransaction());
    ASSERT_EQ(run("INSERT INTO mt_tx VALUES (3); ROLLBACK"), QString());
    EXPECT_FALSE(m_session.IsInTransaction());
    // The typed ROLLBACK removed row 3, so the count stays at the single row kept from the first
    // half.
    EXPECT_EQ(first("SELECT COUNT(*) FROM mt_tx"), "1");
}

// Each failing text must give the expected status code on the record set and the expected native
// error number on the connection's error list.
TEST_F(MariaServerTest, server_errors_map_to_status_codes)
{
    m_cleanup << "DROP TABLE IF EXISTS mt_err";
    ASSERT_EQ(run("DROP TABLE IF EXISTS mt_err; CREATE TABLE mt_err (id INT PRIMARY KEY); "
                  "INSERT INTO mt_err VALUES (1)"),
              QString());
    const struct
    {
        const char *text;
        Status code;
        int number;
    } cases[] = {
        {"SELEC 1", DB_E_ErrorsInCommand, 1064},
        {"SELECT * FROM mt_no_such_table", DB_E_ErrorsInCommand, 1146},
        {"SELECT no_such_column FROM mt_err", DB_E_ErrorsInCommand, 1054},
        {"INSERT INTO mt_err VALUES (1)", DB_E_IntegrityViolation, 1062},
    };
    // Each case opens a new record set on the same session, so earlier failures must not leave the
    // session unusable.
    for (const auto &c : cases) {
        CADORecordset rs(&m_session);
        EXPECT_FALSE(rs.Open(c.text)) << c.text;
        EXPECT_EQ(rs.GetErrorCode(), c.code) << c.text;
        const ErrorRecord *error = nullptr;
        // Takes the last entry of the connection's error list as the record of the statement that
        // just failed; an empty list fails the ASSERT below.
        const auto errors = m_session.connection()->errors();
        if (!errors.isEmpty())
            error = &errors.last();
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->nativeError, c.number) << c.text;
    }
    // A wrong password is an authentication failure.
    QString text = m_connection;
    // Replaces only the value after "Password=" up to the next semicolon, so the host, user and
    // database stay the same and only the log-in should fail.
    text.replace(QRegularExpression("Password=[^;]*"), "Password=wrong");
    CADODatabase other;
    EXPECT_FALSE(other.Open(text));
    // A separate CADODatabase is used so that the shared m_session, which TearDown still needs,
    // stays open.
    EXPECT_EQ(other.GetErrorCode(), DB_Sec_E_AuthFailed);
}

// A large result is still being streamed when a catalogue read and another statement run on the
// same session; the rest of the first result must arrive intact.
TEST_F(MariaServerTest, statements_and_schema_reads_during_a_fetch_leave_the_rows_whole)
{
    CADORecordset rs(&m_session);
    // Three results: 20000 generated rows, each carrying a 20-character string so the stream is
    // large, then a one-row result and a three-row one.
    ASSERT_TRUE(rs.Open("SELECT seq, REPEAT('y', 20) FROM seq_1_to_20000; SELECT 'second'; "
                        "SELECT seq FROM seq_1_to_3"));
    QString text;
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "1");
    // A catalogue read goes to the second connection; a statement takes the connection, and
    // the record set keeps the rest of its results in memory.
    CADORecordset schema(&m_session);
    ASSERT_TRUE(schema.OpenSchema(adSchemaTables)) << schema.GetErrorText().toStdString();
    // Runs a statement on the session while rs is past only its first row, which makes the record
    // set keep its remaining results in memory as the comment above states.
    EXPECT_EQ(first("SELECT 'other'"), "other");
    long rows = 1;
    // Counting starts at 1 for the row already read. The loop ends when MoveNext fails or when it
    // steps past the last row, so a truncated buffer would show as fewer than 20000.
    while (rs.MoveNext() && !rs.IsEOF())
        ++rows;
    EXPECT_EQ(rows, 20000);
    ASSERT_TRUE(rs.NextRecordset());
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "second");
    ASSERT_TRUE(rs.NextRecordset());
    // The third result, read after the interruption, must still hold all three rows.
    EXPECT_EQ(rs.RecordCount(), 3);
}

// Catalogue restrictions must be compared as exact names: underscores are not wildcards and case
// is not folded.
TEST_F(MariaServerTest, schema_rowsets_restrict_by_exact_names)
{
    // mt_S_1 is only queried, never created; the DROP IF EXISTS still runs in case the server made
    // it.
    for (const char *db : {"mt_s_1", "mt_sx1", "mt_S_1"})
        m_cleanup << QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db);
    // mt_sx1 matches mt_s_1 if "_" were a wildcard, so its table named parent would show up in the
    // wrong results. The two databases also hold a view, a procedure with IN, OUT and INOUT
    // parameters, and a function.
    ASSERT_EQ(run("DROP DATABASE IF EXISTS mt_s_1; DROP DATABASE IF EXISTS mt_sx1; "
                  "CREATE DATABASE mt_s_1; CREATE DATABASE mt_sx1; "
                  "CREATE TABLE mt_s_1.parent (id INT PRIMARY KEY, code CHAR(3) UNIQUE) "
                  "COMMENT 'the parents'; "
                  "CREATE TABLE mt_s_1.child (id INT, "
                  "parent_id INT DEFAULT 7 COMMENT 'its parent', "
                  "note VARCHAR(20) DEFAULT 'none', FOREIGN KEY fk_parent (parent_id) REFERENCES "
                  "mt_s_1.parent (id) ON DELETE CASCADE); "
                  "CREATE TABLE mt_sx1.parent (id INT); "
                  "CREATE VIEW mt_s_1.v AS SELECT id FROM mt_s_1.parent; "
                  "CREATE PROCEDURE mt_s_1.p(IN a INT, OUT b VARCHAR(10), INOUT c DECIMAL(5,2)) "
                  "SET b = 'x'; "
                  "CREATE FUNCTION mt_s_1.f(x INT) RETURNS BIGINT RETURN x * 2"),
              QString());
    CADORecordset rs(&m_session);
    // Reads the named column from the current row to the end of rs and joins the texts with
    // commas, so the expected strings also fix the order in which the rowset returns its rows.
    auto names = [&](const char *column) {
        QStringList list;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QString text;
            rs.GetValueText(column, text);
            list.append(text);
        }
        return list.join(',');
    };
    // Restrictions follow the schema rowset's column order: catalogue, then schema, then table and
    // type for tables. An empty QString leaves that position unrestricted.
    ASSERT_TRUE(rs.OpenSchema(adSchemaSchemata, QStringList{QString(), "mt_s_1"}));
    EXPECT_EQ(names("SCHEMA_NAME"), "mt_s_1");
    ASSERT_TRUE(rs.OpenSchema(adSchemaTables, QStringList{QString(), "mt_s_1"}));
    EXPECT_EQ(names("TABLE_NAME"), "child,parent,v");
    ASSERT_TRUE(rs.OpenSchema(adSchemaTables, QStringList{QString(), "mt_s_1", QString(), "VIEW"}));
    EXPECT_EQ(names("TABLE_NAME"), "v");
    // The catalogue may be named as the server's one or by the session's database.
    ASSERT_TRUE(rs.OpenSchema(adSchemaTables, QStringList{"def", "mt_s_1", "parent"}));
    EXPECT_EQ(names("DESCRIPTION"), "the parents");
    // An unknown catalogue name gives no rows instead of being ignored.
    ASSERT_TRUE(rs.OpenSchema(adSchemaTables, QStringList{"elsewhere", "mt_s_1", "parent"}));
    EXPECT_TRUE(rs.IsEOF());
    // Differs from mt_s_1 only in case, and it gives no rows.
    ASSERT_TRUE(rs.OpenSchema(adSchemaTables, QStringList{QString(), "mt_S_1"}));
    EXPECT_TRUE(rs.IsEOF());

    ASSERT_TRUE(rs.OpenSchema(adSchemaColumns, QStringList{QString(), "mt_s_1", "child"}));
    QStringList columns;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString name, def, has, description;
        rs.GetValueText("COLUMN_NAME", name);
        rs.GetValueText("COLUMN_DEFAULT", def);
        // The default flag is read with GetFieldText while the others use GetValueText; it must be
        // "0" for id, which has no default, and "1" for the other two.
        rs.GetFieldText("COLUMN_HASDEFAULT", has);
        rs.GetValueText("DESCRIPTION", description);
        columns.append(QStringList{name, def, has, description}.join('|'));
    }
    // Defaults come back as the server stores them: the number 7 bare, and the string quoted as
    // 'none'. Column comments appear as DESCRIPTION.
    EXPECT_EQ(columns.join(' '), "id||0| parent_id|7|1|its parent note|'none'|1|")
        << columns.join(' ').toStdString();

    // For foreign keys the fifth and sixth restrictions name the schema and table of the
    // referencing side, so this finds the key declared on child.
    ASSERT_TRUE(rs.OpenSchema(adSchemaForeignKeys,
                              QStringList{QString(), QString(), QString(), QString(), "mt_s_1",
                                          "child"}));
    ASSERT_FALSE(rs.IsEOF());
    QString text;
    rs.GetValueText("PK_TABLE_NAME", text);
    EXPECT_EQ(text, "parent");
    rs.GetValueText("DELETE_RULE", text);
    EXPECT_EQ(text, "CASCADE");
    rs.GetValueText("FK_NAME", text);
    EXPECT_EQ(text, "fk_parent");

    // Here the fifth restriction is the table name; the third, the index name, is left open.
    ASSERT_TRUE(rs.OpenSchema(adSchemaIndexes,
                              QStringList{QString(), "mt_s_1", QString(), QString(), "parent"}));
    // The UNIQUE column gives an index named after the column, listed after PRIMARY.
    EXPECT_EQ(names("INDEX_NAME"), "PRIMARY,code");
    ASSERT_TRUE(rs.OpenSchema(adSchemaPrimaryKeys, QStringList{QString(), "mt_s_1", "parent"}));
    EXPECT_EQ(names("COLUMN_NAME"), "id");

    // Procedures and functions are listed together, in name order.
    ASSERT_TRUE(rs.OpenSchema(adSchemaProcedures, QStringList{QString(), "mt_s_1"}));
    EXPECT_EQ(names("PROCEDURE_NAME"), "f,p");
    ASSERT_TRUE(rs.OpenSchema(adSchemaProcedureParameters, QStringList{QString(), "mt_s_1"}));
    QStringList parameters;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString routine, name, ordinal, type, dataType;
        rs.GetValueText("PROCEDURE_NAME", routine);
        rs.GetValueText("PARAMETER_NAME", name);
        rs.GetValueText("ORDINAL_POSITION", ordinal);
        rs.GetValueText("PARAMETER_TYPE", type);
        rs.GetValueText("DATA_TYPE", dataType);
        parameters.append(QStringList{routine, name, ordinal, type, dataType}.join(':'));
    }
    // Each entry is routine, name, position, parameter type and data type. The function's first
    // row is its result, with an empty name and position 0, and the procedure's three parameters
    // follow in declaration order.
    EXPECT_EQ(parameters.join(' '), "f::0:4:20 f:x:1:1:3 p:a:1:1:3 p:b:2:3:202 p:c:3:2:131");
    // With no schema asked for, the server's own functions are listed too.
    ASSERT_TRUE(rs.OpenSchema(adSchemaProcedures, QStringList{QString(), QString(), "CONCAT"}));
    // With no schema, the restriction on CONCAT must match exactly one row, which shows that
    // built-in functions are included.
    EXPECT_EQ(rs.RecordCount(), 1);
    ASSERT_TRUE(rs.OpenSchema(adSchemaDBInfoKeywords));
    // The keyword list is a fixed rowset from the provider; the bound only checks that it is not
    // nearly empty.
    EXPECT_GT(rs.RecordCount(), 200);
}

// The end of a server while rows stream, on a server of the test's own.
TEST(MariaOwnServer, a_server_lost_mid_fetch_is_reported_as_lost)
{
    // Skips unless a throwaway server can be started for this test.
    REQUIRE_THROWAWAY_MARIADB();
    ThrowawayMariaDb server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    CADODatabase session;
    ASSERT_TRUE(session.Open(server.connection())) << session.GetErrorText().toStdString();

    CADORecordset check(&session);
    // A quick round trip proves that the new server answers before the stream is started; the
    // record set is closed so only the long one is open at the kill.
    ASSERT_TRUE(check.Open("SELECT 'running'"));
    QString text;
    ASSERT_TRUE(check.GetFieldText(0, text));
    EXPECT_EQ(text, "running");
    check.Close();

    // The server ends while rows stream: an error, never a crash or a cut result taken for
    // the whole.
    CADORecordset rs(&session);
    // Five million rows of 200-character strings, far more than can arrive before the kill, so the
    // fetch must still be streaming when the server ends.
    ASSERT_TRUE(rs.Open("SELECT seq, REPEAT('y', 200) FROM seq_1_to_5000000"));
    // The first hundred moves happen while the server is alive and must succeed.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(rs.MoveNext());
    // Ends the server process while the result is partly read.
    server.kill();
    long rows = 100;
    bool failed = false;
    // Reads and moves until the end or the first failure. If the provider treated a dropped stream
    // as a normal end, the loop would stop with failed still false.
    while (!rs.IsEOF()) {
        if (!rs.GetFieldText(0, text) || !rs.MoveNext()) {
            failed = true;
            break;
        }
        ++rows;
    }
    EXPECT_TRUE(failed) << rows;
    // Fewer rows than the query asked for confirms the stream really was cut short.
    EXPECT_LT(rows, 5000000);
    // The error text must hold the provider's message for a lost connection rather than a generic
    // failure.
    EXPECT_TRUE(rs.GetErrorText().contains("サーバーとの接続が失われました"))
        << rs.GetErrorText().toStdString();
    rs.Close();
    CADORecordset late(&session);
    // The session is not reopened behind the caller's back, so any later statement fails with the
    // same lost-connection message.
    EXPECT_FALSE(late.Open("SELECT 1"));
    EXPECT_TRUE(late.GetErrorText().contains("サーバーとの接続が失われました"))
        << late.GetErrorText().toStdString();
}
