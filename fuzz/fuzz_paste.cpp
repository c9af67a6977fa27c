// The paste splitter: clipboard text into rows of fields, which joined again give the text.

#include "FuzzInput.h"
#include "results/ResultEditCommands.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.text();
    const QList<QStringList> rows = ResultEditCommands::ClipboardRows(text);
    if (rows.isEmpty())
        std::abort();
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(row.join(QLatin1Char('\t')));
    QString expected = text;
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (expected.endsWith(QLatin1Char('\n')))
        expected.chop(1); // the break after the last row
    if (lines.join(QLatin1Char('\n')) != expected)
        std::abort();
    return 0;
}
