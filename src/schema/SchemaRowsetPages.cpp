/*
 * Reads schema rowsets of an open session into pages of field names and rendered rows, for a
 * browsing mode or a field search. Kinds gives the order and schema numbers of the pages and
 * ModeShows picks the pages of a mode. ReadPages records kinds that fail to open in the session's
 * SchemaCache and skips them on later calls on the same session. SearchSchemas lists the schema
 * names for the search box, and SearchFields runs a columns query filtered by field name.
 */
#include "schema/SchemaRowsetPages.h"

#include "db/CADODatabase.h"
#include "db/ado/AdoTypes.h"
#include "schema/ObjectFilter.h"
#include "schema/SchemaRowset.h"

#include <algorithm>
#include <functional>

namespace SchemaRowsetPages {

namespace {

// Reads every row of an open rowset into a page; keep decides which rows are shown.
void readRows(SchemaRowset &rowset, const PageMarkers &markers, SchemaPage &page,
              const std::function<bool(SchemaRowset &)> &keep)
{
    // The field names are taken once, before the loop, so a page has its header even when it has
    // no rows.
    const int count = rowset.fieldCount();
    for (int i = 0; i < count; ++i)
        page.fields.append(rowset.fieldName(i));
    for (; !rowset.atEnd(); rowset.next()) {
        // An empty keep function keeps every row.
        if (keep && !keep(rowset))
            continue;
        QStringList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(rowset.renderedAt(i, markers.nullText, markers.variantText,
                                         markers.binaryText));
        page.rows.append(row);
    }
}

} // namespace

const QList<SchemaKind> &Kinds()
{
    // The order here is the order of the pages.
    static const QList<SchemaKind> kinds = {
        {"Catalogs", 1},
        {"Tables", 20},
        {"Views", 23},
        {"Indexes", 12},
        {"Procedures", 16},
        {"Functions", 40},
        {"Columns", 4},
        {"PrimaryKeys", 28},
        {"ForeignKeys", 27},
        {"ProviderSpecific", -1},
        {"Asserts", 0},
        {"CharacterSets", 2},
        {"Collations", 3},
        {"CheckConstraints", 5},
        {"ConstraintColumnUsage", 6},
        {"ConstraintTableUsage", 7},
        {"KeyColumnUsage", 8},
        {"ReferentialContraints", 9},
        {"ReferentialConstraints", 9},
        {"TableConstraints", 10},
        {"ColumnsDomainUsage", 11},
        {"ColumnPrivileges", 13},
        {"TablePrivileges", 14},
        {"UsagePrivileges", 15},
        {"Schemata", 17},
        {"SQLLanguages", 18},
        {"Statistics", 19},
        {"Translations", 21},
        {"ProviderTypes", 22},
        {"ViewColumnUsage", 24},
        {"ViewTableUsage", 25},
        {"ProcedureParameters", 26},
        {"ProcedureColumns", 29},
        {"DBInfoKeywords", 30},
        {"DBInfoLiterals", 31},
        {"Cubes", 32},
        {"Dimensions", 33},
        {"Hierarchies", 34},
        {"Levels", 35},
        {"Measures", 36},
        {"Properties", 37},
        {"Members", 38},
        {"Trustees", 39},
    };
    return kinds;
}

bool ModeShows(int mode, const QString &kindName)
{
    static const QStringList tables = {"Tables", "Views", "Indexes"};
    static const QStringList procedures = {"Procedures", "Functions"};
    switch (mode) {
    case AllOther:
        // Every kind that no other mode shows.
        return !tables.contains(kindName) && !procedures.contains(kindName)
               && kindName != QLatin1String("Columns");
    case TablesAndViews:
        return tables.contains(kindName);
    case Procedures:
        return procedures.contains(kindName);
    case Columns:
        return kindName == QLatin1String("Columns");
    default:
        return false;
    }
}

QList<SchemaPage> ReadPages(CADODatabase *session, int mode, const PageMarkers &markers,
                            QString *error)
{
    // Only the first error is kept, so a later failure does not hide the one that came first.
    const auto report = [error](const SchemaRowset &rowset) {
        if (error && error->isEmpty())
            *error = rowset.errorText();
    };
    QList<SchemaPage> pages;
    if (!session || !session->IsOpen())
        return pages;
    QList<int> &unavailable = session->SchemaCache();
    for (const SchemaKind &kind : Kinds()) {
        // A kind recorded as unavailable is not opened again.
        if (!ModeShows(mode, kind.name) || unavailable.contains(kind.number))
            continue;
        const bool views = kind.name == QLatin1String("Views");
        SchemaRowset rowset;
        // Views come from the tables rowset, restricted by the fourth restriction to the type
        // VIEW.
        const bool opened =
            views ? rowset.open(session->connection(), Ado::adSchemaTables,
                                {QString(), QString(), QString(), QStringLiteral("VIEW")})
                  : rowset.open(session->connection(), kind.number);
        if (!opened) {
            unavailable.append(kind.number);
            // A provider that does not support a rowset is only remembered, not reported.
            if (rowset.errorCode() != Ado::DB_E_NotSupported)
                report(rowset);
            continue;
        }
        SchemaPage page;
        page.caption = kind.name;
        std::function<bool(SchemaRowset &)> keep;
        // Views have their own page, so the Tables page drops rows whose TABLE_TYPE is VIEW.
        if (kind.name == QLatin1String("Tables")) {
            keep = [](SchemaRowset &row) {
                return row.text(QStringLiteral("TABLE_TYPE")).compare(QLatin1String("VIEW"),
                                                                       Qt::CaseInsensitive)
                       != 0;
            };
        }
        readRows(rowset, markers, page, keep);
        // A failure in the middle of reading still keeps the rows read so far as a page, and
        // reports the error.
        if (rowset.failed())
            report(rowset);
        pages.append(page);
    }
    return pages;
}

QString AllSchemas()
{
    return QStringLiteral("すべて");
}

QStringList SearchSchemas(CADODatabase *session, QString *error)
{
    QStringList names;
    if (!session || !session->IsOpen())
        return names;
    // The fixed entry that SearchFields treats as no schema restriction; it is sorted along with
    // the names.
    names.append(AllSchemas());
    SchemaRowset rowset;
    if (rowset.open(session->connection(), Ado::adSchemaSchemata)) {
        for (; !rowset.atEnd(); rowset.next())
            names.append(rowset.text(QStringLiteral("SCHEMA_NAME")));
    }
    // A failure here overwrites any text already in error.
    if (rowset.failed() && error)
        *error = rowset.errorText();
    std::sort(names.begin(), names.end());
    return names;
}

FieldSearchResult SearchFields(CADODatabase *session, const QString &schema,
                               const QString &fieldName, int searchMode,
                               const PageMarkers &markers)
{
    FieldSearchResult result;
    if (fieldName.isEmpty()) {
        result.refused = true;
        result.message = QStringLiteral("検索するフィールド文字列を入力してください。");
        return result;
    }
    // The all-schemas entry turns into an empty restriction, which the rowset treats as any value.
    const QString schemaRestriction = schema == AllSchemas() ? QString() : schema;
    // Only an exact search lets the provider filter by column name; prefix and substring searches
    // read every column and filter below.
    const QString columnRestriction = searchMode == Exact ? fieldName : QString();
    SchemaRowset rowset;
    if (!session || !rowset.open(session ? session->connection() : nullptr, Ado::adSchemaColumns,
                                 {QString(), schemaRestriction, QString(), columnRestriction})) {
        result.failed = true;
        result.message = rowset.errorText();
        return result;
    }
    std::function<bool(SchemaRowset &)> keep;
    if (searchMode != Exact) {
        // A prefix search is turned into a "^" term, so "ID" becomes "^ID" and is matched only at
        // the start of the fourth field.
        const QString term = searchMode == Prefix ? QLatin1Char('^') + fieldName : fieldName;
        keep = [term](SchemaRowset &row) {
            return ObjectFilter::termMatches(term, row.textAt(3));
        };
    }
    result.page.caption = QStringLiteral("フィールドリスト");
    readRows(rowset, markers, result.page, keep);
    // Rows read before the failure stay in the page, alongside the failed flag and message.
    if (rowset.failed()) {
        result.failed = true;
        result.message = rowset.errorText();
    }
    return result;
}

} // namespace SchemaRowsetPages
