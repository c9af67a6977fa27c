/*
 * Parameterised tests run one suite against each provider named in the instantiation, and plain
 * Session tests cover cases that need no shared fixture. Each test opens its own CADODatabase
 * session and drives it through CADORecordset and CADOCommand: multi-statement text, field texts,
 * errors, transactions, cursors, asynchronous completion, cancel, time-outs, named parameters and
 * schema rowsets. Where providers differ, the expected text branches on isMariaDb, isPostgres,
 * isOdbcBridge and isNativeServer. Asynchronous checks advise a sink on the session's connection,
 * open with adAsyncExecute, and then wait on the sink's running completion count before asserting
 * on what it received.
 */
#include "DbTestSupport.h"

#include "TestSupport.h"
#include "db/CADOCommand.h"
#include "db/CATConnectionEvents.h"
#include "db/FieldText.h"
#include "db/ado/AdoConnection.h"
#include "db/ado/ConnectionString.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Ado;

// Every statement of the text yields one numbered result in order. A statement without rows shows
// affected=count: CREATE gives -1, and an UPDATE that matches nothing gives 0. A row set shows its
// header line, then a line of per-column type codes, then its rows. The SELECT still sees id 1
// because the DELETE comes after it in the text.
TEST_P(ProviderTest, multi_statement_text_gives_every_result_in_order_with_its_count)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection)) << session.GetErrorText().toStdString();
    // t is created here; u is created by the multi-statement text itself, as its third statement.
    const QString t = table(), u = table("_u");
    exec(session,
         QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(20))").arg(t));
    const QString text = QStringLiteral("INSERT INTO %1 VALUES (1, 'a');\n"
                                        "INSERT INTO %1 VALUES (2, 'b'), (3, 'c');\n"
                                        "CREATE TABLE %2 (x INTEGER);\n"
                                        "UPDATE %1 SET name = 'z' WHERE id > 5;\n"
                                        "SELECT id, name FROM %1 ORDER BY id;\n"
                                        "DELETE FROM %1 WHERE id = 1")
                             .arg(t, u);
    EXPECT_TEXT(dump(session, text), "#1 affected=1\n"
                                     "#2 affected=2\n"
                                     "#3 affected=-1\n"
                                     "#4 affected=0\n"
                                     "#5 id\tname\n3\t202\n1\ta\n2\tb\n3\tc\n"
                                     "#6 affected=1\n");
    // section('\n', 2) keeps everything from the third line on, which drops the header and the
    // type-code line. For example, "#1 n\n<codes>\n0\n" becomes "0\n".
    EXPECT_TEXT(dump(session, QStringLiteral("SELECT count(*) AS n FROM %1 WHERE id = 99").arg(t))
                    .section('\n', 2),
                "0\n");
}

// Execute runs every statement, but GetRecordsAffected reports only the first statement's count.
// The first case inserts 2 rows and then 1 more, and it reports 2.
TEST_P(ProviderTest, a_command_runs_every_statement_and_keeps_the_first_count)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection)) << session.GetErrorText().toStdString();
    const QString t = table();
    exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER, name VARCHAR(20))").arg(t));
    // Each case holds a text with %1 for the table, the count expected from its first statement,
    // and the id and name rows the table must hold afterwards.
    struct Case
    {
        QString text;
        long count;
        QString rows; // the table afterwards
    };
    // The cases share one table and run in order, so each expected table builds on the one before.
    // After case two only id 3, renamed x, is left. Case three then deletes nothing, which gives
    // count 0, and adds id 4.
    const QList<Case> cases = {
        {QStringLiteral("INSERT INTO %1 VALUES (1, 'a'), (2, 'b'); "
                        "INSERT INTO %1 VALUES (3, 'c')"),
         2, "1\ta\n2\tb\n3\tc\n"},
        // A row set in the middle is read past; the statements after it still run.
        {QStringLiteral("UPDATE %1 SET name = 'x' WHERE id = 3; SELECT id FROM %1; "
                        "DELETE FROM %1 WHERE id < 3"),
         1, "3\tx\n"},
        {QStringLiteral("DELETE FROM %1 WHERE id = 99; INSERT INTO %1 VALUES (4, 'd')"), 0,
         "3\tx\n4\td\n"},
    };
    for (const Case &c : cases) {
        // arg fills every %1 in the text, so all statements of a case name the same table.
        CADOCommand command(&session, c.text.arg(t));
        ASSERT_TRUE(command.Execute()) << command.GetErrorText().toStdString();
        EXPECT_EQ(command.GetRecordsAffected(), c.count) << c.text.toStdString();
        // Reading the table back after each command shows that the statements after the first one
        // ran, even though their counts are not reported.
        EXPECT_TEXT(
            dump(session, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(t))
                .section('\n', 2),
            c.rows);
    }
    // A failing later statement fails the command.
    CADOCommand failing(&session,
                        QStringLiteral("INSERT INTO %1 VALUES (5, 'e'); SELECT * FROM %1_none")
                            .arg(t));
    EXPECT_FALSE(failing.Execute());
    // A command error carries its own prefix, which differs from the query-execution prefix that
    // record set errors use further down.
    EXPECT_TRUE(failing.GetErrorText().startsWith("コマンドエラー："));
}

// One column per type. Row 1 holds ordinary values, row 2 is all NULL, row 3 holds negative, large
// and quoted values, and row 4 holds a fractional time, a leap day, an empty string and a NULL
// binary.
TEST_P(ProviderTest, field_texts_of_every_type)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection)) << session.GetErrorText().toStdString();
    const QString t = table();
    // binaryType and timestampType supply the provider's column types, which go into %2 and %3.
    exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, big BIGINT, "
                                 "amount DECIMAL(10,2), ratio DOUBLE PRECISION, at %3, "
                                 "day DATE, flag BOOLEAN, note VARCHAR(20), data %2)")
                      .arg(t, binaryType(), timestampType()));
    // binaryLiteral fills %2 in rows 1 and 3. Row 4's NULL data shows as <NULL>, while its empty
    // note shows as an empty field.
    exec(session,
         QStringLiteral("INSERT INTO %1 VALUES (1, 9000000000, 12.25, 0.5, '2024-01-02 00:00:00', "
                        "'2024-03-04', "
                        "TRUE, '日本語テキスト', %2);"
                        "INSERT INTO %1 VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                        "INSERT INTO %1 VALUES (3, -1, -0.75, 1e20, '2024-01-02 12:00:00', "
                        "'1999-12-31', FALSE, "
                        "'it''s', %2);"
                        "INSERT INTO %1 VALUES (4, 0, 100.01, -2.5, '2024-01-02 03:04:05.678', "
                        "'2000-02-29', TRUE, '', NULL)")
             .arg(t, binaryLiteral()));
    // MariaDB writes the fraction of a DATETIME(3) in every value, and BOOLEAN is its
    // TINYINT(1), which may hold other numbers than 0 and 1.
    const QString fraction = isMariaDb() ? ".000" : "";
    // Dates are shown with slashes. A midnight timestamp shows only its date, except on MariaDB,
    // where the fraction is always present. 1e20 is shown as 1E+20, binary values as <Binary>, and
    // NULL as <NULL>. Only the type code of flag changes with the provider.
    EXPECT_TEXT(dump(session, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t)),
                QString("#1 id\tbig\tamount\tratio\tat\tday\tflag\tnote\tdata\n")
                    + QString("3\t20\t131\t5\t135\t133\t%1\t202\t205\n")
                    // psqlODBC through the generic bridge gives booleans as characters.
                    .arg(isOdbcBridge() ? "200" : isMariaDb() ? "16" : "11") +
                "1\t9000000000\t12.25\t0.5\t2024/01/02" + (isMariaDb() ? " 00:00:00.000" : "")
                    + "\t2024/03/04\t1\t日本語テキスト\t<Binary>\n"
                "2\t<NULL>\t<NULL>\t<NULL>\t<NULL>\t<NULL>\t<NULL>\t<NULL>\t<NULL>\n"
                "3\t-1\t-0.75\t1E+20\t2024/01/02 12:00:00" + fraction
                    + "\t1999/12/31\t0\tit's\t<Binary>\n"
                "4\t0\t100.01\t-2.5\t2024/01/02 03:04:05.678\t2000/02/29\t1\t\t<NULL>\n");

    // The value reader and the field information of the same record set.
    CADORecordset rs(&session);
    rs.SetNullText("(null)");
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id, flag, note, data FROM %1 ORDER BY id").arg(t)));
    QString text;
    // The value text and the field text of the same boolean can differ: on native PostgreSQL the
    // value text is "T", while the field text is "1" on every provider.
    EXPECT_TRUE(rs.GetValueText("flag", text));
    EXPECT_EQ(text, isOdbcBridge() || isMariaDb() ? "1" : "T");
    // The upper-case "FLAG" still finds the column named flag.
    EXPECT_TRUE(rs.GetFieldText("FLAG", text));
    EXPECT_EQ(text, "1");
    // Index 2 is the third selected column, note. definedSize 20 comes from VARCHAR(20), and
    // actualSize 7 is the character count of row 1's three kanji plus four katakana.
    const CADORecordset::FieldInfo note = rs.GetFieldInfo(2);
    EXPECT_EQ(note.name, "note");
    EXPECT_EQ(note.definedSize, 20);
    EXPECT_EQ(note.actualSize, 7);
    EXPECT_TRUE(note.attributes & adFldIsNullable);
    Variant data;
    EXPECT_TRUE(rs.GetValue("data", data));
    // Row 1's binary literal reads back as exactly the two bytes 0x01 and 0x02.
    EXPECT_EQ(data.bytes(), QByteArray("\x01\x02"));
    EXPECT_FALSE(rs.HasField("missing"));
    EXPECT_FALSE(rs.GetFieldText("missing", text));
    // A failed lookup by name leaves AdErrItemNotFound as the record set's error code.
    EXPECT_EQ(rs.GetErrorCode(), AdErrItemNotFound);
}

TEST_P(ProviderTest, statement_errors_use_the_query_format_and_leave_the_session_usable)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    QString reported;
    // The reporter is static, so it is cleared straight after the failing open. Otherwise a later
    // error would call a lambda whose captured reported variable no longer exists.
    CADORecordset::setErrorReporter([&](const QString &text) { reported = text; });
    CADORecordset rs(&session);
    // The leading spaces do not appear in the reported statement, as the endsWith check on the SQL
    // line shows.
    EXPECT_FALSE(rs.Open("  SELEC 1 FROM nowhere"));
    CADORecordset::setErrorReporter({});
    EXPECT_EQ(rs.GetErrorCode(), DB_E_ErrorsInCommand);
    // The error text has a prefix line, then tab-indented lines for the hex code, the description
    // and the source. The statement follows last, as the next check shows.
    EXPECT_TRUE(
        rs.GetErrorText().startsWith("クエリ実行エラー：\n\tコード： 80040e14\n\t内容　： "
                                     "コマンドに 1 つ以上のエラーが含まれています。\n\tソース： "))
        << rs.GetErrorText().toStdString();
    EXPECT_TRUE(rs.GetErrorText().endsWith("\n\tSQL文： SELEC 1 FROM nowhere"));
    EXPECT_EQ(reported, rs.GetErrorText());
    // The connection's error list holds the same description.
    const QString errors = session.ErrorsText();
    // ErrorsText starts with a newline and has none at the end. Its first entry, taken after that
    // newline, must appear inside the record set's own error text.
    EXPECT_TRUE(errors.startsWith('\n'));
    EXPECT_FALSE(errors.endsWith('\n'));
    EXPECT_TRUE(rs.GetErrorText().contains(errors.mid(1).section('\n', 0, 0)));
    // The session still runs a query after the failure. The type code of the literal 1 depends on
    // the provider.
    EXPECT_TEXT(dump(session, "SELECT 1 AS one"),
                "#1 one\n" + QString(isPostgres() || isMariaDb() ? "3" : "20") + "\n1\n");

    // A failing statement in the middle of a text stops the results there.
    const QString t = table();
    // The primary key makes the second insert of id 1 fail.
    exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(t));
    const QString out = dump(
        session, QStringLiteral("INSERT INTO %1 VALUES (1); INSERT INTO %1 VALUES (1)").arg(t));
    // On PostgreSQL the first insert's count is never reported; on the other providers it is
    // reported before the error line.
    if (isPostgres()) // the server runs the text as one unit
        EXPECT_TRUE(out.startsWith("ERROR クエリ実行エラー")) << out.toStdString();
    else
        EXPECT_TRUE(out.startsWith("#1 affected=1\nERROR クエリ実行エラー")) << out.toStdString();
}

TEST_P(ProviderTest, transactions_begin_once_roll_back_and_commit_on_close)
{
    const QString t = table();
    {
        CADODatabase session;
        ASSERT_TRUE(session.Open(m_connection));
        exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(t));
        // A second BeginTrans while a transaction is open returns the same 1 and does not nest. A
        // single rollback then ends it and removes id 1.
        EXPECT_EQ(session.BeginTrans(), 1);
        EXPECT_EQ(session.BeginTrans(), 1);
        EXPECT_TRUE(session.IsInTransaction());
        exec(session, QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
        EXPECT_EQ(session.RollbackTrans(), 0);
        EXPECT_FALSE(session.IsInTransaction());
        EXPECT_TEXT(
            dump(session, QStringLiteral("SELECT count(*) AS n FROM %1").arg(t)).section('\n', 2),
            "0\n");

        // Id 2 is committed when the reopen closes the session; id 3 is committed by the
        // destructor at the end of the block.
        session.BeginTrans();
        exec(session, QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t));
        // Opening again closes first, which commits the pending transaction.
        ASSERT_TRUE(session.Open(m_connection));
        EXPECT_FALSE(session.IsInTransaction());
        session.BeginTrans();
        exec(session, QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
    } // the destructor closes and commits
    // A separate session sees only committed rows, so the expected 2 and 3 without 1 prove both
    // commits and the rollback.
    CADODatabase check;
    ASSERT_TRUE(check.Open(m_connection));
    EXPECT_TEXT(
        dump(check, QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(t)).section('\n', 2),
        "2\n3\n");
}

TEST_P(ProviderTest, record_count_walks_a_forward_cursor_and_returns_to_the_first_row)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QString t = table();
    exec(
        session,
        QStringLiteral("CREATE TABLE %1 (id INTEGER); INSERT INTO %1 VALUES (7), (8), (9)").arg(t));
    CADORecordset rs(&session);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(t)));
    // Counting a forward-only result walks through the rows and then goes back, which is why the
    // first read after it still gives 7.
    EXPECT_EQ(rs.RecordCount(), 3);
    QString text;
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "7");
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "8");
    // Reading the field descriptors again keeps the current row.
    ASSERT_TRUE(rs.RefreshFields());
    EXPECT_EQ(rs.GetFieldCount(), 1);
    EXPECT_EQ(rs.GetFieldInfo(0).name.toLower(), "id");
    ASSERT_TRUE(rs.GetFieldText(0, text));
    EXPECT_EQ(text, "8");

    // A keyset cursor knows its count; an empty result counts 0.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id FROM %1").arg(t), adOpenKeyset, adUseServer,
                        adLockOptimistic));
    // Each Open on rs replaces the previous result. The keyset open sees all three rows, and the
    // filtered open sees none and is at EOF.
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id FROM %1 WHERE id < 0").arg(t)));
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.IsEOF());

    // An empty source reopens the previous statement, which sees new rows.
    exec(session, QStringLiteral("INSERT INTO %1 VALUES (-1)").arg(t));
    // With no source text, the last statement runs again and now finds the -1 row inserted after
    // it first ran.
    ASSERT_TRUE(rs.Open());
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetSource(), QStringLiteral("SELECT id FROM %1 WHERE id < 0").arg(t));
    rs.Close();
    // Once the record set is closed, RefreshFields fails and sets AdErrObjectClosed.
    EXPECT_FALSE(rs.RefreshFields());
    EXPECT_EQ(rs.GetErrorCode(), AdErrObjectClosed);
}

TEST_P(ProviderTest, asynchronous_open_raises_execute_complete_once_on_another_thread)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QString t = table();
    exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(t));
    auto sink = std::make_shared<CompletionSink>();
    // The cookie returned by advise is kept so the sink can be unadvised at the end of the test.
    const int cookie = session.connection()->advise(sink);

    CADORecordset rs(&session);
    rs.SetMarkers();
    ASSERT_TRUE(rs.Open(
        QStringLiteral("INSERT INTO %1 VALUES (1), (2); SELECT id FROM %1 ORDER BY id").arg(t),
        adOpenForwardOnly, adUseServer, adLockReadOnly, adAsyncExecute));
    // waitFor is given the running total of completions expected, so the next wait asks for 2.
    ASSERT_TRUE(sink->waitFor(1));
    // The completion names the same record set object, and it reports the first statement's count:
    // 2 from the INSERT.
    EXPECT_EQ(sink->recordset, rs.recordset());
    EXPECT_EQ(sink->recordsAffected, 2);
    EXPECT_EQ(sink->status, adStatusOK);
    // The completion runs on a thread other than the test thread, so the sink must not assume the
    // caller's thread.
    EXPECT_NE(sink->thread, std::this_thread::get_id());
    // Once the execution has completed, Cancel leaves the reading alone.
    EXPECT_TRUE(rs.Cancel());
    // Reading rs afterwards still gives both results: the insert count and then the ordered rows.
    EXPECT_TEXT(dump(rs), "#1 affected=2\n#2 id\n3\n1\n2\n");

    // A failed execution completes too, once, with its error.
    CADORecordset bad(&session);
    ASSERT_TRUE(bad.Open("SELECT * FROM no_such_table_anywhere", adOpenForwardOnly, adUseServer,
                         adLockReadOnly, adAsyncExecute));
    ASSERT_TRUE(sink->waitFor(2));
    EXPECT_EQ(sink->errorCode, DB_E_ErrorsInCommand);
    EXPECT_EQ(sink->status, adStatusErrorsOccurred);
    // A failed execution reports -1 affected and adStatusErrorsOccurred, and leaves the record set
    // closed.
    EXPECT_EQ(sink->recordsAffected, -1);
    EXPECT_FALSE(bad.IsOpen());
    EXPECT_FALSE(session.ErrorsText().isEmpty());
    // The pause gives a duplicate completion time to arrive; the count must still be exactly 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink->count, 2);
    session.connection()->unadvise(cookie);
}

TEST_P(ProviderTest, a_nul_in_the_text_is_an_error_and_never_a_hang)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QChar nul(0);
    // A NUL alone, between statements, inside a line comment and inside a string literal must each
    // be rejected.
    const QString texts[] = {QString(nul), "SELECT 1;" + QString(nul) + "SELECT 2",
                             "SELECT 1 -- " + QString(nul) + "\nFROM t",
                             "SELECT 'a" + QString(nul) + "b'"};
    for (const QString &text : texts) {
        // Both the synchronous and the asynchronous open are tried for every text.
        for (const int options : {int(adCmdText), int(adAsyncExecute)}) {
            // A fresh sink for each try makes the count of 1 belong to this try alone.
            auto sink = std::make_shared<CompletionSink>();
            const int cookie = session.connection()->advise(sink);
            CADORecordset rs(&session);
            EXPECT_FALSE(rs.Open(text, adOpenForwardOnly, adUseServer, adLockReadOnly, options));
            EXPECT_EQ(rs.GetErrorCode(), DB_E_ErrorsInCommand);
            EXPECT_TRUE(rs.GetErrorText().contains("NUL")) << rs.GetErrorText().toStdString();
            // No waitFor is used here, so even with adAsyncExecute the failed completion has
            // already been raised by the time Open returns.
            EXPECT_EQ(sink->count, 1); // the execution completes, failed
            session.connection()->unadvise(cookie);
        }
    }
    // The session still runs a statement after all eight refusals.
    EXPECT_TEXT(dump(session, "SELECT 2 AS two").section('\n', 2), "2\n");
}

namespace {
// The owner reports which record set it treats as its own and records each count delivered to it.
// The mutex guards calls because executionCompleted arrives on the completion thread while the
// test thread reads the list.
class TestOwner : public CATConnectionEvents::Owner
{
public:
    const CADORecordset *currentRecordset() const override { return current; }
    // The error record is ignored; only the counts are kept for the test to compare.
    void executionCompleted(long recordsAffected, const ErrorRecord *) override
    {
        std::lock_guard lock(mutex);
        calls.append(recordsAffected);
    }
    // Read through currentRecordset, so the events object forwards only the completions of this
    // record set.
    const CADORecordset *current = nullptr;
    std::mutex mutex;
    QList<long> calls;
};
} // namespace

// The owner receives nothing for the completions it ignores, so the separate counter sink gives
// the test something to wait on before it looks at owner.calls.
TEST_P(ProviderTest, query_window_sink_ignores_other_record_sets_and_stops_after_detach)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QString t = table();
    exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(t));
    TestOwner owner;
    auto events = std::make_shared<CATConnectionEvents>(&owner);
    auto counter = std::make_shared<CompletionSink>();
    // No cookies are kept, so both sinks stay advised until the session ends.
    session.connection()->advise(events);
    session.connection()->advise(counter);

    CADORecordset mine(&session);
    CADORecordset other(&session);
    // No current record set: ignored.
    ASSERT_TRUE(
        mine.Open("SELECT 1", adOpenForwardOnly, adUseServer, adLockReadOnly, adAsyncExecute));
    // current is still null at this point, so this completion must be ignored.
    ASSERT_TRUE(counter->waitFor(1));
    // current is set only after the first completion has been counted, so the first completion
    // cannot be mistaken for mine's.
    owner.current = &mine;
    // Another record set of the same connection (and a schema read): ignored.
    ASSERT_TRUE(
        other.Open("SELECT 2", adOpenForwardOnly, adUseServer, adLockReadOnly, adAsyncExecute));
    ASSERT_TRUE(counter->waitFor(2));
    CADORecordset schema(&session);
    // The schema read also raises a completion, which is waited for as the third, and which the
    // owner must ignore.
    EXPECT_TRUE(schema.OpenSchema(adSchemaProviderTypes));
    ASSERT_TRUE(counter->waitFor(3));
    // The window's own execution: delivered with its count.
    ASSERT_TRUE(mine.Open(QStringLiteral("INSERT INTO %1 VALUES (5)").arg(t), adOpenForwardOnly,
                          adUseServer, adLockReadOnly, adAsyncExecute));
    ASSERT_TRUE(counter->waitFor(4));
    {
        std::lock_guard lock(owner.mutex);
        // Exactly one call reaches the owner, carrying 1 from mine's INSERT.
        EXPECT_EQ(owner.calls, QList<long>({1}));
    }
    // After detach, even mine's completions stop reaching the owner, while the counter still sees
    // them.
    events->detach();
    ASSERT_TRUE(
        mine.Open("SELECT 3", adOpenForwardOnly, adUseServer, adLockReadOnly, adAsyncExecute));
    ASSERT_TRUE(counter->waitFor(5));
    std::lock_guard lock(owner.mutex);
    EXPECT_EQ(owner.calls.size(), 1);
}

TEST_P(ProviderTest, cancel_stops_a_running_statement_and_the_session_stays_usable)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    auto sink = std::make_shared<CompletionSink>();
    session.connection()->advise(sink);
    CADORecordset rs(&session);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(
        rs.Open(slowQuery(), adOpenForwardOnly, adUseServer, adLockReadOnly, adAsyncExecute));
    // The 300 ms pause lets the slow statement get under way, and the zero count confirms that it
    // has not finished yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sink->count, 0);
    EXPECT_TRUE(rs.Cancel());
    // The 10000 ms limit on the wait, together with the elapsed check, shows that Cancel ended the
    // statement rather than it running to its end.
    ASSERT_TRUE(sink->waitFor(1, 10000));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(sink->errorCode, DB_E_Canceled);
    EXPECT_FALSE(rs.IsOpen());
    // The session still runs a statement after the cancel.
    EXPECT_TEXT(dump(session, "SELECT 'ok' AS r").section('\n', 2), "ok\n");
}

// A cancel given at once, while the statement may not yet have reached the server, is not
// lost: every try ends well before the statement would.
TEST_P(ProviderTest, cancel_right_after_the_open_is_not_lost)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    // Five tries, with delays of 0, 200, 400, 600 and 800 microseconds, make the cancel land at
    // different moments of the open.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        auto sink = std::make_shared<CompletionSink>();
        const int cookie = session.connection()->advise(sink);
        CADORecordset rs(&session);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(
            rs.Open(slowQuery(), adOpenForwardOnly, adUseServer, adLockReadOnly, adAsyncExecute));
        std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt));
        EXPECT_TRUE(rs.Cancel());
        ASSERT_TRUE(sink->waitFor(1, 10000));
        // The tighter 5000 ms bound is what shows each cancel took effect.
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(sink->errorCode, DB_E_Canceled);
        session.connection()->unadvise(cookie);
    }
    EXPECT_TEXT(dump(session, "SELECT 'ok' AS r").section('\n', 2), "ok\n");
}

TEST_P(ProviderTest, command_time_out_stops_a_statement)
{
    CADODatabase session;
    // The time-out is set before Open and applies to the statement below, which fails well within
    // 15000 ms.
    session.SetCommandTimeout(1);
    ASSERT_TRUE(session.Open(m_connection));
    CADORecordset rs(&session);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(rs.Open(slowQuery()));
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(rs.GetErrorCode(), DB_E_AbortLimitReached) << rs.GetErrorText().toStdString();
    EXPECT_TEXT(dump(session, "SELECT 'ok' AS r").section('\n', 2), "ok\n");
}

TEST_P(ProviderTest, named_parameters_are_bound_by_name)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QString t = table();
    exec(session,
         QStringLiteral("CREATE TABLE %1 (id INTEGER, name VARCHAR(20), at TIMESTAMP)").arg(t));
    // Markers are written with : or @ and match parameters by name. :id appears twice, once inside
    // an expression, and the ':id' inside the name value is data, not a marker.
    CADOCommand insert(&session, QStringLiteral("INSERT INTO %1 (id, name) VALUES (:id, @name); "
                                                "INSERT INTO %1 (id, name) VALUES (:id + 1, :name)")
                                     .arg(t));
    // The text "5" is passed with adVariant and later reads back as the integer id 5.
    insert.AddParameter("id", adVariant, adParamInput, 0, Variant::fromText("5"));
    insert.AddParameter("name", adChar, adParamInput, 510, Variant::fromText("日本 'quoted' :id"));
    EXPECT_EQ(insert.GetParameterCount(), 2);
    // Native servers refuse a text that has several statements and also parameters. The same two
    // rows are then made with one command per statement.
    if (isNativeServer()) {
        // The server binds values to one statement at a time: a text of several statements
        // with parameters is refused with a message that says so, and nothing runs.
        EXPECT_FALSE(insert.Execute());
        EXPECT_TRUE(insert.GetErrorText().contains("1 つの文")) << insert.GetErrorText().toStdString();
        EXPECT_TEXT(
            dump(session, QStringLiteral("SELECT count(*) AS n FROM %1").arg(t)).section('\n', 2),
            "0\n");
        // The two markers give ids 5 and 6, matching the rows that the bridged run inserts in one
        // command.
        for (const char *value : {":id", ":id + 1"}) {
            CADOCommand one(&session, QStringLiteral("INSERT INTO %1 (id, name) VALUES (%2, @name)")
                                          .arg(t, QLatin1String(value)));
            one.AddParameter("id", adVariant, adParamInput, 0, Variant::fromText("5"));
            one.AddParameter("name", adChar, adParamInput, 510,
                             Variant::fromText("日本 'quoted' :id"));
            ASSERT_TRUE(one.Execute()) << one.GetErrorText().toStdString();
            EXPECT_EQ(one.GetRecordsAffected(), 1);
        }
    } else {
        ASSERT_TRUE(insert.Execute()) << insert.GetErrorText().toStdString();
        EXPECT_EQ(insert.GetRecordsAffected(), 1); // the first statement's; both ran
    }

    CADOCommand select(
        &session, QStringLiteral("SELECT id, name FROM %1 WHERE id >= :ID ORDER BY id").arg(t));
    select.AddParameter("id", adVariant, adParamInput, 0, Variant::fromText("5"));
    CADORecordset rs(&session);
    rs.SetMarkers();
    ASSERT_TRUE(rs.ExecuteCommand(select, adUseServer, adCmdText))
        << rs.GetErrorText().toStdString();
    // Rows 5 and 6 keep the quotes and the literal :id in their name exactly as bound.
    EXPECT_TEXT(dump(rs), "#1 id\tname\n3\t202\n5\t日本 'quoted' :id\n6\t日本 'quoted' :id\n");

    // A marker without a value is an error, not a silent NULL.
    CADOCommand missing(&session,
                        QStringLiteral("SELECT * FROM %1 WHERE id = :id AND name = :other").arg(t));
    missing.AddParameter("id", adVariant, adParamInput, 0, Variant::fromText("5"));
    // :other has no parameter, so Execute fails instead of binding NULL.
    EXPECT_FALSE(missing.Execute());
    EXPECT_TRUE(missing.GetErrorText().startsWith("コマンドエラー：\n\tコード： "))
        << missing.GetErrorText().toStdString();
}

// A byte string bound as a parameter is stored byte for byte (it was bound as the number 0),
// reads as the binary marker, and gives the same bytes back when they are asked for.
TEST_P(ProviderTest, byte_string_parameters_keep_every_byte)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QString t = table();
    exec(session, QStringLiteral("CREATE TABLE %1 (id INTEGER, b %2)").arg(t, binaryType()));
    QByteArray bytes;
    // Since 37 is odd, i * 37 runs through all 256 byte values within each block of 256, shifted
    // by i / 256. For example, i = 0 gives NUL, i = 1 gives 37, and i = 256 gives 9473, whose low
    // byte is 1.
    for (int i = 0; i < 3 * 256; ++i)
        bytes.append(char(i * 37 + i / 256)); // every byte value, NUL included
    CADOCommand insert(&session, QStringLiteral("INSERT INTO %1 (id, b) VALUES (1, :b)").arg(t));
    // The bytes are bound as adLongVarBinary with size 0.
    insert.AddParameter("b", adLongVarBinary, adParamInput, 0, Variant::fromBytes(bytes));
    ASSERT_TRUE(insert.Execute()) << insert.GetErrorText().toStdString();

    CADORecordset rs(&session);
    rs.SetMarkers();
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT b FROM %1").arg(t)));
    ASSERT_FALSE(rs.IsEOF());
    QString shown;
    ASSERT_TRUE(rs.GetFieldText(0, shown));
    // GetFieldText gives BinaryMarker, while GetValue returns the full byte array of type VT_ARRAY
    // | VT_UI1.
    EXPECT_EQ(shown, BinaryMarker);
    Variant value;
    ASSERT_TRUE(rs.GetValue(0, value));
    EXPECT_EQ(value.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(value.bytes(), bytes);
}

TEST_P(ProviderTest, schema_rowsets_with_ole_db_columns)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    const QString t = table();
    exec(session,
         QStringLiteral("CREATE TABLE %1 (name VARCHAR(30) NOT NULL, id INTEGER, note TEXT, "
                        "PRIMARY KEY (id, name))")
             .arg(t));
    const QString schema = testSchema();
    CADORecordset rs(&session);
    rs.SetNullText("(null)");

    // The restrictions are catalog, schema and table name. An empty catalog is passed, so the test
    // relies on the schema and name to narrow the rows to this one table.
    ASSERT_TRUE(rs.OpenSchema(adSchemaTables, QStringList{QString(), schema, t}))
        << rs.GetErrorText().toStdString();
    ASSERT_FALSE(rs.IsEOF());
    QString text;
    EXPECT_TRUE(rs.GetValueText("TABLE_NAME", text));
    EXPECT_EQ(text, t);
    EXPECT_TRUE(rs.GetValueText("TABLE_TYPE", text));
    EXPECT_EQ(text, "TABLE");
    EXPECT_EQ(rs.RecordCount(), 1);

    ASSERT_TRUE(rs.OpenSchema(adSchemaColumns, QStringList{QString(), schema, t}));
    QStringList columns;
    // Each column becomes "ordinal name type nullable length". IS_NULLABLE is read as field text,
    // so it shows 0 or 1.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString name, ordinal, type, nullable, length;
        rs.GetValueText("COLUMN_NAME", name);
        rs.GetValueText("ORDINAL_POSITION", ordinal);
        rs.GetValueText("DATA_TYPE", type);
        rs.GetFieldText("IS_NULLABLE", nullable);
        rs.GetValueText("CHARACTER_MAXIMUM_LENGTH", length);
        columns.append(QStringList{ordinal, name, type, nullable, length}.join(' '));
    }
    ASSERT_EQ(columns.size(), 3);
    // name is NOT NULL, so it gives 0, and its length 30 comes from VARCHAR(30). The other two
    // columns are checked only by prefix, because the rest varies by provider.
    EXPECT_EQ(columns[0], "1 name 202 0 30");
    EXPECT_TRUE(columns[1].startsWith("2 id 3 0")) << columns[1].toStdString();
    EXPECT_TRUE(columns[2].startsWith("3 note 20")) << columns[2].toStdString();

    ASSERT_TRUE(rs.OpenSchema(adSchemaPrimaryKeys, QStringList{QString(), schema, t}));
    QStringList keys;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        rs.GetValueText("COLUMN_NAME", text);
        keys.append(text);
    }
    // The keys follow the order declared in PRIMARY KEY, id then name, not the table's column
    // order.
    EXPECT_EQ(keys, QStringList({"id", "name"}));

    // Each of these schema numbers must open on every provider; their contents are not checked
    // here.
    for (int number :
         {adSchemaProviderTypes, adSchemaDBInfoKeywords, adSchemaSchemata, adSchemaProcedures,
          adSchemaIndexes, adSchemaStatistics, adSchemaCatalogs, adSchemaForeignKeys}) {
        EXPECT_TRUE(rs.OpenSchema(number)) << number << rs.GetErrorText().toStdString();
    }
    ASSERT_TRUE(rs.OpenSchema(adSchemaDBInfoKeywords));
    EXPECT_GT(rs.RecordCount(), 50);
    ASSERT_TRUE(rs.OpenSchema(adSchemaProviderTypes));
    EXPECT_GT(rs.RecordCount(), 5);
    for (const char *field : {"TYPE_NAME", "DATA_TYPE", "COLUMN_SIZE", "CREATE_PARAMS", "IS_LONG",
                              "BEST_MATCH", "IS_FIXEDLENGTH"})
        EXPECT_TRUE(rs.HasField(field)) << field;

    // Constraint rowsets come from the server's information_schema where it has one.
    const bool opened = rs.OpenSchema(adSchemaTableConstraints,
                                      QStringList{QString(), QString(), QString(), QString(), schema, t});
    if (isNativeServer()) { // the generic bridge knows no information_schema
        ASSERT_TRUE(opened) << rs.GetErrorText().toStdString();
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_TRUE(rs.GetValueText("CONSTRAINT_TYPE", text));
        EXPECT_EQ(text, "PRIMARY KEY");
        EXPECT_TRUE(rs.GetValueText("TABLE_NAME", text));
        EXPECT_EQ(text, t);
        ASSERT_TRUE(rs.OpenSchema(adSchemaKeyColumnUsage,
                                  QStringList{QString(), QString(), QString(), QString(), schema, t}));
        // There is one key-column row for each of the two primary key columns.
        EXPECT_EQ(rs.RecordCount(), 2);
    } else {
        EXPECT_FALSE(opened);
        EXPECT_EQ(rs.GetErrorCode(), DB_E_NotSupported);
    }

    // An unsupported schema number fails to open.
    EXPECT_FALSE(rs.OpenSchema(39));
    EXPECT_EQ(rs.GetErrorCode(), DB_E_NotSupported);
}

TEST_P(ProviderTest, connection_properties)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    auto connection = session.connection();
    // Properties are looked up by name, and an unknown name throws ComError instead of returning
    // an empty value.
    EXPECT_EQ(connection->property("DBMS Name").text(),
              isMariaDb() ? "MariaDB" : isPostgres() ? "PostgreSQL" : "SQLite");
    EXPECT_NE(connection->property("Multiple Results").toInt(), 0);
    EXPECT_FALSE(connection->property("Provider Name").text().isEmpty());
    EXPECT_THROW(connection->property("No Such Property"), ComError);
}

TEST_P(ProviderTest, closing_the_session_under_an_open_record_set_fails_cleanly)
{
    CADODatabase session;
    ASSERT_TRUE(session.Open(m_connection));
    CADORecordset rs(&session);
    // 50000 rows make sure unread data is left when the session is closed under the record set.
    ASSERT_TRUE(rs.Open(isMariaDb()    ? "SELECT seq AS x FROM seq_1_to_50000"
                        : isPostgres() ? "SELECT x FROM generate_series(1, 50000) x"
                                       : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                         "FROM c WHERE x < 50000) SELECT x FROM c"));
    session.Close();
    EXPECT_FALSE(rs.IsOpen());
    QString text;
    int steps = 0;
    // The loop stops at the first failed read or move. Its step count is not asserted; only the
    // absence of a crash matters.
    while (!rs.IsEOF() && rs.GetFieldText(0, text) && rs.MoveNext())
        ++steps;
    rs.Close();
    // A record set opened afterwards on the closed session reports it.
    CADORecordset late(&session);
    EXPECT_FALSE(late.Open("SELECT 1"));
}

// Each instance is named after its provider string, for example Providers/ProviderTest.sqlite.
INSTANTIATE_TEST_SUITE_P(Providers, ProviderTest,
                         ::testing::Values("sqlite", "postgres", "postgres_odbc", "mariadb"),
                         [](const auto &info) { return std::string(info.param); });

TEST(Session, open_failures_give_database_errors)
{
    QTemporaryDir dir;
    CADODatabase session;
    // Without a Mode, a missing file is not created: the open fails with E_Fail and a
    // database-error text, and no file appears.
    EXPECT_FALSE(session.Open("Provider=SQLite;Data Source=" + dir.filePath("missing.db")));
    EXPECT_EQ(session.GetErrorCode(), E_Fail);
    EXPECT_TRUE(session.GetErrorText().startsWith(
        "データベースエラー：\n\tコード： 80004005\n\t内容　： "));
    EXPECT_TRUE(session.GetErrorDescription().contains("missing.db"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.db")));
    EXPECT_FALSE(session.IsOpen());

    // An unknown provider name fails with AdErrBoundToCommand, and the description names the
    // provider.
    EXPECT_FALSE(session.Open("Provider=Nope;Data Source=x"));
    EXPECT_EQ(session.GetErrorCode(), AdErrBoundToCommand);
    EXPECT_TRUE(session.GetErrorDescription().contains("Nope"));

    // A file that is not a database.
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' form a file that cannot be opened as a database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_FALSE(session.Open("Provider=SQLite;Data Source=" + junk.fileName()));

    // Mode=ReadWriteCreate makes a new file.
    EXPECT_TRUE(
        session.Open("Provider=SQLite;Mode=ReadWriteCreate;Data Source=" + dir.filePath("new.db")));
    // ClearError is what resets the code to 0 and empties the text after the successful create.
    session.ClearError();
    EXPECT_EQ(session.GetErrorCode(), 0u);
    EXPECT_TRUE(session.GetErrorText().isEmpty());
}

TEST(Session, wrong_password_is_an_authentication_failure)
{
    SKIP_WITHOUT_POSTGRES();
    QString text = TestSupport::postgresConnection();
    // The regex replaces the password value up to the next semicolon and leaves the other keys
    // alone.
    text.replace(QRegularExpression("Password=[^;]*"), "Password=wrong");
    CADODatabase session;
    EXPECT_FALSE(session.Open(text));
    EXPECT_EQ(session.GetErrorCode(), DB_Sec_E_AuthFailed);
    // The log-in dialog then passes what the user typed.
    EXPECT_TRUE(session.Open(QString(), "qorvane", "qorvane"))
        << session.GetErrorText().toStdString();
}

TEST(Session, a_commit_without_a_transaction_reaches_the_provider)
{
    QTemporaryDir dir;
    // makeSqliteFile creates the file by running the given SQL.
    const QString path = TestSupport::makeSqliteFile(dir, "CREATE TABLE t(x)");
    CADODatabase session;
    ASSERT_TRUE(session.Open("Provider=SQLite;Data Source=" + path));
    CADORecordset rs(&session);
    ASSERT_TRUE(rs.Open("BEGIN; INSERT INTO t VALUES (1)"));
    // Stepping through every result makes sure the INSERT after BEGIN has run before the
    // transaction checks.
    while (rs.NextRecordset()) {
    }
    // The text began a transaction of its own, which the session's flag follows: there is
    // nothing to begin, and the commit ends that transaction.
    EXPECT_EQ(session.BeginTrans(), 1);
    EXPECT_TRUE(session.IsInTransaction());
    EXPECT_EQ(session.GetErrorCode(), 0u);
    EXPECT_EQ(session.CommitTrans(), 0);
    EXPECT_FALSE(session.IsInTransaction());
    // Another commit still reaches the provider, which reports that none is open.
    EXPECT_EQ(session.CommitTrans(), 1);
    // The description carries the provider's own message about the missing transaction.
    EXPECT_TRUE(session.GetErrorDescription().contains("no transaction"));
}

TEST(Session, operations_without_a_connection_fail_cleanly)
{
    CADODatabase session;
    session.Close();
    EXPECT_FALSE(session.IsOpen());
    // Never opened: the connection exists but is closed.
    EXPECT_EQ(session.CommitTrans(), 1);
    EXPECT_EQ(session.GetErrorCode(), AdErrObjectClosed);
    CADORecordset rs(&session);
    EXPECT_FALSE(rs.Open("SELECT 1"));
    EXPECT_EQ(rs.GetErrorCode(), AdErrObjectClosed);
    // Opened and closed: the session has no connection any more.
    QTemporaryDir dir;
    ASSERT_TRUE(
        session.Open("Provider=SQLite;Data Source=" + TestSupport::makeSqliteFile(dir, "")));
    session.Close();
    // After open and close, connection() is null, so session calls and new record sets fail with
    // E_Pointer. A command, however, reports AdErrObjectClosed.
    EXPECT_FALSE(session.connection());
    EXPECT_EQ(session.RollbackTrans(), 1);
    EXPECT_EQ(session.GetErrorCode(), E_Pointer);
    CADORecordset orphan(&session);
    EXPECT_FALSE(orphan.Open("SELECT 1"));
    EXPECT_EQ(orphan.GetErrorCode(), E_Pointer);
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_TRUE(rs.IsEOF());
    CADOCommand command(&session, "SELECT 1");
    EXPECT_FALSE(command.Execute());
    EXPECT_EQ(command.GetErrorCode(), AdErrObjectClosed);
}

TEST(Session, odbc_bridge_with_a_driver_string_reaches_postgres)
{
    SKIP_WITHOUT_POSTGRES();
    const QString text = odbcPostgresConnection();
    CADODatabase session;
    ASSERT_TRUE(session.Open(text)) << session.GetErrorText().toStdString();
    EXPECT_EQ(session.connection()->property("DBMS Name").text(), "PostgreSQL");
    CADORecordset rs(&session);
    ASSERT_TRUE(rs.Open("SELECT 'bridge' AS b"));
    QString value;
    ASSERT_TRUE(rs.GetFieldText(0, value));
    EXPECT_EQ(value, "bridge");
}

TEST(Session, a_server_that_goes_away_while_reading_gives_an_error_not_a_crash)
{
    SKIP_WITHOUT_POSTGRES();
    CADODatabase victim;
    ASSERT_TRUE(victim.Open(TestSupport::postgresConnection()));
    CADORecordset pidSet(&victim);
    // The backend pid of the victim session is read first, so a second session can end exactly
    // that backend.
    ASSERT_TRUE(pidSet.Open("SELECT pg_backend_pid()"));
    QString pid;
    ASSERT_TRUE(pidSet.GetFieldText(0, pid));
    pidSet.Close();

    CADORecordset rs(&victim);
    // The long result leaves rows still to be fetched when the backend is terminated.
    ASSERT_TRUE(rs.Open("SELECT x, repeat('y', 50) FROM generate_series(1, 300000) x"));
    CADODatabase killer;
    ASSERT_TRUE(killer.Open(TestSupport::postgresConnection()));
    CADORecordset kill(&killer);
    ASSERT_TRUE(kill.Open("SELECT pg_terminate_backend(" + pid + ")"));

    long rows = 0;
    bool failed = false;
    QString text;
    while (!rs.IsEOF()) {
        if (!rs.GetFieldText(0, text) || !rs.MoveNext()) {
            failed = true;
            break;
        }
        ++rows;
    }
    EXPECT_TRUE(failed) << rows;
    // Fewer than 300000 rows read proves the failure came before the end of the result, and the
    // error text carries the query-execution prefix.
    EXPECT_LT(rows, 300000);
    EXPECT_TRUE(rs.GetErrorText().startsWith("クエリ実行エラー："))
        << rs.GetErrorText().toStdString();
    rs.Close();
    victim.Close();
    EXPECT_FALSE(victim.IsOpen());
    // A new session works.
    ASSERT_TRUE(victim.Open(TestSupport::postgresConnection()));
    CADORecordset again(&victim);
    EXPECT_TRUE(again.Open("SELECT 1"));
}

namespace {
// The override counts each begin-transaction event and then hands it to the base handler, whose
// treatment of status decides whether the event is raised again.
class TransactionCounter : public CConnEvent
{
public:
    void beginTransComplete(long level, const ErrorRecord *error, int &status,
                            Connection *connection) override
    {
        ++count;
        CConnEvent::beginTransComplete(level, error, status, connection);
    }
    int count = 0;
};
} // namespace

TEST(Session, a_declined_event_is_not_raised_again)
{
    QTemporaryDir dir;
    CADODatabase session;
    ASSERT_TRUE(
        session.Open("Provider=SQLite;Data Source=" + TestSupport::makeSqliteFile(dir, "")));
    auto sink = std::make_shared<TransactionCounter>();
    session.connection()->advise(sink);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(session.BeginTrans(), 1);
        EXPECT_EQ(session.CommitTrans(), 0);
    }
    // Three transactions raise the event only once, so after the first call the event is no longer
    // raised.
    EXPECT_EQ(sink->count, 1);
}

TEST(Session, mariadb_without_a_server_names_the_refused_connection)
{
    // No server listens on port 1: the client library answers, naming the refused connection.
    CADODatabase session;
    // The connect time-out bounds the attempt, which must fail within 10000 ms.
    session.SetConnectTimeout(5);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(session.Open("Provider=MariaDB;Data Source=127.0.0.1:1;Initial Catalog=shop;"
                              "User ID=u;Password=p"));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(session.GetErrorDescription().contains("connect", Qt::CaseInsensitive))
        << session.GetErrorText().toStdString();
    // The error comes from the client library naming the refused connection, not from an ODBC
    // data-source lookup.
    EXPECT_FALSE(session.GetErrorDescription().contains("Data source name not found"));
    EXPECT_TRUE(session.GetErrorText().startsWith("データベースエラー："));
}

TEST(Session, postgres_types_beyond_the_standard_ones_read_as_text)
{
    SKIP_WITHOUT_POSTGRES();
    CADODatabase session;
    ASSERT_TRUE(session.Open(TestSupport::postgresConnection()));
    // Each pair is a PostgreSQL expression and its expected field text. jsonb adds a space after
    // the colon, and char(5) pads "abc" with two spaces.
    const std::pair<const char *, const char *> cases[] = {
        {"interval '1 day 02:03:04'", "1 day 02:03:04"},
        {"'{\"a\":1}'::json", "{\"a\":1}"},
        {"'{\"a\":1}'::jsonb", "{\"a\": 1}"},
        {"ARRAY[1,2]", "{1,2}"},
        {"'10.0.0.1'::inet", "10.0.0.1"},
        {"'<a/>'::xml", "<a/>"},
        {"point(1,2)", "(1,2)"},
        {"'abc'::char(5)", "abc  "},
        {"'abc'::name", "abc"},
        {"B'101'", "101"},
        {"'12:00:00+02'::timetz", "12:00:00+02"},
        {"int4range(1,5)", "[1,5)"},
        {"'日本語'::varchar(3)", "日本語"},
        {"1.25::numeric", "1.25"},
        {"2.5::float4", "2.5"},
        // The fraction is kept (milliseconds at least), so the shown time is the stored one.
        {"'12:34:56.5'::time", "12:34:56.500"},
    };
    for (const auto &[expression, expected] : cases) {
        CADORecordset rs(&session);
        // Each expression is selected as v in a record set of its own, and its field text is
        // compared with the expected text.
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT %1 AS v").arg(QString::fromUtf8(expression))))
            << expression << rs.GetErrorText().toStdString();
        QString text;
        ASSERT_TRUE(rs.GetFieldText(0, text)) << expression;
        EXPECT_EQ(text.toStdString(), std::string(expected)) << expression;
    }
}
