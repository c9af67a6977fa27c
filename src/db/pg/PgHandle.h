#pragma once

#include "db/ado/AdoError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace Ado {

// One libpq connection shared by a session and the record sets opened on it. libpq runs
// one query at a time on a connection: the record set whose query is in progress is the
// connection's current user, and anyone else who needs the connection first has that
// record set read the rest of its results into memory (see claim()). Every libpq call on
// the connection is made under lock(); cancel() needs no lock.
class PgHandle
{
public:
    static const QString Source;

    // Connects with libpq keywords and values. Throws ComError.
    PgHandle(const QList<QPair<QByteArray, QByteArray>> &parameters);
    ~PgHandle();

    pg_conn *conn() const { return m_conn; }
    bool isOpen() const { return m_conn != nullptr; }
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }

    // Someone who reads results of a query on this connection.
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

    // Sends a cancel request for whatever runs on the connection. Any thread.
    void cancel();
    // Closes the connection; record sets still open then report it as closed.
    void close();

    // Runs a text with optional text parameters and returns its last result; throws
    // ComError for an error. Under the lock; claims the connection.
    struct Result
    {
        pg_result *res = nullptr;
        Result() = default;
        explicit Result(pg_result *r)
            : res(r)
        {}
        Result(Result &&other) noexcept
            : res(std::exchange(other.res, nullptr))
        {}
        Result &operator=(Result &&other) noexcept;
        ~Result();
        int rows() const;
        QString text(int row, int column) const;
        bool isNull(int row, int column) const;
    };
    Result exec(const QString &sql, const QStringList &parameters = {});
    // The same for a catalogue read: while a record set still reads results on this
    // connection, the read runs on the second connection instead, so that it neither waits
    // for the record set's statement nor makes it hold its remaining rows in memory.
    Result read(const QString &sql, const QStringList &parameters = {});

    // Starts the transaction the session asked for when the server is outside one (so a
    // COMMIT typed by the user does not end the session's transaction). Under the lock.
    void setWantsTransaction(bool wanted) { m_wantsTransaction = wanted; }
    void ensureTransaction();

    // An error for the connection's last failure: the server's SQLSTATE mapped to a
    // status, or a lost connection. res may be null.
    ComError errorFor(const pg_result *res, Status fallback = E_Fail) const;
    // The not-null flags of table columns (attrelid, attnum), read on a second connection
    // (this one is busy with the query whose fields they describe). Any failure leaves the
    // map empty.
    QList<QPair<QPair<unsigned, int>, bool>> notNullFlags(const QList<unsigned> &tables);

    int serverVersion() const;

private:
    pg_conn *m_conn = nullptr;
    pg_cancel *m_cancel = nullptr;
    pg_conn *m_meta = nullptr; // the second connection, opened in the background at once
    std::thread m_metaConnect;
    std::mutex m_metaMutex; // guards m_meta once connected
    void waitForMeta();
    // m_meta, connected again when the server dropped it; null when it cannot be had.
    pg_conn *metaConnection();
    Result run(pg_conn *conn, const QString &sql, const QStringList &parameters);
    QList<QPair<QByteArray, QByteArray>> m_parameters;
    std::recursive_mutex m_mutex;
    std::mutex m_cancelMutex;
    std::atomic<User *> m_current{nullptr};
    bool m_wantsTransaction = false;
};

} // namespace Ado
