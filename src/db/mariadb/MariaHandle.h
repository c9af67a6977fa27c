#pragma once

#include "db/ado/AdoError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct st_mysql;

namespace Ado {

// One MariaDB Connector/C connection shared by a session and the record sets opened on it.
// The protocol runs one statement at a time and a streamed result holds the connection until
// its last row is read: the record set whose results are being read is the connection's
// current user, and anyone else who needs the connection first has that record set read the
// rest of its results into memory (see claim()). Catalogue reads made meanwhile go to a
// second connection instead. Every call on the connection is made under lock(); killQuery()
// needs no lock.
class MariaHandle
{
public:
    static const QString Source;
    using Clock = std::chrono::steady_clock;

    struct Settings
    {
        QByteArray host;
        QByteArray user;
        QByteArray password;
        QByteArray database;
        QByteArray socket;
        unsigned port = 0;
        unsigned connectTimeout = 0; // seconds, 0 = the library's default
    };

    // Connects (utf8mb4, several statements per text). Throws ComError.
    explicit MariaHandle(const Settings &settings);
    ~MariaHandle();

    st_mysql *conn() const { return m_conn; }
    bool isOpen() const { return m_conn != nullptr; }
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }
    unsigned long threadId() const { return m_threadId; }

    // Someone who reads results of a statement on this connection.
    class User
    {
    public:
        virtual ~User() = default;
        // Reads the rest of the user's results off the connection (under the lock).
        virtual void detach() = 0;
    };
    // Makes user (or nobody) the connection's current reader; a previous one is detached
    // first. Under the lock.
    void claim(User *user);
    void release(User *user); // forgets user when it is the current one
    bool hasReader() const { return m_current != nullptr; }

    // What a wait for the server watches: a cancel request (repeated until the statement
    // ends, since one that reaches the server before the statement is lost) and a deadline.
    struct Watch
    {
        const std::atomic<bool> *cancelled = nullptr;
        Clock::time_point deadline = Clock::time_point::max();
        bool timedOut = false;
    };
    // Carries a non-blocking call to its end: status is what its _start function returned,
    // cont(status) calls its _cont function. Under the lock.
    void finish(int status, const std::function<int(int)> &cont, Watch &watch);

    // Stops the statement that runs on the connection now with KILL QUERY, sent on a
    // connection of its own. Any thread.
    void killQuery();
    // Closes the connection; record sets still open then report it as closed.
    void close();

    // Runs a statement whose result, if any, is not wanted. Under the lock; claims the
    // connection. Throws ComError.
    void exec(const QString &sql);

    // A catalogue read: the rows as texts (null for NULL). While a record set still reads
    // results on this connection, the read runs on the second connection, so that it
    // neither waits for the record set nor makes it hold its remaining rows in memory.
    struct Table
    {
        QStringList names;
        std::vector<std::vector<std::optional<QString>>> rows;
    };
    Table read(const QString &sql);
    // A text as a quoted SQL literal for this connection ('' doubled, backslashes escaped
    // as the server's mode wants); NULL for a null text.
    QString literal(const QString &text) const;

    // Starts the transaction the session asked for when the server is outside one (so a
    // COMMIT typed by the user does not end the session's transaction). Under the lock.
    void setWantsTransaction(bool wanted) { m_wantsTransaction = wanted; }
    bool wantsTransaction() const { return m_wantsTransaction; }
    void ensureTransaction();
    // Whether the server reported an open transaction after the last statement. Any thread.
    bool serverInTransaction() const { return m_inTransaction; }
    void noteServerStatus();

    // An error for the last failure of conn (the main connection when null): the error number
    // and SQLSTATE mapped to a status, or a lost connection.
    ComError errorFor(st_mysql *conn = nullptr) const;
    static ComError errorOf(unsigned number, const QString &sqlState, const QString &message);

    QString serverVersion() const;
    QString hostInfo() const;
    QString database() const { return QString::fromUtf8(m_settings.database); }
    QString user() const { return QString::fromUtf8(m_settings.user); }

private:
    static st_mysql *connect(const Settings &settings, QString *error, unsigned *number,
                             QString *sqlState);
    st_mysql *metaConnection();
    Table run(st_mysql *conn, const QString &sql);

    Settings m_settings;
    st_mysql *m_conn = nullptr;
    st_mysql *m_meta = nullptr;    // catalogue reads while a record set holds m_conn
    st_mysql *m_control = nullptr; // KILL QUERY
    unsigned long m_threadId = 0;
    std::recursive_mutex m_mutex;
    std::mutex m_metaMutex;
    std::mutex m_controlMutex;
    std::atomic<User *> m_current{nullptr};
    std::atomic<bool> m_inTransaction{false};
    bool m_wantsTransaction = false;
};

} // namespace Ado
