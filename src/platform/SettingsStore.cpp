#include "SettingsStore.h"

#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>
#include <unistd.h>

QString SettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Qorvane2005/Qorvane.conf");
}

SettingsStore::SettingsStore(const QString &path)
    : m_path(path)
{
    QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QString problem;
    if (info.exists() && info.size() > MaxFileSize) {
        // Not parsed at all: an enormous file takes minutes and gigabytes to read.
        problem = QStringLiteral("%1 MB を超えています").arg(MaxFileSize / (1024 * 1024));
    } else {
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        if (m_settings->status() == QSettings::AccessError)
            problem = QStringLiteral("読み込めません");
        else if (m_settings->status() == QSettings::FormatError)
            problem = QStringLiteral("形式が正しくありません");
        else if (info.exists() && !info.isReadable())
            problem = QStringLiteral("読み取り権限がありません");
        else if (info.exists() && info.size() > 0 && m_settings->allKeys().isEmpty())
            problem = QStringLiteral("設定値が見つかりません");
        else
            problem = contentProblem();
    }

    if (!problem.isEmpty()) {
        m_loadError = QStringLiteral("設定ファイル %1 を読み込めませんでした（%2）。\n"
                                     "既定値で起動します。元のファイルは %3 に保存しました。")
                          .arg(path, problem, backupPath());
        m_settings.reset();
        QFile::remove(backupPath());
        if (!QFile::rename(path, backupPath()))
            QFile::remove(path);
    }
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->setAtomicSyncRequired(true);
}

namespace {

// Characters this program never writes into a name or a text: control characters other
// than tab and line breaks, and what undecodable bytes turn into.
bool isJunk(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7f && c < 0xa0)
            || c == 0xfffd || ch.isNonCharacter())
            return true;
    }
    return false;
}

bool isInteger(const QVariant &value)
{
    // A text from the file, or the number itself while QSettings still caches what this
    // process wrote.
    if (value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QStringList)
        return false;
    bool ok = false;
    value.toString().trimmed().toLongLong(&ok, 0);
    return ok; // its range is the reader's to check
}

} // namespace

QString SettingsStore::contentProblem() const
{
    const QStringList integerNames = AppSettings::integerSettingNames();
    const QSet<QString> integers(integerNames.cbegin(), integerNames.cend());
    const QString settings = QStringLiteral("Settings/");
    const QString env = QStringLiteral("env/");
    for (const QString &key : m_settings->allKeys()) {
        if (isJunk(key))
            return QStringLiteral("不正な文字を含む名前があります");
        const QVariant value = m_settings->value(key);
        const int type = value.typeId();
        if ((type == QMetaType::QString && isJunk(value.toString()))
            || (type == QMetaType::QStringList && isJunk(value.toStringList().join(QChar(',')))))
            return QStringLiteral("不正な文字を含む値があります: %1").arg(key);
        const bool wrongType
            = key.startsWith(settings)
                  ? (integers.contains(key.mid(settings.size())) ? !isInteger(value)
                                                                  : type == QMetaType::QByteArray)
              : key.startsWith(env) ? type != QMetaType::QByteArray
                                    : false;
        if (wrongType)
            return QStringLiteral("値の型が正しくありません: %1").arg(key);
    }
    return QString();
}

SettingsStore::~SettingsStore() = default;

namespace {
// Creates the file empty and private before anything is written to it; later atomic saves
// keep the permissions of the file they replace.
void createPrivateFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

QString SettingsStore::key(const QString &section, const QString &name) const
{
    return section + QLatin1Char('/') + name;
}

bool SettingsStore::contains(const QString &section, const QString &name) const
{
    return m_settings->contains(key(section, name));
}

qint32 SettingsStore::readInt(const QString &section, const QString &name, qint32 defaultValue) const
{
    const QVariant v = m_settings->value(key(section, name));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 0);
    if (!ok)
        return defaultValue;
    return qint32(quint32(n)); // values such as colours are stored as unsigned 32-bit numbers
}

std::optional<qint64> SettingsStore::readNumber(const QString &section, const QString &name) const
{
    const QVariant v = m_settings->value(key(section, name));
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 0);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString SettingsStore::readText(const QString &section, const QString &name,
                                const QString &defaultValue) const
{
    const QVariant v = m_settings->value(key(section, name));
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

QByteArray SettingsStore::readBinary(const QString &section, const QString &name,
                                     const QByteArray &defaultValue) const
{
    const QVariant v = m_settings->value(key(section, name));
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() != QMetaType::QByteArray)
        return defaultValue;
    return v.toByteArray();
}

void SettingsStore::writeInt(const QString &section, const QString &name, qint32 value)
{
    m_settings->setValue(key(section, name), value);
}

void SettingsStore::writeText(const QString &section, const QString &name, const QString &value)
{
    m_settings->setValue(key(section, name), value);
}

void SettingsStore::writeBinary(const QString &section, const QString &name, const QByteArray &value)
{
    m_settings->setValue(key(section, name), value);
}

void SettingsStore::deleteSection(const QString &section)
{
    m_settings->remove(section);
}

QStringList SettingsStore::valueNames(const QString &section) const
{
    m_settings->beginGroup(section);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

bool SettingsStore::sync()
{
    createPrivateFile(m_path);
    // QSettings writes a new file and renames it over the old one, but it takes a short write
    // (a full disk) for success and would put a cut file in place of a whole one. The old
    // file is kept under a second name until the new one has been read back whole.
    const QString kept = m_path + QStringLiteral(".old");
    QFile::remove(kept);
    const bool keeping = ::link(QFile::encodeName(m_path).constData(),
                                QFile::encodeName(kept).constData())
                         == 0;
    m_settings->sync();
    const bool whole = m_settings->status() == QSettings::NoError && writtenWhole();
    if (keeping) {
        if (whole)
            QFile::remove(kept);
        else
            ::rename(QFile::encodeName(kept).constData(), QFile::encodeName(m_path).constData());
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return whole;
}

bool SettingsStore::writtenWhole() const
{
    // Read back through a copy: QSettings would answer from its cache for the same path.
    const QString copy = m_path + QStringLiteral(".check");
    QFile::remove(copy);
    if (!QFile::copy(m_path, copy))
        return false;
    bool same = false;
    {
        QSettings written(copy, QSettings::IniFormat);
        const QStringList keys = m_settings->allKeys();
        same = written.status() == QSettings::NoError && written.allKeys().size() == keys.size();
        for (qsizetype i = 0; same && i < keys.size(); ++i) {
            const QVariant mine = m_settings->value(keys.at(i));
            const QVariant theirs = written.value(keys.at(i));
            same = mine.toString() == theirs.toString()
                   && mine.toByteArray() == theirs.toByteArray();
        }
    }
    QFile::remove(copy);
    return same;
}
