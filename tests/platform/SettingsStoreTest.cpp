/*
 * Tests how SettingsStore reads a settings file, and how AppSettings loads from it and saves back
 * through it. A file is set aside to backupPath, named in loadError and never read, in three
 * cases: it does not parse, it holds a value of the wrong type, or it is larger than MaxFileSize.
 * The next save then writes a fresh file holding only the sections the program owns. A section
 * that is unknown but plain text is tolerated. Most cases go through load, save, a reopen and a
 * read, so they check what reaches the disk rather than what is held in memory.
 */
#include "platform/AppSettings.h"
#include "platform/LogFont.h"
#include "platform/SettingsStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

// ASSERT_TRUE can only be used in a function returning void, which is why this helper returns
// nothing; a failed open ends this helper only, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file gives an empty array, so a comparison against the expected bytes
// fails instead of erroring.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixed seed makes each case produce the same bytes on every run. Keeping the low byte of each
// draw lets any of the 256 values appear, NUL and newlines included.
QByteArray randomBytes(int count, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(generator() & 0xff));
    return bytes;
}

} // namespace

TEST(SettingsStore, a_file_that_is_no_settings_file_of_ours_is_set_aside_and_never_saved_again)
{
    const QByteArray cases[] = {
        randomBytes(300, 1),
        randomBytes(300, 2),
        randomBytes(300, 3),
        // A good section beside one of binary junk.
        QByteArray("[Settings]\nAutoCommit=1\n[x\x01y]\nk=\x02\x03\xff\n"),
        QByteArray("[Settings]\nNullData=a\x01\x02\n"),
        // Values of the wrong type.
        QByteArray("[Settings]\nCommandTimeout=abc\n"),
        QByteArray("[Settings]\nKeywordColor=@ByteArray(\\x1)\n"),
        QByteArray("[Settings]\nNullData=@ByteArray(xyz)\n"),
        QByteArray("[env]\nQView_Font=hello\n"),
    };
    for (const QByteArray &bytes : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("Qorvane.conf");
        writeFile(path, bytes);
        SettingsStore store(path);
        // The backup must hold the rejected bytes unchanged, and the error text must name where
        // they went.
        EXPECT_FALSE(store.loadedCleanly()) << bytes.toStdString();
        EXPECT_TRUE(store.loadError().contains(store.backupPath()));
        EXPECT_EQ(readFile(store.backupPath()), bytes);

        AppSettings s;
        // A rejected store gives defaults even where a good key was present: the AutoCommit=1
        // beside the junk section is not taken, so autoCommit stays 0.
        s.load(store, 0x411);
        EXPECT_EQ(s.autoCommit, 0);
        s.save(store);
        SettingsStore again(path);
        EXPECT_TRUE(again.loadedCleanly()) << again.loadError().toStdString();
        QStringList sections;
        // Collects the section header lines of the rewritten file; only the two sections the save
        // writes may remain, so no section of the rejected file survives.
        for (const QString &line : QString::fromUtf8(readFile(path)).split('\n')) {
            if (line.startsWith('['))
                sections << line;
        }
        EXPECT_EQ(sections, (QStringList{"[Settings]", "[env]"})) << bytes.toStdString();
    }
}

TEST(SettingsStore, a_file_of_ours_with_a_section_of_plain_text_is_kept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Qorvane.conf");
    // The unknown section holds readable plain text, so the file loads cleanly and the known keys
    // beside it are used; 268435711 is 0x10000000 + 0xFF, which is 0x100000FF.
    writeFile(path, "[Settings]\nNullData=(null)\nKeywords=\" SELECT FROM \"\nCommandTimeout=60\n"
                    "KeywordColor=268435711\n[Later%20Version]\nSome=thing\n");
    SettingsStore store(path);
    ASSERT_TRUE(store.loadedCleanly()) << store.loadError().toStdString();
    AppSettings s;
    s.load(store, 0x411);
    EXPECT_EQ(s.nullData, "(null)");
    EXPECT_EQ(s.commandTimeout, 60);
    EXPECT_EQ(s.keywordColor.value, 0x100000FFu);
}

TEST(SettingsStore, a_file_over_sixteen_megabytes_is_not_read)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Qorvane.conf");
    QByteArray bytes("[Settings]\nAutoCommit=1\n");
    // Each line is 23 bytes and the loop stops at the first size above MaxFileSize, so the file
    // ends at most one line past the limit; reserve keeps the growth to one allocation.
    const QByteArray line("k0123456789=0123456789\n");
    bytes.reserve(SettingsStore::MaxFileSize + line.size());
    while (bytes.size() <= SettingsStore::MaxFileSize)
        bytes += line;
    writeFile(path, bytes);
    QElapsedTimer timer;
    timer.start();
    SettingsStore store(path);
    // The time bound checks that the file is turned away without being parsed in full.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(store.loadedCleanly());
    // The backup keeps every byte, yet no key is visible, not even the AutoCommit on the second
    // line.
    EXPECT_EQ(QFile(store.backupPath()).size(), bytes.size());
    EXPECT_FALSE(store.contains("Settings", "AutoCommit"));
}

TEST(AppSettings, values_outside_what_the_options_dialog_allows_take_their_defaults)
{
    struct Case
    {
        const char *name;
        const char *stored;
        qint64 loaded; // as read back from the saved file
    };
    // Each case round-trips one raw value and expects either that value or the field's default.
    // AutoCommit keeps only 0 and 1, and CursorLocation turns 0 and 12345 into 1 but keeps 2. A
    // negative ConnectTimeout gives 15 while 0 stays, and CommandTimeout 4294967296, which is
    // 2^32, gives 300. KeywordColor 0x20000000, -1 and 0x1FF0000FF give 0xFF0000, and
    // RSAutoBgColor 0x10808080 loses its top byte to 0x808080.
    const Case cases[] = {
        {"AutoCommit", "-1", 0},
        {"AutoCommit", "2", 0},
        {"AutoCommit", "1", 1},
        {"NullCopy", "7", 0},
        {"CopyHeadDelimiter", "1", 1},
        {"CopyHeadDelimiter", "3", 0},
        {"CursorLocation", "12345", 1},
        {"CursorLocation", "2", 2},
        {"CursorLocation", "0", 1},
        {"ConnectTimeout", "-5", 15},
        {"ConnectTimeout", "0", 0},
        {"CommandTimeout", "-1", 300},
        {"CommandTimeout", "999999999", 999999999},
        {"CommandTimeout", "4294967296", 300},
        {"KeywordColor", "0x1FF0000FF", 0xFF0000},
        {"KeywordColor", "0x20000000", 0xFF0000},
        {"KeywordColor", "-1", 0xFF0000},
        {"KeywordColor", "0x100000FF", 0x100000FF},
        {"RSAutoBgColor", "0x10808080", 0x808080},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("Qorvane.conf");
        // The value is written as raw text, so the loader sees it exactly as spelled, sign and hex
        // prefix included.
        writeFile(path, QByteArray("[Settings]\n") + c.name + '=' + c.stored + '\n');
        {
            // The first store lives only inside this block, so the store opened afterwards reads
            // the file that the save left on disk.
            SettingsStore store(path);
            ASSERT_TRUE(store.loadedCleanly()) << store.loadError().toStdString();
            AppSettings s;
            s.load(store, 0x411);
            s.save(store);
        }
        SettingsStore again(path);
        EXPECT_EQ(again.readNumber("Settings", c.name), c.loaded) << c.name << "=" << c.stored;
    }
}

TEST(AppSettings, a_font_record_no_chooser_gives_is_replaced_by_the_default)
{
    for (const qint32 height : {INT_MIN, INT_MAX, -100000, 100000}) {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath("Qorvane.conf"));
        LogFont font = LogFont::defaultFont(LogFont::Variant::Editor, 0x411);
        font.height = height;
        // The record goes in as bytes under env, in the form the loader reads, so only the height
        // decides that it is replaced; each of the four heights ends as the default -13.
        store.writeBinary("env", "QView_Font", font.toBytes());
        AppSettings s;
        s.load(store, 0x411);
        EXPECT_EQ(s.qViewFont.height, -13) << height;
    }
}
