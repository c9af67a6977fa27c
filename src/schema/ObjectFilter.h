#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The object tree's fuzzy filter: alternatives separated by "|", each a set of terms separated
// by "&" that must all occur in a name (compared in upper case); a term beginning with "^"
// must occur at the start. Pieces are trimmed and empty pieces dropped, so a filter with no
// alternative keeps nothing. Plain value type; pure.
class ObjectFilter
{
public:
    explicit ObjectFilter(const QString &text);

    bool matches(const QString &name) const;

    // One term against one name: the term's text occurs in the name, or at its start when the
    // term begins with "^"; an empty term or "^" alone matches everything. Used on its own by
    // the field search, where "&" and "|" are ordinary characters.
    static bool termMatches(const QString &term, const QString &name);

    // The tooltip of the filter box and of its switch.
    static QString tooltip();

private:
    QList<QStringList> m_alternatives; // upper-cased terms
};
