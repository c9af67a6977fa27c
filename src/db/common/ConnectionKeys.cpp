/*
 * Helpers for reading ADO connection strings: one tells keys that only ADO uses from those a
 * driver takes, and one splits a host text into a host and a port.
 */
#include "db/common/ConnectionKeys.h"

namespace Ado {

bool ConnectionKeys::isAdoOnly(const QString &key)
{
    static const char *const keys[] = {
        "Provider", "Persist Security Info", "Mode", "Extended Properties", "ConnName", "Prompt"};
    // This is a linear scan without case, so "provider" and "PROVIDER" both match.
    for (const char *k : keys)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionKeys::splitHostPort(const QString &source, QString &host, QString &port)
{
    const QString text = source.trimmed();
    if (text.startsWith(QLatin1Char('['))) { // [IPv6]:port
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        port = rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : QString();
        return;
    }
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // The text is split only when it has exactly one colon and that colon is not the first
    // character. "db:3306" gives db and 3306, while "::1" or "fe80::2" stays whole as a host with
    // no port.
    if (colon > 0 && text.indexOf(QLatin1Char(':')) == colon) {
        host = text.left(colon);
        port = text.mid(colon + 1);
    } else {
        host = text;
        port.clear();
    }
}

} // namespace Ado
