// The script-file reader on any file content: the first byte puts a byte-order mark (none,
// UTF-8, UTF-16 LE or BE) before the rest and picks the ANSI code page (UTF-8 or CP932).

#include "FuzzInput.h"
#include "platform/CStdioFileEx.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    FuzzInput input(data, size);
    const uint8_t choice = input.takeChoice();
    static const char *const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    CodePage::setProcessCodePage((choice & 4) ? CodePage::ShiftJis : CodePage::Utf8);
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(QByteArray(marks[choice & 3]) + input.bytes);
    file.close();
    QString text, error;
    int encoding = 0;
    CStdioFileEx::ReadScript(path, &text, &encoding, &error);
    return 0;
}
