/*
 * Tests the connection dialog in four areas. First, each kind of connection text is read into the
 * right kind and fields and written back the way ConnectionProfile would write it. Second,
 * installed ODBC drivers and the sample database are offered. Third, the test button reports
 * success or failure against SQLite and, when they are set up, PostgreSQL and MariaDB servers.
 * Fourth, EditDataLink writes an accepted text into a session. Every modal window is answered by a
 * ModalDriver, which is given its expectations before the call that brings the window up.
 */
#include "ModalDriver.h"
#include "TestSupport.h"
#include "db/ado/ConnectionString.h"
#include "connections/CDlgDataLink.h"
#include "connections/ConnectionProfile.h"
#include "db/CADODatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Window title the driver matches to recognise the dialog that EditDataLink shows.
const QString kWizard = QStringLiteral("接続ウィザード");

// A dialog whose message boxes are answered, run until the test button's report is read.
QString runTest(CDlgDataLink &dialog)
{
    // Armed before the click, because the test's result comes in a modal message box that has to
    // be answered while the click is still running.
    ModalDriver driver;
    driver.expectMessage();
    dialog.testButton()->click();
    EXPECT_TRUE(driver.done());
    // value(0) gives an empty string when no message was recorded, so a missing report fails the
    // caller's comparison instead of indexing out of range.
    return driver.messages.value(0);
}

} // namespace

TEST(CDlgDataLink, fields_make_ado_form_strings_and_strings_fill_the_fields)
{
    // Each text paired with the kind the dialog must detect from its Provider and keys, from the
    // plain SQLite file through ODBC by driver or by DSN to an unknown provider.
    const struct
    {
        CDlgDataLink::Kind kind;
        const char *text;
    } cases[] = {
        {CDlgDataLink::SQLite, "Provider=SQLite;Data Source=/tmp/a b.db;"},
        {CDlgDataLink::SQLite,
         "Provider=SQLite;Data Source=/tmp/new.db;Mode=ReadWriteCreate;Cache=Shared"},
        {CDlgDataLink::PostgreSQL,
         "Provider=PostgreSQL;Data Source=db.example:5433;Initial Catalog=sales;User "
         "ID=u;Password=p;"},
        {CDlgDataLink::MariaDB,
         "Provider=MariaDB;Data Source=localhost;Initial Catalog=shop;User ID=root;"},
        {CDlgDataLink::OdbcDriver,
         "Provider=MSDASQL;Data Source=;Initial Catalog=x;User ID=u;Driver={PostgreSQL Unicode};"
         "Server=h;Port=5432;SSLMode=require"},
        {CDlgDataLink::OdbcDsn, "Provider=MSDASQL;Data Source=MyDsn;User ID=u;Password=pw;"},
        {CDlgDataLink::Other, "Provider=SQLOLEDB;Data Source=srv;Integrated Security=SSPI"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CDlgDataLink dialog(QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.currentKind(), c.kind);
        // Texts of the Other kind are passed through untouched. Every other kind is rebuilt from
        // the fields, so the expected text is what ConnectionProfile makes of the same input, not
        // the input itself.
        const QString composed = c.kind == CDlgDataLink::Other
            ? QString::fromUtf8(c.text)
            : ConnectionProfile({}, QString::fromUtf8(c.text)).connectionText;
        EXPECT_EQ(dialog.connectionString(), composed);
    }

    // Host and port are split out of Data Source, so "h:5433" fills the host field with h and the
    // port field with 5433.
    CDlgDataLink dialog(QStringLiteral(
        "Provider=PostgreSQL;Data Source=h:5433;Initial Catalog=c;User ID=u;Password=p"));
    EXPECT_EQ(dialog.hostEdit()->text(), QStringLiteral("h"));
    EXPECT_EQ(dialog.portEdit()->text(), QStringLiteral("5433"));
    EXPECT_EQ(dialog.databaseEdit()->text(), QStringLiteral("c"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    // Changing the kind keeps host, database, user and password. With the port cleared, Data
    // Source is only "h", and the composed text ends with ";".
    ASSERT_TRUE(dialog.selectKind(CDlgDataLink::MariaDB));
    dialog.portEdit()->clear();
    EXPECT_EQ(
        dialog.connectionString(),
        QStringLiteral("Provider=MariaDB;Data Source=h;Initial Catalog=c;User ID=u;Password=p;"));
}

TEST(CDlgDataLink, lists_installed_odbc_drivers)
{
    const QStringList drivers = CDlgDataLink::odbcDrivers();
    // The list comes from the system's installed drivers, so on a machine without any the test
    // cannot run and is skipped.
    if (drivers.isEmpty())
        GTEST_SKIP() << "no ODBC driver installed";
    CDlgDataLink dialog{QString()};
    // The driver name goes in as selectKind's second argument. With only a host given, the
    // expected text keeps an empty Data Source and carries just Driver and Server, with no Port or
    // other keys.
    ASSERT_TRUE(dialog.selectKind(CDlgDataLink::OdbcDriver, drivers.first()));
    dialog.hostEdit()->setText(QStringLiteral("h"));
    EXPECT_EQ(
        dialog.connectionString(),
        QStringLiteral("Provider=MSDASQL;Data Source=;Driver={%1};Server=h").arg(drivers.first()));
}

TEST(CDlgDataLink, new_connection_offers_the_sample_database)
{
    QTemporaryDir dir;
    const QString sample
        = TestSupport::makeSqliteFile(dir, QStringLiteral("CREATE TABLE t(a);"), "sample.db");
    // The sample path is static, so it reaches every dialog made afterwards; it is cleared again
    // at the end so later tests see no sample.
    CDlgDataLink::setSampleDatabasePath(sample);
    {
        // An empty text means a new connection, which defaults to SQLite on the sample file.
        CDlgDataLink dialog{QString()};
        EXPECT_EQ(dialog.currentKind(), CDlgDataLink::SQLite);
        EXPECT_EQ(dialog.connectionString(),
                  QStringLiteral("Provider=SQLite;Data Source=%1;").arg(sample));
        // A given text wins over the sample.
        CDlgDataLink edit(QStringLiteral("Provider=SQLite;Data Source=/x.db"));
        EXPECT_EQ(edit.fileEdit()->text(), QStringLiteral("/x.db"));
    }
    // A path to a file that does not exist is not kept: the getter then returns an empty string.
    CDlgDataLink::setSampleDatabasePath(dir.filePath("missing.db"));
    EXPECT_TRUE(CDlgDataLink::sampleDatabasePath().isEmpty());
    CDlgDataLink::setSampleDatabasePath(QString());
}

TEST(CDlgDataLink, connection_test_reports_success_and_failure_on_sqlite)
{
    QTemporaryDir dir;
    const QString path = TestSupport::makeSqliteFile(dir, QStringLiteral("CREATE TABLE t(a);"));
    CDlgDataLink dialog(QStringLiteral("Provider=SQLite;Data Source=") + path);
    dialog.show();
    EXPECT_EQ(runTest(dialog), QStringLiteral("接続テストに成功しました。"));
    // Pointing at a missing file must fail with a database error and must not create the file.
    dialog.fileEdit()->setText(dir.filePath("missing.db"));
    const QString failure = runTest(dialog);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("接続テストに失敗しました。")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("データベースエラー"))) << failure.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
    // With "create", the file is made.
    dialog.createBox()->setChecked(true);
    EXPECT_EQ(runTest(dialog), QStringLiteral("接続テストに成功しました。"));
    EXPECT_TRUE(QFile::exists(dir.filePath("missing.db")));
}

TEST(CDlgDataLink, connection_test_against_postgresql)
{
    // Skips unless a PostgreSQL connection is configured for the test run.
    SKIP_WITHOUT_POSTGRES();
    const ConnectionProfile pg({}, TestSupport::postgresConnection());
    CDlgDataLink dialog(pg.connectionText);
    EXPECT_EQ(dialog.currentKind(), CDlgDataLink::PostgreSQL);
    dialog.show();
    EXPECT_EQ(runTest(dialog), QStringLiteral("接続テストに成功しました。"));
    dialog.passwordEdit()->setText(QStringLiteral("wrong"));
    // A wrong password is expected to report the status code in hex; case is ignored because the
    // report's hex casing is not fixed here.
    EXPECT_TRUE(runTest(dialog).contains(QStringLiteral("80040e4d"), Qt::CaseInsensitive));
}

// The MariaDB/MySQL entry, filled in field by field, makes a native provider string that
// reaches the server.
TEST(CDlgDataLink, mariadb_entry_makes_and_tests_a_native_string)
{
    SKIP_WITHOUT_MARIADB();
    const Ado::ConnectionString server(TestSupport::mariadbConnection());
    CDlgDataLink dialog(QString{});
    ASSERT_TRUE(dialog.selectKind(CDlgDataLink::MariaDB));
    // The server's Data Source is "host:port". section() returns an empty string for the port when
    // there is none, which leaves the port field empty.
    const QString source = server.value("Data Source");
    dialog.hostEdit()->setText(source.section(':', 0, 0));
    dialog.portEdit()->setText(source.section(':', 1, 1));
    dialog.databaseEdit()->setText(server.value("Initial Catalog"));
    dialog.userEdit()->setText(server.value("User ID"));
    dialog.passwordEdit()->setText(server.value("Password"));
    dialog.show();
    EXPECT_TRUE(dialog.connectionString().startsWith("Provider=MariaDB;"))
        << dialog.connectionString().toStdString();
    EXPECT_EQ(runTest(dialog), QStringLiteral("接続テストに成功しました。"));
    dialog.passwordEdit()->setText(QStringLiteral("wrong"));
    EXPECT_TRUE(runTest(dialog).contains(QStringLiteral("80040e4d"), Qt::CaseInsensitive));
}

TEST(CDlgDataLink, edit_data_link_gives_the_session_the_new_text)
{
    // The session starts with no connection; an accepted edit must give it both the connection
    // text and a connection object built from that text.
    CADODatabase session;
    QString text = QStringLiteral("Provider=SQLite;Data Source=/a.db");
    QString error;
    ModalDriver driver;
    driver.expect(kWizard, [](QWidget *w) {
        auto *d = static_cast<CDlgDataLink *>(w);
        d->fileEdit()->setText(QStringLiteral("/b.db"));
        d->accept();
    });
    EXPECT_TRUE(CDlgDataLink::EditDataLink(session, nullptr, text, error));
    // The dialog's answer comes back in the text argument, composed with a trailing ";".
    EXPECT_EQ(text, QStringLiteral("Provider=SQLite;Data Source=/b.db;"));
    EXPECT_EQ(session.GetConnectionText(), text);
    ASSERT_TRUE(session.connection());
    EXPECT_EQ(session.connection()->connectionString(), text);

    // A ";" in a field would cut the string: refused, the dialog stays.
    driver.expect(kWizard, [](QWidget *w) {
        auto *d = static_cast<CDlgDataLink *>(w);
        d->selectKind(CDlgDataLink::PostgreSQL);
        d->passwordEdit()->setText(QStringLiteral("pa;ss"));
        d->accept();
    });
    driver.expectMessage();
    driver.expect(kWizard, [](QWidget *w) {
        auto *d = static_cast<CDlgDataLink *>(w);
        EXPECT_TRUE(d->isVisible());
        d->passwordEdit()->setText(QStringLiteral("pass"));
        d->accept();
    });
    EXPECT_TRUE(CDlgDataLink::EditDataLink(session, nullptr, text, error));
    EXPECT_EQ(driver.messages.value(0), QStringLiteral("パスワードに「;」は使用できません"));
    // Only the corrected password reaches the text.
    EXPECT_EQ(ConnectionProfile({}, text).password, QStringLiteral("pass"));

    // Cancelling a new connection reports it; cancelling an edit leaves no connection.
    QString empty;
    driver.expect(kWizard, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    EXPECT_FALSE(CDlgDataLink::EditDataLink(session, nullptr, empty, error));
    EXPECT_EQ(error, QStringLiteral("unknow error"));
    EXPECT_FALSE(session.connection());
    EXPECT_TRUE(driver.done());
}
