/*
 * Implements the script subcommand. load reads a script file through CStdioFileEx and prints the
 * detected encoding number and the escaped text. save takes standard input as UTF-8 and writes it
 * to the path.
 */
#include "ProbeCommand.h"

#include "editor/CColorRichView.h"
#include "platform/CStdioFileEx.h"

namespace {

int runScript(const QStringList &args)
{
    // Any argument count other than two, or a verb other than load or save, is a usage error with
    // exit status 2.
    if (args.size() != 2
        || (args.at(0) != QLatin1String("load") && args.at(0) != QLatin1String("save")))
        return Probe::usageError(QStringLiteral("usage: script load|save [--codepage N] PATH"));
    const QString &path = args.at(1);
    QString error;
    if (args.at(0) == QLatin1String("load")) {
        QString text;
        int encoding = 0;
        if (!CStdioFileEx::ReadScript(path, &text, &encoding, &error)) {
            Probe::err(error);
            return 1;
        }
        // As the editor gives the text out: every line break CR LF.
        QString editorText = CColorRichView::toEditorBreaks(text);
        // Each LF left after toEditorBreaks becomes CR LF, so every printed line break reads as
        // the escaped \r\n.
        editorText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        Probe::out(QStringLiteral("encoding %1\n%2\n").arg(encoding).arg(Probe::escape(editorText)));
        return 0;
    }
    const QString text = QString::fromUtf8(Probe::readStdin());
    if (!CStdioFileEx::WriteScript(path, text, &error)) {
        Probe::err(error);
        return 1;
    }
    return 0;
}

ProbeCommand script("script", "script load|save [--codepage N] PATH [< text]", &runScript);

} // namespace
