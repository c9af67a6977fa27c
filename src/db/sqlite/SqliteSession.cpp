/*
 * Opens an SQLite database from a connection string and serves it to the ADO layer as a provider
 * session: transactions, a fixed set of provider properties, prepared result streams and schema
 * rowsets. open checks the options and the file, opens the connection and probes it before any
 * session exists, so a session always starts with a working handle. Every result stream from
 * prepare and openSchema gets the same shared SqliteHandle. close marks that handle closed and
 * drops the session's reference, and after that every member that needs the connection throws
 * AdErrObjectClosed, or transactionActive gives nullopt.
 */
#include "db/sqlite/SqliteSession.h"

#include "db/ado/MemoryResult.h"
#include "db/sqlite/SqliteHandle.h"
#include "db/sqlite/SqliteResult.h"
#include "db/sqlite/SqliteSchema.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace Ado {

std::unique_ptr<SqliteSession> SqliteSession::open(const ConnectionString &connection)
{
    const QString path = connection.value(QStringLiteral("Data Source")).trimmed();
    const QString mode = connection.value(QStringLiteral("Mode")).trimmed();
    // Mode is matched whole and without case: only "ReadWriteCreate" creates and only "Read" opens
    // read-only, so the two can never both be set; an empty Mode or any other word such as
    // "ReadWrite" opens an existing file for reading and writing.
    const bool create = mode.compare(QLatin1String("ReadWriteCreate"), Qt::CaseInsensitive) == 0;
    const bool readOnly = mode.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0;
    if (path.isEmpty())
        throw ComError(E_Fail, SqliteHandle::Source,
                       QStringLiteral("データベースファイルが指定されていません (Data Source)。"));
    const bool memory = path == QLatin1String(":memory:");
    // ":memory:" and create mode skip the file check; otherwise a missing path or a directory
    // fails here with a ComError naming the path, before SQLite is called.
    if (!memory && !create && !QFileInfo(path).isFile())
        throw ComError(E_Fail, SqliteHandle::Source,
                       QStringLiteral("データベースファイルが見つかりません: %1").arg(path));
    // With SQLITE_OPEN_NOMUTEX SQLite does not lock the connection itself; exec below takes the
    // handle's lock around each call.
    int flags = SQLITE_OPEN_NOMUTEX;
    flags |= readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can fail and still hand back a connection that holds the detailed
        // message; when it gives none, the text for the bare result code is used.
        const QString message
            = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // The failed connection is closed before throwing; sqlite3_close_v2 on a null pointer does
        // nothing.
        sqlite3_close_v2(db);
        throw ComError(E_Fail, SqliteHandle::Source, QStringLiteral("%1: %2").arg(message, path));
    }
    auto handle = std::make_shared<SqliteHandle>(db);
    // A file that is not a database is found out here rather than at the first query.
    char *error = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &error)
        != SQLITE_OK) {
        // sqlite3_exec may leave error null, and the message is then empty, so the thrown text is
        // ": path".
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw ComError(E_Fail, SqliteHandle::Source, QStringLiteral("%1: %2").arg(message, path));
    }
    return std::unique_ptr<SqliteSession>(new SqliteSession(handle, path));
}

SqliteSession::SqliteSession(std::shared_ptr<SqliteHandle> handle, const QString &path)
    : m_handle(std::move(handle))
    , m_path(path)
{}

SqliteSession::~SqliteSession()
{
    close();
}

// The handle is shared with result streams, which can outlive the session; markClosed is called
// before this session drops its own reference. A second call, such as the one from the destructor,
// finds m_handle null and does nothing.
void SqliteSession::close()
{
    if (m_handle)
        m_handle->markClosed();
    m_handle.reset();
}

void SqliteSession::exec(const char *sql)
{
    if (!m_handle)
        throw ComError(AdErrObjectClosed, SqliteHandle::Source, statusMessage(AdErrObjectClosed));
    // The handle's lock is held for the whole sqlite3_exec call, so the other users of the shared
    // connection wait for it to finish.
    const auto guard = m_handle->lock();
    char *error = nullptr;
    if (sqlite3_exec(m_handle->db(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The extended code is read before anything else touches the connection, and
        // SqliteHandle::statusFor turns it into the status of the thrown ComError.
        const int code = sqlite3_extended_errcode(m_handle->db());
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw ComError(SqliteHandle::statusFor(code), SqliteHandle::Source, message);
    }
}

// The three transaction members run plain SQL through exec, so they throw AdErrObjectClosed after
// close and a ComError when SQLite refuses, for example COMMIT with no open transaction.
void SqliteSession::beginTrans()
{
    exec("BEGIN");
}

void SqliteSession::commitTrans()
{
    exec("COMMIT");
}

void SqliteSession::rollbackTrans()
{
    exec("ROLLBACK");
}

// SQLite is in autocommit mode outside any transaction, so a zero from sqlite3_get_autocommit
// means a BEGIN is still open.
std::optional<bool> SqliteSession::transactionActive() const
{
    if (!m_handle)
        return std::nullopt;
    // A single flag of the connection, read without taking the statement lock.
    return sqlite3_get_autocommit(m_handle->db()) == 0;
}

QStringList SqliteSession::propertyNames() const
{
    return {QStringLiteral("DBMS Name"),        QStringLiteral("DBMS Version"),
            QStringLiteral("Provider Name"),    QStringLiteral("Provider Version"),
            QStringLiteral("Multiple Results"), QStringLiteral("Data Source Name"),
            QStringLiteral("Current Catalog"),  QStringLiteral("Identifier Case Sensitivity"),
            QStringLiteral("Transaction DDL")};
}

// Names are matched without regard to case, so "dbms name" gives the same value as "DBMS Name";
// each name in propertyNames has a branch here.
Variant SqliteSession::property(const QString &name) const
{
    auto is = [&](const char *key) {
        return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
    };
    if (is("DBMS Name"))
        return Variant::fromText(QStringLiteral("SQLite"));
    if (is("DBMS Version"))
        return Variant::fromText(QString::fromLatin1(sqlite3_libversion()));
    if (is("Provider Name"))
        return Variant::fromText(QStringLiteral("libsqlite3"));
    if (is("Provider Version"))
        return Variant::fromText(QString::fromLatin1(sqlite3_libversion()));
    if (is("Multiple Results"))
        return Variant::fromInt(1, VT_I4); // DBPROPVAL_MR_SUPPORTED
    if (is("Data Source Name"))
        return Variant::fromText(m_path);
    if (is("Current Catalog"))
        return Variant::fromText(QStringLiteral("main"));
    if (is("Identifier Case Sensitivity"))
        return Variant::fromInt(8, VT_I4); // DBPROPVAL_IC_MIXED
    if (is("Transaction DDL"))
        return Variant::fromInt(8, VT_I4); // DBPROPVAL_TC_ALL
    // An unknown name throws AdErrItemNotFound with the name appended in brackets.
    throw ComError(AdErrItemNotFound, SqliteHandle::Source,
                   statusMessage(AdErrItemNotFound) + QStringLiteral(" (%1)").arg(name));
}

std::unique_ptr<ResultStream>
SqliteSession::prepare(const QString &text, const QList<Parameter> &parameters, int timeoutSeconds)
{
    if (!m_handle)
        throw ComError(AdErrObjectClosed, SqliteHandle::Source, statusMessage(AdErrObjectClosed));
    // The stream shares the session's handle, so it keeps the connection alive after the session
    // is destroyed.
    return std::make_unique<SqliteResult>(m_handle, text, parameters, timeoutSeconds);
}

std::unique_ptr<ResultStream> SqliteSession::openSchema(int schema,
                                                        const QList<Variant> &restrictions)
{
    if (!m_handle)
        throw ComError(AdErrObjectClosed, SqliteHandle::Source, statusMessage(AdErrObjectClosed));
    return SqliteSchema::open(m_handle, schema, restrictions);
}

} // namespace Ado
