#pragma once

// A PostgreSQL 15 cluster of a test's own, in a temporary folder, that the test can stop and
// start again (the shared test server must never be stopped). Needs root and the server
// binaries; usable() says whether they are there.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class ThrowawayCluster
{
public:
    static inline const QString PgBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

    explicit ThrowawayCluster(int port)
        : m_port(port)
    {
    }
    ~ThrowawayCluster() { stop(); }

    // A port no server listens on now.
    static int freePort() { return TestSupport::freePort(); }

    int port() const { return m_port; }

    static bool usable()
    {
        return geteuid() == 0 && QFile::exists(PgBin + "initdb")
            && QFile::exists("/usr/sbin/runuser");
    }

    // Creates the cluster (first time only) and starts the server.
    bool start(QString *error)
    {
        if (!m_dir.isValid())
            return false;
        m_data = m_dir.path() + "/data";
        if (!m_created) {
            QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
            QProcess::execute("chown", {"postgres", m_dir.path()});
            if (!asPostgres({PgBin + "initdb", "-D", m_data, "-U", "postgres", "--auth=trust",
                             "-E", "UTF8"},
                            error))
                return false;
            m_created = true;
        }
        m_started = asPostgres({PgBin + "pg_ctl", "-D", m_data, "-w", "-l",
                                m_dir.path() + "/log", "-o",
                                QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1")
                                    .arg(m_port)
                                    .arg(m_dir.path()),
                                "start"},
                               error);
        return m_started;
    }
    void stop()
    {
        if (m_started)
            asPostgres({PgBin + "pg_ctl", "-D", m_data, "-m", "immediate", "stop"});
        m_started = false;
    }

    // The connection string of the server's "postgres" database.
    QString connection(const QString &extra = {}) const
    {
        return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Initial Catalog="
                              "postgres;User ID=postgres;Password=x")
                   .arg(m_port)
            + extra;
    }

private:
    // Runs a program as the postgres user; true on exit code 0.
    static bool asPostgres(const QStringList &command, QString *output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--"} << command);
        if (!process.waitForFinished(120000))
            return false;
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    int m_port;
    // Under /tmp itself rather than the test's TMPDIR, which the postgres user may not reach.
    QTemporaryDir m_dir{QStringLiteral("/tmp/pg-throwaway-XXXXXX")};
    QString m_data;
    bool m_created = false;
    bool m_started = false;
};

// A fault test that needs a cluster of its own. Where it cannot have one (not root, no server
// binaries) it skips on a developer's machine, but fails in CI (CI=true): a fault test that
// skips itself there tests nothing.
#define REQUIRE_THROWAWAY_CLUSTER()                                                                \
    do {                                                                                           \
        if (!ThrowawayCluster::usable()) {                                                         \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << "needs root and PostgreSQL 15 server binaries, which CI has";            \
            GTEST_SKIP() << "needs root and PostgreSQL 15 server binaries";                        \
        }                                                                                          \
    } while (0)
