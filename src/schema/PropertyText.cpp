/*
 * Formats column and parameter properties as short grid texts.
 */
#include "schema/PropertyText.h"

namespace PropertyText {

QString SizeText(const ColumnInfo &column)
{
    // A known maximum length takes priority over precision and scale.
    if (column.maxLength >= 0)
        return QString::number(column.maxLength);
    if (column.precision == -1 && column.scale == -1)
        return QString();
    // An unknown precision with a known scale prints 0 for it: precision -1 and scale 3 give
    // "(0,3)", precision 10 and scale 2 give "(10,2)".
    QString text = QLatin1Char('(')
                   + (column.precision == -1 ? QStringLiteral("0")
                                             : QString::number(column.precision));
    if (column.scale != -1)
        text += QLatin1Char(',') + QString::number(column.scale);
    return text + QLatin1Char(')');
}

QString IoText(int parameterType)
{
    switch (parameterType) {
    case 1: return QStringLiteral("I");
    case 2: return QStringLiteral("IO");
    case 3: return QStringLiteral("O");
    case 4: return QStringLiteral("R");
    default: return QString();
    }
}

QString NullText(bool nullable)
{
    return nullable ? QStringLiteral("○") : QStringLiteral("×");
}

QString NameLines(const QStringList &names)
{
    QString text;
    // The last name gets a CR LF too; an empty list gives empty text.
    for (const QString &name : names)
        text += name + QStringLiteral("\r\n");
    return text;
}

} // namespace PropertyText
