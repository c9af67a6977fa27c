/*
 * Builds SELECT, INSERT, UPDATE, DELETE and procedure-call statements for tables, views and
 * procedures. ReadObjectColumns fetches an object's columns, or a procedure's parameters, from the
 * CDBInfo catalogue into an ObjectColumns. SymbolsFor takes the Jet flag from the catalogue and
 * the comment symbols from AppSettings. BuildStatement turns the two into text through
 * ObjectSqlName, IdentifierForm and Placeholder. GenerateForObjects repeats this for a list of
 * objects, while GenerateForColumns first keeps only the chosen columns.
 */
#include "schema/SchemaStatements.h"

#include "db/SharedText.h"
#include "platform/AppSettings.h"
#include "schema/CDBInfo.h"

#include <functional>

namespace SchemaStatements {

namespace {

const QLatin1String CrLf("\r\n");

// Maps each column through item in list order and joins the results. An empty list yields an empty
// string, so BuildStatement checks for no columns before building INSERT, UPDATE or DELETE.
QString joined(const QList<ColumnInfo> &columns, const QString &separator,
               const std::function<QString(const ColumnInfo &)> &item)
{
    QStringList parts;
    parts.reserve(columns.size());
    for (const ColumnInfo &column : columns)
        parts.append(item(column));
    return parts.join(separator);
}

// Splits a name like "p;1" into "p" and group "1". Group "0" gives a function call inside a
// SELECT; any other group, or none, gives EXEC. For example, "f;0" with a text parameter, a
// numeric parameter, no defaults, and a type-4 parameter of data type 0 gives "SELECT * FROM f('',
// 0)".
QString execStatement(const ObjectColumns &object, const Symbols &symbols)
{
    // "name;n": the group number 0 marks a function.
    QString name = object.name;
    QString group;
    const qsizetype semicolon = name.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        group = name.mid(semicolon + 1);
        name.truncate(semicolon);
    }
    const QString q = ObjectSqlName(object.owner, name);

    QList<ColumnInfo> parameters;
    bool tableValued = false;
    for (const ColumnInfo &parameter : object.columns) {
        // Type-4 parameters never get a placeholder. If there are several, the last one alone
        // decides whether the function is table-valued.
        if (parameter.parameterType == 4)
            tableValued = parameter.dataType == 0;
        else
            parameters.append(parameter);
    }
    const auto placeholder = [&](const ColumnInfo &p) {
        return Placeholder(p, true, symbols.isJet);
    };

    if (group == QLatin1String("0")) {
        const QString call = q + QLatin1Char('(') + joined(parameters, QStringLiteral(", "),
                                                           placeholder)
                             + QLatin1Char(')');
        return (tableValued ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT "))
               + call;
    }
    QString text = QStringLiteral("EXEC ") + q + QLatin1Char(' ');
    bool first = true;
    for (const ColumnInfo &parameter : parameters) {
        text += first ? QStringLiteral("\r\n\t") : QStringLiteral(", \r\n\t");
        first = false;
        text += placeholder(parameter) + QStringLiteral("  ") + symbols.blockOpen
                + parameter.name + symbols.blockClose;
    }
    return text;
}

} // namespace

// Only the object part is bracketed, never the owner: owner "dbo" and name "Order Details" give
// "dbo.[Order Details]".
QString ObjectSqlName(const QString &owner, const QString &name)
{
    const QString object = name.contains(QLatin1Char(' '))
                               ? QLatin1Char('[') + name + QLatin1Char(']')
                               : name;
    return owner.isEmpty() ? object : owner + QLatin1Char('.') + object;
}

QString IdentifierForm(const QString &name, bool isJet)
{
    if (isJet || name.contains(QLatin1Char(' ')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    return name;
}

bool IsNumericType(int dataType)
{
    return (dataType >= 2 && dataType <= 6) || dataType == 11 || dataType == 12
           || dataType == 14 || (dataType >= 16 && dataType <= 21) || dataType == 131;
}

// The checks run in this order, so a default wins even on a nullable column. With parameter true,
// a nullable column falls through to 0 or the quotes.
QString Placeholder(const ColumnInfo &column, bool parameter, bool isJet)
{
    if (!column.defaultValue.isEmpty())
        return column.defaultValue;
    if (!parameter && column.nullable)
        return QStringLiteral("NULL");
    if (IsNumericType(column.dataType))
        return QStringLiteral("0");
    return isJet ? QStringLiteral("\"\"") : QStringLiteral("''");
}

QString BuildStatement(const ObjectColumns &object, int kind, bool withColumns,
                       const Symbols &symbols)
{
    const QString q = ObjectSqlName(object.owner, object.name);
    if (kind == Select) {
        if (!withColumns || object.columns.isEmpty())
            return QStringLiteral("SELECT * FROM ") + q;
        return QStringLiteral("SELECT ")
               + joined(object.columns, QStringLiteral(", "),
                        [&](const ColumnInfo &c) { return IdentifierForm(c.name, symbols.isJet); })
               + QStringLiteral(" FROM ") + q;
    }
    // Only SELECT is built for an object the catalogue does not know; the other kinds give an
    // empty string, which GenerateForObjects skips.
    if (!object.found)
        return QString();
    // EXEC is handled before the empty-columns check, so a procedure without parameters still
    // gives a call.
    if (kind == Exec)
        return execStatement(object, symbols);
    if (object.columns.isEmpty())
        return QString();

    const auto name = [&](const ColumnInfo &c) { return IdentifierForm(c.name, symbols.isJet); };
    const auto value = [&](const ColumnInfo &c) {
        // isProcedure is passed as the parameter flag, so a procedure's parameters never get NULL.
        return Placeholder(c, object.isProcedure, symbols.isJet);
    };
    const auto item = [&](const ColumnInfo &c) -> QString {
        return name(c) + QStringLiteral(" = ") + value(c);
    };
    switch (kind) {
    case Insert:
        return QStringLiteral("INSERT INTO ") + q + QLatin1Char('(')
               + joined(object.columns, QStringLiteral(", "), name) + QStringLiteral(") VALUES (")
               + joined(object.columns, QStringLiteral(", "), value) + QLatin1Char(')');
    case Update:
        // SET and WHERE list the same columns with the same placeholders. A numeric id and a
        // nullable name give "UPDATE t SET id = 0, name = NULL WHERE id = 0 AND name = NULL".
        return QStringLiteral("UPDATE ") + q + QStringLiteral(" SET ")
               + joined(object.columns, QStringLiteral(", "), item) + QStringLiteral(" WHERE ")
               + joined(object.columns, QStringLiteral(" AND "), item);
    case Delete:
        return QStringLiteral("DELETE FROM ") + q + QStringLiteral(" WHERE ")
               + joined(object.columns, QStringLiteral(" AND "), item);
    default:
        return QString();
    }
}

// TABLE and VIEW go to GetTable or GetView and take their columns; any other type is looked up as
// a procedure. When nothing is found, owner and name are still filled, so a SELECT can still be
// built.
ObjectColumns ReadObjectColumns(CDBInfo &catalogue, const CADODatabase *session,
                                const SchemaObjectRef &object)
{
    const QualifiedName split = SplitQualifiedName(object.qualifiedName);
    ObjectColumns result;
    result.owner = split.owner;
    result.name = split.object;
    if (object.type == QLatin1String("TABLE") || object.type == QLatin1String("VIEW")) {
        const auto found = object.type == QLatin1String("TABLE")
                               ? catalogue.GetTable(session, split.owner, split.object, true)
                               : catalogue.GetView(session, split.owner, split.object, true);
        if (found) {
            result.found = true;
            result.columns = found->columns;
        }
    } else if (const auto procedure =
                   catalogue.GetProcedure(session, split.owner, split.object, true)) {
        result.found = true;
        result.isProcedure = true;
        result.columns = procedure->parameters;
    }
    return result;
}

Symbols SymbolsFor(CDBInfo &catalogue, const CADODatabase *session)
{
    const AppSettings &settings = AppSettings::instance();
    Symbols symbols;
    symbols.isJet = catalogue.IsJet(session);
    symbols.blockOpen = settings.blockComment;
    symbols.blockClose = settings.blockComment2;
    return symbols;
}

QString GenerateForObjects(CDBInfo &catalogue, const CADODatabase *session,
                           const QList<SchemaObjectRef> &objects, int kind, bool withColumns)
{
    // Symbols are read once for the whole list.
    const Symbols symbols = SymbolsFor(catalogue, session);
    QString text;
    for (const SchemaObjectRef &object : objects) {
        const QString statement =
            BuildStatement(ReadObjectColumns(catalogue, session, object), kind, withColumns,
                           symbols);
        // An empty statement adds nothing, so objects that give no statement leave no blank lines.
        if (!statement.isEmpty())
            text += statement + CrLf;
    }
    return text;
}

QString GenerateForColumns(CDBInfo &catalogue, const CADODatabase *session,
                           const SchemaObjectRef &object, int kind,
                           const QStringList &selectedNames)
{
    // A procedure's type-4 parameters survive whatever is selected; every other entry survives
    // only if its name is selected. With nothing selected, a table's SELECT falls back to SELECT
    // *.
    ObjectColumns columns = ReadObjectColumns(catalogue, session, object);
    // The return value stays: it is never written, but tells a table-valued function.
    columns.columns.removeIf([&](const ColumnInfo &c) {
        return !(columns.isProcedure && c.parameterType == 4)
               && !selectedNames.contains(c.name, Qt::CaseInsensitive);
    });
    return BuildStatement(columns, kind, true, SymbolsFor(catalogue, session));
}

} // namespace SchemaStatements
