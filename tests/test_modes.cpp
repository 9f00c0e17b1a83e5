// SPDX-License-Identifier: GPL-3.0-or-later
// The split run with the modes beyond fixed numbers and ranges, with both
// engines, on real files: pieces at bookmarks (named by their titles), by
// size, in equal parts and by open ranges, naming patterns, kept bookmarks,
// and the password given once for the rest of a run.
#include "engine/fallback.h"
#include "run/batchplan.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "run/texts.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tess::plan::SplitMode;
using Kind = tess::plan::Problem::Kind;

Q_DECLARE_METATYPE(SplitMode)

namespace {

// The engine a user picks: pdftk (with the built-in engine beside it) or
// the built-in one.
std::unique_ptr<tess::engine::SplitEngine> MakeEngine(bool builtin) {
    if (builtin)
        return std::make_unique<tess::engine::QpdfEngine>();
    return std::make_unique<tess::engine::PdftkWithFallback>();
}

// Twelve pages; chapters at 3, 6 and 10, a section at 8, and one bookmark
// that opens no page.
const QList<minipdf::OutlineItem> Chapters = {
    {QStringLiteral("Intro"), 1, 3},   {QStringLiteral("Body: part 1/2"), 1, 6},
    {QStringLiteral("Detail"), 2, 8},  {QStringLiteral("Nowhere"), 2, 0},
    {QStringLiteral("Résumé"), 1, 10},
};

} // namespace

class TestModes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void piecesOfEachMode_data();
    void piecesOfEachMode();
    void piecesStayWithinTheSize_data();
    void piecesStayWithinTheSize();
    void keptBookmarksPointIntoThePiece();
    void fileWithoutBookmarksIsNotSplit_data();
    void fileWithoutBookmarksIsNotSplit();
    void passwordForTheRestOfTheRun_data();
    void passwordForTheRestOfTheRun();
    void previewListsWhatTheRunWrites_data();
    void previewListsWhatTheRunWrites();

private:
    // The inputs, made once and only read: no run writes beside its inputs.
    QTemporaryDir m_inputs;
    QString m_book;   // twelve pages with Chapters
    QString m_big;    // sixty pages with Chapters
    QString m_plain;  // three pages without bookmarks
    QString m_second; // five pages, one bookmark of level 2
    // Three files of two pages with the password "s3cret", made by pdftk on
    // first use: each share of the suite runs initTestCase, and only one
    // needs them.
    QStringList locked();
    QStringList m_locked;
    // Each case's own output folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_out;
};

void TestModes::initTestCase() {
    QVERIFY(m_inputs.isValid());
    m_book = m_inputs.filePath(QStringLiteral("book.pdf"));
    testsupport::makePdfWithOutline(m_book, 12, Chapters);
    m_big = m_inputs.filePath(QStringLiteral("big.pdf"));
    testsupport::makePdfWithOutline(m_big, 60, Chapters);
    m_plain = m_inputs.filePath(QStringLiteral("plain.pdf"));
    testsupport::makePdf(m_plain, 3);
    m_second = m_inputs.filePath(QStringLiteral("second.pdf"));
    testsupport::makePdfWithOutline(m_second, 5, {{QStringLiteral("Only"), 2, 4}});
}

QStringList TestModes::locked() {
    if (!m_locked.isEmpty())
        return m_locked;
    const QString first = m_inputs.filePath(QStringLiteral("a.pdf"));
    if (!testsupport::makeEncryptedPdf(first, 2, QStringLiteral("s3cret")))
        return {};
    QStringList files{first};
    for (const char* name : {"b.pdf", "c.pdf"}) {
        files.append(m_inputs.filePath(QString::fromLatin1(name)));
        if (!QFile::copy(first, files.last()))
            return {};
    }
    m_locked = files;
    return m_locked;
}

void TestModes::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_out));
}

void TestModes::piecesOfEachMode_data() {
    QTest::addColumn<bool>("builtin");
    QTest::addColumn<int>("jobs"); // files the built-in engine splits at once (0: one a core)
    QTest::addColumn<SplitMode>("mode");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    const QStringList atChapters = {QStringLiteral("book-0001.pdf:1,2"),
                                    QStringLiteral("book-0002-Intro.pdf:3,4,5"),
                                    QStringLiteral("book-0003-Body- part 1-2.pdf:6,7,8,9"),
                                    QStringLiteral("book-0004-Résumé.pdf:10,11,12")};
    const QStringList atSections = {QStringLiteral("book-0001.pdf:1,2"),
                                    QStringLiteral("book-0002-Intro.pdf:3,4,5"),
                                    QStringLiteral("book-0003-Body- part 1-2.pdf:6,7"),
                                    QStringLiteral("book-0004-Detail.pdf:8,9"),
                                    QStringLiteral("book-0005-Résumé.pdf:10,11,12")};
    const QStringList parts = {
        QStringLiteral("book-0001.pdf:1,2,3"), QStringLiteral("book-0002.pdf:4,5,6"),
        QStringLiteral("book-0003.pdf:7,8"), QStringLiteral("book-0004.pdf:9,10"),
        QStringLiteral("book-0005.pdf:11,12")};
    const QStringList open = {QStringLiteral("book-0001.pdf:9,10,11,12"),
                              QStringLiteral("book-0002.pdf:12,11,10"),
                              QStringLiteral("book-0003.pdf:1,2")};
    const QStringList named = {QStringLiteral("01 (1-2).pdf:1,2"),
                               QStringLiteral("02 Intro (3-5).pdf:3,4,5"),
                               QStringLiteral("03 Body- part 1-2 (6-9).pdf:6,7,8,9"),
                               QStringLiteral("04 Résumé (10-12).pdf:10,11,12")};
    const SplitMode chapters(tess::plan::Bookmarks{1});
    const SplitMode sections(tess::plan::Bookmarks{2});
    const SplitMode fiveParts(tess::plan::Parts{5});
    const SplitMode openRanges(tess::plan::Ranges{QStringLiteral("9-, end-10, -2")});
    const QString pattern = QStringLiteral("{n:2} {title} ({first}-{last})");

    QTest::newRow("built-in, bookmarks of level 1")
        << true << 0 << chapters << QString() << atChapters;
    QTest::newRow("built-in, bookmarks of level 2")
        << true << 0 << sections << QString() << atSections;
    QTest::newRow("built-in, five parts") << true << 0 << fiveParts << QString() << parts;
    QTest::newRow("built-in, open ranges") << true << 0 << openRanges << QString() << open;
    QTest::newRow("built-in, a naming pattern") << true << 0 << chapters << pattern << named;
    // pdftk is told each piece's pages and moves the piece to its name
    // itself: a piece whose pages run backwards, names with spaces,
    // brackets and accents.
    QTest::newRow("pdftk, open ranges") << false << 0 << openRanges << QString() << open;
    QTest::newRow("pdftk, a naming pattern") << false << 0 << chapters << pattern << named;
    // The plan is the same whichever engine writes it: the other modes again
    // on the built-in engine, one file at a time.
    QTest::newRow("built-in, one job, bookmarks of level 1")
        << true << 1 << chapters << QString() << atChapters;
    QTest::newRow("built-in, one job, bookmarks of level 2")
        << true << 1 << sections << QString() << atSections;
    QTest::newRow("built-in, one job, five parts") << true << 1 << fiveParts << QString() << parts;
}

void TestModes::piecesOfEachMode() {
    QFETCH(bool, builtin);
    QFETCH(int, jobs);
    QFETCH(SplitMode, mode);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    // Ranges come through the range option; the other modes through their own.
    tess::run::FixedBatch batch;
    batch.files = {m_book};
    batch.folder = m_out;
    batch.choice = mode;
    batch.options.namePattern = pattern;
    const auto engine = MakeEngine(builtin);
    testsupport::FakeUi ui;
    tess::run::SplitRun run(ui, batch, *engine);
    run.setJobs(jobs);
    run.start();
    QCOMPARE(ui.errorReports, QStringList());
    QCOMPARE(ui.messages, QStringList{testsupport::doneAll(int(expected.size()), 1, m_out)});
    QVERIFY(run.summary().succeeded());
    QCOMPARE(testsupport::folderPieces(m_out), expected);
}

void TestModes::piecesStayWithinTheSize_data() {
    QTest::addColumn<bool>("builtin");
    QTest::addColumn<bool>("keepBookmarks");
    QTest::newRow("built-in") << true << false;
    QTest::newRow("built-in, bookmarks kept") << true << true;
    QTest::newRow("pdftk chosen: sized by the built-in engine") << false << false;
}

void TestModes::piecesStayWithinTheSize() {
    QFETCH(bool, builtin);
    QFETCH(bool, keepBookmarks);
    const QString& big = m_big;
    const qint64 limit = QFileInfo(big).size() / 4;
    tess::run::FixedBatch batch;
    batch.files = {big};
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::MaxSize{limit});
    batch.options.keepBookmarks = keepBookmarks;
    const auto engine = MakeEngine(builtin);
    testsupport::FakeUi ui;
    tess::run::SplitRun run(ui, batch, *engine);
    run.start();
    // Every page once, in order, in pieces each within the limit on disk,
    // and each as large as fits: the next page would not have.
    const QStringList names = QDir(m_out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(ui.messages, QStringList{testsupport::doneAll(int(names.size()), 1, m_out)});
    QVERIFY(names.size() >= 4);
    QList<int> all;
    for (const QString& name : names) {
        const QString path = m_out + u'/' + name;
        QVERIFY2(QFileInfo(path).size() <= limit, qPrintable(name));
        all += testsupport::pagesOf(path);
    }
    QList<int> expected;
    for (int page = 1; page <= 60; ++page)
        expected.append(page);
    QCOMPARE(all, expected);
    // Written by the engine that measured them: each is the size measured,
    // and one page more would not have fitted.
    tess::engine::QpdfEngine measurer;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QList<int> pages = testsupport::pagesOf(m_out + u'/' + names.at(i));
        tess::engine::PieceJob job;
        job.input = big;
        job.firstPage = pages.first();
        job.lastPage = pages.last();
        job.keepBookmarks = keepBookmarks;
        QCOMPARE(measurer.measurePiece(job).bytes, QFileInfo(m_out + u'/' + names.at(i)).size());
        if (i + 1 == names.size())
            break;
        job.lastPage = pages.last() + 1;
        QVERIFY(measurer.measurePiece(job).bytes > limit);
    }
}

void TestModes::keptBookmarksPointIntoThePiece() {
    tess::run::FixedBatch batch;
    batch.files = {m_book};
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::Parts{2});
    batch.options.keepBookmarks = true;
    // With pdftk chosen the built-in engine makes these pieces.
    tess::engine::PdftkWithFallback engine;
    testsupport::FakeUi ui;
    tess::run::SplitRun run(ui, batch, engine);
    run.start();
    QCOMPARE(ui.messages, QStringList{testsupport::doneAll(2, 1, m_out)});
    tess::engine::QpdfEngine reader;
    const auto titles = [&](const QString& name) {
        QStringList result;
        for (const tess::plan::Bookmark& mark : reader.outline(m_out + u'/' + name, {}).bookmarks)
            result.append(mark.title + u'@' + QString::number(mark.level) + u':' +
                          QString::number(mark.page));
        return result;
    };
    // Pages 1-6 and 7-12: each keeps what opens its pages, on its own pages.
    QCOMPARE(titles(QStringLiteral("book-0001.pdf")),
             (QStringList{QStringLiteral("Intro@1:3"), QStringLiteral("Body: part 1/2@1:6")}));
    QCOMPARE(titles(QStringLiteral("book-0002.pdf")),
             (QStringList{QStringLiteral("Detail@1:2"), QStringLiteral("Résumé@1:4")}));
}

void TestModes::fileWithoutBookmarksIsNotSplit_data() {
    QTest::addColumn<bool>("builtin");
    QTest::newRow("pdftk") << false;
    QTest::newRow("built-in") << true;
}

void TestModes::fileWithoutBookmarksIsNotSplit() {
    QFETCH(bool, builtin);
    const QString& plain = m_plain;
    tess::run::FixedBatch batch;
    batch.files = {plain, m_book};
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::Bookmarks{2});
    const auto engine = MakeEngine(builtin);
    testsupport::FakeUi ui;
    tess::run::SplitRun run(ui, batch, *engine);
    run.start();
    QVERIFY(!run.summary().succeeded());
    QCOMPARE(run.summary().unsplitFiles, QStringList{plain});
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.first(), QStringLiteral("Done.\r5 pieces written from 1 of 2 files to ") +
                                      m_out + QStringLiteral("; 1 file was not split.\r\r") +
                                      tess::run::texts::FilesNotSplit + u'\r' + plain +
                                      QStringLiteral(": the document has no bookmarks at level 2"));
    // The other file is split all the same.
    QCOMPARE(QDir(m_out).entryList(QDir::Files).size(), 5);
}

void TestModes::passwordForTheRestOfTheRun_data() {
    QTest::addColumn<bool>("builtin");
    QTest::addColumn<QList<bool>>("forRest");
    QTest::addColumn<int>("prompts");
    // The prompts are the run's; pdftk, told the password kept for the rest
    // on its standard input, opens the files of the first row.
    QTest::newRow("ticked: asked once") << false << QList<bool>{true} << 1;
    QTest::newRow("not ticked: asked for each file")
        << true << QList<bool>{false, false, false} << 3;
}

void TestModes::passwordForTheRestOfTheRun() {
    QFETCH(bool, builtin);
    QFETCH(QList<bool>, forRest);
    QFETCH(int, prompts);
    const QStringList files = locked();
    QVERIFY(!files.isEmpty());
    tess::run::FixedBatch batch;
    batch.files = files;
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::Parts{2});
    batch.askPassword = true;
    const auto engine = MakeEngine(builtin);
    testsupport::FakeUi ui;
    ui.inputAnswers = {QStringLiteral("s3cret"), QStringLiteral("s3cret"),
                       QStringLiteral("s3cret")};
    ui.forRestAnswers = forRest;
    tess::engine::QpdfEngine nextEngine; // the next run's; it outlives the run
    tess::run::SplitRun run(ui, batch, *engine);
    run.start();
    QCOMPARE(ui.prompts.size(), prompts);
    QCOMPARE(ui.messages, QStringList{testsupport::doneAll(6, 3, m_out) +
                                      QStringLiteral("\r\rThese files have a password; their "
                                                     "pieces open without one:\r") +
                                      files.join(u'\r')});
    QCOMPARE(QDir(m_out).entryList(QDir::Files).size(), 6);
    // The next run asks again, whichever engine it runs on.
    run.setEngine(nextEngine);
    ui.inputAnswers = {QStringLiteral("s3cret")};
    ui.forRestAnswers = {true};
    run.start();
    QCOMPARE(ui.prompts.size(), prompts + 1);
}

void TestModes::previewListsWhatTheRunWrites_data() {
    QTest::addColumn<bool>("builtin");
    QTest::addColumn<SplitMode>("mode");
    QTest::newRow("pdftk, bookmarks") << false << SplitMode(tess::plan::Bookmarks{2});
    QTest::newRow("built-in, bookmarks") << true << SplitMode(tess::plan::Bookmarks{2});
    // A third of the file, once it is made.
    QTest::newRow("built-in, size") << true << SplitMode(tess::plan::MaxSize{0});
}

void TestModes::previewListsWhatTheRunWrites() {
    QFETCH(bool, builtin);
    QFETCH(SplitMode, mode);
    if (auto* size = std::get_if<tess::plan::MaxSize>(&mode))
        size->bytes = QFileInfo(m_book).size() / 3 + 1;
    const QStringList inputs = {m_book, m_second};
    const auto engine = MakeEngine(builtin);
    const QList<tess::run::PlannedFile> preview =
        tess::run::PlanBatch(*engine, inputs, mode, m_out, QString());
    QStringList planned;
    for (const tess::run::PlannedFile& file : preview) {
        for (const tess::plan::PlannedPiece& piece : file.plan.pieces) {
            if (piece.write)
                planned.append(piece.output);
        }
    }
    QVERIFY(!planned.isEmpty());
    QVERIFY(QDir(m_out).isEmpty());
    tess::run::FixedBatch batch;
    batch.files = inputs;
    batch.folder = m_out;
    batch.choice = mode;
    testsupport::FakeUi ui;
    tess::run::SplitRun run(ui, batch, *engine);
    run.start();
    QCOMPARE(run.summary().writtenPieces, planned);
}

QTEST_GUILESS_MAIN(TestModes)
#include "test_modes.moc"
