#pragma once

#include "db/ado/AdoVariant.h"

#include <QByteArray>
#include <QString>

namespace Ado {

// Texts as database servers send them (PostgreSQL and MariaDB both write values as text in
// UTF-8, dates in ISO form) turned into what the program shows, and parameter values turned
// into the text a server reads. Pure functions, shared by the server providers.
class ServerText
{
public:
    enum DateKind { Date, Timestamp, Time };

    // Appends UTF-8 from the server: decoded straight into out (anything that is not valid
    // UTF-8 goes through Qt's decoder, which marks what it cannot read).
    static void appendUtf8(QString &out, const char *text, qsizetype length);

    // Appends the shown text of a date, timestamp or time written "YYYY-MM-DD",
    // "YYYY-MM-DD HH:MM:SS[.f][zone]" or "HH:MM:SS[.f][zone]": the program's format
    // ("2024/01/02 03:04:05.123456", the date alone at midnight) for a plain calendar value,
    // the server's own text otherwise (infinity, BC, years past 9999, zero dates).
    static void appendDateText(DateKind kind, const char *text, int length, QString &out);
    // The same value as a date (for readers that want one): false when the text is not a
    // plain calendar value with at most milliseconds and no time zone.
    static bool toDateTime(DateKind kind, const char *text, int length, DateTime &out);

    // A parameter's value as the text a server reads for it; isNull for NULL. Byte strings
    // are given as their bytes (hexBytes: as PostgreSQL's "\x0102" text instead).
    static QByteArray parameterText(const Variant &value, bool &isNull, bool hexBytes);
};

} // namespace Ado
