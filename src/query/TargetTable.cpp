/*
 * Takes the single table a query reads from, or an empty string when it can't tell. Tabs and line
 * breaks become blanks so keywords match across lines. A UNION, a JOIN, a second FROM or a comma
 * before the first WHERE, GROUP BY or ORDER BY also gives an empty string. Example: "SELECT * FROM
 * emp WHERE x = 1" gives "emp".
 */
#include "TargetTable.h"

QString TargetTableOf(const QString &text)
{
    QString copy = text;
    for (QChar &c : copy) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    copy = copy.trimmed();
    if (copy.contains(QLatin1String(" UNION "), Qt::CaseInsensitive))
        return {};
    const qsizetype from = copy.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    // A blank is needed before FROM, and a missing FROM gives -1.
    if (from <= 0)
        return {};
    const QString rest = copy.mid(from + 6).trimmed();
    if (rest.isEmpty())
        return {};
    // WHERE is looked for first, then GROUP BY, then ORDER BY; the first of these that occurs ends
    // the table part.
    qsizetype end = rest.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
    if (end < 0)
        end = rest.indexOf(QLatin1String(" GROUP BY "), 0, Qt::CaseInsensitive);
    if (end < 0)
        end = rest.indexOf(QLatin1String(" ORDER BY "), 0, Qt::CaseInsensitive);
    if (end < 0)
        end = rest.size();
    const QStringView head = QStringView(rest).left(end);
    if (head.contains(QLatin1String("FROM "), Qt::CaseInsensitive)
        || head.contains(QLatin1String(" JOIN "), Qt::CaseInsensitive)
        || head.contains(QLatin1Char(',')))
        return {};
    // A blank or a statement separator ends the name.
    qsizetype stop = 0;
    while (stop < end && rest.at(stop) != QLatin1Char(' ') && rest.at(stop) != QLatin1Char(';'))
        ++stop;
    QString name = rest.left(stop);
    // When a bracket is found, only the first and last characters are dropped: "[emp]" gives
    // "emp".
    if (name.contains(QLatin1Char('['))) {
        name.chop(1);
        name.remove(0, 1);
    }
    return name;
}
