#pragma once

#include "schema/ColumnInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class CADODatabase;
class CDBInfo;

// A schema object as the object tree names it: schema name + "." + object name (a leading
// full stop for the default schema) and its type text, "TABLE", "VIEW" or anything else for a
// procedure.
struct SchemaObjectRef
{
    QString qualifiedName;
    QString type;
};

// Ready-made statements on tables, views and procedures, built from the catalogue's columns
// and parameters with placeholder values. The builders are pure; the Generate functions read
// the catalogue synchronously and so belong on the UI thread. Statements carry no terminating
// semicolon and use CR LF line breaks.
namespace SchemaStatements {

enum Kind { Select = 0, Insert = 1, Update = 2, Delete = 3, Exec = 4 };

// What one statement is built from.
struct ObjectColumns
{
    QString owner;
    QString name;
    bool found = false;       // the catalogue knows the object
    bool isProcedure = false; // columns are parameters (placeholders have no NULL case)
    QList<ColumnInfo> columns;
};

// Settings a statement depends on.
struct Symbols
{
    bool isJet = false;                          // [names] and "" as the text placeholder
    QString blockOpen = QStringLiteral("/*");    // "BlockComment"
    QString blockClose = QStringLiteral("*/");   // "BlockComment2"
};

// The object name in statements: "[name]" when it holds a blank, after "owner." when the
// owner is not empty.
QString ObjectSqlName(const QString &owner, const QString &name);
// A column name in statements: bracketed on MS Jet, otherwise only when it holds a blank.
QString IdentifierForm(const QString &name, bool isJet);
// ADO types 2-6, 11, 12, 14, 16-21 and 131.
bool IsNumericType(int dataType);
// The default text, else NULL for a nullable column (not for parameters), else 0 for a
// number, else two text quotes.
QString Placeholder(const ColumnInfo &column, bool parameter, bool isJet);

QString BuildStatement(const ObjectColumns &object, int kind, bool withColumns,
                       const Symbols &symbols);

// The object's columns (tables, views) or parameters (anything else) from the catalogue.
ObjectColumns ReadObjectColumns(CDBInfo &catalogue, const CADODatabase *session,
                                const SchemaObjectRef &object);
// Symbols of the session's database with the comment symbols of the settings.
Symbols SymbolsFor(CDBInfo &catalogue, const CADODatabase *session);

// One statement per object, each followed by CR LF; an object that gives no statement adds
// nothing.
QString GenerateForObjects(CDBInfo &catalogue, const CADODatabase *session,
                           const QList<SchemaObjectRef> &objects, int kind, bool withColumns);
// One statement from the columns (or parameters) whose names are among selectedNames
// (ignoring case), in catalogue order; SELECT always lists them.
QString GenerateForColumns(CDBInfo &catalogue, const CADODatabase *session,
                           const SchemaObjectRef &object, int kind,
                           const QStringList &selectedNames);

} // namespace SchemaStatements
