#pragma once

#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/CConnEvent.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Compares texts and shows both readably when they differ.
#define EXPECT_TEXT(actual, expected)                                                              \
    EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

// Fixture running one table of behaviours against every provider: "sqlite" (a fresh file),
// "postgres" (the test server, skipped when QORVANE_TEST_PG is unset), "postgres_odbc" (the
// same server through the ODBC bridge) and "mariadb" (the MariaDB test server, skipped when
// QORVANE_TEST_MARIADB is unset, except under CI).
class ProviderTest : public ::testing::TestWithParam<const char *>
{
public:
    // Runs a text on a fresh synchronous record set; "#N affected=K" or names, types, rows.
    static QString dump(CADODatabase &session, const QString &text);
    static QString dump(CADORecordset &recordset);

protected:
    void SetUp() override;
    void TearDown() override;

    // "postgres" runs on the native provider, "postgres_odbc" on the same server through the
    // ODBC bridge (psqlODBC).
    bool isPostgres() const { return QString::fromLatin1(GetParam()).startsWith("postgres"); }
    bool isOdbcBridge() const
    {
        return QString::fromLatin1(GetParam()) == QLatin1String("postgres_odbc");
    }
    bool isMariaDb() const { return QString::fromLatin1(GetParam()) == QLatin1String("mariadb"); }
    // A native server provider, which binds parameter values to one statement at a time.
    bool isNativeServer() const { return (isPostgres() && !isOdbcBridge()) || isMariaDb(); }
    // The schema that holds the test's tables (none for SQLite).
    QString testSchema() const;
    // A table name unique to this test, dropped afterwards.
    QString table(const QString &suffix = QString());
    void exec(CADODatabase &session, const QString &text);
    // The database-specific binary literal of two bytes 01 02, and the binary column type.
    QString binaryLiteral() const { return isPostgres() ? "'\\x0102'::bytea" : "X'0102'"; }
    QString binaryType() const { return isPostgres() ? "BYTEA" : "BLOB"; }
    // A timestamp column type that keeps milliseconds.
    QString timestampType() const { return isMariaDb() ? "DATETIME(3)" : "TIMESTAMP"; }
    // A statement that runs for a long time.
    QString slowQuery() const;
    // The ODBC bridge's connection string for the server of a native one.
    static QString odbcBridgeConnection(const QString &native);

    QTemporaryDir m_dir;
    QString m_connection;
    QStringList m_tables;
};

// Counts ExecuteComplete events and lets a test wait for them.
class CompletionSink : public CConnEvent
{
public:
    void executeComplete(long recordsAffected, const Ado::ErrorRecord *error, int &status,
                         Ado::Command *, Ado::Recordset *recordset, Ado::Connection *) override;
    bool waitFor(int count, int milliseconds = 20000);

    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    long recordsAffected = 0;
    int status = 0;
    Ado::Status errorCode = 0;
    const Ado::Recordset *recordset = nullptr;
    std::thread::id thread;
};

// The test MariaDB server through the ODBC bridge and MariaDB Connector/ODBC; empty without one.
QString odbcMariaDbConnection();

// The test PostgreSQL server through the ODBC bridge and psqlODBC; empty without one.
QString odbcPostgresConnection();
