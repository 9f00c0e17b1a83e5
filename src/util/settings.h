// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The per-user settings store: an INI file named after "Marrowgate" in the
// user's configuration folder (XDG_CONFIG_HOME), section "Tessaline". Every
// read and write goes to the file at once.
namespace tess::util {

// Every key of the store. Most keys bear the name of the window's control
// whose value they keep.
enum class Setting {
    Combo1,        // the every-N list's index
    Option1,       // "Split By Fixed Number" chosen
    Option2,       // "Split By Range" chosen
    Text1,         // the output folder
    Text2,         // the range text
    LastFolder,    // the folder scan's last folder
    LastFolderDot, // the output folder last picked
    Extension,     // the folder scan's extension
    Snapshot,      // the sample files' paths, scrambled
    Engine,        // "pdftk" or "builtin"
    // The third split mode: "True" when chosen (then "Option1" and "Option2"
    // are both "False"), its kind and the value of each kind as typed (the
    // size in the unit of "SizeUnit").
    Option3,
    OtherMode,
    BookmarkLevel,
    SizeLimit,
    Parts,
    // The options dialog: the naming pattern ("" for the usual names), "True"
    // when pieces keep their bookmarks, and the size unit.
    NamePattern,
    KeepBookmarks,
    SizeUnit,
    // What becomes of a file that is there already under a piece's name.
    Existing,
    // "True" when pieces keep their file's password.
    KeepEncryption,
    // The modes that cut where the pages say so: the text sought and whether
    // it is a regular expression, the expression barcodes must match, and
    // the options dialog's separator page ("default", "drop", "first",
    // "last"), blank page ink in percent, blank pages in a row, whether other
    // blank pages are left out, and the OCR languages ("eng+deu").
    Phrase,
    PhraseExpression,
    BarcodeMatch,
    SeparatorPage,
    BlankInk,
    BlankMin,
    DropBlank,
    OcrLanguages,
};

// How a stored text reads.
enum class SettingType {
    Text,   // as it is
    Bool,   // ReadBool
    Index,  // ReadInt16
    Number, // a number as typed, read by its user
    Choice, // one of the row's choices
};

// A row of the settings table: the key as stored, how its text reads, the
// text a missing key gives, and for a Choice the texts it may hold.
struct SettingRow {
    Setting setting;
    QString key;
    SettingType type;
    QString defaultText;
    QStringList choices;
};

// The row of `setting`; a new key is one more row of this table.
const SettingRow& SettingInfo(Setting setting);

// The key of `setting` as the file holds it ("Combo1").
QString SettingKey(Setting setting);

// The stored text of `setting`, or its default when it is missing. "Text1"
// defaults to the user's desktop folder (GetDesktopFolder).
QString ReadSetting(Setting setting);

// The default of `setting`.
QString SettingDefault(Setting setting);

// Stores `value` and writes the file before returning.
void WriteSetting(Setting setting, const QString& value);
void WriteSetting(Setting setting, bool value);

// The stored text read as its row's type; nothing when it does not read (a
// missing key reads its default).
std::optional<bool> ReadBoolSetting(Setting setting);
std::optional<int> ReadIndexSetting(Setting setting);

// The stored choice, or the default when the stored text is not one of the
// row's choices.
QString ReadChoiceSetting(Setting setting);

// The stored text of the key `key`, or `defaultValue` when it is missing.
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
