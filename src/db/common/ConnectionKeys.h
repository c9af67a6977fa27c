#pragma once

#include <QString>

namespace Ado {

// What the server providers read alike from an ADO connection string. Pure functions.
class ConnectionKeys
{
public:
    // Keys that belong to ADO and the program, never to a client library or driver.
    static bool isAdoOnly(const QString &key);
    // The host and the port of "host", "host:port" or "[IPv6]:port"; port is empty when the
    // text names none (a bare IPv6 address has several colons and no port).
    static void splitHostPort(const QString &source, QString &host, QString &port);
};

} // namespace Ado
