// SPDX-License-Identifier: GPL-3.0-or-later
// The settings as read from a hand-edited file: the list index, the option
// pairs, the two texts and the scrambled sample list. What is read is a value
// the window can take or a clear failure; every text the store gives back
// survives being stored again; an unscrambled text scrambles back.
#include "filelist/samples.h"
#include "fuzzsupport.h"
#include "util/errortrap.h"
#include "util/numbers.h"
#include "util/settings.h"

#include <QDir>

using tess::util::Setting;
using tess::util::SettingKey;

namespace {

using tess::util::GetSetting;
using tess::util::SaveSetting;

bool CodesInByteRange(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 255; });
}

void CheckIndex(const QString& stored) {
    const std::optional<int> index = tess::util::ReadInt16(stored);
    if (!index)
        return;
    FUZZ_REQUIRE(*index >= -32768 && *index <= 32767);
    const std::optional<double> number = tess::util::ParseNumber(stored);
    FUZZ_REQUIRE(number && tess::util::RoundHalfEven(*number) == index);
}

void CheckBool(const QString& stored) {
    const std::optional<bool> value = tess::util::ReadBool(stored);
    const QString word = stored.trimmed().toLower();
    if (word == QStringLiteral("true") || word == QStringLiteral("false"))
        FUZZ_REQUIRE(value == (word == QStringLiteral("true")));
    else if (const std::optional<double> number = tess::util::ParseNumber(stored))
        FUZZ_REQUIRE(value == (*number != 0));
    else
        FUZZ_REQUIRE(!value);
    if (value)
        FUZZ_REQUIRE(tess::util::ReadBool(tess::util::BoolText(*value)) == value);
}

// A text the store gave back is stored again and read back the same.
void CheckStoredAgain(const QString& key, const QString& text) {
    if (!text.isValidUtf16())
        return;
    SaveSetting(key, text);
    FUZZ_REQUIRE(GetSetting(key) == text);
}

void CheckSnapshot(const QString& stored) {
    fuzzsupport::NullUi ui;
    if (stored.size() > tess::filelist::MaxScrambleLength) {
        FUZZ_REQUIRE_THROWS(tess::filelist::UnscrambleSampleList(ui, stored));
        return;
    }
    const QString plain = tess::filelist::UnscrambleText(ui, stored, tess::filelist::SampleKey);
    FUZZ_REQUIRE(plain.size() == stored.size() && CodesInByteRange(plain));
    if (CodesInByteRange(stored))
        FUZZ_REQUIRE(tess::filelist::ScrambleText(ui, plain, tess::filelist::SampleKey) == stored);
    // The sample list: its paths are UTF-8 underneath.
    const QString list = tess::filelist::UnscrambleSampleList(ui, stored);
    if (CodesInByteRange(stored) && list.toUtf8() == plain.toLatin1())
        FUZZ_REQUIRE(tess::filelist::ScrambleSampleList(ui, list) == stored);
}

// A list of paths (the texts read, as paths) is recorded and read back.
void CheckSampleList(const QString& paths) {
    if (!paths.isValidUtf16() || paths.contains(QChar(0)))
        return;
    fuzzsupport::NullUi ui;
    const QString scrambled = tess::filelist::ScrambleSampleList(ui, paths);
    FUZZ_REQUIRE(!scrambled.contains(QChar(0)));
    SaveSetting(SettingKey(Setting::Snapshot), scrambled);
    FUZZ_REQUIRE(tess::filelist::UnscrambleSampleList(
                     ui, GetSetting(SettingKey(Setting::Snapshot))) == paths);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of its own for each file, so no cached reading of an earlier
    // file of the same name and age can stand in for this one.
    static int run = 0;
    const QString config =
        fuzzsupport::WorkFolder() + QStringLiteral("/config") + QString::number(++run);
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    fuzzsupport::WriteFile(tess::util::SettingsFilePath(), fuzzsupport::Bytes(data, size));

    CheckIndex(GetSetting(SettingKey(Setting::Combo1), QStringLiteral("5")));
    CheckBool(GetSetting(SettingKey(Setting::Option1), QStringLiteral("True")));
    CheckBool(GetSetting(SettingKey(Setting::Option2), QStringLiteral("False")));
    const QString text1 = GetSetting(SettingKey(Setting::Text1));
    const QString text2 = GetSetting(SettingKey(Setting::Text2));
    CheckSnapshot(GetSetting(SettingKey(Setting::Snapshot)));
    CheckStoredAgain(SettingKey(Setting::Text1), text1);
    CheckStoredAgain(SettingKey(Setting::Text2), text2);
    if (text1.size() + text2.size() < tess::filelist::MaxScrambleLength / 4)
        CheckSampleList(text1 + u'|' + text2);
    QDir(config).removeRecursively();
    return 0;
}
