// The settings file under real faults: a disk that fills up while the settings are written
// at exit, and the process killed in the middle of writing them. The old file, or the whole
// new one, must be there afterwards; never a broken one.

#include "platform/AppSettings.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keywords of version n: long enough that writing the file takes a while.
QString keywordsOf(int n)
{
    return QStringLiteral(" V%1 ").arg(n) + QString(200000, QLatin1Char('k'))
           + QStringLiteral(" END%1 ").arg(n);
}

} // namespace

TEST(SettingsFault, a_disk_that_fills_up_at_exit_keeps_the_old_file_whole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Qorvane.conf"));
    {
        SettingsStore store(path);
        AppSettings settings;
        settings.keywords = QStringLiteral(" OLD ");
        settings.save(store);
    }
    const QByteArray before = readFile(path);
    ASSERT_FALSE(before.isEmpty());

    // What the exit writes: far more than the limit lets through. (A file-size limit makes
    // write() stop short and then fail with EFBIG as a full disk does with ENOSPC; QSettings
    // alone took the short write for success and renamed the cut file over the old one.)
    SettingsStore store(path);
    ASSERT_TRUE(store.loadedCleanly());
    AppSettings settings;
    settings.load(store, 1041);
    settings.keywords = keywordsOf(1);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    store.writeText(QStringLiteral("Settings"), QStringLiteral("Keywords"), keywordsOf(2));
    const bool synced = store.sync();
    settings.save(store); // as the exit does it
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(synced);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Qorvane.conf"});
    SettingsStore again(path);
    EXPECT_TRUE(again.loadedCleanly()) << again.loadError().toStdString();
    AppSettings reread;
    reread.load(again, 1041);
    EXPECT_EQ(reread.keywords, QStringLiteral(" OLD "));
}

TEST(SettingsFault, killed_while_saving_leaves_the_old_or_the_new_file_never_a_broken_one)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Qorvane.conf"));
    for (int round = 0; round < 8; ++round) {
        // The writer: saves versions 1, 2, 3, ... of the settings until it is killed.
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (int n = 1;; ++n) {
                SettingsStore store(path);
                AppSettings settings;
                settings.keywords = keywordsOf(n);
                settings.save(store);
            }
        }
        // Killed at a different point of a save each round, once a first version is there
        // (before it, the file is created empty: the same as no file).
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(path).size() == 0 && waited.elapsed() < 30000)
            QThread::msleep(5);
        QThread::msleep(40 + 37 * round);
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;

        SettingsStore store(path);
        ASSERT_TRUE(store.loadedCleanly()) << "round " << round << ": "
                                           << store.loadError().toStdString();
        AppSettings settings;
        settings.load(store, 1041);
        const QString keywords = settings.keywords;
        ASSERT_TRUE(keywords.startsWith(QStringLiteral(" V"))) << "round " << round;
        const QString number = keywords.mid(2, keywords.indexOf(QLatin1Char(' '), 2) - 2);
        EXPECT_EQ(keywords, keywordsOf(number.toInt())) << "round " << round;
        // Temporary files of the killed save may stay; the settings file itself is whole.
    }
}
