#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/CMainFrame.h"
#include "connections/CDBConnections.h"
#include "platform/AppSettings.h"
#include "platform/SettingsStore.h"
#include "query/CChildFrame.h"
#include "query/CPageDBInfo.h"
#include "query/CTablePropertyDialog.h"
#include "widgets/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The two docks hold the object tree and the property panel; the tree follows the active
// query window's connection with that connection's filter, and lets go of a connection when
// its last window closes. F8 and F9 show and hide the docks with a check mark.
TEST(SchemaDocks, the_tree_follows_the_active_window)
{
    QTemporaryDir dir;
    const QString first = TestSupport::makeSqliteFile(dir, "CREATE TABLE alpha(a INTEGER);",
                                                      "first.db");
    const QString second = TestSupport::makeSqliteFile(dir, "CREATE TABLE beta(b INTEGER);",
                                                       "second.db");
    const AppSettings saved = AppSettings::instance();
    SettingsStore store(dir.filePath("Qorvane.conf"));
    AppSettings::instance().load(store);

    CMainFrame main(nullptr);
    AppServices::installInto(main);
    main.show();
    auto *panel = main.findChild<CPageDBInfo *>();
    auto *property = main.findChild<CTablePropertyDialog *>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(property);
    EXPECT_EQ(qobject_cast<QDockWidget *>(panel->parentWidget())->windowTitle(), "ﾃﾞｰﾀﾍﾞｰｽ情報");
    EXPECT_EQ(qobject_cast<QDockWidget *>(property->parentWidget())->windowTitle(),
              "ｵﾌﾞｼﾞｪｸﾄ情報");

    CChildFrame *a = main.openQueryWindow(nullptr, "first", "Provider=SQLite;Data Source=" + first,
                                          {}, true);
    ASSERT_TRUE(a && a->IsConnected());
    ASSERT_EQ(panel->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(panel->tree()->topLevelItem(0)->text(0), "first.db");
    panel->filterEdit()->setText("al");
    panel->ApplyFilter();

    CChildFrame *b = main.openQueryWindow(nullptr, "second",
                                          "Provider=SQLite;Data Source=" + second, {}, true);
    ASSERT_TRUE(b && b->IsConnected());
    EXPECT_EQ(panel->tree()->topLevelItem(0)->text(0), "second.db");
    EXPECT_EQ(panel->filterEdit()->text(), "");

    main.activateQueryWindow(a);
    EXPECT_EQ(panel->tree()->topLevelItem(0)->text(0), "first.db");
    EXPECT_EQ(panel->filterEdit()->text(), "al");
    QTreeWidgetItem *tables = panel->tree()->topLevelItem(0)->child(0)->child(0);
    tables->setExpanded(true);
    ASSERT_EQ(tables->childCount(), 1);
    panel->tree()->setCurrentItem(tables->child(0));
    EXPECT_EQ(property->objectName(), "alpha");

    // F8 and F9 toggle the docks and carry the check mark.
    main.updateCommandStates();
    EXPECT_TRUE(main.action(Cmd::ViewDatabasePanel)->isChecked());
    main.routeCommand(Cmd::ViewDatabasePanel);
    main.routeCommand(Cmd::ViewObjectPanel);
    main.updateCommandStates();
    EXPECT_FALSE(main.action(Cmd::ViewDatabasePanel)->isChecked());
    EXPECT_FALSE(main.action(Cmd::ViewObjectPanel)->isChecked());
    main.routeCommand(Cmd::ViewDatabasePanel);
    main.updateCommandStates();
    EXPECT_TRUE(main.action(Cmd::ViewDatabasePanel)->isChecked());

    // Disconnecting the first connection closes its window and its session: the tree shows
    // the remaining window's connection and never the closed one.
    main.routeCommand(Cmd::Disconnect);
    QApplication::processEvents();
    ASSERT_EQ(main.queryWindows().count(), 1);
    EXPECT_EQ(panel->session(), b->session());
    EXPECT_EQ(panel->tree()->topLevelItem(0)->text(0), "second.db");
    EXPECT_EQ(property->objectName(), ""); // nothing of the closed session is kept
    main.routeCommand(Cmd::Disconnect);
    QApplication::processEvents();
    EXPECT_EQ(main.queryWindows().count(), 0);
    EXPECT_EQ(panel->session(), nullptr);
    EXPECT_EQ(panel->tree()->topLevelItemCount(), 0);
    AppSettings::instance() = saved;
}
