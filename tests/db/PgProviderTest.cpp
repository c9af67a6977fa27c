/*
 * Tests the native PostgreSQL provider at two levels. Pure functions come first: how an ADO
 * connection string turns into libpq keywords, how named markers become numbered parameters, and
 * how the server's date, time and bytea texts become shown text and values. Then the PgServerTest
 * fixture opens a real session and drives CADORecordset, CADOCommand and schema rowsets against
 * it. Its run and rows helpers execute SQL text and flatten the results into strings joined by "|"
 * and "\n" that each test compares. TearDown executes the statements queued in m_cleanup, so each
 * test appends the DROP for every object it creates.
 */
#include "DbTestSupport.h"

#include "TestSupport.h"
#include "db/CADOCommand.h"
#include "db/FieldText.h"
#include "db/ado/AdoConnection.h"
#include "db/ado/ConnectionString.h"
#include "db/pg/PgSession.h"
#include "db/pg/PgSqlText.h"
#include "db/pg/PgTypes.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

using namespace Ado;

// Each case gives a connection string, the typed user and password, a time-out argument and the
// expected pairs in order; the joined comparison checks the order too. In the first case,
// "db.example:5433" splits into host and port, Initial Catalog becomes dbname, the argument 15
// becomes connect_timeout=15, and SSLMode and Application_Name pass through lower-cased. In the
// second, the brackets around an IPv6 host are removed, a time-out of 0 adds no connect_timeout,
// and "p;w" passes unchanged because the pairs are never split on ';' again.
TEST(PgMapping, ado_keys_become_libpq_keywords)
{
    struct Case
    {
        const char *connection;
        const char *user;
        const char *password;
        int timeout;
        const char *expected; // "key=value" pairs joined by " "
    };
    const Case cases[] = {
        {"Provider=PostgreSQL;Data Source=db.example:5433;Initial Catalog=sales;User ID=bob;"
         "Password=se;SSLMode=require;Application_Name=q",
         "", "", 15,
         "host=db.example port=5433 dbname=sales user=bob password=se connect_timeout=15 "
         "sslmode=require application_name=q"},
        // Typed log-in values win; IPv6 with a port; ADO-only keys are dropped.
        {"Provider=PostgreSQL;Data Source=[::1]:6000;User ID=old;Password=old;Persist Security "
         "Info=False",
         "typed", "p;w", 0, "host=::1 port=6000 user=typed password=p;w"},
        // A host alone, the time-out from the string; keys libpq does not know (the ODBC
        // driver's options of an older profile) are left out.
        {"Provider=PostgreSQL;Data Source=localhost;Connect Timeout=3;UseDeclareFetch=1;"
         "SSLROOTCERT=/r.pem",
         "", "", 0, "host=localhost connect_timeout=3 sslrootcert=/r.pem"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connection);
        QStringList pairs;
        // Each key and value is a UTF-8 byte string; they are joined here only to build the text
        // the test compares.
        for (const auto &[key, value] :
             PgSession::connectParameters(ConnectionString(QString::fromUtf8(c.connection)),
                                          QString::fromUtf8(c.user),
                                          QString::fromUtf8(c.password), c.timeout))
            pairs.append(QString::fromUtf8(key + '=' + value));
        EXPECT_TEXT(pairs.join(' '), QString::fromUtf8(c.expected));
    }
}

// Markers may start with ':' or '@' and match parameter names without regard to case, so ":ID" and
// "@name" find "id" and "Name". A repeated marker reuses its number, which is why ":id" is $1 both
// times while order lists index 0 only once. An unknown name such as ":other" still gets a number,
// but its order entry is -1. statementCount ignores semicolons inside strings and comments and
// skips statements that are empty or hold only whitespace, so "; ;" after the last statement adds
// nothing.
TEST(PgSqlTextTest, markers_become_numbered_parameters_outside_quotes_and_comments)
{
    // The indices written into order point into this list.
    QList<Parameter> parameters(2);
    parameters[0].name = "id";
    parameters[1].name = "Name";
    struct Case
    {
        const char *text;
        const char *rewritten;
        // For each number $n, in turn, the index of its parameter in parameters, or -1 when no
        // parameter matched.
        QList<int> order;
        // The count statementCount gives for the original, unrewritten text.
        int statements;
    };
    const Case cases[] = {
        {"SELECT * FROM t WHERE id = :id AND name = @name OR id = :ID",
         "SELECT * FROM t WHERE id = $1 AND name = $2 OR id = $1", {0, 1}, 1},
        {"SELECT ':id', \"@name\", x::text, a[1:2] -- :id\n/* :id /* nested */ :id */ FROM t",
         "SELECT ':id', \"@name\", x::text, a[1:2] -- :id\n/* :id /* nested */ :id */ FROM t",
         {}, 1},
        {"SELECT $$ :id; $$, $f$ @name $f$, E'it\\'s :id', :other; ;",
         "SELECT $$ :id; $$, $f$ @name $f$, E'it\\'s :id', $1; ;", {-1}, 1},
        {"INSERT INTO t VALUES (:id); -- done;\nSELECT ';'",
         "INSERT INTO t VALUES ($1); -- done;\nSELECT ';'", {0}, 2},
        {"  ; -- nothing\n ;", "  ; -- nothing\n ;", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QList<int> order;
        EXPECT_TEXT(PgSqlText::rewriteParameters(QString::fromUtf8(c.text), parameters, order),
                    QString::fromUtf8(c.rewritten));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(PgSqlText::statementCount(QString::fromUtf8(c.text)), c.statements);
    }
}

// A value shows in the program's "yyyy/MM/dd" form only when that form can hold it; otherwise the
// server's text is kept verbatim, as with BC, infinity and years past 9999. A timestamp at
// midnight shows only the date. A fraction of up to three digits is padded to milliseconds (".5"
// becomes ".500"), while six digits stay as written. An offset is appended after the reformatted
// time. toDateTime fails for microseconds, for any offset, and for "24:00:00", although the shown
// text still carries them.
TEST(PgTypesTest, dates_and_times_in_the_program_format_or_as_the_server_wrote_them)
{
    struct Case
    {
        PgTypes::Kind kind;
        const char *server;
        const char *shown;
        // The value toDateTime is expected to return.
        bool isDate; // also readable as a date value
    };
    const Case cases[] = {
        {PgTypes::Date, "2024-03-04", "2024/03/04", true},
        {PgTypes::Date, "0044-03-15", "0044/03/15", true},
        {PgTypes::Date, "0044-03-15 BC", "0044-03-15 BC", false},
        {PgTypes::Date, "infinity", "infinity", false},
        {PgTypes::Date, "-infinity", "-infinity", false},
        {PgTypes::Date, "10000-01-01", "10000-01-01", false},
        {PgTypes::Timestamp, "2024-01-02 00:00:00", "2024/01/02", true},
        {PgTypes::Timestamp, "2024-01-02 12:00:00", "2024/01/02 12:00:00", true},
        {PgTypes::Timestamp, "2024-01-02 03:04:05.5", "2024/01/02 03:04:05.500", true},
        {PgTypes::Timestamp, "2024-01-02 03:04:05.678", "2024/01/02 03:04:05.678", true},
        {PgTypes::Timestamp, "2024-01-02 03:04:05.123456", "2024/01/02 03:04:05.123456", false},
        {PgTypes::Timestamp, "2024-01-02 00:00:00+09", "2024/01/02 00:00:00+09", false},
        {PgTypes::Timestamp, "2024-01-02 03:04:05.1+05:30", "2024/01/02 03:04:05.100+05:30", false},
        {PgTypes::Timestamp, "2024-01-02 03:04:05 BC", "2024-01-02 03:04:05 BC", false},
        {PgTypes::Timestamp, "infinity", "infinity", false},
        {PgTypes::Timestamp, "275760-09-13 00:00:00", "275760-09-13 00:00:00", false},
        {PgTypes::Time, "03:04:05", "03:04:05", true},
        {PgTypes::Time, "03:04:05.000001", "03:04:05.000001", false},
        {PgTypes::Time, "24:00:00", "24:00:00", false},
        {PgTypes::Time, "03:04:05-08", "03:04:05-08", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        // Both functions take a pointer and a byte length, so the length is measured here rather
        // than relying on a terminating NUL.
        const int n = int(qstrlen(c.server));
        QString shown;
        PgTypes::appendDateText(c.kind, c.server, n, shown);
        EXPECT_TEXT(shown, QString::fromUtf8(c.shown));
        // Only the success of the conversion is checked; the contents of value are not.
        DateTime value;
        EXPECT_EQ(PgTypes::toDateTime(c.kind, c.server, n, value), c.isDate);
    }
    // The hex form "\x" followed by digit pairs turns 8 input bytes into 3. The expected array is
    // given an explicit length because it starts with a NUL.
    EXPECT_EQ(PgTypes::decodeBytea("\\x00ff41", 8), QByteArray("\x00\xff" "A", 3));
    // The escape form: the 8 input bytes a, \, \, b, \, 0, 0, 1 decode to 'a', one backslash, 'b'
    // and the byte 0x01.
    EXPECT_EQ(PgTypes::decodeBytea("a\\\\b\\001", 8), QByteArray("a\\b\x01"));
}

namespace {

// Tests against the real server through the native provider.
class PgServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_POSTGRES();
        m_connection = TestSupport::postgresConnection();
        // Guards against a configured connection string that names another provider, which would
        // send these tests down a different code path.
        ASSERT_TRUE(ConnectionString(m_connection)
                        .value("Provider")
                        .compare("PostgreSQL", Qt::CaseInsensitive)
                    == 0);
        // The session's error text becomes the failure message, so a refused log-in shows why.
        ASSERT_TRUE(m_session.Open(m_connection)) << m_session.GetErrorText().toStdString();
    }
    void TearDown() override
    {
        // Statements run in the order they were appended, and their error texts are discarded.
        // TearDown also runs when a test fails after queuing a drop.
        for (const QString &statement : m_cleanup)
            run(statement);
    }
    // Runs a text and reads every result; the error text, or empty.
    QString run(const QString &text, CADODatabase *session = nullptr)
    {
        // A null session means the fixture's own; passing another CADODatabase runs the text on
        // that separate connection.
        CADORecordset rs(session ? session : &m_session);
        if (!rs.Open(text))
            return rs.GetErrorText();
        long affected = 0;
        // Stepping through every result runs each statement of a multi-statement text and lets a
        // later statement's error surface; the affected counts are not used.
        while (rs.NextRecordset(&affected)) {
        }
        // Whatever error the last step recorded; an empty text means every statement succeeded.
        return rs.GetErrorText();
    }
    // The shown texts of the first result's rows: cells joined by "|", rows by "\n".
    QString rows(const QString &text, CADODatabase *session = nullptr)
    {
        CADORecordset rs(session ? session : &m_session);
        // With markers on, GetFieldText returns the NullMarker and BinaryMarker sentinels for NULL
        // and binary cells; below they are mapped to the readable "<NULL>" and "<Binary>".
        rs.SetMarkers();
        if (!rs.Open(text))
            return "ERROR " + rs.GetErrorText();
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                QString cell;
                // A failed cell read ends the whole result with the error, so the caller never
                // sees a partial row.
                if (!rs.GetFieldText(i, cell))
                    return "ERROR " + rs.GetErrorText();
                cells.append(cell == NullMarker     ? QStringLiteral("<NULL>")
                             : cell == BinaryMarker ? QStringLiteral("<Binary>")
                                                    : cell);
            }
            out.append(cells.join('|'));
        }
        // A fetch that stopped early with an error still returns the rows read so far, followed by
        // an "ERROR" line.
        if (rs.GetErrorCode() != 0)
            out.append("ERROR " + rs.GetErrorText());
        // Only the first result is read; a result without rows gives an empty text.
        return out.join('\n');
    }

    // Kept so tests can open further sessions to the same server, as the lost-connection test
    // does.
    QString m_connection;
    CADODatabase m_session;
    // Statements TearDown runs; tests append drops here so that the objects they create are
    // removed.
    QStringList m_cleanup;
};

} // namespace

TEST_F(PgServerTest, every_type_is_shown_as_the_server_holds_it)
{
    // With the zone fixed, the timestamptz case is predictable: 03:04:05 at +00 shows as
    // 12:04:05+09.
    ASSERT_EQ(run("SET TimeZone = 'Asia/Tokyo'"), "");
    // The type is dropped first so that CREATE succeeds even when it already exists.
    ASSERT_EQ(run("DROP TYPE IF EXISTS pg_mood; CREATE TYPE pg_mood AS ENUM ('happy', 'sad')"), "");
    m_cleanup.append("DROP TYPE IF EXISTS pg_mood");
    struct Case
    {
        const char *expression;
        int type;
        const char *shown;
    };
    // Numeric values keep their scale ("1.50") and NaN. A float8 of 1e20 shows as "1E+20". Arrays,
    // intervals, inet, ranges, enums and bit strings map to adVarWChar with the server's text.
    // json, jsonb, xml and text map to adLongVarWChar. char(3) keeps its padding as adWChar. A
    // NULL int4 keeps adInteger.
    const Case cases[] = {
        {"true", adBoolean, "1"},
        {"false", adBoolean, "0"},
        {"32767::int2", adSmallInt, "32767"},
        {"(-2147483648)::int4", adInteger, "-2147483648"},
        {"9223372036854775807::int8", adBigInt, "9223372036854775807"},
        {"123456789012345678901234567890.123456789::numeric", adNumeric,
         "123456789012345678901234567890.123456789"},
        {"1.50::numeric(10,2)", adNumeric, "1.50"},
        {"'NaN'::numeric", adNumeric, "NaN"},
        {"0.5::float8", adDouble, "0.5"},
        {"1e20::float8", adDouble, "1E+20"},
        {"'Infinity'::float8", adDouble, "Infinity"},
        {"2.5::float4", adSingle, "2.5"},
        {"12.34::money", adCurrency, "$12.34"},
        {"'2024-03-04'::date", adDBDate, "2024/03/04"},
        {"'0044-03-15 BC'::date", adDBDate, "0044-03-15 BC"},
        {"'infinity'::date", adDBDate, "infinity"},
        {"'10000-01-01'::date", adDBDate, "10000-01-01"},
        {"'infinity'::timestamp", adDBTimeStamp, "infinity"},
        {"'-infinity'::timestamp", adDBTimeStamp, "-infinity"},
        {"'2024-01-02 00:00:00'::timestamp", adDBTimeStamp, "2024/01/02"},
        {"'2024-01-02 03:04:05.123456'::timestamp", adDBTimeStamp, "2024/01/02 03:04:05.123456"},
        {"'2024-01-02 03:04:05.12'::timestamp", adDBTimeStamp, "2024/01/02 03:04:05.120"},
        {"'2024-01-02 03:04:05.123456+00'::timestamptz", adDBTimeStamp,
         "2024/01/02 12:04:05.123456+09"},
        {"'12000-01-02 03:04:05'::timestamp", adDBTimeStamp, "12000-01-02 03:04:05"},
        {"'03:04:05.000001'::time", adDBTime, "03:04:05.000001"},
        {"'03:04:05+02'::timetz", adDBTime, "03:04:05+02"},
        {"'1 year 2 mons 3 days 04:05:06.7'::interval", adVarWChar,
         "1 year 2 mons 3 days 04:05:06.7"},
        {"ARRAY[1, NULL, 3]", adVarWChar, "{1,NULL,3}"},
        {"ARRAY['a b', '日本']", adVarWChar, "{\"a b\",日本}"},
        {"'{\"k\": [1, 2.50, \"値\"]}'::json", adLongVarWChar, "{\"k\": [1, 2.50, \"値\"]}"},
        {"'{\"k\": [1, 2.50]}'::jsonb", adLongVarWChar, "{\"k\": [1, 2.50]}"},
        {"'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11'::uuid", adGUID,
         "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
        {"'192.168.0.1/24'::inet", adVarWChar, "192.168.0.1/24"},
        {"'[1,10)'::int4range", adVarWChar, "[1,10)"},
        {"'sad'::pg_mood", adVarWChar, "sad"},
        {"B'1010'", adVarWChar, "1010"},
        {"'x'::char(3)", adWChar, "x  "},
        {"'改行\r\nと\tタブ'::varchar(10)", adVarWChar, "改行\r\nと\tタブ"},
        {"'é ß € 😀 𠀋'::text", adLongVarWChar, "é ß € 😀 𠀋"},
        {"'\\x0102'::bytea", adLongVarBinary, "<Binary>"},
        {"NULL::int4", adInteger, "<NULL>"},
        {"'<a>x</a>'::xml", adLongVarWChar, "<a>x</a>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // The expression is opened twice: here to read the field's type, and again inside rows for
        // the shown text.
        CADORecordset rs(&m_session);
        rs.SetMarkers();
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT %1 AS v").arg(QString::fromUtf8(c.expression))))
            << rs.GetErrorText().toStdString();
        EXPECT_EQ(rs.GetFieldInfo(0).type, c.type);
        EXPECT_TEXT(rows(QStringLiteral("SELECT %1 AS v").arg(QString::fromUtf8(c.expression))),
                    QString::fromUtf8(c.shown));
    }
}

// A shown value written back finds the stored one: long texts keep every character, and a
// timestamp with microseconds, a BC date and infinity make key conditions that match.
TEST_F(PgServerTest, shown_values_written_back_find_the_stored_ones)
{
    ASSERT_EQ(run("DROP TABLE IF EXISTS pg_round; CREATE TABLE pg_round (id int PRIMARY KEY, "
                  "body text, at timestamp, day date)"),
              "");
    m_cleanup.append("DROP TABLE IF EXISTS pg_round");
    QString japanese;
    // 100000 non-ASCII characters, cycling through 80 consecutive code points.
    for (int i = 0; i < 100000; ++i)
        japanese += QChar(0x3042 + i % 80);
    const QString ascii = QString(16385, 'a') + 'Z'; // past the ODBC bridge's 16 KB blocks
    // The timestamp and the date go in as text parameters, so the server parses the microseconds
    // and the BC era itself.
    CADOCommand insert(&m_session, "INSERT INTO pg_round VALUES (:id, :body, :at, :day)");
    insert.AddParameter("id", adInteger, adParamInput, 0, Variant::fromInt(1));
    insert.AddParameter("body", adVarWChar, adParamInput, 0, Variant::fromText(japanese));
    insert.AddParameter("at", adVarWChar, adParamInput, 0,
                        Variant::fromText("2024-01-02 03:04:05.123456"));
    insert.AddParameter("day", adVarWChar, adParamInput, 0, Variant::fromText("0044-03-15 BC"));
    ASSERT_TRUE(insert.Execute()) << insert.GetErrorText().toStdString();
    // The literal needs no quoting because ascii holds only 'a' and 'Z'.
    ASSERT_EQ(run(QStringLiteral("INSERT INTO pg_round VALUES (2, '%1', 'infinity', "
                                 "'10000-01-01')")
                      .arg(ascii)),
              "");

    const QStringList shown = rows("SELECT body, at, day FROM pg_round ORDER BY id").split('\n');
    ASSERT_EQ(shown.size(), 2);
    const QStringList first = shown[0].split('|');
    ASSERT_EQ(first.size(), 3);
    // The length is checked first so a truncation is reported as a size. EXPECT_TRUE below reports
    // only the outcome, not the two 100000-character texts.
    EXPECT_EQ(first[0].size(), 100000);
    EXPECT_TRUE(first[0] == japanese);
    EXPECT_EQ(first[1], "2024/01/02 03:04:05.123456");
    EXPECT_EQ(first[2], "0044-03-15 BC");
    const QStringList second = shown[1].split('|');
    EXPECT_TRUE(second[0] == ascii);
    EXPECT_EQ(second[1], "infinity");

    // The shown texts as the key conditions an edit builds.
    for (const QStringList &row : {first, second}) {
        // SET id = id changes nothing, but the affected count tells how many rows the WHERE
        // matched. A count of 1 means each shown text parses back to the exact stored value,
        // including the microseconds, the BC date, infinity and year 10000.
        CADOCommand find(&m_session,
                         "UPDATE pg_round SET id = id WHERE body = :b AND at = :a AND day = :d");
        find.AddParameter("b", adVarWChar, adParamInput, 0, Variant::fromText(row[0]));
        find.AddParameter("a", adVarWChar, adParamInput, 0, Variant::fromText(row[1]));
        find.AddParameter("d", adVarWChar, adParamInput, 0, Variant::fromText(row[2]));
        ASSERT_TRUE(find.Execute()) << find.GetErrorText().toStdString();
        EXPECT_EQ(find.GetRecordsAffected(), 1) << row[1].toStdString();
    }
    // Comparing against the server's md5 of body confirms that the stored UTF-8 bytes are the
    // same, independently of how the provider reads them back. toHex gives lower-case hex, as md5
    // in SQL does.
    const QByteArray digest
        = QCryptographicHash::hash(japanese.toUtf8(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(rows("SELECT md5(body) FROM pg_round WHERE id = 1"), QString::fromLatin1(digest));
}

// A bytea value shows the binary marker without being decoded, and whoever asks for its
// bytes gets them exactly, in either output format of the server: written back as a
// parameter, they equal the stored value on the server's side.
TEST_F(PgServerTest, binary_values_keep_every_byte_when_their_bytes_are_asked_for)
{
    ASSERT_EQ(run("DROP TABLE IF EXISTS pg_bin; CREATE TABLE pg_bin (id int PRIMARY KEY, "
                  "b bytea)"),
              "");
    m_cleanup.append("DROP TABLE IF EXISTS pg_bin");
    QByteArray every;
    // Because 7 is odd, i * 7 runs through all 256 byte values in each block of 256, and i / 256
    // shifts every block: i=1 gives 7, i=256 gives 1793 & 0xFF = 1.
    for (int i = 0; i < 100 * 1024; ++i)
        every.append(char((i * 7 + i / 256) & 0xFF)); // every byte value, NUL and '\\' too
    // A large value, an empty (non-NULL) value, and one holding a backslash and a quote.
    const QList<QPair<int, QByteArray>> stored{{1, every}, {2, QByteArray("")}, {3, "a\\b'c"}};
    for (const auto &[id, bytes] : stored) {
        CADOCommand insert(&m_session, "INSERT INTO pg_bin VALUES (:id, :b)");
        insert.AddParameter("id", adInteger, adParamInput, 0, Variant::fromInt(id));
        insert.AddParameter("b", adLongVarBinary, adParamInput, 0, Variant::fromBytes(bytes));
        ASSERT_TRUE(insert.Execute()) << insert.GetErrorText().toStdString();
    }
    ASSERT_EQ(run("INSERT INTO pg_bin VALUES (4, NULL)"), "");

    // Both bytea_output settings are read, because the server's text, and so the decoding, differs
    // between them.
    for (const char *format : {"hex", "escape"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(run(QStringLiteral("SET bytea_output = '%1'").arg(format)), "");
        CADORecordset rs(&m_session);
        rs.SetMarkers();
        // id < 10 leaves out the rows written back inside this loop (ids 100 and up), so each pass
        // sees only the four originals.
        ASSERT_TRUE(rs.Open("SELECT id, b FROM pg_bin WHERE id < 10 ORDER BY id"));
        int row = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++row) {
            QString shown;
            ASSERT_TRUE(rs.GetFieldText(1, shown));
            Variant value;
            ASSERT_TRUE(rs.GetValue(1, value));
            // Row 3 is id 4, the NULL value.
            if (row == 3) {
                EXPECT_EQ(shown, NullMarker);
                EXPECT_TRUE(value.isEmptyOrNull());
                continue;
            }
            EXPECT_EQ(shown, BinaryMarker);
            // actualSize is the decoded byte count, not the length of the server's hex or escape
            // text.
            EXPECT_EQ(rs.GetFieldInfo(1).actualSize, stored[row].second.size());
            ASSERT_EQ(value.bytes(), stored[row].second) << row;
            CADOCommand back(&m_session, "INSERT INTO pg_bin VALUES (:id, :b)");
            back.AddParameter("id", adInteger, adParamInput, 0,
                              Variant::fromInt(100 + row * 10 + (format[0] == 'h' ? 0 : 1)));
            back.AddParameter("b", adLongVarBinary, adParamInput, 0, value);
            ASSERT_TRUE(back.Execute()) << back.GetErrorText().toStdString();
        }
        // Four rows, the NULL included.
        EXPECT_EQ(row, 4);
    }
    ASSERT_EQ(run("SET bytea_output = 'hex'"), "");
    // Every value written back equals its original, byte for byte, on the server.
    EXPECT_EQ(rows("SELECT count(*) FROM pg_bin o JOIN pg_bin w ON w.id / 10 = 10 + o.id - 1 "
                   "WHERE w.id >= 100 AND o.b = w.b"),
              "6");
}

TEST_F(PgServerTest, fields_know_their_sizes_and_which_columns_cannot_be_null)
{
    ASSERT_EQ(run("DROP TABLE IF EXISTS pg_fields; CREATE TABLE pg_fields (a int NOT NULL, "
                  "b varchar(12), c numeric(9,3) NOT NULL, d timestamp(3))"),
              "");
    m_cleanup.append("DROP TABLE IF EXISTS pg_fields");
    CADORecordset rs(&m_session);
    // The table is empty; the field information comes from the result description alone.
    ASSERT_TRUE(rs.Open("SELECT a, b, c, d, a + 1 AS e FROM pg_fields"));
    struct Expected
    {
        const char *name;
        int type;
        qint64 size;
        bool nullable;
    };
    const Expected expected[] = {{"a", adInteger, 4, false},
                                 {"b", adVarWChar, 12, true},
                                 {"c", adNumeric, 19, false},
                                 {"d", adDBTimeStamp, 16, true},
                                 {"e", adInteger, 4, true}};
    ASSERT_EQ(rs.GetFieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        const CADORecordset::FieldInfo info = rs.GetFieldInfo(i);
        EXPECT_EQ(info.name, expected[i].name);
        EXPECT_EQ(info.type, expected[i].type);
        EXPECT_EQ(info.definedSize, expected[i].size);
        // NOT NULL columns clear adFldIsNullable; the expression e has no column behind it and is
        // expected to be nullable.
        EXPECT_EQ(bool(info.attributes & adFldIsNullable), expected[i].nullable);
    }
}

// A BEGIN, COMMIT or ROLLBACK typed by the user does not end the session's transaction:
// the next statement runs in a new one, which the session's roll-back undoes.
TEST_F(PgServerTest, typed_commit_keeps_the_session_in_a_transaction)
{
    ASSERT_EQ(run("DROP TABLE IF EXISTS pg_tx; CREATE TABLE pg_tx (id int)"), "");
    m_cleanup.append("DROP TABLE IF EXISTS pg_tx");
    // BeginTrans returns the nesting level, 1 here.
    ASSERT_EQ(m_session.BeginTrans(), 1);
    // The typed COMMIT makes row 1 permanent, yet the session stays in a transaction.
    EXPECT_EQ(run("INSERT INTO pg_tx VALUES (1); COMMIT"), "");
    EXPECT_TRUE(m_session.IsInTransaction());
    EXPECT_EQ(run("INSERT INTO pg_tx VALUES (2)"), "");
    // Only row 2, inserted after the typed COMMIT, is undone.
    EXPECT_EQ(m_session.RollbackTrans(), 0);
    EXPECT_EQ(rows("SELECT id FROM pg_tx ORDER BY id"), "1");

    // A commit after an error inside the transaction is reported, not silently rolled back.
    ASSERT_EQ(m_session.BeginTrans(), 1);
    EXPECT_EQ(run("INSERT INTO pg_tx VALUES (3)"), "");
    // Division by zero leaves the server's transaction in an aborted state.
    EXPECT_NE(run("SELECT 1 / 0"), "");
    // A non-zero result and an error text are expected here, rather than a commit that quietly
    // becomes a rollback.
    EXPECT_NE(m_session.CommitTrans(), 0);
    EXPECT_FALSE(m_session.GetErrorText().isEmpty());
    // Closes the failed transaction; its result is not checked. The query below shows that row 3
    // is gone.
    m_session.RollbackTrans();
    EXPECT_EQ(rows("SELECT id FROM pg_tx ORDER BY id"), "1");
}

TEST_F(PgServerTest, a_lost_connection_is_reported_as_such_also_mid_fetch)
{
    // A second session, because m_session cannot terminate its own backend while it is reading.
    CADODatabase killer;
    ASSERT_TRUE(killer.Open(m_connection));
    // rows runs on m_session by default, so this is the pid of the backend to terminate.
    const QString pid = rows("SELECT pg_backend_pid()");
    CADORecordset rs(&m_session);
    rs.SetMarkers();
    // Five million rows keep the fetch going long after the backend is terminated.
    ASSERT_TRUE(rs.Open("SELECT x FROM generate_series(1, 5000000) x"));
    QString text;
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "1");
    ASSERT_EQ(run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid), &killer), "");
    QString::number(0);
    // An empty reporter keeps the expected failures from being reported while the rows are read;
    // passing {} afterwards restores the default.
    CADORecordset::setErrorReporter([](const QString &) {});
    bool failed = false;
    long count = 0;
    // MoveNext has to fail; reaching EOF would mean a cut-off result was taken for a complete one.
    while (!rs.IsEOF()) {
        if (!rs.MoveNext()) {
            failed = true;
            break;
        }
        ++count;
    }
    CADORecordset::setErrorReporter({});
    EXPECT_TRUE(failed) << "read " << count << " rows as if the result were complete";
    EXPECT_LT(count, 4999999);
    // The recordset's error text has to contain the provider's lost-connection message.
    EXPECT_TRUE(rs.GetErrorText().contains("接続が失われました")) << rs.GetErrorText().toStdString();
    // The next statement on the session says so too.
    CADORecordset next(&m_session);
    CADORecordset::setErrorReporter([](const QString &) {});
    // The next Open on the same session fails and carries the same message.
    EXPECT_FALSE(next.Open("SELECT 1"));
    CADORecordset::setErrorReporter({});
    EXPECT_TRUE(next.GetErrorText().contains("接続が失われました")) << next.GetErrorText().toStdString();
}

// A catalogue read while a result is being read does not wait for it (it uses the second
// connection), and another statement on the session takes the connection over: in both cases
// the reader goes on with every row.
TEST_F(PgServerTest, schema_reads_and_statements_during_a_fetch_leave_the_rows_whole)
{
    CADORecordset rs(&m_session);
    ASSERT_TRUE(rs.Open("SELECT x FROM generate_series(1, 20000) x"));
    QString text;
    long expected = 1;
    // Reads the first 10 rows before interrupting, checking each value against its position.
    for (; !rs.IsEOF() && expected <= 10; rs.MoveNext(), ++expected) {
        ASSERT_TRUE(rs.GetFieldText(0, text));
        ASSERT_EQ(text.toLong(), expected);
    }
    CADORecordset schema(&m_session);
    ASSERT_TRUE(schema.OpenSchema(adSchemaSchemata)) << schema.GetErrorText().toStdString();
    // A server database always has more than one schema, pg_catalog and information_schema among
    // them.
    EXPECT_GT(schema.RecordCount(), 1);
    for (; !rs.IsEOF() && expected <= 100; rs.MoveNext(), ++expected) {
        ASSERT_TRUE(rs.GetFieldText(0, text));
        ASSERT_EQ(text.toLong(), expected);
    }
    // A statement run on the same session between two reads of rs.
    EXPECT_EQ(rows("SELECT 'between'"), "between");
    for (; !rs.IsEOF(); rs.MoveNext(), ++expected) {
        ASSERT_TRUE(rs.GetFieldText(0, text));
        ASSERT_EQ(text.toLong(), expected);
    }
    // After 20000 rows expected is 20001, so no row was lost or repeated across the two
    // interruptions.
    EXPECT_EQ(expected, 20001);
    EXPECT_EQ(rs.GetErrorCode(), 0u);
}

namespace {

// The rows of a schema rowset: the named fields' value texts joined by "|", rows by "\n".
QString schemaRows(CADODatabase &session, int schema, const QStringList &restrictions,
                   const QStringList &fields)
{
    CADORecordset rs(&session);
    // NULL values read as "-", which is why the expected texts below use "-" for missing values.
    rs.SetNullText("-");
    // Restrictions are positional; an empty string leaves that position unrestricted, as in {"",
    // "s_1"} for the schema only.
    if (!rs.OpenSchema(schema, restrictions))
        return "ERROR " + rs.GetErrorText();
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &field : fields) {
            QString text;
            rs.GetValueText(field, text);
            cells.append(text);
        }
        out.append(cells.join('|'));
    }
    return out.join('\n');
}

} // namespace

// Restrictions are names, not patterns: "_" and "%" in a schema name match only themselves.
TEST_F(PgServerTest, schema_rowsets_restrict_by_exact_names)
{
    // If names were matched as LIKE patterns, "s_1" would also match "sx1", and "s%1" would match
    // all three.
    const QStringList schemas = {"s_1", "sx1", "s%1"};
    for (const QString &s : schemas) {
        // Queued before the CREATE, so a schema that was created before a later step failed is
        // still dropped.
        m_cleanup.append(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(s));
        ASSERT_EQ(run(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE; CREATE SCHEMA \"%1\"")
                          .arg(s)),
                  "");
    }
    // The setup adds a column comment, a foreign key from sx1.tt.k to s_1.tt, a view, a DESC
    // index, and 250 rows followed by ANALYZE so that the table's statistics hold a row count.
    ASSERT_EQ(run("CREATE TABLE s_1.tt (id int PRIMARY KEY, note varchar(20) DEFAULT 'n');"
                  "COMMENT ON COLUMN s_1.tt.note IS '備考';"
                  "CREATE TABLE sx1.tt (other text NOT NULL, k int REFERENCES s_1.tt);"
                  "CREATE VIEW sx1.v AS SELECT other FROM sx1.tt;"
                  "CREATE TABLE \"s%1\".t_t (z date);"
                  "CREATE INDEX tt_other ON sx1.tt (other DESC);"
                  "INSERT INTO s_1.tt SELECT g, 'x' FROM generate_series(1, 250) g;"
                  "ANALYZE s_1.tt"),
              "");
    const QStringList names{"TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
    EXPECT_TEXT(schemaRows(m_session, adSchemaTables, {"", "s_1"}, names), "s_1|tt|TABLE");
    EXPECT_TEXT(schemaRows(m_session, adSchemaTables, {"", "sx1"}, names),
                "sx1|tt|TABLE\nsx1|v|VIEW");
    EXPECT_TEXT(schemaRows(m_session, adSchemaTables, {"", "s%1"}, names), "s%1|t_t|TABLE");
    // The table name "t_t" matches only t_t, not tt.
    EXPECT_TEXT(schemaRows(m_session, adSchemaTables, {"", "", "t_t"}, names), "s%1|t_t|TABLE");
    EXPECT_TEXT(schemaRows(m_session, adSchemaTables, {"", "s_1", "t_t"}, names), "");
    // A catalogue other than the connected database matches nothing.
    EXPECT_TEXT(schemaRows(m_session, adSchemaTables, {"other_db", "s_1"}, names), "");
    EXPECT_TEXT(schemaRows(m_session, adSchemaViews, {"", "sx1"},
                           {"TABLE_NAME", "VIEW_DEFINITION"}),
                "v| SELECT tt.other\n   FROM sx1.tt;");
    EXPECT_TEXT(schemaRows(m_session, adSchemaSchemata, {"", "s_1"}, {"SCHEMA_NAME"}), "s_1");

    // DATA_TYPE uses the ADO type numbers, the same ones the provider-type rowset below lists: 3
    // for int4, 202 for varchar, 203 for text. COLUMN_DEFAULT is the server's expression text.
    EXPECT_TEXT(schemaRows(m_session, adSchemaColumns, {"", "s_1", "tt"},
                           {"COLUMN_NAME", "ORDINAL_POSITION", "DATA_TYPE", "IS_NULLABLE",
                            "CHARACTER_MAXIMUM_LENGTH", "COLUMN_DEFAULT", "DESCRIPTION"}),
                "id|1|3|F|-|-|-\nnote|2|202|T|20|'n'::character varying|備考");
    EXPECT_TEXT(schemaRows(m_session, adSchemaColumns, {"", "sx1", "tt"},
                           {"COLUMN_NAME", "DATA_TYPE", "IS_NULLABLE"}),
                "other|203|F\nk|3|T");
    EXPECT_TEXT(schemaRows(m_session, adSchemaPrimaryKeys, {"", "s_1", "tt"},
                           {"TABLE_SCHEMA", "COLUMN_NAME", "ORDINAL"}),
                "s_1|id|1");
    // sx1.tt has no primary key.
    EXPECT_TEXT(schemaRows(m_session, adSchemaPrimaryKeys, {"", "sx1", "tt"}, {"COLUMN_NAME"}), "");
    // Restricting by the primary-key table lists the column that references it.
    EXPECT_TEXT(schemaRows(m_session, adSchemaForeignKeys, {"", "s_1", "tt"},
                           {"PK_COLUMN_NAME", "FK_TABLE_SCHEMA", "FK_TABLE_NAME", "FK_COLUMN_NAME",
                            "DELETE_RULE"}),
                "id|sx1|tt|k|NO ACTION");
    // The fifth position restricts the table name. The DESC key column is expected to report
    // COLLATION 2.
    EXPECT_TEXT(schemaRows(m_session, adSchemaIndexes, {"", "sx1", "", "", "tt"},
                           {"INDEX_NAME", "COLUMN_NAME", "UNIQUE", "COLLATION"}),
                "tt_other|other|F|2");
    // CARDINALITY reflects the 250 rows counted by ANALYZE.
    EXPECT_TEXT(schemaRows(m_session, adSchemaStatistics, {"", "s_1", "tt"},
                           {"TABLE_NAME", "CARDINALITY"}),
                "tt|250");
}

TEST_F(PgServerTest, procedures_list_their_parameters_and_return_values)
{
    m_cleanup.append("DROP SCHEMA IF EXISTS qv_procs CASCADE");
    ASSERT_EQ(run("DROP SCHEMA IF EXISTS qv_procs CASCADE; CREATE SCHEMA qv_procs;"
                  "CREATE FUNCTION qv_procs.f(a int, b text DEFAULT 'x') RETURNS numeric "
                  "LANGUAGE sql AS 'SELECT 1.5';"
                  "COMMENT ON FUNCTION qv_procs.f(int, text) IS '関数';"
                  "CREATE FUNCTION qv_procs.g(n int) RETURNS TABLE (x int, y text) "
                  "LANGUAGE sql AS 'SELECT 1, ''a''';"
                  "CREATE PROCEDURE qv_procs.p(INOUT v int) LANGUAGE sql AS 'SELECT 1'")
                  .toStdString(),
              "");
    // The functions f and g report PROCEDURE_TYPE 3 and the procedure p reports 2; f carries its
    // comment as DESCRIPTION.
    EXPECT_TEXT(schemaRows(m_session, adSchemaProcedures, {"", "qv_procs"},
                           {"PROCEDURE_NAME", "PROCEDURE_TYPE", "DESCRIPTION"}),
                "f|3|関数\ng|3|-\np|2|-");
    const QStringList fields{"PROCEDURE_NAME", "PARAMETER_NAME", "ORDINAL_POSITION",
                             "PARAMETER_TYPE", "DATA_TYPE",      "TYPE_NAME",
                             "PARAMETER_DEFAULT"};
    // f's return value comes first, at ordinal 0 with an empty name and PARAMETER_TYPE 4. Inputs
    // have type 1. b's default is the server's expression text.
    EXPECT_TEXT(schemaRows(m_session, adSchemaProcedureParameters, {"", "qv_procs", "f"}, fields),
                "f||0|4|131|numeric|-\n"
                "f|a|1|1|3|integer|-\n"
                "f|b|2|1|203|text|'x'::text");
    // The columns of a TABLE-returning function are listed after its input, with PARAMETER_TYPE 3.
    EXPECT_TEXT(schemaRows(m_session, adSchemaProcedureParameters, {"", "qv_procs", "g"}, fields),
                "g|n|1|1|3|integer|-\ng|x|2|3|3|integer|-\ng|y|3|3|203|text|-");
    // An INOUT parameter has PARAMETER_TYPE 2.
    EXPECT_TEXT(schemaRows(m_session, adSchemaProcedureParameters, {"", "qv_procs", "p"}, fields),
                "p|v|1|2|3|integer|-");
}

TEST_F(PgServerTest, keywords_and_provider_types_come_from_the_server)
{
    const QString keywords = schemaRows(m_session, adSchemaDBInfoKeywords, {}, {"KEYWORD"});
    EXPECT_TRUE(keywords.split('\n').contains("SELECT"));
    EXPECT_TRUE(keywords.split('\n').contains("LATERAL"));
    // Each type's row gives TYPE_NAME, DATA_TYPE, CREATE_PARAMS, IS_LONG and BEST_MATCH; text and
    // bytea are marked long.
    const QStringList types
        = schemaRows(m_session, adSchemaProviderTypes, {},
                     {"TYPE_NAME", "DATA_TYPE", "CREATE_PARAMS", "IS_LONG", "BEST_MATCH"})
              .split('\n');
    for (const char *expected :
         {"int4|3|-|F|T", "varchar|202|max length|F|T", "text|203|-|T|T",
          "numeric|131|precision,scale|F|T", "timestamp|135|precision|F|T", "bytea|205|-|T|T"})
        EXPECT_TRUE(types.contains(expected)) << expected;
}

// While a statement runs, what the UI thread asks of the session (properties, catalogue
// reads) is answered at once rather than after the statement.
TEST_F(PgServerTest, properties_and_catalogue_reads_do_not_wait_for_a_running_statement)
{
    // The sink receives completion events for the connection's recordsets, counting them and
    // keeping the last recordset and error code.
    auto sink = std::make_shared<CompletionSink>();
    m_session.connection()->advise(sink);
    CADORecordset slow(&m_session);
    // adAsyncExecute returns from Open while pg_sleep(3) is still running on the server.
    ASSERT_TRUE(slow.Open("SELECT pg_sleep(3), 1 AS one", adOpenForwardOnly, adUseServer,
                          adLockReadOnly, adAsyncExecute));
    // Gives the statement time to start before the session is queried.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(m_session.connection()->property("DBMS Name").text(), "PostgreSQL");
    EXPECT_EQ(schemaRows(m_session, adSchemaSchemata, {"", "public"}, {"SCHEMA_NAME"}), "public");
    // Well under the 3 seconds the statement sleeps.
    EXPECT_LT(timer.elapsed(), 1000);
    // Only the catalogue read has completed by now; the slow statement's completion has not
    // arrived yet.
    EXPECT_EQ(sink->count, 1); // the catalogue read's own completion
    // Waits up to 10 seconds for the second completion, which belongs to the slow statement.
    ASSERT_TRUE(sink->waitFor(2, 10000));
    EXPECT_EQ(sink->recordset, slow.recordset());
    EXPECT_EQ(sink->errorCode, 0u);
    QString text;
    ASSERT_TRUE(slow.GetFieldText(1, text));
    EXPECT_EQ(text, "1");
}
