// The export commands of the result view in a real query window on a SQLite file.

#include "TestSupport.h"
#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "editor/CQryView.h"
#include "query/CChildFrame.h"
#include "query/CResultView.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Rows in the generated table; both the fetch check and the exported line count use it.
constexpr int BigRows = 200000;

class ResultViewExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A recursive CTE makes rows with id 1 to BigRows and name "name " followed by the id.
        const QString path = TestSupport::makeSqliteFile(
            m_dir, QStringLiteral("CREATE TABLE big AS WITH RECURSIVE c(x) AS (SELECT 1 UNION "
                                  "ALL SELECT x + 1 FROM c WHERE x < %1) "
                                  "SELECT x AS id, 'name ' || x AS name FROM c;")
                       .arg(BigRows));
        // Message boxes are recorded instead of shown, and the handler returns the same value for
        // every box.
        CResultView::setBoxHandler([this](QWidget *, const QString &text, int, int) {
            m_boxes << text;
            return 0x400;
        });
        m_frame = new CChildFrame;
        CDBConnections &registry = CDBConnections::instance();
        // The session belongs to this window; TearDown reports the window closed to the registry
        // before deleting it.
        CADODatabase *session = registry.CreateForWindow(m_frame);
        ASSERT_TRUE(session->Open("Provider=SQLite;Data Source=" + path));
        registry.RegisterOpened(session);
        m_frame->setSession(session);
        m_frame->editor()->SetText("SELECT * FROM big");
        bool finished = false;
        // The fetch finishes through the event loop, so SetUp keeps processing events until
        // fetchEnded or until 30 seconds pass.
        QObject::connect(m_frame->execution(), &CQueryExecution::fetchEnded,
                         [&finished] { finished = true; });
        m_frame->runCommand(Cmd::Execute);
        QElapsedTimer timer;
        timer.start();
        while (!finished && timer.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(finished);
        m_view = m_frame->resultView();
        ASSERT_TRUE(m_view->resultGrid(0));
        // Every row must be fetched before the export starts.
        ASSERT_EQ(m_view->resultGrid(0)->resultData()->GetFetchedRowCount(), BigRows);
        m_target = m_dir.filePath("out.csv");
        // out.csv already holds "old" and CRLF, so a test can tell whether an export replaced it.
        QFile old(m_target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    void TearDown() override
    {
        CResultView::setBoxHandler({});
        CResultView::exportPathAnswer().reset();
        if (m_frame) {
            CDBConnections::instance().WindowClosed(m_frame->session(), m_frame);
            delete m_frame;
        }
    }
    QByteArray target() const
    {
        QFile file(m_target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exportCsv(const QString &path)
    {
        // The path answer is set first, and the command writes to it.
        CResultView::exportPathAnswer() = path;
        if (!m_view->commandState(Cmd::ExportCsv).enabled)
            return false;
        m_view->runCommand(Cmd::ExportCsv);
        return true;
    }

    QTemporaryDir m_dir;
    CChildFrame *m_frame = nullptr;
    CResultView *m_view = nullptr;
    QString m_target;
    QStringList m_boxes;
};

} // namespace

TEST_F(ResultViewExport, a_long_export_takes_events_and_its_cancel_keeps_the_old_file)
{
    // A timer fires only when the export lets events through; it presses Cancel.
    int ticks = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&ticks] {
        ++ticks;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(widget))
                progress->cancel();
        }
    });
    // With an interval of 0, the timer fires on each pass of the event loop, so ticks counts those
    // passes.
    canceller.start(0);
    ASSERT_TRUE(exportCsv(m_target));
    canceller.stop();
    EXPECT_GT(ticks, 0);
    // A cancelled export leaves the earlier contents and shows no message.
    EXPECT_EQ(target(), "old\r\n");
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    // The dialog is gone with the command.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog *>(widget));

    // Without the timer, this export runs to its end.
    ASSERT_TRUE(exportCsv(m_target));
    const QByteArray written = target();
    // One CRLF per row, plus one for the header line.
    EXPECT_EQ(written.count("\r\n"), BigRows + 1);
    EXPECT_TRUE(written.startsWith("id,name\r\n1,name 1\r\n"));
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(ResultViewExport, a_write_error_is_shown_and_the_view_stays_usable)
{
    // A path under a missing folder fails, and the one message names the folder.
    ASSERT_TRUE(exportCsv(m_dir.filePath("no such folder/out.csv")));
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains("no such folder")) << m_boxes[0].toStdString();
    // /dev/full exists only on some systems; writing there fails with a full disk and adds a
    // second message.
    if (QFile::exists("/dev/full")) {
        ASSERT_TRUE(exportCsv("/dev/full"));
        ASSERT_EQ(m_boxes.size(), 2);
        EXPECT_EQ(m_boxes[1], "/dev/full へのアクセス中にディスクがいっぱいになりました。");
    }
    // After both failures the export command is still enabled.
    EXPECT_TRUE(m_view->commandState(Cmd::ExportCsv).enabled);
}
