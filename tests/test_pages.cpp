// SPDX-License-Identifier: GPL-3.0-or-later
// The page reader on files made as scanners and word processors make them:
// blank pages, phrases (in text and, by OCR, in scans), barcodes, thumbnails,
// encrypted files, stopping. The fixtures are made once, from one table.
// Most scanned sheets read by OCR or for codes are strips of a sheet with all
// it carries: Tesseract and ZXing read them in a fraction of a page's time.
#include "pages/document.h"
#include "pages/marks.h"
#include "pages/ocr.h"
#include "pages/thumbnails.h"
#include "plan/separators.h"
#include "scansheets.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <thread>

using scansheets::Gray;
using tess::pages::BlankVerdict;
using tess::pages::Document;
using tess::pages::FileMarks;
using tess::pages::MarkKind;
using tess::pages::MarkQuery;
using Kind = tess::plan::Problem::Kind;

namespace {

// Scans are made at this resolution, and scanPage turns pixels back into points as pixels × 72 /
// dpi, so a sheet of the right pixel size becomes an A4 page.
constexpr int Dpi = 200;
// Opens the encrypted fixture and is the user password given to qpdf. The owner password is this
// one with "owner-" in front of it.
const QString Password = QStringLiteral("sesame");
// A4 in PDF points of 1/72 inch, which is 210 × 297 mm.
constexpr double A4Width = 595.28;
constexpr double A4Height = 841.89;
// Strips: the top of a sheet, about 106 mm, and an invoice's letterhead.
constexpr double StripHeight = 300;
// The letterhead strip in points: 400 × 240 pt is about 141 × 85 mm.
constexpr double InvoiceWidth = 400;
constexpr double InvoiceHeight = 240;

// A scanned white sheet, made once for each seed and size: several sheets
// are the same paper.
Gray paper(quint32 seed, double heightPt = A4Height) {
    // Stays filled across calls, so each seed and height pair is scanned only once in the whole
    // test run.
    static QHash<QString, Gray> made;
    // The space between the seed and the height keeps keys apart, so seed 1 and seed 11 on a
    // 300-point strip give "1 300" and "11 300".
    const QString key = QStringLiteral("%1 %2").arg(seed).arg(heightPt);
    if (!made.contains(key))
        made.insert(key, scansheets::scannedPaper(Dpi, seed, A4Width, heightPt));
    // withCode draws a code on the sheet returned here. The QR strip and the Code 128 strip both
    // start from the seed-11 strip.
    return made.value(key);
}

// A picture scanned at `dpi` as a page of its own size, turned by `rotate`.
minipdf::Page scanPage(const Gray& gray, int dpi = Dpi, int rotate = 0, bool colour = false) {
    // The page takes the picture's own size. For example, 1654 pixels at 200 dpi give 1654 × 72 /
    // 200 = 595.44 pt.
    minipdf::Page page;
    page.width = gray.width * 72.0 / dpi;
    page.height = gray.height * 72.0 / dpi;
    page.rotate = rotate;
    page.image = scansheets::jpeg(gray, 80, colour);
    return page;
}

// A page of text lines from the top, as a word processor writes it.
minipdf::Page textPage(const QStringList& lines) {
    minipdf::Page page;
    for (qsizetype i = 0; i < lines.size(); ++i)
        page.texts.append({72, 750 - 18.0 * double(i), 12, lines.at(i)});
    return page;
}

// Converts millimetres to whole pixels at `dpi`. For example, 40 mm at 200 dpi is 40 / 25.4 × 200
// = 314.96, which rounds to 315.
int mm(double millimetres, int dpi = Dpi) {
    return int(std::lround(millimetres / 25.4 * dpi));
}

Gray withCode(const QString& format, const QString& text, int module, int barHeight = 0,
              double heightPt = A4Height) {
    // Every code sheet starts from seed 11. The table passes a bar height of 150 for the linear
    // formats and 0 for QR, DataMatrix and PDF417.
    Gray gray = paper(11, heightPt);
    scansheets::drawCode(gray, format, text, mm(40), mm(60), module, barHeight);
    return gray;
}

// A pen's signature: loops along a line, 45 mm long, 0.5 mm wide.
Gray signature() {
    // Uses its own seed-7 sheet and not the `paper` cache, because it draws straight onto the
    // sheet.
    Gray gray = scansheets::scannedPaper(Dpi, 7);
    const double x0 = mm(110);
    const double y0 = mm(230);
    double px = x0;
    double py = y0;
    // 400 short segments join the previous point to the next one. The first segment starts at (x0,
    // y0), and the curve at t near 0 already sits about 3 mm to the right of it.
    for (int step = 1; step <= 400; ++step) {
        const double t = step / 400.0;
        // The x position advances 45 mm in all. Around that it swings ±3 mm through 40 radians,
        // about six and a half loops.
        const double x = x0 + t * mm(45) + std::cos(t * 40) * mm(3);
        // The vertical swing shrinks from ±5 mm at the start to ±2.5 mm at the end, because 1 −
        // t/2 falls from 1 to 0.5.
        const double y = y0 + std::sin(t * 40) * mm(5) * (1 - t / 2);
        // The pen is 0.5 mm wide, which is 4 px at 200 dpi.
        scansheets::stroke(gray, px, py, x, y, mm(0.5), 35);
        px = x;
        py = y;
    }
    return gray;
}

// The text pages and the OCR scans share these lines, so one expression, "invoice no\. (\d+)",
// finds the number in both. The empty third line is a blank line on the page.
QStringList invoice(int number) {
    return {QStringLiteral("ACME Supplies Ltd."),
            QStringLiteral("12 Harbour Road, Portsmouth"),
            QString(),
            QStringLiteral("Invoice No. %1").arg(number),
            QStringLiteral("Date: 4 March 2024"),
            QStringLiteral("Total due: 120.00 EUR")};
}

// The invoice number also seeds the scan, so each scanned invoice carries different noise.
Gray scannedInvoice(int number) {
    return scansheets::scannedText(invoice(number), Dpi, quint32(number), 16, InvoiceWidth,
                                   InvoiceHeight);
}

// Every sheet of the fixtures, by name.
QHash<QString, std::function<minipdf::Page()>> sheets() {
    using scansheets::rotated;
    using scansheets::scannedPaper;
    // Each entry is a maker that runs only when initTestCase first asks for that sheet.
    QHash<QString, std::function<minipdf::Page()>> all;
    // Every scan uses its own seed, so no two of these sheets carry the same noise.
    all[QStringLiteral("white")] = [] { return scanPage(scannedPaper(Dpi, 1)); };
    // The 300 dpi scan is passed the same resolution, so its page is still A4 in points.
    all[QStringLiteral("white-300")] = [] { return scanPage(scannedPaper(300, 2), 300); };
    all[QStringLiteral("white-colour")] = [] {
        return scanPage(scannedPaper(Dpi, 3), Dpi, 0, true);
    };
    // The scanner edges must not count as ink: the scans fixture expects this sheet to be "Bj".
    all[QStringLiteral("edges")] = [] {
        Gray gray = scannedPaper(Dpi, 4);
        scansheets::addScannerEdges(gray, mm(4), mm(6), mm(12));
        return scanPage(gray);
    };
    // Draws a 30 mm horizontal line from x 90 mm to x 120 mm, 0.8 mm thick, at height `atMm`. At
    // 200 dpi that is pixels 709 to 945, 6 px thick. At 300 dpi it is pixels 1063 to 1417, 9 px
    // thick.
    const auto strokeSheet = [](int dpi, double heightPt, double atMm) {
        Gray gray = scannedPaper(dpi, 5, A4Width, heightPt);
        scansheets::stroke(gray, mm(90, dpi), mm(atMm, dpi), mm(120, dpi), mm(atMm, dpi),
                           mm(0.8, dpi), 30);
        return scanPage(gray, dpi);
    };
    // The makers capture strokeSheet by copy, so they still work after sheets() has returned.
    all[QStringLiteral("stroke")] = [=] { return strokeSheet(Dpi, A4Height, 150); };
    all[QStringLiteral("stroke-300")] = [=] { return strokeSheet(300, A4Height, 150); };
    all[QStringLiteral("signature")] = [] { return scanPage(signature()); };
    all[QStringLiteral("short-line")] = [] {
        return scanPage(scansheets::scannedText({QStringLiteral("Thank you.")}, Dpi, 6));
    };
    // A dark sheet with noise. It must stay not blank even when 99 % ink is allowed, as
    // blankInkShare checks.
    all[QStringLiteral("black")] = [] {
        Gray gray = scansheets::sheet(Dpi, 25);
        scansheets::addNoise(gray, 3, 8);
        return scanPage(gray);
    };

    all[QStringLiteral("text")] = [] {
        return textPage({QStringLiteral("Dear customer,"),
                         QStringLiteral("thank you for your order of 2 March.")});
    };
    // Only a small page number. Its text alone makes the page not blank ("·t").
    all[QStringLiteral("page-number")] = [] {
        minipdf::Page page;
        page.texts.append({290, 30, 10, QStringLiteral("- 2 -")});
        return page;
    };
    // A page with no content at all, judged blank by rendering ("Br").
    all[QStringLiteral("empty")] = [] { return minipdf::Page(); };
    // As large as a page may be: 200 inches square.
    all[QStringLiteral("giant")] = [] {
        // 200 inches square is 14400 px even at 72 dpi, about 207 million pixels.
        // giantPagesAreReadSmaller relies on this size.
        minipdf::Page page;
        page.width = page.height = 14400;
        // PDF drawing operators: "w" sets a 50-pt line width, "m" and "l" give a 5000-pt path, and
        // "S" strokes it.
        page.drawing = "50 w 1000 7000 m 6000 7000 l S\n";
        return page;
    };
    all[QStringLiteral("vector-stroke")] = [] {
        minipdf::Page page;
        // A 2-pt line, 100 pt long, with no image and no text. Only rendering can show it, so the
        // expected verdict is "·r".
        page.drawing = "2 w 200 400 m 300 400 l S\n";
        return page;
    };

    // JPEG pages that must be rendered: the JPEG alone does not show them.
    all[QStringLiteral("inverted")] = [] {
        minipdf::Page page = scanPage(paper(9));
        // /Decode [1 0] inverts the image samples. The white JPEG therefore draws as a dark page,
        // which only rendering shows.
        page.image.extra = "/Decode [1 0]";
        return page;
    };
    all[QStringLiteral("jpeg-and-text")] = [] {
        // The text on top of a white scan settles the verdict as not blank ("·t"), whatever the
        // JPEG shows.
        minipdf::Page page = scanPage(paper(9));
        page.texts.append({100, 400, 12, QStringLiteral("Approved")});
        return page;
    };
    all[QStringLiteral("jpeg-half")] = [] {
        minipdf::Page page = scanPage(paper(9));
        // The image covers only half of the page. Its pixels no longer stand for the whole page,
        // so rendering decides, and the page is blank ("Br").
        page.imageBox = {0, page.height / 2, page.width, page.height / 2};
        return page;
    };

    // Separator sheets as strips, but for the two turned ones: the page
    // view and the rendering are checked on their shape.
    all[QStringLiteral("qr")] = [] {
        return scanPage(
            withCode(QStringLiteral("QRCode"), QStringLiteral("SEP-0042"), 8, 0, StripHeight));
    };
    all[QStringLiteral("code128")] = [] {
        return scanPage(
            withCode(QStringLiteral("Code128"), QStringLiteral("INV-2001"), 3, 150, StripHeight));
    };
    // The full A4 sheet is turned 90° in its pixels, with no /Rotate. The page is landscape, so
    // its 160-pixel-high thumbnail is 226 wide.
    all[QStringLiteral("code128-sideways")] = [] {
        return scanPage(
            rotated(withCode(QStringLiteral("Code128"), QStringLiteral("INV-2001"), 3, 150), 90));
    };
    all[QStringLiteral("datamatrix")] = [] {
        return scanPage(
            withCode(QStringLiteral("DataMatrix"), QStringLiteral("DM-7731"), 8, 0, StripHeight));
    };
    all[QStringLiteral("code39")] = [] {
        return scanPage(
            withCode(QStringLiteral("Code39"), QStringLiteral("SEP 39"), 3, 150, StripHeight));
    };
    all[QStringLiteral("ean13")] = [] {
        return scanPage(withCode(QStringLiteral("EAN13"), QStringLiteral("4006381333931"), 3, 150,
                                 StripHeight));
    };
    all[QStringLiteral("pdf417")] = [] {
        return scanPage(withCode(QStringLiteral("PDF417"), QStringLiteral("PDF417 separator"), 3, 0,
                                 StripHeight));
    };
    // Stored turned back by a quarter, shown upright by /Rotate.
    all[QStringLiteral("qr-rotate")] = [] {
        // The pixels are turned by 270° and /Rotate 90 turns them back, so rendering gives an
        // upright 595 × 842 page at 72 dpi.
        return scanPage(
            rotated(withCode(QStringLiteral("QRCode"), QStringLiteral("SEP-0099"), 8), 270), Dpi,
            90);
    };

    // Each maker captures its own `number` by copy, giving 2001 and 2002. Capturing by reference
    // would leave it pointing at a loop variable that no longer exists.
    for (int number : {2001, 2002})
        all[QStringLiteral("invoice-%1-text").arg(number)] = [=] {
            return textPage(invoice(number));
        };
    all[QStringLiteral("continued-text")] = [] {
        return textPage(
            {QStringLiteral("Terms and conditions"), QStringLiteral("Payment within 30 days.")});
    };
    // The phrase breaks after "Invoice" and has several spaces before the number. It is still
    // found, because white space is collapsed; the expected match is "No. 2003".
    all[QStringLiteral("invoice-2003-split")] = [] {
        return textPage(
            {QStringLiteral("ACME Supplies Ltd., Invoice"), QStringLiteral("No.   2003")});
    };
    // Capitals only. It is matched with case ignored, but the match keeps the page's own case,
    // "NO. 2004".
    all[QStringLiteral("invoice-2004-upper")] = [] {
        return textPage({QStringLiteral("INVOICE NO. 2004")});
    };
    // The same invoice as the text page 2001, here read only by OCR.
    all[QStringLiteral("invoice-2001-scan")] = [] { return scanPage(scannedInvoice(2001)); };
    all[QStringLiteral("continued-scan")] = [] {
        return scanPage(scansheets::scannedText(
            {QStringLiteral("Terms and conditions"), QStringLiteral("Payment within 30 days.")},
            Dpi, 12, 16, InvoiceWidth, InvoiceHeight));
    };
    // Lying sideways in its scan: only orientation detection turns it.
    all[QStringLiteral("invoice-2002-sideways")] = [] {
        // Turned in its pixels with no /Rotate, so the page itself is landscape.
        return scanPage(rotated(scannedInvoice(2002), 90));
    };
    // Turned in its pixels and set right again by /Rotate 90.
    all[QStringLiteral("invoice-2003-rotated")] = [] {
        return scanPage(rotated(scannedInvoice(2003), 270), Dpi, 90);
    };

    // Strips of a white sheet and of one with a stroke.
    all[QStringLiteral("white-strip")] = [] { return scanPage(paper(1, StripHeight)); };
    // A 30 mm line at 50 mm from the top, so the stroke falls inside the 300-point strip.
    all[QStringLiteral("stroke-strip")] = [=] { return strokeSheet(Dpi, StripHeight, 50); };
    return all;
}

// The fixture files: their sheets in page order, and whether the file is
// encrypted (AES-256, with Password).
struct Fixture {
    // The file name without ".pdf", and also the key in m_encrypted.
    const char* name;
    // Names from sheets(), in page order. A name may repeat within a fixture or across fixtures.
    QStringList sheets;
    bool encrypted = false;
};

QList<Fixture> fixtures() {
    // Splits on single spaces. A double space would give an empty name, which initTestCase's
    // QVERIFY2 rejects.
    const auto list = [](const char* words) { return QString::fromLatin1(words).split(u' '); };
    return {
        {"scans", list("white stroke signature short-line black edges white-colour")},
        {"scans-300", list("white-300 stroke-300")},
        {"documents", list("text page-number empty vector-stroke")},
        {"odd-jpegs", list("inverted jpeg-and-text jpeg-half")},
        {"codes", list("qr code128 white-strip code128-sideways datamatrix code39 ean13 pdf417 "
                       "qr-rotate")},
        {"invoices-text", list("invoice-2001-text continued-text invoice-2002-text "
                               "invoice-2003-split invoice-2004-upper")},
        {"invoices-scan",
         list("invoice-2001-scan continued-scan invoice-2002-sideways invoice-2003-rotated")},
        {"encrypted-scan", list("white-strip qr stroke-strip"), true},
        {"giant", list("giant")},
    };
}

// Per page: "B" blank or "." not, and how it was settled: "j" from its JPEG,
// "r" rendered, "t" by its text.
QString verdicts(Document& document, double ink = tess::pages::DefaultBlankInkPercent) {
    // Pages are numbered from 1 to pageCount.
    QStringList words;
    for (int page = 1; page <= document.pageCount(); ++page) {
        const BlankVerdict verdict = document.judgeBlank(page, ink);
        // Any way of settling other than Jpeg or Render is written as "t".
        const char* by = verdict.by == BlankVerdict::By::Jpeg     ? "j"
                         : verdict.by == BlankVerdict::By::Render ? "r"
                                                                  : "t";
        words.append((verdict.blank ? QStringLiteral("B") : QStringLiteral(".")) +
                     QString::fromLatin1(by));
        // Logs each page's ink share, so a failing verdict can be compared with the limit.
        qInfo("page %d: ink %.4f %%", page, verdict.inkPercent);
    }
    return words.join(u' ');
}

// Matched pages as "1=MATCH 3=MATCH".
QString matches(const FileMarks& marks) {
    QStringList words;
    // The position in marks is the page number minus one. Pages without a match are left out, and
    // a match with empty text prints as "3=".
    for (qsizetype i = 0; i < marks.marks.size(); ++i)
        if (marks.marks.at(i).matched)
            words.append(QString::number(i + 1) + u'=' + marks.marks.at(i).match);
    return words.join(u' ');
}

QString numbers(const QList<int>& list) {
    QStringList words;
    for (int n : list)
        words.append(QString::number(n));
    return words.join(u',');
}

} // namespace

// Builds every fixture into a temporary folder once, in initTestCase. The other slots then open
// those files by name through path() and find().
class TestPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void blankPages_data();
    void blankPages();
    void blankInkShare();
    void blankMarks();
    void phrase_data();
    void phrase();
    void barcodes_data();
    void barcodes();
    void marksMakePieces();
    void problems_data();
    void problems();
    void progressAndStop();
    void stopDuringOcr();
    void renderingTurnsByRotate();
    void giantPagesAreReadSmaller();
    void thumbnails_data();
    void thumbnails();
    void thumbnailReaderGivenUp();
    void ocrLanguages();
    void oneEnginePerThread();
    void phraseMatching_data();
    void phraseMatching();

private:
    // Each fixture is "<name>.pdf" in m_dir. An encrypted one is first written as
    // "<name>.pdf.plain".
    QString path(const QString& fixture) const;
    FileMarks find(const QString& fixture, const MarkQuery& query,
                   const std::atomic<bool>* stop = nullptr);

    // Holds every fixture file and is removed with the test object.
    QTemporaryDir m_dir;
    // Whether a fixture needs Password. value() gives false for names not in the table.
    QHash<QString, bool> m_encrypted;
};

QString TestPages::path(const QString& fixture) const {
    return m_dir.filePath(fixture + QStringLiteral(".pdf"));
}

FileMarks TestPages::find(const QString& fixture, const MarkQuery& query,
                          const std::atomic<bool>* stop) {
    // The password is passed only for encrypted fixtures. The empty {} means no progress callback.
    return tess::pages::FindMarks(path(fixture), m_encrypted.value(fixture) ? Password : QString(),
                                  query, stop, {});
}

void TestPages::initTestCase() {
    QVERIFY(m_dir.isValid());
    const auto all = sheets();
    // white-strip and qr appear in both codes and encrypted-scan. The cache makes each sheet once
    // and reuses the same page.
    QHash<QString, minipdf::Page> made; // each sheet made once
    for (const Fixture& fixture : fixtures()) {
        QList<minipdf::Page> pages;
        for (const QString& sheet : fixture.sheets) {
            QVERIFY2(all.contains(sheet), qPrintable(sheet));
            // Calls the maker on first use only.
            if (!made.contains(sheet))
                made.insert(sheet, all.value(sheet)());
            pages.append(made.value(sheet));
        }
        const QString name = QString::fromLatin1(fixture.name);
        // An encrypted fixture is written plain under another name first, because qpdf reads one
        // file and writes the other.
        const QString plain =
            fixture.encrypted ? path(name) + QStringLiteral(".plain") : path(name);
        QVERIFY(minipdf::writePages(plain, pages));
        m_encrypted.insert(name, fixture.encrypted);
        if (fixture.encrypted) {
            // qpdf arguments: the user password, the owner password, a 256-bit key, then "--"
            // ending the options, and the input and output files. Exit code 0 means the encrypted
            // file was written.
            QCOMPARE(QProcess::execute(QStringLiteral("qpdf"),
                                       {QStringLiteral("--encrypt"), Password,
                                        QStringLiteral("owner-") + Password, QStringLiteral("256"),
                                        QStringLiteral("--"), plain, path(name)}),
                     0);
            // Leaves only the encrypted file under the fixture's name.
            QFile::remove(plain);
        }
    }
}

void TestPages::blankPages_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expected");

    // Seven letters pairs for the seven sheets of "scans", in the order fixtures() lists them.
    QTest::newRow("scans: white, stroke, signature, a line, black, edges, colour")
        << QStringLiteral("scans") << QStringLiteral("Bj .j .j .j .j Bj Bj");
    QTest::newRow("scans at 300 dpi") << QStringLiteral("scans-300") << QStringLiteral("Bj .j");
    // Both text pages are settled by their text, and the two pages without text are settled by
    // rendering.
    QTest::newRow("documents: text, page number, empty, a drawn line")
        << QStringLiteral("documents") << QStringLiteral(".t .t Br .r");
    // Page 1's inverted JPEG is not blank, page 2 is settled by its text, and page 3's half-page
    // image is blank.
    QTest::newRow("JPEG pages the JPEG alone does not show")
        << QStringLiteral("odd-jpegs") << QStringLiteral(".r .t Br");
    // Decryption must not stop the JPEG shortcut: the white strip is blank, and the code and
    // stroke strips are not.
    QTest::newRow("encrypted scan")
        << QStringLiteral("encrypted-scan") << QStringLiteral("Bj .j .j");
}

void TestPages::blankPages() {
    QFETCH(QString, fixture);
    QFETCH(QString, expected);
    Document document;
    QCOMPARE(document.open(path(fixture), m_encrypted.value(fixture) ? Password : QString()),
             tess::plan::Problem());
    QCOMPARE(verdicts(document), expected);
    // Rendered, every page is judged the same.
    document.setJpegShortcut(false);
    // With the shortcut off, only the "j" letters change. For example, "Bj .j" becomes "Br .r",
    // while "t" and "r" stay as they are.
    QString rendered = expected;
    rendered.replace(u'j', u'r');
    QCOMPARE(verdicts(document), rendered);
}

void TestPages::blankInkShare() {
    Document document;
    // open() returns a Problem, and negating it checks that the file opened without one.
    QVERIFY(!document.open(path(QStringLiteral("scans")), QString()));
    // The stroke and the short line are blank when more ink is allowed.
    QVERIFY(!document.judgeBlank(2, tess::pages::DefaultBlankInkPercent).blank);
    // Raising the limit to 1 % ink makes the 30 mm stroke (page 2) and the short line (page 4)
    // count as blank.
    QVERIFY(document.judgeBlank(2, 1.0).blank);
    QVERIFY(document.judgeBlank(4, 1.0).blank);
    // The black sheet (page 5) is still not blank at 99 %. The white sheet (page 1) is blank even
    // at 0 %, so paper noise is never counted as ink.
    QVERIFY(!document.judgeBlank(5, 99.0).blank);
    // No ink allowed: a white sheet is still blank.
    QVERIFY(document.judgeBlank(1, 0.0).blank);
}

void TestPages::blankMarks() {
    MarkQuery query;
    // The blank search gives the same pattern as verdicts, without the letters that say how each
    // page was settled.
    query.kind = MarkKind::Blank;
    const FileMarks marks = find(QStringLiteral("scans"), query);
    QCOMPARE(marks.problem, tess::plan::Problem());
    QCOMPARE(marks.pageCount, 7);
    QStringList blank;
    for (const auto& mark : marks.marks) {
        blank.append(mark.blank ? QStringLiteral("B") : QStringLiteral("."));
        // A blank search must leave the phrase fields untouched: no match, no OCR and no match
        // text.
        QVERIFY(!mark.matched && !mark.ocr && mark.match.isEmpty());
    }
    QCOMPARE(blank.join(u' '), QStringLiteral("B . . . . B B"));
}

void TestPages::phrase_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("ocr");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("ocrPages");
    QTest::addColumn<int>("problem");

    const QString text = QStringLiteral("invoices-text");
    const QString scan = QStringLiteral("invoices-scan");
    const QString eng = QStringLiteral("eng");
    const QString none;
    // Its first group is the number, so matching rows show "1=2001". A plain phrase has no group
    // and shows "1=".
    const QString number = QStringLiteral("invoice no\\. (\\d+)");
    // The ocrPages column is the comma list from numbers(), and the last column is a Kind as an
    // int.
    QTest::newRow("a phrase, case and line breaks ignored")
        << text << QStringLiteral("invoice no.") << none << true << eng
        << QStringLiteral("1= 3= 4= 5=") << none << int(Kind::None);
    QTest::newRow("a phrase with its own white space")
        << text << QStringLiteral(" Invoice \n  No. ") << none << true << eng
        << QStringLiteral("1= 3= 4= 5=") << none << int(Kind::None);
    QTest::newRow("an expression gives its first group")
        << text << none << number << true << eng << QStringLiteral("1=2001 3=2002 4=2003 5=2004")
        << none << int(Kind::None);
    // Without a group the whole match is given, with white space collapsed and the page's case
    // kept: "No.   2003" comes back as "No. 2003".
    QTest::newRow("an expression without a group gives the whole match")
        << text << none << QStringLiteral("no\\. \\d+") << true << eng
        << QStringLiteral("1=No. 2001 3=No. 2002 4=No. 2003 5=NO. 2004") << none << int(Kind::None);
    // "Payment within" on page 2 matches, but group 1 took no part. The match text is then empty,
    // and the whole match is not used in its place.
    QTest::newRow("an optional group that took no part")
        << text << none << QStringLiteral("payment(s)? within") << true << eng
        << QStringLiteral("2=") << none << int(Kind::None);
    QTest::newRow("no match") << text << QStringLiteral("Receipt") << none << true << eng << none
                              << none << int(Kind::None);
    // Every one of the four pages is read by OCR, including the continued page that has no number.
    QTest::newRow("scans read by OCR, upright, sideways and by /Rotate")
        << scan << none << number << true << eng << QStringLiteral("1=2001 3=2002 4=2003")
        << QStringLiteral("1,2,3,4") << int(Kind::None);
    // The white strip is page 1, so only pages 2 and 3 go to OCR.
    QTest::newRow("a blank sheet is not read by OCR")
        << QStringLiteral("encrypted-scan") << QStringLiteral("Invoice") << none << true << eng
        << none << QStringLiteral("2,3") << int(Kind::None);
    QTest::newRow("scans without OCR have no text to search")
        << scan << QStringLiteral("Invoice") << none << false << eng << none << none
        << int(Kind::NoText);
    // An OCR language that is missing leaves the scans with no text, the same outcome as turning
    // OCR off.
    QTest::newRow("scans with an OCR language not installed")
        << scan << QStringLiteral("Invoice") << none << true << QStringLiteral("xyz") << none
        << none << int(Kind::NoText);
    // Page 1 has "thank you" in its second line. Because some pages have text, the search runs and
    // no NoText problem is raised.
    QTest::newRow("a file with text pages and others, OCR off, is searched where it has text")
        << QStringLiteral("documents") << QStringLiteral("thank you") << none << false << eng
        << QStringLiteral("1=") << none << int(Kind::None);
}

void TestPages::phrase() {
    QFETCH(QString, fixture);
    QFETCH(QString, phrase);
    QFETCH(QString, expression);
    QFETCH(bool, ocr);
    QFETCH(QString, languages);
    QFETCH(QString, expected);
    QFETCH(QString, ocrPages);
    QFETCH(int, problem);
    MarkQuery query;
    query.kind = MarkKind::Phrase;
    query.phrase = phrase;
    query.expression = expression;
    query.ocr = ocr;
    query.ocrLanguages = languages;
    const FileMarks marks = find(fixture, query);
    QCOMPARE(int(marks.problem.kind), problem);
    // A reason text is given exactly when there is a problem.
    QCOMPARE(tess::plan::ReasonText(marks.problem).isEmpty(), problem == int(Kind::None));
    QCOMPARE(matches(marks), expected);
    QCOMPARE(numbers(marks.ocrPages()), ocrPages);
    // Every page has a mark in each of these rows, whatever the outcome.
    QCOMPARE(marks.marks.size(), marks.pageCount);
}

void TestPages::barcodes_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Page 3 is the white strip and has no code. The sideways Code 128 (page 4) and the /Rotate QR
    // (page 9) are read like the upright ones.
    QTest::newRow("every code, any orientation")
        << QStringLiteral("codes") << QString()
        << QStringLiteral("1=SEP-0042 2=INV-2001 4=INV-2001 5=DM-7731 6=SEP 39 7=4006381333931 "
                          "8=PDF417 separator 9=SEP-0099");
    QTest::newRow("codes an expression keeps, its first group")
        << QStringLiteral("codes") << QStringLiteral("^SEP-(\\d+)$")
        << QStringLiteral("1=0042 9=0099");
    QTest::newRow("codes an expression without a group keeps, whole")
        << QStringLiteral("codes") << QStringLiteral("INV")
        << QStringLiteral("2=INV-2001 4=INV-2001");
    // Barcode expressions keep their case: "^sep" does not match "SEP-0042". Phrase expressions,
    // by contrast, ignore case.
    QTest::newRow("an expression is matched as written")
        << QStringLiteral("codes") << QStringLiteral("^sep") << QString();
    QTest::newRow("encrypted scan")
        << QStringLiteral("encrypted-scan") << QString() << QStringLiteral("2=SEP-0042");
    // Text pages hold no codes, and that is no problem.
    QTest::newRow("text pages") << QStringLiteral("documents") << QString() << QString();
}

void TestPages::barcodes() {
    QFETCH(QString, fixture);
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    MarkQuery query;
    query.kind = MarkKind::Barcode;
    query.expression = expression;
    const FileMarks marks = find(fixture, query);
    QCOMPARE(marks.problem, tess::plan::Problem());
    QCOMPARE(matches(marks), expected);
}

void TestPages::marksMakePieces() {
    // The separator sheets of a scan, found and cut at, each piece named by
    // the code before it.
    MarkQuery query;
    query.kind = MarkKind::Barcode;
    query.expression = QStringLiteral("^SEP-(\\d+)$");
    const FileMarks marks = find(QStringLiteral("codes"), query);
    // Only pages 1 and 9 match "^SEP-(\d+)$", so they are the separators.
    tess::plan::SeparatorOptions options;
    options.kind = tess::plan::SeparatorKind::Barcode;
    // With the default handling for barcodes, the separator pages are left out of the pieces, as
    // the range 2..8 shows.
    options.handling = tess::plan::DefaultSeparatorHandling(options.kind);
    const tess::plan::SeparatorPlan plan = tess::plan::PlanSeparators(marks.marks, options);
    // Page 9 is the last page, so no piece follows it and only one piece is made.
    QCOMPARE(plan.separatorPages, (QList<int>{1, 9}));
    QCOMPARE(plan.plan.size(), 1);
    QCOMPARE(plan.plan.first().firstPage, 2);
    QCOMPARE(plan.plan.first().lastPage, 8);
    // The piece is named by page 1's first group, "0042", and not by the whole code.
    QCOMPARE(plan.plan.first().match, QStringLiteral("0042"));
}

void TestPages::problems_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // written to `file` unless empty
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("problem");

    // Rows with empty content use a file that is already there, or no file at all.
    QTest::newRow("missing") << QStringLiteral("missing.pdf") << QByteArray() << QString()
                             << int(Kind::Missing);
    // An empty file name stands for the temporary folder itself.
    QTest::newRow("a folder") << QString() << QByteArray() << QString() << int(Kind::NotAFile);
    QTest::newRow("not a PDF") << QStringLiteral("notes.pdf") << QByteArray("just words\n")
                               << QString() << int(Kind::NotPdf);
    // The header is valid but the object is not, which must count as damaged and not as "not a
    // PDF".
    QTest::newRow("damaged") << QStringLiteral("damaged.pdf")
                             << QByteArray("%PDF-1.4\n1 0 obj garbage\n%%EOF\n") << QString()
                             << int(Kind::Damaged);
    QTest::newRow("encrypted, no password") << QStringLiteral("encrypted-scan.pdf") << QByteArray()
                                            << QString() << int(Kind::NeedsPassword);
    QTest::newRow("encrypted, wrong password")
        << QStringLiteral("encrypted-scan.pdf") << QByteArray() << QStringLiteral("open sesame")
        << int(Kind::WrongPassword);
    QTest::newRow("encrypted, its password")
        << QStringLiteral("encrypted-scan.pdf") << QByteArray() << Password << int(Kind::None);
}

void TestPages::problems() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    QFETCH(int, problem);
    // notes.pdf and damaged.pdf are written into the fixture folder and do not clash with any
    // fixture name.
    const QString where = file.isEmpty() ? m_dir.path() : m_dir.filePath(file);
    if (!content.isEmpty())
        testsupport::writeBytes(where, content);
    Document document;
    // Document::open, FindMarks and the thumbnail reader below must all report the same Kind for
    // the same file.
    QCOMPARE(int(document.open(where, password).kind), problem);
    QCOMPARE(document.isOpen(), problem == int(Kind::None));
    const FileMarks marks = tess::pages::FindMarks(where, password, MarkQuery(), nullptr, {});
    QCOMPARE(int(marks.problem.kind), problem);
    QCOMPARE(marks.marks.isEmpty(), problem != int(Kind::None));

    // The page view's thumbnails: the same problem, or the pages wanted,
    // most wanted first.
    tess::pages::ThumbnailReader reader(where, password, 80);
    // The spies are attached before want(), so no signal is missed.
    QSignalSpy failed(&reader, &tess::pages::ThumbnailReader::failed);
    QSignalSpy drawn(&reader, &tess::pages::ThumbnailReader::drawn);
    // encrypted-scan has three pages, so page 99 is neither drawn nor reported as failed, and
    // pages 2 and 1 are drawn in the order asked.
    reader.want({2, 1, 99});
    if (problem != int(Kind::None)) {
        QVERIFY(failed.wait(10000));
        QCOMPARE(int(failed.at(0).at(0).value<tess::plan::Problem>().kind), problem);
        return;
    }
    // The thumbnails arrive through the event loop. QTRY_COMPARE keeps that loop running for up to
    // 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(drawn.size(), 2, 10000);
    QCOMPARE(drawn.at(0).at(0).toInt(), 2);
    QCOMPARE(drawn.at(1).at(0).toInt(), 1);
    // The reader was made with 80, and the thumbnail is 80 pixels high.
    QCOMPARE(drawn.at(0).at(1).value<tess::pages::Image>().height, 80);
    QVERIFY(failed.isEmpty());
}

// A reader given up while it draws ends at once: the view of another file
// replaces it without waiting for pages no one will see.
void TestPages::thumbnailReaderGivenUp() {
    // The reader draws 160-pixel thumbnails of the seven-page scans fixture.
    auto reader = std::make_unique<tess::pages::ThumbnailReader>(path(QStringLiteral("scans")),
                                                                 QString(), 160);
    QList<int> all;
    // page % 12 + 1 cycles through 2..12 and 1. Pages 8 to 12 are beyond the file, and the long
    // list keeps the reader busy.
    for (int page = 1; page <= 400; ++page)
        all.append(page % 12 + 1);
    reader->want(all);
    QSignalSpy drawn(reader.get(), &tess::pages::ThumbnailReader::drawn);
    QVERIFY(drawn.wait(10000));
    // The reader is destroyed right after its first thumbnail, while most of the list is still
    // waiting.
    reader.reset();
    QCoreApplication::processEvents(); // nothing heard of a reader that is gone
}

void TestPages::progressAndStop() {
    QList<QPair<int, int>> calls;
    std::atomic<bool> stop = false;
    int stopAt = 3;
    // The callback receives (page, page count). Setting stop from inside it ends the search after
    // that page.
    const auto progress = [&](int page, int pages) {
        calls.append({page, pages});
        if (page == stopAt)
            stop = true;
    };
    MarkQuery query;
    FileMarks marks =
        tess::pages::FindMarks(path(QStringLiteral("scans")), QString(), query, &stop, progress);
    // Stopped after page 3 of 7, with three marks and exactly three callbacks.
    QCOMPARE(marks.problem.kind, Kind::Stopped);
    QCOMPARE(marks.marks.size(), 3);
    QCOMPARE(calls, (QList<QPair<int, int>>{{1, 7}, {2, 7}, {3, 7}}));

    calls.clear();
    stop = false;
    // Pages start at 1, so a stopAt of 0 never stops. stop is reset first because the first run
    // left it true.
    stopAt = 0;
    marks = tess::pages::FindMarks(path(QStringLiteral("documents")), QString(), query, &stop,
                                   progress);
    QCOMPARE(marks.problem, tess::plan::Problem());
    QCOMPARE(calls, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

void TestPages::stopDuringOcr() {
    MarkQuery query;
    query.kind = MarkKind::Phrase;
    query.phrase = QStringLiteral("never on any page");
    std::atomic<bool> stop = false;
    QElapsedTimer sinceStop;
    std::thread stopper;
    // Stopped while the second page is being read.
    const auto progress = [&](int page, int) {
        // OCR of page 2 starts just after this call. The stop arrives 50 ms later, from another
        // thread, while that page is being read.
        if (page == 2)
            stopper = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // The clock starts when stop is set, so `late` measures how long the search runs
                // after being stopped.
                sinceStop.start();
                stop = true;
            });
    };
    const FileMarks marks = tess::pages::FindMarks(path(QStringLiteral("invoices-scan")), QString(),
                                                   query, &stop, progress);
    // Read at once, before the join, so the join is not counted.
    const qint64 late = sinceStop.elapsed();
    QVERIFY(stopper.joinable());
    stopper.join();
    QCOMPARE(marks.problem.kind, Kind::Stopped);
    // Page 1 and, at most, the page that was interrupted have marks.
    QVERIFY(marks.marks.size() <= 2);
    // OCR must stop within a second of being asked, not finish reading the page first.
    QVERIFY2(late < 1000, qPrintable(QString::number(late)));
}

void TestPages::renderingTurnsByRotate() {
    Document document;
    QVERIFY(!document.open(path(QStringLiteral("codes")), QString()));
    // The last page is landscape in the file and shown upright.
    const tess::pages::Image upright = document.renderGray(9, 72);
    // At 72 dpi pixels equal points, so the upright page is 595 × 842.
    QCOMPARE(upright.width, 595);
    QCOMPARE(upright.height, 842);
    const tess::pages::PagePicture picture = document.picture(9, 100);
    // Taken from the JPEG and still portrait: the shortcut applies /Rotate too.
    QVERIFY(picture.fromJpeg);
    QVERIFY(picture.image.height > picture.image.width);
    QVERIFY(document.isJpegPage(1));
    // Page 10 is past the last page, and isJpegPage gives false for it.
    QVERIFY(!document.isJpegPage(10));

    Document odd;
    QVERIFY(!odd.open(path(QStringLiteral("odd-jpegs")), QString()));
    // The decode entry, the text and the image box each stop those pages from being read from
    // their JPEG.
    for (int page = 1; page <= 3; ++page)
        QVERIFY(!odd.isJpegPage(page));
}

void TestPages::giantPagesAreReadSmaller() {
    Document document;
    QVERIFY(!document.open(path(QStringLiteral("giant")), QString()));
    // The picture is asked for at the OCR resolution, which would be far too many pixels for a
    // 200-inch page.
    const tess::pages::PagePicture picture = document.picture(1, tess::pages::OcrDpi);
    QVERIFY(!picture.image.isNull());
    // The limit is 40 million pixels. On a square page that means at most 6324 px a side, so no
    // more than about 31.6 dpi.
    QVERIFY(double(picture.image.width) * picture.image.height <= 40e6);
    QVERIFY(picture.dpiX < tess::pages::OcrDpi);
    // The resolution is lowered, not the page cut: the width is still the whole 200 inches at
    // dpiX.
    QVERIFY(std::abs(picture.image.width - 200 * picture.dpiX) <= 1);
    QVERIFY(!document.judgeBlank(1, tess::pages::DefaultBlankInkPercent).blank);
}

void TestPages::thumbnails_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("width");

    // 160 high on an A4 page gives 595.28 / 841.89 × 160 = 113.1, so 113 wide.
    QTest::newRow("gray scan") << QStringLiteral("scans") << 1 << 113;
    QTest::newRow("colour scan") << QStringLiteral("scans") << 7 << 113;
    QTest::newRow("text page") << QStringLiteral("documents") << 1 << 113;
    QTest::newRow("scan turned by /Rotate") << QStringLiteral("codes") << 9 << 113;
    // The landscape page gives 841.89 / 595.28 × 160 = 226.3, so 226 wide.
    QTest::newRow("scan lying sideways") << QStringLiteral("codes") << 4 << 226;
}

void TestPages::thumbnails() {
    QFETCH(QString, fixture);
    QFETCH(int, page);
    QFETCH(int, width);
    Document document;
    QVERIFY(!document.open(path(fixture), QString()));
    // A colour thumbnail is RGB even for a gray scan.
    const tess::pages::Image fast = document.renderColour(page, 160);
    QCOMPARE(fast.format, tess::pages::Image::Format::Rgb);
    QCOMPARE(fast.height, 160);
    // The width may be off by one pixel, from rounding.
    QVERIFY2(std::abs(fast.width - width) <= 1, qPrintable(QString::number(fast.width)));
    // From the JPEG or rendered, the same picture.
    document.setJpegShortcut(false);
    // The same page rendered from the PDF instead of its JPEG.
    const tess::pages::Image rendered = document.renderColour(page, 160);
    QCOMPARE(rendered.height, 160);
    QVERIFY(std::abs(rendered.width - fast.width) <= 1);
    // The average of all bytes, used to compare the two pictures. It must differ by less than 3
    // out of 255.
    const auto mean = [](const tess::pages::Image& image) {
        double sum = 0;
        for (char byte : image.bytes)
            sum += uchar(byte);
        return sum / double(image.bytes.size());
    };
    QVERIFY2(std::abs(mean(fast) - mean(rendered)) < 3,
             qPrintable(QStringLiteral("%1 %2").arg(mean(fast)).arg(mean(rendered))));
}

void TestPages::ocrLanguages() {
    const QStringList installed = tess::pages::InstalledOcrLanguages();
    QVERIFY(installed.contains(QStringLiteral("eng")));
    // The orientation data is installed but is not listed as a language to choose.
    QVERIFY(!installed.contains(QStringLiteral("osd")));
    QVERIFY(tess::pages::OrientationDataInstalled());
    // Languages are split on "+", and a missing one is listed once even if it is named twice.
    QCOMPARE(tess::pages::MissingOcrLanguages(QStringLiteral("eng+xyz+xyz")),
             QStringList{QStringLiteral("xyz")});
    // An empty string names no languages, so none are missing.
    QCOMPARE(tess::pages::MissingOcrLanguages(QString()), QStringList());
    QVERIFY(tess::pages::OcrEngine(QStringLiteral("eng")).isReady());
    // An engine is not ready if any one of its languages is missing.
    QVERIFY(!tess::pages::OcrEngine(QStringLiteral("eng+xyz")).isReady());
}

void TestPages::oneEnginePerThread() {
    tess::pages::OcrEngine* first = &tess::pages::ThreadOcrEngine(QStringLiteral("eng"));
    // The same thread gets back the same engine.
    QCOMPARE(&tess::pages::ThreadOcrEngine(QStringLiteral("eng")), first);
    tess::pages::OcrEngine* other = nullptr;
    std::thread worker([&] { other = &tess::pages::ThreadOcrEngine(QStringLiteral("eng")); });
    worker.join();
    // Another thread gets an engine of its own.
    QVERIFY(other != first);
}

void TestPages::phraseMatching_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expression");
    QTest::addColumn<QString>("expected"); // "-" for no match

    // The empty expected value is a match with no group text, and "-" means no match.
    QTest::newRow("phrase across a line break")
        << QStringLiteral("Invoice\r\n\tNo. 7") << QStringLiteral("invoice no. 7") << false
        << QString();
    // A carriage return, line feed and tab between words count as one space, and case is ignored.
    QTest::newRow("phrase with no-break space")
        << QStringLiteral("Invoice\u00a0No.") << QStringLiteral("Invoice No.") << false
        << QString();
    // The no-break space U+00A0 matches an ordinary space.
    QTest::newRow("empty phrase") << QStringLiteral("anything") << QStringLiteral("  ") << false
                                  << QStringLiteral("-");
    // A phrase of spaces alone never matches.
    QTest::newRow("expression across a line break")
        << QStringLiteral("Rechnung\nNr. Ä-12") << QStringLiteral("rechnung nr\\. (\\w-\\d+)")
        << true << QStringLiteral("Ä-12");
    // Case is ignored, and \w matches the non-ASCII letter Ä.
    QTest::newRow("expression that does not compile")
        << QStringLiteral("Invoice (") << QStringLiteral("(") << true << QStringLiteral("-");
}

void TestPages::phraseMatching() {
    QFETCH(QString, page);
    QFETCH(QString, pattern);
    QFETCH(bool, expression);
    QFETCH(QString, expected);
    // An expression that does not compile finds nothing; it does not fail the search.
    const std::optional<QString> found =
        expression ? tess::pages::FindExpression(page, tess::plan::PhraseExpression(pattern))
                   : tess::pages::FindPhrase(page, pattern);
    // "-" stands for no match, so an empty string expected means a match with no text.
    QCOMPARE(found.value_or(QStringLiteral("-")), expected);
}

// Runs with a QCoreApplication and no GUI. QSignalSpy::wait and QTRY_COMPARE turn its event loop.
QTEST_GUILESS_MAIN(TestPages)
#include "test_pages.moc"
