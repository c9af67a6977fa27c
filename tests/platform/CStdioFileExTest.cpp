#include "platform/CStdioFileEx.h"
#include "platform/CStringHistoryArray.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray utf16(const QString &text, bool little)
{
    QByteArray out;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(little ? lo : hi);
        out.append(little ? hi : lo);
    }
    return out;
}

// Restores the process code page after a test that sets it.
struct CodePageScope
{
    int saved = CodePage::processCodePage();
    explicit CodePageScope(int cp) { CodePage::setProcessCodePage(cp); }
    ~CodePageScope() { CodePage::setProcessCodePage(saved); }
};

} // namespace

// Files as other programs write them: every encoding and line end reads to the same lines.
TEST(CStdioFileEx, scripts_of_every_encoding_and_line_end_load_to_the_same_text)
{
    CodePageScope cp(932);
    QTemporaryDir dir;
    const QString lines = QStringLiteral("SELECT '日本語'\nFROM t;");
    QByteArray sjis = CodePage::fromUnicode(lines, 932);
    QByteArray utf8 = lines.toUtf8();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int encoding;
    } cases[] = {
        {"ansi-lf", sjis, 0},
        {"ansi-crlf", QByteArray(sjis).replace("\n", "\r\n") + "\r\n", 0},
        {"ansi-cr", QByteArray(sjis).replace("\n", "\r"), 0},
        {"utf8-bom", "\xEF\xBB\xBF" + QByteArray(utf8).replace("\n", "\r\n"), 3},
        {"utf8-bom-lf", "\xEF\xBB\xBF" + utf8 + "\n", 3},
        {"utf16le", "\xFF\xFE" + utf16(QString(lines).replace("\n", "\r\n"), true), 1},
        {"utf16be", "\xFE\xFF" + utf16(lines, false) + utf16("\n", false), 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text, error;
        int encoding = -1;
        ASSERT_TRUE(CStdioFileEx::ReadScript(writeFile(dir, c.name, c.bytes), &text, &encoding,
                                             &error))
            << error.toStdString();
        EXPECT_EQ(encoding, c.encoding);
        if (QByteArray(c.name) == "ansi-cr") {
            // A lone CR is not a line end in text mode: one line, kept as it is.
            EXPECT_EQ(text, QStringLiteral("SELECT '日本語'\rFROM t;\r\n"));
        } else {
            EXPECT_EQ(text, QStringLiteral("SELECT '日本語'\r\nFROM t;\r\n"));
        }
    }
}

TEST(CStdioFileEx, empty_files_long_lines_and_binary_files)
{
    QTemporaryDir dir;
    QString text, error;
    int encoding = -1;
    ASSERT_TRUE(CStdioFileEx::ReadScript(writeFile(dir, "empty", ""), &text, &encoding, &error));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(encoding, 0);

    // A line far over 4095 bytes comes out as one line.
    const QByteArray longLine = QByteArray(10000, 'x');
    ASSERT_TRUE(CStdioFileEx::ReadScript(writeFile(dir, "long", longLine + "\nend"), &text,
                                         &encoding, &error));
    EXPECT_EQ(text, QString::fromLatin1(longLine) + QStringLiteral("\r\nend\r\n"));

    // A binary file opened by mistake is refused with a message, not loaded as garbage.
    const QString binary = writeFile(dir, "image.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_FALSE(CStdioFileEx::ReadScript(binary, &text, &encoding, &error));
    EXPECT_TRUE(error.startsWith(binary)) << error.toStdString();

    const QString missing = dir.filePath("gone.sql");
    EXPECT_FALSE(CStdioFileEx::ReadScript(missing, &text, &encoding, &error));
    EXPECT_EQ(error, missing + QStringLiteral(" が見つかりませんでした。"));
    EXPECT_FALSE(CStdioFileEx::ReadScript(dir.path(), &text, &encoding, &error));
    EXPECT_EQ(error, dir.path() + QStringLiteral(" へのアクセスは拒否されました。"));
}

TEST(CStdioFileEx, saving_writes_the_ansi_code_page_with_hash_for_what_it_cannot_hold)
{
    CodePageScope cp(932);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.sql");
    QString error;
    ASSERT_TRUE(CStdioFileEx::WriteScript(path, QStringLiteral("SELECT '表😀'\r\n"), &error));
    EXPECT_EQ(readFile(path), QByteArray("SELECT '\x95\x5c#'\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.sql"});
}

TEST(CStdioFileEx, a_failed_save_keeps_the_old_file_and_names_the_cause)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "keep.sql", "old text\r\n");
    QString error;
    // A folder that vanished between the dialog and the save.
    const QString vanished = dir.filePath("gone/new.sql");
    EXPECT_FALSE(CStdioFileEx::WriteScript(vanished, "x", &error));
    EXPECT_EQ(error, vanished + QStringLiteral(" には無効なパスが含まれています。"));

    // A full disk in the middle of the write (a file-size limit makes write() fail the
    // same way): the message names the cause, the old file is untouched, no temporary file
    // is left behind.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = CStdioFileEx::WriteScript(path, QString(100000, QLatin1Char('x')), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, path + QStringLiteral(" へのアクセス中にディスクがいっぱいになりました。"));
    EXPECT_EQ(readFile(path), QByteArray("old text\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.sql"});
}

TEST(CStringHistoryArray, adding_moves_a_text_to_the_front_ignoring_ascii_case)
{
    CStringHistoryArray history;
    history.Add("y");
    history.Add("ABC");
    history.Add("x");
    history.Add("abc");
    history.Add("");
    EXPECT_EQ(history.Items(), (QStringList{"abc", "x", "y"}));
    // Only A–Z fold: full-width letters stay distinct.
    history.Add(QStringLiteral("ＡＢＣ"));
    history.Add(QStringLiteral("ａｂｃ"));
    EXPECT_EQ(history.GetSize(), 5);
}
