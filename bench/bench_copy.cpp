// Copy of selected rows to the clipboard: 100,000 rows × 10 columns of a result model built in
// memory, selected as one range, through the plain, header and formatted copies, each put on
// the Qt clipboard as the result view does. Runs on the offscreen platform unless another is
// asked for with -platform.
//
//   bench_copy [rows]

#include "results/CResultData.h"
#include "results/ResultCopyText.h"
#include "results/ResultGridState.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int cols = 10;
    CResultData model;
    model.BeginColumns(cols);
    for (int c = 0; c < cols; ++c) {
        model.AddColumnName(QStringLiteral("column%1").arg(c));
        ResultColumn info;
        info.valueClass = c % 2 == 0 ? ResultColumn::Numeric : ResultColumn::Other;
        model.SetColumnInfo(c, info);
    }
    QStringList cells(cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            cells[c] = c % 2 == 0 ? QString::number(r * 7 + c) : QStringLiteral("名前 %1").arg(r);
        model.AddRow(cells);
    }
    ResultGridState state;
    state.setSize(rows, cols);
    state.select(0, 0, rows - 1, cols - 1);

    QClipboard *clipboard = QGuiApplication::clipboard();
    QElapsedTimer timer;
    timer.start();
    clipboard->setText(ResultCopyText::PlainCopy(model, state, 0));
    const qint64 plain = timer.restart();
    clipboard->setText(ResultCopyText::HeaderCopy(model, state, QLatin1Char('\t')));
    const qint64 header = timer.restart();
    const auto formatted = ResultCopyText::FormattedCopy(
        model, state, 0, {QStringLiteral("Noto Sans CJK JP"), 10},
        [](int, int) { return ResultCopyText::CellLook(); });
    auto *mime = new QMimeData;
    mime->setText(formatted.plain);
    mime->setHtml(QString::fromUtf8(formatted.fragment));
    mime->setData(QStringLiteral("HTML Format"), formatted.html);
    clipboard->setMimeData(mime);
    const qint64 html = timer.restart();
    std::printf("rows %d × %d columns\n", rows, cols);
    std::printf("plain copy:     %lld ms\n", plain);
    std::printf("header copy:    %lld ms\n", header);
    std::printf("formatted copy: %lld ms (%lld bytes of HTML)\n", html,
                qint64(formatted.html.size()));
    return 0;
}
