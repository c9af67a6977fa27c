// Soak run (not part of CI): a real query window executes one mixed script many times over
// (results, a statement without result, an error) and the process's resident memory is
// sampled as it goes. A leak per execution shows as steady growth after the first samples.
//
//     bench_soak [executions] [connection]
//         default 10,000 executions on a SQLite file of its own in the temporary folder;
//         resident memory (VmRSS) is printed every 1,000 executions.

#include "BenchMemory.h"
#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "query/CQueryExecution.h"
#include "query/CResultView.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace {

// A SQLite file with a small table, made with the sqlite3 tool.
QString makeDatabase()
{
    const QString path = QDir::temp().filePath(QStringLiteral("qorvane_soak.db"));
    QFile::remove(path);
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path});
    sqlite.waitForStarted();
    sqlite.write("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, v REAL);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500)"
                 " INSERT INTO t SELECT x, 'name ' || x, x * 1.5 FROM n;");
    sqlite.closeWriteChannel();
    sqlite.waitForFinished(-1);
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int executions = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const QString connection = argc > 2 ? QString::fromLocal8Bit(argv[2]) : makeDatabase();
    // Rows, a statement without a result, a one-row aggregate, a Japanese text and an error.
    const QString script = QStringLiteral(
        "SELECT * FROM t WHERE id <= 200;\r\n"
        "UPDATE t SET v = v + 1 WHERE id = 1;\r\n"
        "SELECT count(*), sum(v) FROM t;\r\n"
        "SELECT 'テキスト' AS a, NULL AS b, 1.25 AS c;\r\n"
        "SELECT * FROM no_such_table;\r\n");

    AppSettings::instance().autoCommit = 1;
    auto *frame = new CChildFrame;
    CDBConnections &registry = CDBConnections::instance();
    CADODatabase *session = registry.CreateForWindow(frame);
    if (!session->Open(connection)) {
        std::fprintf(stderr, "%s\n", qPrintable(session->GetErrorText()));
        return 1;
    }
    registry.RegisterOpened(session);
    frame->setSession(session);
    frame->resize(1000, 700);
    frame->show();
    frame->editor()->SetText(script);
    QApplication::processEvents();

    bool done = false;
    QObject::connect(frame->execution(), &CQueryExecution::fetchEnded, [&] { done = true; });
    std::printf("executions  resident KiB  tabs  seconds\n");
    std::printf("%10d  %12ld\n", 0, statusKiB("VmRSS"));
    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= executions; ++n) {
        done = false;
        frame->runCommand(Cmd::Execute);
        while (!done)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        if (n % 1000 == 0) {
            std::printf("%10d  %12ld  %4d  %7.1f\n", n, statusKiB("VmRSS"),
                        frame->resultView()->pageCount(), timer.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    delete frame;
    return 0;
}
