// Write-back of many changed rows of a large PostgreSQL table, beside psql running the same
// generated statements from a file in one transaction, in one run; and the undo of a large
// paste.
//
//   bench_writeback [rows] [changed]   table bench_wb_t on $QORVANE_TEST_PG (built with psql)
//
// Write-back runs on the UI thread under the wait cursor by design: the time it takes is the
// longest the UI thread goes without serving its event loop, and it is printed as such.

#include "BenchPostgres.h"
#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "platform/AppSettings.h"
#include "query/CQueryExecution.h"
#include "query/ResultCollector.h"
#include "results/CResultData.h"
#include "results/ResultEditCommands.h"
#include "results/ResultGridState.h"
#include "results/ResultWriteBack.h"
#include "results/ResultStatements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

namespace {

// Runs psql with the arguments; milliseconds, or -1 on failure.
double psql(const QStringList &base, const QStringList &args, const QProcessEnvironment &env)
{
    // psql gets the environment passed in, which carries the password.
    QProcess process;
    process.setProcessEnvironment(env);
    // Only standard output is discarded; standard error stays readable for the failure message.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("psql"), QStringList(base) << args);
    process.waitForFinished(-1);
    // The time includes starting psql and connecting, not just the statements.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Callers treat a negative result as failure.
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

// An in-memory two-column model with a key column, a paste of one CR LF line per row into column
// 1, and only the Undo of that paste timed.
double undoOfPaste(int cells)
{
    CResultData model;
    model.SetSession(nullptr);
    model.BeginColumns(2);
    model.SetTableName(QStringLiteral("t"));
    model.SetObjectType(QStringLiteral("TABLE"));
    model.SetKeyColumns({QStringLiteral("id")});
    model.AddColumnName(QStringLiteral("id"));
    model.AddColumnName(QStringLiteral("v"));
    ResultColumn text;
    text.valueClass = ResultColumn::Other;
    model.SetColumnInfo(1, text);
    QString clipboard;
    for (int r = 0; r < cells; ++r) {
        model.AddRow({QString::number(r + 1), QStringLiteral("value %1").arg(r)});
        // One clipboard line per row: "pasted 0", "pasted 1", …
        clipboard += QStringLiteral("pasted %1\r\n").arg(r);
    }
    ResultGridState state;
    state.setSize(cells, 2);
    state.select(0, 1, 0, 1);
    ResultEditCommands commands(model, state, true);
    // The paste itself is not timed.
    commands.Paste(clipboard);
    QElapsedTimer timer;
    timer.start();
    commands.Undo();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int changed = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 10000;

    // Needs no database, so it prints even when QORVANE_TEST_PG is unset.
    std::printf("undo of a %d-cell paste: %.1f ms\n", changed, undoOfPaste(changed));

    const QString connection = qEnvironmentVariable("QORVANE_TEST_PG");
    if (connection.isEmpty()) {
        std::fprintf(stderr, "QORVANE_TEST_PG is not set\n");
        return 2;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // psql reads PGPASSWORD, so it does not prompt.
    env.insert(QStringLiteral("PGPASSWORD"), pgField(connection, QStringLiteral("Password")));
    const QString source = pgField(connection, QStringLiteral("Data Source"));
    // Data Source is split at the colon, so "db:5432" gives -h db -p 5432; -q keeps psql quiet.
    const QStringList base = {QStringLiteral("-h"), source.section(QLatin1Char(':'), 0, 0),
                              QStringLiteral("-p"), source.section(QLatin1Char(':'), 1, 1),
                              QStringLiteral("-U"), pgField(connection, QStringLiteral("User ID")),
                              QStringLiteral("-d"),
                              pgField(connection, QStringLiteral("Initial Catalog")),
                              QStringLiteral("-q")};
    // The table is rebuilt each run; after arg() puts the row count in %1, "%%" becomes the SQL
    // modulo operator, so qty is x mod 1000.
    if (psql(base,
             {QStringLiteral("-c"),
              QStringLiteral("DROP TABLE IF EXISTS bench_wb_t; CREATE TABLE bench_wb_t AS "
                             "SELECT x AS id, 'name ' || x AS name, x %% 1000 AS qty, "
                             "x / 7.0 AS ratio FROM generate_series(1, %1) AS x; "
                             "ALTER TABLE bench_wb_t ADD PRIMARY KEY (id); ANALYZE bench_wb_t")
                  .arg(rows)
                  .replace(QLatin1String("%%"), QLatin1String("%"))},
             env)
        < 0)
        return 1;

    AppSettings::instance().autoCommit = 1;
    CDBConnections &registry = CDBConnections::instance();
    QObject window;
    // The registry ties the session to this plain object as its window.
    CADODatabase *session = registry.CreateForWindow(&window);
    if (!session->Open(connection)) {
        std::fprintf(stderr, "%s\n", qPrintable(session->GetErrorText()));
        return 1;
    }
    registry.RegisterOpened(session);
    ResultCollector collector;
    std::shared_ptr<CResultData> model;
    {
        // In its own scope so the execution is destroyed once the fetch is done; the loop quits on
        // fetchEnded, connected before the statement starts so the signal is not missed.
        CQueryExecution execution(&collector, &window);
        execution.setSession(session);
        execution.BindEventSink();
        QEventLoop loop;
        QObject::connect(&execution, &CQueryExecution::fetchEnded, &loop, &QEventLoop::quit);
        if (execution.ExecuteText(QStringLiteral("SELECT * FROM bench_wb_t ORDER BY id"), false))
            loop.exec();
        // The last page that is not a message supplies the model; the shared pointer keeps it
        // after the scope ends.
        for (const auto &page : std::as_const(collector.pages)) {
            if (!page.isMessage)
                model = page.model;
        }
    }
    // Without a result page, or with any edit mode other than 14, the run ends with status 1.
    if (!model || model->GetEditMode() != 14) {
        std::fprintf(stderr, "the table did not load as an editable result\n");
        return 1;
    }

    // Every (rows / changed)-th row gets a new name and quantity.
    const int step = qMax(1, model->GetFetchedRowCount() / changed);
    // One undo group per round; the mark makes each round's names differ, and the quote in them
    // has to survive the generated SQL.
    const auto change = [&](const QString &mark) {
        model->BeginUndoGroup();
        for (int i = 0, row = 0; i < changed && row < model->GetFetchedRowCount();
             ++i, row += step) {
            model->SetCell(row, 1, QStringLiteral("changed %1 '%2'").arg(row).arg(mark), 0,
                           false);
            model->SetCell(row, 2, QString::number(row % 777), 0, false);
        }
        model->EndUndoGroup();
    };

    // Where the time goes: the statements and the verification, in a transaction rolled
    // back afterwards.
    change(QStringLiteral("p"));
    {
        ResultWriteBack parts(*model);
        QString partMessage;
        // Apply and verify are timed apart inside a transaction that is rolled back, so the table
        // is unchanged for the full write-back.
        session->BeginTrans();
        QElapsedTimer part;
        part.start();
        parts.ApplyChanges(&partMessage);
        const double apply = double(part.nsecsElapsed()) / 1e6;
        part.restart();
        parts.VerifyChanges(&partMessage);
        const double verify = double(part.nsecsElapsed()) / 1e6;
        session->RollbackTrans();
        std::printf("apply (UPDATEs) %.0f ms, verify (SELECTs) %.0f ms\n", apply, verify);
    }
    // A second round of new values before the timed write-back.
    change(QStringLiteral("q"));

    ResultWriteBack writeBack(*model);
    QString message;
    QElapsedTimer timer;
    timer.start();
    // The whole write-back, including its commit, is timed as one call.
    const bool ok = writeBack.WriteBack(&message);
    const double ours = double(timer.nsecsElapsed()) / 1e6;
    if (!ok) {
        std::fprintf(stderr, "write-back failed: %s\n", qPrintable(message));
        return 1;
    }

    // The same statements, and the same statements with their verification SELECTs, from a
    // file in one transaction.
    QString updates = QStringLiteral("BEGIN;\n");
    for (const QString &sql : writeBack.executed())
        updates += sql + QStringLiteral(";\n");
    // Copied before COMMIT is appended, so both files start with the same BEGIN and UPDATEs.
    QString withSelects = updates;
    updates += QStringLiteral("COMMIT;\n");
    for (const QString &sql : writeBack.executed()) {
        // Takes the text after the last " WHERE " (7 characters), so "… WHERE id = 5" gives "id =
        // 5" for the matching SELECT.
        const QString condition = sql.mid(sql.lastIndexOf(QLatin1String(" WHERE ")) + 7);
        withSelects += QStringLiteral("SELECT id,name,qty,ratio FROM bench_wb_t WHERE %1;\n")
                           .arg(condition);
    }
    withSelects += QStringLiteral("COMMIT;\n");
    // Writes the script as UTF-8 and times psql -f on it.
    const auto timeFile = [&](const QString &path, const QString &text) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        file.close();
        return psql(base, {QStringLiteral("-f"), path}, env);
    };
    const double psqlUpdates = timeFile(QStringLiteral("/tmp/bench_wb_updates.sql"), updates);
    const double psqlAll = timeFile(QStringLiteral("/tmp/bench_wb_all.sql"), withSelects);

    std::printf("rows %d, changed rows %lld\n", model->GetFetchedRowCount(),
                qlonglong(writeBack.executed().size()));
    std::printf("write-back (UPDATEs, verification SELECTs, commit): %.0f ms\n", ours);
    std::printf("psql -f, UPDATEs in one transaction:               %.0f ms (ratio %.2f)\n",
                psqlUpdates, ours / psqlUpdates);
    std::printf("psql -f, UPDATEs and the same SELECTs:            %.0f ms (ratio %.2f)\n",
                psqlAll, ours / psqlAll);
    // The write-back runs on this thread without returning to the event loop, so its whole time is
    // the gap.
    std::printf("longest UI-thread gap under the wait cursor: %.0f ms (the whole write-back)\n",
                ours);
    // The session is released before psql drops the table.
    registry.WindowClosed(session, &window);
    psql(base, {QStringLiteral("-c"), QStringLiteral("DROP TABLE bench_wb_t")}, env);
    return 0;
}
