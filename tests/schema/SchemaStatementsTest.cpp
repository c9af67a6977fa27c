/*
 * Tests SchemaStatements, which turns an object's columns into SELECT, INSERT, UPDATE, DELETE and
 * EXEC text. The helpers column and object build ColumnInfo and ObjectColumns values by hand, and
 * Orders is a three-column dbo.T used by the first test. The hand-built cases cover bracket
 * quoting, the Jet variant and placeholder values chosen by default, nullability and type. They
 * also cover procedure and function calls and objects without columns. Two more tests read real
 * catalogues through CDBInfo, from a SQLite file and, when one is configured, a PostgreSQL schema.
 * They check GenerateForObjects, which emits one CRLF-ended statement per object, and
 * GenerateForColumns, which limits a statement to chosen columns.
 */
#include "schema/SchemaStatements.h"

#include "TestSupport.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "schema/CDBInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace SchemaStatements;

namespace {

ColumnInfo column(const QString &name, int dataType, bool nullable,
                  const QString &defaultValue = {}, int parameterType = 0)
{
    ColumnInfo c;
    c.name = name;
    c.dataType = dataType;
    c.nullable = nullable;
    c.defaultValue = defaultValue;
    c.parameterType = parameterType;
    return c;
}

ObjectColumns object(const QString &owner, const QString &name, QList<ColumnInfo> columns,
                     bool isProcedure = false)
{
    // The third field is true for each object these helpers build. The default ObjectColumns in
    // UnknownObjectGivesOnlySelectStatements gets only SELECT * statements.
    return ObjectColumns{owner, name, true, isProcedure, std::move(columns)};
}

// id has a numeric type and no default, so its placeholder is 0. name is nullable with no default,
// so NULL. created uses its default, (getdate()).
const ObjectColumns Orders = object("dbo", "T",
                                    {column("id", 3, false), column("name", 202, true),
                                     column("created", 135, false, "(getdate())")});

} // namespace

TEST(SchemaStatements, BuildsEachKindForATable)
{
    const Symbols symbols;
    struct Case
    {
        int kind;
        bool withColumns;
        QString expected;
    };
    // UPDATE and DELETE repeat the placeholders as equality conditions on every column, name =
    // NULL included.
    const Case cases[] = {
        {Select, false, "SELECT * FROM dbo.T"},
        {Select, true, "SELECT id, name, created FROM dbo.T"},
        {Insert, false, "INSERT INTO dbo.T(id, name, created) VALUES (0, NULL, (getdate()))"},
        {Update, false,
         "UPDATE dbo.T SET id = 0, name = NULL, created = (getdate()) WHERE id = 0 AND name = "
         "NULL AND created = (getdate())"},
        {Delete, false, "DELETE FROM dbo.T WHERE id = 0 AND name = NULL AND created = (getdate())"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(BuildStatement(Orders, c.kind, c.withColumns, symbols), c.expected);
    }
}

TEST(SchemaStatements, QuotesNamesWithBlanksAndEverythingOnJet)
{
    const ObjectColumns details = object(
        "dbo", "Order Details", {column("unit price", 6, false), column("memo", 202, false)});
    // By default only a name with a blank gets brackets: memo stays bare and the string
    // placeholder is ''.
    EXPECT_EQ(BuildStatement(details, Insert, false, Symbols()),
              "INSERT INTO dbo.[Order Details]([unit price], memo) VALUES (0, '')");

    Symbols jet;
    jet.isJet = true;
    // With isJet every column name gets brackets and the empty string placeholder uses double
    // quotes.
    EXPECT_EQ(BuildStatement(details, Insert, false, jet),
              "INSERT INTO dbo.[Order Details]([unit price], [memo]) VALUES (0, \"\")");
    // No owner, no full stop; a leading full stop in the tree's name means an empty owner.
    EXPECT_EQ(ObjectSqlName(QString(), "a b"), "[a b]");
    EXPECT_EQ(ObjectSqlName("s", "t"), "s.t");
}

TEST(SchemaStatements, PlaceholdersFollowDefaultNullabilityAndType)
{
    struct Case
    {
        ColumnInfo column;
        bool parameter;
        QString expected;
    };
    // Order of choice: a default wins; next, a nullable non-parameter gives NULL; otherwise 0 or
    // '' by IsNumericType.
    const Case cases[] = {
        {column("a", 202, true, "'x'"), false, "'x'"},
        {column("a", 202, true), false, "NULL"},
        {column("a", 202, true), true, "''"},  // parameters have no NULL case
        {column("a", 131, true), true, "0"},
        {column("a", 11, false), false, "0"},  // boolean counts as a number
        {column("a", 72, false), false, "''"}, // GUID does not
        {column("a", 135, false), false, "''"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(Placeholder(c.column, c.parameter, false), c.expected);
    }
    // The full set of numeric type codes below 300; each other code in that range must report
    // false.
    const QList<int> numeric = {2, 3, 4, 5, 6, 11, 12, 14, 16, 17, 18, 19, 20, 21, 131};
    for (int type = 0; type < 300; ++type)
        EXPECT_EQ(IsNumericType(type), numeric.contains(type)) << type;
}

TEST(SchemaStatements, ProceduresAndFunctions)
{
    const Symbols symbols;
    // The ;1 suffix is dropped from the name, and the column with parameterType 4 is not passed.
    // Each other parameter goes on its own tab-indented line with its name in a block comment.
    const ObjectColumns withParameters = object(
        "dbo", "p;1",
        {column("@RETURN_VALUE", 3, false, {}, 4), column("@id", 3, true, {}, 1),
         column("@name", 202, true, {}, 1)},
        true);
    EXPECT_EQ(BuildStatement(withParameters, Exec, false, symbols),
              "EXEC dbo.p \r\n\t0  /*@id*/, \r\n\t''  /*@name*/");
    // With no parameters only the name and a trailing blank remain.
    EXPECT_EQ(BuildStatement(object("dbo", "p", {}, true), Exec, false, symbols), "EXEC dbo.p ");

    Symbols otherComments;
    otherComments.blockOpen = "{";
    otherComments.blockClose = "}";
    // An empty owner leaves no full stop, the default 5 replaces 0, and the comment uses the
    // Symbols' own block delimiters.
    EXPECT_EQ(BuildStatement(object("", "q", {column("x", 3, true, "5", 1)}, true), Exec, false,
                             otherComments),
              "EXEC q \r\n\t5  {x}");

    // A ;0 suffix turns the call into a SELECT. Here the first column has type 3, giving SELECT
    // dbo.f(...). With type 0 in that column, as in tableValued, the function is selected from as
    // a table.
    const ObjectColumns scalar =
        object("dbo", "f;0", {column("", 3, false, {}, 4), column("@a", 3, true, {}, 1),
                              column("@b", 200, true, {}, 1)},
               true);
    EXPECT_EQ(BuildStatement(scalar, Exec, false, symbols), "SELECT dbo.f(0, '')");
    const ObjectColumns tableValued =
        object("dbo", "tf;0", {column("", 0, false, {}, 4), column("@a", 3, true, {}, 1)}, true);
    EXPECT_EQ(BuildStatement(tableValued, Exec, false, symbols), "SELECT * FROM dbo.tf(0)");
}

TEST(SchemaStatements, UnknownObjectGivesOnlySelectStatements)
{
    ObjectColumns unknown;
    unknown.owner = "dbo";
    unknown.name = "gone";
    EXPECT_EQ(BuildStatement(unknown, Select, false, Symbols()), "SELECT * FROM dbo.gone");
    EXPECT_EQ(BuildStatement(unknown, Select, true, Symbols()), "SELECT * FROM dbo.gone");
    // Without columns an unknown object yields no INSERT, UPDATE, DELETE or EXEC, only an empty
    // string.
    for (int kind : {Insert, Update, Delete, Exec})
        EXPECT_EQ(BuildStatement(unknown, kind, false, Symbols()), QString()) << kind;
    // A known object without columns makes no INSERT, UPDATE or DELETE either.
    for (int kind : {Insert, Update, Delete})
        EXPECT_EQ(BuildStatement(object("", "t", {}), kind, false, Symbols()), QString()) << kind;
}

TEST(SchemaStatements, GeneratesFromTheCatalogueOfASqliteFile)
{
    QTemporaryDir dir;
    const QString path = TestSupport::makeSqliteFile(
        dir, "CREATE TABLE \"Order Details\"(id INTEGER PRIMARY KEY, qty INTEGER NOT NULL "
             "DEFAULT 1, note TEXT, \"unit price\" NUMERIC);"
             "CREATE TABLE orders(id INTEGER PRIMARY KEY, at TEXT NOT NULL);"
             "CREATE VIEW big AS SELECT id, qty FROM \"Order Details\" WHERE qty > 9;");
    CADODatabase session;
    ASSERT_TRUE(session.Open("Provider=SQLite;Data Source=" + path))
        << session.GetErrorText().toStdString();
    CDBInfo catalogue;

    // A leading full stop means an empty owner, so names are unqualified. Order Details still gets
    // brackets for its blank.
    const QList<SchemaObjectRef> both = {{".orders", "TABLE"}, {".Order Details", "TABLE"}};
    EXPECT_EQ(GenerateForObjects(catalogue, &session, both, Select, false),
              "SELECT * FROM orders\r\nSELECT * FROM [Order Details]\r\n");
    // qty's DEFAULT 1 is used. note and unit price are nullable with no default, so they get NULL.
    // at is NOT NULL TEXT, so it gets ''. id is numeric, so it gets 0.
    EXPECT_EQ(GenerateForObjects(catalogue, &session, both, Insert, false),
              "INSERT INTO orders(id, at) VALUES (0, '')\r\n"
              "INSERT INTO [Order Details](id, qty, note, [unit price]) VALUES (0, 1, NULL, "
              "NULL)\r\n");
    EXPECT_EQ(GenerateForObjects(catalogue, &session, {{".big", "VIEW"}}, Select, true),
              "SELECT id, qty FROM big\r\n");
    // An object the catalogue does not know adds nothing but a SELECT *.
    EXPECT_EQ(GenerateForObjects(catalogue, &session, {{".nothere", "TABLE"}, {".orders", "TABLE"}},
                                 Delete, false),
              "DELETE FROM orders WHERE id = 0 AND at = ''\r\n");
    EXPECT_EQ(GenerateForObjects(catalogue, &session, {{".nothere", "TABLE"}}, Select, true),
              "SELECT * FROM nothere\r\n");

    // The property panel's selection: catalogue order, names compared ignoring case.
    EXPECT_EQ(GenerateForColumns(catalogue, &session, {".Order Details", "TABLE"}, Select,
                                 {"NOTE", "Id"}),
              "SELECT id, note FROM [Order Details]");
    // An empty column selection falls back to SELECT *.
    EXPECT_EQ(GenerateForColumns(catalogue, &session, {".Order Details", "TABLE"}, Select, {}),
              "SELECT * FROM [Order Details]");
    // Only the chosen column appears, both in SET and in WHERE, with its default 1.
    EXPECT_EQ(GenerateForColumns(catalogue, &session, {".Order Details", "TABLE"}, Update,
                                 {"qty"}),
              "UPDATE [Order Details] SET qty = 1 WHERE qty = 1");
}

// A PostgreSQL schema with a Japanese name, names with blanks and functions with parameters.
TEST(SchemaStatements, GeneratesFromTheCatalogueOfPostgres)
{
    SKIP_WITHOUT_POSTGRES();
    CADODatabase session;
    ASSERT_TRUE(session.Open(TestSupport::postgresConnection()))
        << session.GetErrorText().toStdString();
    const QStringList setUp = {
        "DROP SCHEMA IF EXISTS \"qv_gen 販売\" CASCADE",
        "CREATE SCHEMA \"qv_gen 販売\"",
        "CREATE TABLE \"qv_gen 販売\".\"order details\"(id integer PRIMARY KEY, \"unit price\" "
        "numeric(10,2) NOT NULL DEFAULT 0, memo varchar(50), flag boolean NOT NULL, at date "
        "NOT NULL)",
        "CREATE VIEW \"qv_gen 販売\".v_memo AS SELECT id, memo FROM \"qv_gen 販売\".\"order "
        "details\"",
        "CREATE FUNCTION \"qv_gen 販売\".add_tax(amount numeric, label text) RETURNS numeric "
        "AS 'SELECT amount' LANGUAGE sql",
        "CREATE FUNCTION \"qv_gen 販売\".no_args() RETURNS integer AS 'SELECT 1' LANGUAGE sql",
    };
    for (const QString &sql : setUp) {
        CADOCommand command(&session, sql);
        ASSERT_TRUE(command.Execute()) << command.GetErrorText().toStdString();
    }
    CDBInfo catalogue;
    // The schema part is written as given, blank included, while the object name order details
    // gets brackets.
    const QString s = "qv_gen 販売.";
    EXPECT_EQ(GenerateForObjects(catalogue, &session,
                                 {{s + "order details", "TABLE"}, {s + "v_memo", "VIEW"}}, Select,
                                 true),
              "SELECT id, [unit price], memo, flag, at FROM qv_gen 販売.[order details]\r\n"
              "SELECT id, memo FROM qv_gen 販売.v_memo\r\n");
    // unit price uses its default 0, and flag gets 0 because boolean counts as a number. at is NOT
    // NULL date with no default, so it gets ''.
    EXPECT_EQ(GenerateForObjects(catalogue, &session, {{s + "order details", "TABLE"}}, Insert,
                                 false),
              "INSERT INTO qv_gen 販売.[order details](id, [unit price], memo, flag, at) VALUES "
              "(0, 0, NULL, 0, '')\r\n");
    // Functions without a ";0" group suffix are called as procedures; the return value is
    // left out.
    EXPECT_EQ(GenerateForObjects(catalogue, &session,
                                 {{s + "add_tax", "PROC"}, {s + "no_args", "PROC"}}, Exec, false),
              "EXEC qv_gen 販売.add_tax \r\n\t0  /*amount*/, \r\n\t''  /*label*/\r\n"
              "EXEC qv_gen 販売.no_args \r\n");
    // LABEL picks label ignoring case, so amount is left out of the call.
    EXPECT_EQ(GenerateForColumns(catalogue, &session, {s + "add_tax", "PROC"}, Exec, {"LABEL"}),
              "EXEC qv_gen 販売.add_tax \r\n\t''  /*label*/");

    CADOCommand drop(&session, "DROP SCHEMA \"qv_gen 販売\" CASCADE");
    EXPECT_TRUE(drop.Execute());
}
