/*
 * Builds libpq connection keywords from an ADO connection string, opens a PgHandle with them and
 * serves a ProviderSession over that handle. The handle is held in a shared pointer: prepare hands
 * that pointer to each PgResult, and openSchema passes the handle to PgSchema. The constructor
 * reads the session properties from the connection once, and property lookups use that copy from
 * then on. Most operations first go through requireOpen. The transaction calls also hold the
 * handle's lock while they talk to the server.
 */
#include "db/pg/PgSession.h"

#include "db/common/ConnectionKeys.h"
#include "db/pg/PgHandle.h"
#include "db/pg/PgResult.h"
#include "db/pg/PgSchema.h"

#include <libpq-fe.h>

namespace Ado {

namespace {

// The libpq keyword spelled as libpq spells it, or empty when libpq has none (a profile
// written for the ODBC driver may carry its options, such as UseDeclareFetch).
QByteArray libpqKeyword(const QString &key)
{
    // The keyword list is read from PQconndefaults once, on the first call, and kept for the rest
    // of the process. The loop also stops on a null result.
    static const QList<QByteArray> known = [] {
        QList<QByteArray> names;
        PQconninfoOption *options = PQconndefaults();
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            names.append(QByteArray(o->keyword));
        PQconninfoFree(options);
        return names;
    }();
    const QByteArray wanted = key.trimmed().toUtf8();
    // Matching ignores case and surrounding blanks and returns libpq's own spelling, so "SSLMode"
    // yields "sslmode".
    for (const QByteArray &name : known)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

} // namespace

QList<QPair<QByteArray, QByteArray>>
PgSession::connectParameters(const ConnectionString &connection, const QString &user,
                             const QString &password, int connectTimeoutSeconds)
{
    QList<QPair<QByteArray, QByteArray>> out;
    // set replaces the value of a keyword already in the list, so a later setting wins while the
    // keyword keeps its first position. The pass-through pairs below run after the mapped ones and
    // so override them; for example, a "port" pair beats the port taken from Data Source.
    auto set = [&](const QByteArray &key, const QString &value) {
        for (auto &pair : out)
            if (pair.first == key) {
                pair.second = value.toUtf8();
                return;
            }
        out.append(qMakePair(key, value.toUtf8()));
    };
    const QString source = connection.value(QStringLiteral("Data Source")).trimmed();
    if (!source.isEmpty()) {
        QString host;
        QString port;
        // Host and port come as ConnectionKeys::splitHostPort separates them, and port is sent
        // only when one was found.
        ConnectionKeys::splitHostPort(source, host, port);
        set("host", host);
        if (!port.isEmpty())
            set("port", port);
    }
    const QString catalog = connection.value(QStringLiteral("Initial Catalog"));
    if (!catalog.isEmpty())
        set("dbname", catalog);
    // A non-empty user or password argument replaces the one in the string; an empty argument
    // falls back to the string's value.
    const QString uid = user.isEmpty() ? connection.value(QStringLiteral("User ID")) : user;
    if (!uid.isEmpty())
        set("user", uid);
    const QString pwd
        = password.isEmpty() ? connection.value(QStringLiteral("Password")) : password;
    if (!pwd.isEmpty())
        set("password", pwd);
    // With zero or a negative timeout, connect_timeout is set only if the string carries a Connect
    // Timeout pair.
    if (connectTimeoutSeconds > 0)
        set("connect_timeout", QString::number(connectTimeoutSeconds));
    static const char *const mapped[] = {"Data Source", "Initial Catalog", "User ID", "Password"};
    // Keys already mapped above and keys that ConnectionKeys::isAdoOnly reports are skipped. Keys
    // that libpq does not know are dropped without notice.
    for (const auto &[key, value] : connection.pairs()) {
        bool skip = ConnectionKeys::isAdoOnly(key);
        for (const char *m : mapped)
            skip = skip || key.compare(QLatin1String(m), Qt::CaseInsensitive) == 0;
        if (skip)
            continue;
        // A Connect Timeout pair in the string is applied after the argument, so it overrides
        // connectTimeoutSeconds.
        if (key.compare(QLatin1String("Connect Timeout"), Qt::CaseInsensitive) == 0)
            set("connect_timeout", value);
        else if (const QByteArray keyword = libpqKeyword(key); !keyword.isEmpty())
            set(keyword, value);
    }
    return out;
}

std::unique_ptr<PgSession> PgSession::open(const ConnectionString &connection, const QString &user,
                                           const QString &password, int connectTimeoutSeconds)
{
    // If building the handle throws, no session is created.
    auto handle = std::make_shared<PgHandle>(
        connectParameters(connection, user, password, connectTimeoutSeconds));
    // The constructor is private, which std::make_unique cannot reach, so new is used directly.
    return std::unique_ptr<PgSession>(new PgSession(std::move(handle)));
}

PgSession::PgSession(std::shared_ptr<PgHandle> handle)
    : m_handle(std::move(handle))
{
    PGconn *conn = m_handle->conn();
    // PQlibVersion encodes the version as major * 10000 plus minor, so 160004 becomes "16.4".
    const int version = PQlibVersion();
    m_properties = {
        {QStringLiteral("DBMS Name"), Variant::fromText(QStringLiteral("PostgreSQL"))},
        {QStringLiteral("DBMS Version"),
         Variant::fromText(QString::fromUtf8(PQparameterStatus(conn, "server_version")))},
        {QStringLiteral("Provider Name"), Variant::fromText(QStringLiteral("libpq"))},
        {QStringLiteral("Provider Version"),
         Variant::fromText(QStringLiteral("%1.%2").arg(version / 10000).arg(version % 10000))},
        {QStringLiteral("Multiple Results"), Variant::fromInt(1, VT_I4)}, // DBPROPVAL_MR_SUPPORTED
        {QStringLiteral("Data Source Name"),
         Variant::fromText(QString::fromUtf8(PQhost(conn)) + QLatin1Char(':')
                           + QString::fromUtf8(PQport(conn)))},
        {QStringLiteral("Current Catalog"), Variant::fromText(QString::fromUtf8(PQdb(conn)))},
        {QStringLiteral("User Name"), Variant::fromText(QString::fromUtf8(PQuser(conn)))},
    };
}

PgSession::~PgSession()
{
    close();
}

// A second call finds m_handle empty and does nothing. After close, requireOpen throws
// AdErrObjectClosed.
void PgSession::close()
{
    if (m_handle)
        m_handle->close();
    m_handle.reset();
}

PgHandle *PgSession::requireOpen() const
{
    // A reset pointer and a handle that reports itself closed both count as closed.
    if (!m_handle || !m_handle->isOpen())
        throw ComError(AdErrObjectClosed, PgHandle::Source, statusMessage(AdErrObjectClosed));
    return m_handle.get();
}

void PgSession::beginTrans()
{
    PgHandle *h = requireOpen();
    auto guard = h->lock();
    h->exec(QStringLiteral("BEGIN"));
    h->setWantsTransaction(true);
}

void PgSession::commitTrans()
{
    PgHandle *h = requireOpen();
    auto guard = h->lock();
    h->claim(nullptr);
    // The server's transaction state decides what is sent. IDLE means no transaction is open, so
    // nothing is sent; INERROR is handled below; any other state gets COMMIT.
    const PGTransactionStatusType state = PQtransactionStatus(h->conn());
    if (state == PQTRANS_INERROR) {
        // The server would turn the COMMIT into a roll-back: say so rather than report a
        // commit that did not happen.
        h->exec(QStringLiteral("ROLLBACK"));
        throw ComError(E_Fail, PgHandle::Source,
                       QStringLiteral("トランザクション内でエラーが起きていたため、"
                                      "変更はコミットされずにロールバックされました。"));
    }
    if (state != PQTRANS_IDLE)
        h->exec(QStringLiteral("COMMIT"));
    h->setWantsTransaction(false);
}

void PgSession::rollbackTrans()
{
    PgHandle *h = requireOpen();
    auto guard = h->lock();
    h->claim(nullptr);
    // ROLLBACK is sent only when the server does not report IDLE, so a call without a prior BEGIN
    // issues nothing.
    if (PQtransactionStatus(h->conn()) != PQTRANS_IDLE)
        h->exec(QStringLiteral("ROLLBACK"));
    h->setWantsTransaction(false);
}

QStringList PgSession::propertyNames() const
{
    QStringList names;
    for (const auto &property : m_properties)
        names.append(property.first);
    return names;
}

Variant PgSession::property(const QString &name) const
{
    // Read from what the connection reported when it opened: a property never waits for a
    // statement that runs on the connection meanwhile.
    requireOpen();
    // Names match regardless of case. An unknown name throws AdErrItemNotFound with the name
    // appended in parentheses, as in " (Foo)".
    for (const auto &[key, value] : m_properties)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    throw ComError(AdErrItemNotFound, PgHandle::Source,
                   statusMessage(AdErrItemNotFound) + QStringLiteral(" (%1)").arg(name));
}

std::unique_ptr<ResultStream>
PgSession::prepare(const QString &text, const QList<Parameter> &parameters, int timeoutSeconds)
{
    requireOpen();
    return std::make_unique<PgResult>(m_handle, text, parameters, timeoutSeconds);
}

std::unique_ptr<ResultStream> PgSession::openSchema(int schema, const QList<Variant> &restrictions)
{
    requireOpen();
    return PgSchema::open(*m_handle, schema, restrictions);
}

} // namespace Ado
