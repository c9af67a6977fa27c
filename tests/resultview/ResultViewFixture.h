/*
 * Gives each result-view command test a query window on a new SQLite file whose items, big and
 * many tables hold three, 2,500 and 20 rows. It runs SELECT * FROM items in that window and keeps
 * the window's result view, its first grid and that grid's data. Message boxes from the view go
 * through a handler that records their text. execute drives the window's Execute command and pumps
 * the event loop until the fetch ends. run fires a view command only when the command reports
 * itself enabled. TearDown clears the static handlers and puts autoCommit back to 0 and
 * rsvSqlInNew back to 1.
 */
#pragma once

// A real query window on a SQLite file with a three-row table, its result view and grid, for
// the result view's command tests. Message boxes are recorded and answered Yes or OK.

#include "TestSupport.h"
#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "query/CQueryExecution.h"
#include "query/CResultView.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ResultViewCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::instance().autoCommit = 1;
        ASSERT_TRUE(m_dir.isValid());
        m_path = TestSupport::makeSqliteFile(
            m_dir, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT NOT NULL, n INT);"
                   "INSERT INTO items VALUES (1, 'pen', 1), (2, 'ink', NULL), (3, 'pad', 3);"
                   // 2,500 rows × 2 writable columns for large fills; 20 rows to hide.
                   "CREATE TABLE big(id INTEGER PRIMARY KEY, a TEXT, b TEXT);"
                   "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                   "WHERE i < 2500) INSERT INTO big SELECT i, 'a', 'b' FROM k;"
                   "CREATE TABLE many(id INTEGER PRIMARY KEY, t TEXT);"
                   "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k "
                   "WHERE i < 19) INSERT INTO many SELECT i, 'r' || i FROM k;");
        CResultView::setBoxHandler([this](QWidget *, const QString &text, int icon, int) {
            m_boxes << text;
            return icon == QMessageBox::Question ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
        });
        m_frame = new CChildFrame;
        CDBConnections &registry = CDBConnections::instance();
        // The registry creates the session for this frame and records it as opened. TearDown
        // reports the window closed to the same registry before deleting the frame.
        CADODatabase *session = registry.CreateForWindow(m_frame);
        ASSERT_TRUE(session->Open("Provider=SQLite;Data Source=" + m_path));
        registry.RegisterOpened(session);
        m_frame->setSession(session);
        m_frame->resize(900, 620);
        // A failing ASSERT in SetUp returns from SetUp at once and leaves m_view and m_grid null.
        // gtest still runs TearDown, which checks only m_frame.
        ASSERT_TRUE(execute("SELECT * FROM items"));
        m_view = m_frame->resultView();
        m_grid = m_view->resultGrid(0);
        ASSERT_TRUE(m_grid);
        m_data = m_grid->resultData();
    }
    void TearDown() override
    {
        // The hooks are static, so clearing them here keeps a handler that captured this fixture
        // from being called after the fixture is gone.
        CResultView::setBoxHandler({});
        CResultView::setFunctionAsker({});
        CChildFrame::setQuestionHandler({});
        if (m_frame) {
            CDBConnections::instance().WindowClosed(m_frame->session(), m_frame);
            delete m_frame;
        }
        AppSettings::instance().autoCommit = 0;
        AppSettings::instance().rsvSqlInNew = 1;
    }

    bool execute(const QString &text)
    {
        m_frame->editor()->SetText(text);
        bool finished = false;
        // finished is a local captured by reference, so the connection is dropped again before
        // execute returns.
        auto connection = QObject::connect(m_frame->execution(), &CQueryExecution::fetchEnded,
                                           [&finished] { finished = true; });
        m_frame->runCommand(Cmd::Execute);
        QElapsedTimer timer;
        timer.start();
        // Waits at most 20 seconds, processing events in slices of up to 20 ms. A query that never
        // signals fetchEnded makes execute return false instead of hanging the test.
        while (!finished && timer.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QObject::disconnect(connection);
        return finished;
    }
    bool run(int id)
    {
        // A disabled command is not run and gives false, so a test can check whether a command is
        // available as well as what it does.
        if (!m_view->commandState(id).enabled)
            return false;
        m_view->runCommand(id);
        return true;
    }

    QTemporaryDir m_dir;
    QString m_path;
    CChildFrame *m_frame = nullptr;
    CResultView *m_view = nullptr;
    CResultGrid *m_grid = nullptr;
    // Taken once in SetUp, right after the first SELECT * FROM items.
    std::shared_ptr<CResultData> m_data;
    // Text of each box shown through the handler, in the order they appeared.
    QStringList m_boxes;
};

