// Parameter detection, the parameter note and substitution on any text.

#include "FuzzInput.h"
#include "sql/ScriptPreparation.h"

using namespace ScriptPreparation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.text();
    const QList<ParamInfo> detected = DetectParameters(text);
    const ParamNote note = ParseParamNote(text, detected);
    QList<ParamValue> values = note.succeeded ? note.values : initialDialogValues(detected, {});
    // Values that themselves look like markers must never be substituted again.
    for (qsizetype i = 0; i < values.size(); ++i)
        values[i].value = i % 2 ? QStringLiteral(":%1").arg(i) : QStringLiteral("'x''");
    SubstituteParameters(note.succeeded ? note.statement : text,
                         makeCommandParams(detected, values));
    return 0;
}
