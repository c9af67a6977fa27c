/*
 * Checks the probe's "script load" and "script save" commands. Load prints a detected encoding
 * number and then the escaped editor text. Save writes standard input to a file in the code page
 * given by --codepage. A missing file exits 1 with a message, and an unknown subcommand exits 2.
 */
#include "ProbeProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

TEST(ScriptProbe, load_prints_the_encoding_and_the_escaped_editor_text)
{
    QTemporaryDir dir;
    const struct
    {
        QByteArray bytes;
        QString out;
    } cases[] = {
        // UTF-16 LE with a lone CR inside and no break at the end.
        {QByteArray("\xFF\xFE" "a\0\r\0b\0\t\0", 10), "encoding 1\na\\r\\nb\\t\\r\\n\n"},
        {"\xEF\xBB\xBF\xE8\xA1\xA8\r\n", "encoding 3\n表\\r\\n\n"},
        {"", "encoding 0\n\n"},
    };
    // All cases share one path. Truncate removes the previous case's bytes, so a shorter case
    // keeps no tail of a longer one.
    for (const auto &c : cases) {
        const QString path = dir.filePath("s.sql");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const ProbeOutput out = ProbeProcess::run({"script", "load", path});
        EXPECT_EQ(out.exitCode, 0) << out.errText().toStdString();
        EXPECT_EQ(out.outText(), c.out);
    }
}

TEST(ScriptProbe, save_writes_the_code_page_and_file_errors_exit_1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.sql");
    ProbeOutput out = ProbeProcess::run({"script", "save", "--codepage", "932", path},
                                        QStringLiteral("SELECT '表'\n😀"));
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.out.isEmpty());
    // The emoji, which code page 932 cannot hold, is expected as a single '#'.
    EXPECT_EQ(readFile(path), QByteArray("SELECT '\x95\x5c'\n#"));

    const QString missing = dir.filePath("none.sql");
    out = ProbeProcess::run({"script", "load", missing});
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(out.errText(), missing + QStringLiteral(" が見つかりませんでした。"));
    EXPECT_EQ(ProbeProcess::run({"script", "copy", path}).exitCode, 2);
}
