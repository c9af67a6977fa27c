/*
 * Tests ResultExport. ExportRows writes a model's rows to a file in the Tab, Csv, Fixed or Insert
 * layout, encoded in the process code page, and reports failure as a message naming the path.
 * FixedField and CsvField format single values. CodePageScope sets the process code page for one
 * test and restores it on leaving scope. The failure tests shrink the file size limit, cancel
 * through the progress callback and write to /dev/full. They check that the old file content
 * survives and that a device is not replaced.
 */
#include "ResultTestModels.h"
#include "platform/CodePage.h"
#include "results/ResultExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace ResultTestModels;

namespace {
QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields <missing>, so it never compares equal to expected
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// items(id, name, note) with a name of defined size 10 and Japanese text.
std::unique_ptr<CResultData> items()
{
    // In the Fixed layout the name field is 10 bytes, its size rather than its width 3, while id
    // uses width 2 and note width 4.
    ResultColumn name = text(true);
    name.size = 10;
    name.width = 3;
    ResultColumn note = text(true);
    note.width = 4;
    ResultColumn id = numeric();
    id.width = 2;
    return makeModel({{"id", id}, {"name", name}, {"note", note}},
                     {{"1", "abc", "x,y"}, {"2", NullMarker, "say \"hi\""}, {"3", "日本語テキスト", "a\nb"}},
                     QStringLiteral("items"));
}

struct CodePageScope
{
    // The default member initializer runs before the constructor body, so saved holds the page in
    // force before the change.
    int saved = CodePage::processCodePage();
    explicit CodePageScope(int codePage) { CodePage::setProcessCodePage(codePage); }
    ~CodePageScope() { CodePage::setProcessCodePage(saved); }
};
} // namespace

TEST(ResultExport, four_layouts_write_current_values_of_fetched_rows_in_display_order)
{
    CodePageScope cp932(932);
    const auto model = items();
    // Display order {2, 0, 1} puts id 3 first. SetCell edits id 1's note, and DeleteRow deletes
    // display row 2, which is id 2. That deleted row is still written with its values; only the
    // added row is left out.
    ASSERT_TRUE(model->SetDisplayOrder({2, 0, 1}));
    ASSERT_TRUE(model->SetCell(1, 2, "edited", CResultData::MarkPlain, false));
    ASSERT_TRUE(model->DeleteRow(2, false));
    model->AddRows(1); // an added row is never written
    QTemporaryDir dir;
    QString error;
    const auto exported = [&](int layout) {
        const QString path = dir.filePath(QString::number(layout));
        EXPECT_TRUE(ResultExport::ExportRows(*model, path, layout, nullptr, nullptr, &error))
            << error.toStdString();
        return readFile(path);
    };
    const QByteArray japanese = CodePage::fromUnicode(QStringLiteral("日本語テキスト"), 932);
    // Tab: CRLF line ends, an embedded newline kept as is, NULL empty.
    EXPECT_EQ(exported(ResultExport::Tab),
              "id\tname\tnote\r\n3\t" + japanese + "\ta\nb\r\n1\tabc\tedited\r\n2\t\tsay \"hi\"\r\n");
    // Csv doubles quotes inside a quoted field but leaves a field with only a newline unquoted.
    EXPECT_EQ(exported(ResultExport::Csv), "id,name,note\r\n3," + japanese
                                                + ",a\nb\r\n1,abc,edited\r\n2,,\"say \"\"hi\"\"\"\r\n");
    // Widths 2, 10 and 4 bytes; the Japanese text (14 bytes) is cut at 10.
    EXPECT_EQ(exported(ResultExport::Fixed),
              "3 " + japanese.left(10) + "a\nb \n1 abc       edit\n2           say \n");
    // Insert ends each statement with CRLF and no semicolon, and writes NULL unquoted.
    EXPECT_EQ(exported(ResultExport::Insert),
              "INSERT INTO items(id, name, note) VALUES (3, '" + japanese + "', 'a\nb')\r\n"
              "INSERT INTO items(id, name, note) VALUES (1, 'abc', 'edited')\r\n"
              "INSERT INTO items(id, name, note) VALUES (2, NULL, 'say \"hi\"')\r\n");
}

TEST(ResultExport, fixed_fields_may_split_a_double_byte_character)
{
    // In code page 932 あい take 4 bytes, so a 5-byte field keeps only the first byte of う.
    EXPECT_EQ(ResultExport::FixedField(QStringLiteral("あいう"), 5, 932),
              CodePage::fromUnicode(QStringLiteral("あい"), 932)
                  + CodePage::fromUnicode(QStringLiteral("う"), 932).left(1));
    // NULL gives all spaces.
    EXPECT_EQ(ResultExport::FixedField(NullMarker, 3, 932), "   ");
    EXPECT_EQ(ResultExport::FixedField(QStringLiteral("ab"), 4, 932), "ab  ");
    EXPECT_EQ(ResultExport::CsvField(QStringLiteral("a\nb")), "a\nb");
    EXPECT_EQ(ResultExport::CsvField(QStringLiteral("a,b")), "\"a,b\"");
}

TEST(ResultExport, failures_report_the_file_error_and_keep_the_old_file)
{
    const auto model = items();
    QTemporaryDir dir;
    QString error;
    const QString vanished = dir.filePath("gone/out.csv");
    // A missing parent directory fails with the invalid-path message.
    EXPECT_FALSE(ResultExport::ExportRows(*model, vanished, ResultExport::Csv, nullptr, nullptr,
                                          &error));
    EXPECT_EQ(error, vanished + QStringLiteral(" には無効なパスが含まれています。"));

    // A large result on a full disk: the message names the cause, the old file stays.
    QList<QStringList> rows;
    for (int i = 0; i < 50000; ++i)
        rows.append({QString::number(i), QStringLiteral("名前%1").arg(i), "note"});
    const auto large = makeModel({{"id", numeric()}, {"name", text()}, {"note", text()}}, rows);
    const QString path = dir.filePath("keep.csv");
    QFile keep(path);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old\r\n");
    keep.close();
    // The soft file size limit drops to 64 KiB, and SIGXFSZ is ignored so an over-limit write
    // fails instead of ending the process. Both are restored right after the export.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written =
        ResultExport::ExportRows(*large, path, ResultExport::Csv, nullptr, nullptr, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, path + QStringLiteral(" へのアクセス中にディスクがいっぱいになりました。"));
    EXPECT_EQ(readFile(path), "old\r\n");

    // Without the limit it is all written; a cancel leaves the file as it was.
    ASSERT_TRUE(
        ResultExport::ExportRows(*large, path, ResultExport::Csv, nullptr, nullptr, &error));
    // 50001 lines: the header plus 50000 rows.
    EXPECT_EQ(readFile(path).count("\r\n"), 50001);
    int calls = 0;
    // The progress callback returns false on its second call, cancelling the Tab export. The file
    // keeps its Csv header, and only keep.csv is left in the directory, hidden files included.
    EXPECT_FALSE(ResultExport::ExportRows(*large, path, ResultExport::Tab, nullptr, nullptr,
                                          &error, [&](qint64, qint64) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readFile(path).left(13), "id,name,note\r");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.csv"});
}

TEST(ResultExport, a_device_is_written_in_place_and_never_replaced)
{
    struct stat before {};
    // Skips where /dev/full is not a character device.
    if (::stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
        GTEST_SKIP() << "no /dev/full";
    const auto model = items();
    QString error;
    EXPECT_FALSE(ResultExport::ExportRows(*model, QStringLiteral("/dev/full"), ResultExport::Csv,
                                          nullptr, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("/dev/full へのアクセス中にディスクがいっぱいになりました。"));
    struct stat after {};
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    // After the failed write the path is still a character device, not a regular file put in its
    // place.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_TRUE(ResultExport::ExportRows(*model, QStringLiteral("/dev/null"), ResultExport::Tab,
                                         nullptr, nullptr, &error));
}
