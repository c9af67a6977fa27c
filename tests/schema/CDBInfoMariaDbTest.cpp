/*
 * Checks CDBInfo's catalogue reads against a live MariaDB server, and skips when none is
 * configured. Each test gets a database of its own: SetUp drops and recreates it, and TearDown
 * drops it. run executes SQL through CADOCommand and records a non-fatal failure with the
 * command's error text. names flattens any list of items that have a name field. The tests cover
 * server-wide facts and the tables, views, procedures, columns and keys of one schema, including
 * Japanese names.
 */
#include "schema/CDBInfo.h"

#include "TestSupport.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"

#include <gtest/gtest.h>

namespace {

// Each test works in a database of its own (a schema, to the catalogue), named after it.
class CatalogueOnMariaDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_MARIADB();
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // For objects_columns_type_names_and_keys_of_a_schema the name becomes qv_cat_ followed by
        // its first 40 characters, objects_columns_type_names_and_keys_of_a.
        schema = QStringLiteral("qv_cat_") + QString::fromLatin1(info->name()).toLower().left(40);
        ASSERT_TRUE(session.Open(TestSupport::mariadbConnection()))
            << session.GetErrorText().toStdString();
        // Dropping first clears a database left behind by an earlier run that never reached
        // TearDown.
        run(QStringLiteral("DROP DATABASE IF EXISTS ") + schema);
        run(QStringLiteral("CREATE DATABASE ") + schema);
    }
    void TearDown() override
    {
        // SetUp can return before the session is open, and gtest still calls TearDown, so the drop
        // is attempted only on an open session.
        if (session.IsOpen())
            run(QStringLiteral("DROP DATABASE IF EXISTS ") + schema);
    }
    bool run(const QString &sql)
    {
        CADOCommand command(&session, sql);
        const bool ok = command.Execute();
        // EXPECT rather than ASSERT, so a failed statement is reported but the test carries on and
        // the caller gets false.
        EXPECT_TRUE(ok) << command.GetErrorText().toStdString();
        return ok;
    }
    template <typename List> static QStringList names(const List &list)
    {
        QStringList result;
        for (const auto &item : list)
            result.append(item.name);
        return result;
    }

    QString schema;
    CADODatabase session;
    CDBInfo catalogue;
};

} // namespace

TEST_F(CatalogueOnMariaDb, databases_are_the_schemas)
{
    const auto entry = catalogue.GetEntry(&session);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->asyncCapable);
    EXPECT_TRUE(entry->multipleResults);
    QStringList schemas;
    for (const SchemaInfo &s : entry->schemas)
        schemas.append(s.name);
    // The test's own database must be listed among the schemas beside the system ones, since each
    // database counts as a schema here.
    for (const QString &name : {QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                QStringLiteral("qorvane_test"), schema})
        EXPECT_TRUE(schemas.contains(name)) << name.toStdString();
    EXPECT_FALSE(entry->providerTypes.isEmpty());
    EXPECT_TRUE(entry->keywords.contains(QStringLiteral("SELECT ")));
    EXPECT_GT(catalogue.GetViews(&session, QStringLiteral("information_schema"), true).size(), 20);
}

TEST_F(CatalogueOnMariaDb, objects_columns_type_names_and_keys_of_a_schema)
{
    // s qualifies every object with the test's database, so the statements do not rely on a
    // default database.
    const QString s = schema + QLatin1Char('.');
    run(QStringLiteral("CREATE TABLE %1customer (id INT AUTO_INCREMENT PRIMARY KEY, name "
                       "VARCHAR(50) NOT NULL, balance DECIMAL(10,2) DEFAULT 0, born DATE, "
                       "at DATETIME(6))").arg(s));
    run(QStringLiteral("CREATE TABLE %1order_line (line_no INT NOT NULL, order_id INT NOT NULL, "
                       "qty INT, PRIMARY KEY (order_id, line_no))").arg(s));
    run(QStringLiteral("CREATE TABLE %1`顧客` (`番号` INT PRIMARY KEY, `名前` TEXT)").arg(s));
    run(QStringLiteral("CREATE VIEW %1rich AS SELECT id, name FROM %1customer WHERE balance > 100")
            .arg(s));
    run(QStringLiteral("CREATE PROCEDURE %1do_it(IN x INT, INOUT y INT) SET y = x").arg(s));

    QStringList tables = names(catalogue.GetTables(&session, schema, true));
    // Sorted before comparing, so the catalogue's order of tables is not checked. The view and
    // procedure lists hold one name each and need no sort.
    tables.sort();
    EXPECT_EQ(tables, (QStringList{"customer", "order_line", "顧客"}));
    EXPECT_EQ(names(catalogue.GetViews(&session, schema, true)), QStringList{"rich"});
    EXPECT_EQ(names(catalogue.GetProcedures(&session, schema, true)), QStringList{"do_it"});

    const auto customer = catalogue.GetTable(&session, schema, QStringLiteral("customer"), true);
    ASSERT_TRUE(customer);
    ASSERT_EQ(customer->columns.size(), 5) << catalogue.LastError().toStdString();
    const struct
    {
        const char *name;
        const char *typeName;
        bool nullable;
    } expected[] = {{"id", "int", false},
                    {"name", "varchar", false},
                    {"balance", "decimal", true},
                    {"born", "date", true},
                    {"at", "datetime", true}};
    for (int i = 0; i < 5; ++i) {
        const ColumnInfo &c = customer->columns[i];
        EXPECT_EQ(c.name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(c.typeName, QString::fromLatin1(expected[i].typeName)) << expected[i].name;
        EXPECT_EQ(c.nullable, expected[i].nullable) << expected[i].name;
    }
    EXPECT_EQ(customer->columns[1].maxLength, 50);
    EXPECT_EQ(customer->columns[2].precision, 10);
    EXPECT_EQ(customer->columns[2].scale, 2);
    // DEFAULT 0 on a DECIMAL(10,2) column is expected back as 0.00, written at the column's scale
    // of 2.
    EXPECT_EQ(customer->columns[2].defaultValue, QStringLiteral("0.00"));
    EXPECT_EQ(customer->keys, QStringList{"id"});

    const auto lines = catalogue.GetTable(&session, schema, QStringLiteral("order_line"), true);
    ASSERT_TRUE(lines);
    // Key columns follow the PRIMARY KEY clause, order_id before line_no, not the order in which
    // the columns were declared.
    EXPECT_EQ(lines->keys, (QStringList{"order_id", "line_no"}));
    const auto odd = catalogue.GetTable(&session, schema, QStringLiteral("顧客"), true);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->keys, QStringList{"番号"});
    const auto view = catalogue.GetView(&session, schema, QStringLiteral("rich"), true);
    ASSERT_TRUE(view);
    EXPECT_EQ(names(view->columns), (QStringList{"id", "name"}));
}
