#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CADODatabase;

// One schema rowset shown as it is: its field names and every row's field texts.
struct SchemaPage
{
    QString caption;
    QStringList fields;
    QList<QStringList> rows;
};

// One of ADO's schema kinds, named as ADO names it without the common prefix.
struct SchemaKind
{
    QString name;
    int number;
};

// The marker texts a page shows for NULL, unshowable and binary values.
struct PageMarkers
{
    QString nullText;
    QString variantText = QStringLiteral("<Variant>");
    QString binaryText = QStringLiteral("<Binary>");
};

// The outcome of a field search.
struct FieldSearchResult
{
    bool refused = false; // nothing searched; message says why
    bool failed = false;  // the columns rowset could not be read; message holds the error
    QString message;
    SchemaPage page; // "フィールドリスト": every field of the columns rowset, hits only
};

// The object list window's pages and the field search over a session's schema rowsets.
// Reads synchronously: UI thread only. A kind whose rowset fails to open is remembered in the
// session's schema cache and not tried again for the life of that session.
namespace SchemaRowsetPages {

enum Mode { AllOther = 0, TablesAndViews = 1, Procedures = 2, Columns = 3 };
enum SearchMode { Prefix = 0, Exact = 1, Fuzzy = 2 };

// The 43 kinds, in the order the window shows them.
const QList<SchemaKind> &Kinds();
bool ModeShows(int mode, const QString &kindName);

// One page per shown kind whose rowset opens; "Tables" leaves views out, "Views" is the
// tables rowset restricted to the type VIEW. A kind the provider does not offer is left out
// quietly; any other failure sets error (the first one) and the page keeps the rows read.
QList<SchemaPage> ReadPages(CADODatabase *session, int mode, const PageMarkers &markers,
                            QString *error = nullptr);

// The text that stands for every schema in the search's schema list.
QString AllSchemas();
// AllSchemas() and every SCHEMA_NAME of the schemata rowset, sorted; a failed read sets
// error and keeps the names read.
QStringList SearchSchemas(CADODatabase *session, QString *error = nullptr);

// Columns named like fieldName: the provider's match for Exact, otherwise the column names
// beginning with (Prefix) or containing (Fuzzy) it, ignoring case. fieldName is one term.
FieldSearchResult SearchFields(CADODatabase *session, const QString &schema,
                               const QString &fieldName, int searchMode,
                               const PageMarkers &markers);

} // namespace SchemaRowsetPages
