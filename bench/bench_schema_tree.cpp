// Object tree and property panel on a large PostgreSQL database: 10,000 tables in 20 schemas
// (the first schema holds 2,400 of them, the others 400 each). The real CPageDBInfo and
// CTablePropertyDialog widgets on the offscreen platform, with a real query window's session:
//
//   - building the tree (catalogue entry read again and tree; then a rebuild from the cache),
//   - opening the largest folder (first read of its list; again after a rebuild),
//   - typing a filter and pressing Enter, then opening that folder,
//   - the columns of one table in the property panel (first read; again from the cache).
//
//     bench_schema_tree [--keep] [--runs N]
//
// Needs QORVANE_TEST_PG. The schemas qv_tree_00 to qv_tree_19 are created, and dropped
// afterwards unless --keep is given (a kept database is reused by the next run).

#include "connections/CDBConnections.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "query/CChildFrame.h"
#include "query/CPageDBInfo.h"
#include "query/CTablePropertyDialog.h"
#include "schema/CDBInfo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int Schemas = 20;

int tablesIn(int schema)
{
    return schema == 0 ? 2400 : 400;
}

QString schemaName(int schema)
{
    return QStringLiteral("qv_tree_%1").arg(schema, 2, 10, QLatin1Char('0'));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

bool run(CADODatabase &session, const QString &sql)
{
    CADOCommand command(&session, sql);
    if (!command.Execute()) {
        std::fprintf(stderr, "%s\n", qPrintable(command.GetErrorText()));
        return false;
    }
    return true;
}

bool createDatabase(CADODatabase &session)
{
    // A database kept by an earlier run (--keep) is complete when its last table is there.
    CADOCommand last(&session, QStringLiteral("SELECT * FROM qv_tree_19.t0399 LIMIT 0"));
    if (last.Execute())
        return true;
    for (int s = 0; s < Schemas; ++s) {
        if (!run(session, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1")
                              .arg(schemaName(s))))
            return false;
        QString sql;
        for (int t = 0; t < tablesIn(s); ++t) {
            sql += QStringLiteral("CREATE TABLE %1.t%2 (id integer PRIMARY KEY, name varchar(40) "
                                  "NOT NULL DEFAULT '', amount numeric(12,2), note text, "
                                  "created timestamp);")
                       .arg(schemaName(s))
                       .arg(t, 4, 10, QLatin1Char('0'));
            if (t % 200 == 199) {
                if (!run(session, sql))
                    return false;
                sql.clear();
            }
        }
        if (!sql.isEmpty() && !run(session, sql))
            return false;
        std::fprintf(stderr, "schema %d of %d\n", s + 1, Schemas);
    }
    return true;
}

QTreeWidgetItem *largestFolder(CPageDBInfo &panel)
{
    QTreeWidgetItem *root = panel.tree()->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == schemaName(0))
            return root->child(i)->child(0);
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool keep = args.contains(QStringLiteral("--keep"));
    int runs = 5;
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i > 0 && i + 1 < args.size())
        runs = qMax(1, args[i + 1].toInt());
    const QString connection = qEnvironmentVariable("QORVANE_TEST_PG");
    if (connection.isEmpty()) {
        std::fprintf(stderr, "QORVANE_TEST_PG is not set\n");
        return 2;
    }

    auto *frame = new CChildFrame;
    CDBConnections &registry = CDBConnections::instance();
    CADODatabase *session = registry.CreateForWindow(frame);
    if (!session->Open(connection)) {
        std::fprintf(stderr, "%s\n", qPrintable(session->GetErrorText()));
        return 1;
    }
    registry.RegisterOpened(session);
    frame->setSession(session);

    if (!createDatabase(*session))
        return 1;

    CTablePropertyDialog property;
    CPageDBInfo panel;
    panel.setPropertyPanel(&property);
    panel.resize(300, 800);
    panel.show();

    QList<double> firstBuild, rebuild, firstOpen, reopen, filterEnter, firstColumns, columns;
    for (int r = 0; r < runs; ++r) {
        panel.setQueryWindow(nullptr);
        // The root's refresh: the catalogue entry read again, then the tree.
        firstBuild.append(ms([&] {
            CDBInfo::instance().Refresh(session);
            panel.setQueryWindow(frame);
        }));
        firstOpen.append(ms([&] { largestFolder(panel)->setExpanded(true); }));
        rebuild.append(ms([&] { panel.BuildTree(); }));
        reopen.append(ms([&] { largestFolder(panel)->setExpanded(true); }));
        filterEnter.append(ms([&] {
            panel.filterEdit()->setText(QStringLiteral("^t01 | t23"));
            panel.ApplyFilter();
            largestFolder(panel)->setExpanded(true);
        }));
        panel.filterEdit()->clear();
        panel.ApplyFilter();
        const QString table = QStringLiteral("t%1").arg(r, 4, 10, QLatin1Char('0'));
        firstColumns.append(
            ms([&] { property.ShowObject(session, schemaName(0), table, "TABLE", false); }));
        columns.append(
            ms([&] { property.ShowObject(session, schemaName(0), table, "TABLE", false); }));
        if (property.grid()->rowCount() != 5)
            std::fprintf(stderr, "unexpected column count %d\n", property.grid()->rowCount());
    }

    std::printf("tables: %d in %d schemas, largest folder %d; medians of %d runs\n",
                2400 + 19 * 400, Schemas, tablesIn(0), runs);
    std::printf("build tree, entry read again + tree         %8.1f ms\n", median(firstBuild));
    std::printf("build tree, from the catalogue's cache      %8.1f ms\n", median(rebuild));
    std::printf("open largest folder, first read             %8.1f ms\n", median(firstOpen));
    std::printf("open largest folder, after a rebuild        %8.1f ms\n", median(reopen));
    std::printf("filter + Enter + open that folder           %8.1f ms\n", median(filterEnter));
    std::printf("property panel columns, first read          %8.1f ms\n", median(firstColumns));
    std::printf("property panel columns, after the first     %8.1f ms\n", median(columns));

    panel.setQueryWindow(nullptr);
    if (!keep) {
        for (int s = 0; s < Schemas; ++s)
            run(*session, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schemaName(s)));
    }
    registry.WindowClosed(session, frame);
    delete frame;
    return 0;
}
