/*
 * Owns up to three MariaDB Connector/C connections behind one session. The main one runs
 * statements. A second, opened on demand, serves catalogue reads while a record set still streams
 * from the main one. A third only sends KILL QUERY. Statements on the main connection use
 * non-blocking calls that finish() drives with poll(), checking a deadline and a cancel flag
 * between waits. claim() and release() track which record set reads from the main connection, and
 * errorOf() maps server errors to status codes, reporting lost connections as failures.
 */
#include "db/mariadb/MariaHandle.h"

#include <mysql.h>
#include <mysqld_error.h>
#include <errmsg.h>
#include <poll.h>

namespace Ado {

const QString MariaHandle::Source = QStringLiteral("Qorvane MariaDB Provider");

namespace {

// This is both how often a cancel is re-sent and the longest single poll() wait, so the deadline
// and a cancel are checked at least every 100 ms.
constexpr auto CancelRepeat = std::chrono::milliseconds(100);

void initLibrary()
{
    // Not thread-safe itself: done once before the first connection of any thread.
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

bool isLost(unsigned number)
{
    // These client-side and server-side error numbers mean the connection is gone; errorOf turns
    // them into E_Fail with its own text.
    return number == CR_SERVER_GONE_ERROR || number == CR_SERVER_LOST
           || number == CR_SERVER_LOST_EXTENDED || number == ER_CONNECTION_KILLED
           || number == ER_SERVER_SHUTDOWN || number == ER_NET_READ_ERROR
           || number == ER_NET_READ_INTERRUPTED || number == ER_NET_ERROR_ON_WRITE;
}

} // namespace

MYSQL *MariaHandle::connect(const Settings &s, QString *error, unsigned *number,
                            QString *sqlState)
{
    initLibrary();
    MYSQL *conn = mysql_init(nullptr);
    if (!conn) {
        *error = QStringLiteral("MariaDB Connector/C を初期化できません。");
        *number = 0;
        return nullptr;
    }
    mysql_options(conn, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Non-blocking mode is what lets the _start and _cont calls that finish() drives return while
    // they wait.
    mysql_options(conn, MYSQL_OPT_NONBLOCK, nullptr);
    if (s.connectTimeout > 0)
        mysql_options(conn, MYSQL_OPT_CONNECT_TIMEOUT, &s.connectTimeout);
    // Matched rather than changed rows: an UPDATE that writes a value a row already holds
    // still counts the row, as a write-back needs.
    const unsigned long flags = CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS;
    // An empty host, database or socket is passed as null so that the library uses its defaults;
    // the user and the password always go as texts.
    auto text = [](const QByteArray &value) {
        return value.isEmpty() ? nullptr : value.constData();
    };
    if (!mysql_real_connect(conn, text(s.host), s.user.constData(), s.password.constData(),
                            text(s.database), s.port, text(s.socket), flags)) {
        *error = QString::fromUtf8(mysql_error(conn));
        *number = mysql_errno(conn);
        *sqlState = QString::fromLatin1(mysql_sqlstate(conn));
        // The handle is closed on failure, so a caller only ever receives a connected handle.
        mysql_close(conn);
        return nullptr;
    }
    return conn;
}

MariaHandle::MariaHandle(const Settings &settings)
    : m_settings(settings)
{
    QString message;
    QString state;
    unsigned number = 0;
    m_conn = connect(settings, &message, &number, &state);
    if (!m_conn) {
        ErrorRecord record = errorOf(number, state, message).record();
        // Only an authentication failure keeps its own code; every other connect failure is
        // reported as E_Fail.
        if (record.code != DB_Sec_E_AuthFailed)
            record.code = E_Fail;
        throw ComError(record);
    }
    // Kept so that killQuery() can name this connection's server thread from another connection.
    m_threadId = mysql_thread_id(m_conn);
    noteServerStatus();
}

MariaHandle::~MariaHandle()
{
    close();
}

void MariaHandle::claim(User *user)
{
    // The previous reader is cleared before detach() runs, so it is no longer current while it
    // reads the rest of its results into memory.
    if (m_current && m_current != user) {
        User *previous = m_current.exchange(nullptr);
        previous->detach();
    }
    m_current = user;
}

void MariaHandle::release(User *user)
{
    if (m_current == user)
        m_current = nullptr;
}

void MariaHandle::finish(int status, const std::function<int(int)> &cont, Watch &watch)
{
    // Starting one interval back lets the first cancel request go out at once.
    auto lastKill = Clock::now() - CancelRepeat;
    while (status != 0) {
        const auto now = Clock::now();
        // The deadline kills the statement only once and sets timedOut, which MariaResult uses to
        // report a time-limit error.
        if (!watch.timedOut && now >= watch.deadline) {
            watch.timedOut = true;
            killQuery();
            lastKill = now;
        }
        if (watch.cancelled && *watch.cancelled && now - lastKill >= CancelRepeat) {
            killQuery();
            lastKill = now;
        }
        pollfd fd{mysql_get_socket(m_conn), 0, 0};
        if (status & MYSQL_WAIT_READ)
            fd.events |= POLLIN;
        if (status & MYSQL_WAIT_WRITE)
            fd.events |= POLLOUT;
        if (status & MYSQL_WAIT_EXCEPT)
            fd.events |= POLLPRI;
        // Waits at most one cancel interval, or less when the library asked for a timeout of its
        // own.
        int wait = int(CancelRepeat.count());
        const bool libraryTimeout = status & MYSQL_WAIT_TIMEOUT;
        const auto libraryDeadline
            = now + std::chrono::milliseconds(libraryTimeout ? mysql_get_timeout_value_ms(m_conn)
                                                             : 0);
        if (libraryTimeout)
            wait = std::min<int>(wait, int(mysql_get_timeout_value_ms(m_conn)));
        const int ready = poll(&fd, 1, wait);
        int happened = 0;
        if (ready > 0) {
            // A hang-up or an error is passed on as readable, so the library reads the failure and
            // ends the call.
            if (fd.revents & (POLLIN | POLLHUP | POLLERR))
                happened |= MYSQL_WAIT_READ;
            if (fd.revents & POLLOUT)
                happened |= MYSQL_WAIT_WRITE;
            if (fd.revents & POLLPRI)
                happened |= MYSQL_WAIT_EXCEPT;
        } else if (libraryTimeout && Clock::now() >= libraryDeadline) {
            happened = MYSQL_WAIT_TIMEOUT;
        }
        if (happened)
            status = cont(happened);
    }
}

void MariaHandle::killQuery()
{
    std::lock_guard guard(m_controlMutex);
    if (!m_threadId)
        return;
    // A control connection that no longer answers is replaced; if a new one cannot be opened, the
    // kill is dropped without any error.
    if (m_control && mysql_ping(m_control) != 0) {
        mysql_close(m_control);
        m_control = nullptr;
    }
    if (!m_control) {
        QString message, state;
        unsigned number = 0;
        Settings settings = m_settings;
        // The kill connection opens without selecting a database and, when no timeout was set,
        // with a 10-second connect limit.
        settings.database.clear();
        if (!settings.connectTimeout)
            settings.connectTimeout = 10;
        m_control = connect(settings, &message, &number, &state);
        if (!m_control)
            return;
    }
    const QByteArray kill = "KILL QUERY " + QByteArray::number(qulonglong(m_threadId));
    // Its result is ignored, so killQuery() gives no sign of whether the statement stopped.
    mysql_real_query(m_control, kill.constData(), kill.size());
}

void MariaHandle::close()
{
    // A statement in progress is stopped first, so that taking the lock does not wait for it.
    if (m_current)
        killQuery();
    auto guard = lock();
    if (User *previous = m_current.exchange(nullptr))
        previous->detach(); // the reader learns of the closed connection afterwards
    if (m_conn)
        mysql_close(m_conn);
    m_conn = nullptr;
    {
        std::lock_guard controlGuard(m_controlMutex);
        // Zeroing the thread id under the control mutex makes any later killQuery() return without
        // connecting.
        m_threadId = 0;
        if (m_control)
            mysql_close(m_control);
        m_control = nullptr;
    }
    std::lock_guard metaGuard(m_metaMutex);
    if (m_meta)
        mysql_close(m_meta);
    m_meta = nullptr;
}

MariaHandle::Table MariaHandle::run(MYSQL *conn, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(conn, text.constData(), text.size()) != 0)
        throw errorFor(conn);
    Table table;
    // Every result of a multi-statement text is read. A statement without rows leaves res null and
    // is skipped, unless a nonzero field count shows it should have had rows.
    do {
        MYSQL_RES *res = mysql_store_result(conn);
        if (!res) {
            if (mysql_field_count(conn) != 0)
                throw errorFor(conn);
            continue;
        }
        // The last result with rows is the one wanted.
        table = Table();
        const unsigned columns = mysql_num_fields(res);
        const MYSQL_FIELD *fields = mysql_fetch_fields(res);
        for (unsigned i = 0; i < columns; ++i)
            table.names.append(QString::fromUtf8(fields[i].name, fields[i].name_length));
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long *lengths = mysql_fetch_lengths(res);
            auto &out = table.rows.emplace_back(columns);
            for (unsigned i = 0; i < columns; ++i)
                if (row[i])
                    out[i] = QString::fromUtf8(row[i], qsizetype(lengths[i]));
        }
        mysql_free_result(res);
    } while (mysql_next_result(conn) == 0);
    if (mysql_errno(conn) != 0)
        throw errorFor(conn);
    // Only the main connection's status feeds the session's transaction flag.
    if (conn == m_conn)
        noteServerStatus();
    return table;
}

void MariaHandle::exec(const QString &sql)
{
    auto guard = lock();
    if (!m_conn)
        throw ComError(AdErrObjectClosed, Source, statusMessage(AdErrObjectClosed));
    // Detaches any record set still reading, since the protocol cannot run this statement while
    // another result streams.
    claim(nullptr);
    run(m_conn, sql);
}

MariaHandle::Table MariaHandle::read(const QString &sql)
{
    // m_current is read here without the lock. If the second connection cannot be opened, the read
    // falls back to the main one below and detaches the reader.
    if (m_current && m_conn) {
        std::lock_guard guard(m_metaMutex);
        if (MYSQL *meta = metaConnection())
            return run(meta, sql);
    }
    auto guard = lock();
    if (!m_conn)
        throw ComError(AdErrObjectClosed, Source, statusMessage(AdErrObjectClosed));
    claim(nullptr);
    return run(m_conn, sql);
}

MYSQL *MariaHandle::metaConnection()
{
    if (m_meta && mysql_ping(m_meta) != 0) {
        mysql_close(m_meta);
        m_meta = nullptr;
    }
    if (!m_meta) {
        QString message, state;
        unsigned number = 0;
        // Unlike the kill connection, this one keeps the database, so unqualified catalogue
        // queries see the same schema as the main connection.
        Settings settings = m_settings;
        if (!settings.connectTimeout)
            settings.connectTimeout = 10;
        m_meta = connect(settings, &message, &number, &state);
    }
    return m_meta;
}

QString MariaHandle::literal(const QString &text) const
{
    if (text.isNull())
        return QStringLiteral("NULL");
    const QByteArray bytes = text.toUtf8();
    // The library needs room for twice the bytes plus a terminator.
    QByteArray escaped(bytes.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = m_conn ? mysql_real_escape_string(m_conn, escaped.data(),
                                                              bytes.constData(), bytes.size())
                                   : 0;
    // With no connection, only single quotes are doubled: O'Neil becomes 'O''Neil'.
    if (!m_conn) {
        escaped = bytes;
        escaped.replace("'", "''");
    } else {
        escaped.truncate(qsizetype(n));
    }
    return QLatin1Char('\'') + QString::fromUtf8(escaped) + QLatin1Char('\'');
}

void MariaHandle::noteServerStatus()
{
    unsigned status = 0;
    // If the status cannot be read, the last known transaction state is kept.
    if (m_conn && mariadb_get_infov(m_conn, MARIADB_CONNECTION_SERVER_STATUS, &status) == 0)
        m_inTransaction = (status & SERVER_STATUS_IN_TRANS) != 0;
}

void MariaHandle::ensureTransaction()
{
    // Runs only when the session wants a transaction and the server reports none; exec() detaches
    // any current reader first.
    if (m_wantsTransaction && m_conn && !m_inTransaction)
        exec(QStringLiteral("START TRANSACTION"));
}

ComError MariaHandle::errorOf(unsigned number, const QString &sqlState, const QString &message)
{
    ErrorRecord record;
    record.source = Source;
    record.sqlState = sqlState;
    record.nativeError = int(number);
    record.description = message;
    // Numbers not listed fall back to the SQLSTATE mapping.
    switch (number) {
    case ER_ACCESS_DENIED_ERROR:
    case ER_DBACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
        record.code = DB_Sec_E_AuthFailed;
        break;
    case ER_PARSE_ERROR:
    case ER_SYNTAX_ERROR:
    case ER_NO_SUCH_TABLE:
    case ER_BAD_FIELD_ERROR:
        record.code = DB_E_ErrorsInCommand;
        break;
    case ER_QUERY_INTERRUPTED:
        record.code = DB_E_Canceled;
        break;
    case ER_STATEMENT_TIMEOUT:
        record.code = DB_E_AbortLimitReached;
        break;
    default:
        record.code = statusFromSqlState(sqlState);
        break;
    }
    // A lost connection overrides any mapping above and gets a fixed text in front of the
    // library's message.
    if (isLost(number)) {
        record.code = E_Fail;
        const QString lostText = QStringLiteral("サーバーとの接続が失われました。");
        record.description = message.isEmpty() ? lostText : lostText + QLatin1Char(' ') + message;
    }
    return ComError(record);
}

ComError MariaHandle::errorFor(MYSQL *conn) const
{
    if (!conn)
        conn = m_conn;
    if (!conn)
        return ComError(AdErrObjectClosed, Source, statusMessage(AdErrObjectClosed));
    return errorOf(mysql_errno(conn), QString::fromLatin1(mysql_sqlstate(conn)),
                   QString::fromUtf8(mysql_error(conn)));
}

QString MariaHandle::serverVersion() const
{
    return m_conn ? QString::fromUtf8(mysql_get_server_info(m_conn)) : QString();
}

QString MariaHandle::hostInfo() const
{
    return m_conn ? QString::fromUtf8(mysql_get_host_info(m_conn)) : QString();
}

} // namespace Ado
