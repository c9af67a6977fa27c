/*
 * Shared helpers for the database tests. ProviderTest picks a connection text for the provider
 * under test in SetUp and skips when that server is not configured. It names tables per test and
 * drops them in TearDown, and it offers exec and dump, which walk every result set of a statement
 * and turn it into text. CompletionSink stores the values of each execute-complete event under a
 * mutex, so another thread can wait until a given number of events has arrived. Two free functions
 * build ODBC connection texts from the configured native ones.
 */
#include "DbTestSupport.h"

#include "TestSupport.h"
#include "db/FieldText.h"
#include "db/ado/ConnectionString.h"

#include <QRegularExpression>

void ProviderTest::SetUp()
{
    if (isMariaDb()) {
        SKIP_WITHOUT_MARIADB();
        m_connection = TestSupport::mariadbConnection();
    } else if (isPostgres()) {
        SKIP_WITHOUT_POSTGRES();
        m_connection = TestSupport::postgresConnection();
        // The ODBC bridge variant reaches the same PostgreSQL server through MSDASQL.
        if (isOdbcBridge())
            m_connection = odbcBridgeConnection(m_connection);
    } else {
        // SQLite gets a fresh empty file in the fixture's temporary directory for each test.
        const QString path = TestSupport::makeSqliteFile(m_dir, QString());
        m_connection = QStringLiteral("Provider=SQLite;Data Source=") + path;
    }
}

void ProviderTest::TearDown()
{
    // Nothing was named, so nothing needs dropping. If the open fails, the drop is skipped
    // silently so TearDown adds no failure of its own.
    if (m_tables.isEmpty())
        return;
    CADODatabase session;
    if (!session.Open(m_connection))
        return;
    for (const QString &name : m_tables)
        dump(session, QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
}

// Example: for a test named reads_all_rows with suffix x, the initials are r, a and r, giving
// db_rarx. Names are lowercased, and a repeated call adds the name to the drop list only once.
QString ProviderTest::table(const QString &suffix)
{
    // "db_" + the initials of the test's words + the provider, within identifier limits.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString initials;
    for (const QString &word :
         QString::fromLatin1(info->name()).split(QRegularExpression("[_/]"), Qt::SkipEmptyParts))
        initials += word.front();
    const QString name = QStringLiteral("db_%1%2").arg(initials, suffix).toLower();
    if (!m_tables.contains(name))
        m_tables.append(name);
    return name;
}

// Data Source is "host:port", and the port falls back to 5432 when missing: "h" gives
// Server=h;Port=5432, while "h:5433" gives Port=5433.
QString ProviderTest::odbcBridgeConnection(const QString &native)
{
    const Ado::ConnectionString pg(native);
    const QString source = pg.value("Data Source");
    return QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=%1;Port=%2;"
                          "Database=%3;UID=%4;PWD=%5")
        .arg(source.section(':', 0, 0), source.section(':', 1, 1).isEmpty()
                                            ? QStringLiteral("5432")
                                            : source.section(':', 1, 1),
             pg.value("Initial Catalog"), pg.value("User ID"), pg.value("Password"));
}

QString ProviderTest::testSchema() const
{
    if (isMariaDb())
        return Ado::ConnectionString(m_connection).value("Initial Catalog");
    // MariaDB tables live in the connection's catalog and PostgreSQL tables in public; SQLite has
    // no schema name.
    return isPostgres() ? QStringLiteral("public") : QString();
}

QString ProviderTest::slowQuery() const
{
    if (isMariaDb())
        return QStringLiteral("SELECT SLEEP(30)");
    if (isPostgres())
        return QStringLiteral("SELECT pg_sleep(30)");
    // SQLite has no sleep function, so a recursive count up to two billion keeps the statement
    // running long enough instead.
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                          "WHERE x < 2000000000) SELECT count(*) FROM c");
}

void ProviderTest::exec(CADODatabase &session, const QString &text)
{
    CADORecordset recordset(&session);
    ASSERT_TRUE(recordset.Open(text)) << recordset.GetErrorText().toStdString();
    long affected = 0;
    // Drains every following result set so that the error of a later statement in a batch becomes
    // visible in the error code.
    while (recordset.NextRecordset(&affected)) {
    }
    ASSERT_EQ(recordset.GetErrorCode(), 0u) << recordset.GetErrorText().toStdString();
}

// Output per result set: "#n ", then either affected=count for one that returned no rows, or a
// line of names, a line of type numbers and one tab-separated line per row. An error at any step
// appends "ERROR " and its text and ends the dump.
QString ProviderTest::dump(CADORecordset &recordset)
{
    QString out;
    // The count for the first result set. NextRecordset overwrites it for each later one.
    long affected = recordset.RecordsAffected();
    for (int n = 1;; ++n) {
        out += QStringLiteral("#%1 ").arg(n);
        if (!recordset.IsOpen()) {
            out += QStringLiteral("affected=%1\n").arg(affected);
        } else {
            QStringList names, types;
            for (int i = 0; i < recordset.GetFieldCount(); ++i) {
                names.append(recordset.GetFieldInfo(i).name);
                types.append(QString::number(recordset.GetFieldInfo(i).type));
            }
            out += names.join(QLatin1Char('\t')) + QLatin1Char('\n') + types.join(QLatin1Char('\t'))
                   + QLatin1Char('\n');
            while (!recordset.IsEOF()) {
                QStringList cells;
                for (int i = 0; i < recordset.GetFieldCount(); ++i) {
                    QString text;
                    if (!recordset.GetFieldText(i, text))
                        return out + QStringLiteral("ERROR ") + recordset.GetErrorText();
                    // Null and binary cells come back as markers and are written as readable tags.
                    cells.append(text == NullMarker     ? QStringLiteral("<NULL>")
                                 : text == BinaryMarker ? QStringLiteral("<Binary>")
                                                        : text);
                }
                out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
                if (!recordset.MoveNext())
                    return out + QStringLiteral("ERROR ") + recordset.GetErrorText();
            }
        }
        if (!recordset.NextRecordset(&affected)) {
            if (recordset.GetErrorCode() != 0)
                out += QStringLiteral("ERROR ") + recordset.GetErrorText();
            return out;
        }
    }
}

QString ProviderTest::dump(CADODatabase &session, const QString &text)
{
    CADORecordset recordset(&session);
    // Markers are switched on so that null and binary cells can be told apart from their text in
    // the dump.
    recordset.SetMarkers();
    if (!recordset.Open(text))
        return QStringLiteral("ERROR ") + recordset.GetErrorText();
    return dump(recordset);
}

// May run on a provider thread, so every field is written under the lock. The calling thread is
// recorded so tests can check where the event arrived.
void CompletionSink::executeComplete(long affected, const Ado::ErrorRecord *error, int &eventStatus,
                                     Ado::Command *, Ado::Recordset *rs, Ado::Connection *)
{
    std::lock_guard lock(mutex);
    ++count;
    recordsAffected = affected;
    status = eventStatus;
    errorCode = error ? error->code : 0;
    recordset = rs;
    thread = std::this_thread::get_id();
    changed.notify_all();
}

// Returns true once count reaches wanted and false on timeout. The predicate form also handles a
// count that was reached before the wait began, as well as spurious wakeups.
bool CompletionSink::waitFor(int wanted, int milliseconds)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [&] { return count >= wanted; });
}

// Returns empty when no PostgreSQL server is configured. The port is copied as given, so it is
// empty when Data Source has none, unlike odbcBridgeConnection.
QString odbcPostgresConnection()
{
    if (TestSupport::postgresConnection().isEmpty())
        return QString();
    const Ado::ConnectionString pg(TestSupport::postgresConnection());
    const QString source = pg.value("Data Source");
    return QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=%1;Port=%2;"
                          "Initial Catalog=%3;User ID=%4;Password=%5")
        .arg(source.section(':', 0, 0), source.section(':', 1, 1), pg.value("Initial Catalog"),
             pg.value("User ID"), pg.value("Password"));
}

// Same as the PostgreSQL form but with the MariaDB ODBC driver and the configured MariaDB server.
QString odbcMariaDbConnection()
{
    if (TestSupport::mariadbConnection().isEmpty())
        return QString();
    const Ado::ConnectionString maria(TestSupport::mariadbConnection());
    const QString source = maria.value("Data Source");
    return QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=%1;Port=%2;"
                          "Initial Catalog=%3;User ID=%4;Password=%5")
        .arg(source.section(':', 0, 0), source.section(':', 1, 1), maria.value("Initial Catalog"),
             maria.value("User ID"), maria.value("Password"));
}
