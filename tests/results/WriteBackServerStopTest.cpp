// The server going away between the edits and the write-back: a throwaway PostgreSQL cluster
// of this test's own is stopped and started again.

#include "../query/ExecutionFixture.h"
#include "../query/ThrowawayCluster.h"

#include "platform/AppSettings.h"
#include "results/ResultWriteBack.h"

namespace {
const int Port = 54393;
} // namespace

TEST(WriteBackServerStop, the_error_is_given_the_edits_stay_and_are_sent_after_reconnecting)
{
    if (!ThrowawayCluster::usable())
        GTEST_SKIP() << "needs root and PostgreSQL 15 server binaries";
    ThrowawayCluster cluster(Port);
    QString error;
    if (!cluster.start(&error))
        GTEST_SKIP() << "cluster did not start: " << error.toStdString();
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
    model->BeginUndoGroup();
    model->SetCell(0, 1, "x", CResultData::MarkPlain, false);
    model->SetCell(1, 1, "y", CResultData::MarkPlain, false);
    model->EndUndoGroup();

    cluster.stop();
    ResultWriteBack writeBack(*model);
    QString message;
    EXPECT_FALSE(writeBack.WriteBack(&message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(model->Changes().size(), 2);
    EXPECT_EQ(model->UndoStack().size(), 1);
    EXPECT_EQ(model->GetCellText(0, 1), "x");

    ASSERT_TRUE(cluster.start(&error)) << error.toStdString();
    ASSERT_TRUE(window.session->Open()) << window.session->GetErrorText().toStdString();
    ASSERT_TRUE(writeBack.WriteBack(&message)) << message.toStdString();
    EXPECT_FALSE(model->HasChanges());

    HeadlessWindow check(cluster.connection());
    ASSERT_TRUE(check.run("SELECT name FROM t ORDER BY id"));
    EXPECT_EQ(ResultCollector::gridText(*check.model(0)), "name\nx\ny\n");
    AppSettings::instance().autoCommit = 0;
}
