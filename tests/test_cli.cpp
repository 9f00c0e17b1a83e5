// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line front end, run as the built executable. What the engine
// does not decide runs on the built-in engine; what pdftk decides runs the
// real pdftk, or a stand-in where it must be slow, hung or watched.
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace testsupport;

namespace {

using Result = testsupport::Finished;

// Input files by name and page count.
using Inputs = QList<QPair<QString, int>>;

// The inputs of the modes' table, shared by its rows.
const Inputs ModeInputs{{QStringLiteral("report.pdf"), 20},
                        {QStringLiteral("short.pdf"), 7},
                        {QStringLiteral("twelve.pdf"), 12},
                        {QStringLiteral("ten.pdf"), 10}};

// "split" on the built-in engine, for what the engine does not decide: no
// Java machine to start for every page count and every piece.
QStringList Builtin(const QStringList& arguments) {
    // The caller's arguments go after "split --engine builtin", so each caller passes only the
    // mode, the output and the inputs.
    return QStringList{QStringLiteral("split"), QStringLiteral("--engine"),
                       QStringLiteral("builtin")} +
           arguments;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void planFile_data();
    void planFile();
    void namesThatAreNotText_data();
    void namesThatAreNotText();
    void eachModeWritesItsPieces_data();
    void eachModeWritesItsPieces();
    void folderArgument();
    void unreadableAmongGood();
    void encryptedWithPasswordFile();
    void rangeBeyondFile();
    void missingOutputFolder();
    void reportReadBack();
    void reportNeverReplacesWhatTheRunReads_data();
    void reportNeverReplacesWhatTheRunReads();
    void pieceNeverReplacesWhatTheRunReads_data();
    void pieceNeverReplacesWhatTheRunReads();
    void planThatCannotReachItsReaderFails_data();
    void planThatCannotReachItsReaderFails();
    void keepEncryption_data();
    void keepEncryption();
    void repairedFileIsWorthKnowing();
    void existingFiles_data();
    void existingFiles();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void dryRunWritesNothing();
    void sameNameClashFailsTheRun();
    void controlCharactersNeverReachTheTerminal();
    void signalsStopTheRun_data();
    void signalsStopTheRun();
    void passwordFileThatNeverEnds();
    void hungToolIsEndedAtTheTimeout();
    void progressOffATerminalIsALinePerPiece();
    void namingPattern();
    void patternWithoutNumberWritesTheFirstOnly();
    void fewerPagesThanPartsFailsTheRun();
    void fileWithoutBookmarksIsNotSplit();
    void jsonPlanIsWhatTheRunWrites();
    void bookmarksKeptAndNamed();
    void piecesWithinTheSize();

private:
    // A read-only input made once in initTestCase.
    QString fixture(const QString& name) const { return m_fixtures->filePath(name); }
    // The stand-in that wrote its process id to `started` is gone, and the
    // output folder holds nothing.
    void toolEndedAndNothingWritten(const QString& started);

    // Made by initTestCase, not with the object: "-functions" ends the
    // program without destroying it.
    QScopedPointer<QTemporaryDir> m_fixtures;
    // Made again by init() for each test function, so every test starts with an empty "in" and
    // "out" and nothing leaks from the one before.
    QScopedPointer<QTemporaryDir> m_dir;
    // The folder where a test creates its own input files.
    QString m_in;
    // The output folder handed to the program. folderPieces and entryList read it afterwards.
    QString m_out;
};

// Everything here is needed by later tests: the program under test comes from TESSALINE_EXE, the
// pdftk rows need the real pdftk, and qpdf cuts page9.pdf out of a nine-page file.
void TestCli::initTestCase() {
    QVERIFY2(!qEnvironmentVariable("TESSALINE_EXE").isEmpty(), "TESSALINE_EXE is not set");
    QVERIFY2(QProcess::execute(QStringLiteral("pdftk"), {QStringLiteral("--version")}) == 0,
             "pdftk is missing: install pdftk-java");
    // Each mode input is made once and shared read-only, since the modes' rows only ever read
    // them.
    m_fixtures.reset(new QTemporaryDir);
    QVERIFY(m_fixtures->isValid());
    QVERIFY(QDir().mkpath(fixture(QStringLiteral("modes"))));
    for (const auto& [name, pages] : ModeInputs)
        makePdf(fixture(QStringLiteral("modes/") + name), pages);
    // Locked with pdftk's own user_pw, each under the name its pieces take.
    QVERIFY(QDir().mkpath(fixture(QStringLiteral("sesame"))));
    QVERIFY(QDir().mkpath(fixture(QStringLiteral("s3cret"))));
    QVERIFY(makeEncryptedPdf(fixture(QStringLiteral("sesame/locked.pdf")), 4,
                             QStringLiteral("open sesame")));
    QVERIFY(makeEncryptedPdf(fixture(QStringLiteral("s3cret/locked.pdf")), 2,
                             QStringLiteral("s3cret")));
    // A one-page file of another's, made from page 9 of a longer one.
    makePdf(fixture(QStringLiteral("nine.pdf")), 9);
    // qpdf's --pages with "." takes pages from the primary input, here page 9 alone. folderPieces
    // then lists the result as a one-page file showing page 9, and that tells it apart from any
    // piece a run writes.
    QVERIFY(QProcess::execute(QStringLiteral("qpdf"),
                              {fixture(QStringLiteral("nine.pdf")), QStringLiteral("--pages"),
                               QStringLiteral("."), QStringLiteral("9"), QStringLiteral("--"),
                               fixture(QStringLiteral("page9.pdf"))}) == 0);
}

// A fresh temporary folder per test function; resetting the pointer removes the previous test's
// folder.
void TestCli::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_in = m_dir->filePath(QStringLiteral("in"));
    m_out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_in));
    QVERIFY(QDir().mkpath(m_out));
}

// Each row names an edit made to the plan that "--every 2 --json" prints for a six-page a.pdf, the
// exit status expected from "--plan", the pieces left afterwards and a text standard error must
// contain. Status 1 means the run went ahead with problems; status 2 means the plan was refused
// before anything was written.
void TestCli::planFile_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("said");
    const auto list = [](const char* names) { return QString::fromLatin1(names).split(u' '); };
    // Every 2 pages of 6 gives 1-2, 3-4 and 5-6, named a-0001 to a-0003.
    QTest::newRow("unchanged: the pieces of the normal run")
        << QStringLiteral("none") << 0 << list("a-0001.pdf:1,2 a-0002.pdf:3,4 a-0003.pdf:5,6")
        << QStringLiteral("3 pieces written from 1 file");
    QTest::newRow("a piece removed")
        << QStringLiteral("remove") << 0 << list("a-0001.pdf:1,2 a-0003.pdf:5,6") << QString();
    // The first piece grows to last=4 with page 3 left out, so it holds 1,2,4; the second piece
    // goes away, and the third keeps its name.
    QTest::newRow("two pieces merged, renamed, a page left out")
        << QStringLiteral("merge") << 0 << list("a-0003.pdf:5,6 first-half.pdf:1,2,4") << QString();
    // Piece 3 becomes 5-9 on a six-page file. It alone is refused, and the two pieces before it
    // are still written.
    QTest::newRow("a page beyond the file")
        << QStringLiteral("beyond") << 1 << list("a-0001.pdf:1,2 a-0002.pdf:3,4")
        << QStringLiteral("range beyond the file's 6 pages");
    // The output folder becomes the input folder and piece 3 is named a.pdf. The input itself is
    // not in the expected list because planFile strips it out of the listing.
    QTest::newRow("an output that names an input")
        << QStringLiteral("input") << 1 << list("a-0001.pdf:1,2 a-0002.pdf:3,4")
        << QStringLiteral("a.pdf");
    // The input is rewritten with 7 pages, so its size no longer matches the plan's "size" and
    // nothing is written at all.
    QTest::newRow("the input changed since")
        << QStringLiteral("changed") << 1 << QStringList()
        << QStringLiteral("the file changed since the plan was made (size ");
    QTest::newRow("malformed") << QStringLiteral("malformed") << 2 << QStringList()
                               << QStringLiteral(": not JSON: ");
    QTest::newRow("another version")
        << QStringLiteral("version") << 2 << QStringList()
        << QStringLiteral("version: 2 is not a version this program carries out (1)");
    QTest::newRow("a name with a folder part")
        << QStringLiteral("folder name") << 2 << QStringList()
        << QStringLiteral("files[0].pieces[1].name: \"../x.pdf\" is not a bare file name");
    // Neither a size past any file nor a fractional one counts as a byte count, and both get the
    // same message.
    QTest::newRow("a size past any file") << QStringLiteral("huge size") << 2 << QStringList()
                                          << QStringLiteral("files[0].size: not a size in bytes");
    QTest::newRow("a size in part bytes") << QStringLiteral("part size") << 2 << QStringList()
                                          << QStringLiteral("files[0].size: not a size in bytes");
    // Names the program keeps for itself, or that no piece takes.
    QTest::newRow("the name of a part file")
        << QStringLiteral("part name") << 2 << QStringList()
        << QStringLiteral("files[0].pieces[1].name: \".tessaline-ABCDEF.part\" is a hidden name");
    QTest::newRow("a hidden name")
        << QStringLiteral("hidden name") << 2 << QStringList()
        << QStringLiteral("files[0].pieces[1].name: \".bashrc\" is a hidden name");
    QTest::newRow("another extension")
        << QStringLiteral("text name") << 2 << QStringList()
        << QStringLiteral("files[0].pieces[1].name: \"notes.txt\" does not end in \".pdf\"");
    // One input spelt two ways is one file: its two listings' pieces clash
    // by name like any two, pages and all.
    QTest::newRow("one input spelt two ways, one name")
        << QStringLiteral("twice") << 1 << list("a-0001.pdf:2,1 a-0002.pdf:4,3 a-0003.pdf:6,5")
        << QStringLiteral(" were replaced by pieces of ");
}

// A plan from --json carried out by --plan, as printed and as edited; every
// check of a normal run holds, and a plan that cannot be used is refused
// before anything is written.
void TestCli::planFile() {
    // The plan is printed first and then checked: version 1, the folder, and a size equal to the
    // input's size in bytes, which JSON carries as a double.
    QFETCH(QString, edit);
    QFETCH(int, status);
    QFETCH(QStringList, pieces);
    QFETCH(QString, said);
    const QString input = m_in + QStringLiteral("/a.pdf");
    testsupport::makePdf(input, 6);
    const Result printed =
        runTessaline(Builtin({QStringLiteral("--every"), QStringLiteral("2"),
                              QStringLiteral("--json"), QStringLiteral("--output"), m_out, input}));
    QCOMPARE(printed.status, 0);
    QJsonObject plan = QJsonDocument::fromJson(printed.out.toUtf8()).object();
    QCOMPARE(plan[QStringLiteral("version")].toInt(), 1);
    QCOMPARE(plan[QStringLiteral("folder")].toString(), m_out);
    QJsonArray files = plan[QStringLiteral("files")].toArray();
    QJsonObject file = files[0].toObject();
    QCOMPARE(file[QStringLiteral("size")].toDouble(), double(QFileInfo(input).size()));
    QJsonArray list = file[QStringLiteral("pieces")].toArray();
    QByteArray text;
    // The edits change copies. Each object or array taken out of the JSON is modified and then
    // written back into its parent, from the pieces list up to the plan.
    if (edit == QStringLiteral("remove")) {
        list.removeAt(1);
    } else if (edit == QStringLiteral("merge")) {
        QJsonObject first = list[0].toObject();
        first[QStringLiteral("last")] = 4;
        first[QStringLiteral("left_out")] = QJsonArray{3};
        first[QStringLiteral("name")] = QStringLiteral("first-half.pdf");
        list[0] = first;
        list.removeAt(1);
    } else if (edit == QStringLiteral("beyond")) {
        QJsonObject last = list[2].toObject();
        last[QStringLiteral("last")] = 9;
        list[2] = last;
    } else if (edit == QStringLiteral("input")) {
        QJsonObject last = list[2].toObject();
        last[QStringLiteral("name")] = QStringLiteral("a.pdf");
        list[2] = last;
        plan[QStringLiteral("folder")] = m_in;
    } else if (edit == QStringLiteral("changed")) {
        // The new 7-page file replaces the input after the plan was printed, so the plan's
        // recorded size is now stale.
        testsupport::makePdf(input, 7);
    } else if (edit == QStringLiteral("version")) {
        plan[QStringLiteral("version")] = 2;
    } else if (edit == QStringLiteral("huge size")) {
        file[QStringLiteral("size")] = 8.32e114;
    } else if (edit == QStringLiteral("part size")) {
        file[QStringLiteral("size")] = 1000.5;
    } else if (edit == QStringLiteral("folder name") || edit == QStringLiteral("part name") ||
               edit == QStringLiteral("hidden name") || edit == QStringLiteral("text name")) {
        const QHash<QString, QString> names{
            {QStringLiteral("folder name"), QStringLiteral("../x.pdf")},
            {QStringLiteral("part name"), QStringLiteral(".tessaline-ABCDEF.part")},
            {QStringLiteral("hidden name"), QStringLiteral(".bashrc")},
            {QStringLiteral("text name"), QStringLiteral("notes.txt")}};
        QJsonObject second = list[1].toObject();
        second[QStringLiteral("name")] = names.value(edit);
        list[1] = second;
    }
    file[QStringLiteral("pieces")] = list;
    files[0] = file;
    // Runs after files[0] is set, so the second listing copies the file entry with the edited
    // pieces already in it.
    if (edit == QStringLiteral("twice")) {
        // The same pieces' names for pages in another order.
        QJsonObject again = file;
        again[QStringLiteral("input")] = QString(m_in + QStringLiteral("/./a.pdf"));
        QJsonArray reversed;
        for (const QJsonValue& piece : std::as_const(list)) {
            QJsonObject turned = piece.toObject();
            // first and last are swapped on each piece: 1-2 becomes 2-1, which writes page 2
            // before page 1.
            turned[QStringLiteral("first")] = piece[QStringLiteral("last")];
            turned[QStringLiteral("last")] = piece[QStringLiteral("first")];
            reversed.append(turned);
        }
        again[QStringLiteral("pieces")] = reversed;
        files.append(again);
    }
    plan[QStringLiteral("files")] = files;
    // For "malformed", only the first 40 bytes of the printed plan are kept, which cuts the JSON
    // off part way.
    text = edit == QStringLiteral("malformed") ? printed.out.toUtf8().left(40)
                                               : QJsonDocument(plan).toJson();
    const QString planPath = m_dir->filePath(QStringLiteral("plan.json"));
    testsupport::writeBytes(planPath, text);
    // Only the "input" edit moves the output to the input folder, so that is the folder listed
    // afterwards.
    const QString out = edit == QStringLiteral("input") ? m_in : m_out;
    const Result r = runTessaline(Builtin({QStringLiteral("--plan"), planPath}));
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QStringList written = testsupport::folderPieces(out);
    // The input's own entry is dropped whether it has 6 or 7 pages, so only pieces are compared.
    written.removeAll(QStringLiteral("a.pdf:1,2,3,4,5,6"));
    written.removeAll(QStringLiteral("a.pdf:1,2,3,4,5,6,7"));
    QCOMPARE(written, pieces);
    // The input is never touched.
    QCOMPARE(testsupport::pagesOf(input).size(), edit == QStringLiteral("changed") ? 7 : 6);
}

void TestCli::namesThatAreNotText_data() {
    // The value is passed through the shell's printf, so its octal escapes become raw bytes before
    // the program sees them.
    QTest::addColumn<QString>("given"); // the path given, as printf writes it, under the folder
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("said");
    // Each of the two bad bytes shows as one U+FFFD. Two pages under "--every 5" make a single
    // piece.
    const QString bad = QStringLiteral("bad\uFFFD\uFFFD-0001.pdf:1,2");
    // The scan splits the badly named file and plain.pdf, but it leaves out the folder whose name
    // holds a control byte and names it on standard error, escaped, so the run ends with 1.
    QTest::newRow("a file in a folder scanned")
        << QStringLiteral("in") << QStringList() << 1
        << QStringList{bad, QStringLiteral("plain-0001.pdf:1")}
        << QStringLiteral("in/dir\\u0001x: a folder left out: its name holds characters that "
                          "cannot be used safely; rename it to split its files");
    // Given by name, only the bad file is split, with no folder left out, so the run ends with 0.
    QTest::newRow("a file given by name")
        << QStringLiteral("in/bad\\377\\376.pdf") << QStringList() << 0 << QStringList{bad}
        << QStringLiteral("Processing: bad\uFFFD\uFFFD.pdf");
    // With --json nothing is written, yet the plan still lists both inputs and the folder left
    // out, and the run ends with 1.
    QTest::newRow("the plan names both and the folder left out")
        << QStringLiteral("in") << QStringList{QStringLiteral("--json")} << 1 << QStringList()
        << QString();
}

// A name that is not valid UTF-8 (old archives, other systems) is split like
// any other, shown with U+FFFD for each bad byte; a folder the scan does not
// enter for its name is named; nothing is left out in silence.
void TestCli::namesThatAreNotText() {
    QFETCH(QString, given);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, pieces);
    QFETCH(QString, said);
    testsupport::makePdf(m_in + QStringLiteral("/plain.pdf"), 1);
    const QString in = m_in;
    // Names made and given as bytes: QProcess would encode them as text.
    const auto shell = [](const QString& script, const QStringList& arguments) {
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"),
                 QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments);
        sh.waitForFinished(120000);
        return Result{sh.exitCode(), QString::fromUtf8(sh.readAllStandardOutput()),
                      QString::fromUtf8(sh.readAllStandardError())};
    };
    // QTemporaryDir cannot remove names that are not text: the shell does.
    const auto removeAll =
        qScopeGuard([&] { shell(QStringLiteral("rm -rf -- \"$1\""), {m_dir->path()}); });
    testsupport::makePdf(m_in + QStringLiteral("/two.pdf"), 2);
    // Inside the input folder, two.pdf is renamed to a name made of raw bytes, and a folder whose
    // name holds a control byte gets a copy of plain.pdf.
    QCOMPARE(
        shell(QStringLiteral("cd \"$1\" && mv two.pdf \"$(printf 'bad\\377\\376.pdf')\" && "
                             "d=\"$(printf 'dir\\001x')\" && mkdir \"$d\" && cp plain.pdf \"$d/\""),
              {in})
            .status,
        0);
    // The shell changes to the temporary folder, so "in" in the rows is relative to it. Row
    // options reach the program through "$@" after "shift 4", between "--every 5" and "--output".
    const Result r = shell(
        QStringLiteral("cd \"$1\" && exe=\"$2\" && out=\"$3\" && given=\"$(printf \"$4\")\" "
                       "&& shift 4 && exec \"$exe\" split --engine builtin --every 5 \"$@\" "
                       "--output \"$out\" \"$given\""),
        QStringList{m_dir->path(), qEnvironmentVariable("TESSALINE_EXE"), m_out, given} + options);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QCOMPARE(testsupport::folderPieces(m_out), pieces);
    if (options.contains(QStringLiteral("--json"))) {
        const QJsonObject plan = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QStringList inputs;
        // Only file names are compared, since the plan's input paths carry the temporary folder.
        for (const QJsonValue file : plan[QStringLiteral("files")].toArray())
            inputs.append(QFileInfo(file[QStringLiteral("input")].toString()).fileName());
        QCOMPARE(inputs,
                 (QStringList{QStringLiteral("bad\uFFFD\uFFFD.pdf"), QStringLiteral("plain.pdf")}));
        QCOMPARE(
            plan[QStringLiteral("left_out")][0][QStringLiteral("problem")][QStringLiteral("kind")]
                .toString(),
            QStringLiteral("folder_left_out"));
    }
}

// Every mode end to end with each engine: the pdftk rows run the real pdftk
// for every page count and every piece.
void TestCli::eachModeWritesItsPieces_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("inputs");  // of ModeInputs, given in this order
    QTest::addColumn<QStringList>("options"); // after "split", before --output
    QTest::addColumn<QStringList>("pieces");  // the output folder, as folderPieces() lists it
    QTest::addColumn<QString>("err"); // all that standard error shows; <out> the output folder

    // The same four rows are added for each engine. For builtin, said() removes the per-piece
    // "Please wait.." lines, so both engines share one expected text.
    for (const char* engine : {"pdftk", "builtin"}) {
        const QString name = QString::fromLatin1(engine);
        // Standard error is not a terminal here: one line per caption, in
        // order. The built-in engine writes a file's pieces on worker
        // threads, with no caption for each piece.
        const auto said = [&name](const char* lines) {
            QStringList kept = QString::fromLatin1(lines).split(u'\n');
            if (name == QStringLiteral("builtin"))
                kept.removeIf(
                    [](const QString& line) { return line.startsWith(u"Please wait.. "); });
            return kept.join(u'\n');
        };
        // --every 10 on 20 and 7 pages gives 1-10 and 11-20, then a single short piece of 7.
        QTest::addRow("%s, every N", engine)
            << name << QStringList{QStringLiteral("report.pdf"), QStringLiteral("short.pdf")}
            << words("--every 10")
            << QStringList{QStringLiteral("report-0001.pdf:1,2,3,4,5,6,7,8,9,10"),
                           QStringLiteral("report-0002.pdf:11,12,13,14,15,16,17,18,19,20"),
                           QStringLiteral("short-0001.pdf:1,2,3,4,5,6,7")}
            << said("Processing: report.pdf\n"
                    "Please wait.. 1 of 2\n"
                    "Please wait.. 2 of 2\n"
                    "Processing: short.pdf\n"
                    "Please wait.. 1 of 1\n"
                    "Done.\n"
                    "3 pieces written from 2 files to <out>.\n");
        // Quiet, and all went well: nothing at all.
        QTest::addRow("%s, ranges, quiet", engine)
            << name << QStringList{QStringLiteral("twelve.pdf")}
            << QStringList{QStringLiteral("--ranges"), QStringLiteral("2-6, 8-10"),
                           QStringLiteral("--quiet")}
            << QStringList{QStringLiteral("twelve-0001.pdf:2,3,4,5,6"),
                           QStringLiteral("twelve-0002.pdf:8,9,10")}
            << QString();
        // --parts 3 on 10 pages puts the extra page in the first part: 4, 3 and 3 pages.
        QTest::addRow("%s, equal parts", engine)
            << name << QStringList{QStringLiteral("ten.pdf")} << words("--parts 3")
            << QStringList{QStringLiteral("ten-0001.pdf:1,2,3,4"),
                           QStringLiteral("ten-0002.pdf:5,6,7"),
                           QStringLiteral("ten-0003.pdf:8,9,10")}
            << said("Processing: ten.pdf\n"
                    "Please wait.. 1 of 3\n"
                    "Please wait.. 2 of 3\n"
                    "Please wait.. 3 of 3\n"
                    "Done.\n"
                    "3 pieces written from 1 file to <out>.\n");
        // "end-1" runs backwards, from the last page to the first.
        QTest::addRow("%s, open ranges", engine)
            << name << QStringList{QStringLiteral("ten.pdf")}
            << QStringList{QStringLiteral("--ranges"), QStringLiteral("8-,end-1, -2")}
            << QStringList{QStringLiteral("ten-0001.pdf:8,9,10"),
                           QStringLiteral("ten-0002.pdf:10,9,8,7,6,5,4,3,2,1"),
                           QStringLiteral("ten-0003.pdf:1,2")}
            << said("Processing: ten.pdf\n"
                    "Please wait.. 1 of 3\n"
                    "Please wait.. 2 of 3\n"
                    "Please wait.. 3 of 3\n"
                    "Done.\n"
                    "3 pieces written from 1 file to <out>.\n");
    }
}

void TestCli::eachModeWritesItsPieces() {
    QFETCH(QString, engine);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, options);
    QFETCH(QStringList, pieces);
    QFETCH(QString, err);
    // The engine comes from the row, so this test does not use Builtin(); the inputs follow
    // "--output" in the row's order.
    QStringList arguments =
        QStringList{QStringLiteral("split"), QStringLiteral("--engine"), engine} + options +
        QStringList{QStringLiteral("--output"), m_out};
    for (const QString& name : inputs)
        arguments.append(fixture(QStringLiteral("modes/") + name));
    const Result r = runTessaline(arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(folderPieces(m_out), pieces);
    // The whole standard error is compared, not just part of it, so any extra or reordered line
    // fails the row.
    QCOMPARE(r.err, QString(err).replace(QStringLiteral("<out>"), m_out));
}

void TestCli::folderArgument() {
    // The same files and order as "Add All PDF File(s) In Folder": the folder
    // first, then the next level; case ignored; "~" and other extensions left.
    QVERIFY(QDir().mkpath(m_in + QStringLiteral("/sub")));
    // Page counts differ per file so the expected names show the split: 2 pieces of a.pdf and 3 of
    // b.PDF.
    makePdf(m_in + QStringLiteral("/a.pdf"), 2);
    makePdf(m_in + QStringLiteral("/sub/b.PDF"), 3);
    makePdf(m_in + QStringLiteral("/~lock.pdf"), 1);
    QFile notes(m_in + QStringLiteral("/notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("plain text, not a PDF\n");
    notes.close();
    // The "=" forms of the options are exercised here.
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every=1"), QStringLiteral("--output=") + m_out, m_in}));
    QCOMPARE(r.status, 0);
    // The piece names keep the input's extension case, b-0001.PDF. notes.txt and ~lock.pdf add no
    // pieces.
    QStringList pieces = QDir(m_out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(pieces, QStringList({QStringLiteral("a-0001.pdf"), QStringLiteral("a-0002.pdf"),
                                  QStringLiteral("b-0001.PDF"), QStringLiteral("b-0002.PDF"),
                                  QStringLiteral("b-0003.PDF")}));
    // a.pdf is processed before sub/b.PDF, so the top level comes before the next level down.
    QVERIFY(r.err.indexOf(QStringLiteral("Processing: a.pdf")) <
            r.err.indexOf(QStringLiteral("Processing: b.PDF")));

    // An extension typed with its dot finds the same files.
    const QString dotted = m_dir->filePath(QStringLiteral("dotted"));
    QVERIFY(QDir().mkpath(dotted));
    const Result withDot =
        runTessaline(Builtin({QStringLiteral("--every=1"), QStringLiteral("--ext=.PDF"),
                              QStringLiteral("--output=") + dotted, m_in}));
    QCOMPARE(withDot.status, 0);
    QCOMPARE(QDir(dotted).entryList(QDir::Files, QDir::Name), pieces);

    // "*" takes every file, the text file too (which then cannot be read).
    const Result all = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("5"), QStringLiteral("--ext"),
                 QStringLiteral("*"), QStringLiteral("--output"), m_out, m_in}));
    QCOMPARE(all.status, 1);
    QVERIFY2(
        all.err.contains(QStringLiteral("Unable to read: ") + m_in + QStringLiteral("/notes.txt")),
        qPrintable(all.err));
}

// One unreadable file among good ones fails the run but stops neither of the others.
void TestCli::unreadableAmongGood() {
    makePdf(m_in + QStringLiteral("/one.pdf"), 2);
    QFile bad(m_in + QStringLiteral("/broken.pdf"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a PDF\n");
    bad.close();
    makePdf(m_in + QStringLiteral("/three.pdf"), 2);
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("1"), QStringLiteral("--output"), m_out,
                 m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/broken.pdf"),
                 m_in + QStringLiteral("/three.pdf")}));
    QCOMPARE(r.status, 1);
    // Exactly one read failure is reported, so the good files add none.
    QCOMPARE(r.err.count(QStringLiteral("Unable to read: ")), 1);
    // The message's CRs come out as line breaks.
    QVERIFY(r.err.contains(QStringLiteral("Unable to read: ") + m_in +
                           QStringLiteral("/broken.pdf\n\nMaybe this PDF is password protected.")));
    QVERIFY(!r.err.contains(u'\r'));
    // Checking the second piece of each good file shows each one was split all the way through.
    QVERIFY(QFile::exists(m_out + QStringLiteral("/one-0002.pdf")));
    QVERIFY(QFile::exists(m_out + QStringLiteral("/three-0002.pdf")));
}

// The password reaches pdftk (on its standard input): the real pdftk.
void TestCli::encryptedWithPasswordFile() {
    const QString locked = fixture(QStringLiteral("sesame/locked.pdf"));
    const QString pwFile = m_dir->filePath(QStringLiteral("pw.txt"));
    QFile file(pwFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // As an editor may save it: a byte-order mark, CR LF line ends.
    file.write("\xEF\xBB\xBFopen sesame\r\nsecond line is ignored\r\n");
    file.close();

    // No --engine is given, so this uses the default engine; the file comment has the real pdftk
    // deciding here.
    const Result r = runTessaline({QStringLiteral("split"), QStringLiteral("--every"),
                                   QStringLiteral("2"), QStringLiteral("--password-file"), pwFile,
                                   QStringLiteral("--output"), m_out, locked});
    QCOMPARE(r.status, 0);
    QCOMPARE(pagesOf(m_out + QStringLiteral("/locked-0002.pdf")), QList<int>({3, 4}));
    // The password never appears in what the program prints.
    QVERIFY(!r.err.contains(QStringLiteral("open sesame")));

    // Without the password the file cannot be read.
    const Result none =
        runTessaline({QStringLiteral("split"), QStringLiteral("--every"), QStringLiteral("2"),
                      QStringLiteral("--output"), m_out, locked});
    QCOMPARE(none.status, 1);
    QVERIFY(none.err.contains(QStringLiteral("Unable to read: ") + locked));
}

void TestCli::rangeBeyondFile() {
    makePdf(m_in + QStringLiteral("/three.pdf"), 3);
    const Result r = runTessaline(
        Builtin({QStringLiteral("--ranges"), QStringLiteral("1-2,5-6"), QStringLiteral("--output"),
                 m_out, m_in + QStringLiteral("/three.pdf")}));
    QCOMPARE(r.status, 1);
    QVERIFY(QFile::exists(m_out + QStringLiteral("/three-0001.pdf")));
    QVERIFY2(r.err.contains(QStringLiteral("Some pieces could not be written:\n") + m_out +
                            QStringLiteral("/three-0002.pdf")),
             qPrintable(r.err));
}

// Pieces of an encrypted file open without a password unless asked to
// keep it; either way the closing message says what became of it.
void TestCli::keepEncryption_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("qpdfSays"); // qpdf --requires-password: 0 yes, 2 not encrypted
    for (const char* engine : {"pdftk", "builtin"}) {
        QTest::addRow("%s, kept", engine) << QString::fromLatin1(engine) << true << 0;
        QTest::addRow("%s, dropped and noted", engine) << QString::fromLatin1(engine) << false << 2;
    }
}

void TestCli::keepEncryption() {
    QFETCH(QString, engine);
    QFETCH(bool, keep);
    QFETCH(int, qpdfSays);
    // The two-page fixture split with --every 1 gives locked-0001.pdf, which the qpdf call probes.
    const QString locked = fixture(QStringLiteral("s3cret/locked.pdf"));
    const QString passwordFile = m_dir->filePath(QStringLiteral("pw"));
    writeBytes(passwordFile, "s3cret\n");
    QStringList arguments{QStringLiteral("split"),
                          QStringLiteral("--every"),
                          QStringLiteral("1"),
                          QStringLiteral("--engine"),
                          engine,
                          QStringLiteral("--password-file"),
                          passwordFile,
                          QStringLiteral("--output"),
                          m_out};
    if (keep)
        arguments << QStringLiteral("--keep-encryption");
    // The locked file goes last, after --keep-encryption when the row asks for it.
    const Result r = runTessaline(arguments + QStringList{locked});
    QCOMPARE(r.status, 0);
    const QString piece = m_out + QStringLiteral("/locked-0001.pdf");
    QCOMPARE(
        QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), piece}),
        qpdfSays);
    const QString note = QStringLiteral("These files have a password; their pieces open without "
                                        "one:\n") +
                         locked;
    // The note about pieces opening without a password appears only when the encryption was
    // dropped.
    QCOMPARE(r.err.contains(note), !keep);
}

// A damaged file the reader repairs is split as read and listed under
// "Worth knowing:" with the reader's first warning; the run fails.
void TestCli::repairedFileIsWorthKnowing() {
    const QString damaged = m_in + QStringLiteral("/damaged.pdf");
    makePdf(damaged, 3);
    QByteArray bytes = readBytes(damaged);
    // The file is cut at its last "startxref", and the tail written in its place points to a
    // cross-reference offset that holds none, so the reader has to repair the file to read it.
    const qsizetype at = bytes.lastIndexOf("startxref");
    QVERIFY(at > 0);
    bytes.truncate(at);
    bytes += "startxref\n999999\n%%EOF\n"; // a cross-reference table that is not there
    writeBytes(damaged, bytes);
    const Result r =
        runTessaline({QStringLiteral("split"), QStringLiteral("--every"), QStringLiteral("1"),
                      QStringLiteral("--engine"), QStringLiteral("builtin"),
                      QStringLiteral("--output"), m_out, damaged});
    QCOMPARE(r.status, 1);
    // All three pages still come out as pieces, and only the note under "Worth knowing:" makes the
    // exit status 1.
    QCOMPARE(folderPieces(m_out).size(), 3);
    QVERIFY2(r.err.contains(QStringLiteral("Worth knowing:\n") + damaged +
                            QStringLiteral(": the file is damaged and was read by repairing it: ")),
             qPrintable(r.err));
}

// --report writes what the run did, for scripts: every piece written or
// not and why, every file and its problem.
// The report is an output: it never replaces an input, the plan or the
// password file. Refused before anything is read or written, naming both.
void TestCli::reportNeverReplacesWhatTheRunReads_data() {
    // Each report path is relative to the temporary folder. link.pdf is a symbolic link to the
    // input, made in the test.
    QTest::addColumn<QString>("report"); // in the temporary folder
    QTest::addColumn<QString>("said");
    QTest::newRow("the input") << QStringLiteral("in/a.pdf") << QStringLiteral("is the input ");
    // The "..", "." and link spellings show the comparison is by the file reached, not by the text
    // of the path.
    QTest::newRow("the input by another spelling")
        << QStringLiteral("in/../in/./a.pdf") << QStringLiteral("is the input ");
    QTest::newRow("the input through a link")
        << QStringLiteral("link.pdf") << QStringLiteral("is the input ");
    QTest::newRow("the password file")
        << QStringLiteral("pw.txt") << QStringLiteral("is the password file");
}

void TestCli::reportNeverReplacesWhatTheRunReads() {
    QFETCH(QString, report);
    QFETCH(QString, said);
    const QString input = m_in + QStringLiteral("/a.pdf");
    makePdf(input, 3);
    const QByteArray inputBytes = readBytes(input);
    QVERIFY(QFile::link(input, m_dir->filePath(QStringLiteral("link.pdf"))));
    writeBytes(m_dir->filePath(QStringLiteral("pw.txt")), "\n");
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("1"), QStringLiteral("--password-file"),
                 m_dir->filePath(QStringLiteral("pw.txt")), QStringLiteral("--report"),
                 m_dir->filePath(report), QStringLiteral("--output"), m_out, input}));
    // Status 2 means the run was refused before it read the input or wrote any piece, and the
    // input and the password file keep their bytes.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("--report ") + m_dir->filePath(report) +
                            QStringLiteral(": ") + said),
             qPrintable(r.err));
    QCOMPARE(readBytes(input), inputBytes);
    QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("pw.txt"))), QByteArray("\n"));
    QCOMPARE(folderPieces(m_out), QStringList());
}

// A piece that would land on the report, the plan or the password file (each
// named like a piece here) is not written, says why and fails the run; the
// file stays as it was.
void TestCli::pieceNeverReplacesWhatTheRunReads_data() {
    QTest::addColumn<QString>("name"); // the piece's name, in the output folder
    QTest::addColumn<QString>("option");
    QTest::newRow("the report") << QStringLiteral("run.pdf") << QStringLiteral("--report");
    QTest::newRow("the plan") << QStringLiteral("plan.pdf") << QStringLiteral("--plan");
    QTest::newRow("the password file")
        << QStringLiteral("pw.pdf") << QStringLiteral("--password-file");
}

void TestCli::pieceNeverReplacesWhatTheRunReads() {
    QFETCH(QString, name);
    QFETCH(QString, option);
    const QString input = m_in + QStringLiteral("/a.pdf");
    makePdf(input, 2);
    // The plan, the password file and the report are all placed in the output folder under .pdf
    // names, so a renamed piece can land on any of them.
    const QString planPath = m_out + QStringLiteral("/plan.pdf");
    // With --every 1 on 2 pages the plan has two pieces, and the second is renamed to the row's
    // file.
    const Result printed =
        runTessaline(Builtin({QStringLiteral("--every"), QStringLiteral("1"),
                              QStringLiteral("--json"), QStringLiteral("--output"), m_out, input}));
    QCOMPARE(printed.status, 0);
    QJsonObject plan = QJsonDocument::fromJson(printed.out.toUtf8()).object();
    QJsonArray files = plan[QStringLiteral("files")].toArray();
    QJsonObject file = files[0].toObject();
    QJsonArray pieces = file[QStringLiteral("pieces")].toArray();
    QJsonObject second = pieces[1].toObject();
    second[QStringLiteral("name")] = name;
    pieces[1] = second;
    file[QStringLiteral("pieces")] = pieces;
    files[0] = file;
    plan[QStringLiteral("files")] = files;
    writeBytes(planPath, QJsonDocument(plan).toJson());
    // The plan's bytes are taken after writing, so the check below compares against exactly what
    // is on disk.
    const QByteArray planBytes = readBytes(planPath);
    const QString passwords = m_out + QStringLiteral("/pw.pdf");
    writeBytes(passwords, "\n");
    const QString report = m_out + QStringLiteral("/run.pdf");
    writeBytes(report, "earlier");

    // Each row passes only its own option. The file the run does not use keeps its content, and in
    // the plan row it also takes no piece.
    QStringList arguments{QStringLiteral("--plan"), planPath};
    if (option == QStringLiteral("--report"))
        arguments += QStringList{option, report};
    if (option == QStringLiteral("--password-file"))
        arguments += QStringList{option, passwords};
    const Result r = runTessaline(Builtin(arguments));
    QCOMPARE(r.status, 1);
    // The first piece a-0001.pdf is still written: only the clashing piece is refused, and it
    // makes the status 1.
    QVERIFY2(r.err.contains(QStringLiteral(", which this run reads or writes")), qPrintable(r.err));
    QCOMPARE(readBytes(planPath), planBytes);
    QCOMPARE(readBytes(passwords), QByteArray("\n"));
    if (option == QStringLiteral("--report")) {
        // The report is whole, and names the piece it kept out.
        const QJsonObject written = QJsonDocument::fromJson(readBytes(report)).object();
        QCOMPARE(written[QStringLiteral("pieces_written")], QJsonValue(1));
        const QJsonValue kept = written[QStringLiteral("files")][0][QStringLiteral("pieces")][1];
        QCOMPARE(kept[QStringLiteral("result")][QStringLiteral("kind")],
                 QJsonValue(QStringLiteral("replaces_run_file")));
    } else {
        QCOMPARE(readBytes(report), QByteArray("earlier"));
    }
    QVERIFY(QFile::exists(m_out + QStringLiteral("/a-0001.pdf")));
}

// A plan that cannot all reach standard output (a full disk) fails the run
// and says so; it is never taken for a plan shown.
void TestCli::planThatCannotReachItsReaderFails_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("JSON") << QStringLiteral("--json");
    QTest::newRow("text") << QStringLiteral("--dry-run");
}

void TestCli::planThatCannotReachItsReaderFails() {
    QFETCH(QString, form);
    const QString input = m_in + QStringLiteral("/a.pdf");
    makePdf(input, 2);
    // The program's standard output is sent to /dev/full, where every write fails with "No space
    // left on device", for both the JSON and the text plan.
    QProcess sh;
    sh.start(QStringLiteral("sh"),
             {QStringLiteral("-c"), QStringLiteral("exec \"$@\" > /dev/full"), QStringLiteral("sh"),
              builtProgram(), QStringLiteral("split"), QStringLiteral("--engine"),
              QStringLiteral("builtin"), QStringLiteral("--every"), QStringLiteral("1"), form,
              QStringLiteral("--output"), m_out, input});
    QVERIFY(sh.waitForFinished(60000));
    QCOMPARE(sh.exitCode(), 1);
    const QString err = QString::fromUtf8(sh.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("the plan cannot be written to standard output: No space "
                                         "left on device")),
             qPrintable(err));
}

void TestCli::reportReadBack() {
    const QString good = m_in + QStringLiteral("/good.pdf");
    const QString bad = m_in + QStringLiteral("/bad.pdf");
    makePdf(good, 5);
    writeBytes(bad, "not a PDF");
    const QString report = m_dir->filePath(QStringLiteral("report.json"));
    // The good five-page file with "1-2, 4-9" plans two pieces, the second beyond the file.
    // bad.pdf plans none, so pieces_planned is 2.
    const Result r = runTessaline(
        Builtin({QStringLiteral("--ranges"), QStringLiteral("1-2, 4-9"), QStringLiteral("--output"),
                 m_out, QStringLiteral("--report"), report, good, bad}));
    QCOMPARE(r.status, 1);
    const QJsonObject root = QJsonDocument::fromJson(readBytes(report)).object();
    QCOMPARE(root[QStringLiteral("version")], QJsonValue(1));
    QCOMPARE(root[QStringLiteral("end")], QJsonValue(QStringLiteral("finished")));
    QCOMPARE(root[QStringLiteral("succeeded")], QJsonValue(false));
    QCOMPARE(root[QStringLiteral("folder")], QJsonValue(m_out));
    QCOMPARE(root[QStringLiteral("files_listed")], QJsonValue(2));
    QCOMPARE(root[QStringLiteral("pieces_planned")], QJsonValue(2));
    QCOMPARE(root[QStringLiteral("pieces_written")], QJsonValue(1));
    const QJsonArray files = root[QStringLiteral("files")].toArray();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0][QStringLiteral("input")], QJsonValue(good));
    const QJsonArray pieces = files[0][QStringLiteral("pieces")].toArray();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces[0][QStringLiteral("written")], QJsonValue(true));
    // A written piece has a null "result". A piece that was not written carries a "result" whose
    // "kind" gives the reason.
    QVERIFY(pieces[0][QStringLiteral("result")].isNull());
    QCOMPARE(pieces[0][QStringLiteral("output")],
             QJsonValue(m_out + QStringLiteral("/good-0001.pdf")));
    QCOMPARE(pieces[1][QStringLiteral("written")], QJsonValue(false));
    QCOMPARE(pieces[1][QStringLiteral("result")][QStringLiteral("kind")],
             QJsonValue(QStringLiteral("beyond_file")));
    QCOMPARE(files[1][QStringLiteral("input")], QJsonValue(bad));
    QCOMPARE(files[1][QStringLiteral("readable")], QJsonValue(false));
    QCOMPARE(files[1][QStringLiteral("problem")][QStringLiteral("kind")],
             QJsonValue(QStringLiteral("not_pdf")));
    QCOMPARE(folderPieces(m_out), QStringList{QStringLiteral("good-0001.pdf:1,2")});

    // A report that cannot be written says so and fails the run.
    const Result unwritten = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("5"), QStringLiteral("--output"), m_out,
                 QStringLiteral("--report"),
                 m_dir->filePath(QStringLiteral("no/such/folder/report.json")), good}));
    QCOMPARE(unwritten.status, 1);
    QVERIFY2(unwritten.err.contains(QStringLiteral("the report cannot be written to ")),
             qPrintable(unwritten.err));
}

// A file that is there already under a piece's name: replaced and counted,
// kept beside it, skipped, or nothing of that input written.
void TestCli::existingFiles_data() {
    // Each row gives the --existing value, the exit status, the folder afterwards and a text the
    // closing message must hold. An empty section means no "there already" text may appear at all.
    QTest::addColumn<QString>("policy"); // "" for the default
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("pieces");              // the output folder afterwards
    QTest::addColumn<QString>("section");                 // what the closing message lists
    const QString there = QStringLiteral("a-0001.pdf:9"); // the file that was there
    QTest::newRow("default: replace")
        << QString() << 0
        << QStringList{QStringLiteral("a-0001.pdf:1"), QStringLiteral("a-0002.pdf:2")}
        << QStringLiteral("These pieces replaced files of the same name that were there "
                          "before:\n<out>/a-0001.pdf\n");
    QTest::newRow("replace") << QStringLiteral("replace") << 0
                             << QStringList{QStringLiteral("a-0001.pdf:1"),
                                            QStringLiteral("a-0002.pdf:2")}
                             << QStringLiteral("These pieces replaced files of the same name "
                                               "that were there before:\n<out>/a-0001.pdf\n");
    // keep-both writes the new first piece beside the old file as a-0001-2.pdf.
    QTest::newRow("keep both") << QStringLiteral("keep-both") << 0
                               << QStringList{QStringLiteral("a-0001-2.pdf:1"), there,
                                              QStringLiteral("a-0002.pdf:2")}
                               << QString();
    QTest::newRow("skip") << QStringLiteral("skip") << 1
                          << QStringList{there, QStringLiteral("a-0002.pdf:2")}
                          << QStringLiteral("Some pieces could not be written:\n<out>/a-0001.pdf: "
                                            "a file of that name was there already and was left "
                                            "as it was\n");
    // With fail, neither piece of a.pdf is written, only the old a-0001.pdf remains, and the input
    // is named under "These files were not split".
    QTest::newRow("fail") << QStringLiteral("fail") << 1 << QStringList{there}
                          << QStringLiteral("These files were not split:\n<in>/a.pdf: a-0001.pdf "
                                            "was there already, so nothing of this file was "
                                            "written\n");
}

void TestCli::existingFiles() {
    QFETCH(QString, policy);
    QFETCH(int, status);
    QFETCH(QStringList, pieces);
    QFETCH(QString, section);
    makePdf(m_in + QStringLiteral("/a.pdf"), 2);
    // The one-page file showing page 9 sits under the first piece's name, so the listing reads
    // a-0001.pdf:9 while it is untouched.
    QVERIFY(
        QFile::copy(fixture(QStringLiteral("page9.pdf")), m_out + QStringLiteral("/a-0001.pdf")));
    QStringList arguments = Builtin(
        {QStringLiteral("--every"), QStringLiteral("1"), QStringLiteral("--output"), m_out});
    if (!policy.isEmpty())
        arguments << QStringLiteral("--existing") << policy;
    arguments << m_in + QStringLiteral("/a.pdf");

    // The dry run says which pieces meet a file that is there.
    const Result dry = runTessaline(arguments + QStringList{QStringLiteral("--json")});
    const QJsonArray planned = QJsonDocument::fromJson(dry.out.toUtf8())
                                   .object()[QStringLiteral("files")][0][QStringLiteral("pieces")]
                                   .toArray();
    if (policy.isEmpty() || policy == QStringLiteral("replace"))
        QCOMPARE(planned.at(0)[QStringLiteral("replaces_existing")], QJsonValue(true));
    QCOMPARE(folderPieces(m_out), QStringList{QStringLiteral("a-0001.pdf:9")});

    const Result r = runTessaline(arguments);
    QCOMPARE(r.status, status);
    QCOMPARE(folderPieces(m_out), pieces);
    QString expected = section;
    // Both placeholders in the expected text become this test's folders.
    expected.replace(QStringLiteral("<out>"), m_out).replace(QStringLiteral("<in>"), m_in);
    if (section.isEmpty())
        QVERIFY2(!r.err.contains(QStringLiteral("there already")), qPrintable(r.err));
    else
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
}

void TestCli::missingOutputFolder() {
    makePdf(m_in + QStringLiteral("/a.pdf"), 2);
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("1"), QStringLiteral("--output"),
                 m_dir->filePath(QStringLiteral("nowhere")), m_in + QStringLiteral("/a.pdf")}));
    // A missing output folder is refused with status 2, before any input is read.
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(QStringLiteral("Folder does not exist. Please select another folder.")));
}

void TestCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    // Each row is one command line split into words and a text its error must contain. Every row
    // must also end with status 2 and the short usage.
    const auto row = [](const char* name, const char* line, const char* named) {
        QTest::newRow(name) << words(line) << QString::fromLatin1(named);
    };
    row("unknown command", "splitt --every 2 --output /tmp x.pdf", "unknown command splitt");
    row("unknown option", "split --frobnicate x.pdf", "--frobnicate");
    row("neither mode", "split --output /tmp x.pdf", "--every");
    row("both modes", "split --every 2 --ranges 1-2 --output /tmp x.pdf", "--ranges");
    row("every zero", "split --every 0 --output /tmp x.pdf", "--every");
    row("every not a number", "split --every 2.5 --output /tmp x.pdf", "--every");
    row("value missing", "split --every 2 x.pdf --output", "--output");
    row("no output", "split --every 2 x.pdf", "--output");
    row("no paths", "split --every 2 --output /tmp", "no PDF file");
    // A password is only ever taken from a file; an inline --password is refused, and the check in
    // usageErrors confirms the value is not echoed.
    row("password as argument", "split --every 2 --password secret --output /tmp x.pdf",
        "--password-file");
    row("unreadable password file",
        "split --every 2 --password-file /nonexistent/pw --output /tmp x.pdf", "/nonexistent/pw");
}

void TestCli::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const Result r = runTessaline(arguments);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(named), qPrintable(r.err));
    // The error starts with the program's name and the problem, shows the synopsis, and ends by
    // pointing at --help. The full help, with its "Exit status" part, is not printed.
    QVERIFY2(r.err.contains(QStringLiteral("Usage: tessaline split")), qPrintable(r.err));
    // The problem stays in sight: the synopsis and where the rest is, not the
    // whole help.
    QVERIFY2(r.err.startsWith(QStringLiteral("tessaline: ")), qPrintable(r.err));
    QVERIFY(
        r.err.endsWith(QStringLiteral("Run \"tessaline --help\" for the modes and options.\n")));
    QVERIFY(!r.err.contains(QStringLiteral("Exit status")));
    // A password given on the command line is refused without being echoed.
    QVERIFY(!r.err.contains(QStringLiteral("secret")));
}

void TestCli::helpAndVersion() {
    const Result help = runTessaline({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(QStringLiteral("--password-file FILE")));
    // --version is accepted after the command too, and it prints to standard output.
    const Result version = runTessaline({QStringLiteral("split"), QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QVERIFY(version.out.startsWith(QStringLiteral("tessaline ")));
}

void TestCli::dryRunWritesNothing() {
    makePdf(m_in + QStringLiteral("/a.pdf"), 5);
    // An older a-0002.pdf in the folder gives the dry run a piece to mark as replacing a file.
    makePdf(m_out + QStringLiteral("/a-0002.pdf"), 1); // an older piece, kept by a dry run
    const QByteArray before = readBytes(m_out + QStringLiteral("/a-0002.pdf"));
    const QStringList base =
        Builtin({QStringLiteral("--dry-run"), QStringLiteral("--output"), m_out});
    const Result good =
        runTessaline(base + QStringList{QStringLiteral("--every"), QStringLiteral("2"),
                                        m_in + QStringLiteral("/a.pdf")});
    QCOMPARE(good.status, 0);
    // 5 pages every 2 gives 1-2, 3-4 and 5-5. The second line carries the replacement mark because
    // a-0002.pdf is already there.
    QCOMPARE(good.out.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{
                 m_in + QStringLiteral("/a.pdf: 5 pages, 3 pieces"),
                 QStringLiteral("  1: pages 1-2 -> ") + m_out + QStringLiteral("/a-0001.pdf"),
                 QStringLiteral("  2: pages 3-4 -> ") + m_out +
                     QStringLiteral("/a-0002.pdf  [replaces a file that is there]"),
                 QStringLiteral("  3: pages 5-5 -> ") + m_out + QStringLiteral("/a-0003.pdf")}));
    // Hidden files are listed too, so any temporary file left in the folder would also fail the
    // check.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a-0002.pdf")});
    QCOMPARE(readBytes(m_out + QStringLiteral("/a-0002.pdf")), before);

    // A problem in the plan: exit 1, and still nothing written.
    const Result bad =
        runTessaline(base + QStringList{QStringLiteral("--ranges"), QStringLiteral("1-2,4-9"),
                                        m_in + QStringLiteral("/a.pdf")});
    QCOMPARE(bad.status, 1);
    // "4-9" on five pages is flagged on its own line, and the dry run still writes nothing.
    QVERIFY2(bad.out.contains(QStringLiteral("/a-0002.pdf  [range beyond the file's 5 pages]")),
             qPrintable(bad.out));
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a-0002.pdf")});
}

void TestCli::sameNameClashFailsTheRun() {
    QVERIFY(QDir().mkpath(m_in + QStringLiteral("/A")));
    QVERIFY(QDir().mkpath(m_in + QStringLiteral("/B")));
    makePdf(m_in + QStringLiteral("/A/report.pdf"), 25);
    makePdf(m_in + QStringLiteral("/B/report.pdf"), 2);
    // A/report.pdf gives 5 pieces (every 5 of 25) and B/report.pdf gives 1. B's report-0001.pdf
    // takes the name of A's first piece and replaces it, so the run ends with 1.
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("5"), QStringLiteral("--output"), m_out,
                 m_in + QStringLiteral("/A/report.pdf"), m_in + QStringLiteral("/B/report.pdf")}));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("These pieces of ") + m_in +
                            QStringLiteral("/A/report.pdf were replaced by pieces of ") + m_in +
                            QStringLiteral("/B/report.pdf")),
             qPrintable(r.err));
}

void TestCli::controlCharactersNeverReachTheTerminal() {
    // The name holds terminal control characters. The file is made and split under that exact
    // name, but on standard error it may appear only escaped.
    const QString name = QStringLiteral("evil\x1b]2;owned\x07\x1b[2J.pdf");
    makePdf(m_in + u'/' + name, 1);
    QFile notPdf(m_in + QStringLiteral("/bad\x1b[31m.pdf"));
    QVERIFY(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("text\n");
    notPdf.close();
    const Result r = runTessaline(Builtin(
        {QStringLiteral("--every"), QStringLiteral("1"), QStringLiteral("--output"), m_out, m_in}));
    QCOMPARE(r.status, 1);
    // The piece keeps the control characters in its name on disk; only what is printed is escaped.
    QVERIFY(QFile::exists(m_out + QStringLiteral("/evil\x1b]2;owned\x07\x1b[2J-0001.pdf")));
    QVERIFY2(!r.err.contains(QChar(0x1b)) && !r.err.contains(QChar(0x07)), qPrintable(r.err));
    // Each control character prints as a backslash escape with its hex code, such as \x1B and
    // \x07.
    QVERIFY(r.err.contains(QStringLiteral("Processing: evil\\x1B]2;owned\\x07\\x1B[2J.pdf")));
    QVERIFY(r.err.contains(QStringLiteral("bad\\x1B[31m.pdf")));
}

void TestCli::signalsStopTheRun_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");
    // Each status is 128 plus the signal number: 2, 15 and 1.
    QTest::newRow("Ctrl-C") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
}

// A stand-in tool that writes half a piece and then takes its time: the
// signal must end it, remove the partial piece and the private folder, and
// report what was done.
void TestCli::signalsStopTheRun() {
    QFETCH(int, signal);
    QFETCH(int, status);
    // StandInPdftk reports two pages, and its piece script writes a partial file, records its
    // process id in $STARTED and sleeps for 60 s. The signal therefore arrives while the first
    // piece is still being written.
    StandInPdftk tool(m_dir->filePath(QStringLiteral("bin")));
    tool.setPages(2);
    tool.setPiece("printf '%%PDF-1.4 half' > \"$out\"; echo $$ > \"$STARTED\"; sleep 60");
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    makePdf(m_in + QStringLiteral("/one.pdf"), 2);
    makePdf(m_in + QStringLiteral("/two.pdf"), 2);

    QProcess process;
    QProcessEnvironment env = tool.environment();
    // TMPDIR points the program's private folder into tmp, so the test can check afterwards that
    // it was removed.
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("STARTED"), m_dir->filePath(QStringLiteral("started")));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("TESSALINE_EXE"),
                  {QStringLiteral("split"), QStringLiteral("--every"), QStringLiteral("1"),
                   QStringLiteral("--output"), m_out, m_in + QStringLiteral("/one.pdf"),
                   m_in + QStringLiteral("/two.pdf")});
    QVERIFY(process.waitForStarted());
    const QString started = m_dir->filePath(QStringLiteral("started"));
    // The signal is sent only once the script has written its process id, so the tool is surely
    // running when the signal lands.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(started).size() > 0, 30000);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY2(process.waitForFinished(30000), "the program did not stop");
    // A normal exit with 128 plus the signal number shows the program caught the signal and
    // cleaned up, rather than being killed by it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);

    toolEndedAndNothingWritten(started);
    // On failure the test stops here, so the checks that follow do not report against a tool that
    // is still running.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The message counts zero pieces written and names one-0001.pdf as stopped. two.pdf was never
    // reached.
    QVERIFY2(err.contains(QStringLiteral("Stopped. 0 pieces were written before the run was "
                                         "stopped.\nNothing was written; 1 piece could not be "
                                         "written.\n\nSome pieces could not be written:\n") +
                          m_out + QStringLiteral("/one-0001.pdf: the run was stopped")),
             qPrintable(err));
}

void TestCli::passwordFileThatNeverEnds() {
    // /dev/zero never ends, so the program has to stop reading the password file after some limit.
    // It is refused with status 2 and named.
    makePdf(m_in + QStringLiteral("/a.pdf"), 1);
    const Result r =
        runTessaline(Builtin({QStringLiteral("--every"), QStringLiteral("1"),
                              QStringLiteral("--password-file"), QStringLiteral("/dev/zero"),
                              QStringLiteral("--output"), m_out, m_in + QStringLiteral("/a.pdf")}));
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(QStringLiteral("/dev/zero")));
}

void TestCli::toolEndedAndNothingWritten(const QString& started) {
    // The process id the script wrote. processRuns is checked again and again until the process is
    // gone or 5 s pass.
    const int tool = readBytes(started).trimmed().toInt();
    QVERIFY(tool > 0);
    // Ended with its whole process group; it may take a moment to go.
    QTRY_VERIFY2_WITH_TIMEOUT(!testsupport::processRuns(tool), "the tool still runs", 5000);
    // Hidden files are listed too, so the half-written piece and any temporary file must be gone.
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A tool that never returns is ended at the limit the command line sets, and
// the piece is reported with the reason.
void TestCli::hungToolIsEndedAtTheTimeout() {
    StandInPdftk tool(m_dir->filePath(QStringLiteral("bin")));
    // The script only records its process id and sleeps, so it writes nothing. --timeout 1 then
    // has to end it, fail the piece with the reason and end the run with 1.
    tool.setPiece("echo $$ > \"$STARTED\"; sleep 60");
    const QString started = m_dir->filePath(QStringLiteral("started"));
    QProcessEnvironment env = tool.environment();
    env.insert(QStringLiteral("STARTED"), started);
    makePdf(m_in + QStringLiteral("/a.pdf"), 1);
    const Result r =
        runTessaline({QStringLiteral("split"), QStringLiteral("--every"), QStringLiteral("1"),
                      QStringLiteral("--timeout"), QStringLiteral("1"), QStringLiteral("--output"),
                      m_out, m_in + QStringLiteral("/a.pdf")},
                     env);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(m_out + QStringLiteral("/a-0001.pdf: the tool pdftk was still at "
                                                   "work after ")),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral(" and was ended")));
    toolEndedAndNothingWritten(started);
}

// Off a terminal, a piece that takes its time gives its own line and no
// line for each tick of the wait.
void TestCli::progressOffATerminalIsALinePerPiece() {
    // The program's clock runs 20 times faster: 0.4 s of the piece are 8 s
    // to it, past the 5 s after which the wait is counted on the bar. Its
    // default time limit (120 s) shrinks alike, to 6 s.
    StandInPdftk tool(m_dir->filePath(QStringLiteral("bin")));
    // The delay is the time the StandInPdftk piece takes.
    tool.setDelay(0.4);
    QProcessEnvironment env = tool.environment();
    env.insert(QStringLiteral("TESSALINE_CLOCK_SPEED"), QStringLiteral("20"));
    makePdf(m_in + QStringLiteral("/a.pdf"), 1);
    const Result r =
        runTessaline({QStringLiteral("split"), QStringLiteral("--every"), QStringLiteral("1"),
                      QStringLiteral("--output"), m_out, m_in + QStringLiteral("/a.pdf")},
                     env);
    QCOMPARE(r.status, 0);
    // A piece that takes its time gets exactly one "Please wait.." line, and standard error shows
    // no repeated progress lines while it waits.
    QCOMPARE(r.err.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("Processing: a.pdf"),
                          QStringLiteral("Please wait.. 1 of 1"), QStringLiteral("Done."),
                          QStringLiteral("1 piece written from 1 file to ") + m_out + u'.'}));
}

void TestCli::namingPattern() {
    makePdf(m_in + QStringLiteral("/report.pdf"), 7);
    // Every 3 of 7 pages gives 1-3, 4-6 and 7-7, and {first} and {last} put those numbers into
    // each name.
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every"), QStringLiteral("3"), QStringLiteral("--name"),
                 QStringLiteral("{base}_p{first}-{last}"), QStringLiteral("--output"), m_out,
                 m_in + QStringLiteral("/report.pdf")}));
    QCOMPARE(r.status, 0);
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("report_p1-3.pdf"), QStringLiteral("report_p4-6.pdf"),
                          QStringLiteral("report_p7-7.pdf")}));
    QCOMPARE(pagesOf(m_out + QStringLiteral("/report_p4-6.pdf")), QList<int>({4, 5, 6}));
}

void TestCli::patternWithoutNumberWritesTheFirstOnly() {
    makePdf(m_in + QStringLiteral("/report.pdf"), 3);
    // {base}_page gives all three pieces the same name. Only piece 1 is written, the other two are
    // reported as clashing, and the run ends with 1.
    const Result r = runTessaline(
        Builtin({QStringLiteral("--every=1"), QStringLiteral("--name={base}_page"),
                 QStringLiteral("--output"), m_out, m_in + QStringLiteral("/report.pdf")}));
    QCOMPARE(r.status, 1);
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report_page.pdf")});
    QCOMPARE(pagesOf(m_out + QStringLiteral("/report_page.pdf")), QList<int>({1}));
    QVERIFY2(r.err.contains(m_out + QStringLiteral("/report_page.pdf: the same name as piece 1 "
                                                   "of this file; check the naming pattern")),
             qPrintable(r.err));
}

// Pieces are written, and what the user should know of them makes the run
// end with 1.
void TestCli::fewerPagesThanPartsFailsTheRun() {
    // Five parts of a two-page file give two one-page pieces. They are written, but the note under
    // "Worth knowing" makes the status 1.
    makePdf(m_in + QStringLiteral("/short.pdf"), 2);
    const Result r = runTessaline(
        Builtin({QStringLiteral("--parts"), QStringLiteral("5"), QStringLiteral("--output"), m_out,
                 m_in + QStringLiteral("/short.pdf")}));
    QCOMPARE(r.status, 1);
    QCOMPARE(pagesOf(m_out + QStringLiteral("/short-0002.pdf")), QList<int>({2}));
    QVERIFY2(r.err.contains(QStringLiteral("Worth knowing:\n") + m_in +
                            QStringLiteral("/short.pdf: the file has only 2 pages, one part each")),
             qPrintable(r.err));
}

void TestCli::fileWithoutBookmarksIsNotSplit() {
    const QString plain = m_in + QStringLiteral("/plain.pdf");
    makePdf(plain, 3);
    // A file with no bookmarks has nowhere to split at level 1. The dry run and the real run both
    // end with 1, and the folder stays empty.
    const QStringList split = Builtin({QStringLiteral("--bookmarks"), QStringLiteral("1"),
                                       QStringLiteral("--output"), m_out, plain});
    const Result dry = runTessaline(split + QStringList{QStringLiteral("--dry-run")});
    QCOMPARE(dry.status, 1);
    QVERIFY2(dry.out.startsWith(plain + QStringLiteral(": 3 pages, not split (")),
             qPrintable(dry.out));
    const Result r = runTessaline(split);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("These files were not split:\n") + plain +
                            QStringLiteral(": ")),
             qPrintable(r.err));
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// The JSON plan names exactly the pieces the run then writes: a name taken
// twice by a pattern is left out of both.
void TestCli::jsonPlanIsWhatTheRunWrites() {
    const QString a = m_in + QStringLiteral("/a.pdf");
    const QString b = m_in + QStringLiteral("/b.pdf");
    makePdf(a, 5);
    makePdf(b, 3);
    // With {base}_{last}, the ranges 1-2 and 2 of each file both end at page 2. The first keeps
    // a_2 or b_2, the second is marked same_name_in_run and not written, and 3- becomes a_5 on
    // five pages and b_3 on three.
    const QStringList split =
        Builtin({QStringLiteral("--ranges"), QStringLiteral("1-2,2,3-"), QStringLiteral("--name"),
                 QStringLiteral("{base}_{last}"), QStringLiteral("--output"), m_out, a, b});
    const Result dry = runTessaline(split + QStringList{QStringLiteral("--json")});
    QCOMPARE(dry.status, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(dry.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(dry.out));
    const QJsonObject root = document.object();
    // "problems" is true because of the two clashes, and that also makes both runs end with 1.
    QCOMPARE(root.value(QStringLiteral("problems")), QJsonValue(true));
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    QCOMPARE(files.size(), 2);
    const QJsonObject first = files.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("input")).toString(), a);
    QCOMPARE(first.value(QStringLiteral("pages")), QJsonValue(5));
    QCOMPARE(first.value(QStringLiteral("readable")), QJsonValue(true));
    QVERIFY(first.value(QStringLiteral("problem")).isNull());
    const QJsonArray pieces = first.value(QStringLiteral("pieces")).toArray();
    QCOMPARE(pieces.size(), 3);
    const QJsonObject twoToTwo = pieces.at(1).toObject();
    QCOMPARE(twoToTwo.value(QStringLiteral("first")), QJsonValue(2));
    QCOMPARE(twoToTwo.value(QStringLiteral("last")), QJsonValue(2));
    QCOMPARE(twoToTwo.value(QStringLiteral("write")), QJsonValue(false));
    QCOMPARE(twoToTwo.value(QStringLiteral("problem"))[QStringLiteral("kind")],
             QJsonValue(QStringLiteral("same_name_in_run")));
    const QJsonObject last = pieces.at(2).toObject();
    QCOMPARE(last.value(QStringLiteral("number")), QJsonValue(3));
    QCOMPARE(last.value(QStringLiteral("last")), QJsonValue(5));
    QCOMPARE(last.value(QStringLiteral("name")), QJsonValue(QStringLiteral("a_5.pdf")));
    // A piece with no problem carries null "error" and null "title" fields; they are null rather
    // than absent, and a bookmark-less mode has no title.
    QVERIFY(last.value(QStringLiteral("error")).isNull());
    QVERIFY(last.value(QStringLiteral("title")).isNull());

    // Only the pieces marked "write" are collected, and they are sorted so the list can be
    // compared with the folder listing.
    QStringList planned;
    for (const QJsonValue& file : files) {
        for (const QJsonValue& piece : file[QStringLiteral("pieces")].toArray()) {
            if (piece[QStringLiteral("write")].toBool())
                planned.append(piece[QStringLiteral("output")].toString());
        }
    }
    planned.sort();
    QCOMPARE(planned,
             (QStringList{m_out + QStringLiteral("/a_2.pdf"), m_out + QStringLiteral("/a_5.pdf"),
                          m_out + QStringLiteral("/b_2.pdf"), m_out + QStringLiteral("/b_3.pdf")}));
    // The dry run wrote nothing; the run writes what it planned.
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The real run writes exactly the four planned files and nothing else, hidden files included.
    const Result r = runTessaline(split);
    QCOMPARE(r.status, 1);
    QStringList written;
    for (const QString& name : QDir(m_out).entryList(QDir::Files | QDir::Hidden))
        written.append(m_out + u'/' + name);
    written.sort();
    QCOMPARE(written, planned);
}

// Pieces at the top-level bookmarks, named by their titles, each keeping the
// bookmarks that point into it; the JSON plan names the titles.
void TestCli::bookmarksKeptAndNamed() {
    const QString book = m_in + QStringLiteral("/book.pdf");
    // Each outline entry is a title, a level and a page: Intro at level 1 on page 3, Body at level
    // 1 on page 6, Detail at level 2 on page 8. This gives level-1 pieces for 1-2, 3-5 and 6-12.
    makePdfWithOutline(book, 12,
                       {{QStringLiteral("Intro"), 1, 3},
                        {QStringLiteral("Body"), 1, 6},
                        {QStringLiteral("Detail"), 2, 8}});
    const QStringList split =
        Builtin({QStringLiteral("--bookmarks"), QStringLiteral("1"),
                 QStringLiteral("--keep-bookmarks"), QStringLiteral("--name"),
                 QStringLiteral("{n:2} {title}"), QStringLiteral("--output"), m_out, book});
    const Result dry = runTessaline(split + QStringList{QStringLiteral("--json")});
    QCOMPARE(dry.status, 0);
    const QJsonArray pieces =
        QJsonDocument::fromJson(
            dry.out.toUtf8())[QStringLiteral("files")][0][QStringLiteral("pieces")]
            .toArray();
    QStringList titles;
    for (const QJsonValue& piece : pieces)
        titles.append(piece[QStringLiteral("title")].toString(QStringLiteral("<none>")));
    QCOMPARE(titles, (QStringList{QStringLiteral("<none>"), QStringLiteral("Intro"),
                                  QStringLiteral("Body")}));

    const Result r = runTessaline(split);
    QCOMPARE(r.status, 0);
    // {n:2} pads the piece number to two digits. The untitled piece drops the space and the title,
    // giving 01.pdf.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("01.pdf"), QStringLiteral("02 Intro.pdf"),
                          QStringLiteral("03 Body.pdf")}));
    QCOMPARE(pagesOf(m_out + QStringLiteral("/03 Body.pdf")), QList<int>({6, 7, 8, 9, 10, 11, 12}));
    // The real pdftk reads the bookmarks back. Body's piece keeps Body and Detail, which lie
    // inside it, and not Intro, which points at pages outside it.
    const Finished dump =
        runProgram(QStringLiteral("pdftk"),
                   {m_out + QStringLiteral("/03 Body.pdf"), QStringLiteral("dump_data_utf8")});
    QCOMPARE(dump.status, 0);
    QVERIFY2(dump.out.contains(QStringLiteral("BookmarkTitle: Body")) &&
                 dump.out.contains(QStringLiteral("BookmarkTitle: Detail")) &&
                 !dump.out.contains(QStringLiteral("BookmarkTitle: Intro")),
             qPrintable(dump.out));
}

// Every piece stays within the size given in megabytes, and together they
// hold every page in order.
void TestCli::piecesWithinTheSize() {
    const QString big = m_in + QStringLiteral("/big.pdf");
    makePdf(big, 40);
    // The limit is a third of the file's size, passed in megabytes of 10^6 bytes with six
    // decimals. For example, a 300000-byte file gives 100000 bytes, written as "0.100000".
    const qint64 limit = QFileInfo(big).size() / 3;
    const Result r =
        runTessaline(Builtin({QStringLiteral("--max-size"), QString::number(limit / 1e6, 'f', 6),
                              QStringLiteral("--output"), m_out, big}));
    QCOMPARE(r.status, 0);
    const QStringList pieces = QDir(m_out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // No piece may be larger than a third of the file, so the split needs at least three pieces.
    QVERIFY2(pieces.size() >= 3, qPrintable(pieces.join(u' ')));
    QList<int> pages;
    // Pages are read piece by piece in name order, so joined together they must run 1 to 40 with
    // none missing or repeated.
    for (const QString& name : pieces) {
        QVERIFY2(QFileInfo(m_out + u'/' + name).size() <= limit, qPrintable(name));
        pages += pagesOf(m_out + u'/' + name);
    }
    QList<int> all;
    for (int page = 1; page <= 40; ++page)
        all.append(page);
    QCOMPARE(pages, all);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
