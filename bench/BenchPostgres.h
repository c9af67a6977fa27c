#pragma once

#include <QString>
#include <QStringList>

// The value of a key of an ADO-form connection string (the PostgreSQL test server's), or
// empty.
inline QString pgField(const QString &connection, const QString &key)
{
    for (const QString &part : connection.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}
