#pragma once

#include "db/ado/AdoProvider.h"

#include <QList>
#include <QString>

namespace Ado {

// What the PostgreSQL provider needs to know of a command text before sending it, read
// with the server's lexical rules (quoted texts and names, E'' escapes, dollar quoting,
// nested comments, "::" casts). Pure functions.
class PgSqlText
{
public:
    // The text with every ":name" or "@name" marker replaced by "$n", one number per
    // parameter; order receives, per number, the index of its parameter, or -1 for a marker
    // that names no given parameter.
    static QString rewriteParameters(const QString &text, const QList<Parameter> &parameters,
                                     QList<int> &order);
    // The number of statements of a text that hold more than blanks and comments.
    static int statementCount(const QString &text);
};

} // namespace Ado
