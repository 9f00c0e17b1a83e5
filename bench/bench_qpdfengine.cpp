// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in engine on qpdf's library against the command-line tools, on
// five workloads: every page and every 10 pages of a batch of 10 files of 30
// pages and of one file of 1,000 pages, and the ranges "1-5, 8-12" of each
// file of the batch. For each it prints the seconds (median of the rounds) of
// - the engine in this process, one file after another (1 job), and with the
//   files shared by 2 threads on one engine (batch workloads only),
// - `qpdf --split-pages=N`, or `qpdf --empty --pages` per range, as child
//   processes,
// - pdftk, one call per piece: a sample of the pieces is timed once and scaled
//   up to all of them (each call starts a Java VM, about half a second),
// - `cp` of the input files once: the floor for moving the bytes,
// then pieces as large as fit under a size limit found by measuring them,
// and then the time and peak memory of splitting the 1,000-page file into
// single pages in a child process, against qpdf's own; then the total size
// of the pieces of every page of a set of documents, against qpdf's and
// pdftk's (with --sizes, that alone). Last, the hostile files: the time
// and peak memory of splitting each into single pages, and how soon a stop
// asked halfway through each phase of the engine's work is answered.
//
// Usage: bench_qpdfengine [rounds] [pdftk sample size] [--qpdf-bomb] [--hostile]
//        (default 3, 30; --qpdf-bomb also times qpdf --split-pages on the
//        2 GiB zip bomb, which takes it a minute and gigabytes; --hostile
//        gives the hostile files' figures alone, --sizes the piece sizes,
//        --one-file the 1,000-page file's time and memory)

#include "engine/qpdf/qpdfengine.h"
#include "hostilepdf.h"
#include "minipdf.h"
#include "peakmemory.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "splitbench.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <thread>

namespace {

using tess::engine::PieceJob;
using tess::engine::QpdfEngine;
using tess::plan::Problem;

struct Range {
    // Page numbers counted from 1, both ends included: {8, 12} covers five pages.
    int first;
    int last;
};

struct Workload {
    const char* name;
    QStringList files;
    int pages = 0;
    // When everyN is 0, plan() returns the ranges list as it stands, and pages is used only for
    // printing.
    int everyN = 0; // 0: the ranges below
    QList<Range> ranges;

    // Every file gets the same plan. With 30 pages and everyN 10 the plan is 1-10, 11-20, 21-30;
    // with 25 pages the last piece is cut back to 21-25 by std::min.
    QList<Range> plan() const {
        if (everyN == 0)
            return ranges;
        QList<Range> pieces;
        for (int first = 1; first <= pages; first += everyN)
            pieces.append({first, std::min(pages, first + everyN - 1)});
        return pieces;
    }
    // Plans are per file, so 10 files split into single pages out of 30 give 300 pieces.
    qsizetype pieceCount() const { return files.size() * plan().size(); }
};

QString rangeText(const Range& range) {
    return QString::number(range.first) + u'-' + QString::number(range.last);
}

QString piecePath(const QString& folder, const QString& input, int number) {
    // completeBaseName drops only the last suffix: input batch01.pdf and number 3 give
    // folder/batch01-3.pdf. Numbers start again from 1 for each file, so the names of different
    // inputs never clash.
    return folder + u'/' + QFileInfo(input).completeBaseName() + u'-' + QString::number(number) +
           QStringLiteral(".pdf");
}

// Runs a tool to its end; they print nothing when all goes well.
bool runTool(const QString& program, const QStringList& arguments) {
    // QProcess::execute lets the tool write to this process's own output and returns a negative
    // value when the program cannot start or crashes, so only exit code 0 counts as success.
    return QProcess::execute(program, arguments) == 0;
}

// What the split run will do with the engine for one file: count, then write
// each piece to a file that it made empty first, then let the file go.
bool splitFile(QpdfEngine& engine, const QString& input, const Workload& work,
               const QString& folder) {
    // The count is read once per file and passed into every job as the page total; if counting
    // fails, the file writes no pieces.
    const tess::engine::PageCount count = engine.pageCount(input, QString());
    if (!count.ok())
        return false;
    int number = 0;
    bool ok = true;
    for (const Range& range : work.plan()) {
        PieceJob job{input,
                     QString(),
                     double(range.first),
                     double(range.last),
                     piecePath(folder, input, ++number),
                     QString(),
                     count.pages};
        // As the run makes its part files: new, never truncated.
        QFile(job.writePath).open(QIODevice::WriteOnly | QIODevice::NewOnly);
        // writePiece is called before ok is tested, so a failed piece does not stop the rest from
        // being written.
        ok = engine.writePiece(job, {}).ok() && ok;
    }
    // The engine is reused for the next file, and releasing the finished file stops its open state
    // from piling up over a batch.
    engine.releaseFile(input);
    return ok;
}

bool engineOneJob(const Workload& work, const QString& folder) {
    QpdfEngine engine;
    bool ok = true;
    for (const QString& input : work.files)
        ok = splitFile(engine, input, work, folder) && ok;
    return ok;
}

// Both threads share one engine. Worker 0 takes files 0, 2, 4, … and worker 1 takes files 1, 3, 5,
// …, so a batch of ten gives each thread five files. ok is atomic because either thread may clear
// it.
bool engineTwoThreads(const Workload& work, const QString& folder) {
    QpdfEngine engine;
    std::atomic_bool ok = true;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 2; ++worker) {
        workers.emplace_back([&, worker] {
            for (qsizetype i = worker; i < work.files.size(); i += 2) {
                if (!splitFile(engine, work.files.at(i), work, folder))
                    ok = false;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    return ok;
}

// The longest time the event loop went without a turn while the run worked,
// over every run through the split run.
double LongestStallMs = 0;

// The whole split run with the built-in engine on `jobs` workers, as the
// window runs it, while a 5 ms timer notes how late the event loop turns.
bool throughRun(const Workload& work, const QString& folder, int jobs) {
    splitbench::NullUi ui;
    tess::run::FixedBatch batch;
    batch.files = work.files;
    batch.folder = folder;
    // The batch gets the same split choice as the workload: every N pages, or the ranges joined as
    // text, for example "1-5, 8-12".
    if (work.everyN) {
        batch.choice = tess::plan::SplitMode(tess::plan::EveryN{double(work.everyN)});
    } else {
        QStringList ranges;
        for (const Range& range : work.ranges)
            ranges.append(rangeText(range));
        batch.choice = tess::plan::SplitMode(tess::plan::Ranges{ranges.join(QStringLiteral(", "))});
    }
    QpdfEngine engine;
    tess::run::SplitRun run(ui, batch, engine);
    run.setJobs(jobs);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer turns;
    // The timer can fire only while the event loop turns during run.start(). Each firing records
    // the gap since the previous one, so gaps near 5 ms mean the loop kept turning and a long gap
    // means it was held up; the first gap is counted from just before the timer started.
    QObject::connect(&turns, &QTimer::timeout, [&] {
        LongestStallMs = std::max(LongestStallMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    turns.start(5);
    run.start();
    // A run counts as done only when it reports success and wrote exactly as many pieces as the
    // workload plans, so a successful summary with pieces missing still fails.
    return run.summary().succeeded() && run.summary().writtenPieces.size() == work.pieceCount();
}

bool runOneJob(const Workload& work, const QString& folder) {
    return throughRun(work, folder, 1);
}

bool runTwoJobs(const Workload& work, const QString& folder) {
    return throughRun(work, folder, 2);
}

bool qpdfCommandLine(const Workload& work, const QString& folder) {
    bool ok = true;
    for (const QString& input : work.files) {
        if (work.everyN > 0) {
            // One qpdf call per file. qpdf fills in the page numbers where the output name has %d,
            // so the piece names differ from the ones splitFile chooses.
            ok = runTool(QStringLiteral("qpdf"),
                         {QStringLiteral("--split-pages=") + QString::number(work.everyN), input,
                          folder + u'/' + QFileInfo(input).completeBaseName() +
                              QStringLiteral("-%d.pdf")}) &&
                 ok;
            continue;
        }
        int number = 0;
        // Without everyN, each range is its own qpdf call with --empty and --pages, numbered from
        // 1 per file just as splitFile numbers them.
        for (const Range& range : work.ranges) {
            ok = runTool(QStringLiteral("qpdf"),
                         {QStringLiteral("--empty"), QStringLiteral("--pages"), input,
                          rangeText(range), QStringLiteral("--"),
                          piecePath(folder, input, ++number)}) &&
                 ok;
        }
    }
    return ok;
}

bool copyInputs(const Workload& work, const QString& folder) {
    // A single cp process copies every input into the folder. It reads and writes the bytes with
    // no parsing, which makes it the floor of the table.
    return runTool(QStringLiteral("cp"), work.files + QStringList{folder});
}

// pdftk on `sample` pieces spread over the workload; the seconds scaled up to
// every piece.
double pdftkEstimate(const Workload& work, const QString& folder, int sample, int& timed) {
    const QList<Range> plan = work.plan();
    const qsizetype total = work.pieceCount();
    // The sample is spread evenly over all pieces: with 300 pieces and 30 timed calls, pieces 0,
    // 10, … 290 run. Dividing by the plan size picks the file and the remainder picks the range,
    // so piece 10 of a 30-piece plan is the first file's page 11.
    timed = int(std::min<qsizetype>(sample, total));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < timed; ++i) {
        const qsizetype piece = i * total / timed;
        const QString& input = work.files.at(piece / plan.size());
        const Range& range = plan.at(piece % plan.size());
        if (!runTool(QStringLiteral("pdftk"),
                     {input, QStringLiteral("cat"), rangeText(range), QStringLiteral("output"),
                      piecePath(folder, input, int(piece))}))
            return -1;
    }
    // The time of the timed calls is scaled by total over timed: 15 s for 30 of 300 pieces is
    // reported as 150 s.
    return timer.nsecsElapsed() / 1e9 * double(total) / timed;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // An even count averages the two middle values, so 1, 2, 3 and 4 give 2.5.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

struct Contender {
    const char* name;
    std::function<bool(const Workload&, const QString&)> split;
    // batchOnly contenders share files between two workers, so they are left out when the workload
    // has only one file.
    bool batchOnly = false;
};

void measure(const Workload& work, int rounds, int pdftkSample, const QString& scratch) {
    std::printf("\n== %s: %lld file(s) of %d pages, %lld pieces, %d round(s)\n", work.name,
                static_cast<long long>(work.files.size()), work.pages,
                static_cast<long long>(work.pieceCount()), rounds);
    // The order matters: measure reads index 0 as the engine and the second-to-last entry as qpdf,
    // so the engine must stay first, qpdf second to last and cp last, with or without the
    // batch-only rows.
    const QList<Contender> all = {
        {"engine, 1 job", engineOneJob},
        {"engine, 2 threads", engineTwoThreads, true},
        {"split run, built-in, 1 job", runOneJob},
        {"split run, built-in, 2 jobs", runTwoJobs, true},
        {work.everyN ? "qpdf --split-pages" : "qpdf --pages per range", qpdfCommandLine},
        {"cp of the inputs (floor)", copyInputs},
    };
    QList<Contender> contenders;
    for (const Contender& contender : all) {
        if (!contender.batchOnly || work.files.size() > 1)
            contenders.append(contender);
    }
    QList<QList<double>> seconds(contenders.size());
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype i = 0; i < contenders.size(); ++i) {
            // Rotate the order, so no contender always runs on a warmer cache.
            const qsizetype c = (i + round) % contenders.size();
            const QString out = scratch + QStringLiteral("/out");
            // The folder is made before each contender and removed after it, outside the timed
            // part, so every contender writes into an empty folder and the NewOnly opens succeed.
            QDir().mkpath(out);
            QElapsedTimer timer;
            timer.start();
            const bool ok = contenders.at(c).split(work, out);
            seconds[c].append(timer.nsecsElapsed() / 1e9);
            QDir(out).removeRecursively();
            if (!ok)
                std::printf("  (%s FAILED)\n", contenders.at(c).name);
        }
    }
    const double engine = median(seconds.at(0));
    const double qpdf = median(seconds.at(contenders.size() - 2));
    for (qsizetype c = 0; c < contenders.size(); ++c) {
        const double s = median(seconds.at(c));
        // Each row's median is divided by qpdf's median; the qpdf row itself always prints 1.00x.
        std::printf("  %-28s %9.3f s   %6.2fx qpdf\n", contenders.at(c).name, s, s / qpdf);
    }
    const QString out = scratch + QStringLiteral("/pdftk");
    QDir().mkpath(out);
    int timed = 0;
    // pdftk runs once for the whole workload, not once per round, because each call costs a Java
    // VM start.
    const double pdftk = pdftkEstimate(work, out, pdftkSample, timed);
    QDir(out).removeRecursively();
    if (pdftk < 0) {
        std::printf("  pdftk per piece: FAILED\n");
    } else {
        std::printf("  %-28s %9.3f s   %6.2fx qpdf   (%d of %lld pieces timed, scaled up)\n",
                    "pdftk per piece", pdftk, pdftk / qpdf, timed,
                    static_cast<long long>(work.pieceCount()));
        // The ratio is pdftk's time over the engine's: 30 s against 0.5 s prints 60x.
        std::printf("  engine, 1 job is %.0fx faster than pdftk per piece\n", pdftk / engine);
    }
    std::fflush(stdout);
}

// Pieces as large as fit under a size limit, found with measurePiece on a
// 300-page file with a bookmark on every fifth page: by binary search for
// each piece's last page, and by growing each piece a page at a time. A new
// engine per round, so nothing measured before is remembered.
struct SizeSearch {
    // calls counts measurePiece calls, pieces counts the pieces the search settles, and ok turns
    // false as soon as any measure fails.
    int calls = 0;
    int pieces = 0;
    bool ok = true;
};

SizeSearch splitBySize(const QString& input, int pages, qint64 limit, bool keepBookmarks,
                       bool binary) {
    QpdfEngine engine;
    SizeSearch search;
    // One job serves as the template; fits only moves its first and last page. A failed measure
    // counts as not fitting, just as a size over the limit does.
    PieceJob job{input, QString(), 1, 1, QString(), QString(), pages};
    job.keepBookmarks = keepBookmarks;
    auto fits = [&](int first, int last) {
        job.firstPage = first;
        job.lastPage = last;
        ++search.calls;
        const tess::plan::PieceSize size = engine.measurePiece(job);
        search.ok = search.ok && size.ok();
        return size.ok() && size.bytes <= limit;
    };
    // pieces grows after each piece is settled. last starts at first, so a single page larger than
    // the limit still becomes a piece of one page and the loop moves on.
    for (int first = 1; first <= pages; ++search.pieces) {
        int last = first;
        if (binary) {
            int low = first;
            int high = pages;
            while (low < high) {
                // The upper middle makes low = middle always move forward: with low 5 and high 6
                // the middle is 6. The lower middle would give 5, and if page 5 fits the loop
                // would never end.
                const int middle = low + (high - low + 1) / 2;
                if (fits(first, middle))
                    low = middle;
                else
                    high = middle - 1;
            }
            last = low;
        } else {
            // The piece grows one page at a time and stops at the first page that does not fit, so
            // every piece costs one more measure than it has extra pages.
            while (last < pages && fits(first, last + 1))
                ++last;
        }
        first = last + 1;
    }
    return search;
}

void measureBySize(const QString& input, int pages, int rounds) {
    QpdfEngine engine;
    PieceJob whole{input, QString(), 1, double(pages), QString(), QString(), pages};
    const qint64 total = engine.measurePiece(whole).bytes;
    // The limit is an eighth of the whole file's measured size: 8,000,000 bytes give a limit of
    // 1,000,000.
    const qint64 limit = total / 8;
    std::printf("\n== pieces under %lld bytes (an eighth) of a %d-page file of %lld bytes, by "
                "measurePiece, %d round(s)\n",
                static_cast<long long>(limit), pages, static_cast<long long>(total), rounds);
    // Four runs: binary search and page by page, each without and with bookmarks. The counts
    // printed come from the last round, and the times are medians.
    for (const bool binary : {true, false}) {
        for (const bool keep : {false, true}) {
            QList<double> seconds;
            SizeSearch search;
            for (int round = 0; round < rounds; ++round) {
                QElapsedTimer timer;
                timer.start();
                search = splitBySize(input, pages, limit, keep, binary);
                seconds.append(timer.nsecsElapsed() / 1e9);
            }
            const double s = median(seconds);
            std::printf("  %-16s %-17s %9.3f s   %3d pieces, %4d measures, %6.2f ms each%s\n",
                        binary ? "binary search" : "page by page",
                        keep ? "with bookmarks" : "without bookmarks", s, search.pieces,
                        search.calls, s * 1000 / search.calls, search.ok ? "" : "  FAILED");
        }
    }
    std::fflush(stdout);
}

void measureMemory(const QString& input, int pages, const QString& scratch, int rounds) {
    std::printf("\n== one %d-page file into single pages, in a child process: wall time (median "
                "of %d) and peak memory (/usr/bin/time -f %%M); target: the engine at most 1.0x "
                "qpdf's time and 1.5x its memory\n",
                pages, rounds);
    const QString self = QCoreApplication::applicationFilePath();
    const QString out = scratch + QStringLiteral("/memory");
    struct Row {
        const char* name;
        QStringList command;
    };
    // The rows cover qpdf itself, this benchmark splitting as a --split-child, this benchmark
    // doing nothing (its start-up cost alone), the program's split run, and the program printing
    // its version (the program's start-up alone).
    const QList<Row> rows = {
        {"qpdf --split-pages=1",
         {QStringLiteral("qpdf"), QStringLiteral("--split-pages=1"), input,
          out + QStringLiteral("/qpdf-%d.pdf")}},
        {"engine (this program)",
         {self, QStringLiteral("--split-child"), input, out, QString::number(pages)}},
        {"this program, idle", {self, QStringLiteral("--idle-child")}},
        {"tessaline split, built-in, 1 job",
         {QStringLiteral(TESSALINE_EXE), QStringLiteral("split"), QStringLiteral("--every"),
          QStringLiteral("1"), QStringLiteral("--engine"), QStringLiteral("builtin"),
          QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--quiet"),
          QStringLiteral("--output"), out, input}},
        {"tessaline --version", {QStringLiteral(TESSALINE_EXE), QStringLiteral("--version")}},
    };
    std::printf("  %-34s %9s %9s %9s %9s\n", "", "seconds", "x qpdf", "MiB", "x qpdf");
    // The first row, qpdf, sets the baseline for both ratio columns.
    double qpdfSeconds = 0;
    long qpdfKib = 0;
    for (const Row& row : rows) {
        QList<double> seconds;
        long kib = 0;
        for (int round = 0; round < rounds; ++round) {
            QDir().mkpath(out);
            QElapsedTimer timer;
            timer.start();
            // Memory keeps the largest peak over the rounds, and time keeps the median. The timer
            // wraps the whole child, measuring wrapper included.
            kib = std::max(kib, peakmemory::peakMemoryKiB(row.command, scratch + QStringLiteral("/time.txt")));
            seconds.append(timer.nsecsElapsed() / 1e9);
            QDir(out).removeRecursively();
        }
        const double s = median(seconds);
        if (qpdfKib == 0) {
            qpdfSeconds = s;
            qpdfKib = kib;
        }
        std::printf("  %-34s %9.3f %9.2f %9.1f %9.2f\n", row.name, s, s / qpdfSeconds, kib / 1024.0,
                    double(kib) / double(qpdfKib));
    }
    std::fflush(stdout);
}

// The comparison set of the size figures: documents as writers make them,
// 24 pages each, and the samples.
namespace set {

QPDFObjectHandle parse(const std::string& text) {
    // Builds an object from PDF syntax text, such as "<< /Type /Page >>".
    return QPDFObjectHandle::parse(text);
}

QPDFObjectHandle stream(QPDF& pdf, const std::string& data, const std::string& dict) {
    QPDFObjectHandle made = QPDFObjectHandle::newStream(&pdf, data);
    made.replaceDict(parse(dict));
    return made;
}

// A TrueType font embedded whole, as many writers do.
QPDFObjectHandle embeddedFont(QPDF& pdf, const QString& file, const std::string& name) {
    QFile font(file);
    if (!font.open(QIODevice::ReadOnly))
        return QPDFObjectHandle::newNull();
    const QByteArray bytes = font.readAll();
    QPDFObjectHandle program = QPDFObjectHandle::newStream(&pdf, bytes.toStdString());
    // /Length1 is the length of the TrueType program before compression, which PDF asks of an
    // embedded FontFile2.
    program.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(bytes.size()));
    QPDFObjectHandle descriptor = pdf.makeIndirectObject(
        parse("<< /Type /FontDescriptor /FontName /" + name +
              " /Flags 32 /FontBBox [-600 -300 2000 1000] /ItalicAngle 0 /Ascent 900"
              " /Descent -200 /CapHeight 700 /StemV 80 >>"));
    descriptor.replaceKey("/FontFile2", program);
    QPDFObjectHandle dict =
        pdf.makeIndirectObject(parse("<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
                                     " /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding >>"));
    // Codes 32 to 126 inclusive make 95 characters, each given a width of 600.
    std::vector<QPDFObjectHandle> widths(95, QPDFObjectHandle::newInteger(600));
    dict.replaceKey("/Widths", QPDFObjectHandle::newArray(widths));
    dict.replaceKey("/FontDescriptor", descriptor);
    return dict;
}

// A grey picture of `size` pixels square, packed as a writer packs it.
QPDFObjectHandle picture(QPDF& pdf, int size, int seed) {
    std::string pixels(size_t(size) * size, '\0');
    quint32 noise = quint32(seed) * 2654435761u;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            noise = noise * 1103515245u + 12345u;
            // A gradient from 0 to 199 plus 0 to 15 from the top four noise bits keeps each pixel
            // at most 214. The same seed always gives the same picture.
            pixels[size_t(y) * size + x] = char((x * 3 + y * seed) % 200 + (noise >> 28));
        }
    }
    QPDFObjectHandle image =
        stream(pdf, pixels,
               "<< /Type /XObject /Subtype /Image /Width " + std::to_string(size) + " /Height " +
                   std::to_string(size) + " /ColorSpace /DeviceGray /BitsPerComponent 8 >>");
    return image;
}

void addPage(QPDF& pdf, const std::string& content, QPDFObjectHandle resources, int number) {
    QPDFObjectHandle page = pdf.makeIndirectObject(
        parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(400 + number) + " 600] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    // With false, qpdf appends the page at the end instead of putting it first.
    QPDFPageDocumentHelper(pdf).addPage(page, false);
}

bool save(QPDF& pdf, const QString& path, bool objectStreams = false) {
    // QPDFWriter writes when write() is called, and success is judged by the file existing
    // afterwards.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.setStreamDataMode(qpdf_s_compress);
    if (objectStreams)
        writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    return QFileInfo::exists(path);
}

std::string text(const std::string& font, int page, int line) {
    return "BT /" + font + " 11 Tf 40 " + std::to_string(560 - line * 14) + " Td (Page " +
           std::to_string(page) + ", line " + std::to_string(line) +
           ": the quick brown fox jumps over the lazy dog) Tj ET\n";
}

const char* const Fonts = "/usr/share/fonts/truetype/liberation/";

// Each page its own resource dictionary naming the fonts it uses, the font
// programs shared.
bool sharedFonts(const QString& path, bool objectStreams) {
    QPDF pdf;
    pdf.emptyPDF();
    const QString folder = QString::fromLatin1(Fonts);
    const QPDFObjectHandle fonts[3] = {
        embeddedFont(pdf, folder + QStringLiteral("LiberationSans-Regular.ttf"), "Sans"),
        embeddedFont(pdf, folder + QStringLiteral("LiberationSerif-Regular.ttf"), "Serif"),
        embeddedFont(pdf, folder + QStringLiteral("LiberationMono-Regular.ttf"), "Mono")};
    for (int page = 1; page <= 24; ++page) {
        QPDFObjectHandle resources = parse("<< /Font << >> >>");
        std::string content;
        for (int k = 0; k < 2; ++k) {
            // Page p uses fonts p % 3 and (p + 1) % 3, so page 1 uses F1 and F2 and page 3 uses F0
            // and F1. Its own dictionary names only those two, while the font programs themselves
            // are shared by every page.
            const int font = (page + k) % 3;
            const std::string name = "F" + std::to_string(font);
            resources.getKey("/Font").replaceKey("/" + name, fonts[font]);
            for (int line = 0; line < 20; ++line)
                content += text(name, page, k * 20 + line);
        }
        addPage(pdf, content, resources, page);
    }
    return save(pdf, path, objectStreams);
}

// Pictures shared by several pages, and one of each page's own.
bool sharedImages(const QString& path) {
    QPDF pdf;
    pdf.emptyPDF();
    const QPDFObjectHandle logo = picture(pdf, 160, 7);
    const QPDFObjectHandle banner = picture(pdf, 220, 3);
    for (int page = 1; page <= 24; ++page) {
        QPDFObjectHandle resources = parse("<< /XObject << >> >>");
        resources.getKey("/XObject").replaceKey("/Logo", logo);
        // Each page has its own 96-pixel picture, seeded with page + 10. The banner is added on
        // pages 3, 6, … 24, which is eight pages.
        resources.getKey("/XObject").replaceKey("/Own", picture(pdf, 96, page + 10));
        std::string content = "q 80 0 0 80 20 500 cm /Logo Do Q q 96 0 0 96 200 300 cm /Own Do Q\n";
        if (page % 3 == 0) {
            resources.getKey("/XObject").replaceKey("/Banner", banner);
            content += "q 300 0 0 60 40 40 cm /Banner Do Q\n";
        }
        addPage(pdf, content, resources, page);
    }
    return save(pdf, path);
}

// One resource dictionary for all pages, naming every font and picture.
bool oneResourceDictionary(const QString& path) {
    QPDF pdf;
    pdf.emptyPDF();
    const QString folder = QString::fromLatin1(Fonts);
    // One indirect dictionary serves all 24 pages. It names both fonts and all 24 pictures, though
    // each page draws only one picture and one font.
    QPDFObjectHandle resources = pdf.makeIndirectObject(parse("<< /Font << >> /XObject << >> >>"));
    resources.getKey("/Font").replaceKey(
        "/F0", embeddedFont(pdf, folder + QStringLiteral("LiberationSans-Regular.ttf"), "Sans"));
    resources.getKey("/Font").replaceKey(
        "/F1", embeddedFont(pdf, folder + QStringLiteral("LiberationMono-Regular.ttf"), "Mono"));
    for (int page = 1; page <= 24; ++page)
        resources.getKey("/XObject")
            .replaceKey("/Im" + std::to_string(page), picture(pdf, 96, page));
    for (int page = 1; page <= 24; ++page) {
        // Odd pages use F0 and even pages use F1.
        const std::string font = page % 2 ? "F0" : "F1";
        std::string content = "q 96 0 0 96 100 100 cm /Im" + std::to_string(page) + " Do Q\n";
        for (int line = 0; line < 10; ++line)
            content += text(font, page, line);
        addPage(pdf, content, resources, page);
    }
    return save(pdf, path);
}

// Filled-in text fields and a check box on every page, with appearances.
bool forms(const QString& path) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle helv =
        pdf.makeIndirectObject(parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    for (int page = 1; page <= 24; ++page) {
        QPDFObjectHandle resources = parse("<< /Font << >> >>");
        resources.getKey("/Font").replaceKey("/Helv", helv);
        addPage(pdf, text("Helv", page, 0), resources, page);
        // The page just appended is the last one in the list, and the fields point to it through
        // /P.
        QPDFObjectHandle added = pdf.getAllPages().back();
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        for (int k = 0; k < 3; ++k) {
            const bool box = k == 2;
            // The check box's value is the name /Yes; text fields get a string, so page 1's first
            // field holds "(Value 10)".
            const std::string value =
                box ? "/Yes" : "(Value " + std::to_string(page * 10 + k) + ")";
            QPDFObjectHandle appearance = stream(
                pdf,
                box ? "q 0 g 2 2 12 12 re f Q"
                    : "/Tx BMC BT /Helv 10 Tf 2 4 Td " + value + " Tj ET EMC",
                "<< /Type /XObject /Subtype /Form /BBox [0 0 " +
                    std::string(box ? "16 16" : "150 20") + "] /Resources << /Font << >> >> >>");
            appearance.getDict().getKey("/Resources").getKey("/Font").replaceKey("/Helv", helv);
            // Text fields are 150 wide and 20 high and the box is 16 square; the three widgets
            // step 40 down from y 400.
            QPDFObjectHandle field = pdf.makeIndirectObject(
                parse("<< /Type /Annot /Subtype /Widget /F 4 /Rect [40 " +
                      std::to_string(400 - k * 40) + (box ? " 56 " : " 190 ") +
                      std::to_string(box ? 416 - k * 40 : 420 - k * 40) + "] >>"));
            field.replaceKey("/FT", QPDFObjectHandle::newName(box ? "/Btn" : "/Tx"));
            field.replaceKey("/T", QPDFObjectHandle::newString("p" + std::to_string(page) + "f" +
                                                               std::to_string(k)));
            field.replaceKey("/V", parse(value));
            field.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 10 Tf 0 g"));
            field.replaceKey("/P", added);
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            if (box) {
                field.replaceKey("/AS", parse("/Yes"));
                // A check box's normal appearance is a dictionary keyed by state, and /Yes here
                // matches /AS.
                ap.replaceKey("/N", parse("<< >>"));
                ap.getKey("/N").replaceKey("/Yes", appearance);
            } else {
                ap.replaceKey("/N", appearance);
            }
            field.replaceKey("/AP", ap);
            annots.appendItem(field);
            // Each widget goes into its page's /Annots and also into the form's /Fields, so one
            // object is reached from both.
            fields.appendItem(field);
        }
        added.replaceKey("/Annots", annots);
    }
    QPDFObjectHandle form = parse("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << >> >> >>");
    form.getKey("/DR").getKey("/Font").replaceKey("/Helv", helv);
    form.replaceKey("/Fields", fields);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
    return save(pdf, path);
}

} // namespace set

// Total piece size of splitting every page of `input` with each engine and
// with qpdf's own split.
struct PieceSizes {
    qint64 ours = 0;
    qint64 qpdf = 0;
    qint64 pdftk = 0;
};

qint64 folderBytes(const QString& folder) {
    qint64 bytes = 0;
    // Counts only the plain files directly in the folder; subfolders are not counted.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

PieceSizes sizesOf(const QString& input, const QString& scratch) {
    PieceSizes sizes;
    const QString out = scratch + QStringLiteral("/sizes");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QpdfEngine engine;
    const int pages = engine.pageCount(input, QString()).pages;
    // Every page becomes its own piece (everyN 1), written the way the split run writes them.
    Workload work{"sizes", {input}, pages, 1, {}};
    splitFile(engine, input, work, out);
    sizes.ours = folderBytes(out);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    // --split-pages with no number makes one piece per page.
    runTool(QStringLiteral("qpdf"),
            {QStringLiteral("--split-pages"), input, out + QStringLiteral("/q-%d.pdf")});
    sizes.qpdf = folderBytes(out);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    // pdftk runs two pages at a time: both processes start, then each is waited for up to 60 s and
    // deleted. Exit codes are not checked, so the size counts whatever was written.
    for (int first = 1; first <= pages; first += 2) {
        QList<QProcess*> running;
        for (int page = first; page <= std::min(pages, first + 1); ++page) {
            auto* pdftk = new QProcess;
            pdftk->start(QStringLiteral("pdftk"),
                         {input, QStringLiteral("cat"), QString::number(page),
                          QStringLiteral("output"), out + QStringLiteral("/p-%1.pdf").arg(page)});
            running.append(pdftk);
        }
        for (QProcess* pdftk : running) {
            pdftk->waitForFinished(60000);
            delete pdftk;
        }
    }
    sizes.pdftk = folderBytes(out);
    QDir(out).removeRecursively();
    return sizes;
}

void measureSizes(const QString& scratch) {
    const QString dir = scratch + QStringLiteral("/set");
    QDir().mkpath(dir);
    struct Entry {
        QString name;
        QString path;
    };
    QList<Entry> files;
    auto add = [&](const char* name, const QString& file, bool made) {
        if (made)
            files.append({QString::fromLatin1(name), file});
        else
            std::printf("  (%s could not be made)\n", name);
    };
    add("shared fonts", dir + QStringLiteral("/fonts.pdf"),
        set::sharedFonts(dir + QStringLiteral("/fonts.pdf"), false));
    add("shared images", dir + QStringLiteral("/images.pdf"),
        set::sharedImages(dir + QStringLiteral("/images.pdf")));
    add("one resource dictionary", dir + QStringLiteral("/oneres.pdf"),
        set::oneResourceDictionary(dir + QStringLiteral("/oneres.pdf")));
    add("forms", dir + QStringLiteral("/forms.pdf"),
        set::forms(dir + QStringLiteral("/forms.pdf")));
    QList<minipdf::OutlineItem> outline;
    for (int page = 1; page <= 24; ++page)
        outline.append({QStringLiteral("Chapter %1").arg(page), 1 + (page % 3 == 0), page});
    add("outlines", dir + QStringLiteral("/outline.pdf"),
        minipdf::writePdf(dir + QStringLiteral("/outline.pdf"), 24, QStringLiteral("Outline"),
                          outline));
    add("object streams", dir + QStringLiteral("/objstm.pdf"),
        set::sharedFonts(dir + QStringLiteral("/objstm.pdf"), true));
    const QString samples =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Samples");
    for (const QFileInfo& sample :
         QDir(samples).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        files.append({QStringLiteral("sample ") + sample.fileName(), sample.filePath()});

    std::printf("\n== piece sizes: every page of each file, total bytes of the pieces (target: "
                "built-in at most 1.0x qpdf at the median, 1.1x on every file)\n");
    std::printf("  %-28s %10s %12s %12s %8s %12s %8s\n", "file", "input", "built-in", "qpdf",
                "x qpdf", "pdftk", "x qpdf");
    QList<double> ratios;
    for (const Entry& file : files) {
        const PieceSizes sizes = sizesOf(file.path, scratch);
        // Raising qpdf's total to at least 1 keeps the ratio finite when qpdf wrote nothing.
        const double ratio = double(sizes.ours) / double(std::max<qint64>(1, sizes.qpdf));
        ratios.append(ratio);
        std::printf("  %-28s %10lld %12lld %12lld %8.2f %12lld %8.2f\n", qPrintable(file.name),
                    static_cast<long long>(QFileInfo(file.path).size()),
                    static_cast<long long>(sizes.ours), static_cast<long long>(sizes.qpdf), ratio,
                    static_cast<long long>(sizes.pdftk),
                    double(sizes.pdftk) / double(std::max<qint64>(1, sizes.qpdf)));
        std::fflush(stdout);
    }
    if (!ratios.isEmpty())
        std::printf("  built-in / qpdf: median %.2fx, largest %.2fx\n", median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()));
}

// How long `phase` takes on `engine` from start to end, and how soon it ends
// once a stop is asked halfway through it: (seconds, milliseconds).
std::pair<double, double> stopLatency(QpdfEngine& engine, const std::function<bool()>& phase,
                                      const std::function<void()>& prepare) {
    // prepare runs before each pass, so the full run and the stopped run start from the same
    // state. The full run sets the whole time; the stopper then sleeps half of it and asks for the
    // stop, and the delay counts from that request to the phase's end.
    prepare();
    QElapsedTimer timer;
    timer.start();
    phase();
    const qint64 whole = timer.elapsed();
    prepare();
    std::atomic<qint64> askedAt = -1;
    std::thread stopper([&] {
        // The stopper thread starts before timer.restart(), but askedAt is read from the timer
        // after its sleep, so the request time is measured from the restart.
        QThread::msleep(static_cast<unsigned long>(whole / 2));
        askedAt = timer.elapsed();
        engine.stop();
    });
    timer.restart();
    const bool stopped = !phase();
    const qint64 ended = timer.elapsed();
    stopper.join();
    // The stop stays in force until reset, so without resetStop every later phase would stop at
    // once.
    engine.resetStop();
    // A phase that ran to the end despite the request returns -1, which is printed as "not
    // stopped".
    if (!stopped)
        return {whole / 1000.0, -1};
    return {whole / 1000.0, double(ended - askedAt)};
}

void measureHostile(const QString& scratch, bool qpdfBomb) {
    const QString dir = scratch + QStringLiteral("/hostile");
    QDir().mkpath(dir);
    const QString bomb = dir + QStringLiteral("/bomb.pdf");
    const QString marks = dir + QStringLiteral("/marks.pdf");
    const QString deep = dir + QStringLiteral("/deep.pdf");
    const QString damaged = dir + QStringLiteral("/damaged.pdf");
    const QString bloated = dir + QStringLiteral("/bloated.pdf");
    QList<minipdf::OutlineItem> items;
    for (int k = 0; k < 100000; ++k)
        items.append({QStringLiteral("Item %1").arg(k), 1 + k % 3 / 2, 1 + k % 10});
    QList<int> every(40);
    // Pages 1 to 40, passed to the bloated file's writer.
    std::iota(every.begin(), every.end(), 1);
    // qint64(2) << 30 is 2,147,483,648 bytes, matching the "2 GiB" row; 60 << 20 is 62,914,560,
    // the "60 MB" of the trimming phase.
    bool made = hostilepdf::writeSharedResources(bomb, 3, {1}, qint64(2) << 30) &&
                minipdf::writePdf(marks, 10, QStringLiteral("Marks"), items) &&
                hostilepdf::writeDeepArray(deep, 200000) &&
                minipdf::writePdf(damaged, 100000, QStringLiteral("Damaged")) &&
                hostilepdf::writeSharedResources(bloated, 40, every, 60 << 20);
    QFile file(damaged);
    if (made && file.open(QIODevice::ReadWrite)) {
        const QByteArray whole = file.readAll();
        // From the last "startxref" on, the file is overwritten with one pointing to offset 12 and
        // cut off after it. Readers must then rebuild the cross-reference of all 100,000 pages.
        const qsizetype at = whole.lastIndexOf("startxref");
        file.seek(at);
        made = file.write("startxref\n12\n%%EOF\n") > 0 && file.resize(file.pos());
        file.close();
    }
    if (!made) {
        std::printf("\n== hostile files: FAILED to make them\n");
        return;
    }

    std::printf("\n== hostile files: split into single pages in a child process, with the "
                "bounds the engine must keep\n");
    struct Hostile {
        const char* name;
        QString path;
        int pages;
        const char* bound;
    };
    // The bloated file is not in this table; only the trimming phase below uses it.
    const QList<Hostile> files = {
        {"3 pages sharing resources, page 1 unpacks to 2 GiB", bomb, 3, "under 5 s, 200 MB"},
        {"100,000 bookmarks on 10 pages", marks, 10, ""},
        {"an array nested 200,000 deep", deep, 2, ""},
        {"100,000 pages, cross-reference table to repair", damaged, 100000, ""},
    };
    const QString self = QCoreApplication::applicationFilePath();
    const QString out = dir + QStringLiteral("/out");
    std::printf("  %-52s %9s %9s   %s\n", "file", "seconds", "peak MB", "bound");
    for (const Hostile& hostile : files) {
        QDir().mkpath(out);
        QElapsedTimer timer;
        timer.start();
        // Each hostile file is split into single pages by this benchmark run as a --split-child; a
        // negative peak is printed as FAILED.
        const long kib = peakmemory::peakMemoryKiB({self, QStringLiteral("--split-child"), hostile.path, out,
                                        QString::number(hostile.pages)},
                                       dir + QStringLiteral("/time.txt"));
        const double seconds = timer.nsecsElapsed() / 1e9;
        QDir(out).removeRecursively();
        std::printf("  %-52s %9.2f %9.1f   %s%s\n", hostile.name, seconds, kib / 1024.0,
                    hostile.bound, kib < 0 ? "  FAILED" : "");
    }
    if (qpdfBomb) {
        QDir().mkpath(out);
        QElapsedTimer timer;
        timer.start();
        const long kib = peakmemory::peakMemoryKiB({QStringLiteral("qpdf"), QStringLiteral("--split-pages"),
                                        bomb, out + QStringLiteral("/qpdf-%d.pdf")},
                                       dir + QStringLiteral("/time.txt"));
        std::printf("  %-52s %9.2f %9.1f\n", "qpdf --split-pages on the first",
                    timer.nsecsElapsed() / 1e9, kib / 1024.0);
        QDir(out).removeRecursively();
    }
    std::fflush(stdout);

    std::printf("\n== stop asked halfway through each phase of the engine's work (target: "
                "answered within 1,000 ms)\n");
    std::printf("  %-12s %-46s %10s %14s\n", "phase", "file", "phase (s)", "answered (ms)");
    QpdfEngine engine;
    const QString piece = dir + QStringLiteral("/piece.pdf");
    auto opened = [&](const QString& input) {
        // The prepare releases the file and counts its pages, so the timed phase starts on an
        // opened file and opening does not count toward it.
        return [&engine, input] {
            engine.releaseFile(input);
            engine.pageCount(input, QString());
        };
    };
    auto wholeFile = [&](const QString& input, int pages) {
        // The whole file as one piece, written to piece.pdf or measured.
        return PieceJob{input, QString(), 1, double(pages), piece, QString(), pages};
    };
    struct Phase {
        const char* name;
        const char* file;
        std::function<bool()> run; // false when stopped
        std::function<void()> prepare;
    };
    const QList<Phase> phases = {
        {"opening", "100,000 pages, cross-reference table to repair",
         [&] {
             // Only a Stopped problem counts as stopped; any other problem counts as the phase
             // having ended.
             return engine.pageCount(damaged, QString()).problem.kind != Problem::Kind::Stopped;
         },
         [&] { engine.releaseFile(damaged); }},
        {"outline", "100,000 bookmarks",
         [&] { return engine.outline(marks, QString()).problem.kind != Problem::Kind::Stopped; },
         opened(marks)},
        {"trimming", "40 pages sharing resources, each 60 MB unpacked",
         [&] {
             return engine.writePiece(wholeFile(bloated, 40), {}).problem.kind !=
                    Problem::Kind::Stopped;
         },
         opened(bloated)},
        {"measuring", "100,000 pages, the whole file as one piece",
         [&] {
             return engine.measurePiece(wholeFile(damaged, 100000)).problem.kind !=
                    Problem::Kind::Stopped;
         },
         opened(damaged)},
        {"writing", "100,000 pages, the whole file as one piece",
         [&] {
             return engine.writePiece(wholeFile(damaged, 100000), {}).problem.kind !=
                    Problem::Kind::Stopped;
         },
         opened(damaged)},
    };
    for (const Phase& phase : phases) {
        const auto [seconds, latency] = stopLatency(engine, phase.run, phase.prepare);
        if (latency < 0)
            std::printf("  %-12s %-46s %10.2f %14s\n", phase.name, phase.file, seconds,
                        "not stopped");
        else
            std::printf("  %-12s %-46s %10.2f %14.0f\n", phase.name, phase.file, seconds, latency);
        std::fflush(stdout);
    }
    QFile::remove(piece);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();

    // The children of the memory figures.
    if (args.value(1) == QStringLiteral("--idle-child"))
        return 0;
    if (args.value(1) == QStringLiteral("--split-child")) {
        // The child's arguments are the input, the output folder and the page count; it splits
        // every page with one engine.
        Workload work{"child", {args.value(2)}, args.value(4).toInt(), 1, {}};
        return engineOneJob(work, args.value(3)) ? 0 : 1;
    }

    const bool qpdfBomb = args.contains(QStringLiteral("--qpdf-bomb"));
    // --one-file, --sizes and --hostile each run alone and return, checked in that order, so with
    // both --sizes and --hostile only the sizes run. --one-file always uses five rounds.
    if (args.contains(QStringLiteral("--one-file"))) {
        QTemporaryDir scratch;
        const QString big = scratch.filePath(QStringLiteral("big.pdf"));
        if (!minipdf::writePdf(big, 1000, QStringLiteral("Big")))
            return 1;
        measureMemory(big, 1000, scratch.path(), 5);
        return 0;
    }
    if (args.contains(QStringLiteral("--sizes"))) {
        QTemporaryDir scratch;
        measureSizes(scratch.path());
        return 0;
    }
    if (args.contains(QStringLiteral("--hostile"))) {
        QTemporaryDir scratch;
        measureHostile(scratch.path(), qpdfBomb);
        return 0;
    }
    // Flags take positional places too: "bench_qpdfengine --qpdf-bomb" reads the flag as rounds,
    // where toInt returns 0 and std::max makes it 1.
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    const int pdftkSample = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 30;

    QTemporaryDir dir;
    QStringList batch;
    for (int i = 1; i <= 10; ++i) {
        // The two-digit zero padding gives batch01 to batch10, so the names sort in order.
        batch.append(dir.filePath(QStringLiteral("batch%1.pdf").arg(i, 2, 10, QLatin1Char('0'))));
        if (!minipdf::writePdf(batch.last(), 30, QStringLiteral("Batch")))
            return 1;
    }
    const QString big = dir.filePath(QStringLiteral("big.pdf"));
    if (!minipdf::writePdf(big, 1000, QStringLiteral("Big")))
        return 1;
    const QString book = dir.filePath(QStringLiteral("book.pdf"));
    QList<minipdf::OutlineItem> outline;
    // A bookmark every fifth page (1, 6, … 296) makes 60 in all; those on pages 1, 26, 51, … 276
    // are at level 1, and the rest at level 2.
    for (int page = 1; page <= 300; page += 5)
        outline.append({QStringLiteral("Page %1").arg(page), page % 25 == 1 ? 1 : 2, page});
    if (!minipdf::writePdf(book, 300, QStringLiteral("Book"), outline))
        return 1;

    std::printf("qpdf library %s; pdftk sample %d pieces; medians of %d round(s)\n",
                qPrintable(QpdfEngine::qpdfVersion()), pdftkSample, rounds);
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    const QList<Workload> workloads = {
        {"batch, every page", batch, 30, 1, {}},
        {"batch, every 10 pages", batch, 30, 10, {}},
        {"batch, ranges 1-5, 8-12", batch, 30, 0, {{1, 5}, {8, 12}}},
        {"1,000 pages, every page", {big}, 1000, 1, {}},
        {"1,000 pages, every 10 pages", {big}, 1000, 10, {}},
    };
    measureBySize(book, 300, rounds);
    for (const Workload& work : workloads)
        measure(work, rounds, pdftkSample, scratch);
    measureMemory(big, 1000, scratch, rounds);
    measureSizes(scratch);
    measureHostile(scratch, qpdfBomb);
    std::printf("\nlongest wait of the event loop during the split runs: %.1f ms "
                "(timer every 5 ms; target at most 50)\n",
                LongestStallMs);
    return 0;
}
