/*
 * Tests SchemaRowsetPages: the list of schema kinds and which of four display modes shows each
 * kind, reading schema pages from a SQLite file, and the field search on PostgreSQL. captions and
 * hitColumns reduce results to the strings that are compared. The SQLite test also checks that
 * kinds the provider cannot supply are recorded in the session's schema cache and skipped on a
 * second read. It also checks that a closed session reads nothing. The PostgreSQL test builds two
 * schemas whose column names differ only in case or contain a |, and drops them at the end.
 */
#include "schema/SchemaRowsetPages.h"

#include "TestSupport.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace SchemaRowsetPages;

namespace {

QStringList captions(const QList<SchemaPage> &pages)
{
    QStringList list;
    for (const SchemaPage &page : pages)
        list.append(page.caption);
    return list;
}

// The column names of the hits, sorted.
QStringList hitColumns(const FieldSearchResult &result)
{
    // A page without a COLUMN_NAME field gives -1 here, and value(-1) then yields an empty string
    // for each row instead of failing.
    const qsizetype column = result.page.fields.indexOf("COLUMN_NAME");
    QStringList names;
    for (const QStringList &row : result.page.rows)
        names.append(row.value(column));
    names.sort();
    return names;
}

} // namespace

TEST(SchemaRowsetPages, KindsAndModes)
{
    const QList<SchemaKind> &kinds = Kinds();
    // There are 43 kinds but the last is numbered 39, so a kind's number is not its position in
    // this list.
    ASSERT_EQ(kinds.size(), 43);
    EXPECT_EQ(kinds.first().name, "Catalogs");
    EXPECT_EQ(kinds.last().name, "Trustees");
    EXPECT_EQ(kinds.last().number, 39);
    int shownInSomeMode = 0;
    for (const SchemaKind &kind : kinds) {
        int modes = 0;
        // Each kind must be shown by exactly one of modes 0 to 3. The total of 43 then confirms
        // that no kind is missed.
        for (int mode = 0; mode < 4; ++mode)
            modes += ModeShows(mode, kind.name) ? 1 : 0;
        EXPECT_EQ(modes, 1) << kind.name.toStdString();
        shownInSomeMode += modes;
    }
    EXPECT_EQ(shownInSomeMode, 43);
    EXPECT_TRUE(ModeShows(AllOther, "ReferentialContraints"));
    EXPECT_TRUE(ModeShows(Procedures, "Functions"));
    EXPECT_FALSE(ModeShows(AllOther, "Columns"));
}

TEST(SchemaRowsetPages, PagesOfASqliteFileAndUnavailableKindsRemembered)
{
    QTemporaryDir dir;
    CADODatabase session;
    ASSERT_TRUE(session.Open("Provider=SQLite;Data Source="
                             + TestSupport::makeSqliteFile(
                                 dir, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT);"
                                      "CREATE VIEW v AS SELECT name FROM items;")));
    const QList<SchemaPage> pages = ReadPages(&session, TablesAndViews, PageMarkers());
    const QStringList shown = captions(pages);
    ASSERT_TRUE(shown.contains("Tables"));
    ASSERT_TRUE(shown.contains("Views"));
    for (const SchemaPage &page : pages) {
        const qsizetype name = page.fields.indexOf("TABLE_NAME");
        const qsizetype type = page.fields.indexOf("TABLE_TYPE");
        ASSERT_GE(name, 0) << page.caption.toStdString();
        QStringList names;
        for (const QStringList &row : page.rows) {
            names.append(row.value(name));
            // "Tables" leaves the views out; "Views" has nothing else.
            if (page.caption == "Tables")
                EXPECT_NE(row.value(type).toUpper(), "VIEW");
        }
        if (page.caption == "Tables") {
            EXPECT_TRUE(names.contains("items"));
            EXPECT_FALSE(names.contains("v"));
        } else if (page.caption == "Views") {
            EXPECT_EQ(names, QStringList{"v"});
        }
    }
    // Kinds that failed are marked on the session and not tried again.
    const QList<int> marked = session.SchemaCache();
    const QStringList again = captions(ReadPages(&session, TablesAndViews, PageMarkers()));
    EXPECT_EQ(again, shown);
    EXPECT_EQ(session.SchemaCache(), marked);
    for (const SchemaKind &kind : Kinds()) {
        // Each kind of this mode that produced no page must be in the cache under its number, not
        // its name.
        if (ModeShows(TablesAndViews, kind.name) && !shown.contains(kind.name)) {
            EXPECT_TRUE(marked.contains(kind.number)) << kind.name.toStdString();
        }
    }

    // A closed connection reads nothing.
    session.Close();
    EXPECT_TRUE(ReadPages(&session, AllOther, PageMarkers()).isEmpty());
    EXPECT_TRUE(SearchSchemas(&session).isEmpty());
}

TEST(SchemaRowsetPages, FieldSearchModesOnPostgres)
{
    SKIP_WITHOUT_POSTGRES();
    CADODatabase session;
    ASSERT_TRUE(session.Open(TestSupport::postgresConnection()));
    for (const char *sql :
         {"DROP SCHEMA IF EXISTS qv_fields_a CASCADE", "DROP SCHEMA IF EXISTS qv_fields_b CASCADE",
          "CREATE SCHEMA qv_fields_a", "CREATE SCHEMA qv_fields_b",
          "CREATE TABLE qv_fields_a.t(\"ID\" int, \"Id_Code\" text, \"IDX\" text, pid int, "
          "\"a|b\" text)",
          "CREATE TABLE qv_fields_b.u(id int, \"PID\" int)"}) {
        CADOCommand command(&session, QString::fromUtf8(sql));
        ASSERT_TRUE(command.Execute()) << command.GetErrorText().toStdString();
    }
    const QStringList schemas = SearchSchemas(&session);
    // The schema list offers すべて beside the real schemas, and the whole list is sorted.
    EXPECT_TRUE(schemas.contains("すべて"));
    EXPECT_TRUE(schemas.contains("qv_fields_a"));
    EXPECT_TRUE(std::is_sorted(schemas.begin(), schemas.end()));

    struct Case
    {
        QString schema;
        QString name;
        int mode;
        QStringList hits;
    };
    // Prefix on id keeps ID, IDX and Id_Code but not pid, and Fuzzy adds pid. In a|b the | is an
    // ordinary character, as in termMatches.
    const Case cases[] = {
        {"qv_fields_a", "id", Prefix, {"ID", "IDX", "Id_Code"}},
        {"qv_fields_a", "id", Fuzzy, {"ID", "IDX", "Id_Code", "pid"}},
        {"qv_fields_a", "ID", Exact, {"ID"}}, // the provider's match for the restriction
        {"qv_fields_a", "a|b", Fuzzy, {"a|b"}},
        {"qv_fields_b", "id", Fuzzy, {"PID", "id"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.schema + " " + c.name).toStdString());
        const FieldSearchResult result = SearchFields(&session, c.schema, c.name, c.mode, {});
        ASSERT_FALSE(result.refused || result.failed) << result.message.toStdString();
        EXPECT_EQ(result.page.caption, "フィールドリスト");
        // hitColumns sorts case-sensitively, so IDX comes before Id_Code: uppercase D (0x44) sorts
        // before lowercase d (0x64).
        EXPECT_EQ(hitColumns(result), c.hits);
    }
    // "すべて" searches every schema.
    const QStringList all = hitColumns(SearchFields(&session, "すべて", "pid", Prefix, {}));
    EXPECT_TRUE(all.contains("pid"));
    EXPECT_TRUE(all.contains("PID"));

    // An empty field name is refused with this message instead of being searched.
    const FieldSearchResult empty = SearchFields(&session, "すべて", "", Prefix, {});
    EXPECT_TRUE(empty.refused);
    EXPECT_EQ(empty.message, "検索するフィールド文字列を入力してください。");

    // Cleanup runs without checks, so a failed drop does not fail the test.
    for (const char *sql : {"DROP SCHEMA qv_fields_a CASCADE", "DROP SCHEMA qv_fields_b CASCADE"}) {
        CADOCommand command(&session, QString::fromUtf8(sql));
        command.Execute();
    }
}
