// The export line builders (tab, comma and fixed-length layouts) on fields cut from the input.

#include "FuzzInput.h"
#include "platform/CodePage.h"
#include "results/ResultExport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeChoice();
    const QStringList fields = input.text().split(QChar(0x1F)); // unit separator between fields
    const QString tab = ResultExport::DelimitedLine(fields, false);
    const QString csv = ResultExport::DelimitedLine(fields, true);
    if (!tab.endsWith(QLatin1String("\r\n")) || !csv.endsWith(QLatin1String("\r\n")))
        std::abort();
    const int width = choice & 0x3F;
    const int codePage = (choice & 0x40) ? CodePage::ShiftJis : CodePage::Utf8;
    for (const QString &field : fields) {
        ResultExport::CsvField(field);
        if (ResultExport::FixedField(field, width, codePage).size() > width)
            std::abort();
    }
    return 0;
}
