/*
 * Holds a session's libpq connection, plus a second connection that a background thread opens at
 * once for catalogue reads while the main one is busy. exec runs statements on the main connection
 * under the recursive lock after claiming it for nobody, which makes any record set still reading
 * pull its remaining results into memory. read prefers the second connection while a record set is
 * current. claim and release track the current reader through an atomic pointer, and cancel uses a
 * PGcancel object under its own mutex. close cancels, detaches the reader, frees the cancel object
 * and finishes both connections, joining the background thread first.
 */
#include "db/pg/PgHandle.h"

#include <libpq-fe.h>
#include <vector>

namespace Ado {

// Every ComError raised by the PostgreSQL code carries this source.
const QString PgHandle::Source = QStringLiteral("Qorvane PostgreSQL Provider");

namespace {

// The server's notices (NOTICE, WARNING) are not the program's standard error output.
void ignoreNotice(void *, const char *) {}

// Builds the null-terminated keyword and value arrays that PQconnectdbParams requires. The
// pointers point into parameters, which outlives the synchronous call. With expand_dbname 0 no
// value is parsed as a conninfo string. A failed connect still returns an object whose status is
// bad; null means libpq could not allocate one.
PGconn *connect(const QList<QPair<QByteArray, QByteArray>> &parameters)
{
    std::vector<const char *> keys;
    std::vector<const char *> values;
    for (const auto &[key, value] : parameters) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (conn)
        PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    return conn;
}

// Trimmed because libpq's messages end in a newline.
QString messageOf(const PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// Server settings the rendering relies on: ISO dates (year first), intervals as the
// server writes them by default, UTF-8 texts.
const char *const SessionSetup = "SET DateStyle = 'ISO, YMD'; SET IntervalStyle = 'postgres'";

} // namespace

// client_encoding is appended to the stored copy of the parameters, so the background connection
// asks for UTF8 as well.
PgHandle::PgHandle(const QList<QPair<QByteArray, QByteArray>> &parameters)
    : m_parameters(parameters)
{
    m_parameters.append(qMakePair(QByteArray("client_encoding"), QByteArray("UTF8")));
    m_conn = connect(m_parameters);
    if (!m_conn)
        throw ComError(E_Fail, Source, QStringLiteral("libpq を初期化できません。"));
    // An authentication failure is recognised by libpq's needs-password flag or by the message
    // text. The connection is finished and nulled before the throw, because a constructor that
    // throws never reaches the destructor's close().
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = messageOf(m_conn);
        const bool auth = PQconnectionNeedsPassword(m_conn)
                          || message.contains(QLatin1String("authentication failed"))
                          || message.contains(QLatin1String("no password supplied"));
        PQfinish(m_conn);
        m_conn = nullptr;
        throw ComError(auth ? DB_Sec_E_AuthFailed : E_Fail, Source, message);
    }
    // The setup result is freed when it goes out of scope; its status is not checked.
    Result setup(PQexec(m_conn, SessionSetup));
    // The cancel object is made once from the main connection, so cancel() can use it from any
    // thread without touching m_conn.
    m_cancel = PQgetCancel(m_conn);
    // The second connection is made meanwhile, so that the first result does not wait for
    // it.
    // It never waits long: closing the session waits for it.
    QList<QPair<QByteArray, QByteArray>> metaParameters = m_parameters;
    // A 10-second connect_timeout is added only when the caller gave none; it bounds how long
    // close() or a catalogue read can wait in the join.
    bool timeout = false;
    for (const auto &pair : metaParameters)
        timeout = timeout || pair.first == "connect_timeout";
    if (!timeout)
        metaParameters.append(qMakePair(QByteArray("connect_timeout"), QByteArray("10")));
    // The thread writes m_meta without a lock. Each reader of m_meta first joins the thread
    // through waitForMeta, which orders that write before the read.
    m_metaConnect = std::thread([this, metaParameters] {
        m_meta = connect(metaParameters);
        if (m_meta && PQstatus(m_meta) == CONNECTION_OK)
            PQclear(PQexec(m_meta, SessionSetup));
    });
}

// Only the first call joins; later calls find the thread not joinable and return.
void PgHandle::waitForMeta()
{
    if (m_metaConnect.joinable())
        m_metaConnect.join();
}

PgHandle::~PgHandle()
{
    close();
}

// A self-move is skipped; otherwise the held result is freed before taking the other one's, and
// the source is left null.
PgHandle::Result &PgHandle::Result::operator=(Result &&other) noexcept
{
    if (this != &other) {
        PQclear(res);
        res = std::exchange(other.res, nullptr);
    }
    return *this;
}

PgHandle::Result::~Result()
{
    PQclear(res);
}

// A null result counts as 0 rows.
int PgHandle::Result::rows() const
{
    return res ? PQntuples(res) : 0;
}

QString PgHandle::Result::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(res, row, column), PQgetlength(res, row, column));
}

bool PgHandle::Result::isNull(int row, int column) const
{
    return PQgetisnull(res, row, column) != 0;
}

// When a different user is current, it is taken out atomically and detached, reading its remaining
// results into memory so the connection is free for the next one. Claiming the current user again
// does nothing, and nullptr leaves the connection with no reader.
void PgHandle::claim(User *user)
{
    if (m_current && m_current != user) {
        User *previous = m_current.exchange(nullptr);
        previous->detach();
    }
    m_current = user;
}

// Clears only a matching user, so a record set that was detached earlier cannot clear a newer
// claim.
void PgHandle::release(User *user)
{
    if (m_current == user)
        m_current = nullptr;
}

// PQcancel writes any error text into buffer, which is discarded. The mutex keeps close() from
// freeing m_cancel while a cancel is in flight.
void PgHandle::cancel()
{
    std::lock_guard guard(m_cancelMutex);
    if (!m_cancel)
        return;
    char buffer[256];
    PQcancel(m_cancel, buffer, sizeof buffer);
}

void PgHandle::close()
{
    // A query in progress is cancelled first, so that taking the lock does not wait for it.
    if (m_current)
        cancel();
    auto guard = lock();
    // exchange makes sure the reader is detached exactly once, even if claim runs on another
    // thread.
    if (User *previous = m_current.exchange(nullptr))
        previous->detach(); // the reader learns of the closed connection afterwards
    {
        std::lock_guard cancelGuard(m_cancelMutex);
        if (m_cancel)
            PQfreeCancel(m_cancel);
        m_cancel = nullptr;
    }
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    // Joining here means close() can wait as long as the background connect takes, at most its
    // connect_timeout.
    std::lock_guard metaGuard(m_metaMutex);
    waitForMeta();
    if (m_meta)
        PQfinish(m_meta);
    m_meta = nullptr;
}

// Parameters go as text, and a null QString becomes a SQL NULL. reserve() keeps push_back from
// reallocating, which would leave the pointers taken from earlier elements dangling. Without
// parameters PQexec may run several statements; with them PQexecParams takes one.
PgHandle::Result PgHandle::run(pg_conn *conn, const QString &sql, const QStringList &parameters)
{
    const QByteArray text = sql.toUtf8();
    std::vector<QByteArray> values;
    values.reserve(size_t(parameters.size()));
    std::vector<const char *> pointers;
    for (const QString &p : parameters) {
        values.push_back(p.toUtf8());
        pointers.push_back(p.isNull() ? nullptr : values.back().constData());
    }
    Result result(parameters.isEmpty()
                      ? PQexec(conn, text.constData())
                      : PQexecParams(conn, text.constData(), int(pointers.size()), nullptr,
                                     pointers.data(), nullptr, nullptr, 0));
    // A null result (for example a lost connection) is treated as a fatal error.
    const ExecStatusType status = result.res ? PQresultStatus(result.res) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Errors on the main connection go through errorFor, which also detects a lost connection.
        // Errors on the second connection get just the mapped SQLSTATE and that connection's
        // message.
        if (conn == m_conn)
            throw errorFor(result.res);
        throw ComError(statusFromSqlState(QString::fromLatin1(
                           PQresultErrorField(result.res, PG_DIAG_SQLSTATE))),
                       Source, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    }
    return result;
}

// Claiming for nobody detaches any reader before libpq gets a new query.
PgHandle::Result PgHandle::exec(const QString &sql, const QStringList &parameters)
{
    auto guard = lock();
    if (!m_conn)
        throw ComError(AdErrObjectClosed, Source, statusMessage(AdErrObjectClosed));
    claim(nullptr);
    return run(m_conn, sql, parameters);
}

// m_current and m_conn are checked without the main lock. If the second connection cannot be had,
// the read falls back to exec, which detaches the reader.
PgHandle::Result PgHandle::read(const QString &sql, const QStringList &parameters)
{
    if (m_current && m_conn) {
        std::lock_guard guard(m_metaMutex);
        if (pg_conn *meta = metaConnection())
            return run(meta, sql, parameters);
    }
    return exec(sql, parameters);
}

// PQreset reconnects synchronously, so a dropped second connection costs one blocking reconnect
// attempt.
pg_conn *PgHandle::metaConnection()
{
    waitForMeta();
    if (m_meta && PQstatus(m_meta) != CONNECTION_OK)
        PQreset(m_meta);
    return m_meta && PQstatus(m_meta) == CONNECTION_OK ? m_meta : nullptr;
}

// BEGIN is sent only in the idle state; inside a transaction, or in a failed one (INERROR),
// nothing is sent.
void PgHandle::ensureTransaction()
{
    if (m_wantsTransaction && m_conn && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        exec(QStringLiteral("BEGIN"));
}

// Without a SQLSTATE the fallback code stays. A state such as 08006 or 57P01, or a main connection
// in bad status, becomes E_Fail with the lost-connection text put before the server's message.
ComError PgHandle::errorFor(const pg_result *res, Status fallback) const
{
    ErrorRecord record;
    record.source = Source;
    record.code = fallback;
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    if (state) {
        record.sqlState = QString::fromLatin1(state);
        record.code = statusFromSqlState(record.sqlState);
    }
    QString message = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : QString();
    if (message.isEmpty() && m_conn)
        message = messageOf(m_conn);
    // Connection exceptions and the server's shutdown of this session end the connection.
    const bool lost = record.sqlState.startsWith(QLatin1String("08"))
                      || record.sqlState.startsWith(QLatin1String("57P0"));
    if ((m_conn && PQstatus(m_conn) == CONNECTION_BAD) || lost) {
        record.code = E_Fail;
        const QString lostText = QStringLiteral("サーバーとの接続が失われました。");
        message = message.isEmpty() ? lostText : lostText + QLatin1Char(' ') + message;
    }
    record.description = message;
    return ComError(record);
}

// Table oids 16384 and 16390 become the array literal {16384,16390}: each oid is followed by a
// comma and the last comma is replaced by the brace. The early return for an empty list makes sure
// back() exists. attnum > 0 leaves out system columns.
QList<QPair<QPair<unsigned, int>, bool>> PgHandle::notNullFlags(const QList<unsigned> &tables)
{
    QList<QPair<QPair<unsigned, int>, bool>> flags;
    if (tables.isEmpty())
        return flags;
    std::lock_guard guard(m_metaMutex);
    pg_conn *meta = metaConnection();
    if (!meta)
        return flags; // not there (a server that takes one connection only): all nullable
    QByteArray list = "{";
    for (unsigned oid : tables)
        list += QByteArray::number(oid) + ',';
    list.back() = '}';
    const char *values[] = {list.constData()};
    Result result(PQexecParams(meta,
                               "SELECT attrelid, attnum, attnotnull FROM pg_catalog.pg_attribute "
                               "WHERE attrelid = ANY($1::oid[]) AND attnum > 0",
                               1, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(result.res) != PGRES_TUPLES_OK)
        return flags;
    for (int row = 0; row < result.rows(); ++row)
        flags.append({{unsigned(QByteArray(PQgetvalue(result.res, row, 0)).toUInt()),
                       QByteArray(PQgetvalue(result.res, row, 1)).toInt()},
                      PQgetvalue(result.res, row, 2)[0] == 't'});
    return flags;
}

// Returns 0 when closed; otherwise libpq's integer form of the server version.
int PgHandle::serverVersion() const
{
    return m_conn ? PQserverVersion(m_conn) : 0;
}

} // namespace Ado
