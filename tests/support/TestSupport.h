#pragma once

#include <QString>
#include <QTemporaryDir>

// Helpers shared by the test executables.
namespace TestSupport {

// tests/data of the source tree.
QString dataDir();

// The PostgreSQL connection string scripts/test exports (QORVANE_TEST_PG), or empty.
QString postgresConnection();

// The MariaDB connection string scripts/test exports (QORVANE_TEST_MARIADB), or empty.
QString mariadbConnection();
// Whether a missing test server is a failure rather than a reason to skip: under CI
// (CI set), where scripts/test starts every server.
bool serversRequired();

// A TCP port on 127.0.0.1 that no server listens on now.
int freePort();

// Builds a SQLite database file from SQL in a fresh temporary directory; returns its path.
QString makeSqliteFile(const QTemporaryDir &dir, const QString &sql, const QString &name = "t.db");

} // namespace TestSupport

#define SKIP_WITHOUT_POSTGRES()                                                                    \
    do {                                                                                           \
        if (TestSupport::postgresConnection().isEmpty())                                           \
            GTEST_SKIP() << "QORVANE_TEST_PG is not set";                                          \
    } while (0)

// Skips without a MariaDB server, except under CI, where its absence fails the test.
#define SKIP_WITHOUT_MARIADB()                                                                     \
    do {                                                                                           \
        if (TestSupport::mariadbConnection().isEmpty()) {                                          \
            if (TestSupport::serversRequired())                                                    \
                FAIL() << "QORVANE_TEST_MARIADB is not set under CI";                              \
            GTEST_SKIP() << "QORVANE_TEST_MARIADB is not set";                                     \
        }                                                                                          \
    } while (0)

namespace TestSupport {
// The qorvane-probe executable of this build (QORVANE_PROBE), or empty.
QString probePath();
} // namespace TestSupport
