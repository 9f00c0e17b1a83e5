#include "util/settings.h"

#include "util/numbers.h"
#include "util/paths.h"

#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace tess::util {

namespace {

const QString Application = QStringLiteral("Marrowgate");
const QString Section = QStringLiteral("Tessaline");

// The file is named afresh on every call: QSettings works out its own user
// folder once per process, so a later change of XDG_CONFIG_HOME would go
// unnoticed and values would land in the wrong file.
QString storeFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           Application + QStringLiteral(".ini");
}

// A fresh QSettings per call: it reads the file as it is now, so a value
// written anywhere is what the next read sees.
std::unique_ptr<QSettings> openStore() {
    return std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
}

QString qualified(const QString& key) {
    return Section + u'/' + key;
}

// The text stored under `key`; nothing when the key is missing.
std::optional<QString> storedText(const QString& key) {
    const auto store = openStore();
    const QVariant value = store->value(qualified(key));
    if (!value.isValid())
        return std::nullopt;
    // A text with commas that was typed into the file without quotes comes
    // back as a list; put it together again rather than lose it.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

const SettingRow& SettingInfo(Setting setting) {
    using Type = SettingType;
    static const QList<SettingRow> table = {
        {Setting::Combo1, QStringLiteral("Combo1"), Type::Index, QStringLiteral("5"), {}},
        {Setting::Option1, QStringLiteral("Option1"), Type::Bool, QStringLiteral("1"), {}},
        {Setting::Option2, QStringLiteral("Option2"), Type::Bool, QStringLiteral("0"), {}},
        {Setting::Text1, QStringLiteral("Text1"), Type::Text, {}, {}},
        {Setting::Text2, QStringLiteral("Text2"), Type::Text, QStringLiteral("5-6,9-10"), {}},
        {Setting::LastFolder, QStringLiteral("LastFolder"), Type::Text, {}, {}},
        {Setting::LastFolderDot, QStringLiteral("LastFolderDot"), Type::Text, {}, {}},
        {Setting::Extension, QStringLiteral("Extension"), Type::Text, QStringLiteral("pdf"), {}},
        {Setting::Snapshot, QStringLiteral("Snapshot"), Type::Text, {}, {}},
        {Setting::Engine,
         QStringLiteral("Engine"),
         Type::Choice,
         QStringLiteral("pdftk"),
         {QStringLiteral("pdftk"), QStringLiteral("builtin")}},
        {Setting::Option3, QStringLiteral("Option3"), Type::Bool, QStringLiteral("False"), {}},
        {Setting::OtherMode,
         QStringLiteral("OtherMode"),
         Type::Choice,
         QStringLiteral("parts"),
         {QStringLiteral("bookmarks"), QStringLiteral("size"), QStringLiteral("parts")}},
        {Setting::BookmarkLevel,
         QStringLiteral("BookmarkLevel"),
         Type::Number,
         QStringLiteral("1"),
         {}},
        {Setting::SizeLimit, QStringLiteral("SizeLimit"), Type::Number, QStringLiteral("10"), {}},
        {Setting::Parts, QStringLiteral("Parts"), Type::Number, QStringLiteral("2"), {}},
        {Setting::NamePattern, QStringLiteral("NamePattern"), Type::Text, {}, {}},
        {Setting::KeepBookmarks,
         QStringLiteral("KeepBookmarks"),
         Type::Bool,
         QStringLiteral("False"),
         {}},
        {Setting::SizeUnit,
         QStringLiteral("SizeUnit"),
         Type::Choice,
         QStringLiteral("MB"),
         {QStringLiteral("KB"), QStringLiteral("MB")}},
    };
    return table.at(static_cast<qsizetype>(setting));
}

QString SettingKey(Setting setting) {
    return SettingInfo(setting).key;
}

QString SettingDefault(Setting setting) {
    if (setting == Setting::Text1)
        return GetDesktopFolder();
    return SettingInfo(setting).defaultText;
}

QString ReadSetting(Setting setting) {
    // The default is only made when the key is missing: the desktop folder
    // is looked up.
    if (std::optional<QString> stored = storedText(SettingKey(setting)))
        return *stored;
    return SettingDefault(setting);
}

void WriteSetting(Setting setting, const QString& value) {
    SaveSetting(SettingKey(setting), value);
}

void WriteSetting(Setting setting, bool value) {
    WriteSetting(setting, BoolText(value));
}

std::optional<bool> ReadBoolSetting(Setting setting) {
    return ReadBool(ReadSetting(setting));
}

std::optional<int> ReadIndexSetting(Setting setting) {
    return ReadInt16(ReadSetting(setting));
}

QString ReadChoiceSetting(Setting setting) {
    const QString stored = ReadSetting(setting);
    return SettingInfo(setting).choices.contains(stored) ? stored
                                                         : SettingInfo(setting).defaultText;
}

QString GetSetting(const QString& key, const QString& defaultValue) {
    return storedText(key).value_or(defaultValue);
}

void SaveSetting(const QString& key, const QString& value) {
    const auto store = openStore();
    store->setValue(qualified(key), value);
    store->sync();
}

QString SettingsFilePath() {
    return openStore()->fileName();
}

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> ReadBool(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = ParseNumber(trimmed))
        return *number != 0;
    return std::nullopt;
}

std::optional<int> ReadInt16(const QString& text) {
    const auto number = ParseNumber(text);
    if (!number)
        return std::nullopt;
    const auto whole = RoundHalfEven(*number);
    if (!whole || *whole < -32768 || *whole > 32767)
        return std::nullopt;
    return whole;
}

} // namespace tess::util
