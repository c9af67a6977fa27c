/*
 * Opens a MariaDB or MySQL connection from ADO connection-string keys and serves it as a provider
 * session. open turns the keys into settings through settingsFor, wraps them in a shared
 * MariaHandle, and the constructor reads the server once to fill a fixed property table. Most
 * calls pass through requireOpen, which throws AdErrObjectClosed once close has dropped the
 * handle. Transaction calls hold the handle's lock around their statement, and prepare hands the
 * shared handle to each MariaResult.
 */
#include "db/mariadb/MariaSession.h"

#include "db/common/ConnectionKeys.h"
#include "db/mariadb/MariaResult.h"
#include "db/mariadb/MariaSchema.h"

#include <mysql.h>

namespace Ado {

MariaHandle::Settings MariaSession::settingsFor(const ConnectionString &connection,
                                                const QString &user, const QString &password,
                                                int connectTimeoutSeconds)
{
    MariaHandle::Settings s;
    QString host;
    QString port;
    // A separate Port key overrides any port inside Data Source: "db:3307" with Port=3308 connects
    // to 3308.
    ConnectionKeys::splitHostPort(connection.value(QStringLiteral("Data Source")), host, port);
    if (connection.contains(QStringLiteral("Port")))
        port = connection.value(QStringLiteral("Port")).trimmed();
    s.host = host.toUtf8();
    // An empty port means 3306; a non-numeric one converts to 0.
    s.port = port.isEmpty() ? 3306u : port.toUInt();
    s.socket = connection.value(QStringLiteral("Socket")).toUtf8();
    s.database = connection.value(QStringLiteral("Initial Catalog")).toUtf8();
    // Non-empty user and password arguments win over the User ID and Password keys; empty ones
    // fall back to the keys.
    s.user = (user.isEmpty() ? connection.value(QStringLiteral("User ID")) : user).toUtf8();
    s.password
        = (password.isEmpty() ? connection.value(QStringLiteral("Password")) : password).toUtf8();
    const QString timeout = connection.value(QStringLiteral("Connect Timeout"));
    // A positive argument wins; otherwise the Connect Timeout key is used, and a missing or
    // non-numeric key gives 0.
    s.connectTimeout = connectTimeoutSeconds > 0 ? unsigned(connectTimeoutSeconds)
                                                 : timeout.toUInt();
    return s;
}

std::unique_ptr<MariaSession> MariaSession::open(const ConnectionString &connection,
                                                 const QString &user, const QString &password,
                                                 int connectTimeoutSeconds)
{
    auto handle = std::make_shared<MariaHandle>(
        settingsFor(connection, user, password, connectTimeoutSeconds));
    return std::unique_ptr<MariaSession>(new MariaSession(std::move(handle)));
}

MariaSession::MariaSession(std::shared_ptr<MariaHandle> handle)
    : m_handle(std::move(handle))
{
    // The name is MariaDB when the version text contains it in any case, else MySQL. Every value
    // here is captured once, so later changes on the connection do not show in the table.
    const QString version = m_handle->serverVersion();
    m_properties = {
        {QStringLiteral("DBMS Name"),
         Variant::fromText(version.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
                               ? QStringLiteral("MariaDB")
                               : QStringLiteral("MySQL"))},
        {QStringLiteral("DBMS Version"), Variant::fromText(version)},
        {QStringLiteral("Provider Name"), Variant::fromText(QStringLiteral("MariaDB Connector/C"))},
        {QStringLiteral("Provider Version"),
         Variant::fromText(QString::fromLatin1(mysql_get_client_info()))},
        {QStringLiteral("Multiple Results"), Variant::fromInt(1, VT_I4)}, // DBPROPVAL_MR_SUPPORTED
        {QStringLiteral("Data Source Name"), Variant::fromText(m_handle->hostInfo())},
        {QStringLiteral("Current Catalog"), Variant::fromText(m_handle->database())},
        {QStringLiteral("User Name"), Variant::fromText(m_handle->user())},
    };
}

MariaSession::~MariaSession()
{
    close();
}

// Safe to repeat: the handle is reset, so a second call, including the one from the destructor,
// does nothing.
void MariaSession::close()
{
    if (m_handle)
        m_handle->close();
    m_handle.reset();
}

MariaHandle *MariaSession::requireOpen() const
{
    if (!m_handle || !m_handle->isOpen())
        throw ComError(AdErrObjectClosed, MariaHandle::Source, statusMessage(AdErrObjectClosed));
    return m_handle.get();
}

void MariaSession::beginTrans()
{
    MariaHandle *h = requireOpen();
    auto guard = h->lock();
    h->exec(QStringLiteral("START TRANSACTION"));
    // The flag is set only after exec returns, so a failed START TRANSACTION leaves it unchanged.
    h->setWantsTransaction(true);
}

void MariaSession::commitTrans()
{
    MariaHandle *h = requireOpen();
    auto guard = h->lock();
    h->claim(nullptr);
    h->exec(QStringLiteral("COMMIT"));
    h->setWantsTransaction(false);
}

void MariaSession::rollbackTrans()
{
    MariaHandle *h = requireOpen();
    auto guard = h->lock();
    h->claim(nullptr);
    h->exec(QStringLiteral("ROLLBACK"));
    h->setWantsTransaction(false);
}

std::optional<bool> MariaSession::transactionActive() const
{
    // nullopt on a closed session lets callers tell "unknown" from "no transaction".
    if (!m_handle || !m_handle->isOpen())
        return std::nullopt;
    // A transaction the session began stays its own after a COMMIT typed by the user (the
    // next statement begins another); a START TRANSACTION typed by the user shows in the
    // server's status.
    return m_handle->wantsTransaction() || m_handle->serverInTransaction();
}

QStringList MariaSession::propertyNames() const
{
    // Unlike property, this works on a closed session.
    QStringList names;
    for (const auto &property : m_properties)
        names.append(property.first);
    return names;
}

Variant MariaSession::property(const QString &name) const
{
    requireOpen();
    // Names match case-insensitively and the first match wins; an unknown name throws
    // AdErrItemNotFound with the name appended.
    for (const auto &[key, value] : m_properties)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    throw ComError(AdErrItemNotFound, MariaHandle::Source,
                   statusMessage(AdErrItemNotFound) + QStringLiteral(" (%1)").arg(name));
}

std::unique_ptr<ResultStream> MariaSession::prepare(const QString &text,
                                                    const QList<Parameter> &parameters,
                                                    int timeoutSeconds)
{
    requireOpen();
    return std::make_unique<MariaResult>(m_handle, text, parameters, timeoutSeconds);
}

std::unique_ptr<ResultStream> MariaSession::openSchema(int schema,
                                                       const QList<Variant> &restrictions)
{
    requireOpen();
    return MariaSchema::open(*m_handle, schema, restrictions);
}

} // namespace Ado
