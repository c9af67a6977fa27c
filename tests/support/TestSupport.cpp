/*
 * Test helpers: most read environment variables and return an empty string when one is unset;
 * serversRequired is true whenever CI is set to anything non-empty. freePort asks the system for a
 * free loopback port, and makeSqliteFile builds a SQLite database file by running SQL.
 */
#include "TestSupport.h"

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace TestSupport {

QString dataDir()
{
    return qEnvironmentVariable("QORVANE_DATA_DIR");
}

QString postgresConnection()
{
    return qEnvironmentVariable("QORVANE_TEST_PG");
}

QString mariadbConnection()
{
    return qEnvironmentVariable("QORVANE_TEST_MARIADB");
}

bool serversRequired()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // Port is left at zero, so bind lets the system pick a free port, which getsockname then reads
    // back. Any failure returns 0. The socket is closed before returning, so another process could
    // take the port before the caller uses it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

QString makeSqliteFile(const QTemporaryDir &dir, const QString &sql, const QString &name)
{
    const QString path = dir.filePath(name);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create test database");
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the database is closed before the
    // throw, so no handle is left open when the SQL fails.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("test SQL failed: " + message);
    return path;
}

} // namespace TestSupport

namespace TestSupport {
QString probePath()
{
    return qEnvironmentVariable("QORVANE_PROBE");
}
} // namespace TestSupport
