/*
 * Turns an ADO-style provider name and connection string into an ODBC connection and serves it as
 * a session. kindForProvider picks the driver family, odbcConnectionString translates the ADO keys
 * into ODBC keywords and adds per-driver defaults, and open connects with SQLDriverConnectW and
 * records driver capabilities on a shared OdbcHandle. The transaction methods work by switching
 * autocommit; property answers through SQLGetInfoW; prepare and openSchema give the same shared
 * handle to result and schema streams. Every one of these checks requireOpen first, and close
 * releases statements, rolls back and disconnects, after which they throw AdErrObjectClosed.
 */
#include "db/odbc/OdbcSession.h"

#include "db/common/ConnectionKeys.h"
#include "db/odbc/OdbcHandle.h"
#include "db/odbc/OdbcResult.h"
#include "db/odbc/OdbcSchema.h"

namespace Ado {

namespace {

// A bridge string that names the MariaDB (or MySQL) driver gets the options the driver
// needs here, as Provider=MariaDB through ODBC did: a streamed result, several statements
// per text, backslash escapes in literals.
bool namesMariaDbDriver(const ConnectionString &connection)
{
    // A case-insensitive substring test, so any Driver value containing mariadb or mysql in any
    // case matches, braced or not.
    const QString driver = connection.value(QStringLiteral("Driver"));
    return driver.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
           || driver.contains(QLatin1String("MySQL"), Qt::CaseInsensitive);
}

// Reads one string-valued SQLGetInfoW item. Any failure gives a null QString instead of throwing,
// so a property the driver cannot report reads as empty text.
QString infoText(SQLHDBC dbc, SQLUSMALLINT type)
{
    // sizeof buffer is a byte count, which is what SQLGetInfoW expects for a string result;
    // zero-filling keeps a short answer terminated.
    SQLWCHAR buffer[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfoW(dbc, type, buffer, sizeof buffer, &length);
    if (!SQL_SUCCEEDED(rc))
        return QString();
    // length comes back in bytes, so halving gives characters. Clamping to 1023 keeps the read
    // inside the buffer when the driver truncates but reports the full length: 40 bytes gives 20
    // characters, while a reported 3000 bytes reads only 1023.
    return OdbcHandle::fromWide(buffer, std::min<qsizetype>(length / 2, 1023));
}

} // namespace

// Matching ignores case. MSDASQL alone or with a dot suffix is the generic bridge, where Data
// Source names a DSN, and any other name gives nullopt.
std::optional<OdbcSession::Kind> OdbcSession::kindForProvider(const QString &provider)
{
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return Kind::PostgreSQL;
    if (provider.compare(QLatin1String("MariaDB"), Qt::CaseInsensitive) == 0
        || provider.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) == 0)
        return Kind::MariaDB;
    if (provider.compare(QLatin1String("MSDASQL"), Qt::CaseInsensitive) == 0
        || provider.startsWith(QLatin1String("MSDASQL."), Qt::CaseInsensitive))
        return Kind::Generic;
    return std::nullopt;
}

// A non-empty user or password argument overrides User ID or Password in the string, and an empty
// one falls back to them. Generic passes Data Source as DSN; the other kinds name the fixed
// Unicode driver and pass host and port taken from Data Source.
QString OdbcSession::odbcConnectionString(Kind kind, const ConnectionString &connection,
                                          const QString &user, const QString &password)
{
    ConnectionString odbc;
    const QString dataSource = connection.value(QStringLiteral("Data Source"));
    const QString catalog = connection.value(QStringLiteral("Initial Catalog"));
    const QString uid = user.isEmpty() ? connection.value(QStringLiteral("User ID")) : user;
    const QString pwd
        = password.isEmpty() ? connection.value(QStringLiteral("Password")) : password;
    if (kind == Kind::Generic) {
        if (!dataSource.isEmpty())
            odbc.set(QStringLiteral("DSN"), dataSource);
    } else {
        odbc.set(QStringLiteral("DRIVER"), kind == Kind::PostgreSQL
                                               ? QStringLiteral("{PostgreSQL Unicode}")
                                               : QStringLiteral("{MariaDB Unicode}"));
        QString host;
        QString port;
        // An empty host or port is left out, so the driver's own default applies.
        ConnectionKeys::splitHostPort(dataSource, host, port);
        if (!host.isEmpty())
            odbc.set(QStringLiteral("SERVER"), host);
        if (!port.isEmpty())
            odbc.set(QStringLiteral("PORT"), port);
    }
    if (!catalog.isEmpty())
        odbc.set(QStringLiteral("DATABASE"), catalog);
    if (!uid.isEmpty())
        odbc.set(QStringLiteral("UID"), uid);
    if (!pwd.isEmpty())
        odbc.set(QStringLiteral("PWD"), pwd);
    // These four keys have been translated above, so they are skipped in the pass-through;
    // ADO-only keys are skipped too, and the driver never sees a key it does not understand.
    static const char *const mapped[] = {"Data Source", "Initial Catalog", "User ID", "Password"};
    for (const auto &[key, value] : connection.pairs()) {
        bool isMapped = ConnectionKeys::isAdoOnly(key);
        for (const char *m : mapped)
            isMapped = isMapped || key.compare(QLatin1String(m), Qt::CaseInsensitive) == 0;
        if (isMapped)
            continue;
        const bool driver = key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0;
        // A Driver value given without braces is wrapped: MariaDB ODBC Driver becomes {MariaDB
        // ODBC Driver}. A value that already starts with a brace is kept as it is.
        odbc.set(key, driver && !value.startsWith(QLatin1Char('{'))
                          ? QLatin1Char('{') + value + QLatin1Char('}')
                          : value);
    }
    // Each default is set only when the caller's string lacks that key, so an explicit option in
    // the connection string wins.
    if (kind == Kind::PostgreSQL) {
        // Cursor-based fetching, so a large result is not held by the driver as a whole;
        // booleans as SQL_BIT.
        if (!odbc.contains(QStringLiteral("UseDeclareFetch")))
            odbc.set(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
        if (!odbc.contains(QStringLiteral("Fetch")))
            odbc.set(QStringLiteral("Fetch"), QStringLiteral("10000"));
        if (!odbc.contains(QStringLiteral("BoolsAsChar")))
            odbc.set(QStringLiteral("BoolsAsChar"), QStringLiteral("0"));
        // The system schemas (pg_catalog, information_schema) belong in the catalogue too.
        if (!odbc.contains(QStringLiteral("ShowSystemTables")))
            odbc.set(QStringLiteral("ShowSystemTables"), QStringLiteral("1"));
    } else if (kind == Kind::MariaDB || namesMariaDbDriver(connection)) {
        // A streamed result (forward-only cursor, nothing cached) and several statements in
        // one text.
        if (!odbc.contains(QStringLiteral("NO_CACHE")))
            odbc.set(QStringLiteral("NO_CACHE"), QStringLiteral("1"));
        if (!odbc.contains(QStringLiteral("FORWARDONLY")))
            odbc.set(QStringLiteral("FORWARDONLY"), QStringLiteral("1"));
        if (!odbc.contains(QStringLiteral("OPTION")))
            odbc.set(QStringLiteral("OPTION"), QStringLiteral("67108864")); // multi-statements
    }
    // The driver name keeps its braces; toOdbcString braces other values that need it.
    QString text = odbc.toOdbcString();
    return text;
}

// A Generic connection whose driver names MariaDB or MySQL gets the same backslash-escape and
// information-schema flags as Kind::MariaDB. Throws ComError when the driver manager cannot be set
// up or the connect fails.
std::unique_ptr<OdbcSession> OdbcSession::open(Kind kind, const ConnectionString &connection,
                                               const QString &user, const QString &password,
                                               int connectTimeoutSeconds)
{
    const bool mariaDriver = kind == Kind::Generic && namesMariaDbDriver(connection);
    auto handle = std::make_shared<OdbcHandle>();
    if (handle->dbc() == SQL_NULL_HDBC)
        throw ComError(E_Fail, QStringLiteral("ODBC"),
                       QStringLiteral("ODBC ドライバマネージャを初期化できません。"));
    // The login timeout has to be set before the connect call for ODBC to apply it. Zero or a
    // negative value leaves the driver's default.
    if (connectTimeoutSeconds > 0)
        SQLSetConnectAttrW(handle->dbc(), SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(SQLULEN(connectTimeoutSeconds)), 0);
    // The string is passed as NUL-terminated UTF-16 (SQL_NTS). The const_cast exists only because
    // the API takes a non-const pointer.
    const std::u16string text
        = OdbcHandle::toWide(odbcConnectionString(kind, connection, user, password));
    // out receives the completed connection string, which nothing reads afterwards.
    SQLWCHAR out[2048];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(
        handle->dbc(), nullptr, reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(text.c_str())),
        SQL_NTS, out, SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
        throw OdbcHandle::diagnostics(SQL_HANDLE_DBC, handle->dbc(), QStringLiteral("ODBC"),
                                      QStringLiteral("接続できませんでした。"));
    // The connected flag is set only after success, so close() will not try to disconnect a handle
    // that never connected.
    handle->setConnected(true);
    handle->setDriverName(infoText(handle->dbc(), SQL_DRIVER_NAME));
    SQLUINTEGER getData = 0;
    // The return code is ignored; if the call fails, getData stays 0 and block-wise reads stay
    // off.
    SQLGetInfoW(handle->dbc(), SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr);
    // Block reads need both extensions: SQL_GD_BLOCK for SQLGetData in pieces and SQL_GD_BOUND for
    // columns after bound ones.
    handle->setGetDataInBlocks((getData & SQL_GD_BLOCK) && (getData & SQL_GD_BOUND));
    handle->setBackslashEscapes(kind == Kind::MariaDB || mariaDriver);
    handle->setHasInformationSchema(kind != Kind::Generic || mariaDriver);
    handle->setRawTextAsBinary(kind == Kind::PostgreSQL
                               && handle->driverName().startsWith(QLatin1String("psqlodbc")));
    return std::unique_ptr<OdbcSession>(new OdbcSession(kind, handle));
}

OdbcSession::OdbcSession(Kind kind, std::shared_ptr<OdbcHandle> handle)
    : m_kind(kind)
    , m_handle(std::move(handle))
{}

OdbcSession::~OdbcSession()
{
    close();
}

// Repeat calls return at once because m_handle is reset at the end; the destructor relies on this.
// The rollback comes before SQLDisconnect because ODBC refuses to disconnect while a manual-commit
// transaction is open, and return codes are ignored so closing never throws.
void OdbcSession::close()
{
    if (!m_handle)
        return;
    // Record sets still open lose their statements first and report a closed connection.
    m_handle->releaseStatements();
    if (m_handle->isConnected()) {
        SQLEndTran(SQL_HANDLE_DBC, m_handle->dbc(), SQL_ROLLBACK);
        SQLDisconnect(m_handle->dbc());
        m_handle->setConnected(false);
    }
    // Only this session's reference is dropped; record sets that still share the handle keep the
    // object but see it as not connected.
    m_handle.reset();
}

// Turns a failed return into the diagnostics of the connection handle, reported under the handle's
// source name.
static void check(SQLRETURN rc, OdbcHandle *handle)
{
    if (!SQL_SUCCEEDED(rc))
        throw OdbcHandle::diagnostics(SQL_HANDLE_DBC, handle->dbc(), handle->source());
}

// A closed session (null handle) and a handle that lost its connection both throw
// AdErrObjectClosed.
static OdbcHandle *requireOpen(const std::shared_ptr<OdbcHandle> &handle)
{
    if (!handle || !handle->isConnected())
        throw ComError(AdErrObjectClosed, QStringLiteral("ODBC"), statusMessage(AdErrObjectClosed));
    return handle.get();
}

// ODBC has no explicit BEGIN: turning autocommit off starts a transaction implicitly. A second
// call only sets it off again, so transactions do not nest.
void OdbcSession::beginTrans()
{
    OdbcHandle *h = requireOpen(m_handle);
    check(SQLSetConnectAttrW(h->dbc(), SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          h);
}

void OdbcSession::commitTrans()
{
    OdbcHandle *h = requireOpen(m_handle);
    // The commit runs first. If it throws, autocommit stays off and the transaction stays open for
    // a retry or a rollback.
    check(SQLEndTran(SQL_HANDLE_DBC, h->dbc(), SQL_COMMIT), h);
    check(SQLSetConnectAttrW(h->dbc(), SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
          h);
}

void OdbcSession::rollbackTrans()
{
    OdbcHandle *h = requireOpen(m_handle);
    // As in commitTrans: autocommit comes back only after the rollback succeeds.
    check(SQLEndTran(SQL_HANDLE_DBC, h->dbc(), SQL_ROLLBACK), h);
    check(SQLSetConnectAttrW(h->dbc(), SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
          h);
}

// These names must match the ones property() accepts. Provider Name and Driver Name both read
// SQL_DRIVER_NAME.
QStringList OdbcSession::propertyNames() const
{
    return {QStringLiteral("DBMS Name"),        QStringLiteral("DBMS Version"),
            QStringLiteral("Provider Name"),    QStringLiteral("Provider Version"),
            QStringLiteral("Multiple Results"), QStringLiteral("Data Source Name"),
            QStringLiteral("Current Catalog"),  QStringLiteral("User Name"),
            QStringLiteral("Driver Name"),      QStringLiteral("Driver ODBC Version")};
}

// Names match without regard to case; an unknown name throws AdErrItemNotFound with the name
// appended in parentheses.
Variant OdbcSession::property(const QString &name) const
{
    OdbcHandle *h = requireOpen(m_handle);
    auto is = [&](const char *key) {
        return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
    };
    if (is("DBMS Name"))
        return Variant::fromText(infoText(h->dbc(), SQL_DBMS_NAME));
    if (is("DBMS Version"))
        return Variant::fromText(infoText(h->dbc(), SQL_DBMS_VER));
    if (is("Provider Name") || is("Driver Name"))
        return Variant::fromText(infoText(h->dbc(), SQL_DRIVER_NAME));
    if (is("Provider Version"))
        return Variant::fromText(infoText(h->dbc(), SQL_DRIVER_VER));
    if (is("Driver ODBC Version"))
        return Variant::fromText(infoText(h->dbc(), SQL_DRIVER_ODBC_VER));
    // The driver reports SQL_MULT_RESULT_SETS as Y or N. Y gives 1; N, or a failed lookup giving
    // empty text, gives 0.
    if (is("Multiple Results"))
        return Variant::fromInt(
            infoText(h->dbc(), SQL_MULT_RESULT_SETS) == QLatin1String("Y") ? 1 : 0, VT_I4);
    if (is("Data Source Name"))
        return Variant::fromText(infoText(h->dbc(), SQL_DATA_SOURCE_NAME));
    if (is("Current Catalog"))
        return Variant::fromText(infoText(h->dbc(), SQL_DATABASE_NAME));
    if (is("User Name"))
        return Variant::fromText(infoText(h->dbc(), SQL_USER_NAME));
    throw ComError(AdErrItemNotFound, h->source(),
                   statusMessage(AdErrItemNotFound) + QStringLiteral(" (%1)").arg(name));
}

// The open check comes first, so a closed session throws before a result object exists; the result
// shares the handle with the session.
std::unique_ptr<ResultStream>
OdbcSession::prepare(const QString &text, const QList<Parameter> &parameters, int timeoutSeconds)
{
    requireOpen(m_handle);
    return std::make_unique<OdbcResult>(m_handle, text, parameters, timeoutSeconds);
}

std::unique_ptr<ResultStream> OdbcSession::openSchema(int schema,
                                                      const QList<Variant> &restrictions)
{
    requireOpen(m_handle);
    return OdbcSchema::open(m_handle, schema, restrictions);
}

} // namespace Ado
