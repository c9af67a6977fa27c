// Write-back on real databases: a SQLite file and the PostgreSQL server of the test script.

#include "../query/ExecutionFixture.h"

#include "TestSupport.h"
#include "platform/AppSettings.h"
#include "results/ResultStatements.h"
#include "results/ResultWriteBack.h"

#include "schema/CDBInfo.h"

#include <QTemporaryDir>
#include <ostream>

// Texts readably in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The test parameter chooses the provider. "sqlite" gets a new file in a temporary directory, and
// any other value uses the PostgreSQL server, skipped when its connection is not set. Each test
// then works on a table named after itself.
class WriteBack : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // SetUp turns autoCommit on for every test, and TearDown sets it back to 0, so a test that
        // changes it leaves no trace.
        AppSettings::instance().autoCommit = 1;
        AppSettings::instance().commentOut = 1;
        m_sqlite = QString::fromLatin1(GetParam()) == QLatin1String("sqlite");
        if (m_sqlite) {
            ASSERT_TRUE(m_dir.isValid());
            m_connection = "Provider=SQLite;Data Source="
                + TestSupport::makeSqliteFile(m_dir, "CREATE TABLE dummy(x int);");
        } else {
            if (TestSupport::postgresConnection().isEmpty())
                GTEST_SKIP() << "QORVANE_TEST_PG is not set";
            m_connection = TestSupport::postgresConnection();
        }
        // Tables of this test's own: tests run in parallel on the shared server.
        const QString test = QString::fromLatin1(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // name() of a parameterised test reads like "name/1", and only the part before the slash
        // is kept. For example, the first test becomes
        // "wb_changes_inserts_and_deletes_reach_the_table_and" after the cut to 50 characters.
        // Both providers of a test share that name, each on its own database.
        m_table = QString("wb_" + test.section(QLatin1Char('/'), 0, 0)).left(50).toLower();
    }
    void TearDown() override
    {
        AppSettings::instance().autoCommit = 0;
        // Only the PostgreSQL table outlives the test, since the SQLite file is removed with the
        // temporary directory. An empty connection means SetUp skipped before assigning it.
        if (!m_sqlite && !m_connection.isEmpty()) {
            HeadlessWindow cleanup(m_connection);
            cleanup.run("DROP TABLE IF EXISTS " + m_table);
        }
    }

    // Runs statements on a connection of their own.
    void exec(const QString &sql)
    {
        // A fresh window for each call, so the statement runs apart from the session under test,
        // for example the DELETE that plays another connection.
        HeadlessWindow window(m_connection);
        ASSERT_TRUE(window.isOpen());
        ASSERT_TRUE(window.run(sql));
        // Any message box the run raised counts as a failure, and the box texts are joined into
        // the failure message.
        ASSERT_TRUE(window.host.boxes.isEmpty()) << window.host.boxes.join("\n").toStdString();
    }
    // The table as a grid text, read on a connection of its own.
    QString contents(const QString &orderBy = QStringLiteral("1"))
    {
        HeadlessWindow window(m_connection);
        // On failure, and when there is no result, marker texts come back, so the comparison fails
        // and shows them.
        if (!window.run("SELECT * FROM " + m_table + " ORDER BY " + orderBy))
            return QStringLiteral("(failed)");
        auto model = window.model(0);
        return model ? ResultCollector::gridText(*model) : QStringLiteral("(no result)");
    }
    void create(const QString &columns, const QString &rows = {})
    {
        // The table is dropped first, so a table left by an earlier run cannot fail the CREATE.
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        exec(QStringLiteral("CREATE TABLE %1(%2)").arg(m_table, columns));
        // rows is a VALUES list such as "(1, 'a'), (2, 'b')", inserted in a single statement.
        if (!rows.isEmpty())
            exec(QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_table, rows));
    }
    // Opens the editing window on the table.
    std::shared_ptr<CResultData> load(HeadlessWindow &window,
                                      const QString &orderBy = QStringLiteral("1"))
    {
        // The catalogue keeps the table lists it has read; this test's table is new.
        if (!window.isOpen() || !CDBInfo::instance().Refresh(window.session)
            || !window.run("SELECT * FROM " + m_table + " ORDER BY " + orderBy))
            return nullptr;
        // A null model from any failed step is what each test's ASSERT_TRUE(model) catches.
        return window.model(0);
    }
    // One SetCell in its own undo group, as an in-place edit makes, so each call is one undo step.
    // mark stays plain unless a test passes MarkFunction for an expression.
    static void edit(CResultData &model, int row, int col, const QString &text,
                     int mark = CResultData::MarkPlain)
    {
        model.BeginUndoGroup();
        model.SetCell(row, col, text, mark, false);
        model.EndUndoGroup();
    }

    // SetUp sets this from the parameter, and TearDown's drop depends on it.
    bool m_sqlite = true;
    QTemporaryDir m_dir;
    // Stays empty when the PostgreSQL run is skipped.
    QString m_connection;
    QString m_table;
};

} // namespace

TEST_P(WriteBack, changes_inserts_and_deletes_reach_the_table_and_the_model_follows)
{
    // Four rows cover an update, a number set to the empty text, a NULL kept, a delete and an
    // insert.
    create("id int PRIMARY KEY, name varchar(40), n int",
           "(1, 'a', 10), (2, 'b', 20), (3, 'c', NULL), (4, 'd', 40)");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    // The keyed table loads with edit mode 14; the keyless table further down gets 4.
    ASSERT_EQ(model->GetEditMode(), 14);

    edit(*model, 0, 1, "O'Neil");
    edit(*model, 0, 2, "");              // a number edited to the empty text: 0
    edit(*model, 2, 1, "日本語のテキスト"); // Japanese text
    edit(*model, 2, 2, "<NULL>");        // stays NULL: no assignment for it
    model->BeginUndoGroup();
    // Row 1 (id 2) stays in the model until the write-back, so the added row gets index 4, after
    // the four fetched rows.
    model->DeleteRow(1, false);
    model->EndUndoGroup();
    model->AddRows(1);
    edit(*model, 4, 0, "5");
    edit(*model, 4, 1, "new");
    edit(*model, 4, 2, "<NULL>");

    // WriteBack sends every change and then brings the model in line with the table. An empty
    // message means no warning was raised.
    ResultWriteBack writeBack(*model);
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    EXPECT_EQ(message.toStdString(), "");
    // Expected table: id 2 is gone, O'Neil is stored with its quote, the empty text became 0, and
    // the new row 5 has a NULL n.
    EXPECT_EQ(contents(), "id\tname\tn\n1\tO'Neil\t0\n3\t日本語のテキスト\t<NULL>\n4\td\t40\n"
                          "5\tnew\t<NULL>\n");
    // The model is the table now: the deleted row gone, the new one fetched, no history.
    EXPECT_EQ(ResultCollector::gridText(*model),
              "id\tname\tn\n1\tO'Neil\t0\n3\t日本語のテキスト\t<NULL>\n4\td\t40\n5\tnew\t<NULL>\n");
    // The new row now counts as fetched and the deleted row is gone, giving 4 fetched and 0
    // inserted, and the undo and redo history is cleared.
    EXPECT_EQ(model->GetFetchedRowCount(), 4);
    EXPECT_EQ(model->GetInsertedRowCount(), 0);
    EXPECT_FALSE(model->HasChanges());
    EXPECT_FALSE(model->CanUndo());
    EXPECT_FALSE(model->CanRedo());
    // Row 3 is the row that was new, now numbered 4 like any fetched row.
    EXPECT_EQ(model->GetRowNumberText(3), "4");
    EXPECT_EQ(model->GetRowState(3), CResultData::RowUnchanged);
}

TEST_P(WriteBack, a_changed_composite_key_is_found_by_its_old_values_and_read_by_its_new)
{
    create("a int, b varchar(10), v varchar(10), PRIMARY KEY (a, b)",
           "(1, 'x', 'p'), (1, 'y', 'q')");
    HeadlessWindow window(m_connection);
    // Ordered by a, b, so the row with b = 'y' is row 1.
    auto model = load(window, "1, 2");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetEditMode(), 14);
    edit(*model, 1, 1, "z");
    edit(*model, 1, 2, "r");
    ResultWriteBack writeBack(*model);
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    // The WHERE uses the old key values (b = 'y') and the SET the new ones. Row 1 is then read
    // back under its new key, which GetCellText confirms as "z".
    EXPECT_EQ(writeBack.executed(),
              QStringList({"UPDATE " + m_table + " SET b = 'z', v = 'r' WHERE a = 1 AND b = 'y'"}));
    EXPECT_EQ(contents("1, 2"), "a\tb\tv\n1\tx\tp\n1\tz\tr\n");
    EXPECT_EQ(model->GetCellText(1, 1), "z");
}

TEST_P(WriteBack, a_row_edited_back_to_its_values_sends_nothing_and_succeeds)
{
    create("id int PRIMARY KEY, name varchar(10)", "(1, 'a')");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    // The text equals the stored value, so nothing is sent and the model ends with no changes.
    edit(*model, 0, 1, "a");
    ResultWriteBack writeBack(*model);
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    EXPECT_TRUE(writeBack.executed().isEmpty());
    EXPECT_FALSE(model->HasChanges());
}

TEST_P(WriteBack, a_table_without_key_takes_inserts_and_lists_them_in_the_warning)
{
    create("name varchar(10), n int", "('a', 1)");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    // Without a key the mode is 4, not 14.
    ASSERT_EQ(model->GetEditMode(), 4);
    // The two added rows follow the one fetched row, at indexes 1 and 2.
    model->AddRows(2);
    edit(*model, 1, 0, "b");
    edit(*model, 1, 1, "5");
    edit(*model, 2, 0, "c");
    edit(*model, 2, 1, "6");
    ResultWriteBack writeBack(*model);
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    // The warning lists the inserted rows as 2,3, each one more than its index 1 and 2.
    EXPECT_EQ(message.toStdString(), "更新データにはキーがない、キーが除外されている、または関数にセットしたことにより、"
                       "\r\nデータが正しく表示できません。(line: 2,3)\r\n再検索してください");
    EXPECT_EQ(contents(), "name\tn\na\t1\nb\t5\nc\t6\n");
    // The model ends with three fetched rows, the inserted ones included.
    EXPECT_EQ(model->GetFetchedRowCount(), 3);
}

TEST_P(WriteBack, an_excluded_database_assigned_key_is_written_and_not_read_back)
{
    // Both column types, INTEGER PRIMARY KEY in SQLite and serial in PostgreSQL, take their value
    // from the database.
    create(m_sqlite ? "id INTEGER PRIMARY KEY, name varchar(10)"
                    : "id serial PRIMARY KEY, name varchar(10)");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetEditMode(), 14);
    model->AddRows(1);
    model->BeginUndoGroup();
    // MarkExcluded on the key cell leaves id out of the INSERT's column list.
    model->SetCell(0, 0, "", CResultData::MarkExcluded, false);
    model->SetCell(0, 1, "auto", CResultData::MarkPlain, false);
    model->EndUndoGroup();
    ResultWriteBack writeBack(*model);
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    // Row 1 is listed in the warning, because its key is not known to the model.
    EXPECT_TRUE(message.contains("(line: 1)")) << message.toStdString();
    EXPECT_EQ(writeBack.executed(),
              QStringList({"INSERT INTO " + m_table + "(name) VALUES ('auto')"}));
    // The database gave the first row id 1.
    EXPECT_EQ(contents(), "id\tname\n1\tauto\n");
}

TEST_P(WriteBack, function_cells_are_written_as_expressions_and_read_back_as_values)
{
    create("id int PRIMARY KEY, at varchar(40), note varchar(40)", "(1, 'x', 'y')");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    const QString function = m_sqlite ? "CURRENT_TIMESTAMP" : "now()";
    // MarkFunction sends the cell text unquoted, as an SQL expression.
    edit(*model, 0, 1, function, CResultData::MarkFunction);
    ResultWriteBack writeBack(*model);
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    EXPECT_EQ(writeBack.executed(),
              QStringList({"UPDATE " + m_table + " SET at = " + function + " WHERE id = 1"}));
    // The model shows what the database holds: a time, not the expression.
    const QString at = model->GetCellText(0, 1);
    EXPECT_NE(at, function);
    // A text starting with "20" is a timestamp that was read back, not the expression that was
    // sent.
    EXPECT_TRUE(at.startsWith("20")) << at.toStdString();
    // After the read-back, GetCell reports the cell as unchanged.
    EXPECT_EQ(model->GetCell(0, 1, nullptr), CResultData::RowUnchanged);
}

TEST_P(WriteBack, a_constraint_failure_rolls_everything_back_and_keeps_the_edits)
{
    create("id int PRIMARY KEY, name varchar(10) NOT NULL", "(1, 'a'), (2, 'b')");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    edit(*model, 0, 1, "changed");
    edit(*model, 1, 1, "<NULL>"); // refused by NOT NULL
    model->AddRows(1);
    edit(*model, 2, 0, "3");
    const QString before = ResultCollector::gridText(*model);
    // Kept to show that a failed write-back leaves the undo history as it was.
    const auto undoDepth = model->UndoStack().size();

    ResultWriteBack writeBack(*model);
    QString message;
    EXPECT_FALSE(writeBack.WriteBack(&message));
    EXPECT_TRUE(message.startsWith("データ更新できませんでした(Lineno: 2)\n\nコマンドエラー："))
        << message.toStdString();
    // The first UPDATE went through and was rolled back; the INSERT after the failure was not
    // sent at all.
    EXPECT_EQ(writeBack.executed().size(), 2);
    // The table is back to its loaded values, and with autoCommit on no transaction stays open.
    EXPECT_EQ(contents(), "id\tname\n1\ta\n2\tb\n");
    EXPECT_FALSE(window.session->IsInTransaction());
    EXPECT_EQ(ResultCollector::gridText(*model), before);
    // Three changes are kept: the two updated rows and the inserted one.
    EXPECT_EQ(model->Changes().size(), 3);
    EXPECT_EQ(model->UndoStack().size(), undoDepth);
    EXPECT_EQ(model->GetRowState(0), CResultData::RowModified);
    // The new row carries both the inserted and the modified state, combined as flags.
    EXPECT_EQ(model->GetRowState(2), CResultData::RowInserted | CResultData::RowModified);

    // Fixed and sent again, the whole set goes through.
    edit(*model, 1, 1, "fixed");
    // The same ResultWriteBack object is called again after the failure.
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    // Row 3 has an empty name, because only its id was set.
    EXPECT_EQ(contents(), "id\tname\n1\tchanged\n2\tfixed\n3\t\n");
}

TEST_P(WriteBack, without_autocommit_a_failure_leaves_the_transaction_open)
{
    create("id int PRIMARY KEY, name varchar(10) NOT NULL", "(1, 'a'), (2, 'b')");
    // Set after SetUp, so only this test runs without autocommit; TearDown sets it to 0 in any
    // case.
    AppSettings::instance().autoCommit = 0;
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    edit(*model, 0, 1, "changed");
    edit(*model, 1, 1, "<NULL>");
    ResultWriteBack writeBack(*model);
    QString message;
    EXPECT_FALSE(writeBack.WriteBack(&message));
    // Without autocommit the failure leaves the transaction open, so ending it is up to the
    // caller.
    EXPECT_TRUE(window.session->IsInTransaction());
    EXPECT_TRUE(model->HasChanges());
    // Ends the open transaction before the window closes and TearDown drops the table.
    window.session->RollbackTrans();
}

TEST_P(WriteBack, a_row_deleted_by_another_connection_fails_the_update)
{
    create("id int PRIMARY KEY, name varchar(10)", "(1, 'a'), (2, 'b')");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    edit(*model, 0, 1, "x");
    edit(*model, 1, 1, "y");
    // Deleted through a separate connection, so the model still holds the row with id 2.
    exec("DELETE FROM " + m_table + " WHERE id = 2");
    ResultWriteBack writeBack(*model);
    QString message;
    EXPECT_FALSE(writeBack.WriteBack(&message));
    // The message ends after the line number with no database error text, because the UPDATE of
    // row 2 found no row and no error came back.
    EXPECT_EQ(message.toStdString(), "データ更新できませんでした(Lineno: 2)\n\n");
    // Row 1's update was rolled back together with the rest.
    EXPECT_EQ(contents(), "id\tname\n1\ta\n");
    EXPECT_EQ(model->Changes().size(), 2);
}

TEST_P(WriteBack, a_row_found_twice_fails_the_verification_and_nothing_stays_written)
{
    // The model's key is not unique in the table: a second row with the same key value.
    create("k int, v varchar(10)", "(1, 'a'), (2, 'b')");
    HeadlessWindow window(m_connection);
    auto model = load(window);
    ASSERT_TRUE(model);
    // The key is set to k by hand, and the table does not enforce it.
    model->SetKeyColumns({"k"});
    // After this insert, two rows have k = 2, so the new row with k = 2, read back by its key,
    // matches more than one row.
    exec("INSERT INTO " + m_table + " VALUES (2, 'c')");
    edit(*model, 0, 1, "z");
    model->AddRows(1);
    edit(*model, 2, 0, "2");
    ResultWriteBack writeBack(*model);
    QString message;
    EXPECT_FALSE(writeBack.WriteBack(&message));
    EXPECT_EQ(message.toStdString(), "更新データが複数行存在します(line no: 3)");
    EXPECT_EQ(contents("1, 2"), "k\tv\n1\ta\n2\tb\n2\tc\n");
    EXPECT_EQ(model->Changes().size(), 2);
}

// Each test runs once per provider, and the parameter text selects SQLite or PostgreSQL in SetUp.
INSTANTIATE_TEST_SUITE_P(Providers, WriteBack, ::testing::Values("sqlite", "postgres"));
