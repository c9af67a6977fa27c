/*
 * Searches a connection's columns by schema and name and prints each hit as schema, table and
 * column, tab-separated. runFields checks for four arguments and maps the mode word to its index
 * (0 prefix, 1 exact, 2 fuzzy), then opens a session and calls SchemaRowsetPages::SearchFields. A
 * refused search prints its message on stdout and a failed one on stderr, both with exit status 1.
 */
#include "ProbeCommand.h"

#include "db/CADODatabase.h"
#include "schema/SchemaRowsetPages.h"

namespace {

const char *const Usage = "usage: fields \"<connection string>\" prefix|exact|fuzzy SCHEMA NAME";

// fields "<connection string>" MODE SCHEMA NAME: the field search's hits as schema, table and
// column, tab-separated.
int runFields(const QStringList &args)
{
    if (args.size() != 4)
        return Probe::usageError(QString::fromLatin1(Usage));
    const QStringList modes = {"prefix", "exact", "fuzzy"};
    const int mode = int(modes.indexOf(args[1]));
    if (mode < 0)
        return Probe::usageError(QString::fromLatin1(Usage));

    CADODatabase session;
    if (!session.Open(args[0])) {
        Probe::err(session.GetErrorText());
        return 1;
    }
    const FieldSearchResult result =
        SchemaRowsetPages::SearchFields(&session, args[2], args[3], mode, PageMarkers());
    if (result.refused) {
        Probe::out(result.message);
        return 1;
    }
    if (result.failed) {
        Probe::err(result.message);
        return 1;
    }
    // Output columns are found by field name; one that is missing prints as an empty field.
    const QList<qsizetype> columns = {result.page.fields.indexOf(QStringLiteral("TABLE_SCHEMA")),
                                      result.page.fields.indexOf(QStringLiteral("TABLE_NAME")),
                                      result.page.fields.indexOf(QStringLiteral("COLUMN_NAME"))};
    QString out;
    for (const QStringList &row : result.page.rows) {
        QStringList parts;
        for (const qsizetype column : columns)
            parts.append(column >= 0 ? row.value(column) : QString());
        out += parts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    Probe::out(out);
    return 0;
}

} // namespace

static ProbeCommand fieldsCommand("fields",
                                  "fields \"<connection string>\" prefix|exact|fuzzy SCHEMA NAME",
                                  &runFields);
