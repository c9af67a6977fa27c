#pragma once

#include "db/ado/AdoProvider.h"
#include "db/ado/ConnectionString.h"

#include <QByteArray>
#include <memory>

namespace Ado {

class PgHandle;

// The PostgreSQL provider on libpq.
class PgSession : public ProviderSession
{
public:
    // The libpq keywords and values for an ADO connection string: "Data Source" is
    // host[:port], "Initial Catalog" the database, "User ID" and "Password" the log-in (user
    // and password, when given, take their place); the connect time-out becomes
    // connect_timeout; other pairs that libpq knows pass through as its keywords.
    static QList<QPair<QByteArray, QByteArray>>
    connectParameters(const ConnectionString &connection, const QString &user,
                      const QString &password, int connectTimeoutSeconds);
    // Connects. Throws ComError (log-in failures as DB_Sec_E_AuthFailed).
    static std::unique_ptr<PgSession> open(const ConnectionString &connection, const QString &user,
                                           const QString &password, int connectTimeoutSeconds);
    ~PgSession() override;

    void close() override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    Variant property(const QString &name) const override;
    QStringList propertyNames() const override;
    std::unique_ptr<ResultStream> prepare(const QString &text, const QList<Parameter> &parameters,
                                          int timeoutSeconds) override;
    std::unique_ptr<ResultStream> openSchema(int schema,
                                             const QList<Variant> &restrictions) override;

private:
    explicit PgSession(std::shared_ptr<PgHandle> handle);
    PgHandle *requireOpen() const;

    std::shared_ptr<PgHandle> m_handle;
    QList<QPair<QString, Variant>> m_properties;
};

} // namespace Ado
