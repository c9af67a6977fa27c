// Sorting, counting and hiding on a 1,000,000-row × 10-column result model built in memory,
// beside GNU sort on the same column written to a file, in one run.
//
//   bench_gridcmd [rows]

#include "results/CResultData.h"
#include "results/ResultFind.h"
#include "results/ResultGridState.h"
#include "results/ResultSort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {
// CPU milliseconds of this thread, and of the finished child processes: on a loaded machine
// these compare where wall times do not.
double threadCpuMs()
{
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU; the sum converts to milliseconds, so
    // 2 s and 500,000 ns gives 2000.5 ms.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double childrenCpuMs()
{
    rusage usage{};
    // RUSAGE_CHILDREN sums user and system time of children that have ended and been waited for,
    // so a sort adds to it only once it has finished.
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &v) { return v.tv_sec * 1000.0 + v.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Second result of gnuSort beside its returned wall time; each call overwrites it, so read it
// before the next call.
double gnuSortCpu = 0; // CPU of the last GNU sort

double gnuSort(const QString &path, const QStringList &options)
{
    const double cpuBefore = childrenCpuMs();
    QProcess process;
    // Output goes to the null device, so time spent in this process reading the sorted lines is
    // not counted.
    process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL=C makes sort compare bytes, not the locale's collation.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("sort"), QStringList(options) << path);
    // No timeout: the child must end before the CPU difference below can include it.
    process.waitForFinished(-1);
    const double wall = timer.elapsed();
    gnuSortCpu = childrenCpuMs() - cpuBefore;
    return wall;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A missing argument gives 1,000,000 rows; a non-numeric one gives 0.
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int cols = 10;
    CResultData model;
    model.BeginColumns(cols);
    for (int c = 0; c < cols; ++c) {
        model.AddColumnName(QStringLiteral("c%1").arg(c));
        ResultColumn info;
        // Even columns are numeric and odd ones are not, so column 2 holds numbers and column 1
        // text.
        info.valueClass = c % 2 == 0 ? ResultColumn::Numeric : ResultColumn::Other;
        model.SetColumnInfo(c, info);
    }
    QTemporaryDir dir;
    QFile numbers(dir.filePath(QStringLiteral("numbers.txt")));
    QFile texts(dir.filePath(QStringLiteral("texts.txt")));
    numbers.open(QIODevice::WriteOnly);
    texts.open(QIODevice::WriteOnly);
    // Fixed seed: every run builds the same cells.
    QRandomGenerator random(42);
    QStringList cells(cols);
    for (int r = 0; r < rows; ++r) {
        // bounded() returns an unsigned value, so it is widened to qint64 before the subtraction,
        // giving -1,000,000 to 1,998,999,999 instead of wrapping; odd columns get "name N x" with
        // N below 1,000,000.
        for (int c = 0; c < cols; ++c)
            cells[c] = c % 2 == 0 ? QString::number(qint64(random.bounded(2000000000)) - 1000000)
                                  : QStringLiteral("name %1 x").arg(random.bounded(1000000));
        model.AddRow(cells);
        // The same two columns the model sorts below go to the files, one value per line; all
        // characters are ASCII, so Latin-1 holds them.
        numbers.write(cells[2].toLatin1() + '\n');
        texts.write(cells[1].toLatin1() + '\n');
    }
    numbers.close();
    texts.close();

    QElapsedTimer timer;
    timer.start();
    double cpu = threadCpuMs();
    ResultSort::SortByKeys(model, ResultSort::KeysFor(model, {1}, {true}));
    const qint64 textSort = timer.restart();
    const double textCpu = threadCpuMs() - cpu;
    cpu = threadCpuMs();
    // This sort starts from the order the text sort left behind.
    ResultSort::SortByKeys(model, ResultSort::KeysFor(model, {2}, {true}));
    const qint64 numericSort = timer.restart();
    const double numericCpu = threadCpuMs() - cpu;
    double wall = gnuSort(texts.fileName(), {});
    std::printf("sort text column:    %lld ms, CPU %.0f ms (GNU sort: %.0f ms, CPU %.0f ms)\n",
                textSort, textCpu, wall, gnuSortCpu);
    // -n compares the numbers by value, as the numeric column is.
    wall = gnuSort(numbers.fileName(), {QStringLiteral("-n")});
    std::printf("sort numeric column: %lld ms, CPU %.0f ms (GNU sort -n: %.0f ms, CPU %.0f ms)\n",
                numericSort, numericCpu, wall, gnuSortCpu);

    ResultGridState state;
    state.setSize(rows, cols);
    ResultFind find(model, state);
    ResultFind::Options options;
    // The count of cells containing "77" runs over rows × cols cells and is printed as its
    // message.
    options.text = QStringLiteral("77");
    timer.restart();
    const QString counted = find.Count(options).message;
    std::printf("count over %d cells: %lld ms (%s)\n", rows * cols, timer.restart(),
                qPrintable(counted));

    QList<ResultGridState::Cell> scattered;
    for (int i = 0; i < 10000; ++i)
        scattered.append({int(qint64(i) * rows / 10000), 0});
    state.selectCells(scattered);
    timer.restart();
    state.hideSelectedRows();
    const qint64 hide = timer.restart();
    state.showAll();
    std::printf("hide 10,000 rows in the grid state: %lld ms, show all: %lld ms\n", hide,
                timer.restart());
    return 0;
}
