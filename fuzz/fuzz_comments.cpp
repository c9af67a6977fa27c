// Comment removal on any text, with the default symbols and with symbols taken from the input
// (empty, one character, or the same for opening and closing).

#include "FuzzInput.h"
#include "sql/ScriptPreparation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeChoice();
    const QString text = input.text();
    ScriptPreparation::RemoveComments(text);
    ScriptPreparation::CommentSymbols symbols;
    symbols.lineComment = text.left(choice & 3);
    symbols.blockOpen = text.mid(choice & 3, (choice >> 2) & 3);
    symbols.blockClose = (choice & 0x10) ? symbols.blockOpen : text.mid(4, (choice >> 5) & 3);
    symbols.caseSensitive = choice & 0x80;
    ScriptPreparation::RemoveComments(text, symbols);
    return 0;
}
