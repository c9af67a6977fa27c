// The SQL formatter on any text, with the layout options the first byte picks.

#include "FuzzInput.h"
#include "sql/CSqlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeChoice();
    CSqlParser parser;
    parser.SetCommaReturn(choice % 3);
    parser.SetKeywordReturn((choice >> 2) & 1);
    parser.SetBlockReturn((choice >> 3) & 1, (choice >> 4) & 1);
    parser.SetIndent((choice >> 5) & 1, 4);
    parser.SetMargin((choice & 0x40) ? 1 : 80, 0);
    QString text = (choice & 0x80) ? input.units() : input.text();
    parser.layOut(text);
    return 0;
}
