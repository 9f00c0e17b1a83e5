// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/settings.h"

#include "util/numbers.h"
#include "util/paths.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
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

namespace {

SettingRow Row(Setting setting, const char* key, SettingType type, const char* defaultText,
               std::initializer_list<const char*> choices = {}) {
    SettingRow row{setting, QString::fromLatin1(key), type, QString::fromLatin1(defaultText), {}};
    for (const char* choice : choices)
        row.choices.append(QString::fromLatin1(choice));
    return row;
}

} // namespace

const SettingRow& SettingInfo(Setting setting) {
    using Type = SettingType;
    // Key, how its text reads, its default ("Text1" defaults to the desktop
    // folder, see SettingDefault), its choices.
    static const QList<SettingRow> table = {
        Row(Setting::Combo1, "Combo1", Type::Index, "5"),
        Row(Setting::Option1, "Option1", Type::Bool, "1"),
        Row(Setting::Option2, "Option2", Type::Bool, "0"),
        Row(Setting::Text1, "Text1", Type::Text, ""),
        Row(Setting::Text2, "Text2", Type::Text, "5-6,9-10"),
        Row(Setting::LastFolder, "LastFolder", Type::Text, ""),
        Row(Setting::LastFolderDot, "LastFolderDot", Type::Text, ""),
        Row(Setting::Extension, "Extension", Type::Text, "pdf"),
        Row(Setting::Snapshot, "Snapshot", Type::Text, ""),
        Row(Setting::Engine, "Engine", Type::Choice, "pdftk", {"pdftk", "builtin"}),
        Row(Setting::Option3, "Option3", Type::Bool, "False"),
        Row(Setting::OtherMode, "OtherMode", Type::Choice, "parts",
            {"bookmarks", "size", "parts", "blank", "text", "barcode"}),
        Row(Setting::BookmarkLevel, "BookmarkLevel", Type::Number, "1"),
        Row(Setting::SizeLimit, "SizeLimit", Type::Number, "10"),
        Row(Setting::Parts, "Parts", Type::Number, "2"),
        Row(Setting::NamePattern, "NamePattern", Type::Text, ""),
        Row(Setting::KeepBookmarks, "KeepBookmarks", Type::Bool, "False"),
        Row(Setting::SizeUnit, "SizeUnit", Type::Choice, "MB", {"KB", "MB"}),
        Row(Setting::Existing, "Existing", Type::Choice, "replace",
            {"replace", "keep-both", "skip", "fail"}),
        Row(Setting::KeepEncryption, "KeepEncryption", Type::Bool, "False"),
        Row(Setting::Phrase, "Phrase", Type::Text, ""),
        Row(Setting::PhraseExpression, "PhraseExpression", Type::Bool, "False"),
        Row(Setting::BarcodeMatch, "BarcodeMatch", Type::Text, ""),
        Row(Setting::SeparatorPage, "SeparatorPage", Type::Choice, "default",
            {"default", "drop", "first", "last"}),
        Row(Setting::BlankInk, "BlankInk", Type::Number, "0.02"),
        Row(Setting::BlankMin, "BlankMin", Type::Number, "1"),
        Row(Setting::DropBlank, "DropBlank", Type::Bool, "False"),
        Row(Setting::OcrLanguages, "OcrLanguages", Type::Text, "eng"),
    };
    const auto row = std::find_if(table.cbegin(), table.cend(), [setting](const SettingRow& row) {
        return row.setting == setting;
    });
    Q_ASSERT(row != table.cend());
    return *row;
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
