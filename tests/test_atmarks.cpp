// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting where the pages say so, end to end: the program itself on stacks
// of scanned sheets and text pages the tests make, and the run in-process
// where its progress and its stop are watched. What the pages decide is the
// same whichever engine writes the pieces, so the cases run on the built-in
// engine; the rows of the pieces table that show what pdftk itself writes
// (pages left out, names through its child's arguments) and the jobs' row
// whose pieces pdftk writes while the next files are read run with pdftk
// too. Each page is as wide as 200 points plus its number, so every piece
// tells which pages it holds. The stacks are made once and only read.
#include "engine/qpdf/qpdfengine.h"
#include "pages/marker.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "scansheets.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using scansheets::Gray;
using Result = testsupport::Finished;

namespace {

constexpr int Dpi = 100;
const QString Password = QStringLiteral("sesame");

minipdf::Page scan(const Gray& gray, int dpi = Dpi) {
    minipdf::Page page;
    page.height = gray.height * 72.0 / dpi;
    page.image = scansheets::jpeg(gray, 80);
    return page;
}

minipdf::Page withCode(const QString& format, const QString& text, int barHeight = 0) {
    Gray gray = scansheets::scannedPaper(Dpi, 11);
    scansheets::drawCode(gray, format, text, 160, 240, format == QStringLiteral("QRCode") ? 6 : 2,
                         barHeight);
    return scan(gray);
}

minipdf::Page text(const QStringList& lines) {
    minipdf::Page page;
    for (qsizetype i = 0; i < lines.size(); ++i)
        page.texts.append({72, 750 - 18.0 * double(i), 12, lines.at(i)});
    return page;
}

QStringList invoice(int number) {
    return {QStringLiteral("ACME Supplies Ltd."), QStringLiteral("Invoice No. %1").arg(number),
            QStringLiteral("Total due: 120.00 EUR")};
}

// The sheets of the fixtures by the letter the table writes them with.
minipdf::Page makeSheet(QChar letter, int number) {
    switch (letter.unicode()) {
    case u'w': // a scanned white sheet: specks and show-through
        return scan(scansheets::scannedPaper(Dpi, quint32(number)));
    case u's': // a scanned sheet with a signature-like stroke: not blank
    {
        Gray gray = scansheets::scannedPaper(Dpi, quint32(number));
        scansheets::stroke(gray, 300, 800, 500, 820, 3, 30);
        return scan(gray);
    }
    case u'q':
        return withCode(QStringLiteral("QRCode"), QStringLiteral("SEP-%1").arg(number));
    case u'c':
        return withCode(QStringLiteral("Code128"), QStringLiteral("INV-%1").arg(number), 60);
    case u'u': // codes whose text is no name
        return withCode(QStringLiteral("QRCode"),
                        number % 2 ? QStringLiteral("../x") : QStringLiteral("\x1b[2J/x"));
    case u'r': // the same code on every separator
        return withCode(QStringLiteral("QRCode"), QStringLiteral("SEP-X"));
    case u'i':
        return text(invoice(2000 + number));
    case u'o': // an invoice scanned: its words are pixels only. The strip of
               // the sheet that holds them: OCR takes a fraction of a whole page's time.
        return scan(
            scansheets::scannedText(invoice(2000 + number), 200, quint32(number), 16, 320, 170),
            200);
    case u'O': // an invoice scanned on a whole sheet, the same for every page:
               // long enough to read that a stop comes within a page
    {
        static const minipdf::Page whole =
            scan(scansheets::scannedText(invoice(2001), 200, 1, 16), 200);
        return whole;
    }
    default: // a text page
        return text({QStringLiteral("Page %1 of the letter").arg(number)});
    }
}

// Each sheet made once: stacks share their first pages.
minipdf::Page sheet(QChar letter, int number) {
    static QHash<QString, minipdf::Page> made;
    const QString key = QString(letter) + QString::number(number);
    if (!made.contains(key))
        made.insert(key, makeSheet(letter, number));
    return made.value(key);
}

// A file of the sheets `letters` spells, page k 200 + k points wide.
void makeStack(const QString& path, const QString& letters, bool encrypted = false) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QList<minipdf::Page> pages;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        minipdf::Page page = sheet(letters.at(i), int(i + 1));
        page.width = 200.0 + double(i + 1);
        pages.append(page);
    }
    const QString plain = encrypted ? path + QStringLiteral(".plain") : path;
    QVERIFY(minipdf::writePages(plain, pages));
    if (encrypted) {
        QCOMPARE(QProcess::execute(QStringLiteral("qpdf"),
                                   {QStringLiteral("--encrypt"), Password, Password,
                                    QStringLiteral("256"), QStringLiteral("--"), plain, path}),
                 0);
        QFile::remove(plain);
    }
}

Result runTessaline(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return testsupport::runProgram(qEnvironmentVariable("TESSALINE_EXE"), arguments, env);
}

// The run as the window runs it, on the built-in engine with two jobs.
struct Run {
    Run(const QStringList& files, const QString& folder, const tess::plan::AtMarks& mode)
        : run(ui, batch, engine) {
        batch.files = files;
        batch.folder = folder;
        batch.choice = tess::plan::SplitMode(mode);
        run.setJobs(2);
        run.setMarker(&marker);
    }

    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    tess::engine::QpdfEngine engine;
    tess::pages::Marker marker;
    tess::run::SplitRun run;
};

// The pages the bar said were being read, by file name, in the order said.
QHash<QString, QList<int>> pagesSaid(const QStringList& captions) {
    static const QRegularExpression reading(
        QStringLiteral("^Reading page (\\d+) of \\d+ of (.+)$"));
    QHash<QString, QList<int>> said;
    for (const QString& caption : captions) {
        const QRegularExpressionMatch match = reading.match(caption);
        if (match.hasMatch())
            said[match.captured(2)].append(match.captured(1).toInt());
    }
    return said;
}

QList<int> upTo(int last) {
    QList<int> pages;
    for (int page = 1; page <= last; ++page)
        pages.append(page);
    return pages;
}

// Each mode and its options on a stack: the pieces written (name and the
// pages each holds) and what the closing message notes. The rows marked for
// pdftk also run with it: pieces that leave pages out, and names that reach
// its child as arguments.
struct PiecesRow {
    const char* name;
    const char* letters; // see sheet()
    const char* options;
    const char* pieces;
    const char* said;
    bool pdftk;
};

// t text, w white scan, s scan with a stroke, q/c codes, i invoice text,
// o invoice scan, u codes with unsafe text.
const PiecesRow PiecesRows[] = {
    {"blank sheets, a run of them one separator", "twttwwt", "--at-blank",
     "s-0001.pdf:1 s-0002.pdf:3,4 s-0003.pdf:7", "", true},
    {"blank sheets at both ends make no piece", "wtwtw", "--at-blank", "s-0001.pdf:2 s-0002.pdf:4",
     "", false},
    {"a stroke is no blank page", "tstwt", "--at-blank", "s-0001.pdf:1,2,3 s-0002.pdf:5", "",
     false},
    {"duplex: only two in a row cut", "twttwwt", "--at-blank --blank-min 2",
     "s-0001.pdf:1,2,3,4 s-0002.pdf:7", "", false},
    {"duplex, single blank backs left out", "twttwwt", "--at-blank --blank-min 2 --drop-blank",
     "s-0001.pdf:1,3,4 s-0002.pdf:7", "", true},
    {"blank separator kept first", "twtt", "--at-blank --separator first",
     "s-0001.pdf:1 s-0002.pdf:2,3,4", "", false},
    {"blank separator kept last", "twtt", "--at-blank --separator last",
     "s-0001.pdf:1,2 s-0002.pdf:3,4", "", false},
    {"barcodes name their pieces", "qttct", "--at-barcode --name {match}",
     "INV-4.pdf:5 SEP-1.pdf:2,3", "", false},
    {"only the codes an expression keeps", "qttct", "--at-barcode --barcode-match ^INV-(\\d+)",
     "s-0001.pdf:1,2,3 s-0002.pdf:5", "", false},
    {"unsafe code texts make safe names", "tuttut", "--at-barcode --name {match}",
     "-x.pdf:6 0001.pdf:1 [2J-x.pdf:3,4", "", true},
    {"two codes alike: the later numbered", "rtrt", "--at-barcode --name {match}",
     "SEP-X-2.pdf:4 SEP-X.pdf:2", "", false},
    {"a phrase starts its piece", "itti", "--at-text invoice", "s-0001.pdf:1,2,3 s-0002.pdf:4", "",
     false},
    {"an expression's group names the piece", "titti",
     "--at-text-regex Invoice\\sNo\\.\\s(\\d+) --name invoice-{match}",
     "invoice-0001.pdf:1 invoice-2002.pdf:2,3,4 invoice-2005.pdf:5",
     "piece 1 had nothing on its first page to be named by and is named by number", false},
    {"a phrase ends the piece before", "titt", "--at-text invoice --separator last",
     "s-0001.pdf:1,2 s-0002.pdf:3,4", "", false},
    {"nothing matches: one piece, said", "ttt", "--at-text receipt", "s-0001.pdf:1,2,3",
     "no separator found; one piece of all its pages", false},
    {"a scan read by OCR", "oso", "--at-text-regex No\\.\\s*(\\d+) --name {match}",
     "2001.pdf:1,2 2003.pdf:3", "", false},
    {"a scan without OCR has nothing to search", "oso", "--at-text invoice --no-ocr", "",
     "the file has no text to search", false},
    // A file that gives nothing is not split, whatever the reason.
    {"every page blank: no piece, a failure", "www", "--at-blank", "",
     "every page is a separator or a blank page left out", true},
    {"every page a separator: no piece, a failure", "qq", "--at-barcode", "",
     "every page is a separator or a blank page left out", false},
};

} // namespace

class TestAtMarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void pieces_data();
    void pieces();
    void planShowsTheCut();
    void badInput_data();
    void badInput();
    void jobsReadFilesAtOnce_data();
    void jobsReadFilesAtOnce();
    void eachPageSaidOnce();
    void stopWhileFilesAreReadAtOnce();

private:
    // Where each case writes: a folder of its own.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The stacks the cases read, and the password file.
    QTemporaryDir m_fixtures;
    QString fixture(const QString& name) const { return m_fixtures.filePath(name); }
};

void TestAtMarks::initTestCase() {
    QVERIFY(m_fixtures.isValid());
    for (const PiecesRow& row : PiecesRows) {
        const QString letters = QString::fromLatin1(row.letters);
        const QString input = fixture(letters + QStringLiteral("/s.pdf"));
        if (!QFileInfo::exists(input))
            makeStack(input, letters);
    }
    makeStack(fixture(QStringLiteral("tt/s.pdf")), QStringLiteral("tt"));
    makeStack(fixture(QStringLiteral("plan/codes.pdf")), QStringLiteral("tqtwtc"), true);
    makeStack(fixture(QStringLiteral("plan/scans.pdf")), QStringLiteral("oto"));
    // Among the files of a batch one needs its password and one is no PDF.
    makeStack(fixture(QStringLiteral("jobs/a.pdf")), QStringLiteral("twtqtwwt"));
    makeStack(fixture(QStringLiteral("jobs/b.pdf")), QStringLiteral("tqtwt"), true);
    testsupport::writeBytes(fixture(QStringLiteral("jobs/c.pdf")), "not a PDF\n");
    makeStack(fixture(QStringLiteral("jobs/d.pdf")), QStringLiteral("wtwct"));
    makeStack(fixture(QStringLiteral("jobs/e.pdf")), QStringLiteral("ttt"));
    makeStack(fixture(QStringLiteral("said/a.pdf")), QStringLiteral("twttwwt"));
    makeStack(fixture(QStringLiteral("said/b.pdf")), QStringLiteral("twtt"), true);
    testsupport::writeBytes(fixture(QStringLiteral("said/c.pdf")), "not a PDF\n");
    makeStack(fixture(QStringLiteral("said/d.pdf")), QStringLiteral("wtwtw"));
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) // every page read by OCR
        makeStack(fixture(QStringLiteral("stop/") + QString::fromLatin1(name)),
                  QStringLiteral("OOOOOO"));
    testsupport::writeBytes(fixture(QStringLiteral("pw")), Password.toUtf8() + '\n');
}

void TestAtMarks::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAtMarks::pieces_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("engines");
    const auto words = [](const char* line) { return QString::fromUtf8(line).split(u' '); };
    for (const PiecesRow& row : PiecesRows)
        QTest::newRow(row.name) << QString::fromLatin1(row.letters) << words(row.options)
                                << words(row.pieces) << QString::fromUtf8(row.said)
                                << (row.pdftk ? QStringList{QStringLiteral("pdftk"),
                                                            QStringLiteral("builtin")}
                                              : QStringList{QStringLiteral("builtin")});
}

void TestAtMarks::pieces() {
    QFETCH(QString, letters);
    QFETCH(QStringList, options);
    QFETCH(QStringList, pieces);
    QFETCH(QString, said);
    QFETCH(QStringList, engines);
    pieces.removeAll(QString());
    const QString input = fixture(letters + QStringLiteral("/s.pdf"));
    for (const QString& engine : engines) {
        const QString out = path(engine);
        QVERIFY(QDir().mkpath(out));
        const Result r = runTessaline(QStringList{QStringLiteral("split")} + options +
                                      QStringList{QStringLiteral("--engine"), engine,
                                                  QStringLiteral("--output"), out, input});
        QCOMPARE(testsupport::folderPieces(out), pieces);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        // Off a terminal, the reading of a file is said once, not page by page.
        QCOMPARE(r.err.count(QStringLiteral("Reading page ")), 1);
        // What the pages decide is noted, never a failure, unless nothing
        // could be searched.
        QVERIFY2(r.status == (pieces.isEmpty() ? 1 : 0), qPrintable(r.err));
    }
}

// The dry run shows the cut before anything is written: the separator
// pages, each piece's pages and match, the pages read by OCR.
void TestAtMarks::planShowsTheCut() {
    const QString input = fixture(QStringLiteral("plan/codes.pdf"));
    const Result r = runTessaline(
        {QStringLiteral("split"), QStringLiteral("--at-barcode"), QStringLiteral("--json"),
         QStringLiteral("--engine"), QStringLiteral("builtin"), QStringLiteral("--password-file"),
         fixture(QStringLiteral("pw")), QStringLiteral("--output"), m_dir->path(), input});
    QCOMPARE(r.status, 0);
    const QJsonObject file =
        QJsonDocument::fromJson(r.out.toUtf8())[QStringLiteral("files")][0].toObject();
    QCOMPARE(file[QStringLiteral("separator_pages")].toArray(), (QJsonArray{2, 6}));
    QCOMPARE(file[QStringLiteral("ocr_pages")].toArray(), QJsonArray());
    const QJsonArray pieces = file[QStringLiteral("pieces")].toArray();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces[0][QStringLiteral("first")].toInt(), 1);
    QCOMPARE(pieces[0][QStringLiteral("last")].toInt(), 1);
    QVERIFY(pieces[0][QStringLiteral("match")].isNull());
    QCOMPARE(pieces[1][QStringLiteral("first")].toInt(), 3);
    QCOMPARE(pieces[1][QStringLiteral("last")].toInt(), 5);
    QCOMPARE(pieces[1][QStringLiteral("match")].toString(), QStringLiteral("SEP-2"));
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("codes-*")}).isEmpty());

    const QString scans = fixture(QStringLiteral("plan/scans.pdf"));
    const Result text = runTessaline({QStringLiteral("split"), QStringLiteral("--at-text"),
                                      QStringLiteral("invoice"), QStringLiteral("--dry-run"),
                                      QStringLiteral("--engine"), QStringLiteral("builtin"),
                                      QStringLiteral("--output"), m_dir->path(), scans});
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.contains(QStringLiteral("  separator pages: 1, 3\n")), qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("  read by OCR: pages 1, 3\n")),
             qPrintable(text.out));
}

// Bad input is a usage error that names the option, before any file is read.
void TestAtMarks::badInput_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");
    QTest::newRow("an OCR language not installed")
        << QStringList{QStringLiteral("--at-text"), QStringLiteral("x"),
                       QStringLiteral("--ocr-lang"), QStringLiteral("eng+xyz")}
        << QStringLiteral("--ocr-lang: xyz is not installed; installed: ");
    QTest::newRow("an expression that does not compile")
        << QStringList{QStringLiteral("--at-text-regex"), QStringLiteral("(a")}
        << QStringLiteral("--at-text-regex: the expression \"(a\" does not compile");
    QTest::newRow("an option without its mode")
        << QStringList{QStringLiteral("--every"), QStringLiteral("2"),
                       QStringLiteral("--drop-blank")}
        << QStringLiteral("--drop-blank goes with --at-blank, not with --every");
}

void TestAtMarks::badInput() {
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    const QString input = fixture(QStringLiteral("tt/s.pdf"));
    const Result r = runTessaline(QStringList{QStringLiteral("split")} + options +
                                  QStringList{QStringLiteral("--engine"), QStringLiteral("builtin"),
                                              QStringLiteral("--output"), m_dir->path(), input});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// With two jobs the pages of two files are read at once; what the run does
// is what it does reading one file after the other: the same pieces, the
// same report, the same messages in the list's order, each file's reading
// said once. Among the files one needs its password (given by a password
// file) and one is no PDF at all. With pdftk, its pieces are written here
// while the next files are read on the workers.
void TestAtMarks::jobsReadFilesAtOnce_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("options");
    const QStringList blank{QStringLiteral("--at-blank")};
    const QStringList codes{QStringLiteral("--at-barcode"), QStringLiteral("--name"),
                            QStringLiteral("{match}")};
    QTest::newRow("blank pages, pdftk") << QStringLiteral("pdftk") << blank;
    QTest::newRow("blank pages, builtin") << QStringLiteral("builtin") << blank;
    QTest::newRow("barcodes, builtin") << QStringLiteral("builtin") << codes;
}

void TestAtMarks::jobsReadFilesAtOnce() {
    QFETCH(QString, engine);
    QFETCH(QStringList, options);
    QStringList inputs; // b.pdf encrypted, c.pdf no PDF
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"})
        inputs.append(fixture(QStringLiteral("jobs/") + QString::fromLatin1(name)));
    const QString passwordFile = fixture(QStringLiteral("pw"));

    QStringList pieces, reports, messages;
    for (const QString& jobs : {QStringLiteral("1"), QStringLiteral("2")}) {
        const QString out = path(QStringLiteral("out") + jobs);
        const QString report = path(QStringLiteral("report") + jobs + QStringLiteral(".json"));
        QVERIFY(QDir().mkpath(out));
        const Result r = runTessaline(
            QStringList{QStringLiteral("split")} + options +
            QStringList{QStringLiteral("--engine"), engine, QStringLiteral("--jobs"), jobs,
                        QStringLiteral("--password-file"), passwordFile, QStringLiteral("--report"),
                        report, QStringLiteral("--output"), out} +
            inputs);
        QVERIFY2(r.status == 1, qPrintable(r.err)); // c.pdf cannot be read
        pieces.append(testsupport::folderPieces(out).join(u' '));
        reports.append(testsupport::readText(report).replace(out, QStringLiteral("OUT")));
        // Each file whose pages are read is said once, whichever reads it.
        for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"),
                                    QStringLiteral("d.pdf"), QStringLiteral("e.pdf")})
            QVERIFY2(r.err.count(QStringLiteral(" of ") + name + u'\n') == 1, qPrintable(r.err));
        QCOMPARE(r.err.count(QStringLiteral("Reading page ")), 4);
        QStringList lines = r.err.split(u'\n');
        lines.removeIf(
            [](const QString& line) { return line.startsWith(QStringLiteral("Reading page ")); });
        messages.append(lines.join(u'\n').replace(out, QStringLiteral("OUT")));
    }
    QVERIFY(pieces.at(0).contains(QStringLiteral("b-0001.pdf")) ||
            pieces.at(0).contains(QStringLiteral("SEP-2.pdf")));
    QCOMPARE(pieces.at(1), pieces.at(0));
    // The report holds every file, in the list's order.
    const QJsonArray files =
        QJsonDocument::fromJson(reports.at(0).toUtf8())[QStringLiteral("files")].toArray();
    QCOMPARE(files.size(), inputs.size());
    for (qsizetype k = 0; k < inputs.size(); ++k)
        QCOMPARE(files[k][QStringLiteral("input")].toString(), inputs.at(k));
    QCOMPARE(reports.at(1), reports.at(0));
    QCOMPARE(messages.at(1), messages.at(0));
}

// Two files read at once on the run's workers: the bar says each page of
// each file once, in order, the encrypted file's too, after one password
// given for the rest of the run.
void TestAtMarks::eachPageSaidOnce() {
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QStringList files; // b.pdf encrypted, c.pdf no PDF
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"})
        files.append(fixture(QStringLiteral("said/") + QString::fromLatin1(name)));
    Run r(files, out, tess::plan::AtMarks{});
    r.batch.askPassword = true;
    r.ui.inputAnswers = QStringList{Password};
    r.ui.forRestAnswers = QList<bool>{true};
    r.run.start();

    QCOMPARE(r.ui.prompts.size(), 1);
    QCOMPARE(r.run.summary().unreadableFiles, QStringList{files.at(2)});
    QCOMPARE(testsupport::folderPieces(out),
             (QStringList{QStringLiteral("a-0001.pdf:1"), QStringLiteral("a-0002.pdf:3,4"),
                          QStringLiteral("a-0003.pdf:7"), QStringLiteral("b-0001.pdf:1"),
                          QStringLiteral("b-0002.pdf:3,4"), QStringLiteral("d-0001.pdf:2"),
                          QStringLiteral("d-0002.pdf:4")}));
    const QHash<QString, QList<int>> said = pagesSaid(r.ui.bar.texts);
    QCOMPARE(said.value(QStringLiteral("a.pdf")), upTo(7));
    QCOMPARE(said.value(QStringLiteral("b.pdf")), upTo(4));
    QCOMPARE(said.value(QStringLiteral("d.pdf")), upTo(5));
    QVERIFY(!said.contains(QStringLiteral("c.pdf")));
    QCOMPARE(r.ui.bar.text(), QStringLiteral("Progress Bar"));
}

// A stop while two files are read at once ends both readings: neither
// reads past the page it was on, nothing is written, and the run ends. Each
// page is a whole sheet read by OCR, long enough to read that the stop
// reaches both readings within a page.
void TestAtMarks::stopWhileFilesAreReadAtOnce() {
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QStringList files; // every page read by OCR
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        files.append(fixture(QStringLiteral("stop/") + QString::fromLatin1(name)));
    tess::plan::AtMarks mode;
    mode.kind = tess::plan::SeparatorKind::Phrase;
    mode.phrase = QStringLiteral("never on any page");
    Run r(files, out, mode);
    QHash<QString, QList<int>> atStop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!atStop.isEmpty())
            return;
        const QHash<QString, QList<int>> said = pagesSaid(r.ui.bar.texts);
        if (said.size() >= 2) {
            atStop = said;
            r.run.stop();
        }
    });
    poll.start(5);
    r.run.start();

    QCOMPARE(atStop.size(), 2);
    QCOMPARE(r.run.summary().end, tess::run::SplitSummary::End::Stopped);
    QCOMPARE(testsupport::folderPieces(out), QStringList());
    const QHash<QString, QList<int>> said = pagesSaid(r.ui.bar.texts);
    QCOMPARE(said.size(), 2);
    for (auto file = atStop.cbegin(); file != atStop.cend(); ++file) {
        // A page told just as the stop came may still be said.
        const int last = said.value(file.key()).constLast();
        QVERIFY2(last <= file.value().constLast() + 1, qPrintable(file.key()));
    }
    QVERIFY(!r.run.busy());
}

QTEST_GUILESS_MAIN(TestAtMarks)
#include "test_atmarks.moc"
