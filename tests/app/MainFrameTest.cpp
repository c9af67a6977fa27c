/*
 * Tests the main frame: the numbering and titles of query windows, and the menu bar that switches
 * between a small and a full set. It also covers the command table behind labels, keys and
 * prompts, the window limit, and closing with a guard that can decline. Finally it checks parsing,
 * fitting and restoring the stored window placement.
 */
#include "app/CMainFrame.h"
#include "app/CommandTable.h"
#include "app/WindowPlacement.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Dismisses the next modal dialog (message box) once the event loop reaches it, and
// records its text.
QString dismissNextModal()
{
    // Static so that the capture-less lambda, which runs later, can write the text it finds.
    static QString text;
    text.clear();
    // A zero-delay timer fires once an event loop runs again, which is the modal dialog's own loop
    // when one is open.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        } else if (QWidget *w = QApplication::activeModalWidget()) {
            w->close();
        }
    });
    return text;
}

QStringList menuTitles(QMainWindow &w)
{
    QStringList titles;
    for (QAction *a : w.menuBar()->actions())
        titles << a->text();
    return titles;
}

// Clears the close guard when the test ends, even when an assertion leaves it early, so later
// tests see no guard.
struct CloseGuardReset
{
    ~CloseGuardReset() { CChildFrame::setCloseGuard({}); }
};

} // namespace

TEST(MainFrame, unconnected_windows_are_numbered_and_numbering_restarts_when_all_are_closed)
{
    CMainFrame frame(nullptr);
    CChildFrame *first = frame.openQueryWindow(nullptr, {}, {}, {}, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), QStringLiteral("接続無 - ｸｴﾘ 1"));
    CChildFrame *second = frame.openQueryWindow(nullptr, {}, {}, {}, false);
    EXPECT_EQ(second->title(), QStringLiteral("接続無 - ｸｴﾘ 2"));
    // Status pane 1 counts connections while query windows are open, and it is empty once all of
    // them are closed.
    EXPECT_EQ(frame.statusPane(1)->text(), QStringLiteral("接続数: 0"));
    EXPECT_EQ(frame.queryWindows().count(), 2);

    frame.closeAll();
    EXPECT_EQ(frame.queryWindows().count(), 0);
    EXPECT_TRUE(frame.statusPane(1)->text().isEmpty());
    CChildFrame *again = frame.openQueryWindow(nullptr, {}, {}, {}, false);
    // Closing every window restarts the count at 1 rather than continuing at 3.
    EXPECT_EQ(again->title(), QStringLiteral("接続無 - ｸｴﾘ 1"));

    QTemporaryDir dir;
    const QString script = dir.filePath("a.sql");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A window opened on a script file is titled with the path instead of a number.
    CChildFrame *withPath = frame.openQueryWindow(nullptr, {}, {}, script, false);
    ASSERT_NE(withPath, nullptr);
    EXPECT_EQ(withPath->title(), QStringLiteral("接続無 - ") + script);
}

TEST(MainFrame, menu_bar_follows_whether_a_query_window_is_open)
{
    CMainFrame frame(nullptr);
    // With no query window, only four menus are on the bar.
    EXPECT_EQ(menuTitles(frame), (QStringList{"ﾌｧｲﾙ(&F)", "表示(&V)", "ツール(&T)", "ﾍﾙﾌﾟ(&H)"}));
    frame.updateCommandStates();
    // Without a query window F5, F11, F12 and the record commands have no handler.
    for (int id : {Cmd::Execute, Cmd::Commit, Cmd::Rollback, Cmd::AddRow, Cmd::CloseQuery,
                   Cmd::CloseAll, Cmd::Disconnect})
        EXPECT_FALSE(frame.action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame.action(Cmd::Options)->isEnabled());
    EXPECT_TRUE(frame.action(Cmd::Connect)->isEnabled());
    // Routing returns false when no target on the route handles the command.
    EXPECT_FALSE(frame.routeCommand(Cmd::Execute));

    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    EXPECT_EQ(menuTitles(frame),
              (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "クエリ", "レコード(&R)",
                           "ツール(&T)", "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"}));
    frame.updateCommandStates();
    EXPECT_TRUE(frame.action(Cmd::CloseQuery)->isEnabled());
    // Closing all needs at least two windows; the second open below enables it.
    EXPECT_FALSE(frame.action(Cmd::CloseAll)->isEnabled()) << "one window is not enough";
    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    frame.updateCommandStates();
    EXPECT_TRUE(frame.action(Cmd::CloseAll)->isEnabled());

    frame.closeAll();
    // Pending events run first, so the menu bar is read after the closes have been handled.
    QApplication::processEvents();
    EXPECT_EQ(menuTitles(frame).size(), 4);
}

TEST(MainFrame, labels_keys_and_prompts_come_from_the_command_table)
{
    CMainFrame frame(nullptr);
    QAction *execute = frame.action(Cmd::Execute);
    EXPECT_EQ(execute->text(), QStringLiteral("実行(&E)\tF5"));
    EXPECT_EQ(execute->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(execute->statusTip(), QStringLiteral("クエリを実行します"));
    EXPECT_EQ(execute->toolTip(), QStringLiteral("実行(F5)"));
    EXPECT_EQ(frame.action(Cmd::SetCurrentDate)->text(),
              QStringLiteral("現在日付にセット\tCtrl+;(セミコロン)"));
    // A prompt holds a status text and, after a newline, a tool tip text, as the Execute action's
    // separate status tip and tool tip show.
    EXPECT_EQ(CommandTable::find(Cmd::DeleteRows).prompt,
              QStringLiteral("選択した行データを削除します\n行データ削除(Ctrl+Delete)"));
    // Every command number appears once.
    QSet<int> ids;
    for (const CommandInfo &c : CommandTable::all())
        ids.insert(c.id);
    // A duplicated number would make the set smaller than the list.
    EXPECT_EQ(ids.size(), CommandTable::all().size());
}

TEST(MainFrame, the_512th_window_is_the_last)
{
    CMainFrame frame(nullptr);
    // Exactly 512 opens succeed; the assertion names the index at which one failed.
    for (int i = 0; i < 512; ++i)
        ASSERT_NE(frame.openQueryWindow(nullptr, {}, {}, {}, false), nullptr) << i;
    // Any modal raised by the refused open is dismissed, so the test does not block.
    dismissNextModal();
    EXPECT_EQ(frame.openQueryWindow(nullptr, {}, {}, {}, true), nullptr);
    EXPECT_EQ(frame.queryWindows().count(), 512);
    dismissNextModal();
    // A new query through the command route is refused at the limit as well.
    frame.routeCommand(Cmd::NewQuery);
    EXPECT_EQ(frame.queryWindows().count(), 512);
}

TEST(MainFrame, a_declined_close_keeps_the_application_and_still_stores_the_placement)
{
    CloseGuardReset reset;
    AppSettings::instance().windowPos.clear();
    CMainFrame frame(nullptr);
    frame.setGeometry(100, 80, 900, 600);
    frame.show();
    CChildFrame *keep = frame.openQueryWindow(nullptr, {}, {}, {}, false);
    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    // The guard declines for keep only, so one of the two windows closes and the other stays.
    CChildFrame::setCloseGuard([keep](CChildFrame *f) { return f != keep; });

    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.queryWindows().count(), 1);
    // The placement is written even though the close was declined.
    const auto placement = WindowPlacement::parse(AppSettings::instance().windowPos);
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->showState, 1u);

    CChildFrame::setCloseGuard({});
    // With no guard, every window closes and the frame closes too.
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(frame.queryWindows().count(), 0);
}

TEST(MainFrame, close_all_stops_at_the_window_that_declines)
{
    CloseGuardReset reset;
    CMainFrame frame(nullptr);
    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    CChildFrame *middle = frame.openQueryWindow(nullptr, {}, {}, {}, false);
    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    int asked = 0;
    int sawClosingAll = 0;
    CChildFrame::setCloseGuard([&](CChildFrame *f) {
        // A close question runs a modal loop: idle updates must not clear the flag.
        QTest::qWait(300);
        ++asked;
        // Counts how many questions saw the closing-all flag set; that count must equal the number
        // of questions asked.
        sawClosingAll += frame.closingAll() ? 1 : 0;
        return f != middle;
    });
    frame.closeAll();
    // At least two windows are asked, and the middle one declines, so it stays open.
    EXPECT_GE(asked, 2);
    EXPECT_EQ(sawClosingAll, asked);
    EXPECT_TRUE(frame.queryWindows().contains(middle));
    EXPECT_GE(frame.queryWindows().count(), 1);
}

TEST(MainFrame, help_error_names_the_file)
{
    // The message joins the file path, a full-width colon with padding, a blank line and the error
    // text.
    EXPECT_EQ(CMainFrame::helpErrorText("/opt/q/Qorvane.html", "見つかりません"),
              QStringLiteral("/opt/q/Qorvane.htmlを開くときにエラーが発生しました：　　　\n\n見つかりません"));
}

TEST(WindowPlacement, parses_only_ten_numbers_and_skips_minimised_windows)
{
    // Ten comma-separated numbers: flags, show state, four further numbers, then the normal
    // rectangle as left, top, right, bottom, so 10,20,810,620 becomes 800 by 600 at (10, 20).
    const auto p = WindowPlacement::parse("2,3,-1,-1,-8,-8,10,20,810,620");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->flags, 2u);
    EXPECT_EQ(p->showState, 3u);
    EXPECT_EQ(p->normal, QRect(10, 20, 800, 600));
    // Formatting gives back the same text.
    EXPECT_EQ(p->format(), QStringLiteral("2,3,-1,-1,-8,-8,10,20,810,620"));

    // Rejected: empty text, too few, nine or eleven numbers, a letter, and a negative first
    // number.
    for (const char *bad : {"", "1,2,3", "0,1,-1,-1,-1,-1,10,20,810", "0,1,-1,-1,-1,-1,10,20,810,620,5",
                            "a,1,-1,-1,-1,-1,10,20,810,620", "-1,1,-1,-1,-1,-1,10,20,810,620"})
        EXPECT_FALSE(WindowPlacement::parse(bad).has_value()) << bad;

    // A minimised window gives no placement; a maximised one gets flags 2 and a normal one flags
    // 0.
    EXPECT_FALSE(WindowPlacement::forWindow(false, true, QRect(0, 0, 10, 10)).has_value());
    const auto maximised = WindowPlacement::forWindow(true, false, QRect(5, 5, 100, 100));
    ASSERT_TRUE(maximised.has_value());
    EXPECT_EQ(maximised->flags, 2u);
    EXPECT_EQ(WindowPlacement::forWindow(false, false, QRect(5, 5, 100, 100))->flags, 0u);
}

TEST(WindowPlacement, a_rectangle_off_every_screen_is_brought_onto_one)
{
    const QRect left(0, 0, 1920, 1040);   // primary, a task bar below
    const QRect right(1920, 0, 1280, 1024);
    struct Case
    {
        const char *what;
        QRect stored;
        QList<QRect> screens;
        std::optional<QRect> expected;
    };
    // Worked cases: at x 50000, x becomes 1920 - 800 = 1120, so the right edge meets the primary
    // screen's right edge. Hanging below the right screen, y moves up to 1024 - 600 = 424. A
    // window larger than its screen becomes that screen.
    const Case cases[] = {
        {"on the primary screen", QRect(100, 80, 900, 600), {left, right}, QRect(100, 80, 900, 600)},
        {"across both screens", QRect(1500, 100, 900, 600), {left, right},
         QRect(1500, 100, 900, 600)},
        {"far up and left, huge", QRect(-100000, -100000, 99999, 99999), {left, right}, left},
        {"far right, on no screen", QRect(50000, 300, 800, 600), {left, right},
         QRect(1120, 300, 800, 600)},
        {"mostly on the right screen, hanging below it", QRect(2000, 900, 800, 600),
         {left, right}, QRect(2000, 424, 800, 600)},
        {"larger than its screen", QRect(1920, 0, 3000, 2000), {left, right}, right},
        {"a screen that was unplugged", QRect(-1280, 0, 1280, 1024), {left},
         QRect(0, 0, 1280, 1024)},
        {"no screen at all", QRect(0, 0, 100, 100), {}, std::nullopt},
        {"an empty rectangle", QRect(10, 10, 0, 0), {left}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::fitToScreens(c.stored, c.screens), c.expected) << c.what;

    // A text whose rectangle cannot be held (negative or past the int range) is no placement.
    for (const char *bad : {"0,1,0,0,0,0,-2147483648,0,2147483647,600",
                            "0,1,0,0,0,0,100,100,50,700"})
        EXPECT_FALSE(WindowPlacement::parse(bad).has_value()) << bad;
}

TEST(MainFrame, a_placement_off_every_screen_opens_on_the_screen)
{
    CloseGuardReset reset;
    // A rectangle far above and to the left of every screen.
    AppSettings::instance().windowPos = QStringLiteral("0,1,0,0,0,0,-100000,-100000,-1,-1");
    CMainFrame frame(nullptr);
    frame.restorePlacementAndShow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed = frame.geometry();
    // Brought onto the screen: its corner is on it and it is no larger (the platform may add
    // a frame of a few pixels around it).
    EXPECT_TRUE(screen.contains(placed.topLeft())) << placed.x() << "," << placed.y();
    EXPECT_LE(placed.width(), screen.width());
    EXPECT_LE(placed.height(), screen.height());

    // Cleared so that later tests start as on a first start.
    AppSettings::instance().windowPos.clear();
}

// With QORVANE_SCREENSHOT_DIR set, saves pictures of the main window and the options dialog
// for a person to look at.
TEST(MainFrame, screenshots_when_asked)
{
    const QString dir = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
    // Skipped unless a directory is given, so normal runs write no files.
    if (dir.isEmpty())
        GTEST_SKIP() << "QORVANE_SCREENSHOT_DIR is not set";
    CMainFrame frame(nullptr);
    frame.resize(1100, 720);
    frame.show();
    frame.openQueryWindow(nullptr, {}, {}, {}, false);
    frame.updateCommandStates();
    QApplication::processEvents();
    EXPECT_TRUE(frame.grab().save(dir + "/mainframe.png"));
}

TEST(MainFrame, first_start_is_centred_and_a_stored_placement_is_used)
{
    AppSettings::instance().windowPos.clear();
    {
        CMainFrame frame(nullptr);
        frame.resize(800, 500);
        frame.restorePlacementAndShow();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // With nothing stored, the window is centred on the primary screen's available area within
        // two pixels.
        EXPECT_LE(std::abs(frame.geometry().center().x() - area.center().x()), 2);
        EXPECT_LE(std::abs(frame.geometry().center().y() - area.center().y()), 2);
    }
    AppSettings::instance().windowPos = "0,1,-1,-1,-1,-1,30,40,630,440";
    {
        CMainFrame frame(nullptr);
        frame.restorePlacementAndShow();
        // The stored right and bottom, 630 and 440, give a 600 by 400 window at (30, 40).
        EXPECT_EQ(frame.geometry(), QRect(30, 40, 600, 400));
        // The placement text read back matches the stored one.
        EXPECT_EQ(frame.placementText(), QStringLiteral("0,1,-1,-1,-1,-1,30,40,630,440"));
    }
    // A text that does not give ten numbers is ignored: the window is centred.
    AppSettings::instance().windowPos = "0,1,2";
    {
        CMainFrame frame(nullptr);
        frame.resize(800, 500);
        frame.restorePlacementAndShow();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(std::abs(frame.geometry().center().x() - area.center().x()), 2);
    }
    AppSettings::instance().windowPos.clear();
}
