#pragma once

#include "db/ado/AdoProvider.h"
#include "db/ado/ConnectionString.h"
#include "db/mariadb/MariaHandle.h"

#include <memory>

namespace Ado {

// The MariaDB and MySQL provider on MariaDB Connector/C.
class MariaSession : public ProviderSession
{
public:
    // The connection settings of an ADO connection string: "Data Source" is host[:port]
    // (port 3306 unless given; "localhost" means the server's socket), "Initial Catalog" the
    // database, "User ID" and "Password" the log-in (user and password, when given, take
    // their place); "Port" and "Socket" may be given as keys of their own.
    static MariaHandle::Settings settingsFor(const ConnectionString &connection,
                                             const QString &user, const QString &password,
                                             int connectTimeoutSeconds);
    // Connects. Throws ComError (log-in failures as DB_Sec_E_AuthFailed).
    static std::unique_ptr<MariaSession> open(const ConnectionString &connection,
                                              const QString &user, const QString &password,
                                              int connectTimeoutSeconds);
    ~MariaSession() override;

    void close() override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    std::optional<bool> transactionActive() const override;
    Variant property(const QString &name) const override;
    QStringList propertyNames() const override;
    std::unique_ptr<ResultStream> prepare(const QString &text, const QList<Parameter> &parameters,
                                          int timeoutSeconds) override;
    std::unique_ptr<ResultStream> openSchema(int schema,
                                             const QList<Variant> &restrictions) override;

private:
    explicit MariaSession(std::shared_ptr<MariaHandle> handle);
    MariaHandle *requireOpen() const;

    std::shared_ptr<MariaHandle> m_handle;
    QList<QPair<QString, Variant>> m_properties;
};

} // namespace Ado
