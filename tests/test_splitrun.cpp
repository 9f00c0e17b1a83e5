// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pdftk/pdftkengine.h"
#include "engine/piecefile.h"
#include "engine/qpdf/qpdfengine.h"
#include "plan/texts.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "run/texts.h"
#include "testsupport.h"
#include "util/clock.h"
#include "util/errortrap.h"
#include "util/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt Test suite for the split run. It checks the helpers that build a pdftk command, word a write
// problem and word the closing message, then drives whole runs through a Window bundle of
// recording front end, fixed batch, engine and SplitRun. Each run test makes PDFs under a
// temporary folder with inputFile, presses start, and inspects the pieces on disk, the messages
// and bar events the FakeUi recorded, the tool's recorded calls and run.summary(). Runs use the
// real pdftk, the built-in qpdf engine where the tool does not decide the result, or a scripted
// tool from standIn whose pieces can be held, delayed or made to fail. cleanup wipes and recreates
// the temporary folder after each test, so every test starts with empty in and out folders, while
// the encrypted fixture lives in a second folder that survives.
Q_DECLARE_METATYPE(tess::run::SplitSummary)
Q_DECLARE_METATYPE(tess::run::ModeChoice)

namespace texts = tess::run::texts;
using tess::run::SplitRun;
using tess::run::SplitSummary;

namespace {

// One front end: its recorder, its batch and its run, with the files and
// the output folder filled in; every 10 pages unless a test says otherwise.
struct Window {
    // The tool defaults to the configured pdftk path; tests pass the scripted tool's program here
    // to record calls instead. The member initializers run in declaration order, so ui, batch and
    // engine already exist when run is built from references to them.
    Window(const QStringList& files, const QString& outputFolder,
           const QString& tool = tess::util::ToolPath())
        : engine(tool), run(ui, batch, engine) {
        // Only files and folder are set; choice keeps the batch's default, which the tests'
        // expectations show to be pieces of 10 pages.
        batch.files = files;
        batch.folder = outputFolder;
    }
    // Replaces the batch's mode with page ranges typed as one text such as "2-6, 8-10"; the text
    // is parsed by the run when it starts, so a bad text surfaces as a message and a BadMode end,
    // not here.
    void splitByRange(const QString& text) {
        batch.choice = tess::plan::SplitMode(tess::plan::Ranges{text});
    }
    // The tests read pieces, messages and the summary right after this returns, so the whole run,
    // with its prompts and yields, takes place inside this call.
    void press() { run.start(); }
    // Splits with the built-in engine instead, for what the tool does not
    // decide: plans, names, messages, folders.
    void useBuiltin() { run.setEngine(builtin); }

    // Records messages, prompts, bar events, busy changes and error reports, and hands out queued
    // inputAnswers; tests also hook its onYield to act in the middle of a run.
    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    tess::engine::PdftkEngine engine;
    tess::engine::QpdfEngine builtin;
    // Declared last so that it is destroyed first, before the ui, batch and engines it was given.
    SplitRun run;
};

// Joins with one slash and nothing else: a folder that already ends in a slash would give a
// doubled one, so callers pass m_out without a trailing slash.
QString piece(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

// The password of the suite's encrypted file.
const QString LockedPassword = QStringLiteral("open sesame");

// Inclusive on both ends, so pages(1, 10) holds ten numbers and pages(7, 7) holds one; a reversed
// pair gives an empty list. Compared against testsupport::pagesOf to check which pages a piece
// holds.
QList<int> pages(int first, int last) {
    QList<int> result;
    for (int page = first; page <= last; ++page)
        result.append(page);
    return result;
}

// Holds the stand-in's next piece; once it is under way (it has said which
// file it writes), runs `act` with that file and lets the piece go on.
void whileHeld(QTimer& poll, testsupport::StandInPdftk& tool,
               const std::function<void(const QString& part)>& act) {
    // The hold must be in place before the run starts the piece, so callers call this before
    // press().
    tool.hold();
    // The lambda keeps references to poll and tool, so both must outlive the run, which they do as
    // locals of the calling test.
    QObject::connect(&poll, &QTimer::timeout, [&poll, &tool, act] {
        // The file is there a moment before its text is.
        const QString part = testsupport::readText(tool.writingFile());
        // An empty text means the tool has not yet said which file it writes, or has made the file
        // but not written it; the timer keeps polling.
        if (part.isEmpty())
            return;
        // Stopped first so that act, which may itself press or stop the run and spin the event
        // loop, is not entered a second time by a later tick.
        poll.stop();
        act(part);
        tool.release();
    });
    // Every 5 ms; the timer only fires while the run spins the event loop, which shows that the
    // run keeps handling events while a piece is written.
    poll.start(5);
}

// A progress bar that records what it is given and tells `onText` of each
// caption; one that keeps no caption reads back empty.
class WatchedBar : public testsupport::RecordingBar {
public:
    // With keepsCaption false the bar reads back empty even after a setText, which lets a test see
    // how the run restores a caption it could not read.
    QString text() const override { return keepsCaption ? RecordingBar::text() : QString(); }
    // The caption is still recorded in the base class before onText sees it, so the recorded
    // events stay complete even when onText acts on the run.
    void setText(const QString& text) override {
        RecordingBar::setText(text);
        if (onText)
            onText(text);
    }

    // Defaults to true, giving an ordinary bar; only the "empty caption" row of
    // barWhileAPieceIsWritten turns it off.
    bool keepsCaption = true;
    // Left empty unless a test sets it; setText checks before calling.
    std::function<void(const QString&)> onText;
};

// A front end with that bar, or none.
class WatchedUi : public testsupport::FakeUi {
public:
    // hasBar comes from the base FakeUi; when false the run gets no bar at all and must still do
    // its work, with nothing recorded on watched.
    tess::ProgressBar* progressBar() override { return hasBar ? &watched : nullptr; }
    WatchedBar watched;
};

// The program's clock at `speed` times real time until the end of the scope.
class FastClock {
public:
    // Speeds up the program's clock, and with it the bar's ticks and the tool time limits measured
    // on it; the tests that use this scale their limits to match.
    explicit FastClock(int speed) { tess::util::SetClockSpeed(speed); }
    // Resets to real time even when a QVERIFY returns early, so one test's speed never leaks into
    // the next.
    ~FastClock() { tess::util::SetClockSpeed(1); }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;
};

// While set, an environment string longer than the kernel takes for one
// (128 KiB): every child this process starts fails to, with E2BIG.
const char* const Oversized = "TESSALINE_TEST_OVERSIZED";

// Sets the oversized variable only on begin(), so a test can choose the moment children stop
// starting; the destructor clears it whatever path the test took.
class NoChildStarts {
public:
    ~NoChildStarts() { qunsetenv(Oversized); }
    // 256 * 1024 = 262144 bytes of 'x', twice the 131072 of 128 KiB, so any exec that copies this
    // environment fails.
    void begin() { qputenv(Oversized, QByteArray(256 * 1024, 'x')); }
};

// Captions the runner paints while a slow tool runs; they depend on timing.
QStringList withoutWaitingCaptions(const QStringList& captions) {
    // Keeps order and every other caption; used where the real tool's speed decides how many
    // waiting captions appear.
    QStringList result;
    for (const QString& caption : captions) {
        // Waiting captions carry this separator after the piece's own caption, as in "Please
        // wait.. 1 of 2, Please wait.. 3"; a plain "Please wait.. 1 of 2" has no comma and is
        // kept.
        if (!caption.contains(QStringLiteral(", Please wait.. ")))
            result.append(caption);
    }
    return result;
}

} // namespace

// Slots run in declaration order; cleanup runs after each of them, and the _data slots feed rows
// to the slot of the same name.
class TestSplitRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Pure parts.
    void pieceCommand_data();
    void pieceCommand();
    void nameProblem_data();
    void nameProblem();
    void pieceCommandLeavesPagesOut_data();
    void pieceCommandLeavesPagesOut();
    void doneMessage_data();
    void doneMessage();

    // With the real pdftk; with the built-in engine where the run alone
    // decides (names, folders, messages).
    void twentyPagesEveryTen();
    void rangesOnTwelvePages();
    void secondOfThreeUnreadable();
    void encryptedWithPassword();
    void rangeBeyondFileReported();
    void outputFolderEndingInSlash();
    void sameNameFromTwoFolders();

    // With a stand-in pdftk.
    void exactArgumentsAndInput_data();
    void exactArgumentsAndInput();
    void barValuesAndCaptionsInOrder();
    void secondPressDuringRunDoesNothing();
    void customCancelledAtFirstFile();
    void customAskedOncePerRun();
    void stoppedBeforeTheLoop_data();
    void stoppedBeforeTheLoop();
    void listShrinksDuringRun();
    void barShareOfEachFileIsExact();
    void barWhileAPieceIsWritten_data();
    void barWhileAPieceIsWritten();
    void typoStartsNothing_data();
    void typoStartsNothing();
    void failedToolRunsAreListed();

    // Files are never lost, overwritten or left cut off.
    void pieceNeverReplacesAnInput();
    void sameNameWithFewerPiecesIsReported();
    void documentTitleNeverCutsTheFile();
    void unreadableFilesSayWhy_data();
    void unreadableFilesSayWhy();
    void damagedFileGivesTheToolsWords();
    void stopDuringRealPiece();
    void stopEndsTheToolAndRemovesThePart();
    void stopAtAYieldEndsTheRun();
    void fullFolderLeavesNoPartialPiece();
    void readOnlyFolderIsNamed();

    // Nothing waits forever.
    void timeLimitGrowsWithTheFile_data();
    void timeLimitGrowsWithTheFile();
    void hungToolIsEndedAtItsLimit_data();
    void hungToolIsEndedAtItsLimit();

private:
    // The stand-in pdftk of this test, answering for `pages` pages.
    testsupport::StandInPdftk standIn(int pages);
    QString inputFile(const QString& name, int pages);
    // A copy of the suite's encrypted 7-page file (password
    // LockedPassword), made by pdftk once, at `path`.
    bool copyLockedFile(const QString& path);

    // Holds the per-test in, out and tool folders; cleanup empties and recreates it after every
    // test.
    QTemporaryDir m_dir;
    // Kept apart from m_dir so cleanup does not delete the encrypted file and each test that needs
    // it only copies it.
    QTemporaryDir m_fixtures; // made once, never written by a run
    // Empty until the first inputFile call of a test; tests that pass m_out before calling
    // inputFile would get an empty folder, so each test calls inputFile first, some only for that
    // effect.
    QString m_out;
    QString m_in;
};

// Fails the whole suite at once rather than letting each run test fail on a missing tool.
void TestSplitRun::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftk")).isEmpty(),
             "pdftk is not installed: these tests need the real tool");
    QVERIFY(m_dir.isValid() && m_fixtures.isValid());
}

void TestSplitRun::cleanup() {
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    // Clearing these makes the next inputFile create fresh in and out folders.
    m_out.clear();
    m_in.clear();
}

// The file is generated with pageCount pages by testsupport::makePdf; for runs against the
// scripted tool the count passed here does not matter, since the tool answers with its own page
// count.
QString TestSplitRun::inputFile(const QString& name, int pageCount) {
    if (m_in.isEmpty()) {
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        QDir().mkpath(m_in);
        QDir().mkpath(m_out);
    }
    // The name may hold folders, as in "a/report.pdf", which lets two inputs share a base name
    // while living in different folders.
    const QString path = m_in + u'/' + name;
    // Creates that subfolder so makePdf can write the file.
    QDir().mkpath(QFileInfo(path).path());
    testsupport::makePdf(path, pageCount);
    return path;
}

// The tool lives in m_dir/tool and so is removed by cleanup; calling this twice in one test would
// reuse the same folder.
testsupport::StandInPdftk TestSplitRun::standIn(int pageCount) {
    testsupport::StandInPdftk tool(m_dir.filePath(QStringLiteral("tool")));
    tool.setPages(pageCount);
    return tool;
}

// Returns false if the fixture cannot be made or copied, which callers turn into a failed QVERIFY.
bool TestSplitRun::copyLockedFile(const QString& path) {
    // Made on first use: only the share of the suite that needs it pays for
    // pdftk's encryption.
    const QString locked = m_fixtures.filePath(QStringLiteral("locked.pdf"));
    // Built at most once per suite run, since m_fixtures is never cleaned; seven pages so that
    // pieces of 5 give 1-5 and 6-7.
    if (!QFileInfo::exists(locked) && !testsupport::makeEncryptedPdf(locked, 7, LockedPassword))
        return false;
    // QFile::copy does not overwrite an existing file, so any old file at the destination goes
    // first.
    QFile::remove(path);
    return QFile::copy(locked, path);
}

// ---- Pure parts ------------------------------------------------------------

void TestSplitRun::pieceCommand_data() {
    // Each row gives PieceCommand's inputs and the exact argument list and standard input expected
    // back; the program itself must always be ToolPath().
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("stdinText");

    QTest::newRow("no password") << QStringLiteral("/in/report.pdf") << 1.0 << 10.0
                                 << QStringLiteral("/out/report-0001.pdf") << QString()
                                 << QStringList{QStringLiteral("/in/report.pdf"),
                                                QStringLiteral("cat"), QStringLiteral("1-10"),
                                                QStringLiteral("output"),
                                                QStringLiteral("/out/report-0001.pdf")}
                                 << QByteArray();
    // A password is never put on the command line: the input gets the handle "A=", pdftk is told
    // input_pw PROMPT, and the password goes on standard input followed by one line break, blanks
    // and quotes kept as typed.
    QTest::newRow("password with blanks and quotes")
        << QStringLiteral("/in/report.pdf") << 11.0 << 20.0
        << QStringLiteral("/out/report-0002.pdf") << QStringLiteral(" se\"cret $(x) ")
        << QStringList{QStringLiteral("A=/in/report.pdf"),
                       QStringLiteral("input_pw"),
                       QStringLiteral("PROMPT"),
                       QStringLiteral("cat"),
                       QStringLiteral("11-20"),
                       QStringLiteral("output"),
                       QStringLiteral("/out/report-0002.pdf")}
        << QByteArray(" se\"cret $(x) \n");
    // PieceCommand does not reorder a reversed pair: first 10 and last 5 become the range word
    // "10-5".
    QTest::newRow("reversed range unchanged")
        << QStringLiteral("/in/a.pdf") << 10.0 << 5.0 << QStringLiteral("/out/a-0001.pdf")
        << QString()
        << QStringList{QStringLiteral("/in/a.pdf"), QStringLiteral("cat"), QStringLiteral("10-5"),
                       QStringLiteral("output"), QStringLiteral("/out/a-0001.pdf")}
        << QByteArray();
    // Semicolons, tildes, spaces and backquotes stay inside single arguments, since the command is
    // a program plus a list, not a shell line.
    QTest::newRow("shell words stay file names")
        << QStringLiteral("/in/a; rm -rf ~.pdf") << 1.0 << 1.0
        << QStringLiteral("/out dir/`x`-0001.pdf") << QString()
        << QStringList{QStringLiteral("/in/a; rm -rf ~.pdf"), QStringLiteral("cat"),
                       QStringLiteral("1-1"), QStringLiteral("output"),
                       QStringLiteral("/out dir/`x`-0001.pdf")}
        << QByteArray();
    // A relative input named "output" would read as pdftk's keyword, so it gets a "./" prefix, as
    // does the relative output path; this row also shows the "A=" handle is applied after that
    // prefix.
    QTest::newRow("relative paths are not tool words")
        << QStringLiteral("output") << 2.0 << 3.0 << QStringLiteral("out/-0001.pdf")
        << QStringLiteral("pw")
        << QStringList{QStringLiteral("A=./output"),
                       QStringLiteral("input_pw"),
                       QStringLiteral("PROMPT"),
                       QStringLiteral("cat"),
                       QStringLiteral("2-3"),
                       QStringLiteral("output"),
                       QStringLiteral("./out/-0001.pdf")}
        << QByteArray("pw\n");
    // Paths are passed through unnormalised: the doubled slash survives into the output argument.
    QTest::newRow("doubled slash kept")
        << QStringLiteral("/in/r.pdf") << 1.0 << 2.0 << QStringLiteral("/out//r-0001.pdf")
        << QString()
        << QStringList{QStringLiteral("/in/r.pdf"), QStringLiteral("cat"), QStringLiteral("1-2"),
                       QStringLiteral("output"), QStringLiteral("/out//r-0001.pdf")}
        << QByteArray();
}

void TestSplitRun::pieceCommand() {
    QFETCH(QString, input);
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(QString, output);
    QFETCH(QString, password);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stdinText);
    // The empty braces are the list of pages to leave out; none here, so each row yields one range
    // word.
    const tess::runner::Command command =
        tess::engine::PieceCommand(input, first, last, {}, output, password);
    QCOMPARE(command.program, tess::util::ToolPath());
    QCOMPARE(command.arguments, arguments);
    QCOMPARE(command.input, stdinText);
}

// A disk that refuses a piece's name (FAT, NTFS answer EINVAL) is told
// which character; other failures keep their own words.
void TestSplitRun::nameProblem_data() {
    // Each row pairs a piece name and an errno with text that must appear in ReasonText of
    // NameProblem(name, error).
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString refuses =
        QStringLiteral("the disk refuses the name: FAT and NTFS disks do not take ");
    // EINVAL with a colon in the name names the colon as the character the disk refuses.
    QTest::newRow("a colon") << QStringLiteral("report: 2026-0001.pdf") << EINVAL
                             << refuses + QStringLiteral("\":\"");
    // With both a question mark and an asterisk, only the first refused character, "?", is named.
    QTest::newRow("a question mark first of two")
        << QStringLiteral("why?*-0001.pdf") << EINVAL << refuses + QStringLiteral("\"?\"");
    // A trailing dot gets its own wording, since no single character is at fault.
    QTest::newRow("a trailing dot")
        << QStringLiteral("report.") << EINVAL
        << refuses + QStringLiteral("a name that ends in a dot or a blank");
    // EINVAL on a name with nothing refused falls back to the system's strerror text, taken as is.
    QTest::newRow("nothing refused: the system's words")
        << QStringLiteral("report-0001.pdf") << EINVAL
        << QString::fromLocal8Bit(std::strerror(EINVAL));
    // Any error other than EINVAL keeps its own reason even if the name holds a refused character,
    // so ENOSPC on "a:b.pdf" says the disk is full.
    QTest::newRow("a full disk is a full disk")
        << QStringLiteral("a:b.pdf") << ENOSPC << QStringLiteral("no space left on the device");
}

void TestSplitRun::nameProblem() {
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString said = tess::plan::ReasonText(tess::engine::NameProblem(name, error));
    // contains already covers startsWith; the failure message prints the text that was produced.
    QVERIFY2(said.startsWith(reason) || said.contains(reason), qPrintable(said));
}

void TestSplitRun::pieceCommandLeavesPagesOut_data() {
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<QList<int>>("leftOut");
    QTest::addColumn<QStringList>("ranges");
    // Pages to leave out split the span into ranges: 1..9 without 4 gives "1-3" and "5-9".
    QTest::newRow("one page in the middle")
        << 1.0 << 9.0 << QList<int>{4} << QStringList{QStringLiteral("1-3"), QStringLiteral("5-9")};
    // Left-out pages at both ends shrink the span: 2..6 without 2 and 6 leaves "3-5".
    QTest::newRow("first and last")
        << 2.0 << 6.0 << QList<int>{2, 6} << QStringList{QStringLiteral("3-5")};
    // Two neighbouring pages cut one gap: 1..8 without 3 and 4 gives "1-2" and "5-8".
    QTest::newRow("a run of two") << 1.0 << 8.0 << QList<int>{3, 4}
                                  << QStringList{QStringLiteral("1-2"), QStringLiteral("5-8")};
    // Single pages left between leftovers still use the range form: "1-1", "3-3", "5-5".
    QTest::newRow("single pages between")
        << 1.0 << 5.0 << QList<int>{2, 4}
        << QStringList{QStringLiteral("1-1"), QStringLiteral("3-3"), QStringLiteral("5-5")};
    // Pages outside first..last have no effect: 3..4 without 1 and 9 stays "3-4".
    QTest::newRow("pages outside ignored")
        << 3.0 << 4.0 << QList<int>{1, 9} << QStringList{QStringLiteral("3-4")};
}

void TestSplitRun::pieceCommandLeavesPagesOut() {
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(QList<int>, leftOut);
    QFETCH(QStringList, ranges);
    // Input and output are fixed; only the range words between "cat" and "output" vary by row.
    const tess::runner::Command command = tess::engine::PieceCommand(
        QStringLiteral("/in/a.pdf"), first, last, leftOut, QStringLiteral("/out/a-0001.pdf"), {});
    const QStringList expected =
        QStringList{QStringLiteral("/in/a.pdf"), QStringLiteral("cat")} + ranges +
        QStringList{QStringLiteral("output"), QStringLiteral("/out/a-0001.pdf")};
    QCOMPARE(command.arguments, expected);
}

void TestSplitRun::doneMessage_data() {
    using Kind = tess::plan::Problem::Kind;
    // Each row holds a summary, the exact text DoneMessage must give, and whether
    // summary.succeeded() must be true.
    QTest::addColumn<SplitSummary>("summary");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("succeeded");
    // A finished run into /out of `files` files that planned `planned`
    // pieces: `missing` of them not written, for `why`.
    const auto run = [](int files, int planned, const QStringList& missing,
                        const tess::plan::Problem& why) {
        // Builds a Finished summary into /out where every listed file was done; the pieces not
        // named as missing are given made-up written paths, so written count = planned - missing.
        // Example: planned 2 with one missing yields one written path, /out/w-1.pdf.
        SplitSummary summary;
        summary.end = SplitSummary::End::Finished;
        summary.folder = QStringLiteral("/out");
        summary.filesListed = files;
        summary.filesDone = files;
        summary.piecesPlanned = planned;
        summary.missingPieces = missing;
        // One reason per missing piece, all the same; missingPieces and missingWhy stay paired by
        // index.
        for (qsizetype i = 0; i < missing.size(); ++i)
            summary.missingWhy.append(why);
        // Starting at missing.size() keeps the written count right, not the names; the names are
        // never shown in these messages.
        for (qsizetype i = missing.size(); i < planned; ++i)
            summary.writtenPieces.append(QStringLiteral("/out/w-%1.pdf").arg(i));
        return summary;
    };
    // Plural forms for both counts: 5 pieces, 2 files. "\r" is the line break used throughout
    // these messages.
    QTest::newRow("all written") << run(2, 5, {}, {})
                                 << QStringLiteral("Done.\r5 pieces written from 2 files to /out.")
                                 << true;
    QTest::newRow("one piece of one file")
        << run(1, 1, {}, {}) << QStringLiteral("Done.\r1 piece written from 1 file to /out.")
        << true;
    // With a piece missing the message switches to "1 of 2 pieces" and lists the path; an empty
    // Problem adds no reason after it, and succeeded is false.
    QTest::newRow("one missing, reason unknown")
        << run(1, 2, {QStringLiteral("/out/a-0002.pdf")}, {})
        << QStringLiteral("Done.\r1 of 2 pieces written from 1 file to /out.\r\r"
                          "Some pieces could not be written:\r/out/a-0002.pdf")
        << false;
    // A BeyondFile problem carries the file's page count as its detail, shown as "range beyond the
    // file's 3 pages".
    QTest::newRow("beyond the file")
        << run(1, 2, {QStringLiteral("/out/a-0002.pdf")}, {Kind::BeyondFile, QStringLiteral("3")})
        << QStringLiteral("Done.\r1 of 2 pieces written from 1 file to /out.\r\r"
                          "Some pieces could not be written:\r/out/a-0002.pdf: range "
                          "beyond the file's 3 pages")
        << false;
    // Ten missing pieces, and the ten lines each is expected to produce with its ReplacesInput
    // reason.
    QStringList ten;
    QString tenLines;
    for (int i = 1; i <= 10; ++i) {
        ten << QStringLiteral("/o/p-%1.pdf").arg(i);
        tenLines +=
            QStringLiteral("\r/o/p-%1.pdf: would replace an input file of this batch").arg(i);
    }
    const tess::plan::Problem input{Kind::ReplacesInput, {}};
    // With no piece written the lead line reads "Nothing was written;" followed by the count that
    // could not be written.
    QTest::newRow("ten missing")
        << run(1, 10, ten, input)
        << QStringLiteral("Done.\rNothing was written; 10 pieces could not be written.\r\r"
                          "Some pieces could not be written:") +
               tenLines
        << false;
    // Thirteen missing: the shown text stops at ten lines and adds "... and 3 more"; doneMessage
    // checks that the details still hold every line.
    QTest::newRow("thirteen missing, ten shown")
        << run(1, 13,
               ten + QStringList{QStringLiteral("/o/x"), QStringLiteral("/o/y"),
                                 QStringLiteral("/o/z")},
               input)
        << QStringLiteral("Done.\rNothing was written; 13 pieces could not be written.\r\r"
                          "Some pieces could not be written:") +
               tenLines + QStringLiteral("\r... and 3 more")
        << false;
    // When every missing piece has ReadOnlyFolder, the lead line gives that reason in place of the
    // count, after a colon.
    QTest::newRow("nothing written: the folder")
        << run(1, 2, {QStringLiteral("/out/a-0001.pdf"), QStringLiteral("/out/a-0002.pdf")},
               {Kind::ReadOnlyFolder, {}})
        << QStringLiteral("Done.\rNothing was written: the output folder cannot be written.\r\r"
                          "Some pieces could not be written:\r/out/a-0001.pdf: the output folder "
                          "cannot be written\r/out/a-0002.pdf: the output folder cannot be written")
        << false;

    // Three listed files, two done, one unreadable: the lead says "from 2 of 3 files" and adds the
    // unreadable count; the reason list follows under its own heading.
    SplitSummary unreadable = run(3, 4, {}, {});
    unreadable.filesDone = 2;
    unreadable.unreadableFiles = {QStringLiteral("/in/c.pdf")};
    unreadable.unreadableWhy = {{Kind::NotPdf, {}}};
    QTest::newRow("some unreadable")
        << unreadable
        << QStringLiteral(
               "Done.\r4 pieces written from 2 of 3 files to /out; 1 file could not be "
               "read.\r\rThese files could not be read:\r/in/c.pdf: the file is not a PDF")
        << false;

    // No file read at all: "Nothing was written;" then the unreadable count, with each file's
    // reason in order; 0 planned pieces means run() adds no written paths.
    SplitSummary noneRead = run(2, 0, {}, {});
    noneRead.filesDone = 0;
    noneRead.unreadableFiles = {QStringLiteral("/in/a.pdf"), QStringLiteral("/in/b.pdf")};
    noneRead.unreadableWhy = {{Kind::NotPdf, {}}, {Kind::Damaged, {}}};
    noneRead.unsplitFiles = {};
    QTest::newRow("every file unreadable")
        << noneRead
        << QStringLiteral("Done.\rNothing was written; 2 files could not be read.\r\r"
                          "These files could not be read:\r/in/a.pdf: the file is not a PDF\r"
                          "/in/b.pdf: the PDF is damaged or uses features that cannot be read")
        << false;

    // One replacement entry: the earlier file, the later file of the same name, the pieces
    // replaced, and 4 pieces of the earlier file still on disk.
    SplitSummary replaced = run(2, 5, {}, {});
    replaced.replacements.append({QStringLiteral("/A/report.pdf"),
                                  QStringLiteral("/B/report.pdf"),
                                  {QStringLiteral("/out/report-0001.pdf")},
                                  4});
    // A replacement between inputs of the same batch makes succeeded false, while the counts still
    // show every piece written.
    QTest::newRow("pieces of the same name replaced")
        << replaced
        << QStringLiteral("Done.\r5 pieces written from 2 files to /out.\r\rThese pieces of "
                          "/A/report.pdf were replaced by pieces of /B/report.pdf, which has the "
                          "same name:\r/out/report-0001.pdf\r4 pieces of /A/report.pdf remain "
                          "beside them.")
        << false;

    // Replacing a file that was there before the run is only a note: succeeded stays true.
    SplitSummary existing = run(1, 2, {}, {});
    existing.replacedExisting = {QStringLiteral("/out/w-0.pdf")};
    QTest::newRow("a file that was there replaced: a note")
        << existing
        << QStringLiteral("Done.\r2 pieces written from 1 file to /out.\r\rThese pieces replaced "
                          "files of the same name that were there before:\r/out/w-0.pdf")
        << true;

    // Thirty notes of one kind; the first ten lines are expected, then "... and 20 more". A note
    // turns succeeded false.
    SplitSummary noted = run(1, 30, {}, {});
    QString notedLines;
    for (int i = 0; i < 30; ++i) {
        noted.notedPaths.append(QStringLiteral("/out/w-%1.pdf").arg(i));
        noted.notedWhy.append({Kind::LargerThanLimit, QStringLiteral("2.0 MB")});
        if (i < 10)
            notedLines += QStringLiteral("\r/out/w-%1.pdf: a single page larger than the size "
                                         "asked for (2.0 MB)")
                              .arg(i);
    }
    QTest::newRow("worth knowing, cut to ten")
        << noted
        << QStringLiteral("Done.\r30 pieces written from 1 file to /out.\r\rWorth knowing:") +
               notedLines + QStringLiteral("\r... and 20 more")
        << false;

    // A folder lost mid-run: the piece that met it is listed, the rest is
    // counted once, and a part that stayed is named.
    SplitSummary gone = run(2, 20, {QStringLiteral("/out/b-0004.pdf")}, {Kind::FolderGone, {}});
    // run() filled 19 written paths; three are kept, giving "3 of 20 pieces".
    gone.writtenPieces = gone.writtenPieces.mid(0, 3);
    gone.filesListed = 3;
    // The lost folder entry holds the folder, its problem, 16 pieces and 1 file not tried; 3
    // written + 1 missing + 16 untried = 20 planned.
    gone.lostFolders = {{QStringLiteral("/out"), {Kind::FolderGone, {}}, 16, 1}};
    gone.partsLeft = {QStringLiteral("/moved/.tessaline-Ab12Cd.part")};
    QTest::newRow("folder moved away, a part left")
        << gone
        << QStringLiteral("Done.\r3 of 20 pieces written from 2 of 3 files to /out.\r\rSome "
                          "pieces could not be written:\r/out/b-0004.pdf: the output folder was "
                          "moved or removed during the run\r\rThe output folder /out was moved "
                          "or removed during the run: 16 pieces and 1 file were not tried.\r\r"
                          "Temporary files that could not be removed:\r"
                          "/moved/.tessaline-Ab12Cd.part")
        << false;
    // One missing piece because the folder turned read-only, two more not tried; clearing the
    // written list makes the lead "Nothing was written:" with the folder reason.
    SplitSummary readOnly =
        run(1, 3, {QStringLiteral("/out/c-0001.pdf")}, {Kind::ReadOnlyFolder, {}});
    // run() added two written paths for planned 3 minus 1 missing; they are dropped so nothing
    // counts as written.
    readOnly.writtenPieces.clear();
    readOnly.lostFolders = {{QStringLiteral("/out"), {Kind::ReadOnlyFolder, {}}, 2, 0}};
    QTest::newRow("folder made read-only")
        << readOnly
        << QStringLiteral("Done.\rNothing was written: the output folder cannot be written.\r\r"
                          "Some pieces could not be written:\r/out/c-0001.pdf: the output folder "
                          "cannot be written\r\rThe output folder /out could no longer be "
                          "written: 2 pieces were not tried.")
        << false;
    // Lost before any piece: the lead is a bare "Nothing was written." and the folder entry counts
    // only files, with no piece clause.
    SplitSummary filesOnly = run(3, 0, {}, {});
    filesOnly.filesDone = 0;
    filesOnly.lostFolders = {{QStringLiteral("/out"), {Kind::FolderGone, {}}, 0, 3}};
    QTest::newRow("folder gone before any piece")
        << filesOnly
        << QStringLiteral("Done.\rNothing was written.\r\rThe output folder /out was moved or "
                          "removed during the run: 3 files were not tried.")
        << false;
    // A LeftoverParts note on the folder carries the count of removed temporary files in its
    // detail.
    SplitSummary leftovers = run(1, 2, {}, {});
    leftovers.notedPaths = {QStringLiteral("/out")};
    leftovers.notedWhy = {{Kind::LeftoverParts, QStringLiteral("2")}};
    QTest::newRow("leftovers of a run that was ended, removed")
        << leftovers
        << QStringLiteral("Done.\r2 pieces written from 1 file to /out.\r\rWorth knowing:\r/out: "
                          "2 temporary files left by an earlier run that did not finish were "
                          "removed")
        << false;
    // Twelve part names numbered with six zero-padded digits; only the first ten go into the
    // expected text, then "... and 2 more".
    QStringList parts;
    QString partLines;
    for (int i = 0; i < 12; ++i) {
        // The fourth argument of arg pads with '0' to width 6 in base 10, so 3 becomes 000003.
        parts << QStringLiteral("/out/.tessaline-%1.part").arg(i, 6, 10, QLatin1Char('0'));
        if (i < 10)
            partLines += u'\r' + parts.last();
    }
    SplitSummary stayed = run(1, 12, {}, {});
    stayed.partsLeft = parts;
    QTest::newRow("parts that stayed, ten shown")
        << stayed
        << QStringLiteral("Done.\r12 pieces written from 1 file to /out.\r\rTemporary files "
                          "that could not be removed:") +
               partLines + QStringLiteral("\r... and 2 more")
        << false;

    // A Stopped end opens with "Stopped." and the count written before the stop; the piece in
    // progress is listed with reason Stopped.
    SplitSummary stopped = run(1, 3, {QStringLiteral("/out/b-0003.pdf")}, {Kind::Stopped, {}});
    stopped.end = SplitSummary::End::Stopped;
    QTest::newRow("stopped")
        << stopped
        << QStringLiteral("Stopped. 2 pieces were written before the run was stopped.\r"
                          "2 of 3 pieces written from 1 file to /out.\r\rSome "
                          "pieces could not be written:\r/out/b-0003.pdf: the run was stopped")
        << false;

    // Cancelled at the pages prompt: no file done, nothing planned, and the message names that no
    // number was given.
    SplitSummary cancelled = run(2, 0, {}, {});
    cancelled.end = SplitSummary::End::Cancelled;
    cancelled.filesDone = 0;
    QTest::newRow("N prompt cancelled")
        << cancelled << QStringLiteral("Done.\rNothing was written: no number of pages was given.")
        << false;
}

void TestSplitRun::doneMessage() {
    QFETCH(SplitSummary, summary);
    QFETCH(QString, expected);
    QFETCH(bool, succeeded);
    // DoneMessage and the closing message must agree with each other and with the expected text
    // for every row.
    QCOMPARE(tess::run::DoneMessage(summary), expected);
    QCOMPARE(summary.succeeded(), succeeded);
    // The details hold every line; the text as shown cuts each list to ten.
    const tess::ClosingMessage closing = tess::run::MakeClosingMessage(summary);
    QCOMPARE(closing.text, expected);
    QCOMPARE(closing.succeeded, succeeded);
    QCOMPARE(closing.folder, summary.folder);
    // When the shown text was cut, the details must hold more than it and no "... and" line;
    // otherwise the two are the same text.
    if (!expected.contains(QStringLiteral("... and")))
        QCOMPARE(closing.details, expected);
    else
        QVERIFY(!closing.details.contains(QStringLiteral("... and")) &&
                closing.details.size() > expected.size());
}

// ---- With the real pdftk, or the built-in engine ---------------------------

void TestSplitRun::twentyPagesEveryTen() {
    // 20 pages with the default of 10 gives exactly two pieces, report-0001 and report-0002.
    const QString input = inputFile(QStringLiteral("report.pdf"), 20);
    Window w({input}, m_out);
    w.press();

    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("report-0001.pdf"))), pages(1, 10));
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("report-0002.pdf"))), pages(11, 20));
    QCOMPARE(QDir(m_out).entryList(QDir::Files).size(), 2);
    // doneAll from testsupport builds the expected finished message for 2 pieces from 1 file into
    // m_out.
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(2, 1, m_out)});
    QVERIFY(w.ui.errorReports.isEmpty());
    // Waiting captions depend on how long the real tool takes, so they are filtered out; what
    // remains shows each piece's caption set twice and the bar's "Progress Bar" caption at the
    // end.
    QCOMPARE(withoutWaitingCaptions(w.ui.bar.texts),
             (QStringList{
                 QStringLiteral("Processing: report.pdf"), QStringLiteral("Please wait.. 1 of 2"),
                 QStringLiteral("Please wait.. 1 of 2"), QStringLiteral("Please wait.. 2 of 2"),
                 QStringLiteral("Please wait.. 2 of 2"), QStringLiteral("Progress Bar")}));
    // The run resets the bar to 0 at the end and reports busy true then false exactly once.
    QCOMPARE(w.ui.bar.value(), 0);
    QCOMPARE(w.ui.busyChanges, (QList<bool>{true, false}));
    QVERIFY(!w.run.busy());
    QVERIFY(w.run.summary().succeeded());
    QCOMPARE(w.run.summary().writtenPieces.size(), 2);
}

void TestSplitRun::rangesOnTwelvePages() {
    // Twelve pages, two ranges: pages 7, 11 and 12 are in no piece, and nothing is reported for
    // them.
    const QString input = inputFile(QStringLiteral("twelve.pdf"), 12);
    Window w({input}, m_out);
    w.splitByRange(QStringLiteral("2-6, 8-10"));
    w.press();

    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("twelve-0001.pdf"))), pages(2, 6));
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("twelve-0002.pdf"))), pages(8, 10));
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(2, 1, m_out)});
    QVERIFY(w.run.summary().succeeded());
}

void TestSplitRun::secondOfThreeUnreadable() {
    // Three files with the middle one unreadable; the first and third must still be split.
    const QString first = inputFile(QStringLiteral("one.pdf"), 3);
    const QString third = inputFile(QStringLiteral("three.pdf"), 2);
    // two.pdf is written by hand as plain text, not through inputFile, so it is no PDF at all.
    const QString second = m_in + QStringLiteral("/two.pdf");
    QFile broken(second);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a PDF\n");
    broken.close();

    Window w({first, second, third}, m_out);
    w.press();

    // The message as designed, and one line more with the reason.
    QCOMPARE(w.ui.messages, (QStringList{texts::UnableToRead(second) +
                                             QStringLiteral("\r\rReason: the file is not a PDF."),
                                         QStringLiteral("Done.\r2 pieces written from 2 of 3 files "
                                                        "to ") +
                                             m_out +
                                             QStringLiteral("; 1 file could not be read.\r\r"
                                                            "These files could not be read:\r") +
                                             second + QStringLiteral(": the file is not a PDF")}));
    // The unreadable message keeps its designed opening text, checked here literally, before the
    // added reason line.
    QVERIFY(w.ui.messages.at(0).startsWith(
        QStringLiteral("Unable to read: ") + second +
        QStringLiteral("\r\rMaybe this PDF is password protected.\r\r"
                       "Go into Adobe Reader > menu Document Properties > Security\r\r")));
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("one-0001.pdf"))), pages(1, 3));
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("three-0001.pdf"))), pages(1, 2));
    QCOMPARE(QDir(m_out).entryList(QDir::Files),
             (QStringList{QStringLiteral("one-0001.pdf"), QStringLiteral("three-0001.pdf")}));
    QCOMPARE(w.run.summary().unreadableFiles, QStringList{second});
    // Each file's share is set before it is handled: 1/3 truncates to 33 and 2/3 to 66, then 100
    // for the third and 0 when the run ends.
    QCOMPARE(w.ui.bar.values, (QList<int>{33, 66, 100, 0}));
}

void TestSplitRun::encryptedWithPassword() {
    // Only called to create m_in and m_out; the one-page file is not part of the batch.
    inputFile(QStringLiteral("plain.pdf"), 1); // makes the folders
    const QString input = m_in + QStringLiteral("/locked.pdf");
    const QString password = LockedPassword;
    QVERIFY(copyLockedFile(input));

    Window w({input}, m_out);
    // Queued answers are consumed by the run's prompts in order; askPassword makes the run ask
    // once per file.
    w.ui.inputAnswers = {password};
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{5});
    w.batch.askPassword = true;
    w.press();

    // The prompt's title, wording and empty default are checked literally; the wording embeds the
    // input path.
    QCOMPARE(w.ui.prompts.size(), 1);
    QCOMPARE(w.ui.prompts.at(0).title, QStringLiteral("Input Password"));
    QCOMPARE(w.ui.prompts.at(0).prompt,
             QStringLiteral("Enter password for file (") + input +
                 QStringLiteral("): \r\nNote: Leave this box blank if file is not password "
                                "protected"));
    QCOMPARE(w.ui.prompts.at(0).defaultText, QString());
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(2, 1, m_out)});
    // Seven pages split every 5 give 1-5 and 6-7, which also proves the password opened the file.
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("locked-0001.pdf"))), pages(1, 5));
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("locked-0002.pdf"))), pages(6, 7));
}

void TestSplitRun::rangeBeyondFileReported() {
    const QString input = inputFile(QStringLiteral("short.pdf"), 3);
    // A piece left by an earlier run is removed before the tool writes.
    const QString stale = piece(m_out, QStringLiteral("short-0002.pdf"));
    // A nine-page file already in place under the name of the piece that cannot be made.
    testsupport::makePdf(stale, 9);

    Window w({input}, m_out);
    // The built-in engine decides the range check here, not pdftk.
    w.useBuiltin();
    w.splitByRange(QStringLiteral("1-2,5-6"));
    w.press();

    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("short-0001.pdf"))), pages(1, 2));
    // The stale file is gone even though its piece failed, so no old file is left posing as the
    // second piece.
    QVERIFY(!QFileInfo::exists(stale));
    QCOMPARE(w.ui.messages,
             QStringList{QStringLiteral("Done.\r1 of 2 pieces written from 1 file to ") + m_out +
                         QStringLiteral(".\r\rSome pieces could not be written:\r") + stale +
                         QStringLiteral(": range beyond the file's 3 pages")});
    // The missing path is the planned piece name, the same as the stale file's.
    QCOMPARE(w.run.summary().missingPieces, QStringList{stale});
    QVERIFY(!w.run.summary().succeeded());
}

void TestSplitRun::outputFolderEndingInSlash() {
    const QString input = inputFile(QStringLiteral("slash.pdf"), 4);
    // The folder is given with a trailing slash, as typed.
    Window w({input}, m_out + u'/');
    w.useBuiltin();
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{2});
    w.press();

    // The folder as typed, joined to each name with no second slash.
    QCOMPARE(w.run.summary().writtenPieces,
             (QStringList{m_out + QStringLiteral("/slash-0001.pdf"),
                          m_out + QStringLiteral("/slash-0002.pdf")}));
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("slash-0002.pdf"))), pages(3, 4));
    // The closing message shows the folder exactly as typed, slash included, while the written
    // paths above carry a single slash.
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(2, 1, m_out + u'/')});
}

void TestSplitRun::sameNameFromTwoFolders() {
    // Same base name, different folders: both plan report-0001.pdf with the default of 10 pages.
    const QString first = inputFile(QStringLiteral("a/report.pdf"), 4);
    const QString second = inputFile(QStringLiteral("b/report.pdf"), 6);
    Window w({first, second}, m_out);
    w.useBuiltin();
    w.press();

    // The later file's piece replaces the earlier one's, and the closing
    // message names both files and the piece replaced.
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{QStringLiteral("report-0001.pdf")});
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("report-0001.pdf"))), pages(1, 6));
    QCOMPARE(w.ui.messages, QStringList{QStringLiteral("Done.\r2 pieces written from 2 files to ") +
                                        m_out + QStringLiteral(".\r\rThese pieces of ") + first +
                                        QStringLiteral(" were replaced by pieces of ") + second +
                                        QStringLiteral(", which has the same name:\r") +
                                        piece(m_out, QStringLiteral("report-0001.pdf"))});
    // The replacement alone makes succeeded false.
    QVERIFY(!w.run.summary().succeeded());
}

// A typing mistake is told once, before anything starts, in words that say
// how to write it; no file is read and no error report is shown.
void TestSplitRun::typoStartsNothing_data() {
    // Each row is a mode choice and the one message it must produce; EveryN modes add no howTo
    // sentence.
    QTest::addColumn<tess::run::ModeChoice>("mode");
    QTest::addColumn<QString>("message");
    const auto ranges = [](const char* text) {
        return tess::run::ModeChoice(
            tess::plan::SplitMode(tess::plan::Ranges{QString::fromUtf8(text)}));
    };
    const QString howTo = QStringLiteral(" Write pages like 2-6, 8-10 or 7.");
    // Letters alone are quoted back as the whole bad entry.
    QTest::newRow("letters") << ranges("abc")
                             << QStringLiteral("'abc' is not a page range.") + howTo;
    // Only the bad entry is quoted, not the full text, so the user can find it.
    QTest::newRow("one bad entry among good")
        << ranges("1-2, x-3,4") << QStringLiteral("'x-3' is not a page range.") + howTo;
    // An empty entry is reported with the whole text quoted, since the empty entry has nothing to
    // show.
    QTest::newRow("two commas") << ranges("1,,3")
                                << QStringLiteral("'1,,3' has an empty range between two commas "
                                                  "or at an end.") +
                                       howTo;
    QTest::newRow("comma at the end")
        << ranges("2-6,")
        << QStringLiteral("'2-6,' has an empty range between two commas or at "
                          "an end.") +
               howTo;
    // Page zero gets its own reason rather than a generic one.
    QTest::newRow("page zero") << ranges("0-3")
                               << QStringLiteral("'0-3': page numbers start at 1.") + howTo;
    // A trailing second dash makes the entry no range at all.
    QTest::newRow("second dash") << ranges("3-5-")
                                 << QStringLiteral("'3-5-' is not a page range.") + howTo;
    // Blank text is treated as nothing typed, with a prompt to type pages.
    QTest::newRow("nothing typed")
        << ranges("  ") << QStringLiteral("Type the pages of each piece.") + howTo;
    // A fractional N is rejected by value before any file is read; EveryN holds a number, so 2.5
    // is representable and must be refused.
    QTest::newRow("N not whole")
        << tess::run::ModeChoice(tess::plan::SplitMode(tess::plan::EveryN{2.5}))
        << QStringLiteral("'2.5' is not a number of pages: a piece holds a whole number of "
                          "pages, at least 1.");
    QTest::newRow("N zero") << tess::run::ModeChoice(tess::plan::SplitMode(tess::plan::EveryN{0}))
                            << QStringLiteral(
                                   "'0' is not a number of pages: a piece holds a whole number of "
                                   "pages, at least 1.");
}

void TestSplitRun::typoStartsNothing() {
    QFETCH(tess::run::ModeChoice, mode);
    QFETCH(QString, message);
    // The scripted tool records every call, which proves below that no page count and no piece was
    // asked of it.
    const testsupport::StandInPdftk tool = standIn(5);
    const QString input = inputFile(QStringLiteral("doc.pdf"), 1);
    Window w({input}, m_out, tool.program());
    w.batch.choice = mode;
    w.press();

    QCOMPARE(w.ui.messages, QStringList{message});
    QVERIFY(w.ui.errorReports.isEmpty());
    QVERIFY(tool.calls().isEmpty());
    // Not even the bar is touched when the mode is bad.
    QVERIFY(w.ui.bar.events.isEmpty());
    QCOMPARE(testsupport::folderPieces(m_out), QStringList());
    QCOMPARE(w.run.summary().end, SplitSummary::End::BadMode);
    QVERIFY(!w.run.summary().succeeded());
}

// ---- With a stand-in pdftk -------------------------------------------------

void TestSplitRun::exactArgumentsAndInput_data() {
    // Each row sets whether a password is asked, the queued answers, and the exact bytes the tool
    // must get on standard input for every call.
    QTest::addColumn<bool>("askPassword");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QByteArray>("expectedInput"); // exactly, final line break and all
    QTest::newRow("no prompt") << false << QStringList() << QByteArray();
    // An empty answer means no password: nothing goes on standard input and the plain argument
    // form is used.
    QTest::newRow("prompt answered with nothing") << true << QStringList{QString()} << QByteArray();
    QTest::newRow("password with blanks") << true << QStringList{QStringLiteral("my \"pass\" word")}
                                          << QByteArray("my \"pass\" word\n");
}

void TestSplitRun::exactArgumentsAndInput() {
    QFETCH(bool, askPassword);
    QFETCH(QStringList, answers);
    QFETCH(QByteArray, expectedInput);
    // Twelve pages with the default of 10 give two pieces, 1-10 and 11-12, plus the page-count
    // call first.
    const testsupport::StandInPdftk tool = standIn(12);
    // The space in the name checks that the input reaches the tool as one argument.
    const QString input = inputFile(QStringLiteral("my report.pdf"), 1);

    Window w({input}, m_out, tool.program());
    w.ui.inputAnswers = answers;
    w.batch.askPassword = askPassword;
    w.press();

    const QList<testsupport::StandInPdftk::Call> recorded = tool.calls();
    QCOMPARE(recorded.size(), 3); // the page count, then two pieces
    // Only the two arguments before the last are checked, data_dump and output, leaving the input
    // form free for both rows.
    QCOMPARE(recorded.at(0).arguments.mid(recorded.at(0).arguments.size() - 3, 2),
             (QStringList{QStringLiteral("data_dump"), QStringLiteral("output")}));
    // The page-count call gets the same standard input as the pieces, so the password reaches it
    // too.
    QCOMPARE(recorded.at(0).input, expectedInput);
    const QStringList ranges = {QStringLiteral("1-10"), QStringLiteral("11-12")};
    // The tool writes a hidden temporary file in the output folder; the piece
    // takes its own name once the tool has ended well.
    const QRegularExpression part(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(m_out) + QStringLiteral("/\\.tessaline-\\w{6}\\.part")));
    // Calls 1 and 2 are the pieces; the output argument of each is its temporary part, while the
    // final name must exist afterwards.
    for (int k = 0; k < 2; ++k) {
        const QString output =
            recorded.at(k + 1).arguments.value(recorded.at(k + 1).arguments.size() - 1);
        QVERIFY2(part.match(output).hasMatch(), qPrintable(output));
        QVERIFY(QFile::exists(m_out + QStringLiteral("/my report-000") + QString::number(k + 1) +
                              QStringLiteral(".pdf")));
        QStringList expected = {QStringLiteral("cat"), ranges.at(k), QStringLiteral("output"),
                                output};
        // Without a password the input path comes first; with one, the "A=" handle and input_pw
        // PROMPT come first, matching pieceCommand.
        if (expectedInput.isEmpty())
            expected.prepend(input);
        else
            expected = QStringList{QStringLiteral("A=") + input, QStringLiteral("input_pw"),
                                   QStringLiteral("PROMPT")} +
                       expected;
        QCOMPARE(recorded.at(k + 1).arguments, expected);
        QCOMPARE(recorded.at(k + 1).input, expectedInput);
    }
    // Listing hidden files too shows that no .part file stayed after the renames.
    QCOMPARE(
        QDir(m_out).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral("my report-0001.pdf"), QStringLiteral("my report-0002.pdf")}));
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(2, 1, m_out)});
}

void TestSplitRun::barValuesAndCaptionsInOrder() {
    // 20 pages each: two pieces per file, four in all.
    const testsupport::StandInPdftk tool = standIn(20);
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    Window w({a, b}, m_out, tool.program());
    w.press();

    const QStringList pieces = {
        QStringLiteral("text:Please wait.. 1 of 2"), QStringLiteral("text:Please wait.. 1 of 2"),
        QStringLiteral("text:Please wait.. 2 of 2"), QStringLiteral("text:Please wait.. 2 of 2")};
    // Per file, the value comes first (50 for 1 of 2, 100 for 2 of 2), then its Processing
    // caption, then two captions per piece; at the end value 0 and "Progress Bar".
    const QStringList expected =
        QStringList{QStringLiteral("value:50"), QStringLiteral("text:Processing: a.pdf")} + pieces +
        QStringList{QStringLiteral("value:100"), QStringLiteral("text:Processing: b.pdf")} +
        pieces + QStringList{QStringLiteral("value:0"), QStringLiteral("text:Progress Bar")};
    QCOMPARE(w.ui.bar.events, expected);
    // Busy is reported true once per file and false once at the end.
    QCOMPARE(w.ui.busyChanges, (QList<bool>{true, true, false}));
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(4, 2, m_out)});
}

void TestSplitRun::secondPressDuringRunDoesNothing() {
    testsupport::StandInPdftk tool = standIn(2);
    const QString input = inputFile(QStringLiteral("slow.pdf"), 1);

    Window w({input}, m_out, tool.program());
    // Pieces of 1 page from 2 pages: two pieces, so there is time for a press during the first
    // one.
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});

    // Presses while the tool writes the first piece, and at the file's yield.
    bool busyAtTimerPress = false;
    QTimer poll;
    // The press inside act comes while the tool is held mid-piece; it must see the run busy and
    // start nothing new.
    whileHeld(poll, tool, [&](const QString&) {
        busyAtTimerPress = w.run.busy();
        w.press();
    });
    bool busyAtYieldPress = false;
    bool pressed = false;
    // onYield runs at every yield; the flag limits this to one press, at the first yield.
    w.ui.onYield = [&] {
        if (pressed)
            return;
        pressed = true;
        busyAtYieldPress = w.run.busy();
        w.press();
    };
    w.press();

    QVERIFY(busyAtTimerPress);
    QVERIFY(busyAtYieldPress);
    // A second press that started a run would add at least one more page-count call.
    QCOMPARE(tool.calls().size(), 3); // one page count, two pieces: nothing more
    QCOMPARE(w.ui.messages, QStringList{testsupport::doneAll(2, 1, m_out)});
    QCOMPARE(w.run.summary().writtenPieces.size(), 2);
    QVERIFY(!w.run.busy());
}

void TestSplitRun::customCancelledAtFirstFile() {
    const testsupport::StandInPdftk tool = standIn(20);
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    Window w({a, b}, m_out, tool.program());
    // AskEveryN prompts for N once; with no queued answer, the prompt reads as cancelled.
    w.batch.choice = tess::run::AskEveryN{};
    w.press();

    // The prompt comes after the first file's share and caption are set, so the bar shows 50 and
    // a.pdf before being reset.
    QCOMPARE(w.ui.prompts.size(), 1);
    QVERIFY(tool.calls().isEmpty()); // no page count, no piece
    QCOMPARE(w.ui.messages, QStringList{QStringLiteral(
                                "Done.\rNothing was written: no number of pages was given.")});
    QCOMPARE(w.ui.bar.events,
             (QStringList{QStringLiteral("value:50"), QStringLiteral("text:Processing: a.pdf"),
                          QStringLiteral("value:0"), QStringLiteral("text:Progress Bar")}));
    QCOMPARE(w.ui.busyChanges, (QList<bool>{true, false}));
    QCOMPARE(w.run.summary().end, SplitSummary::End::Cancelled);
    QVERIFY(!w.run.busy());
}

void TestSplitRun::customAskedOncePerRun() {
    // Seven pages: "3" gives 1-3, 4-6 and 7-7 for each of the two files, six pieces in all.
    const testsupport::StandInPdftk tool = standIn(7);
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    Window w({a, b}, m_out, tool.program());
    w.ui.inputAnswers = {QStringLiteral("abc"), QStringLiteral("3"), QStringLiteral("7")};
    w.batch.choice = tess::run::AskEveryN{};
    w.press();

    // The invalid "abc" leads to a second prompt; once "3" is accepted it is not asked for b.
    QCOMPARE(w.ui.prompts.size(), 2); // "abc" is asked again, "3" serves both files
    QCOMPARE(QDir(m_out).entryList(QDir::Files).size(), 6);
    // Call 0 is a's page count, calls 1 to 3 its pieces; argument 2 of call 3 is its range, after
    // the input and "cat".
    QCOMPARE(tool.calls().at(3).arguments.at(2), QStringLiteral("7-7"));

    w.press(); // a new run asks again
    QCOMPARE(w.ui.prompts.size(), 3);
    // The third prompt offers "10" as its default; the last queued answer, "7", gives one piece
    // per seven-page file.
    QCOMPARE(w.ui.prompts.at(2).defaultText, QStringLiteral("10"));
    QCOMPARE(w.run.summary().writtenPieces.size(), 2);
}

void TestSplitRun::stoppedBeforeTheLoop_data() {
    // Each row gives whether a file is listed, the folder text, and the single message expected
    // before anything starts.
    QTest::addColumn<bool>("files");
    QTest::addColumn<QString>("folder"); // "<out>" stands for an existing folder
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << false << QStringLiteral("<out>") << texts::NoFilesAdded;
    QTest::newRow("missing folder")
        << true << QStringLiteral("<out>/nowhere") << texts::FolderDoesNotExist;
    QTest::newRow("folder names a file")
        << true << QStringLiteral("<out>/file.txt") << texts::FolderDoesNotExist;
    // An empty folder text counts as a folder that does not exist.
    QTest::newRow("no folder text") << true << QString() << texts::FolderDoesNotExist;
}

void TestSplitRun::stoppedBeforeTheLoop() {
    QFETCH(bool, files);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    const testsupport::StandInPdftk tool = standIn(3);
    const QString input = inputFile(QStringLiteral("x.pdf"), 1);
    // A plain file inside m_out, for the row where the folder names a file.
    QFile file(m_out + QStringLiteral("/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    Window w(files ? QStringList{input} : QStringList(),
             QString(folder).replace(QStringLiteral("<out>"), m_out), tool.program());
    w.press();

    QCOMPARE(w.ui.messages, QStringList{message});
    QVERIFY(w.ui.bar.events.isEmpty());
    QVERIFY(w.ui.busyChanges.isEmpty());
    QVERIFY(tool.calls().isEmpty());
    QVERIFY(!w.run.busy());
    // With no files the end is NoFiles even though the folder is fine; files are checked first,
    // before the folder.
    QCOMPARE(w.run.summary().end, files ? SplitSummary::End::NoFolder : SplitSummary::End::NoFiles);
}

void TestSplitRun::listShrinksDuringRun() {
    // One page each: one piece per file, so the first yield comes during a.
    const testsupport::StandInPdftk tool = standIn(1);
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    const QString c = inputFile(QStringLiteral("c.pdf"), 1);
    Window w({a, b, c}, m_out, tool.program());
    // The user clears the list's tail while the first file is under way.
    w.ui.onYield = [&] { w.batch.files = {w.batch.files.first()}; };
    w.press();

    QVERIFY(w.ui.errorReports.isEmpty());
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{QStringLiteral("a-0001.pdf")});
    QCOMPARE(
        w.ui.messages,
        QStringList{QStringLiteral("Done.\r1 piece written from 1 of 3 files to ") + m_out + u'.'});
    // The bar's share follows the list of the moment.
    QCOMPARE(w.ui.bar.values, (QList<int>{33, 0}));
}

void TestSplitRun::barShareOfEachFileIsExact() {
    // Every file unreadable: no pieces, one message each.
    const testsupport::StandInPdftk tool = standIn(0);
    QStringList files;
    // 100 paths under m_dir, none created, so each one is unreadable.
    for (int i = 1; i <= 100; ++i)
        files << m_dir.filePath(QStringLiteral("f%1.pdf").arg(i));
    Window w(files, m_dir.path(), tool.program());
    w.press();

    QList<int> expected;
    // With 100 files each share is exact: file i gives i percent, with no rounding drift, ending
    // at 100 and then 0.
    for (int i = 1; i <= 100; ++i)
        expected << i;
    expected << 0;
    QCOMPARE(w.ui.bar.values, expected);
    // 100 unreadable messages plus one closing message.
    QCOMPARE(w.ui.messages.size(), 101);
}

// The bar while the tool writes a piece, on the run's own path: a piece under
// way for 5 s shows its caption with a count of the 100 ms ticks after that,
// the position is set once, at the 50th tick, to where it was, and the
// caption comes back when the tool has ended ("Progress Bar" for a bar that
// reads back none); a piece done before shows nothing more; a child that
// cannot be started leaves the bar as it is; with no bar, the run waits all
// the same. The program's clock runs 50 times faster for the first file.
void TestSplitRun::barWhileAPieceIsWritten_data() {
    // Rows set whether there is a bar, whether it reads back its caption, the prefix of the
    // waiting captions, and the caption expected back after each of a's and b's pieces.
    QTest::addColumn<bool>("hasBar");
    QTest::addColumn<bool>("keepsCaption");
    QTest::addColumn<QString>("prefix"); // of the waiting captions
    QTest::addColumn<QString>("restoredFirst");
    QTest::addColumn<QString>("restoredSecond");
    const QString first = QStringLiteral("Please wait.. 1 of 2");
    const QString second = QStringLiteral("Please wait.. 2 of 2");
    // With a readable caption the waiting text is the piece's caption, a comma and the count.
    QTest::newRow("caption") << true << true << first + QStringLiteral(", Please wait.. ") << first
                             << second;
    // A bar that reads back nothing gets bare waiting captions and is given "Progress Bar" back
    // after each piece.
    QTest::newRow("empty caption")
        << true << false << QStringLiteral("Please wait.. ") << QStringLiteral("Progress Bar")
        << QStringLiteral("Progress Bar");
    // No bar: no prefix and no captions; only the run's results are checked.
    QTest::newRow("no bar") << false << false << QString() << QString() << QString();
}

void TestSplitRun::barWhileAPieceIsWritten() {
    QFETCH(bool, hasBar);
    QFETCH(bool, keepsCaption);
    QFETCH(QString, prefix);
    QFETCH(QString, restoredFirst);
    QFETCH(QString, restoredSecond);
    // Back to real time however the test ends: it shrinks time limits too.
    const FastClock fast(50);
    NoChildStarts noChild;
    testsupport::StandInPdftk tool = standIn(2);
    // a's first piece waits until a line comes through the FIFO "end"; b's
    // second fails at once.
    const QString end = tool.folder() + QStringLiteral("/end");
    // A FIFO blocks a reader until a writer opens it and writes, which holds a's first piece as
    // long as the test wants.
    QCOMPARE(::mkfifo(QFile::encodeName(end).constData(), 0600), 0);
    // The script matches on its own arguments: a's range 1-1 waits on the FIFO, b's range 2-2
    // exits with status 1, and every other piece writes a small PDF header into its output.
    tool.setPiece("case \"$*\" in\n"
                  "*'/a.pdf cat 1-1 output '*) read -r line < \"$here/end\" ;;\n"
                  "*'/b.pdf cat 2-2 output '*) exit 1 ;;\n"
                  "esac\n"
                  "printf '%%PDF-1.4 stand-in\\n' > \"$out\"");
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    WatchedUi ui;
    ui.hasBar = hasBar;
    ui.watched.keepsCaption = keepsCaption;
    tess::run::FixedBatch batch;
    batch.files = {a, b};
    batch.folder = m_out;
    // Two pages at 1 page a piece: a-0001, a-0002, b-0001 and b-0002 are planned.
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    tess::engine::PdftkEngine engine(tool.program());
    SplitRun run(ui, batch, engine);

    // Long enough for a slow machine: the clock shrinks limits as well.
    tess::engine::ToolTimeLimit limit;
    // The fast clock also shrinks the limit, so it is raised 50 times to keep the same real-time
    // allowance.
    limit.baseMilliseconds *= 50;
    engine.setTimeLimit(limit);

    // a's first piece is let go once the bar has counted ten ticks (with no
    // bar: once it reads); from then on no child can be started, until b.
    // The FIFO's write end opens once the piece reads from it.
    const QByteArray fifo = QFile::encodeName(end);
    // Opening a FIFO for writing blocks until a reader opens it, so this thread returns only once
    // a's piece reads; the future then holds the write end.
    std::future<int> reading =
        std::async(std::launch::async, [fifo] { return ::open(fifo.constData(), O_WRONLY); });
    // A future from std::async waits in its destructor for the thread, which would hang on the
    // open if the piece never read; this guard gives it a reader so the test can end.
    const auto unblock = qScopeGuard([&] {
        if (!reading.valid())
            return;
        // The piece never read: a reader of our own lets the open return.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        // get() returns now that a reader exists, giving the write end to close.
        const int writer = reading.get();
        ::close(writer);
        ::close(reader);
    });
    bool waited = false; // the piece was under way, and the run with it
    bool released = false;
    // Does nothing unless the piece has opened the FIFO within the given patience; a future whose
    // value was taken is no longer valid, so the release happens at most once.
    const auto release = [&](std::chrono::milliseconds patience) {
        if (!reading.valid() || reading.wait_for(patience) != std::future_status::ready)
            return;
        const int writer = reading.get();
        // Checked before the write: the run must still be busy and a's first piece must not yet
        // exist, proving the bar ticked while the tool was at work.
        waited = run.busy() && !QFileInfo::exists(piece(m_out, QStringLiteral("a-0001.pdf")));
        // From here children cannot start, so a's second piece fails to start and the bar must be
        // left as it was for it.
        noChild.begin();
        // One line break ends the script's read, letting it write a-0001; released stays false if
        // the open or the write failed.
        released = writer >= 0 && ::write(writer, "\n", 1) == 1;
        ::close(writer);
    };
    // The event loop, and the bar's ticks with it, waits until the piece
    // reads: no tick is painted meanwhile.
    bool tried = false;
    // Each caption after the prefix holds the tick count; at ten ticks the release is tried once,
    // waiting up to 60 s for the piece to have opened the FIFO.
    ui.watched.onText = [&](const QString& text) {
        bool counted = false;
        // For the "empty caption" row the prefix also matches "Please wait.. 1 of 2"; the rest, "1
        // of 2", does not parse, so counted stays false and it is ignored.
        const int count = text.startsWith(prefix) ? text.mid(prefix.size()).toInt(&counted) : 0;
        if (!tried && counted && count >= 10) {
            tried = true;
            release(std::chrono::seconds(60));
        }
    };
    QTimer poll;
    if (!hasBar) {
        // With no bar there are no captions to count, so the timer retries every 5 ms with no
        // waiting until the piece has opened the FIFO.
        QObject::connect(&poll, &QTimer::timeout, [&] { release(std::chrono::milliseconds(0)); });
        poll.start(5);
    }
    QElapsedTimer clock;
    qint64 untilB = -1;
    // Ignores yields before the release; the first yield after it marks the move to b.
    ui.onYield = [&] {
        if (!released)
            return;
        // b: children start again, and its pieces are short in real time.
        poll.stop();
        // Real milliseconds from the start until then, used below to bound how often ticks came.
        untilB = clock.elapsed();
        // Children may start again and the clock runs at real speed, so b's pieces behave as short
        // runs.
        qunsetenv(Oversized);
        tess::util::SetClockSpeed(1);
    };
    clock.start();
    run.start();

    QVERIFY(released);
    QVERIFY(waited);
    const SplitSummary& summary = run.summary();
    QCOMPARE(summary.writtenPieces, (QStringList{piece(m_out, QStringLiteral("a-0001.pdf")),
                                                 piece(m_out, QStringLiteral("b-0001.pdf"))}));
    QCOMPARE(summary.missingPieces, (QStringList{piece(m_out, QStringLiteral("a-0002.pdf")),
                                                 piece(m_out, QStringLiteral("b-0002.pdf"))}));
    // Five calls: a's count and first piece, then b's count and both pieces; a's second piece
    // never started, so it made no call.
    QCOMPARE(tool.calls().size(), 5); // a's count and first piece, b's count and pieces
    // The FakeUi's own bar is never used, since WatchedUi returns its watched bar or none.
    QVERIFY(ui.bar.events.isEmpty());
    if (!hasBar) {
        QVERIFY(ui.watched.events.isEmpty());
        return;
    }

    const QStringList& events = ui.watched.events;
    const QStringList before = {QStringLiteral("value:50"),
                                QStringLiteral("text:Processing: a.pdf"),
                                QStringLiteral("text:Please wait.. 1 of 2")};
    const QStringList after = {
        QStringLiteral("text:") + restoredFirst,
        // A child that cannot be started: nothing after the piece's caption.
        QStringLiteral("text:Please wait.. 2 of 2"), QStringLiteral("value:100"),
        QStringLiteral("text:Processing: b.pdf"),
        // Short runs, one ending well and one failing: the caption back only.
        QStringLiteral("text:Please wait.. 1 of 2"), QStringLiteral("text:") + restoredFirst,
        QStringLiteral("text:Please wait.. 2 of 2"), QStringLiteral("text:") + restoredSecond,
        QStringLiteral("value:0"), QStringLiteral("text:Progress Bar")};
    // Between before and after come at least the zero-count caption and the value set at the 50th
    // tick; printing the joined events helps when it fails.
    QVERIFY2(events.size() >= before.size() + 2 + after.size(), qPrintable(events.join(u'|')));
    QCOMPARE(events.mid(0, before.size()), before);
    QCOMPARE(events.mid(events.size() - after.size()), after);
    const QStringList waiting =
        events.mid(before.size(), events.size() - before.size() - after.size());
    // At the 50th tick the count starts from 0, with the value set right after to 50, a's share.
    QCOMPARE(waiting.at(0), QStringLiteral("text:") + prefix + u'0');
    QCOMPARE(waiting.at(1), QStringLiteral("value:50"));
    // Every tick after that adds one to the count; the position stays.
    const QStringList counting = waiting.mid(2);
    QVERIFY2(counting.size() >= 10, qPrintable(waiting.join(u'|')));
    // Each later caption adds one: the first is prefix plus 1, and so on without gaps.
    for (qsizetype i = 0; i < counting.size(); ++i)
        QCOMPARE(counting.at(i), QStringLiteral("text:") + prefix + QString::number(i + 1));
    // 50 at a's start, 50 again at the 50th tick, 100 for b and 0 at the end.
    QCOMPARE(ui.watched.values, (QList<int>{50, 50, 100, 0}));
    // No faster than a tick every 100 ms of the program's time.
    const qint64 ticks = 50 + counting.size();
    // Ticks counted are 50 plus the counting ones; untilB real ms at 50 times speed are untilB *
    // 50 program ms, at most one tick per 100. Example: untilB 200 gives 10000 ms, so at most 101
    // ticks.
    QVERIFY2(ticks <= untilB * 50 / 100 + 1, qPrintable(QString::number(untilB)));
}

void TestSplitRun::failedToolRunsAreListed() {
    testsupport::StandInPdftk tool = standIn(12);
    // Every piece fails, so all twelve planned pieces end up missing.
    tool.setFailing(true);
    const QString input = inputFile(QStringLiteral("f.pdf"), 1);
    const QString stale = piece(m_out, QStringLiteral("f-0003.pdf"));
    // An old f-0003.pdf must be removed even though its new piece fails.
    testsupport::makePdf(stale, 1);

    Window w({input}, m_out, tool.program());
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    w.press();

    QStringList expected;
    // Names use four zero-padded digits, f-0001.pdf to f-0012.pdf.
    for (int k = 1; k <= 12; ++k)
        expected << piece(m_out, QStringLiteral("f-%1.pdf").arg(k, 4, 10, QLatin1Char('0')));
    QCOMPARE(w.run.summary().missingPieces, expected);
    QVERIFY(!QFileInfo::exists(stale));
    QCOMPARE(w.ui.messages, QStringList{tess::run::DoneMessage(w.run.summary())});
    // Twelve missing pieces show as ten lines and "... and 2 more".
    QVERIFY(w.ui.messages.at(0).endsWith(QStringLiteral("\r... and 2 more")));
}

// A tmpfs of its own at `folder` for the life of the object (root only).
class Mount {
public:
    // The mount is only tried as root; otherwise mounted() stays false and the tests that use it
    // skip. The folder is created either way.
    Mount(const QString& folder, const QString& options) : m_folder(folder) {
        QDir().mkpath(folder);
        m_mounted =
            ::geteuid() == 0 &&
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               options, QStringLiteral("tmpfs"), folder}) == 0;
    }
    // Lazy unmount detaches the filesystem even if something still holds it open.
    ~Mount() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Every name in the folder, hidden ones too.
QStringList everything(const QString& folder) {
    // Sorted by name so tests can compare against a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void TestSplitRun::pieceNeverReplacesAnInput() {
    // Only called to create m_in and m_out.
    inputFile(QStringLiteral("x.pdf"), 1); // makes the folders
    // Both inputs live in the output folder, as if the folder itself had been scanned.
    const QString input = piece(m_out, QStringLiteral("a.pdf"));
    const QString older = piece(m_out, QStringLiteral("a-0001.pdf"));
    testsupport::makePdf(input, 4);
    testsupport::makePdf(older, 7);
    const QByteArray olderBytes = testsupport::readBytes(older);

    // The folder scanned as a whole: both files are inputs.
    Window w({input, older}, m_out);
    w.useBuiltin();
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{2});
    w.press();

    // The planned a-0001 would have replaced the older input, so it is refused and the input keeps
    // its bytes.
    QCOMPARE(testsupport::readBytes(older), olderBytes);
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("a-0002.pdf"))), pages(3, 4));
    // The older file's last piece holds only page 7.
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("a-0001-0004.pdf"))), pages(7, 7));
    QCOMPARE(w.run.summary().missingPieces, QStringList{older});
    QCOMPARE(w.ui.messages,
             QStringList{QStringLiteral("Done.\r5 of 6 pieces written from 2 files to ") + m_out +
                         QStringLiteral(".\r\rSome pieces could not be written:\r") + older +
                         QStringLiteral(": would replace an input file of this batch")});
    // No part file and no extra file remains: six names written or kept, plus a.pdf.
    QCOMPARE(everything(m_out),
             (QStringList{QStringLiteral("a-0001-0001.pdf"), QStringLiteral("a-0001-0002.pdf"),
                          QStringLiteral("a-0001-0003.pdf"), QStringLiteral("a-0001-0004.pdf"),
                          QStringLiteral("a-0001.pdf"), QStringLiteral("a-0002.pdf"),
                          QStringLiteral("a.pdf")}));
}

void TestSplitRun::sameNameWithFewerPiecesIsReported() {
    // 25 pages every 5 gives A five pieces; B's 2 pages give it one, report-0001.
    const QString first = inputFile(QStringLiteral("A/report.pdf"), 25);
    const QString second = inputFile(QStringLiteral("B/report.pdf"), 2);
    Window w({first, second}, m_out);
    w.useBuiltin();
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{5});
    w.press();

    // The second file's piece replaces the first one's; the rest of the first
    // file's pieces stay, and the message says so.
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("report-0001.pdf"))), pages(1, 2));
    // A's fifth piece, pages 21 to 25, stays beside B's piece.
    QCOMPARE(testsupport::pagesOf(piece(m_out, QStringLiteral("report-0005.pdf"))), pages(21, 25));
    const QString replaced = piece(m_out, QStringLiteral("report-0001.pdf"));
    // 5 + 1 = 6 pieces written; B replaced one of A's, and the other four of A remain.
    QCOMPARE(w.ui.messages, QStringList{QStringLiteral("Done.\r6 pieces written from 2 files to ") +
                                        m_out + QStringLiteral(".\r\rThese pieces of ") + first +
                                        QStringLiteral(" were replaced by pieces of ") + second +
                                        QStringLiteral(", which has the same name:\r") + replaced +
                                        QStringLiteral("\r4 pieces of ") + first +
                                        QStringLiteral(" remain beside them.")});
    QCOMPARE(w.run.summary().replacements.size(), 1);
    QVERIFY(!w.run.summary().succeeded());
}

void TestSplitRun::documentTitleNeverCutsTheFile() {
    inputFile(QStringLiteral("x.pdf"), 1);
    const QString input = m_in + QStringLiteral("/titled.pdf");
    // The title's value holds a character reference followed by text laid out like a page-count
    // entry, in a 25-page file.
    QVERIFY(testsupport::makePdfWithInfo(
        input, 25, "InfoBegin\nInfoKey: Title\nInfoValue: x&#10;NumberOfPages: 1\n"));
    Window w({input}, m_out);
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{5});
    w.press();

    // The file is refused rather than split on a page count the title could have supplied, so
    // nothing is written.
    QCOMPARE(everything(m_out), QStringList());
    // One message for the unreadable file and the closing message.
    QCOMPARE(w.ui.messages.size(), 2);
    QVERIFY2(w.ui.messages.at(0).startsWith(texts::UnableToRead(input) +
                                            QStringLiteral("\r\rReason: the document's own text")),
             qPrintable(w.ui.messages.at(0)));
}

void TestSplitRun::unreadableFilesSayWhy_data() {
    // Each row names a kind of bad input, the password typed if any, and the reason that must
    // appear in both messages.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("answer"); // the password typed, when asked
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a PDF") << QStringLiteral("text") << QString()
                               << QStringLiteral("the file is not a PDF");
    // The locked file with no password prompt at all.
    QTest::newRow("password needed") << QStringLiteral("locked") << QString()
                                     << QStringLiteral("the file is password protected and no "
                                                       "password was given");
    QTest::newRow("wrong password") << QStringLiteral("locked") << QStringLiteral("guess")
                                    << QStringLiteral("the password does not open the file");
    // A FIFO is refused before the tool is run, so no read can block on it.
    QTest::newRow("a FIFO, refused at once") << QStringLiteral("fifo") << QString()
                                             << QStringLiteral("it is not a regular file (a FIFO)");
    QTest::newRow("tool missing") << QStringLiteral("no tool") << QString()
                                  << QStringLiteral("the tool pdftk cannot be started (No such "
                                                    "file or directory); install the Debian "
                                                    "package pdftk-java");
    QTest::newRow("a tool that ends without a word")
        << QStringLiteral("silent") << QString()
        << QStringLiteral("the tool pdftk ended with status 3 and gave no reason");
}

void TestSplitRun::unreadableFilesSayWhy() {
    QFETCH(QString, what);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    inputFile(QStringLiteral("x.pdf"), 1);
    QString input = m_in + QStringLiteral("/file.pdf");
    QString tool = tess::util::ToolPath();
    // Each branch makes the input at the same path, file.pdf, so the expected messages share one
    // shape.
    if (what == QStringLiteral("text")) {
        QFile text(input);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("notes\n");
    } else if (what == QStringLiteral("locked")) {
        QVERIFY(copyLockedFile(input));
    } else if (what == QStringLiteral("fifo")) {
        // mkfifo returns 0 on success; the FIFO stands where the PDF would be.
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
    } else if (what == QStringLiteral("silent")) {
        testsupport::makePdf(input, 3);
        // Ends at once, status 3, not a word: no stand-in needed.
        tool = m_dir.filePath(QStringLiteral("silent-pdftk"));
        // A tool that exits with status 3 and prints nothing; writeScript makes the file runnable.
        testsupport::writeScript(tool, "#!/bin/sh\nexit 3\n");
    } else {
        testsupport::makePdf(input, 3);
        // A path that does not exist, so the tool cannot be started.
        tool = m_dir.filePath(QStringLiteral("not-there"));
    }
    Window w({input}, m_out, tool);
    // Only a non-empty answer turns on the prompt; the empty answer is queued but never asked for.
    w.batch.askPassword = !answer.isEmpty();
    w.ui.inputAnswers = {answer};
    w.press();

    // The first message ends its reason with a full stop; the closing list gives the same reason
    // after the path without one.
    QCOMPARE(w.ui.messages, (QStringList{texts::UnableToRead(input) +
                                             QStringLiteral("\r\rReason: ") + reason + u'.',
                                         QStringLiteral("Done.\rNothing was written; 1 file could "
                                                        "not be read.\r\rThese files could not "
                                                        "be read:\r") +
                                             input + QStringLiteral(": ") + reason}));
    QCOMPARE(everything(m_out), QStringList());
}

// A damaged file the real tool cannot read: the reason is the tool's own
// first error line, quoted, on one line, and short.
void TestSplitRun::damagedFileGivesTheToolsWords() {
    inputFile(QStringLiteral("x.pdf"), 1);
    const QString input = m_in + QStringLiteral("/damaged.pdf");
    // A PDF header followed by a broken object, so pdftk starts reading and then fails.
    testsupport::writeBytes(input, "%PDF-1.4\n1 0 obj << /Type /Catalog \x01\x02 garbage >>\n");
    Window w({input}, m_out);
    w.press();

    QCOMPARE(w.ui.messages.size(), 2);
    const QString first = w.ui.messages.at(0);
    // The reason quotes the tool's first error line, which begins with "Error: ".
    const QString lead = texts::UnableToRead(input) +
                         QStringLiteral("\r\rReason: the tool pdftk could not read the file; it "
                                        "said \"Error: ");
    QVERIFY2(first.startsWith(lead) && first.endsWith(QStringLiteral("\".")), qPrintable(first));
    // "Error: " is the last 7 characters of lead, so mid starts at the tool's own words, and
    // chopped(2) drops the closing quote and full stop.
    const QString said = first.mid(lead.size() - 7).chopped(2);
    // The quoted text is kept to 200 characters at most and holds no control characters, so it
    // stays on one line.
    QVERIFY(said.size() <= 200);
    QVERIFY(std::none_of(said.cbegin(), said.cend(), [](QChar c) { return c.unicode() < 0x20; }));
    // The summary's detail holds exactly the quoted words, without the surrounding sentence.
    QCOMPARE(w.run.summary().unreadableWhy.value(0).detail, said);
    // The closing list repeats the reason after "Reason: " without its final full stop; 8 is the
    // length of "Reason: ".
    QVERIFY(w.ui.messages.at(1).endsWith(
        input + QStringLiteral(": ") +
        first.mid(first.indexOf(QStringLiteral("Reason: ")) + 8).chopped(1)));
    QCOMPARE(everything(m_out), QStringList());
}

// A large file keeps the real tool writing long enough to stop it mid-piece.
void TestSplitRun::stopDuringRealPiece() {
    // 300 pages in one range give the real tool enough work to be stopped while it writes.
    const QString input = inputFile(QStringLiteral("big.pdf"), 300);
    Window w({input}, m_out);
    w.splitByRange(QStringLiteral("1-300"));
    QTimer poll;
    bool stopped = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The part file is made empty before the tool starts: its first bytes
        // say the tool is at work on the piece.
        const QFileInfoList parts =
            QDir(m_out).entryInfoList({QStringLiteral(".tessaline-*")}, QDir::Hidden | QDir::Files);
        // The stop is issued once; later ticks find stopped set.
        if (!stopped && !parts.isEmpty() && parts.first().size() > 0) {
            stopped = true;
            w.run.stop();
        }
    });
    poll.start(5);
    w.press();

    QVERIFY(stopped);
    // Neither the piece nor its part remains after the stop.
    QCOMPARE(everything(m_out), QStringList());
    QCOMPARE(w.run.summary().end, SplitSummary::End::Stopped);
    QCOMPARE(w.ui.messages,
             QStringList{QStringLiteral("Stopped. 0 pieces were written before the run was "
                                        "stopped.\rNothing was written; 1 piece could not be "
                                        "written.\r\rSome pieces could not be written:\r") +
                         piece(m_out, QStringLiteral("big-0001.pdf")) +
                         QStringLiteral(": the run was stopped")});
    QVERIFY(!w.run.busy());
}

void TestSplitRun::stopEndsTheToolAndRemovesThePart() {
    testsupport::StandInPdftk tool = standIn(3);
    // The stand-in writes half a piece, says so, and would go on for a minute.
    tool.setPiece("printf '%%PDF-1.4 half' > \"$out\"; echo $$ > \"$here/pid\"; sleep 60");
    const QString pidFile = tool.folder() + QStringLiteral("/pid");
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    Window w({a, b}, m_out, tool.program());
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    QTimer poll;
    // Stops only once the pid line is complete, so the pid read afterwards is whole.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The whole line, not just the file: it is made before it is written.
        if (testsupport::readBytes(pidFile).endsWith('\n'))
            w.run.stop();
    });
    poll.start(5);
    w.press();

    const QByteArray pid = testsupport::readBytes(pidFile).trimmed();
    QVERIFY(pid.toInt() > 0);
    // Ended with its whole process group; it may take a moment to go.
    QTRY_VERIFY2_WITH_TIMEOUT(!testsupport::processRuns(pid.toInt()), "the tool still runs", 5000);
    QCOMPARE(everything(m_out), QStringList());
    // Only two calls: the stop ended the run before b's page count.
    QCOMPARE(tool.calls().size(), 2); // a's page count and its first piece: nothing of b
    QCOMPARE(w.run.summary().missingPieces,
             QStringList{piece(m_out, QStringLiteral("a-0001.pdf"))});
    QCOMPARE(w.run.summary().missingWhy.value(0).kind, tess::plan::Problem::Kind::Stopped);
}

void TestSplitRun::stopAtAYieldEndsTheRun() {
    const testsupport::StandInPdftk tool = standIn(2);
    const QString a = inputFile(QStringLiteral("a.pdf"), 1);
    const QString b = inputFile(QStringLiteral("b.pdf"), 1);
    Window w({a, b}, m_out, tool.program());
    // Stops at the very first yield, which comes before any tool call.
    w.ui.onYield = [&] { w.run.stop(); };
    w.press();

    QVERIFY(tool.calls().isEmpty());
    QCOMPARE(w.ui.messages,
             QStringList{QStringLiteral("Stopped. 0 pieces were written before the run was "
                                        "stopped.\rNothing was written.")});
    // The bar's caption is reset to "Progress Bar" and busy ends false, as after a run that
    // finished.
    QCOMPARE(w.ui.bar.text(), QStringLiteral("Progress Bar"));
    QCOMPARE(w.ui.busyChanges.last(), false);
    // The next run starts afresh.
    w.ui.onYield = nullptr;
    w.press();
    QCOMPARE(w.run.summary().writtenPieces.size(), 2);
}

void TestSplitRun::fullFolderLeavesNoPartialPiece() {
    // About 30 KB once written: more than the disk holds.
    const QString input = inputFile(QStringLiteral("big.pdf"), 100);
    // The folder is mounted as a 16 KB tmpfs, smaller than the piece.
    const QString full = m_dir.filePath(QStringLiteral("full"));
    const Mount mount(full, QStringLiteral("size=16k"));
    if (!mount.mounted())
        QSKIP("needs root to mount a small tmpfs");
    Window w({input}, full);
    w.splitByRange(QStringLiteral("1-100"));
    w.press();

    // No partial piece and no part file stays on the full disk.
    QCOMPARE(everything(full), QStringList());
    // A single missing piece with an ENOSPC reason puts that reason in the lead line too.
    QCOMPARE(w.ui.messages,
             QStringList{QStringLiteral("Done.\rNothing was written: no space left on the device."
                                        "\r\rSome pieces could not be written:\r") +
                         full + QStringLiteral("/big-0001.pdf: no space left on the device")});
}

void TestSplitRun::readOnlyFolderIsNamed() {
    const QString input = inputFile(QStringLiteral("r.pdf"), 2);
    const QString locked = m_dir.filePath(QStringLiteral("locked"));
    // A read-only tmpfs, so any write into the folder fails with EROFS.
    const Mount mount(locked, QStringLiteral("ro,size=64k"));
    if (!mount.mounted())
        QSKIP("needs root to mount a read-only tmpfs");
    Window w({input}, locked);
    w.press();

    // Found before any file is read.
    QCOMPARE(w.ui.messages,
             QStringList{QStringLiteral("The folder ") + locked +
                         QStringLiteral(" cannot be written: read-only file system.")});
    // The run ends as NotWritable before the loop, so the bar is never touched.
    QCOMPARE(w.run.summary().end, SplitSummary::End::NotWritable);
    QVERIFY(w.ui.bar.events.isEmpty());
}

// ---- Nothing waits forever ------------------------------------------------

void TestSplitRun::timeLimitGrowsWithTheFile_data() {
    // Rows give the base limit, the file's size in bytes, the page count known (0 when not known)
    // and the limit expected.
    QTest::addColumn<qint64>("base");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("pages");
    QTest::addColumn<qint64>("expected");
    // 120 s, and 50 ms a page, a page counted for every 64 bytes at least.
    QTest::newRow("count not known, small file") << qint64(120000) << 640 << 0 << qint64(120500);
    // A known count of 100 beats the 10 from bytes: 120000 + 100 * 50 = 125000 ms.
    QTest::newRow("count known") << qint64(120000) << 640 << 100 << qint64(125000);
    // 20000 pages add 1000000 ms: 1120000 ms in all.
    QTest::newRow("20000 pages") << qint64(120000) << 640 << 20000 << qint64(1120000);
    // A base of 0 means no limit, whatever the pages.
    QTest::newRow("no limit") << qint64(0) << 640 << 20000 << qint64(0);
}

void TestSplitRun::timeLimitGrowsWithTheFile() {
    QFETCH(qint64, base);
    QFETCH(int, bytes);
    QFETCH(int, pages);
    QFETCH(qint64, expected);
    const QString file = m_dir.filePath(QStringLiteral("sized.pdf"));
    // Only the file's size matters to forFile, so its bytes are all 'x'.
    testsupport::writeBytes(file, QByteArray(bytes, 'x'));
    tess::engine::ToolTimeLimit limit;
    limit.baseMilliseconds = base;
    QCOMPARE(limit.forFile(file, pages), expected);
}

// A tool that never returns, asked for the page count or for a piece, is
// ended at the limit; the file or the piece is reported with the reason, no
// part is left, and the run goes on.
void TestSplitRun::hungToolIsEndedAtItsLimit_data() {
    // One row hangs the page-count call and the other each piece.
    QTest::addColumn<bool>("countHangs"); // else the piece
    QTest::newRow("page count") << true;
    QTest::newRow("piece") << false;
}

void TestSplitRun::hungToolIsEndedAtItsLimit() {
    QFETCH(bool, countHangs);
    testsupport::StandInPdftk tool = standIn(2);
    // setDumpDelay delays the page count by 60 s; setDelay delays each piece instead.
    if (countHangs)
        tool.setDumpDelay(60);
    else
        tool.setDelay(60);
    const QString input = inputFile(QStringLiteral("slow.pdf"), 1);
    Window w({input}, m_out, tool.program());
    w.batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    tess::engine::ToolTimeLimit limit;
    // 1 s base and nothing per page: the limit is 1 s for any file.
    limit.baseMilliseconds = 1000;
    limit.perPageMilliseconds = 0;
    w.engine.setTimeLimit(limit);
    w.press();

    // The detail "1" is the limit in seconds, worded as "1 second".
    const tess::plan::Problem timedOut{tess::plan::Problem::Kind::TimedOut, QStringLiteral("1")};
    QCOMPARE(tess::plan::ReasonText(timedOut),
             QStringLiteral("the tool pdftk was still at work after 1 second and was ended"));
    // A hung count makes the file unreadable; a hung piece leaves both pieces missing with the
    // same reason, and the run goes on to the second.
    if (countHangs) {
        QCOMPARE(w.run.summary().unreadableFiles, QStringList{input});
        QCOMPARE(w.run.summary().unreadableWhy, QList<tess::plan::Problem>{timedOut});
        QCOMPARE(w.ui.messages.value(0), tess::run::UnreadableMessage(input, timedOut));
    } else {
        QCOMPARE(w.run.summary().missingPieces,
                 (QStringList{piece(m_out, QStringLiteral("slow-0001.pdf")),
                              piece(m_out, QStringLiteral("slow-0002.pdf"))}));
        QCOMPARE(w.run.summary().missingWhy, (QList<tess::plan::Problem>{timedOut, timedOut}));
        QVERIFY(w.ui.messages.value(0).contains(tess::plan::ReasonText(timedOut)));
    }
    // No part is left after a tool was ended.
    QCOMPARE(everything(m_out), QStringList());
}

// Runs the suite without a GUI application object.
QTEST_GUILESS_MAIN(TestSplitRun)
#include "test_splitrun.moc"
