// SPDX-License-Identifier: GPL-3.0-or-later
// The page reader against the command-line tools of the libraries it uses,
// pages per second side by side:
// - blank pages in a 400-page scan (JPEG pages, 200 dpi), judged from the
//   JPEGs and rendered, against `pdftoppm -r R -gray` at the detector's
//   resolution, and in a 400-page text document, settled by the text;
// - a phrase in the text document, against `pdftotext`;
// - barcodes in the scan;
// - OCR of scan pages, against the `tesseract` command on the same pictures;
// - two workers on two files against one worker on both;
// - the program's run on two files, --jobs 1 against --jobs 2 (the second
//   file's pages read while the first's are);
// then the peak memory of blank detection on the scan in a child process.
// The targets are printed beside the figures.
//
// Usage: bench_pages [rounds] [OCR pages]   (default 1, 4)

#include "minipdf.h"
#include "pages/document.h"
#include "pages/ink.h"
#include "pages/marks.h"
#include "pages/ocr.h"
#include "peakmemory.h"
#include "scansheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

#include <sys/resource.h>

namespace {

using tess::pages::FileMarks;
using tess::pages::MarkKind;
using tess::pages::MarkQuery;

// Pages and Dpi are shared by the fixtures and by the rates: each row divides a time by Pages (or
// twice Pages for two files), the scan's pictures are drawn at Dpi, and the OCR section hands Dpi
// to tesseract as --dpi.
constexpr int Pages = 400;
constexpr int Dpi = 200;

// Takes the list by value, so sorting leaves the caller's list as it was. For an even count it
// returns the upper of the two middle values (for four times, index 2, the third smallest), and 0
// when no round ran.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Seconds of `work`, the median of `rounds` runs.
double timed(int rounds, const std::function<void()>& work) {
    QList<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        // Each round is timed from just before work() to just after it, so anything work does
        // (writing output, starting a tool) counts; nanoseconds become seconds, 1,500,000,000 ns
        // giving 1.5.
        seconds.append(timer.nsecsElapsed() / 1e9);
    }
    return median(seconds);
}

// Seconds of processor time this process has used so far.
double processorSeconds() {
    // Zero-initialised, so a failing getrusage leaves the sum at 0 instead of reading
    // indeterminate fields.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // tv_usec holds microseconds: 2 s and 500000 us make 2.5 s.
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    // User plus system time of the whole process, summed over all its threads, so two threads busy
    // for one wall second add about two seconds; the two-worker section divides this by wall time
    // to get the cores kept busy.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The machine's load: the figures of two workers mean little when other
// work leaves them fewer cores than that.
QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    // The file holds the 1-, 5- and 15-minute load averages and the run-queue counts on one line;
    // its trailing newline is trimmed, and when it cannot be opened the text "unknown" is printed.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed())
                                          : QStringLiteral("unknown");
}

bool runTool(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // Both outputs go to the null device, so a tool's text neither mixes with the table nor fills
    // a pipe that nobody reads.
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    // waitForFinished(-1) waits with no time limit and returns false when the program never
    // started. The result is true only for a normal exit with code 0, so a crash or a non-zero
    // exit counts as failure.
    return tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

void row(const char* name, double seconds, int pages, const char* note = "") {
    // The rate is pages over seconds: 400 pages in 2.5 s print as 160.0 pages/s.
    std::printf("  %-52s %8.3f s %9.1f pages/s  %s\n", name, seconds, pages / seconds, note);
}

void ratio(const char* what, double value, double target) {
    // The value is a ratio of times, where lower means faster. It is "met" when it does not exceed
    // the target: 0.35 against 0.4 is met, 0.45 is not.
    std::printf("  %-52s %8.2fx (target at most %.1fx: %s)\n", what, value, target,
                value <= target ? "met" : "NOT met");
}

FileMarks find(const QString& file, const MarkQuery& query) {
    // Searches the whole file for the query. A problem is printed to stderr with its reason text,
    // but the marks are still returned, so a timed run that fails is timed all the same.
    FileMarks marks = tess::pages::FindMarks(file, QString(), query, nullptr, {});
    if (marks.problem)
        std::fprintf(stderr, "%s: %s\n", qPrintable(file),
                     qPrintable(tess::plan::ReasonText(marks.problem)));
    return marks;
}

MarkQuery blankQuery(bool shortcut = true) {
    MarkQuery query;
    query.kind = MarkKind::Blank;
    // true lets blank detection take the JPEG shortcut, and false makes it render every page; the
    // two settings feed the "judged from the JPEGs" and "every page rendered" rows.
    query.jpegShortcut = shortcut;
    return query;
}

QStringList letterLines(int page) {
    QStringList lines;
    if (page % 10 == 1)
        lines.append(QStringLiteral("Invoice No. %1").arg(1000 + page));
    for (int line = lines.size(); line < 45; ++line)
        lines.append(QStringLiteral("Line %1 of page %2: the quick brown fox jumps over the lazy "
                                    "dog, and so on.")
                         .arg(line)
                         .arg(page));
    return lines;
}

// A scanned stack: letters of text, every tenth page a blank sheet, every
// twentieth a QR separator sheet. Eight pictures, used in turn.
bool writeScan(const QString& path) {
    QList<minipdf::JpegImage> letters;
    // Six letter pictures, made from the lines of pages 2 to 7 (the first 30 lines of each), with
    // seeds 1 to 6 so that no two pictures are alike.
    for (int k = 0; k < 6; ++k)
        letters.append(scansheets::jpeg(
            scansheets::scannedText(letterLines(k + 2).mid(0, 30), Dpi, quint32(k + 1)), 75));
    const minipdf::JpegImage blank = scansheets::jpeg(scansheets::scannedPaper(Dpi, 99), 75);
    scansheets::Gray separator = scansheets::scannedPaper(Dpi, 98);
    // The separator is a blank sheet with a QR code of "SEP-0001" drawn on it; it is the only
    // picture the barcode search should find.
    scansheets::drawCode(separator, QStringLiteral("QRCode"), QStringLiteral("SEP-0001"), 500, 700,
                         10);
    const minipdf::JpegImage code = scansheets::jpeg(separator, 75);
    QList<minipdf::Page> pages;
    for (int page = 1; page <= Pages; ++page) {
        minipdf::Page sheet;
        // Multiples of 20 are tested first because they are also multiples of 10. Page 40 is a
        // separator, page 30 a blank, and page 31 takes letters.at(31 % 6 = 1). Across 400 pages
        // that gives 20 separators, 20 blanks and 360 letters.
        sheet.image = page % 20 == 0   ? code
                      : page % 10 == 0 ? blank
                                       : letters.at(page % letters.size());
        pages.append(sheet);
    }
    return minipdf::writePages(path, pages);
}

bool writeText(const QString& path) {
    QList<minipdf::Page> pages;
    for (int page = 1; page <= Pages; ++page) {
        minipdf::Page sheet;
        const QStringList lines = letterLines(page);
        for (qsizetype i = 0; i < lines.size(); ++i)
            sheet.texts.append({56, 790 - 16.0 * double(i), 10, lines.at(i)});
        pages.append(sheet);
    }
    return minipdf::writePages(path, pages);
}

bool writePgm(const QString& path, const scansheets::Gray& gray) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A binary PGM (P5) header: width, height and a maximum grey of 255, followed by one byte per
    // pixel. Returns true only when every pixel byte was written.
    file.write("P5\n" + QByteArray::number(gray.width) + ' ' + QByteArray::number(gray.height) +
               "\n255\n");
    return file.write(gray.pixels) == gray.pixels.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child of the memory figures.
    if (args.value(1) == QStringLiteral("--child")) {
        // The child run that the memory section starts under peakmemory. Argument 2 picks the
        // search, with blank as the default and also barcode or ocr; argument 3 names the file.
        // The exit code is 1 when the search reports a problem.
        MarkQuery query = blankQuery();
        if (args.value(2) == QStringLiteral("barcode"))
            query.kind = MarkKind::Barcode;
        if (args.value(2) == QStringLiteral("ocr")) {
            query.kind = MarkKind::Phrase;
            // The memory child looks for the plain phrase "Invoice", whereas the timed OCR section
            // sets an expression instead.
            query.phrase = QStringLiteral("Invoice");
        }
        return find(args.value(3), query).problem ? 1 : 0;
    }
    // A missing or non-numeric argument makes toInt return 0, which std::max raises to 1, so at
    // least one round and one OCR page always run.
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 1;
    const int ocrPages = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 4;

    // Every fixture, rendered page and output lives in this directory, and it is removed when main
    // returns.
    QTemporaryDir dir;
    const QString scan = dir.filePath(QStringLiteral("scan.pdf"));
    const QString scan2 = dir.filePath(QStringLiteral("scan2.pdf"));
    const QString text = dir.filePath(QStringLiteral("text.pdf"));
    const QString text2 = dir.filePath(QStringLiteral("text2.pdf"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // scan2 and text2 are byte copies of the originals, so the two-worker runs read different
    // files that hold exactly the same work.
    if (!writeScan(scan) || !writeText(text) || !QFile::copy(scan, scan2) ||
        !QFile::copy(text, text2)) {
        std::fprintf(stderr, "cannot write the fixtures\n");
        return 1;
    }
    const double resolution = tess::pages::BlankDpi;
    // pdftoppm renders at the detector's own resolution, so its pixel work matches the "every page
    // rendered" path.
    const QString r = QString::number(resolution);
    std::printf("%d-page scan (gray JPEG pages, %d dpi, %.1f MB) and %d-page text document; "
                "medians of %d round(s); detector at %s dpi; load average %s\n",
                Pages, Dpi, QFile(scan).size() / 1e6, Pages, rounds, qPrintable(r),
                qPrintable(loadAverage()));

    std::printf("\n== blank pages, one worker\n");
    const double pdftoppmScan = timed(rounds, [&] {
        // Each round writes one grey image per page under out/scan. Later rounds overwrite the
        // earlier files, so the disk use stays at a single set of images.
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), r, QStringLiteral("-gray"), scan,
                                             out + QStringLiteral("/scan")});
    });
    const double blankJpeg = timed(rounds, [&] { find(scan, blankQuery()); });
    const double blankRendered = timed(rounds, [&] { find(scan, blankQuery(false)); });
    const double pdftoppmText = timed(rounds, [&] {
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), r, QStringLiteral("-gray"), text,
                                             out + QStringLiteral("/text")});
    });
    const double pdftotext = timed(rounds, [&] {
        runTool(QStringLiteral("pdftotext"), {text, out + QStringLiteral("/text.txt")});
    });
    const double blankText = timed(rounds, [&] { find(text, blankQuery()); });
    row("pdftoppm -r R -gray, scan", pdftoppmScan, Pages);
    row("blank pages, scan, judged from the JPEGs", blankJpeg, Pages);
    row("blank pages, scan, every page rendered", blankRendered, Pages);
    row("pdftoppm -r R -gray, text document", pdftoppmText, Pages);
    row("pdftotext, text document", pdftotext, Pages);
    row("blank pages, text document", blankText, Pages);
    {
        tess::pages::Document document;
        int byText = 0;
        // The pages are judged only when open returns false. Each page whose verdict came from its
        // text adds 1 to the count, since the bool converts to an integer.
        if (!document.open(text, QString()))
            for (int page = 1; page <= Pages; ++page)
                byText += document.judgeBlank(page, tess::pages::DefaultBlankInkPercent).by ==
                          tess::pages::BlankVerdict::By::Text;
        std::printf("  text pages settled by their text, nothing rendered: %d of %d\n", byText,
                    Pages);
    }
    // The JPEG path must take at most 0.4 of pdftoppm's time and the rendered path at most 1.2;
    // the text-document ratios are printed with no target.
    ratio("JPEG pages / pdftoppm", blankJpeg / pdftoppmScan, 0.4);
    ratio("rendered pages / pdftoppm", blankRendered / pdftoppmScan, 1.2);
    std::printf("  %-52s %8.2fx\n", "text pages / pdftoppm", blankText / pdftoppmText);
    std::printf("  %-52s %8.2fx\n", "text pages / pdftotext", blankText / pdftotext);

    std::printf("\n== a phrase in the text document, one worker\n");
    MarkQuery phrase;
    phrase.kind = MarkKind::Phrase;
    // The capture group takes the digits, so the expression matches the 40 invoice pages, for
    // example "Invoice No. 1011".
    phrase.expression = QStringLiteral("Invoice No\\. (\\d+)");
    // found is reused by the phrase, barcode and OCR sections. Each section overwrites it on every
    // round, so the printed count comes from that section's last round.
    int found = 0;
    const double phraseText = timed(rounds, [&] {
        const FileMarks marks = find(text, phrase);
        found = int(std::count_if(marks.marks.begin(), marks.marks.end(),
                                  [](const auto& mark) { return mark.matched; }));
    });
    // The pdftotext time was measured in the blank section and is printed again here for
    // comparison; it is not timed a second time.
    row("pdftotext, text document", pdftotext, Pages);
    row("phrase (an expression), text document", phraseText, Pages,
        qPrintable(QStringLiteral("%1 pages matched").arg(found)));
    std::printf("  phrase / pdftotext: %.2fx\n", phraseText / pdftotext);

    std::printf("\n== barcodes in the scan, one worker\n");
    MarkQuery codes;
    codes.kind = MarkKind::Barcode;
    const double barcodes = timed(rounds, [&] {
        const FileMarks marks = find(scan, codes);
        // On the scan this should count the 20 separator pages, the only ones with a code drawn on
        // them.
        found = int(std::count_if(marks.marks.begin(), marks.marks.end(),
                                  [](const auto& mark) { return mark.matched; }));
    });
    row("barcodes, scan", barcodes, Pages,
        qPrintable(QStringLiteral("%1 pages with a code").arg(found)));

    std::printf("\n== OCR of %d scan pages (%d dpi), one worker\n", ocrPages, Dpi);
    QList<minipdf::Page> ocrSheets;
    QStringList pictures;
    for (int page = 1; page <= ocrPages; ++page) {
        const scansheets::Gray gray =
            scansheets::scannedText(letterLines(page * 10 + 1).mid(0, 30), Dpi, quint32(page + 40));
        pictures.append(dir.filePath(QStringLiteral("page%1.pgm").arg(page)));
        // The same grey picture is saved as a PGM for the tesseract command and as a JPEG inside
        // the PDF for the page reader.
        writePgm(pictures.last(), gray);
        minipdf::Page sheet;
        sheet.image = scansheets::jpeg(gray, 75);
        ocrSheets.append(sheet);
    }
    const QString ocrFile = dir.filePath(QStringLiteral("ocr.pdf"));
    minipdf::writePages(ocrFile, ocrSheets);
    // As installed, and with OpenMP held to one thread, as the page reader
    // holds it.
    QProcessEnvironment oneThread = QProcessEnvironment::systemEnvironment();
    oneThread.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    const auto tesseract = [&](const QProcessEnvironment& environment) {
        // One tesseract process per picture, each loading its engine again; the text sent to
        // stdout is discarded by runTool.
        for (const QString& picture : pictures)
            runTool(
                QStringLiteral("tesseract"),
                {picture, QStringLiteral("stdout"), QStringLiteral("--dpi"), QString::number(Dpi)},
                environment);
    };
    const double command =
        timed(rounds, [&] { tesseract(QProcessEnvironment::systemEnvironment()); });
    const double commandOneThread = timed(rounds, [&] { tesseract(oneThread); });
    MarkQuery ocr;
    ocr.kind = MarkKind::Phrase;
    ocr.expression = QStringLiteral("Invoice No\\. (\\d+)");
    tess::pages::ThreadOcrEngine(ocr.ocrLanguages); // loaded before, as a worker has it
    const double ours = timed(rounds, [&] {
        const FileMarks marks = find(ocrFile, ocr);
        found = int(std::count_if(marks.marks.begin(), marks.marks.end(),
                                  [](const auto& mark) { return mark.matched; }));
    });
    // The engine's load time is measured on its own with a fresh OcrEngine, apart from the timed
    // OCR, which runs after the thread's engine has already been loaded.
    QElapsedTimer loading;
    loading.start();
    tess::pages::OcrEngine fresh(ocr.ocrLanguages);
    const double load = loading.nsecsElapsed() / 1e9;
    row("tesseract command, one call a picture", command, ocrPages);
    row("the same, OMP_THREAD_LIMIT=1", commandOneThread, ocrPages);
    row("OCR of the PDF's pages, engine loaded", ours, ocrPages,
        qPrintable(QStringLiteral("%1 invoices found").arg(found)));
    std::printf("  loading the engine once a worker: %.3f s\n", load);
    ratio("OCR / tesseract command", ours / command, 1.0);
    ratio("OCR / tesseract command, OMP_THREAD_LIMIT=1", ours / commandOneThread, 1.0);

    std::printf("\n== two workers on two files, blank pages\n");
    const double oneWorker = timed(rounds, [&] {
        find(scan, blankQuery());
        find(scan2, blankQuery());
    });
    // The processor counter is read before all rounds of the two-worker run. Dividing by the
    // median times the round count approximates the total wall time: three rounds of 2 s that used
    // 10.8 processor seconds give 1.8 cores.
    double processor = processorSeconds();
    const double twoWorkers = timed(rounds, [&] {
        // The second thread searches scan2 while the main thread searches scan. Joining it before
        // the lambda returns keeps both searches inside the measured time.
        std::thread other([&] { find(scan2, blankQuery()); });
        find(scan, blankQuery());
        other.join();
    });
    const double coresUsed = (processorSeconds() - processor) / (twoWorkers * rounds);
    const double oneWorkerText = timed(rounds, [&] {
        find(text, phrase);
        find(text2, phrase);
    });
    const double twoWorkersText = timed(rounds, [&] {
        std::thread other([&] { find(text2, phrase); });
        find(text, phrase);
        other.join();
    });
    row("scan and its copy, one worker", oneWorker, 2 * Pages);
    row("scan and its copy, two workers", twoWorkers, 2 * Pages);
    row("phrase, text and its copy, one worker", oneWorkerText, 2 * Pages);
    row("phrase, text and its copy, two workers", twoWorkersText, 2 * Pages);
    std::printf("  cores: %u; the two workers on the scans kept %.2f of them busy; load "
                "average now %s\n",
                std::thread::hardware_concurrency(), coresUsed, qPrintable(loadAverage()));
    ratio("two workers / one, scans", twoWorkers / oneWorker, 0.6);
    ratio("two workers / one, text", twoWorkersText / oneWorkerText, 0.6);

    std::printf("\n== the run on the scan and its copy, blank pages, whole pieces written\n");
    const QString runOut = dir.filePath(QStringLiteral("run"));
    for (const char* engine : {"builtin", "pdftk"}) {
        QList<double> byJobs;
        for (const int jobs : {1, 2}) {
            bool ok = true;
            // Emptying and recreating the output folder happens inside the timed lambda, so it is
            // part of each round's time. ok accumulates across rounds, so one failed round marks
            // the whole row as failed.
            byJobs.append(timed(rounds, [&] {
                QDir(runOut).removeRecursively();
                QDir().mkpath(runOut);
                // TESSALINE_EXE is the program's path compiled into this benchmark. --output runs
                // first, then both files, so one run splits the scan and its copy.
                ok = runTool(QString::fromUtf8(TESSALINE_EXE),
                             {QStringLiteral("split"), QStringLiteral("--at-blank"),
                              QStringLiteral("--engine"), QString::fromLatin1(engine),
                              QStringLiteral("--jobs"), QString::number(jobs),
                              QStringLiteral("--quiet"), QStringLiteral("--output"), runOut, scan,
                              scan2}) &&
                     ok;
            }));
            const QString name =
                QStringLiteral("%1 engine, --jobs %2").arg(QString::fromLatin1(engine)).arg(jobs);
            row(qPrintable(name), byJobs.last(), 2 * Pages, ok ? "" : "(the run failed)");
        }
        std::printf(
            "  %-52s %8.2fx\n",
            qPrintable(QStringLiteral("--jobs 2 / --jobs 1, %1").arg(QString::fromLatin1(engine))),
            byJobs.at(1) / byJobs.at(0));
    }

    std::printf("\n== peak memory in a child process (/usr/bin/time -f %%M)\n");
    // The benchmark starts itself again with --child, so each peak covers a single search and the
    // start of one process, with nothing the timed sections left behind.
    const QString self = QCoreApplication::applicationFilePath();
    const QString report = dir.filePath(QStringLiteral("time.txt"));
    const long blankKiB = peakmemory::peakMemoryKiB(
        {self, QStringLiteral("--child"), QStringLiteral("blank"), scan}, report);
    const long codesKiB = peakmemory::peakMemoryKiB(
        {self, QStringLiteral("--child"), QStringLiteral("barcode"), scan}, report);
    const long ocrKiB = peakmemory::peakMemoryKiB(
        {self, QStringLiteral("--child"), QStringLiteral("ocr"), ocrFile}, report);
    const long pdftoppmKiB =
        peakmemory::peakMemoryKiB({QStringLiteral("pdftoppm"), QStringLiteral("-r"), r,
                                   QStringLiteral("-gray"), scan, out + QStringLiteral("/memory")},
                                  report);
    std::printf("  %-52s %8.1f MiB\n", "blank pages, scan", blankKiB / 1024.0);
    std::printf("  %-52s %8.1f MiB\n", "barcodes, scan", codesKiB / 1024.0);
    std::printf("  %-52s %8.1f MiB\n", "OCR of the scan pages", ocrKiB / 1024.0);
    std::printf("  %-52s %8.1f MiB\n", "pdftoppm -r R -gray, scan", pdftoppmKiB / 1024.0);
    std::printf("  blank pages, scan: %s the target of at most 150 MiB\n",
                blankKiB >= 0 && blankKiB <= 150 * 1024 ? "within" : "NOT within");
    return 0;
}
