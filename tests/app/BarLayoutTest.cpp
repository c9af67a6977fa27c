// The bar layout of the main window in the settings store: one group of sections per bar,
// the panels' sizes per docking kind, and the single layout value of older versions.

#include "app/BarLayout.h"
#include "app/CMainFrame.h"
#include "platform/SettingsStore.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Finds the two tool bars and three dock panels by object name; a missing one is null.
struct Bars
{
    explicit Bars(CMainFrame &frame)
        : main(frame.findChild<QToolBar *>("MainToolBar"))
        , dataSet(frame.findChild<QToolBar *>("RsvViewToolBar"))
        , fileList(frame.findChild<QDockWidget *>("BarFilelist"))
        , database(frame.findChild<QDockWidget *>("BarTableInfo"))
        , object(frame.findChild<QDockWidget *>("BarTableProp"))
    {
    }
    QToolBar *main;
    QToolBar *dataSet;
    QDockWidget *fileList;
    QDockWidget *database;
    QDockWidget *object;
};

// Gives the frame a fixed size and lets it lay out, so positions and dock sizes read afterwards
// reflect a shown window.
void showAndSettle(CMainFrame &frame)
{
    frame.resize(1000, 700);
    frame.show();
    QApplication::processEvents();
    QTest::qWait(20);
}

} // namespace

TEST(BarLayout, every_bar_is_stored_in_sections_of_its_own_and_restored)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Qorvane.conf"));
    QPoint floatingAt;
    {
        CMainFrame frame(&store);
        showAndSettle(frame);
        Bars bars(frame);
        ASSERT_TRUE(bars.main && bars.dataSet && bars.fileList && bars.database && bars.object);
        // Toggling the command hides the data-set bar, which gives the Visible value of 0 checked
        // below.
        frame.runCommand(Cmd::ViewDataSetBar); // hidden
        frame.addDockWidget(Qt::BottomDockWidgetArea, bars.fileList);
        frame.resizeDocks({bars.database}, {310}, Qt::Horizontal);
        bars.object->setFloating(true);
        bars.object->move(120, 140);
        bars.object->resize(280, 330);
        QApplication::processEvents();
        floatingAt = bars.object->pos();
        // The floating resize is not yet reflected in the saved size; the checks after this scope
        // find it written once the frame is gone.
        EXPECT_EQ(frame.barLayout()->savedSize(bars.object), QSize(260, 300)); // not yet taken
    }
    // The old single value is gone; each bar has its own sections.
    EXPECT_FALSE(store.contains("BarSetting", "MainFrame"));
    // Each bar is paired with the command that toggles it: its summary must count one bar, and its
    // Bar0 section must hold that command number.
    const struct
    {
        const char *name;
        int id;
    } names[] = {{"MainToolBar", Cmd::ViewToolBar},
                 {"RsvViewToolBar", Cmd::ViewDataSetBar},
                 {"BarFilelist", Cmd::ViewFileList},
                 {"BarTableInfo", Cmd::ViewDatabasePanel},
                 {"BarTableProp", Cmd::ViewObjectPanel}};
    for (const auto &bar : names) {
        EXPECT_EQ(store.readInt(BarLayout::sectionOf(bar.name, "-Summary"), "Bars", 0), 1)
            << bar.name;
        EXPECT_EQ(store.readInt(BarLayout::sectionOf(bar.name, "-Bar0"), "BarID", 0), bar.id)
            << bar.name;
    }
    // Each default is the opposite of the expected value, so a missing key fails the check.
    EXPECT_EQ(store.readInt("BarSetting/RsvViewToolBar-Bar0", "Visible", 1), 0);
    EXPECT_EQ(store.readInt("BarSetting/BarFilelist-Bar0", "Docking", 0),
              int(Qt::BottomDockWidgetArea));
    EXPECT_EQ(store.readInt("BarSetting/BarTableProp-Bar0", "Floating", 0), 1);
    const QString database = BarLayout::panelSection("BarTableInfo", Cmd::ViewDatabasePanel);
    // Panel sizes live in a further section whose name carries the panel's command number.
    EXPECT_EQ(database, "BarSetting/BarTableInfo-SCBar-32798");
    EXPECT_NEAR(store.readInt(database, "sizeVertCX", 0), 310, 2);
    const QString object = BarLayout::panelSection("BarTableProp", Cmd::ViewObjectPanel);
    EXPECT_EQ(store.readInt(object, "sizeFloatCX", 0), 280);
    EXPECT_EQ(store.readInt(object, "sizeFloatCY", 0), 330);
    // The floating size is stored beside the docked width instead of replacing it.
    EXPECT_EQ(store.readInt(object, "sizeVertCX", 0), 260); // the docked size stays

    // Through the file on disk.
    ASSERT_TRUE(store.sync());
    // A second store read from the same file proves the values survived on disk, not only in
    // memory.
    SettingsStore reread(dir.filePath("Qorvane.conf"));
    ASSERT_TRUE(reread.loadedCleanly()) << reread.loadError().toStdString();
    CMainFrame frame(&reread);
    showAndSettle(frame);
    Bars bars(frame);
    EXPECT_TRUE(bars.dataSet->isHidden());
    EXPECT_FALSE(bars.main->isHidden());
    EXPECT_EQ(frame.dockWidgetArea(bars.fileList), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(bars.object->isFloating());
    EXPECT_EQ(bars.object->pos(), floatingAt);
    EXPECT_EQ(bars.object->size(), QSize(280, 330));
    EXPECT_EQ(frame.dockWidgetArea(bars.database), Qt::LeftDockWidgetArea);
    EXPECT_NEAR(bars.database->width(), 310, 2);
}

TEST(BarLayout, tool_bars_keep_their_rows_and_order)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Qorvane.conf"));
    {
        CMainFrame frame(&store);
        Bars bars(frame);
        // The data-set bar first, on a row of its own above the main bar.
        frame.removeToolBar(bars.main);
        frame.addToolBarBreak(Qt::TopToolBarArea);
        frame.addToolBar(Qt::TopToolBarArea, bars.main);
        bars.main->show();
        showAndSettle(frame);
        ASSERT_LT(bars.dataSet->y(), bars.main->y());
    }
    // Rows are counted from the top: the data-set bar is on row 0 and the main bar on row 1.
    EXPECT_EQ(store.readInt("BarSetting/RsvViewToolBar-Bar0", "Line", -1), 0);
    EXPECT_EQ(store.readInt("BarSetting/MainToolBar-Bar0", "Line", -1), 1);
    CMainFrame frame(&store);
    showAndSettle(frame);
    Bars bars(frame);
    EXPECT_LT(bars.dataSet->y(), bars.main->y());
    // The main bar is preceded by a break again, so it did not rejoin the data-set bar's row.
    EXPECT_TRUE(frame.toolBarBreak(bars.main));
}

TEST(BarLayout, stored_sizes_below_the_minimum_are_raised_to_it)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Qorvane.conf"));
    const QString section = BarLayout::panelSection("BarTableInfo", Cmd::ViewDatabasePanel);
    // Every stored size is set to 1, below any minimum, and then the docked width alone is raised
    // to 400.
    for (const char *name : {"sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY",
                             "sizeFloatCX", "sizeFloatCY"})
        store.writeInt(section, name, 1);
    store.writeInt(section, "sizeVertCX", 400); // large enough: kept
    CMainFrame frame(&store);
    showAndSettle(frame);
    Bars bars(frame);
    const QSize minimum = frame.barLayout()->minimumSize(bars.database);
    ASSERT_GT(minimum.height(), 1);
    // Docked on the left, the panel uses its vertical sizes: the width of 400 is kept and the
    // height of 1 becomes the minimum height.
    EXPECT_EQ(frame.barLayout()->savedSize(bars.database), QSize(400, minimum.height()));
    bars.database->setFloating(true);
    // Floating, both stored sizes were 1, so both come back as the minimum.
    EXPECT_EQ(frame.barLayout()->savedSize(bars.database), minimum);
}

TEST(BarLayout, a_panel_shown_again_takes_the_size_it_had)
{
    CMainFrame frame(nullptr);
    showAndSettle(frame);
    Bars bars(frame);
    frame.resizeDocks({bars.database}, {330}, Qt::Horizontal);
    QApplication::processEvents();
    const int width = bars.database->width();
    frame.runCommand(Cmd::ViewDatabasePanel);
    EXPECT_TRUE(bars.database->isHidden());
    // Narrowing the other panel of the column while the database panel is hidden must not change
    // the width it returns with.
    frame.resizeDocks({bars.object}, {200}, Qt::Horizontal); // the column narrows meanwhile
    QApplication::processEvents();
    frame.runCommand(Cmd::ViewDatabasePanel);
    QApplication::processEvents();
    EXPECT_FALSE(bars.database->isHidden());
    // The remembered width is the one recorded before hiding, and the panel is shown at it within
    // two pixels.
    EXPECT_EQ(frame.barLayout()->savedSize(bars.database).width(), width);
    EXPECT_NEAR(bars.database->width(), width, 2);
}

TEST(BarLayout, the_single_value_of_older_versions_is_still_read)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Qorvane.conf"));
    {
        // A frame with no store produces the single state value the older versions wrote, stored
        // as binary under MainFrame.
        CMainFrame older(nullptr);
        showAndSettle(older);
        Bars bars(older);
        bars.dataSet->hide();
        older.addDockWidget(Qt::BottomDockWidgetArea, bars.fileList);
        store.writeBinary("BarSetting", "MainFrame", older.saveState());
    }
    {
        // The frame on the store restores the hidden bar and the bottom docking from that single
        // value.
        CMainFrame frame(&store);
        showAndSettle(frame);
        Bars bars(frame);
        EXPECT_TRUE(bars.dataSet->isHidden());
        EXPECT_EQ(frame.dockWidgetArea(bars.fileList), Qt::BottomDockWidgetArea);
    }
    // Saved again in the sections of each bar.
    EXPECT_FALSE(store.contains("BarSetting", "MainFrame"));
    EXPECT_EQ(store.readInt("BarSetting/BarFilelist-Bar0", "Docking", 0),
              int(Qt::BottomDockWidgetArea));
}
