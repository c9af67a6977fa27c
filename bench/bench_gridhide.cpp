// Hiding 10,000 scattered rows of a 1,000,000-row × 10-column result grid and showing all
// again, each timed on the UI thread with the grid shown (offscreen) and its events handled.
//
//   QT_QPA_PLATFORM=offscreen bench_gridhide [rows]

#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "results/ResultGridState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {
// CPU milliseconds of the UI thread: on a loaded machine they compare where wall times do not.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int cols = 10;
    auto model = std::make_shared<CResultData>();
    model->BeginColumns(cols);
    for (int c = 0; c < cols; ++c) {
        model->AddColumnName(QStringLiteral("c%1").arg(c));
        ResultColumn info;
        info.valueClass = c % 2 == 0 ? ResultColumn::Numeric : ResultColumn::Other;
        info.width = 10;
        model->SetColumnInfo(c, info);
    }
    QStringList cells(cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            cells[c] = QString::number(qint64(r) * cols + c);
        model->AddRow(cells);
    }
    CResultGrid grid(model);
    grid.resize(1000, 700);
    grid.setLoaded();
    grid.setEnabled(true);
    grid.show();
    app.processEvents();

    // The hide command: every row with a selected cell, 10,000 single cells far apart.
    QList<ResultGridState::Cell> scattered;
    for (int i = 0; i < 10000; ++i)
        scattered.append({int(qint64(i) * rows / 10000 + 1), 1});
    QElapsedTimer timer;
    for (int round = 0; round < 3; ++round) {
        ResultGridState state = grid.gridState();
        state.selectCells(scattered);
        timer.start();
        double cpu = threadCpuMs();
        state.hideSelectedRows();
        const double stateCpu = threadCpuMs() - cpu;
        grid.setHiddenRows(state.hiddenRows());
        app.processEvents();
        const qint64 hide = timer.restart();
        const double hideCpu = threadCpuMs() - cpu;
        cpu = threadCpuMs();
        ResultGridState again = grid.gridState();
        again.showAll();
        grid.setHiddenRows(again.hiddenRows());
        app.processEvents();
        const qint64 show = timer.elapsed();
        const double showCpu = threadCpuMs() - cpu;
        std::printf("hide 10,000 of %d rows: %lld ms, CPU %.0f ms (grid state %.0f ms); "
                    "show all: %lld ms, CPU %.0f ms (%d rows shown)\n",
                    rows, hide, hideCpu, stateCpu, show, showCpu, grid.model()->rowCount());
    }
    return 0;
}
