/*
 * Picks the session class for an ADO connection string by its Provider key and opens a session
 * with it. The SQLite session gets only the parsed string, while the server sessions also get the
 * user, the password and the connect timeout.
 */
#include "db/ado/AdoProvider.h"
#include "db/ado/ConnectionString.h"
#include "db/mariadb/MariaSession.h"
#include "db/odbc/OdbcSession.h"
#include "db/pg/PgSession.h"
#include "db/sqlite/SqliteSession.h"

namespace Ado {

std::unique_ptr<ProviderSession> openProviderSession(const QString &connectionString,
                                                     const QString &user, const QString &password,
                                                     int connectTimeoutSeconds)
{
    const ConnectionString parsed(connectionString);
    // The name is trimmed and compared without case, so " sqlite " also opens SQLite.
    const QString provider = parsed.value(QStringLiteral("Provider")).trimmed();
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return SqliteSession::open(parsed);
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return PgSession::open(parsed, user, password, connectTimeoutSeconds);
    if (provider.compare(QLatin1String("MariaDB"), Qt::CaseInsensitive) == 0
        || provider.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) == 0)
        return MariaSession::open(parsed, user, password, connectTimeoutSeconds);
    // Any other name is tried as an ODBC-backed provider; kindForProvider gives nothing for names
    // it does not know.
    if (auto kind = OdbcSession::kindForProvider(provider))
        return OdbcSession::open(*kind, parsed, user, password, connectTimeoutSeconds);
    // When nothing matches, the error tells a missing Provider key apart from one that names an
    // unknown provider.
    throw ComError(AdErrBoundToCommand, QStringLiteral("ADODB.Connection"),
                   provider.isEmpty()
                       ? QStringLiteral("接続文字列にプロバイダが指定されていません。")
                       : QStringLiteral("プロバイダ '%1' が見つかりません。").arg(provider));
}

} // namespace Ado
