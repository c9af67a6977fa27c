#include "ExecutionFixture.h"
#include "TestSupport.h"
#include "connections/CDBConnections.h"
#include "connections/ConnectQueryWindow.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "query/CChildFrame.h"
#include "query/CDlgFieldSearch.h"
#include "query/CPageDBInfo.h"
#include "query/CSelectObjectsDialog.h"
#include "query/CTablePropertyDialog.h"
#include "resultview/CDlgSetFunc.h"
#include "schema/CDBInfo.h"
#include "schema/SchemaRowsetPages.h"
#include "widgets/CommandIds.h"

#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

// A catalogue read that fails is shown to the user with the provider's own text, in the
// status bar or in a message where the user asked for the read, and what was read stays.
namespace {

CChildFrame *openFrame(const QString &connection)
{
    auto *frame = new CChildFrame;
    CDBConnections &registry = CDBConnections::instance();
    CADODatabase *session = registry.CreateForWindow(frame);
    EXPECT_TRUE(session->Open(connection)) << session->GetErrorText().toStdString();
    registry.RegisterOpened(session);
    frame->setSession(session);
    return frame;
}

void closeFrame(CChildFrame *frame)
{
    CDBConnections::instance().WindowClosed(frame->session(), frame);
    delete frame;
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *item, const QString &name)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

// A SQLite file with a view over a table that was dropped afterwards: reading the view's
// columns fails in SQLite itself ("no such table: main.gone").
TEST(CatalogueErrors, sqlite_broken_view_is_reported_by_the_panel_field_search_and_list)
{
    QTemporaryDir dir;
    const QString path = TestSupport::makeSqliteFile(
        dir, "CREATE TABLE keep(a INTEGER PRIMARY KEY, b TEXT);"
             "CREATE TABLE gone(a INTEGER);"
             "CREATE VIEW broken AS SELECT a FROM gone;"
             "DROP TABLE gone;");
    CChildFrame *frame = openFrame("Provider=SQLite;Data Source=" + path);
    CTablePropertyDialog property;
    CPageDBInfo panel;
    panel.setPropertyPanel(&property);
    QStringList status;
    QObject::connect(&panel, &CPageDBInfo::statusText, [&](const QString &t) { status << t; });
    QObject::connect(&property, &CTablePropertyDialog::statusText,
                     [&](const QString &t) { status << t; });
    panel.setQueryWindow(frame);
    QTreeWidgetItem *schema = panel.tree()->topLevelItem(0)->child(0);
    QTreeWidgetItem *views = schema->child(1);
    views->setExpanded(true);
    QTreeWidgetItem *broken = childNamed(views, "broken");
    ASSERT_TRUE(broken);

    status.clear();
    panel.tree()->setCurrentItem(broken);
    EXPECT_EQ(property.nameField()->text(), "broken");
    EXPECT_EQ(property.grid()->rowCount(), 0);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().contains("no such table: main.gone")) << status.last().toStdString();

    // SELECT with the column list: the statement is delivered, the status bar says why it
    // has no columns.
    status.clear();
    panel.runCommand(Cmd::TreeSelect);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().contains("no such table: main.gone"));

    // The table beside it still shows its columns.
    QTreeWidgetItem *tables = schema->child(0);
    tables->setExpanded(true);
    status.clear();
    panel.tree()->setCurrentItem(childNamed(tables, "keep"));
    EXPECT_EQ(property.grid()->rowCount(), 2);
    EXPECT_TRUE(status.isEmpty()) << status.join('|').toStdString();

    QStringList messages;
    CDlgFieldSearch::setMessageHandler([&](QWidget *, const QString &t) { messages << t; });
    CSelectObjectsDialog::setMessageHandler([&](QWidget *, const QString &t) { messages << t; });
    int shown = 0;
    CSelectObjectsDialog::setShowHandler([&](CSelectObjectsDialog &) { ++shown; });
    {
        CDlgFieldSearch search(frame->session(), QString());
        search.fieldName()->setText("a");
        search.setMode(SchemaRowsetPages::Prefix);
        search.Search();
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("no such table: main.gone")) << messages[0].toStdString();

    messages.clear();
    shown = 0;
    CSelectObjectsDialog::OpenForMode(frame, frame->session(), SchemaRowsetPages::Columns);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("no such table: main.gone"));
    EXPECT_EQ(shown, 1); // the window still opens with what was read

    CDlgFieldSearch::setMessageHandler(nullptr);
    CSelectObjectsDialog::setMessageHandler(nullptr);
    CSelectObjectsDialog::setShowHandler(nullptr);
    panel.setQueryWindow(nullptr);
    closeFrame(frame);
}

// A PostgreSQL user without rights on some catalogues of its database: the keyword list,
// the primary keys and the function list cannot be read.
class PgWithoutRights : public ::testing::Test
{
protected:
    static constexpr const char *Database = "qv_norights";
    static constexpr const char *Role = "qv_norights";

    void SetUp() override
    {
        SKIP_WITHOUT_POSTGRES();
        const QString admin = TestSupport::postgresConnection();
        CADODatabase server;
        ASSERT_TRUE(server.Open(admin)) << server.GetErrorText().toStdString();
        for (const QString &sql :
             {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Database),
              QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                             "'%1') THEN CREATE ROLE %1 LOGIN PASSWORD '%1'; END IF; END$$")
                  .arg(Role),
              QStringLiteral("CREATE DATABASE %1").arg(Database)})
            ASSERT_TRUE(execute(server, sql));
        server.Close();

        m_adminInDatabase = withDatabase(admin, Database);
        CADODatabase owner;
        ASSERT_TRUE(owner.Open(m_adminInDatabase)) << owner.GetErrorText().toStdString();
        for (const QString &sql :
             {QStringLiteral("CREATE TABLE t(id int PRIMARY KEY, v text)"),
              QStringLiteral("INSERT INTO t VALUES (1, 'one'), (2, 'two')"),
              QStringLiteral("GRANT SELECT ON t TO %1").arg(Role),
              QStringLiteral("REVOKE SELECT ON pg_catalog.pg_constraint FROM PUBLIC"),
              QStringLiteral("REVOKE SELECT ON pg_catalog.pg_proc FROM PUBLIC"),
              QStringLiteral("REVOKE EXECUTE ON FUNCTION pg_catalog.pg_get_keywords() FROM "
                             "PUBLIC")})
            ASSERT_TRUE(execute(owner, sql));
        owner.Close();
        QString user = withDatabase(admin, Database);
        user.replace(QRegularExpression("User ID=[^;]*"), QStringLiteral("User ID=%1").arg(Role));
        user.replace(QRegularExpression("Password=[^;]*"),
                     QStringLiteral("Password=%1").arg(Role));
        m_user = user;
    }

    void TearDown() override
    {
        if (TestSupport::postgresConnection().isEmpty())
            return;
        CADODatabase server;
        if (server.Open(TestSupport::postgresConnection())) {
                execute(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Database));
        }
    }

    static bool execute(CADODatabase &session, const QString &sql)
    {
        CADOCommand command(&session, sql);
        const bool done = command.Execute();
        EXPECT_TRUE(done) << sql.toStdString() << ": " << command.GetErrorText().toStdString();
        return done;
    }
    static QString withDatabase(QString connection, const QString &database)
    {
        connection.replace(QRegularExpression("Initial Catalog=[^;]*"),
                           "Initial Catalog=" + database);
        return connection;
    }

    QString m_adminInDatabase;
    QString m_user;
};

TEST_F(PgWithoutRights, connecting_running_and_the_function_list_show_the_catalogue_error)
{
    // Connecting: the keywords cannot be read; the window is connected all the same and its
    // status bar says why the catalogue is incomplete.
    QWidget window;
    QStringList statuses;
    ConnectRequest request;
    request.window = &window;
    request.profileName = "no rights";
    request.connectionText = m_user;
    request.askForConnection = true;
    request.statusText = [&](const QString &s) { statuses << s; };
    request.readSchemaInfo = [](CADODatabase *session) {
        CDBInfo::instance().Refresh(session); // an entry of an earlier run is not used
        return CDBInfo::instance().LastError();
    };
    const ConnectResult connected = connectQueryWindow(request);
    ASSERT_TRUE(connected.connected && connected.session);
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.last().contains("permission denied for function pg_get_keywords"))
        << statuses.last().toStdString();
    CDBConnections::instance().WindowClosed(connected.session, &window);

    // Running a query on a table whose keys cannot be read: every row arrives, and when the
    // cycle ends the status bar says why the result cannot be edited.
    {
        HeadlessWindow query(m_user);
        ASSERT_TRUE(query.isOpen());
        ASSERT_TRUE(query.run("SELECT * FROM t"));
        ASSERT_TRUE(query.model(0));
        EXPECT_EQ(query.model(0)->GetFetchedRowCount(), 2);
        EXPECT_TRUE(query.execution->GetTargetKeys().isEmpty());
        EXPECT_TRUE(query.host.panes[0].contains("permission denied for table pg_constraint"))
            << query.host.panes[0].toStdString();
        // A query the catalogue can serve leaves the usual text.
        ASSERT_TRUE(query.run("SELECT 1"));
        EXPECT_EQ(query.host.panes[0], "実行が完了しました");
    }

    // The function list of the function dialog.
    CChildFrame *frame = openFrame(m_user);
    {
        CDlgSetFunc dialog(frame->session());
        dialog.historyMode()->setChecked(true);
        dialog.functionMode()->setChecked(true);
        EXPECT_TRUE(dialog.statusLabel()->text().contains("permission denied for table pg_proc"))
            << dialog.statusLabel()->text().toStdString();
    }

    // The object tree: the procedures folder and a refresh of the whole tree.
    CPageDBInfo panel;
    QStringList status;
    QObject::connect(&panel, &CPageDBInfo::statusText, [&](const QString &t) { status << t; });
    panel.setQueryWindow(frame);
    QTreeWidgetItem *root = panel.tree()->topLevelItem(0);
    QTreeWidgetItem *publicSchema = childNamed(root, "public");
    ASSERT_TRUE(publicSchema);
    publicSchema->child(0)->setExpanded(true);
    EXPECT_EQ(publicSchema->child(0)->childCount(), 1); // t
    status.clear();
    publicSchema->child(2)->setExpanded(true);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().contains("pg_proc")) << status.last().toStdString();
    status.clear();
    panel.tree()->setCurrentItem(root);
    panel.runCommand(Cmd::TreeRefresh);
    // (the refreshed tree opens the procedures folder again, which fails once more)
    EXPECT_TRUE(status.join('|').contains("permission denied for function pg_get_keywords"))
        << status.join('|').toStdString();
    panel.setQueryWindow(nullptr);
    closeFrame(frame);
}

} // namespace
