// The result grid's context menu: the main window's commands, acting on the grid clicked.

#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/CMainFrame.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "platform/SettingsStore.h"
#include "query/CChildFrame.h"
#include "query/CQorvaneDoc.h"
#include "query/CResultView.h"
#include "resultview/CResultGrid.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ResultGridMenu, the_right_button_opens_the_record_commands_for_the_grid)
{
    QTemporaryDir dir;
    const QString db = TestSupport::makeSqliteFile(
        dir, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
             "INSERT INTO t VALUES (1, 'a'), (2, 'b');");
    const AppSettings saved = AppSettings::instance();
    SettingsStore store(dir.filePath("Qorvane.conf"));
    AppSettings::instance().load(store);

    CMainFrame main(nullptr);
    AppServices::installInto(main);
    CChildFrame *frame = MainWindowSteps::openOnSqlite(main, db);
    ASSERT_NE(frame, nullptr);
    CResultGrid *grid = MainWindowSteps::runToGrid(main, frame, "SELECT * FROM t ORDER BY id");
    ASSERT_TRUE(grid);
    grid->setFocus();
    grid->selectCells(0, 0, 1, 1);

    // The menu is read and one of its commands chosen while it is open.
    QStringList titles;
    bool exportEnabled = false;
    // The callback is queued before the context event is sent, so it runs while the popup is
    // active. If no popup is active by then, it returns at once and the titles check below fails
    // on an empty list.
    QTimer::singleShot(50, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *header = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->menu())
                titles << action->menu()->title();
            // The entry is matched by pointer identity with the main window's action, which shows
            // that the menu reuses those actions rather than copies.
            if (action == main.action(Cmd::CopyHeader))
                header = action;
            if (action->menu() && action->menu()->title() == "データをファイルへ出力")
                exportEnabled = action->menu()->actions().first()->isEnabled();
        }
        // The menu is closed first, and only then is the copy-header command triggered.
        menu->close();
        if (header)
            header->trigger();
    });
    // Clearing the clipboard means the text checked below can only come from the triggered
    // command.
    QApplication::clipboard()->clear();
    // The click point is the centre of cell (0,1) in viewport coordinates, and the global position
    // is mapped from it.
    const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    // 100 ms covers the 50 ms timer.
    QTest::qWait(100);

    EXPECT_EQ(titles, (QStringList{"並べ替え(A)", "データ表示", "その他編集(&E)",
                                   "データからSQL文作成", "一括データセット",
                                   "データをファイルへ出力", "印刷機能"}));
    EXPECT_TRUE(exportEnabled);
    // The selection spans columns 0 to 1, so the copied header is both column names joined by a
    // tab.
    EXPECT_EQ(QApplication::clipboard()->text(), "id\tname");

    // The modified flag is cleared so that closeAll closes without a save question.
    frame->document()->SetModified(false);
    main.closeAll();
    AppSettings::instance() = saved;
}
