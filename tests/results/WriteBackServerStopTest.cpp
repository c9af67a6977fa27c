// The server going away between the edits and the write-back: a throwaway PostgreSQL cluster
// or MariaDB server of this test's own is stopped and started again.

#include "../query/ExecutionFixture.h"
#include "../query/ThrowawayCluster.h"
#include "ThrowawayMariaDb.h"

#include "platform/AppSettings.h"
#include "results/ResultWriteBack.h"

#include <QElapsedTimer>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <thread>

namespace {

// After a server stopped in the middle of a write-back and started again: the table still
// holds every old value, and the model's changes are all written once reconnected.
void expectNothingWrittenThenWriteBack(const QString &connection, int rows, HeadlessWindow &window,
                                       ResultWriteBack &writeBack)
{
    {
        // A separate connection counts the rows still holding 'old' and expects all of them.
        HeadlessWindow check(connection);
        ASSERT_TRUE(check.run("SELECT count(*) AS n FROM t WHERE name = 'old'"));
        EXPECT_EQ(ResultCollector::gridText(*check.model(0)),
                  QStringLiteral("n\n%1\n").arg(rows));
    }
    // The window's session is reopened after the restart, before the same ResultWriteBack is
    // called again.
    ASSERT_TRUE(window.session->Open()) << window.session->GetErrorText().toStdString();
    QString message;
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    // No changes left in the window's model means every row was written.
    EXPECT_FALSE(window.model(0)->HasChanges());
}

} // namespace

TEST(WriteBackServerStop, the_error_is_given_the_edits_stay_and_are_sent_after_reconnecting)
{
    REQUIRE_THROWAWAY_CLUSTER();
    // A port and folder of its own: runs of the suite at the same time must not meet.
    ThrowawayCluster cluster(ThrowawayCluster::freePort());
    QString error;
    ASSERT_TRUE(cluster.start(&error)) << "cluster did not start: " << error.toStdString();
    // These tests have no fixture, so each sets autoCommit itself and turns it back to 0 at its
    // end.
    AppSettings::instance().autoCommit = 1;
    {
        HeadlessWindow setup(cluster.connection());
        ASSERT_TRUE(setup.isOpen()) << setup.session->GetErrorText().toStdString();
        ASSERT_TRUE(setup.run("CREATE TABLE t(id int PRIMARY KEY, name text);"
                              "INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    }

    HeadlessWindow window(cluster.connection());
    ASSERT_TRUE(window.run("SELECT * FROM t ORDER BY id"));
    auto model = window.model(0);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetEditMode(), 14);
    // Both edits go in one undo group, which gives the single undo step checked below.
    model->BeginUndoGroup();
    model->SetCell(0, 1, "x", CResultData::MarkPlain, false);
    model->SetCell(1, 1, "y", CResultData::MarkPlain, false);
    model->EndUndoGroup();

    // The server stops after the edits and before the write-back, so the write-back cannot reach
    // it.
    cluster.stop();
    ResultWriteBack writeBack(*model);
    QString message;
    EXPECT_FALSE(writeBack.WriteBack(&message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(model->Changes().size(), 2);
    // Still one undo step: the failure leaves the history as it was.
    EXPECT_EQ(model->UndoStack().size(), 1);
    EXPECT_EQ(model->GetCellText(0, 1), "x");

    ASSERT_TRUE(cluster.start(&error)) << error.toStdString();
    // Open reconnects the same session the model was read through.
    ASSERT_TRUE(window.session->Open()) << window.session->GetErrorText().toStdString();
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    EXPECT_FALSE(model->HasChanges());

    HeadlessWindow check(cluster.connection());
    ASSERT_TRUE(check.run("SELECT name FROM t ORDER BY id"));
    // A fresh connection confirms that both names changed.
    EXPECT_EQ(ResultCollector::gridText(*check.model(0)), "name\nx\ny\n");
    AppSettings::instance().autoCommit = 0;
}

// The server stopped in the middle of a write-back of many rows with "AutoCommit" 1: the
// database has none of the changes (one transaction, never half-written) and the model keeps
// all of them, to be sent again after reconnecting.
TEST(WriteBackServerStop, stopped_in_the_middle_nothing_is_half_written_and_the_model_keeps_it_all)
{
    REQUIRE_THROWAWAY_CLUSTER();
    ThrowawayCluster cluster(ThrowawayCluster::freePort());
    QString error;
    ASSERT_TRUE(cluster.start(&error)) << "cluster did not start: " << error.toStdString();
    // 5000 rows keep the write-back busy long enough for the stopping thread to find its
    // transaction open.
    const int rows = 5000;
    AppSettings::instance().autoCommit = 1;
    {
        HeadlessWindow setup(cluster.connection());
        ASSERT_TRUE(setup.isOpen()) << setup.session->GetErrorText().toStdString();
        // generate_series fills ids 1 to 5000, each with the name 'old'.
        ASSERT_TRUE(setup.run(QStringLiteral("CREATE TABLE t(id int PRIMARY KEY, name text);"
                                             "INSERT INTO t SELECT x, 'old' FROM "
                                             "generate_series(1, %1) AS x")
                                  .arg(rows)));
    }
    HeadlessWindow window(cluster.connection());
    ASSERT_TRUE(window.run("SELECT * FROM t ORDER BY id"));
    auto model = window.model(0);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetFetchedRowCount(), rows);
    model->BeginUndoGroup();
    for (int row = 0; row < rows; ++row)
        model->SetCell(row, 1, "new", CResultData::MarkPlain, false);
    model->EndUndoGroup();

    // Stopped from another thread once the write-back's transaction holds the table.
    std::atomic<bool> stopped{false};
    // Polls pg_locks through psql until t carries a RowExclusiveLock, that is, until a writing
    // transaction holds it, and then stops the cluster. After 60 seconds it stops the cluster
    // anyway.
    std::thread stopper([&] {
        const QString probe = QStringLiteral(
            "SELECT count(*) FROM pg_locks WHERE relation = 't'::regclass "
            "AND mode = 'RowExclusiveLock'");
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            QProcess psql;
            psql.start(ThrowawayCluster::PgBin + "psql",
                       {"-h", "127.0.0.1", "-p", QString::number(cluster.port()), "-U",
                        "postgres", "-d", "postgres", "-Atc", probe});
            // Each probe waits up to 10 seconds. Empty or failed output reads as 0 through toInt,
            // and the loop goes on.
            psql.waitForFinished(10000);
            if (psql.readAllStandardOutput().trimmed().toInt() > 0)
                break;
        }
        cluster.stop();
        // Atomic, because it is read on the test thread after join to confirm the stop happened.
        stopped = true;
    });
    ResultWriteBack writeBack(*model);
    QString message;
    const bool written = writeBack.WriteBack(&message);
    // Joined before the checks, so the server is down and the flag final.
    stopper.join();
    ASSERT_TRUE(stopped);
    // A true result would mean every update committed before the stop came.
    EXPECT_FALSE(written) << "the write-back ended before the server was stopped";
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(model->Changes().size(), rows);
    EXPECT_EQ(model->UndoStack().size(), 1);
    EXPECT_EQ(model->GetCellText(rows - 1, 1), "new");

    ASSERT_TRUE(cluster.start(&error)) << error.toStdString();
    expectNothingWrittenThenWriteBack(cluster.connection(), rows, window, writeBack);
    AppSettings::instance().autoCommit = 0;
}

// The same on MariaDB: the server killed while the write-back's transaction has rows changed.
TEST(WriteBackServerStop, mariadb_killed_in_the_middle_nothing_is_half_written)
{
    REQUIRE_THROWAWAY_MARIADB();
    ThrowawayMariaDb server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const int rows = 5000;
    AppSettings::instance().autoCommit = 1;
    {
        HeadlessWindow setup(server.connection());
        ASSERT_TRUE(setup.isOpen()) << setup.session->GetErrorText().toStdString();
        // seq_1_to_%1 is MariaDB's sequence table, giving ids 1 to 5000. InnoDB gives the table
        // transactions, and the polling below reads them through innodb_trx.
        ASSERT_TRUE(setup.run(QStringLiteral("CREATE DATABASE wb;"
                                             "CREATE TABLE wb.t(id int PRIMARY KEY, name text) "
                                             "ENGINE=InnoDB;"
                                             "INSERT INTO wb.t SELECT seq, 'old' FROM seq_1_to_%1")
                                  .arg(rows)));
    }
    // The model's connection points at database wb, so the unqualified t is found.
    const QString connection = QString(server.connection())
                                   .replace("Initial Catalog=mysql", "Initial Catalog=wb");
    HeadlessWindow window(connection);
    ASSERT_TRUE(window.run("SELECT * FROM t ORDER BY id"));
    auto model = window.model(0);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetFetchedRowCount(), rows);
    ASSERT_EQ(model->GetEditMode(), 14);
    model->BeginUndoGroup();
    for (int row = 0; row < rows; ++row)
        model->SetCell(row, 1, "new", CResultData::MarkPlain, false);
    model->EndUndoGroup();

    // Killed by its process number: the server's QProcess belongs to this thread.
    std::atomic<bool> killed{false};
    const pid_t serverPid = pid_t(server.processId());
    // Polls innodb_trx until a transaction has modified rows, then sends SIGKILL, so the server
    // ends with no shutdown of its own. After 60 seconds it kills anyway.
    std::thread killer([&] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            QProcess client;
            // --no-defaults ignores option files, and -N drops the column header, so the output is
            // the bare count.
            client.start("mariadb", {"--no-defaults", "--socket=" + server.socket(), "-uroot",
                                     "-N", "-e",
                                     "SELECT count(*) FROM information_schema.innodb_trx "
                                     "WHERE trx_rows_modified > 0"});
            client.waitForFinished(10000);
            if (client.readAllStandardOutput().trimmed().toInt() > 0)
                break;
        }
        ::kill(serverPid, SIGKILL);
        killed = true;
    });
    ResultWriteBack writeBack(*model);
    QString message;
    const bool written = writeBack.WriteBack(&message);
    killer.join();
    server.kill(); // reaps it
    ASSERT_TRUE(killed);
    EXPECT_FALSE(written) << "the write-back ended before the server was killed";
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(model->Changes().size(), rows);
    EXPECT_EQ(model->GetCellText(rows - 1, 1), "new");

    // Restarted on the same data files, the server must show no 'new' rows before the helper
    // writes them all.
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    expectNothingWrittenThenWriteBack(connection, rows, window, writeBack);
    AppSettings::instance().autoCommit = 0;
}
