#pragma once

// A MariaDB server of a test's own, in a temporary folder and on a free port, that the test
// may kill (the shared test server must never be stopped). It reads no option files, so a
// system server's settings, socket and port are never touched. Its root user has no
// password and is reached through the socket in the folder or 127.0.0.1.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class ThrowawayMariaDb
{
public:
    ThrowawayMariaDb() = default;
    ~ThrowawayMariaDb() { kill(); }

    static bool installed()
    {
        return !QStandardPaths::findExecutable("mariadb-install-db").isEmpty()
               && (QFile::exists("/usr/sbin/mariadbd")
                   || !QStandardPaths::findExecutable("mariadbd").isEmpty());
    }

    // Creates the data folder and starts the server; false with a reason in error. After
    // kill() it starts the same server again, on its folder and port.
    bool start(QString *error)
    {
        if (!m_dir.isValid()) {
            *error = "no temporary folder";
            return false;
        }
        QStringList user;
        if (geteuid() == 0) // the server refuses to run as root
            user << "--user=mysql";
        if (m_port == 0) {
            if (!install(user, error))
                return false;
            m_port = TestSupport::freePort();
        }
        const QString server = QFile::exists("/usr/sbin/mariadbd")
                                   ? QStringLiteral("/usr/sbin/mariadbd")
                                   : QStandardPaths::findExecutable("mariadbd");
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setStandardOutputFile(m_dir.path() + "/out.log");
        m_server.start(server, QStringList{"--no-defaults"}
                                   << user
                                   << QStringList{"--datadir=" + m_dir.path() + "/data",
                                                  "--socket=" + socket(),
                                                  "--port=" + QString::number(m_port),
                                                  "--bind-address=127.0.0.1",
                                                  "--log-error=" + m_dir.path() + "/error.log",
                                                  "--skip-log-bin",
                                                  "--innodb-buffer-pool-size=32M",
                                                  "--character-set-server=utf8mb4"});
        if (!m_server.waitForStarted(30000)) {
            *error = "mariadbd did not start";
            return false;
        }
        for (int i = 0; i < 240; ++i) {
            if (QFile::exists(socket()) && listening())
                return true;
            if (m_server.state() == QProcess::NotRunning)
                break;
            QThread::msleep(250);
        }
        QFile log(m_dir.path() + "/error.log");
        log.open(QIODevice::ReadOnly);
        *error = "mariadbd did not come up: " + QString::fromLocal8Bit(log.readAll());
        return false;
    }

    // Ends the server at once, as a crash or a pulled cable would.
    void kill()
    {
        if (m_server.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_server.processId()), SIGKILL);
            m_server.waitForFinished(10000);
        }
    }

    QString connection() const
    {
        return QStringLiteral("Provider=MariaDB;Data Source=127.0.0.1:%1;Initial Catalog=mysql;"
                              "User ID=root;Password=")
            .arg(m_port);
    }
    QString socket() const { return m_dir.path() + "/sock"; }
    qint64 processId() const { return m_server.processId(); }

private:
    bool install(const QStringList &user, QString *error)
    {
        if (!user.isEmpty())
            QProcess::execute("chown", {"mysql:mysql", m_dir.path()});
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start("mariadb-install-db",
                      QStringList{"--no-defaults"} << user
                          << QStringList{"--datadir=" + m_dir.path() + "/data",
                                         "--auth-root-authentication-method=normal",
                                         "--skip-test-db"});
        if (!install.waitForFinished(180000) || install.exitCode() != 0) {
            *error = QString::fromLocal8Bit(install.readAll());
            return false;
        }
        return true;
    }

    bool listening() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    // Under /tmp itself: the mysql user must reach it, and the socket path must stay short.
    QTemporaryDir m_dir{QStringLiteral("/tmp/maria-throwaway-XXXXXX")};
    QProcess m_server;
    int m_port = 0;
};

// A test of a server of its own: fails under CI, where mariadb-server is installed, and skips
// elsewhere when it is not.
#define REQUIRE_THROWAWAY_MARIADB()                                                                \
    do {                                                                                           \
        if (!ThrowawayMariaDb::installed()) {                                                      \
            if (TestSupport::serversRequired())                                                    \
                FAIL() << "mariadb-server is not installed";                                       \
            GTEST_SKIP() << "mariadb-server is not installed";                                     \
        }                                                                                          \
    } while (0)
