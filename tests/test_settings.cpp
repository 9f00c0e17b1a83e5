// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"
#include "util/paths.h"
#include "util/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tess::util;

// Registered so Setting and SettingType can be QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(tess::util::Setting)
Q_DECLARE_METATYPE(tess::util::SettingType)

namespace {

// A value with its type, "int:5", so that 5 and "5" differ.
QString typed(const QVariant& value) {
    // The QVariant type name in front makes an int 5 ('int:5') and the text '5' ('QString:5')
    // compare unequal.
    return QString::fromLatin1(value.typeName()) + u':' + value.toString();
}

// The stored text of `setting` read as its row's type says (the text for
// Text and Number, a bool, an int, the choice), written as typed() does;
// "none" when it does not read.
QString readByType(Setting setting) {
    // Optional results print 'none' when empty, so a failed read is told apart from every value.
    const auto typedOrNone = [](const auto& value) {
        return value ? typed(QVariant(*value)) : QStringLiteral("none");
    };
    // Text and Number read as raw text, Bool and Index as optionals, and Choice as text that falls
    // back to the default for an unknown value.
    switch (SettingInfo(setting).type) {
    case SettingType::Text:
    case SettingType::Number:
        return typed(ReadSetting(setting));
    case SettingType::Bool:
        return typedOrNone(ReadBoolSetting(setting));
    case SettingType::Index:
        return typedOrNone(ReadIndexSetting(setting));
    case SettingType::Choice:
        return typed(ReadChoiceSetting(setting));
    }
    // Reached only for a type value outside the listed cases.
    return QStringLiteral("none");
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everySetting_data();
    void everySetting();
    void missingKeyGivesCallersDefault_data();
    void missingKeyGivesCallersDefault();
    void roundTrip_data();
    void roundTrip();
    void storeIsTheIniFileInTheConfigFolder();
    void everyWriteReachesTheFileAtOnce();
    void changedConfigFolderIsFollowed();
    void unquotedListInFileReadsAsText();
    void boolConversion_data();
    void boolConversion();
    void int16Conversion_data();
    void int16Conversion();
};

void TestSettings::everySetting_data() {
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("key");
    QTest::addColumn<SettingType>("type");
    QTest::addColumn<QString>("defaultText");  // "<desktop>" for the desktop folder
    QTest::addColumn<QVariant>("defaultRead"); // the default read by type
    QTest::addColumn<QString>("stored");       // a value written
    QTest::addColumn<QVariant>("storedRead");  // and read back by type

    // '<desktop>' is replaced in the test by the temporary home's Desktop folder.
    const QString desktop = QStringLiteral("<desktop>");
    const auto row = [](const char* name, Setting setting, SettingType type,
                        const QString& defaultText, const QVariant& defaultRead,
                        const QString& stored, const QVariant& storedRead) {
        // The row name doubles as the expected key, so each name must be spelled exactly as the
        // key in the file.
        QTest::newRow(name) << setting << QString::fromLatin1(name) << type << defaultText
                            << defaultRead << stored << storedRead;
    };
    using Type = SettingType;
    const auto text = [](const char* value) { return QString::fromUtf8(value); };
    // Index and Bool defaults are stored as text but read as int and bool; Number settings read
    // back as text, as SizeLimit's '0.5' shows.
    row("Combo1", Setting::Combo1, Type::Index, text("5"), 5, text("15"), 15);
    // Option1's default is '1' while Option3's is 'False'; both read as bool, as boolConversion
    // covers.
    row("Option1", Setting::Option1, Type::Bool, text("1"), true, text("False"), false);
    row("Option2", Setting::Option2, Type::Bool, text("0"), false, text("True"), true);
    row("Text1", Setting::Text1, Type::Text, desktop, desktop, text("/data/out/"),
        text("/data/out/"));
    row("Text2", Setting::Text2, Type::Text, text("5-6,9-10"), text("5-6,9-10"), text("2-6, 8-10"),
        text("2-6, 8-10"));
    row("LastFolder", Setting::LastFolder, Type::Text, QString(), QString(), text("/scans"),
        text("/scans"));
    row("LastFolderDot", Setting::LastFolderDot, Type::Text, QString(), QString(),
        text("/data/Out"), text("/data/Out"));
    row("Extension", Setting::Extension, Type::Text, text("pdf"), text("pdf"), text("txt"),
        text("txt"));
    row("Snapshot", Setting::Snapshot, Type::Text, QString(), QString(), text("XwX1gl"),
        text("XwX1gl"));
    row("Engine", Setting::Engine, Type::Choice, text("pdftk"), text("pdftk"), text("builtin"),
        text("builtin"));
    row("Option3", Setting::Option3, Type::Bool, text("False"), false, text("True"), true);
    row("OtherMode", Setting::OtherMode, Type::Choice, text("parts"), text("parts"),
        text("bookmarks"), text("bookmarks"));
    row("BookmarkLevel", Setting::BookmarkLevel, Type::Number, text("1"), text("1"), text("3"),
        text("3"));
    row("SizeLimit", Setting::SizeLimit, Type::Number, text("10"), text("10"), text("0.5"),
        text("0.5"));
    row("Parts", Setting::Parts, Type::Number, text("2"), text("2"), text("7"), text("7"));
    row("NamePattern", Setting::NamePattern, Type::Text, QString(), QString(), text("{base}_{n}"),
        text("{base}_{n}"));
    row("KeepBookmarks", Setting::KeepBookmarks, Type::Bool, text("False"), false, text("True"),
        true);
    row("SizeUnit", Setting::SizeUnit, Type::Choice, text("MB"), text("MB"), text("KB"),
        text("KB"));
    row("Existing", Setting::Existing, Type::Choice, text("replace"), text("replace"),
        text("keep-both"), text("keep-both"));
    row("KeepEncryption", Setting::KeepEncryption, Type::Bool, text("False"), false, text("True"),
        true);
}

// Each row of the settings table: its key and default as an empty store
// reads them, a value written under its key and read back by its type, and
// for a choice that an unknown text reads as the default.
void TestSettings::everySetting() {
    QFETCH(Setting, setting);
    QFETCH(QString, key);
    QFETCH(SettingType, type);
    QFETCH(QString, defaultText);
    QFETCH(QVariant, defaultRead);
    QFETCH(QString, stored);
    QFETCH(QVariant, storedRead);

    testsupport::TempConfig config;
    // A home with a desktop folder: that is where "Text1" points at first.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
    // HOME is set for this test only and restored by the scope guard on every exit, including a
    // failed QCOMPARE that returns early.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    const QString desktop = home.path() + QStringLiteral("/Desktop/");
    // Only the exact '<desktop>' value is replaced; the desktop path ends in '/'.
    const auto expand = [&](const QVariant& value) {
        return value == QVariant(QStringLiteral("<desktop>")) ? QVariant(desktop) : value;
    };

    const SettingRow& row = SettingInfo(setting);
    QCOMPARE(row.setting, setting);
    QCOMPARE(row.key, key);
    QCOMPARE(SettingKey(setting), key);
    QCOMPARE(row.type, type);

    // Before any write, both the table default and the first read give the same text.
    QCOMPARE(SettingDefault(setting), expand(defaultText).toString());
    QCOMPARE(ReadSetting(setting), expand(defaultText).toString());
    QCOMPARE(readByType(setting), typed(expand(defaultRead)));
    // Reading writes nothing.
    QVERIFY(!QFile::exists(SettingsFilePath()));

    // Bool settings are written from a bool, and the file must then hold the 'True' or 'False'
    // word from the stored column.
    if (type == SettingType::Bool)
        WriteSetting(setting, stored == QStringLiteral("True"));
    else
        WriteSetting(setting, stored);
    // Plain QSettings under group/key reads the text actually on disk, apart from the store's own
    // reading.
    QSettings file(SettingsFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Tessaline/") + key).toString(), stored);
    QCOMPARE(ReadSetting(setting), stored);
    QCOMPARE(readByType(setting), typed(storedRead));

    // A choice row must list choices that include its default; an unknown stored text is kept and
    // read raw, but ReadChoiceSetting falls back to the default.
    if (type == SettingType::Choice) {
        QVERIFY(!row.choices.isEmpty());
        QVERIFY(row.choices.contains(row.defaultText));
        WriteSetting(setting, QStringLiteral("no such choice"));
        QCOMPARE(ReadSetting(setting), QStringLiteral("no such choice"));
        QCOMPARE(ReadChoiceSetting(setting), expand(defaultText).toString());
    } else {
        // Other types carry no choice list.
        QVERIFY(row.choices.isEmpty());
    }
}

void TestSettings::missingKeyGivesCallersDefault_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("Combo1") << SettingKey(Setting::Combo1) << QStringLiteral("5");
    QTest::newRow("Option1") << SettingKey(Setting::Option1) << QStringLiteral("1");
    QTest::newRow("Option2") << SettingKey(Setting::Option2) << QStringLiteral("0");
    // A made-up home path: with the key missing, the caller's default comes back whatever the
    // table holds.
    QTest::newRow("Text1") << SettingKey(Setting::Text1)
                           << QStringLiteral("/home/someone/Desktop/");
    QTest::newRow("Text2") << SettingKey(Setting::Text2) << QStringLiteral("5-6,9-10");
    QTest::newRow("LastFolder") << SettingKey(Setting::LastFolder) << QString();
    // LastFolderDot's table default is empty, yet 'x' comes back, because GetSetting uses the
    // caller's default.
    QTest::newRow("LastFolderDot") << SettingKey(Setting::LastFolderDot) << QStringLiteral("x");
    QTest::newRow("Extension") << SettingKey(Setting::Extension) << QStringLiteral("pdf");
    QTest::newRow("Snapshot") << SettingKey(Setting::Snapshot) << QString();
}

void TestSettings::missingKeyGivesCallersDefault() {
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    testsupport::TempConfig config;
    QCOMPARE(GetSetting(key, defaultValue), defaultValue);
    // Reading never creates the key.
    QCOMPARE(GetSetting(key, QStringLiteral("other")), QStringLiteral("other"));
}

void TestSettings::roundTrip_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Codes 1 to 255 are the range scrambled text can hold.
    QString allCodes;
    for (int code = 1; code <= 255; ++code)
        allCodes += QChar(code);
    QTest::newRow("index") << SettingKey(Setting::Combo1) << QStringLiteral("15");
    QTest::newRow("boolean word") << SettingKey(Setting::Option1) << QStringLiteral("True");
    // Empty text must come back empty, not as the 'default' passed to GetSetting.
    QTest::newRow("empty text is a value") << SettingKey(Setting::Text1) << QString();
    // The INI format of QSettings treats an unquoted comma as a list separator, so commas must
    // survive the store.
    QTest::newRow("folder with blanks and comma")
        << SettingKey(Setting::Text1) << QStringLiteral("/home/me/My Files, old/out/");
    QTest::newRow("ranges with comma") << SettingKey(Setting::Text2) << QStringLiteral("2-6, 8-10");
    // Characters with meaning in INI files: '=', ';', '#', brackets, backslash and quotes.
    QTest::newRow("ini specials") << SettingKey(Setting::LastFolder)
                                  << QStringLiteral("/a=b;c#d[e]\\f\"g'");
    // QSettings gives a leading '@' its own meaning in stored text, so this must still come back
    // as written.
    QTest::newRow("leading at sign")
        << SettingKey(Setting::LastFolderDot) << QStringLiteral("@Variant(x)");
    // Leading and trailing blanks must be kept.
    QTest::newRow("blanks kept") << SettingKey(Setting::Extension) << QStringLiteral("  pdf ");
    QTest::newRow("unicode") << SettingKey(Setting::LastFolder)
                             << QStringLiteral("/tmp/Übersicht – ünïcødé");
    QTest::newRow("scrambled codes 1 to 255") << SettingKey(Setting::Snapshot) << allCodes;
}

void TestSettings::roundTrip() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    testsupport::TempConfig config;
    SaveSetting(key, value);
    QCOMPARE(GetSetting(key, QStringLiteral("default")), value);
    // Overwriting keeps only the last text.
    SaveSetting(key, value + QStringLiteral("2"));
    QCOMPARE(GetSetting(key, QStringLiteral("default")), value + QStringLiteral("2"));
}

void TestSettings::storeIsTheIniFileInTheConfigFolder() {
    testsupport::TempConfig config;
    SaveSetting(SettingKey(Setting::Extension), QStringLiteral("txt"));
    const QString file = config.folder() + QStringLiteral("/Marrowgate.ini");
    // Absolute paths are compared, so differences in how the two paths are spelled do not matter.
    QCOMPARE(QFileInfo(SettingsFilePath()).absoluteFilePath(), QFileInfo(file).absoluteFilePath());
    QSettings direct(file, QSettings::IniFormat);
    // The file holds one group, the one every key is stored under.
    QCOMPARE(direct.childGroups(), QStringList{QStringLiteral("Tessaline")});
    QCOMPARE(direct.value(QStringLiteral("Tessaline/Extension")).toString(), QStringLiteral("txt"));
}

void TestSettings::everyWriteReachesTheFileAtOnce() {
    testsupport::TempConfig config;
    SaveSetting(SettingKey(Setting::LastFolder), QStringLiteral("/data/in"));
    // The raw file already holds the value right after the save.
    QVERIFY(testsupport::readText(SettingsFilePath()).contains(QStringLiteral("/data/in")));

    // Another writer's change is what the next read sees: nothing is cached.
    {
        // Ending the block destroys the other QSettings object, which writes its change to disk
        // before GetSetting reads.
        QSettings other(SettingsFilePath(), QSettings::IniFormat);
        other.setValue(QStringLiteral("Tessaline/LastFolder"), QStringLiteral("/data/other"));
    }
    QCOMPARE(GetSetting(SettingKey(Setting::LastFolder)), QStringLiteral("/data/other"));
}

void TestSettings::changedConfigFolderIsFollowed() {
    // Two stores one after the other in one process: each write lands in the
    // folder named at that moment.
    QString first;
    {
        // The first TempConfig ends with its block, and the second points the store at a new
        // folder.
        testsupport::TempConfig config;
        SaveSetting(SettingKey(Setting::Extension), QStringLiteral("one"));
        first = config.folder();
        QVERIFY(QFile::exists(first + QStringLiteral("/Marrowgate.ini")));
    }
    testsupport::TempConfig config;
    // The caller's default 'pdf' comes back, so 'one' from the first folder is not seen.
    QCOMPARE(GetSetting(SettingKey(Setting::Extension), QStringLiteral("pdf")),
             QStringLiteral("pdf"));
    SaveSetting(SettingKey(Setting::Extension), QStringLiteral("two"));
    QVERIFY(QFile::exists(config.folder() + QStringLiteral("/Marrowgate.ini")));
    QCOMPARE(GetSetting(SettingKey(Setting::Extension)), QStringLiteral("two"));
}

void TestSettings::unquotedListInFileReadsAsText() {
    testsupport::TempConfig config;
    // The file is written by hand, value unquoted, as another writer could leave it.
    QDir().mkpath(config.folder());
    QFile file(config.folder() + QStringLiteral("/Marrowgate.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Tessaline]\nText2=2-6, 8-10\n");
    file.close();
    // QSettings would read the unquoted comma value as a list of two; GetSetting gives back the
    // whole text, blank after the comma included.
    QCOMPARE(GetSetting(SettingKey(Setting::Text2), QStringLiteral("5-6,9-10")),
             QStringLiteral("2-6, 8-10"));
}

void TestSettings::boolConversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 not a Boolean
    QTest::newRow("True") << BoolText(true) << 1;
    QTest::newRow("False") << BoolText(false) << 0;
    QTest::newRow("lower case") << QStringLiteral("true") << 1;
    QTest::newRow("default 1") << QStringLiteral("1") << 1;
    QTest::newRow("default 0") << QStringLiteral("0") << 0;
    // Any number other than zero reads true, '-1' and '0.5' alike.
    QTest::newRow("negative") << QStringLiteral("-1") << 1;
    QTest::newRow("fraction") << QStringLiteral("0.5") << 1;
    // Surrounding blanks are ignored, and case does not matter, as the lower-case row shows.
    QTest::newRow("blanks") << QStringLiteral(" False ") << 0;
    // Words other than True and False, and empty text, give no Boolean at all.
    QTest::newRow("word") << QStringLiteral("yes") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestSettings::boolConversion() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    // BoolText writes capitalised words whatever the row.
    QCOMPARE(BoolText(true), QStringLiteral("True"));
    QCOMPARE(BoolText(false), QStringLiteral("False"));
    // An empty optional stands for -1 in the table.
    const auto value = ReadBool(text);
    QCOMPARE(value.has_value(), expected >= 0);
    if (value)
        QCOMPARE(int(*value), expected);
}

void TestSettings::int16Conversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("valid");
    QTest::newRow("index") << QStringLiteral("5") << 5 << true;
    QTest::newRow("minus one") << QStringLiteral("-1") << -1 << true;
    // The valid range is that of a signed 16-bit integer, -32768 to 32767.
    QTest::newRow("largest") << QStringLiteral("32767") << 32767 << true;
    QTest::newRow("too large") << QStringLiteral("32768") << 0 << false;
    QTest::newRow("smallest") << QStringLiteral("-32768") << -32768 << true;
    // Fractions round half to even: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half to even down") << QStringLiteral("2.5") << 2 << true;
    QTest::newRow("half to even up") << QStringLiteral("3.5") << 4 << true;
    // Text that is no number gives no value.
    QTest::newRow("word") << QStringLiteral("five") << 0 << false;
    QTest::newRow("empty") << QString() << 0 << false;
}

void TestSettings::int16Conversion() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, valid);
    const auto value = ReadInt16(text);
    QCOMPARE(value.has_value(), valid);
    // The value is compared only when one came back, so an invalid row's 0 is never checked.
    if (value)
        QCOMPARE(*value, expected);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
