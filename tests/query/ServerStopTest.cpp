// The server going away in the middle of a fetch: a throwaway PostgreSQL cluster of this test's
// own is stopped while rows are being read.

#include "ExecutionFixture.h"
#include "ThrowawayCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

TEST(ServerStoppedMidFetch, rows_read_stay_and_the_error_goes_to_the_message_tab)
{
    if (!ThrowawayCluster::usable())
        GTEST_SKIP() << "needs root and PostgreSQL 15 server binaries";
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
