/*
 * Parses a filter text once into alternatives of upper-cased terms, then tests names against it.
 * matches succeeds when every term of at least one alternative occurs in the upper-cased name. A
 * term beginning with "^" must occur at the start of the name instead.
 */
#include "schema/ObjectFilter.h"

namespace {

// Splits, trims and drops empty pieces, so "a | | b" gives two pieces.
QStringList trimmedPieces(const QString &text, QChar separator)
{
    QStringList pieces;
    for (const QString &piece : text.split(separator)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

bool upperTermMatches(const QString &upperTerm, const QString &upperName)
{
    // Both texts are already upper case. A lone "^" leaves an empty prefix, which every name
    // starts with.
    if (upperTerm.startsWith(QLatin1Char('^')))
        return upperName.startsWith(QStringView(upperTerm).mid(1));
    return upperName.contains(upperTerm);
}

} // namespace

ObjectFilter::ObjectFilter(const QString &text)
{
    for (const QString &alternative : trimmedPieces(text, QLatin1Char('|'))) {
        QStringList terms;
        for (const QString &term : trimmedPieces(alternative, QLatin1Char('&')))
            terms.append(term.toUpper());
        // An alternative such as "&" trims to text but splits into no terms; its empty term list
        // matches every name in matches.
        m_alternatives.append(terms);
    }
}

bool ObjectFilter::matches(const QString &name) const
{
    const QString upperName = name.toUpper();
    for (const QStringList &terms : m_alternatives) {
        bool all = true;
        for (const QString &term : terms) {
            if (!upperTermMatches(term, upperName)) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    // Also reached with no alternatives at all, e.g. for an empty or blank filter, so such a
    // filter matches nothing.
    return false;
}

bool ObjectFilter::termMatches(const QString &term, const QString &name)
{
    return upperTermMatches(term.toUpper(), name.toUpper());
}

QString ObjectFilter::tooltip()
{
    // CRLF-separated lines describing "^", "&" and "|", each with an example.
    return QStringLiteral("曖昧検索：\r\n"
                          "\r\n　^　:　先頭一致"
                          "\r\n　&　:　キーワードをすべて含む"
                          "\r\n　|　:　キーワードがいずれか含まれる"
                          "\r\n例："
                          "\r\n　^T_ : 結果=>T_ABC, T_1 ..."
                          "\r\n　ABC & DF : 結果=>ABC0CCDF, C10ABC0DF ..."
                          "\r\n　ABC | DF | GO : 結果=>ABC1, ABCDF, LETSGO ...");
}
