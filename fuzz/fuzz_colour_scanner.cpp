// The editor's colouring rules on any text, with comment symbols and word lists from the input.

#include "FuzzInput.h"
#include "editor/SqlColourScanner.h"

#include <cstdlib>

// Bit 2 of the choice switches on the custom symbols, list and delimiters below, and bits 0 and 1
// set the two case options.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeChoice();
    // Bit 7 picks raw UTF-16 units, where lone surrogates are possible, over decoded UTF-8.
    QString text = (choice & 0x80) ? input.units() : input.text();
    SqlColourScanner scanner;
    scanner.setCaseSensitive(choice & 1);
    scanner.setChangeCase(choice & 2);
    if (choice & 4) {
        // The symbols and the extra list word are cut from the scanned text itself, so they may be
        // empty or shorter than asked, or match what they mark.
        scanner.setComments(text.left(2), text.mid(2, 1), text.mid(3, 2));
        scanner.setLists(QStringLiteral(" SELECT FROM ") + text.left(8) + QLatin1Char(' '),
                         QStringLiteral(" NULL "), QStringLiteral(" MAX "));
        scanner.setDelimiters(text.left(4));
    }
    const SqlColourScanner::Result result = scanner.scan(text);
    for (const SqlColourScanner::Range &range : result.ranges) {
        // An empty range, with start equal to end, passes; a reversed range or one outside the
        // text aborts so the fuzzer keeps the input.
        if (range.start < 0 || range.end > text.size() || range.start > range.end)
            std::abort();
    }
    SqlColourScanner::applyCaseChanges(text, result);
    return 0;
}
