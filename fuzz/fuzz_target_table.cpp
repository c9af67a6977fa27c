// The rule that names the table a query reads from, on any text.

#include "FuzzInput.h"
#include "query/TargetTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    TargetTableOf(input.text());
    return 0;
}
