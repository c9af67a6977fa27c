#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/CMainFrame.h"
#include "connections/CDBConnections.h"
#include "db/CADORecordset.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "platform/SettingsStore.h"
#include "query/CChildFrame.h"
#include "query/CResultView.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "query/CQorvaneDoc.h"
#include <QMessageBox>

// Ctrl+Z acts on the pane that has the focus, and the change script goes to a new query
// window of the same connection when "RsvSqlInNew" is 1.
TEST(ResultEditingRoute, undo_follows_the_focus_and_the_change_script_opens_a_window)
{
    QTemporaryDir dir;
    const QString db = TestSupport::makeSqliteFile(
        dir, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
             "INSERT INTO t VALUES (1, 'a'), (2, 'b');");
    const AppSettings saved = AppSettings::instance();
    SettingsStore store(dir.filePath("Qorvane.conf"));
    AppSettings::instance().load(store);
    AppSettings::instance().rsvSqlInNew = 1;

    CMainFrame main(nullptr);
    AppServices::installInto(main);
    CChildFrame *frame = MainWindowSteps::openOnSqlite(main, db);
    ASSERT_NE(frame, nullptr);
    CResultGrid *grid = MainWindowSteps::runToGrid(main, frame, "SELECT * FROM t ORDER BY id");
    ASSERT_TRUE(grid);
    auto data = grid->resultData();

    EXPECT_TRUE(grid->model()->setData(grid->model()->index(1, 1), "edited"));
    grid->setFocus();
    grid->selectCells(0, 0, 0, 0);
    main.updateCommandStates();
    EXPECT_TRUE(main.action(Cmd::EditUndo)->isEnabled());
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(data->HasChanges());
    EXPECT_EQ(grid->focusCell().row(), 1);
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(data->GetCellText(1, 1), "edited");

    // The record commands act while the grid has the focus; the script lands in a new window.
    main.updateCommandStates();
    ASSERT_TRUE(main.action(Cmd::ChangesSql)->isEnabled());
    ASSERT_TRUE(main.routeCommand(Cmd::ChangesSql));
    CChildFrame *created = main.activeQueryWindow();
    ASSERT_NE(created, frame);
    EXPECT_EQ(created->session(), frame->session());
    EXPECT_EQ(created->editor()->Text(), "UPDATE t SET name = 'edited' WHERE id = 2\r\n");

    // Closing asks about the edited result and the unsaved script; No drops both.
    QStringList asked;
    CQorvaneDoc::Ui ui;
    ui.question = [&asked](QWidget *, CQorvaneDoc::QuestionKind, const QString &text, bool) {
        asked << text;
        return int(QMessageBox::No);
    };
    CQorvaneDoc::setUi(ui);
    main.routeCommand(Cmd::Disconnect);
    QApplication::processEvents();
    CQorvaneDoc::setUi({});
    EXPECT_EQ(main.queryWindows().count(), 0);
    EXPECT_TRUE(asked.contains("データが変更されました。\r\nデータをデータベースに更新しますか？\r\n"))
        << asked.join(" | ").toStdString();
    AppSettings::instance() = saved;
    CADORecordset::setErrorReporter({});
}
