/*
 * Loads and saves the AppSettings values through a SettingsStore. The "Settings" values are
 * described once, in a table of names, member pointers and allowed ranges, which load, save and
 * the name lists all walk in the same order. Fonts and connection profiles go in section "env" and
 * recent files in their own section. Hooks set from outside load and save the profiles and any
 * further sections around these.
 */
#include "AppSettings.h"

#include "SettingsStore.h"

#include <variant>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kEnv = QStringLiteral("env");
const QString kRecentFiles = QStringLiteral("Recent File List");

using IntField = qint32 AppSettings::*;
using TextField = QString AppSettings::*;
using ColorField = ColorRef AppSettings::*;

struct Entry
{
    const char *name;
    std::variant<IntField, TextField, ColorField> field;
    // The values the options dialog can give an integer; any other stored value is read as
    // the default.
    qint64 min = 0;
    // The default range of 0 to 1 makes an entry a flag.
    qint64 max = 1;
};

constexpr qint64 kMaxTimeout = 999999999; // nine digits, as the dialog's edits accept
constexpr qint64 kColor = 0xFFFFFF;
// Used as an entry's max, this value switches inRange to the bit-mask check.
constexpr qint64 kBoldColor = -1;         // a colour, with or without the bold bit

// The "Settings" values in their load and save order.
const Entry kEntries[] = {
    {"AutoCommit", &AppSettings::autoCommit},
    {"AutoExec", &AppSettings::autoExec},
    {"CommentOut", &AppSettings::commentOut},
    {"CaseSensitive", &AppSettings::caseSensitive},
    {"ChangeCase", &AppSettings::changeCase},
    {"DBInfoColor", &AppSettings::dbInfoColor},
    {"NullCopy", &AppSettings::nullCopy},
    {"CopyHeadDelimiter", &AppSettings::copyHeadDelimiter},
    {"ConnectTimeout", &AppSettings::connectTimeout, 0, kMaxTimeout},
    {"CommandTimeout", &AppSettings::commandTimeout, 0, kMaxTimeout},
    {"CursorLocation", &AppSettings::cursorLocation, 1, 2},
    {"Delimiters", &AppSettings::delimiters},
    {"QrySqlAutoBeaut", &AppSettings::qrySqlAutoBeaut},
    {"RsvSqlAutoBeaut", &AppSettings::rsvSqlAutoBeaut},
    {"RsvSqlInNew", &AppSettings::rsvSqlInNew},
    {"NullData", &AppSettings::nullData},
    {"LineComment", &AppSettings::lineComment},
    {"BlockComment", &AppSettings::blockComment},
    {"BlockComment2", &AppSettings::blockComment2},
    {"KeywordColor", &AppSettings::keywordColor, 0, kBoldColor},
    {"ConstantColor", &AppSettings::constantColor, 0, kBoldColor},
    {"FunctionColor", &AppSettings::functionColor, 0, kBoldColor},
    {"CommentColor", &AppSettings::commentColor, 0, kBoldColor},
    {"StringColor", &AppSettings::stringColor, 0, kBoldColor},
    {"NumericColor", &AppSettings::numericColor, 0, kBoldColor},
    {"Keywords", &AppSettings::keywords},
    {"Constants", &AppSettings::constants},
    {"Functions", &AppSettings::functions},
    {"RSCellColor", &AppSettings::rsCellColor, 0, kBoldColor},
    {"RSNullColor", &AppSettings::rsNullColor, 0, kBoldColor},
    {"RSModifiedColor", &AppSettings::rsModifiedColor, 0, kBoldColor},
    {"RSDeletedColor", &AppSettings::rsDeletedColor, 0, kBoldColor},
    {"RSInsertedColor", &AppSettings::rsInsertedColor, 0, kBoldColor},
    {"RSAutoColor", &AppSettings::rsAutoColor, 0, kBoldColor},
    {"RSAutoBgColor", &AppSettings::rsAutoBgColor, 0, kColor},
    {"RSCellFuncColor", &AppSettings::rsCellFuncColor, 0, kBoldColor},
};

struct FontEntry
{
    const char *name;
    LogFont AppSettings::*field;
    LogFont::Variant variant;
};

const FontEntry kFonts[] = {
    {"QView_Font", &AppSettings::qViewFont, LogFont::Variant::Editor},
    {"QGrid_Font", &AppSettings::qGridFont, LogFont::Variant::Grid},
    {"DBInfo_Font", &AppSettings::dbInfoFont, LogFont::Variant::Grid},
};

bool inRange(const Entry &e, qint64 value)
{
    // A colour passes when it is non-negative and sets no bit outside the 24 colour bits and the
    // bold flag. For example, 0x808080 passes and any negative value fails.
    if (e.max == kBoldColor)
        return value >= 0 && (value & ~(kColor | ColorRef::BoldFlag)) == 0;
    return value >= e.min && value <= e.max;
}

qint64 readChecked(const SettingsStore &store, const Entry &e, qint64 defaultValue)
{
    const std::optional<qint64> value = store.readNumber(kSettings, QString::fromLatin1(e.name));
    // A missing value, or one outside the entry's range, yields the default. For example, a stored
    // CursorLocation of 3 loads as 1, and a ten-digit ConnectTimeout loads as 15.
    return value && inRange(e, *value) ? *value : defaultValue;
}

AppSettings::ProfileHooks &profileHooks()
{
    // These are function-local statics, so the hooks exist on first use whatever the start-up
    // order; setProfileHooks and setSectionHooks replace them whole.
    static AppSettings::ProfileHooks hooks;
    return hooks;
}

AppSettings::SectionHooks &sectionHooks()
{
    static AppSettings::SectionHooks hooks;
    return hooks;
}

} // namespace

AppSettings &AppSettings::instance()
{
    static AppSettings settings;
    return settings;
}

QString AppSettings::defaultDelimiters()
{
    return QStringLiteral("~!@%^&*()-+=|\\/{}[]:;\"'<> ,.?");
}

QString AppSettings::builtInKeywords()
{
    // Each word has a space on both sides, and the list starts and ends with one.
    return QStringLiteral(
        " SELECT ALL DISTINCT UNIQUE CASE WHEN THEN ELSE END AS INTO TEMP FROM LEFT JOIN RIGHT "
        "INNER OUTER ON UNION WHERE AND OR NOT IN EXISTS BETWEEN LIKE GROUP BY ORDER HAVING "
        "INSERT INTO VALUES UPDATE SET DELETE CREATE TABLE VIEW INDEX PRIMARY KEY ALTER TABLE "
        "ADD COLUMN DROP TABLE TRUNCATE TABLE ");
}

QString AppSettings::builtInConstants()
{
    return QStringLiteral(" NULL ASC DESC ");
}

QString AppSettings::builtInFunctions()
{
    return QStringLiteral(" ABS MAX MIN AVG COUNT SUM ");
}

void AppSettings::setProfileHooks(ProfileHooks hooks)
{
    profileHooks() = std::move(hooks);
}

void AppSettings::setSectionHooks(SectionHooks hooks)
{
    sectionHooks() = std::move(hooks);
}

QStringList AppSettings::settingNames()
{
    QStringList names;
    for (const Entry &e : kEntries)
        names << QString::fromLatin1(e.name);
    return names;
}

QStringList AppSettings::integerSettingNames()
{
    QStringList names;
    for (const Entry &e : kEntries) {
        // Colours count as integers here: every field that is not a text field.
        if (!std::holds_alternative<TextField>(e.field))
            names << QString::fromLatin1(e.name);
    }
    return names;
}

QList<QByteArray> AppSettings::readProfileValues(const SettingsStore &store)
{
    QList<QByteArray> values;
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Conn%1").arg(n);
        // Numbering stops at the first missing name. With Conn1, Conn2 and Conn4 stored, only two
        // values are returned.
        if (!store.contains(kEnv, name))
            break;
        values << store.readBinary(kEnv, name);
    }
    return values;
}

void AppSettings::writeProfileValues(SettingsStore &store, const QList<QByteArray> &values)
{
    int n = 0;
    for (const QByteArray &value : values) {
        // Empty values are dropped and the rest are renumbered. For example, [a, empty, b] writes
        // Conn1 = a and Conn2 = b.
        if (value.isEmpty())
            continue;
        store.writeBinary(kEnv, QStringLiteral("Conn%1").arg(++n), value);
    }
}

void AppSettings::load(const SettingsStore &store)
{
    load(store, systemLanguageId());
}

void AppSettings::load(const SettingsStore &store, int languageId)
{
    // Profiles are read only when a load hook is set.
    if (profileHooks().load)
        profileHooks().load(readProfileValues(store));

    for (const FontEntry &f : kFonts) {
        const QByteArray bytes = store.readBinary(kEnv, QString::fromLatin1(f.name));
        LogFont font;
        // An absent or unparsable font falls back to the default for its variant and language.
        if (bytes.isEmpty() || !LogFont::fromBytes(bytes, &font))
            font = LogFont::defaultFont(f.variant, languageId);
        this->*f.field = font;
    }

    // A freshly constructed instance supplies each member's initial value as the default for a
    // missing or out-of-range stored value.
    const AppSettings defaults;
    for (const Entry &e : kEntries) {
        const QString name = QString::fromLatin1(e.name);
        std::visit(
            [&](auto field) {
                using Field = decltype(field);
                // Integers are narrowed from the 64-bit stored value only after the range check.
                // Colours go through their numeric value in both directions.
                if constexpr (std::is_same_v<Field, IntField>)
                    this->*field = qint32(readChecked(store, e, defaults.*field));
                else if constexpr (std::is_same_v<Field, TextField>)
                    this->*field = store.readText(kSettings, name, defaults.*field);
                else
                    this->*field
                        = ColorRef(quint32(readChecked(store, e, (defaults.*field).value)));
            },
            e.field);
    }
    windowPos = store.readText(kSettings, QStringLiteral("WindowPos"), QString());
    recentFiles.clear();
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString path = store.readText(kRecentFiles, QStringLiteral("File%1").arg(i),
                                            QString());
        // Empty paths and repeats are skipped and the stored order is kept, so the list can end up
        // shorter than four.
        if (!path.isEmpty() && !recentFiles.contains(path))
            recentFiles.append(path);
    }

    if (sectionHooks().load)
        sectionHooks().load(store);
}

void AppSettings::addRecentFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // For example, with [a, b, c, d], adding c gives [c, a, b, d], and adding e gives [e, a, b,
    // c].
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    while (recentFiles.size() > RecentFileCount)
        recentFiles.removeLast();
}

void AppSettings::removeRecentFile(const QString &path)
{
    recentFiles.removeAll(path);
}

void AppSettings::save(SettingsStore &store) const
{
    // Clearing "env" first drops any profile numbers beyond the new count; the fonts are written
    // back into it just after. Without a save hook, no profiles are written back.
    store.deleteSection(kEnv);
    if (profileHooks().save)
        writeProfileValues(store, profileHooks().save());

    for (const FontEntry &f : kFonts)
        store.writeBinary(kEnv, QString::fromLatin1(f.name), (this->*f.field).toBytes());

    for (const Entry &e : kEntries) {
        const QString name = QString::fromLatin1(e.name);
        std::visit(
            [&](auto field) {
                using Field = decltype(field);
                if constexpr (std::is_same_v<Field, IntField>)
                    store.writeInt(kSettings, name, this->*field);
                else if constexpr (std::is_same_v<Field, TextField>)
                    store.writeText(kSettings, name, this->*field);
                else
                    store.writeInt(kSettings, name, qint32((this->*field).value));
            },
            e.field);
    }
    // An empty position is not written, which leaves any value already in the store.
    if (!windowPos.isEmpty())
        store.writeText(kSettings, QStringLiteral("WindowPos"), windowPos);
    // The section is cleared so that entries beyond the current list do not remain.
    store.deleteSection(kRecentFiles);
    for (int i = 0; i < recentFiles.size() && i < RecentFileCount; ++i)
        store.writeText(kRecentFiles, QStringLiteral("File%1").arg(i + 1), recentFiles.at(i));

    if (sectionHooks().save)
        sectionHooks().save(store);
    // The store is synced once, after the hooked sections have written too.
    store.sync();
}
