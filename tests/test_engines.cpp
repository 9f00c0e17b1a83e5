// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of engine, pdftk's fallback to the built-in engine, and the
// built-in engine's files split on workers: the same pieces and messages as
// one file at a time, on real PDFs.
#include "engine/enginekind.h"
#include "engine/fallback.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "run/texts.h"
#include "testsupport.h"
#include "util/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

using tess::engine::EngineKind;
using tess::run::SplitRun;
using tess::run::SplitSummary;

namespace {

// The engine of either setting: pdftk (with the built-in engine beside it)
// or the built-in engine.
struct EitherEngine {
    tess::engine::PdftkWithFallback pdftk;
    tess::engine::QpdfEngine builtin;
    // The cast gives both arms of the conditional one type. The reference points into this struct,
    // so the EitherEngine must outlive every use of it.
    tess::engine::SplitEngine& chosen(bool isBuiltin) {
        return isBuiltin ? static_cast<tess::engine::SplitEngine&>(builtin) : pdftk;
    }
};

} // namespace

// Each test function checks engines or whole runs on PDFs written for it. Per-test files go in
// m_dir, which init replaces before every test and every data row. Inputs that several rows can
// share are made once through shared() and kept in m_shared for the object's life.
class TestEngines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void engineNames_data();
    void engineNames();
    void fallbackOpensWhatPdftkCannot();
    void fallbackKeepsTheRightReason();
    void builtinMeasuresAndKeepsBookmarks();
    void keptEncryptionComesFromBuiltin();
    void titlesCannotForgeBookmarks_data();
    void titlesCannotForgeBookmarks();
    void fileWithoutPages_data();
    void fileWithoutPages();
    void repairedFileIsNoted_data();
    void repairedFileIsNoted();
    void workersGiveWhatOneFileAtATimeGives();
    void stopWithWorkersLeavesNoPart();
    void piecesHaveTheModeOfNewFiles_data();
    void piecesHaveTheModeOfNewFiles();

private:
    // Reset in init, so each test and each data row starts in an empty folder; the previous one
    // goes away with it.
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_in;
    // Read-only inputs that the rows of a table share, each made when it is
    // first asked for.
    QTemporaryDir m_shared;
    // Name to path of each shared input already made. A failed make leaves no entry, so a later
    // row tries again.
    QHash<QString, QString> m_made;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString shared(const QString& name, const std::function<bool(const QString&)>& make);
};

// The shared input `name`, written by `make` the first time ("" when it
// cannot be made).
QString TestEngines::shared(const QString& name, const std::function<bool(const QString&)>& make) {
    // A hit returns the cached path without calling make, so both rows of a table read the very
    // same file.
    if (const auto made = m_made.constFind(name); made != m_made.cend())
        return *made;
    const QString file = m_shared.filePath(name);
    // A null string tells the caller to fail its QVERIFY on isEmpty.
    if (!m_shared.isValid() || !make(file))
        return QString();
    m_made.insert(name, file);
    return file;
}

// QtTest calls this before each test function and before each row of a data-driven one.
void TestEngines::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_in = path(QStringLiteral("in"));
    // Inputs go under "in" so that outputs in sibling folders never mix with them.
    QVERIFY(QDir().mkpath(m_in));
}

void TestEngines::engineNames_data() {
    // stored is the raw setting text, kind the engine expected after reading it back, and named
    // whether the text itself parses as an engine name.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("named");
    // A null QString makes engineNames write no setting at all, which is the missing case.
    QTest::newRow("missing") << QString() << int(EngineKind::Pdftk) << false;
    QTest::newRow("pdftk") << QStringLiteral("pdftk") << int(EngineKind::Pdftk) << true;
    QTest::newRow("builtin") << QStringLiteral("builtin") << int(EngineKind::Builtin) << true;
    // A name differing only in case is expected not to parse, and to read back as pdftk.
    QTest::newRow("other case") << QStringLiteral("Builtin") << int(EngineKind::Pdftk) << false;
    QTest::newRow("unknown") << QStringLiteral("qpdf") << int(EngineKind::Pdftk) << false;
}

void TestEngines::engineNames() {
    QFETCH(QString, stored);
    QFETCH(int, kind);
    QFETCH(bool, named);
    testsupport::TempConfig config;
    if (!stored.isNull())
        tess::util::WriteSetting(tess::util::Setting::Engine, stored);
    // Any value that does not parse falls to Pdftk through value_or, which is why every unnamed
    // row expects Pdftk.
    QCOMPARE(int(tess::engine::ParseEngineName(
                     tess::util::ReadChoiceSetting(tess::util::Setting::Engine))
                     .value_or(EngineKind::Pdftk)),
             kind);
    QCOMPARE(tess::engine::ParseEngineName(stored).has_value(), named);
    // Names that parse must also map back to exactly the stored text.
    if (named)
        QCOMPARE(tess::engine::EngineName(EngineKind(kind)), stored);
}

void TestEngines::fallbackOpensWhatPdftkCannot() {
    // The plain file is for pdftk; the AES-256 one, by the expected message, is one pdftk cannot
    // open.
    const QString plain = m_in + QStringLiteral("/plain.pdf");
    const QString locked = m_in + QStringLiteral("/locked.pdf");
    testsupport::makePdf(plain, 3);
    QVERIFY(testsupport::makeAes256Pdf(locked, 5, QStringLiteral("open sesame")));
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));

    testsupport::FakeUi ui;
    // Answers are handed out in order, one per prompt: an empty one first, then the locked file's
    // password.
    ui.inputAnswers = {QString(), QStringLiteral("open sesame")};
    tess::run::FixedBatch batch;
    // Pieces of two pages: plain's 3 pages give 1-2 and 3; locked's 5 give 1-2, 3-4 and 5, five
    // pieces from two files.
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{2});
    batch.files = {plain, locked};
    batch.folder = out;
    batch.askPassword = true;
    tess::engine::PdftkWithFallback engine;
    SplitRun run(ui, batch, engine);
    run.start();

    // folderPieces lists each file as name:pages; the expected list is in name order.
    QCOMPARE(
        testsupport::folderPieces(out),
        (QStringList{QStringLiteral("locked-0001.pdf:1,2"), QStringLiteral("locked-0002.pdf:3,4"),
                     QStringLiteral("locked-0003.pdf:5"), QStringLiteral("plain-0001.pdf:1,2"),
                     QStringLiteral("plain-0002.pdf:3")}));
    // One message, with parts joined by \r: the done line, then which files the built-in engine
    // split and why, then which inputs had a password.
    QCOMPARE(ui.messages,
             QStringList{testsupport::doneAll(5, 2, out) +
                         QStringLiteral("\r\rThese files were split by the built-in engine:\r") +
                         locked +
                         QStringLiteral(": pdftk cannot open its encryption\r\rThese files have a "
                                        "password; their pieces open without one:\r") +
                         locked});
    // Only the file pdftk could not open is counted as the built-in engine's.
    QCOMPARE(run.summary().builtinFiles, QStringList{locked});
    QVERIFY(run.summary().succeeded());
}

void TestEngines::fallbackKeepsTheRightReason() {
    const QString locked = m_in + QStringLiteral("/locked.pdf");
    QVERIFY(testsupport::makeAes256Pdf(locked, 2, QStringLiteral("right")));
    testsupport::FakeUi ui;
    // Asked again after each wrong password, three times in all.
    ui.inputAnswers = {QStringLiteral("wrong"), QStringLiteral("wronger"),
                       QStringLiteral("wrongest")};
    tess::run::FixedBatch batch;
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{2});
    batch.files = {locked};
    batch.folder = m_in;
    batch.askPassword = true;
    tess::engine::PdftkWithFallback engine;
    SplitRun run(ui, batch, engine);
    run.start();

    QCOMPARE(ui.prompts.size(), 3);
    QCOMPARE(ui.prompts.at(0).prompt, tess::run::texts::PasswordPrompt(locked));
    // Prompts after the first carry the retry sentence before the usual prompt.
    for (int again = 1; again < 3; ++again)
        QCOMPARE(ui.prompts.at(again).prompt,
                 QStringLiteral("That password does not open the file. Try again, or leave the "
                                "box blank.\r\n") +
                     tess::run::texts::PasswordPrompt(locked));
    // The reason given is the wrong password, not pdftk's trouble with the encryption. It appears
    // once when the file fails and again in the final summary.
    QCOMPARE(ui.messages,
             (QStringList{tess::run::texts::UnableToRead(locked) +
                              QStringLiteral("\r\rReason: the password does not "
                                             "open the file."),
                          QStringLiteral("Done.\rNothing was written; 1 file could "
                                         "not be read.\r\rThese files could not be "
                                         "read:\r") +
                              locked + QStringLiteral(": the password does not open the file")}));
}

// pdftk can neither measure a piece nor keep bookmarks: the built-in engine
// does both for it, and its pieces are landed by the run as the fallback's
// are. It also reads the bookmarks of the files it opened in pdftk's place.
void TestEngines::builtinMeasuresAndKeepsBookmarks() {
    const QString book = m_in + QStringLiteral("/book.pdf");
    using minipdf::OutlineItem;
    // Each OutlineItem is title, level and page, as the expected bookmarks below show.
    testsupport::makePdfWithOutline(book, 6,
                                    {OutlineItem{QStringLiteral("One"), 1, 1},
                                     OutlineItem{QStringLiteral("Three"), 1, 3},
                                     OutlineItem{QStringLiteral("Four"), 2, 4}});
    const QString writePath = path(QStringLiteral(".piece.part"));
    const QString finalPath = path(QStringLiteral("piece.pdf"));
    // The write path exists, empty, before the write, and afterwards it must hold exactly the
    // measured number of bytes.
    testsupport::writeBytes(writePath, {});
    // A piece of pages 2 to 4 of the six-page book, to be written at writePath with finalPath as
    // its landing place.
    tess::engine::PieceJob job{book, QString(), 2, 4, writePath, finalPath, 6};
    job.keepBookmarks = true;

    tess::engine::PdftkEngine pdftk;
    // pdftk refuses a bookmark-keeping job before starting anything, naming what it would need.
    const tess::engine::PieceOutcome refused = pdftk.writePiece(job, {});
    QCOMPARE(refused.problem, (tess::plan::Problem{tess::plan::Problem::Kind::NeedsBuiltinEngine,
                                                   QStringLiteral("keeping bookmarks")}));
    QVERIFY(!refused.started);
    QCOMPARE(pdftk.measurePiece(job).problem.kind, tess::plan::Problem::Kind::NeedsBuiltinEngine);

    tess::engine::PdftkWithFallback engine;
    // The size is measured before the write so the two can be compared byte for byte.
    const tess::plan::PieceSize size = engine.measurePiece(job);
    QVERIFY(size.ok());
    const tess::engine::PieceOutcome outcome = engine.writePiece(job, {});
    QVERIFY(outcome.ok());
    // The engine leaves the piece at writePath; moving it to finalPath is the run's part, so
    // finalPath must not exist yet.
    QVERIFY(!outcome.landed);
    QVERIFY(!QFile::exists(finalPath));
    QCOMPARE(QFileInfo(writePath).size(), size.bytes);
    QCOMPARE(testsupport::pagesOf(writePath), (QList<int>{2, 3, 4}));
    tess::engine::QpdfEngine reader;
    // Pages 2-4 renumber as 1-3: "One" on page 1 falls outside and is dropped, "Three" on page 3
    // becomes page 2, and "Four" on page 4 becomes page 3.
    QCOMPARE(reader.outline(writePath, QString()).bookmarks,
             (QList<tess::plan::Bookmark>{{QStringLiteral("Three"), 1, 2},
                                          {QStringLiteral("Four"), 2, 3}}));
    engine.releaseFile(book);

    const QString locked = m_in + QStringLiteral("/locked.pdf");
    // AES-256 with user password "pw", which pdftk cannot open, so the fallback must answer for
    // it.
    QCOMPARE(QProcess::execute(QStringLiteral("qpdf"),
                               {QStringLiteral("--encrypt"), QStringLiteral("pw"),
                                QStringLiteral("owner"), QStringLiteral("256"),
                                QStringLiteral("--"), book, locked}),
             0);
    QVERIFY(engine.pageCount(locked, QStringLiteral("pw")).byFallback);
    // The fallback reads the whole file's outline, so the pages stay those of the book.
    QCOMPARE(engine.outline(locked, QStringLiteral("pw")).bookmarks,
             (QList<tess::plan::Bookmark>{{QStringLiteral("One"), 1, 1},
                                          {QStringLiteral("Three"), 1, 3},
                                          {QStringLiteral("Four"), 2, 4}}));
}

// pdftk cannot give a piece its input's password: with the pdftk setting the
// built-in engine writes such pieces, and the run lands them.
void TestEngines::keptEncryptionComesFromBuiltin() {
    const QString plain = m_in + QStringLiteral("/plain.pdf");
    const QString locked = m_in + QStringLiteral("/locked.pdf");
    // Four pages; the piece below takes pages 2 and 3.
    testsupport::makePdf(plain, 4);
    // Encrypted as pdftk encrypts (AES-128), by qpdf: it starts far faster.
    QCOMPARE(
        QProcess::execute(QStringLiteral("qpdf"),
                          {QStringLiteral("--encrypt"), QStringLiteral("pw"), QStringLiteral("pw"),
                           QStringLiteral("128"), QStringLiteral("--use-aes=y"),
                           QStringLiteral("--"), plain, locked}),
        0);
    const QString writePath = path(QStringLiteral(".piece.part"));
    const QString finalPath = path(QStringLiteral("piece.pdf"));
    testsupport::writeBytes(writePath, {});
    tess::engine::PieceJob job{locked, QStringLiteral("pw"), 2, 3, writePath, finalPath, 4};
    // The piece is to keep the input's password, which pdftk refuses below.
    job.keepEncryption = true;

    tess::engine::PdftkEngine pdftk;
    QCOMPARE(pdftk.writePiece(job, {}).problem,
             (tess::plan::Problem{tess::plan::Problem::Kind::NeedsBuiltinEngine,
                                  QStringLiteral("keeping the file's password")}));
    tess::engine::PdftkWithFallback engine;
    const tess::engine::PieceOutcome outcome = engine.writePiece(job, {});
    QVERIFY(outcome.ok());
    QVERIFY(!outcome.landed);
    tess::engine::QpdfEngine reader;
    // Without the password the piece is refused; with it, it opens with its two pages.
    QCOMPARE(reader.pageCount(writePath, QString()).problem.kind,
             tess::plan::Problem::Kind::NeedsPassword);
    QCOMPARE(reader.pageCount(writePath, QStringLiteral("pw")).pages, 2);
}

void TestEngines::titlesCannotForgeBookmarks_data() {
    QTest::addColumn<bool>("builtin");
    QTest::newRow("pdftk") << false;
    QTest::newRow("built-in") << true;
}

// A title that reads like more entries of pdftk's report is one bookmark
// with that title, whichever engine plans the pieces.
void TestEngines::titlesCannotForgeBookmarks() {
    QFETCH(bool, builtin);
    // Newlines followed by report keys: read line by line, this title would look like a second
    // level-1 bookmark titled B on page 4.
    const QString forged = QStringLiteral(
        "\nBookmarkLevel: 1\nBookmarkPageNumber: 4\nBookmarkBegin\nBookmarkTitle: B");
    // Written once and read by both the pdftk and the built-in row.
    const QString input = shared(QStringLiteral("forged.pdf"), [&](const QString& file) {
        using minipdf::OutlineItem;
        return minipdf::writePdf(file, 6, QString(),
                                 {OutlineItem{QStringLiteral("One"), 1, 1},
                                  OutlineItem{forged, 1, 2},
                                  OutlineItem{QStringLiteral("Five"), 1, 5}});
    });
    QVERIFY(!input.isEmpty());
    EitherEngine either;
    tess::engine::SplitEngine& engine = either.chosen(builtin);
    const tess::engine::Outline outline = engine.outline(input, QString());
    QCOMPARE(outline.problem, tess::plan::Problem());
    // Exactly three bookmarks, the forged text kept whole as one title.
    QCOMPARE(outline.bookmarks,
             (QList<tess::plan::Bookmark>{
                 {QStringLiteral("One"), 1, 1}, {forged, 1, 2}, {QStringLiteral("Five"), 1, 5}}));
}

void TestEngines::fileWithoutPages_data() {
    // The same two rows, pdftk and built-in.
    titlesCannotForgeBookmarks_data();
}

// A valid PDF without a page is not called damaged.
void TestEngines::fileWithoutPages() {
    QFETCH(bool, builtin);
    const QString input = shared(QStringLiteral("empty.pdf"), [](const QString& file) {
        // qpdf --empty writes a valid PDF with no pages.
        return QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), file}) == 0;
    });
    QVERIFY(!input.isEmpty());
    EitherEngine either;
    tess::engine::SplitEngine& engine = either.chosen(builtin);
    const tess::engine::PageCount count = engine.pageCount(input, QString());
    // The kind is NoPages with no detail, not a damaged-file reason.
    QCOMPARE(count.problem, (tess::plan::Problem{tess::plan::Problem::Kind::NoPages, {}}));
    QCOMPARE(count.pages, 0);
    QCOMPARE(tess::plan::ReasonText(count.problem), QStringLiteral("the file has no pages"));
}

void TestEngines::repairedFileIsNoted_data() {
    titlesCannotForgeBookmarks_data();
}

// A file read only by repairing it is counted, with qpdf's first warning,
// whichever engine splits it.
void TestEngines::repairedFileIsNoted() {
    QFETCH(bool, builtin);
    const QString input = shared(QStringLiteral("repairable.pdf"), [](const QString& file) {
        if (!minipdf::writePdf(file, 3))
            return false;
        QByteArray bytes = testsupport::readBytes(file);
        // Cut at the last startxref and write a different offset there, so the cross-reference
        // table is not where the file says. Reading then needs repair, which the expected warning
        // shows.
        bytes.truncate(bytes.lastIndexOf("startxref"));
        testsupport::writeBytes(file, bytes + "startxref\n12\n%%EOF\n");
        return true;
    });
    QVERIFY(!input.isEmpty());
    EitherEngine either;
    tess::engine::SplitEngine& engine = either.chosen(builtin);
    const tess::engine::PageCount count = engine.pageCount(input, QString());
    // Repair is no problem: the count is right and the repair is reported apart from it, with
    // qpdf's first warning as detail.
    QCOMPARE(count.problem, tess::plan::Problem());
    QCOMPARE(count.pages, 3);
    QCOMPARE(count.repaired.kind, tess::plan::Problem::Kind::Repaired);
    QVERIFY2(count.repaired.detail.startsWith(QStringLiteral("xref not found")),
             qPrintable(count.repaired.detail));
}

// One batch with every kind of outcome, split by the built-in engine with one
// worker and with four: the same files with the same pages, the same
// messages, the same summary.
void TestEngines::workersGiveWhatOneFileAtATimeGives() {
    QVERIFY(QDir().mkpath(m_in + QStringLiteral("/A")));
    QVERIFY(QDir().mkpath(m_in + QStringLiteral("/B")));
    QStringList files;
    // Files of 3+i pages, 4 to 9, so the later ranges fit some files and run past others.
    for (int i = 1; i <= 6; ++i) {
        files.append(m_in + QStringLiteral("/f%1.pdf").arg(i));
        testsupport::makePdf(files.last(), 3 + i);
    }
    // The unreadable file is third in the batch, and the last check expects its message first even
    // with four workers.
    files.insert(2, m_in + QStringLiteral("/broken.pdf"));
    QFile broken(files.at(2));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a PDF\n");
    broken.close();
    files.append(m_in + QStringLiteral("/A/report.pdf"));
    testsupport::makePdf(files.last(), 9);
    // Both reports land as report-*.pdf in one folder. The 2-page later one meets the 9-page
    // earlier one's pieces.
    files.append(m_in + QStringLiteral("/B/report.pdf"));
    testsupport::makePdf(files.last(), 2);

    QStringList messages[2];
    QStringList listing[2];
    QStringList summaries[2];
    // Round 0 uses one worker, round 1 uses four; results are compared across rounds.
    const int jobs[2] = {1, 4};
    for (int round = 0; round < 2; ++round) {
        const QString out = path(QStringLiteral("out%1").arg(round));
        QVERIFY(QDir().mkpath(out));
        // An input in the output folder: never replaced, whatever the order.
        const QString inside = out + QStringLiteral("/f1-0002.pdf");
        testsupport::makePdf(inside, 1);
        testsupport::FakeUi ui;
        tess::run::FixedBatch batch;
        batch.files = files + QStringList{inside};
        batch.folder = out;
        // Three ranges per file: 8-9 runs past every file under 9 pages, 3-4 past the 2-page
        // report.
        batch.choice = tess::plan::SplitMode(tess::plan::Ranges{QStringLiteral("1-2, 3-4, 8-9")});
        tess::engine::QpdfEngine engine;
        SplitRun run(ui, batch, engine);
        run.setJobs(jobs[round]);
        run.start();
        for (const QString& message : std::as_const(ui.messages))
            messages[round].append(QString(message).replace(out, QStringLiteral("<out>")));
        messages[round] += ui.errorReports;
        listing[round] = testsupport::folderPieces(out);
        const SplitSummary& s = run.summary();
        // The summary is flattened to strings, with paths replaced, so the two rounds compare as
        // lists.
        summaries[round] =
            QStringList{s.writtenPieces.join(u'|'), s.missingPieces.join(u'|'),
                        s.unreadableFiles.join(u'|'), QString::number(s.replacements.size()),
                        QString::number(s.succeeded())}
                .replaceInStrings(out, QStringLiteral("<out>"));
        // At the end the UI is no longer busy and the bar's text is back to its expected text.
        QCOMPARE(ui.busyChanges.last(), false);
        QCOMPARE(ui.bar.text(), QStringLiteral("Progress Bar"));
    }
    QCOMPARE(messages[1], messages[0]);
    QCOMPARE(listing[1], listing[0]);
    QCOMPARE(summaries[1], summaries[0]);
    // And what that is: the later report.pdf replaced the earlier's first
    // piece; its second piece, beyond the later file, was removed before the
    // write that failed, as an old piece always is; the input in the output
    // folder is untouched; nothing is hidden.
    QVERIFY(listing[0].contains(QStringLiteral("report-0001.pdf:1,2")));
    QCOMPARE(listing[0].filter(QStringLiteral("report-")),
             QStringList{QStringLiteral("report-0001.pdf:1,2")});
    QVERIFY(messages[0].join(u' ').contains(QStringLiteral("<out>/report-0003.pdf: range beyond "
                                                           "the file's 2 pages")));
    QVERIFY(listing[0].contains(QStringLiteral("f1-0002.pdf:1")));
    QVERIFY(!listing[0].join(u' ').contains(QStringLiteral(".tessaline")));
    QVERIFY2(messages[0].first().startsWith(QStringLiteral("Unable to read: ") + files.at(2)),
             qPrintable(messages[0].join(u'\n')));
}

void TestEngines::stopWithWorkersLeavesNoPart() {
    QStringList files;
    for (int i = 1; i <= 4; ++i) {
        files.append(m_in + QStringLiteral("/big%1.pdf").arg(i));
        // Four files of 1500 pages, one piece per page: up to 6000 pieces, far more than are
        // written before the stop.
        testsupport::makePdf(files.last(), 1500);
    }
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    batch.files = files;
    batch.folder = out;
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    tess::engine::QpdfEngine engine;
    SplitRun run(ui, batch, engine);
    run.setJobs(2);
    QTimer poll;
    // The timer fires only while start() lets events run; after more than 20 files it asks the run
    // to stop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QDir(out).entryList(QDir::Files).size() > 20)
            run.stop();
    });
    poll.start(1);
    run.start();

    QCOMPARE(run.summary().end, SplitSummary::End::Stopped);
    // Hidden is included so that part files, whose names start with a dot, would be listed too.
    const QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(left.size() < 4 * 1500);
    for (const QString& name : left)
        QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
    // Every file left is a piece the summary counts as written.
    QCOMPARE(run.summary().writtenPieces.size(), left.size());
    // The stop message begins with the same count of files left.
    QVERIFY(
        ui.messages.last().startsWith(QStringLiteral("Stopped. ") + QString::number(left.size())));
}

void TestEngines::piecesHaveTheModeOfNewFiles_data() {
    QTest::addColumn<bool>("builtin");
    QTest::newRow("pdftk") << false;
    QTest::newRow("built-in") << true;
}

void TestEngines::piecesHaveTheModeOfNewFiles() {
    QFETCH(bool, builtin);
    // Under CTest the mask is the usual 022; the piece is readable by all,
    // as a file the user makes by hand, not private as a temporary file.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a mask of 022, a new file's 0666 becomes 0644, the mode checked at the end.
    QCOMPARE(mask, mode_t(022));
    const QString input = shared(QStringLiteral("r.pdf"),
                                 [](const QString& file) { return minipdf::writePdf(file, 2); });
    QVERIFY(!input.isEmpty());
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    batch.files = {input};
    batch.folder = out;
    batch.choice = tess::plan::SplitMode(tess::plan::Ranges{QStringLiteral("1-2")});
    tess::engine::PdftkEngine pdftk;
    tess::engine::QpdfEngine qpdf;
    // The same cast as in EitherEngine::chosen, here with plain pdftk and no fallback.
    SplitRun run(ui, batch, builtin ? static_cast<tess::engine::SplitEngine&>(qpdf) : pdftk);
    run.start();
    // One file, one range covering both pages: one piece, r-0001.pdf.
    QCOMPARE(ui.messages, QStringList{testsupport::doneAll(1, 1, out)});
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/r-0001.pdf")).constData(), &info), 0);
    // 07777 keeps the permission bits along with setuid, setgid and sticky, so any extra bit fails
    // the test.
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
}

// A main with a QCoreApplication, no GUI, running every private slot above in order.
QTEST_GUILESS_MAIN(TestEngines)
#include "test_engines.moc"
