#pragma once

#include <QString>

#include <optional>

// The per-user settings store: an INI file named after "Marrowgate" in the
// user's configuration folder (XDG_CONFIG_HOME), section "Tessaline". Every
// read and write goes to the file at once.
namespace tess::util {

namespace keys {
inline const QString Combo1 = QStringLiteral("Combo1");
inline const QString Option1 = QStringLiteral("Option1");
inline const QString Option2 = QStringLiteral("Option2");
inline const QString Text1 = QStringLiteral("Text1");
inline const QString Text2 = QStringLiteral("Text2");
inline const QString LastFolder = QStringLiteral("LastFolder");
inline const QString LastFolderDot = QStringLiteral("LastFolderDot");
inline const QString Extension = QStringLiteral("Extension");
inline const QString Snapshot = QStringLiteral("Snapshot");
// "pdftk" (also when missing or unknown) or "builtin".
inline const QString Engine = QStringLiteral("Engine");
// The third split mode: "True" when chosen (then "Option1" and "Option2" are
// both "False"), its kind ("bookmarks", "size" or "parts") and the value of
// each kind as typed (the size in the unit of "SizeUnit").
inline const QString Option3 = QStringLiteral("Option3");
inline const QString OtherMode = QStringLiteral("OtherMode");
inline const QString BookmarkLevel = QStringLiteral("BookmarkLevel");
inline const QString SizeLimit = QStringLiteral("SizeLimit");
inline const QString Parts = QStringLiteral("Parts");
// The options dialog: the naming pattern ("" for the usual names), "True"
// when pieces keep their bookmarks, and the size unit ("KB" or "MB").
inline const QString NamePattern = QStringLiteral("NamePattern");
inline const QString KeepBookmarks = QStringLiteral("KeepBookmarks");
inline const QString SizeUnit = QStringLiteral("SizeUnit");
} // namespace keys

// The stored text of `key`, or `defaultValue` when the key is missing.
QString GetSetting(const QString& key, const QString& defaultValue = QString());

// Stores `value` under `key` and writes the file before returning.
void SaveSetting(const QString& key, const QString& value);

// The full path of the settings file (for messages and tests).
QString SettingsFilePath();

// "True" / "False".
QString BoolText(bool value);

// A stored Boolean: "True"/"False" in any letter case, or a number (0 is
// false, any other number true). Nothing for any other text.
std::optional<bool> ReadBool(const QString& text);

// A stored whole number within the 16-bit range (a list index); fractions
// round to even. Nothing for any other text.
std::optional<int> ReadInt16(const QString& text);

} // namespace tess::util
