// Reading a large result through CADORecordset into field texts, beside the databases' own
// command-line tools writing the same query to /dev/null. Each figure is the run of median
// wall time (3 runs, or QORVANE_BENCH_RUNS).
//
//     bench_db_read [rows [sqlite|mariadb|postgres]]     (default 1,000,000 rows, all)
//
// SQLite: a file in the temporary folder, built once. PostgreSQL: the server of the
// QORVANE_TEST_PG connection string (skipped when unset), table bench_db_read, built for the
// run and dropped afterwards. MariaDB: the server of QORVANE_TEST_MARIADB, table
// bench_db_read beside "mariadb --quick -B -e".

#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/ado/ConnectionString.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Figures of one run: wall and CPU seconds, time to the first row, peak resident size in KiB and
// the count of fields read. Any figure a reader doesn't fill stays 0.
struct Figures
{
    double seconds = 0;
    double cpuSeconds = 0; // user + system time of the reading process
    double firstRowMs = 0;
    long peakKb = 0;
    qint64 cells = 0;
};

// Process-wide user plus system CPU seconds from getrusage, so time spent by any thread the driver
// starts is counted too.
double cpuNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
           + usage.ru_stime.tv_usec / 1e6;
}

// VmHWM of /proc/self/status in KiB, or 0 when no such line is read.
long peakRssKb()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Resets the peak so the next figure is the reading alone.
void resetPeak()
{
    // On Linux, writing 5 to clear_refs resets VmHWM to the current resident size. When the file
    // can't be opened, the peak also covers earlier runs in this process.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Runs a script and walks through every result set it yields, so each statement of a
// multi-statement text is carried out. A non-empty sql is run in place of text. Returns true when
// the last error code is 0.
bool run(CADODatabase &session, const QString &sql, const QString &text)
{
    CADORecordset rs(&session);
    if (!rs.Open(sql.isEmpty() ? text : sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(rs.GetErrorText()));
        return false;
    }
    // NextRecordset is called until it returns false; the body is empty because only the
    // statements' side effects matter here.
    while (rs.NextRecordset()) {
    }
    return rs.GetErrorCode() == 0;
}

// FieldTexts reads each field with GetFieldText. RowBuffer appends a whole row to one text with
// its end offsets. RowsOnly only moves from row to row.
enum class Mode { FieldTexts, RowBuffer, RowsOnly };

Figures readAll(const QString &connection, const QString &query, Mode mode = Mode::FieldTexts)
{
    // RowsOnly reads no text, so the "no text read" warning is only meaningful in the other two
    // modes.
    const bool texts = mode != Mode::RowsOnly;
    Figures f;
    CADODatabase session;
    if (!session.Open(connection)) {
        std::fprintf(stderr, "%s\n", qPrintable(session.GetErrorText()));
        return f;
    }
    // Reset after the connection is open, so the peak starts at the resident size that already
    // includes the session.
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuNow();
    CADORecordset rs(&session);
    rs.SetMarkers();
    if (!rs.Open(query)) {
        std::fprintf(stderr, "%s\n", qPrintable(rs.GetErrorText()));
        return f;
    }
    const int fields = rs.GetFieldCount();
    QString cell;
    std::vector<qint32> ends;
    qint64 characters = 0;
    bool first = true;
    while (!rs.IsEOF()) {
        // Taken on the first pass of the loop, so it spans Open (the query's execution) up to the
        // first row being available. With no rows it stays 0.
        if (first) {
            f.firstRowMs = timer.nsecsElapsed() / 1e6;
            first = false;
        }
        if (mode == Mode::RowBuffer) {
            // As the fetch worker fills the result model: one text block per row.
            cell.resize(0);
            // Both buffers are emptied each row so that AppendRowTexts holds only the current row.
            // Cells are counted from the field count, not from ends.
            ends.clear();
            rs.AppendRowTexts(cell, ends);
            f.cells += fields;
            characters += cell.size();
        }
        // The mode test sits in the loop condition, so in RowBuffer and RowsOnly the loop runs
        // zero times.
        for (int i = 0; mode == Mode::FieldTexts && i < fields; ++i) {
            rs.GetFieldText(i, cell);
            characters += cell.size();
            ++f.cells;
        }
        rs.MoveNext();
    }
    rs.Close();
    // The wall time includes Close.
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.cpuSeconds = cpuNow() - cpuStart;
    f.peakKb = peakRssKb();
    if (texts && characters == 0)
        std::fprintf(stderr, "no text read\n");
    return f;
}

// The floor under any reader of libpq 15: the same rows walked in single-row mode by libpq
// alone, no field read and no layer above it.
Figures readLibpqAlone(const QString &connection, const QString &query)
{
    Figures f;
    // Data Source holds "host:port"; for example "db:5432" gives host=db and port=5432. Without a
    // colon the port is empty.
    const Ado::ConnectionString cs(connection);
    const QString source = cs.value("Data Source");
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                    .arg(source.section(':', 0, 0), source.section(':', 1, 1),
                                         cs.value("User ID"), cs.value("Password"),
                                         cs.value("Initial Catalog"))
                                    .toUtf8();
    // PQconnectdb returns a connection object even when it fails, so PQfinish is needed on the
    // failure path too.
    PGconn *conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        PQfinish(conn);
        return f;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuNow();
    PQsendQuery(conn, query.toUtf8().constData());
    // Single-row mode must be requested right after PQsendQuery and before the first PQgetResult;
    // each row then comes back as its own result.
    PQsetSingleRowMode(conn);
    // The loop ends on a null result. Only PGRES_SINGLE_TUPLE results carry a row, so the closing
    // zero-row result adds nothing, and cells = rows × fields. firstRowMs and peakKb stay 0.
    while (PGresult *res = PQgetResult(conn)) {
        if (PQresultStatus(res) == PGRES_SINGLE_TUPLE)
            f.cells += PQnfields(res);
        PQclear(res);
    }
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.cpuSeconds = cpuNow() - cpuStart;
    PQfinish(conn);
    return f;
}

// Runs a command line with its output to /dev/null under /usr/bin/time.
Figures tool(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    Figures f;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    // /usr/bin/time -f "%e %M %U %S" writes elapsed seconds, maximum resident KiB, user and system
    // CPU seconds as one line on standard error.
    QStringList args{QStringLiteral("-f"), QStringLiteral("%e %M %U %S"), program};
    args += arguments;
    process.start(QStringLiteral("/usr/bin/time"), args);
    process.waitForFinished(-1);
    // The last line of standard error is used because the tool's own messages come before time's
    // line. For example "1.23 45678 0.90 0.12" gives 1.23 s, 45678 KiB and 1.02 s of CPU. A
    // missing part reads as 0.
    const QStringList parts
        = QString::fromUtf8(process.readAllStandardError()).trimmed().split('\n').last().split(' ');
    f.seconds = parts.value(0).toDouble();
    f.peakKb = parts.value(1).toLong();
    f.cpuSeconds = parts.value(2).toDouble() + parts.value(3).toDouble();
    return f;
}

// Runs fn the given number of times (QORVANE_BENCH_RUNS overrides it) and returns the run of
// median wall time; the spread of the runs goes to standard error.
template <typename Fn>
Figures measure(int times, Fn fn)
{
    // Only a positive value overrides; unset or 0 keeps the count given. Every call here passes 3,
    // so runs is never empty.
    if (const int runs = qEnvironmentVariableIntValue("QORVANE_BENCH_RUNS"); runs > 0)
        times = runs;
    std::vector<Figures> runs;
    for (int i = 0; i < times; ++i)
        runs.push_back(fn());
    // Runs are ordered by wall time only, so CPU, peak and first-row figures come from the same
    // single run as the median wall time.
    std::sort(runs.begin(), runs.end(),
              [](const Figures &a, const Figures &b) { return a.seconds < b.seconds; });
    std::fprintf(stderr, "  %d runs: wall %.2f to %.2f s\n", times, runs.front().seconds,
                 runs.back().seconds);
    // With 3 runs this is the middle one (index 1). With an even count it is the upper of the two
    // middle runs.
    return runs[runs.size() / 2];
}

void report(const char *what, const Figures &ours, const Figures &theirs, const char *tool)
{
    // Peaks are shown in MB by integer division of KiB. A ratio above 1 means CADORecordset took
    // longer than the tool.
    std::printf("%-11s CADORecordset %7.2f s wall %7.2f s cpu (first row %6.1f ms, peak %6ld MB, "
                "%lld cells)\n",
                what, ours.seconds, ours.cpuSeconds, ours.firstRowMs, ours.peakKb / 1024,
                static_cast<long long>(ours.cells));
    std::printf("%-11s %-13s %7.2f s wall %7.2f s cpu (peak %6ld MB)\n", what, tool, theirs.seconds,
                theirs.cpuSeconds, theirs.peakKb / 1024);
    std::printf("%-11s ratio %.2f wall, %.2f cpu\n\n", what, ours.seconds / theirs.seconds,
                ours.cpuSeconds / theirs.cpuSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the row count and the second limits the run to one database. Tables
    // are built with the same row count.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    std::printf("rows: %ld\n\n", rows);

    // SQLite.
    const QString path
        = QDir::temp().filePath(QStringLiteral("qorvane_bench_db_read_%1.db").arg(rows));
    const QString sqlite
        = QStringLiteral("Provider=SQLite;Mode=ReadWriteCreate;Data Source=") + path;
    // The row count is part of the file name (rows 1000 gives qorvane_bench_db_read_1000.db), so
    // each size is built once and then reused.
    if (!QFileInfo::exists(path)) {
        CADODatabase session;
        session.Open(sqlite);
        // The recursive CTE yields x from 1 to rows. Three columns get NULLs at different residues
        // of x mod 10: name at 0, amount at 5, note at 3. The %% in the text becomes % after arg()
        // fills %1.
        run(session, {},
            QStringLiteral(
                "CREATE TABLE bench (id INTEGER PRIMARY KEY, qty INTEGER, code VARCHAR(10), "
                "name VARCHAR(40), amount DECIMAL(12,2), ratio REAL, at DATETIME, flag BOOLEAN, "
                "note VARCHAR(20), jp VARCHAR(20));"
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                "INSERT INTO bench SELECT x, x * 7 %% 1000, 'C' || (x %% 1000), "
                "CASE WHEN x %% 10 = 0 THEN NULL ELSE 'name ' || x END, "
                "CASE WHEN x %% 10 = 5 THEN NULL ELSE (x %% 100000) / 100.0 END, x / 3.0, "
                "datetime(1700000000 + x * 37, 'unixepoch'), x %% 2, "
                "CASE WHEN x %% 10 = 3 THEN NULL ELSE 'note' || (x %% 50) END, "
                "'日本語テキスト' || (x %% 100) FROM c")
                .arg(rows)
                .replace("%%", "%"));
    }
    const QString sqliteQuery = QStringLiteral("SELECT * FROM bench");
    if (only.isEmpty() || only == QLatin1String("sqlite")) {
        const Figures sqliteOurs = measure(3, [&] { return readAll(sqlite, sqliteQuery); });
        const Figures sqliteTool = measure(3, [&] {
            return tool("sqlite3", {"-csv", path, sqliteQuery});
        });
        report("SQLite", sqliteOurs, sqliteTool, "sqlite3 -csv");
        // The row-block figure is compared with the same sqlite3 timing as the field-text figure.
        const Figures rowBuffer
            = measure(3, [&] { return readAll(sqlite, sqliteQuery, Mode::RowBuffer); });
        std::printf("SQLite     row blocks (AppendRowTexts) %7.2f s wall %7.2f s cpu, ratio %.2f "
                    "wall, %.2f cpu\n\n",
                    rowBuffer.seconds, rowBuffer.cpuSeconds, rowBuffer.seconds / sqliteTool.seconds,
                    rowBuffer.cpuSeconds / sqliteTool.cpuSeconds);
    }
    // With "sqlite" asked for, the MariaDB and PostgreSQL parts are not reached.
    if (only == QLatin1String("sqlite"))
        return 0;

    // MariaDB.
    const QString maria = qEnvironmentVariable("QORVANE_TEST_MARIADB");
    if (maria.isEmpty()) {
        std::printf("MariaDB: QORVANE_TEST_MARIADB not set, skipped\n");
    } else if (only.isEmpty() || only == QLatin1String("mariadb")) {
        {
            CADODatabase session;
            if (!session.Open(maria))
                return 1;
            // Dropped and rebuilt on every run. seq_1_to_%1 is a table of MariaDB's Sequence
            // engine, giving seq from 1 to rows.
            run(session, {},
                QStringLiteral(
                    "DROP TABLE IF EXISTS bench_db_read;"
                    "CREATE TABLE bench_db_read (id INTEGER PRIMARY KEY, qty INTEGER, code "
                    "VARCHAR(10), name VARCHAR(40), amount DECIMAL(12,2), ratio DOUBLE, at "
                    "DATETIME, flag BOOLEAN, note VARCHAR(20), jp VARCHAR(20));"
                    "INSERT INTO bench_db_read SELECT seq, seq * 7 % 1000, "
                    "CONCAT('C', seq % 1000), "
                    "CASE WHEN seq % 10 = 0 THEN NULL ELSE CONCAT('name ', seq) END, "
                    "CASE WHEN seq % 10 = 5 THEN NULL ELSE (seq % 100000) / 100.0 END, seq / 3.0, "
                    "FROM_UNIXTIME(1700000000 + seq * 37), seq % 2 = 1, "
                    "CASE WHEN seq % 10 = 3 THEN NULL ELSE CONCAT('note', seq % 50) END, "
                    "CONCAT('日本語テキスト', seq % 100) FROM seq_1_to_%1")
                    .arg(rows));
        }
        const QString query = QStringLiteral("SELECT * FROM bench_db_read");
        const Ado::ConnectionString cs(maria);
        const QString source = cs.value("Data Source");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password reaches the mariadb client through MYSQL_PWD rather than its arguments.
        // --no-defaults keeps option files out of the comparison.
        env.insert("MYSQL_PWD", cs.value("Password"));
        const Figures ours = measure(3, [&] { return readAll(maria, query); });
        const Figures mariaTool = measure(3, [&] {
            return tool("mariadb",
                        {"--no-defaults", "-h", source.section(':', 0, 0), "-P",
                         source.section(':', 1, 1), "-u", cs.value("User ID"),
                         cs.value("Initial Catalog"), "--quick", "-B", "-e", query},
                        env);
        });
        report("MariaDB", ours, mariaTool, "mariadb --quick -B -e");
        // RowsOnly separates the cost of moving through rows from that of building field texts.
        const Figures rowsOnly = measure(3, [&] { return readAll(maria, query, Mode::RowsOnly); });
        std::printf("MariaDB rows only (MoveNext, no field texts) %7.2f s wall %7.2f s cpu\n\n",
                    rowsOnly.seconds, rowsOnly.cpuSeconds);
        // A fresh session drops the table after all MariaDB runs.
        CADODatabase session;
        if (session.Open(maria))
            run(session, {}, QStringLiteral("DROP TABLE IF EXISTS bench_db_read"));
    }
    if (only == QLatin1String("mariadb"))
        return 0;

    // PostgreSQL.
    const QString pg = qEnvironmentVariable("QORVANE_TEST_PG");
    // Returning here also skips everything after it, including the bytea and ODBC bridge figures.
    if (pg.isEmpty()) {
        std::printf("PostgreSQL: QORVANE_TEST_PG not set, skipped\n");
        return 0;
    }
    {
        CADODatabase session;
        if (!session.Open(pg))
            return 1;
        CADORecordset rs(&session);
        // The table is rebuilt when no row comes back, the count can't be read, or it differs from
        // rows; otherwise a table of the same size is reused.
        rs.Open(QStringLiteral("SELECT count(*) FROM bench_db_read"));
        QString count;
        if (rs.IsEOF() || !rs.GetFieldText(0, count) || count.toLong() != rows) {
            // The count recordset is closed before the same session runs the rebuild script.
            rs.Close();
            run(session, {},
                QStringLiteral(
                    "DROP TABLE IF EXISTS bench_db_read;"
                    "CREATE TABLE bench_db_read (id INTEGER PRIMARY KEY, qty INTEGER, code "
                    "VARCHAR(10), "
                    "name VARCHAR(40), amount NUMERIC(12,2), ratio DOUBLE PRECISION, at TIMESTAMP, "
                    "flag BOOLEAN, note VARCHAR(20), jp VARCHAR(20));"
                    "INSERT INTO bench_db_read SELECT x, x * 7 % 1000, 'C' || (x % 1000), "
                    "CASE WHEN x % 10 = 0 THEN NULL ELSE 'name ' || x END, "
                    "CASE WHEN x % 10 = 5 THEN NULL ELSE (x % 100000) / 100.0 END, x / 3.0, "
                    "to_timestamp(1700000000 + x * 37)::timestamp, x % 2 = 1, "
                    "CASE WHEN x % 10 = 3 THEN NULL ELSE 'note' || (x % 50) END, "
                    "'日本語テキスト' || (x % 100) FROM generate_series(1, %1) x;"
                    "ANALYZE bench_db_read")
                    .arg(rows));
        }
    }
    const QString pgQuery = QStringLiteral("SELECT * FROM bench_db_read");
    const Figures pgOurs = measure(3, [&] { return readAll(pg, pgQuery); });
    const Ado::ConnectionString cs(pg);
    const QString source = cs.value("Data Source");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // psql takes the password from PGPASSWORD. -At gives unaligned output with tuples only.
    env.insert("PGPASSWORD", cs.value("Password"));
    const Figures pgTool = measure(3, [&] {
        return tool("psql",
                    {"-h", source.section(':', 0, 0), "-p", source.section(':', 1, 1), "-U",
                     cs.value("User ID"), "-d", cs.value("Initial Catalog"), "-At", "-c", pgQuery},
                    env);
    });
    report("PostgreSQL", pgOurs, pgTool, "psql -At -c");
    // Row blocks are compared with the psql timing of the plain table.
    const Figures pgRowBuffer = measure(3, [&] { return readAll(pg, pgQuery, Mode::RowBuffer); });
    std::printf("PostgreSQL row blocks (AppendRowTexts) %7.2f s wall %7.2f s cpu, ratio %.2f "
                "wall, %.2f cpu\n",
                pgRowBuffer.seconds, pgRowBuffer.cpuSeconds, pgRowBuffer.seconds / pgTool.seconds,
                pgRowBuffer.cpuSeconds / pgTool.cpuSeconds);
    // The driver's share: the same rows moved through without reading any field.
    const Figures pgRows = measure(3, [&] { return readAll(pg, pgQuery, Mode::RowsOnly); });
    std::printf("PostgreSQL rows only (MoveNext, no field texts) %7.2f s wall %7.2f s cpu\n",
                pgRows.seconds, pgRows.cpuSeconds);
    // Same query through libpq alone; its ratio to psql shows how much of the time the client
    // library itself takes.
    const Figures pgFloor = measure(3, [&] { return readLibpqAlone(pg, pgQuery); });
    std::printf("PostgreSQL libpq alone (single-row mode, no field read) %7.2f s wall %7.2f s "
                "cpu, ratio %.2f wall\n",
                pgFloor.seconds, pgFloor.cpuSeconds, pgFloor.seconds / pgTool.seconds);
    // 2,000 rows of 100 KB bytea shown as the binary marker (before the bridge, whose memory
    // would stay in the process's resident set).
    {
        CADODatabase session;
        if (session.Open(pg))
            run(session, {},
                QStringLiteral("DROP TABLE IF EXISTS bench_db_read_bytes;"
                               "CREATE TABLE bench_db_read_bytes (id INTEGER, data BYTEA);"
                               "ALTER TABLE bench_db_read_bytes ALTER data SET STORAGE EXTERNAL;"
                               "INSERT INTO bench_db_read_bytes SELECT x, "
                               "decode(repeat(md5(x::text), 6400), 'hex') FROM "
                               "generate_series(1, 2000) x"));
    }
    const QString bytesQuery = QStringLiteral("SELECT * FROM bench_db_read_bytes");
    // Read as row blocks and set against psql on the same query.
    report("bytea", measure(3, [&] { return readAll(pg, bytesQuery, Mode::RowBuffer); }),
           measure(3, [&] {
               return tool("psql",
                           {"-h", source.section(':', 0, 0), "-p", source.section(':', 1, 1), "-U",
                            cs.value("User ID"), "-d", cs.value("Initial Catalog"), "-At", "-c",
                            bytesQuery},
                           env);
           }),
           "psql -At -c");
    // The same rows through the ODBC bridge (psqlODBC), as a profile of the ODBC form reads
    // them.
    const QString bridge
        = QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=%1;Port=%2;"
                         "Database=%3;UID=%4;PWD=%5")
              .arg(source.section(':', 0, 0), source.section(':', 1, 1),
                   cs.value("Initial Catalog"), cs.value("User ID"), cs.value("Password"));
    // Compared with the psql timing of the plain table, since the bridge reads the same query.
    report("ODBC bridge", measure(3, [&] { return readAll(bridge, pgQuery); }), pgTool,
           "psql -At -c");

    // The tables are not left in the shared test database.
    {
        // Both tables are dropped, including a plain table that was reused rather than rebuilt.
        CADODatabase session;
        if (session.Open(pg))
            run(session, {},
                QStringLiteral("DROP TABLE IF EXISTS bench_db_read; DROP TABLE IF EXISTS "
                               "bench_db_read_bytes"));
    }
    return 0;
}
