// The server going away in the middle of a fetch: a throwaway PostgreSQL cluster of this test's
// own is stopped while rows are being read.

#include "ExecutionFixture.h"
#include "ThrowawayCluster.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

TEST(ServerStoppedMidFetch, rows_read_stay_and_the_error_goes_to_the_message_tab)
{
    REQUIRE_THROWAWAY_CLUSTER();
    // A port of its own: runs of the suite at the same time must not meet on one.
    ThrowawayCluster cluster(ThrowawayCluster::freePort());
    QString error;
    // Where it can run it must: a cluster that does not start is a failure, not a skip.
    ASSERT_TRUE(cluster.start(&error)) << "cluster did not start: " << error.toStdString();

    const QString connection = cluster.connection(";UseDeclareFetch=1;Fetch=1000");
    HeadlessWindow window(connection);
    ASSERT_TRUE(window.isOpen()) << window.session->GetErrorText().toStdString();
    ASSERT_TRUE(window.execution->ExecuteText(
        "SELECT x, repeat('v', 200) AS pad FROM generate_series(1, 2000000) AS x", false));

    // Stop the server once rows are arriving.
    QElapsedTimer timer;
    timer.start();
    while (!window.host.panes[1].startsWith("データ数：") && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(window.host.panes[1].startsWith("データ数："));
    cluster.stop();
    ASSERT_TRUE(window.waitForEnd(60000));

    auto model = window.model(0);
    ASSERT_TRUE(model);
    EXPECT_GT(model->GetFetchedRowCount(), 0);
    EXPECT_LT(model->GetFetchedRowCount(), 2000000);
    EXPECT_EQ(window.captions(), QStringList({"ﾒｯｾｰｼﾞ", "1"}));
    EXPECT_EQ(window.host.current, 0); // the message tab
    EXPECT_EQ(window.host.panes[0], "エラーが発生しました");
    EXPECT_FALSE(window.host.messageLines.isEmpty());
    EXPECT_TRUE(window.host.boxes.isEmpty());
    EXPECT_FALSE(window.session->IsBusy());
}

// The connection dropped by the server while the window was idle (an administrator's
// pg_terminate_backend, a server restart): the next F5 says so clearly, and after
// reconnecting the next F5 works.
TEST(ConnectionDroppedWhileIdle, the_next_run_says_so_and_a_run_after_reconnecting_works)
{
    SKIP_WITHOUT_POSTGRES();
    HeadlessWindow window(TestSupport::postgresConnection());
    ASSERT_TRUE(window.isOpen()) << window.session->GetErrorText().toStdString();
    ASSERT_TRUE(window.run("SELECT pg_backend_pid() AS pid"));
    const QString pid = ResultCollector::gridText(*window.model(0)).section('\n', 1, 1);
    ASSERT_FALSE(pid.isEmpty());
    {
        HeadlessWindow admin(TestSupport::postgresConnection());
        ASSERT_TRUE(admin.run("SELECT pg_terminate_backend(" + pid + ")"));
    }

    window.host.messageLines.clear();
    ASSERT_TRUE(window.run("SELECT 42 AS answer"));
    EXPECT_EQ(window.host.panes[0], "エラーが発生しました");
    const QString messages = window.host.messageLines.join('\n') + window.host.boxes.join('\n');
    EXPECT_TRUE(messages.contains("接続が失われました")) << messages.toStdString();
    EXPECT_FALSE(window.session->IsBusy());

    // Reconnecting (the disconnect and connect commands) and F5 again.
    window.session->Close();
    ASSERT_TRUE(window.session->Open()) << window.session->GetErrorText().toStdString();
    window.host.pages.clear();
    ASSERT_TRUE(window.run("SELECT 42 AS answer"));
    ASSERT_TRUE(window.model(0));
    EXPECT_EQ(ResultCollector::gridText(*window.model(0)), "answer\n42\n");
}
