// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "filelist/samples.h"
#include "testsupport.h"
#include "util/errortrap.h"
#include "util/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using tess::util::Setting;
using tess::util::SettingKey;

using tess::filelist::FileListModel;
using testsupport::FakeUi;

namespace {

// Questions are compared as whole strings with what FakeUi records, so this text must match the
// program's question character for character; three asks give three copies in the expected list.
const QString OpenFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// Builds a string from numeric character codes, so scrambled values below can be written as the
// numbers the key arithmetic gives; an empty list gives an empty string.
QString Codes(std::initializer_list<int> codes) {
    QString text;
    for (const int code : codes)
        text.append(QChar(code));
    return text;
}

// Every code from 1 to 255, repeated so that each code meets each character
// of the eight-letter key once (255 and 8 share no factor).
QString EveryCodeAtEveryKeyPlace() {
    QString text;
    // i % 255 + 1 cycles through 1 to 255 and never gives 0; 255 * 8 = 2040 characters make eight
    // full cycles.
    for (int i = 0; i < 255 * 8; ++i)
        text.append(QChar(i % 255 + 1));
    return text;
}

// Creates or truncates the file and writes one byte, so the sample exists and is not empty; a
// failed open is reported with the path as its message.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

// Reads the snapshot from the current store and unscrambles it into the '|'-joined path list that
// recording builds. Its own FakeUi keeps this call out of the test's FakeUi counts.
QString StoredPlainList() {
    FakeUi ui;
    return tess::filelist::UnscrambleSampleList(
        ui, tess::util::GetSetting(SettingKey(Setting::Snapshot)));
}

} // namespace

class TestSamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrambleKnownCodes_data();
    void scrambleKnownCodes();
    void scrambleRoundTripsEveryCode();
    void scrambleTakesCharactersOutsideTheCodePageAsQuestionMark();
    void scrambleLengthLimit_data();
    void scrambleLengthLimit();
    void scrambledTextSurvivesTheSettingsFile();

    void recordListsTheSampleFolder();
    void recordWithoutSampleFolderStoresEmptyText();
    void recordKeepsNonAsciiNamesByteForByte();
    void recordRefusesTooLongAList();

    void loadAddsEachSampleOnceAndAsksEveryTime();
    void loadSkipsDeletedSampleAndComparesLetterCase();
    void loadWithoutSnapshotOnlyAsks();
    void loadOpensSampleFolderOnYes_data();
    void loadOpensSampleFolderOnYes();
    void buttonReportsFailureAtLine100();
    void builtProgramHasItsSamples();
    void handbookSplitsAtItsBookmarks_data();
    void handbookSplitsAtItsBookmarks();

private:
    // A program folder with Samples/ holding the given files.
    QString makeProgramFolder(QTemporaryDir& dir, const QStringList& names);
    // The same, with the samples recorded as at the first start.
    QString makeRecordedProgramFolder(QTemporaryDir& dir, const QStringList& names);
};

// mkpath also creates Samples when names is empty, so callers get an existing but empty sample
// folder. The returned path is the temporary folder itself, which serves as the program folder
// holding Samples/.
QString TestSamples::makeProgramFolder(QTemporaryDir& dir, const QStringList& names) {
    const QString samples = dir.path() + QStringLiteral("/Samples");
    QDir().mkpath(samples);
    for (const QString& name : names)
        Touch(samples + u'/' + name);
    return dir.path();
}

// RecordSampleFiles writes into whatever store is current, so callers set up their TempConfig
// before calling this; a separate FakeUi keeps recording out of the caller's question and message
// lists.
QString TestSamples::makeRecordedProgramFolder(QTemporaryDir& dir, const QStringList& names) {
    const QString program = makeProgramFolder(dir, names);
    FakeUi ui;
    tess::filelist::RecordSampleFiles(ui, program);
    return program;
}

void TestSamples::scrambleKnownCodes_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambled");
    // "lanterns" is 108 97 110 116 101 114 110 115.
    QTest::newRow("sum below 256") << Codes({97, 1}) << Codes({205, 98});
    // With the key codes above, the first row is 97 + 108 = 205 and 1 + 97 = 98; here 200 + 108 =
    // 308 wraps to 308 - 255 = 53, so a wrap subtracts 255, not 256.
    QTest::newRow("sum above 255 wraps by 255") << Codes({200}) << Codes({53});
    // 255 + 108 = 363 and 363 - 255 = 108, and likewise 255 + 97 wraps to 97, so plain 255
    // scrambles to the key's own code.
    QTest::newRow("code 255 gives the key's code") << Codes({255, 255}) << Codes({108, 97});
    // Nine code-1 characters add one to each key code in turn; the ninth reuses the first key
    // character, so 109 appears at both ends.
    QTest::newRow("key repeats after eight")
        << QString(9, QChar(1)) << Codes({109, 98, 111, 117, 102, 115, 111, 116, 109});
    // Empty text scrambles to empty and yields no time at all.
    QTest::newRow("empty") << QString() << QString();
}

void TestSamples::scrambleKnownCodes() {
    QFETCH(QString, plain);
    QFETCH(QString, scrambled);
    FakeUi ui;
    const QString key = tess::filelist::SampleKey;
    QCOMPARE(tess::filelist::ScrambleText(ui, plain, key), scrambled);
    QCOMPARE(tess::filelist::UnscrambleText(ui, scrambled, key), plain);
    // FakeUi counts yields; each of the two calls yields once per character, so the total is twice
    // the plain length, and 0 for the empty row.
    QCOMPARE(ui.yields, 2 * plain.size());
}

void TestSamples::scrambleRoundTripsEveryCode() {
    FakeUi ui;
    const QString plain = EveryCodeAtEveryKeyPlace();
    const QString scrambled = tess::filelist::ScrambleText(ui, plain, tess::filelist::SampleKey);
    // Scrambling gives one character for each plain character.
    QCOMPARE(scrambled.size(), plain.size());
    // Because wrapping is by 255, no scrambled code is 0 or above 255, for every plain code at
    // every key place.
    for (const QChar c : scrambled)
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
    QCOMPARE(tess::filelist::UnscrambleText(ui, scrambled, tess::filelist::SampleKey), plain);
}

// A character outside the code page scrambles exactly as '?' would, so the two results compare
// equal.
void TestSamples::scrambleTakesCharactersOutsideTheCodePageAsQuestionMark() {
    FakeUi ui;
    QCOMPARE(
        tess::filelist::ScrambleText(ui, QStringLiteral("a\u20acb"), tess::filelist::SampleKey),
        tess::filelist::ScrambleText(ui, QStringLiteral("a?b"), tess::filelist::SampleKey));
}

void TestSamples::scrambleLengthLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("overflows");
    // 32767 is the largest signed 16-bit value; one character more overflows.
    QTest::newRow("32767") << 32767 << false;
    QTest::newRow("32768") << 32768 << true;
}

void TestSamples::scrambleLengthLimit() {
    QFETCH(int, length);
    QFETCH(bool, overflows);
    FakeUi ui;
    const QString text(length, u'x');
    // Both directions are checked with the same text; taking each function's address works because
    // ScrambleText and UnscrambleText share one signature.
    for (const auto walk : {&tess::filelist::ScrambleText, &tess::filelist::UnscrambleText}) {
        // A result of the right length passes only in the row that must not overflow; a thrown
        // RuntimeError passes only in the row that must, and then its description must read
        // Overflow.
        try {
            QCOMPARE(walk(ui, text, tess::filelist::SampleKey).size(), length);
            QVERIFY(!overflows);
        } catch (const tess::RuntimeError& error) {
            QVERIFY(overflows);
            QCOMPARE(error.description(), QStringLiteral("Overflow"));
        }
    }
}

void TestSamples::scrambledTextSurvivesTheSettingsFile() {
    testsupport::TempConfig config;
    FakeUi ui;
    const QString scrambled =
        tess::filelist::ScrambleText(ui, EveryCodeAtEveryKeyPlace(), tess::filelist::SampleKey);
    // The scrambled text holds every code from 1 to 255, control codes included, so this checks
    // that the store writes and parses all of them back.
    tess::util::SaveSetting(SettingKey(Setting::Snapshot), scrambled);
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Snapshot)), scrambled);
    // A copy under a new name cannot come from the store's in-process cache:
    // it is parsed from the bytes on disk.
    const QString copy = config.folder() + QStringLiteral("/copy.ini");
    QVERIFY(QFile::copy(config.settingsFile(), copy));
    // Reading the copy with plain QSettings under the group/key path shows the INI text on disk
    // decodes to the same string.
    QSettings store(copy, QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Tessaline/Snapshot")).toString(), scrambled);
}

void TestSamples::recordListsTheSampleFolder() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    const QString program = makeProgramFolder(
        dir, {QStringLiteral("a.pdf"), QStringLiteral("b.PDF"), QStringLiteral("notes")});
    // A subfolder with a file inside checks what recording does with nested entries.
    QDir().mkpath(program + QStringLiteral("/Samples/inner"));
    Touch(program + QStringLiteral("/Samples/inner/deep.pdf"));

    FakeUi ui;
    tess::filelist::RecordSampleFiles(ui, program);

    // The expected list comes from the same lister and pattern, each name prefixed with the sample
    // folder path; the count of three fixes how many of the four top-level entries it keeps.
    QStringList expected;
    const QString samples = program + QStringLiteral("/Samples/");
    for (const QString& name : tess::filelist::ListFilesInFolder(
             program + QStringLiteral("/Samples"), QStringLiteral("*.*")))
        expected.append(samples + name);
    QCOMPARE(expected.size(), 3);
    // Recording joins the full paths with '|' in lister order and stores that text scrambled with
    // SampleKey, as the second comparison shows.
    const QString plain = expected.join(u'|');
    QCOMPARE(StoredPlainList(), plain);
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Snapshot)),
             tess::filelist::ScrambleText(ui, plain, tess::filelist::SampleKey));
}

void TestSamples::recordWithoutSampleFolderStoresEmptyText() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    FakeUi ui;
    tess::filelist::RecordSampleFiles(ui, dir.path());
    // The 'absent' default would come back for a missing key; an empty result shows the key is
    // written, with empty text, when there is no Samples folder.
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Snapshot), QStringLiteral("absent")),
             QString());
}

void TestSamples::recordKeepsNonAsciiNamesByteForByte() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    // The name mixes accented, dash and CJK characters; recording and unscrambling must give it
    // back unchanged, and loading must then find the file under that exact name.
    const QString name = QStringLiteral("\u00dcberblick \u2013 \u65e5\u672c.pdf");
    const QString program = makeProgramFolder(dir, {name});
    FakeUi ui;
    tess::filelist::RecordSampleFiles(ui, program);
    QCOMPARE(StoredPlainList(), program + QStringLiteral("/Samples/") + name);
    FileListModel list;
    tess::filelist::LoadSampleFiles(ui, list, program);
    QCOMPARE(list.texts(), QStringList{program + QStringLiteral("/Samples/") + name});
}

void TestSamples::recordRefusesTooLongAList() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    // 140 names of 240 characters make a list well past 32767 characters.
    QStringList names;
    // Each name is a four-digit number from 1000 to 1139, 232 letters and '.pdf', 240 characters;
    // 140 of them already come to 33600 before folder prefixes and separators.
    for (int i = 0; i < 140; ++i)
        names.append(QString::number(1000 + i) + QString(232, u'n') + QStringLiteral(".pdf"));
    const QString program = makeProgramFolder(dir, names);
    FakeUi ui;
    // Recording throws on overflow, and the 'absent' default coming back shows nothing was stored,
    // not even part of the list.
    QVERIFY_THROWS_EXCEPTION(tess::RuntimeError, tess::filelist::RecordSampleFiles(ui, program));
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Snapshot), QStringLiteral("absent")),
             QStringLiteral("absent"));
}

void TestSamples::loadAddsEachSampleOnceAndAsksEveryTime() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    const QString program = makeRecordedProgramFolder(
        dir, {QStringLiteral("one.pdf"), QStringLiteral("two.pdf"), QStringLiteral("three.pdf")});
    FakeUi ui;
    // The stored list, in recorded order, is the reference for where each sample lands.
    const QStringList samples = StoredPlainList().split(u'|');

    FileListModel list;
    list.append(QStringLiteral("/elsewhere/mine.pdf"));
    // Samples are appended after what the list already holds, in stored order.
    tess::filelist::AddSampleFiles(ui, list, program);
    QCOMPARE(list.texts(), QStringList{QStringLiteral("/elsewhere/mine.pdf")} + samples);

    // A second add finds every sample present and appends nothing: the user's file plus three.
    tess::filelist::AddSampleFiles(ui, list, program);
    QCOMPARE(list.count(), 4);

    // After the user removes one sample, only that one comes back, at the end.
    list.removeAt(3);
    // From [mine, s0, s1, s2], the expected [mine, s0, s2, s1] shows removeAt(3) took s1 and the
    // others kept their places; only s1 is appended again.
    tess::filelist::AddSampleFiles(ui, list, program);
    QCOMPARE(list.texts(), (QStringList{QStringLiteral("/elsewhere/mine.pdf"), samples[0],
                                        samples[2], samples[1]}));

    // The question comes with every call, whether or not anything was added; none of the three
    // calls opens a folder or reports an error.
    QCOMPARE(ui.questions, QStringList(3, OpenFolderQuestion));
    QVERIFY(ui.openedFolders.isEmpty());
    QVERIFY(ui.errorReports.isEmpty());
}

void TestSamples::loadSkipsDeletedSampleAndComparesLetterCase() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    const QString program = makeRecordedProgramFolder(
        dir, {QStringLiteral("keep.pdf"), QStringLiteral("gone.pdf"), QStringLiteral("case.pdf")});
    FakeUi ui;
    // The file is deleted after recording, so the snapshot still names it.
    QVERIFY(QFile::remove(program + QStringLiteral("/Samples/gone.pdf")));

    const QString keep = program + QStringLiteral("/Samples/keep.pdf");
    const QString caseSample = program + QStringLiteral("/Samples/case.pdf");
    // CASE.pdf differs from the recorded case.pdf only in letter case and is put in the list
    // first.
    const QString otherCase = program + QStringLiteral("/Samples/CASE.pdf");
    FileListModel list;
    list.append(otherCase);
    tess::filelist::LoadSampleFiles(ui, list, program);

    // The expectation keeps stored order, leaves out gone.pdf and still adds case.pdf beside
    // CASE.pdf, so presence is compared with letter case and a missing file is skipped.
    QStringList expected{otherCase};
    for (const QString& path : StoredPlainList().split(u'|')) {
        if (path == keep || path == caseSample)
            expected.append(path);
    }
    QCOMPARE(list.texts(), expected);
    QCOMPARE(list.count(), 3);
    // Skipping the deleted sample shows no message.
    QVERIFY(ui.messages.isEmpty());
}

void TestSamples::loadWithoutSnapshotOnlyAsks() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    const QString program = makeProgramFolder(dir, {QStringLiteral("never-recorded.pdf")});
    FakeUi ui;
    FileListModel list;
    // Samples come from the stored snapshot, not from scanning the folder, so the unrecorded file
    // is not added; the question is still asked once.
    tess::filelist::AddSampleFiles(ui, list, program);
    QCOMPARE(list.count(), 0);
    QCOMPARE(ui.questions, QStringList{OpenFolderQuestion});
}

void TestSamples::loadOpensSampleFolderOnYes_data() {
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("file manager opens it") << true;
    QTest::newRow("no file manager") << false;
}

// Without a file manager to open the folder, Yes still answers: the user is
// told where the samples are.
void TestSamples::loadOpensSampleFolderOnYes() {
    QFETCH(bool, fileManager);
    testsupport::TempConfig config;
    QTemporaryDir dir;
    const QString program = makeProgramFolder(dir, {QStringLiteral("a.pdf")});
    FakeUi ui;
    // One Yes answer is queued; folderOpens sets whether FakeUi's attempt to open a folder
    // succeeds.
    ui.yesNoAnswers = {true};
    ui.folderOpens = fileManager;
    FileListModel list;
    tess::filelist::AddSampleFiles(ui, list, program);
    const QString folder = program + QStringLiteral("/Samples");
    // The Samples folder is passed for opening in both rows, although nothing was recorded for
    // this program.
    QCOMPARE(ui.openedFolders, QStringList{folder});
    // Only a failed open leads to a message, which names the folder after two carriage returns.
    QCOMPARE(ui.messages,
             fileManager ? QStringList()
                         : QStringList{QStringLiteral("There is no file manager to open the folder "
                                                      "with. The sample files are in:\r\r") +
                                       folder});
    QVERIFY(ui.errorReports.isEmpty());
}

void TestSamples::buttonReportsFailureAtLine100() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    // A stored list too long to unscramble.
    tess::util::SaveSetting(SettingKey(Setting::Snapshot), QString(32768, u'x'));
    FakeUi ui;
    FileListModel list;
    // The sample folder is empty; the failure comes from unscrambling the stored text, 32768
    // characters, one past the limit.
    tess::filelist::AddSampleFiles(ui, list, makeProgramFolder(dir, {}));
    // The Overflow error is caught and becomes one error report with the handler's location; the
    // list stays empty and no question is asked, so the failure ends the handler before its
    // question.
    QCOMPARE(ui.errorReports, QStringList{tess::ErrorReportText(
                                  QStringLiteral("in Quorvex2021/08/31.Form1.PushButton5_Click "),
                                  100, QStringLiteral("Overflow"))});
    QCOMPARE(list.count(), 0);
    QVERIFY(ui.questions.isEmpty());
}

void TestSamples::builtProgramHasItsSamples() {
    testsupport::TempConfig config;
    // The built program's path comes from the environment, and the test fails with a message when
    // it is unset; its folder is taken as the program folder with the bundled Samples.
    const QString exe = qEnvironmentVariable("TESSALINE_EXE");
    QVERIFY2(!exe.isEmpty(), "TESSALINE_EXE is not set");
    const QString program = QFileInfo(exe).absolutePath();
    FakeUi ui;
    // Records and then loads the real samples into the test's store, as at the first start.
    tess::filelist::RecordSampleFiles(ui, program);
    FileListModel list;
    tess::filelist::LoadSampleFiles(ui, list, program);

    // Keyed by file name, the QMap keeps its entries sorted, so list order does not matter; a
    // missing or extra sample, or a wrong page count, fails the comparison.
    QMap<QString, int> pages;
    for (const QString& path : list.texts())
        pages.insert(QFileInfo(path).fileName(), testsupport::pagesOf(path).size());
    const QMap<QString, int> expected{{QStringLiteral("brochure.pdf"), 6},
                                      {QStringLiteral("handbook.pdf"), 25},
                                      {QStringLiteral("letter.pdf"), 2}};
    QCOMPARE(pages, expected);
}

void TestSamples::handbookSplitsAtItsBookmarks_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("jobs"); // "" for the default
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("pieces");
    // Each entry is a piece's file name and the handbook pages it holds, compared with what
    // testsupport::folderPieces gives for the output folder; both lists cover pages 1 to 25, each
    // once.
    const QStringList chapters{
        QStringLiteral("handbook-0001-Welcome.pdf:1,2"),
        QStringLiteral("handbook-0002-Adding Files.pdf:3,4,5,6"),
        QStringLiteral("handbook-0003-Splitting.pdf:7,8,9,10,11,12,13,14,15,16,17,18"),
        QStringLiteral("handbook-0004-When Something Goes Wrong.pdf:19,20,21,22,23"),
        QStringLiteral("handbook-0005-Index.pdf:24,25")};
    // At level 2 the third chapter, pages 7 to 18, splits into its heading page and three
    // sections, while chapters without sections stay whole, so numbering runs to 0008.
    const QStringList sections{
        QStringLiteral("handbook-0001-Welcome.pdf:1,2"),
        QStringLiteral("handbook-0002-Adding Files.pdf:3,4,5,6"),
        QStringLiteral("handbook-0003-Splitting.pdf:7"),
        QStringLiteral("handbook-0004-Every N Pages.pdf:8,9,10,11"),
        QStringLiteral("handbook-0005-Page Ranges.pdf:12,13,14"),
        QStringLiteral("handbook-0006-Bookmarks and Sizes.pdf:15,16,17,18"),
        QStringLiteral("handbook-0007-When Something Goes Wrong.pdf:19,20,21,22,23"),
        QStringLiteral("handbook-0008-Index.pdf:24,25")};
    const QString pdftk = QStringLiteral("pdftk");
    const QString builtin = QStringLiteral("builtin");
    // The bookmarks are read by the built-in engine whichever is chosen:
    // pdftk writes the chapters, every page of the handbook under names with
    // spaces, and the built-in engine the rest.
    QTest::newRow("chapters, pdftk") << pdftk << QString() << QStringLiteral("1") << chapters;
    // Only this row passes --jobs, with a single job; the others leave the job count to the
    // default.
    QTest::newRow("sections, builtin, one job")
        << builtin << QStringLiteral("1") << QStringLiteral("2") << sections;
    QTest::newRow("chapters, builtin") << builtin << QString() << QStringLiteral("1") << chapters;
    QTest::newRow("sections, builtin") << builtin << QString() << QStringLiteral("2") << sections;
}

// The bundled handbook has chapters and sections, so splitting at bookmarks
// can be tried on the samples, with either engine.
void TestSamples::handbookSplitsAtItsBookmarks() {
    QFETCH(QString, engine);
    QFETCH(QString, jobs);
    QFETCH(QString, level);
    QFETCH(QStringList, pieces);
    testsupport::TempConfig config;
    const QString exe = qEnvironmentVariable("TESSALINE_EXE");
    QVERIFY2(!exe.isEmpty(), "TESSALINE_EXE is not set");
    const QString handbook =
        QFileInfo(exe).absolutePath() + QStringLiteral("/Samples/handbook.pdf");
    QTemporaryDir out;
    // Arguments go in order: command, --quiet, engine, optional jobs, bookmark level, output
    // folder, and the input file last.
    QStringList arguments{QStringLiteral("split"), QStringLiteral("--quiet"),
                          QStringLiteral("--engine"), engine};
    if (!jobs.isEmpty())
        arguments += {QStringLiteral("--jobs"), jobs};
    arguments +=
        {QStringLiteral("--bookmarks"), level, QStringLiteral("--output"), out.path(), handbook};
    const testsupport::Finished split = testsupport::runProgram(exe, arguments);
    // A nonzero exit fails the test with the program's error output as the message.
    QVERIFY2(split.status == 0, qPrintable(split.err));
    QCOMPARE(testsupport::folderPieces(out.path()), pieces);
}

QTEST_GUILESS_MAIN(TestSamples)
#include "test_samples.moc"
