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
// and then the peak memory of splitting the 1,000-page file into single pages
// in a child process, against qpdf's own. Last, the hostile files: the time
// and peak memory of splitting each into single pages, and how soon a stop
// asked halfway through each phase of the engine's work is answered.
//
// Usage: bench_qpdfengine [rounds] [pdftk sample size] [--qpdf-bomb] [--hostile]
//        (default 3, 30; --qpdf-bomb also times qpdf --split-pages on the
//        2 GiB zip bomb, which takes it a minute and gigabytes; --hostile
//        gives the hostile files' figures alone)

#include "engine/qpdf/qpdfengine.h"
#include "hostilepdf.h"
#include "minipdf.h"
#include "run/splitrun.h"
#include "splitbench.h"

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
    int first;
    int last;
};

struct Workload {
    const char* name;
    QStringList files;
    int pages = 0;
    int everyN = 0; // 0: the ranges below
    QList<Range> ranges;

    QList<Range> plan() const {
        if (everyN == 0)
            return ranges;
        QList<Range> pieces;
        for (int first = 1; first <= pages; first += everyN)
            pieces.append({first, std::min(pages, first + everyN - 1)});
        return pieces;
    }
    qsizetype pieceCount() const { return files.size() * plan().size(); }
};

QString rangeText(const Range& range) {
    return QString::number(range.first) + u'-' + QString::number(range.last);
}

QString piecePath(const QString& folder, const QString& input, int number) {
    return folder + u'/' + QFileInfo(input).completeBaseName() + u'-' + QString::number(number) +
           QStringLiteral(".pdf");
}

// Runs a tool to its end; they print nothing when all goes well.
bool runTool(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// What the split run will do with the engine for one file: count, then write
// each piece to a file that it made empty first, then let the file go.
bool splitFile(QpdfEngine& engine, const QString& input, const Workload& work,
               const QString& folder) {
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
        QFile(job.writePath).open(QIODevice::WriteOnly);
        ok = engine.writePiece(job, {}).ok() && ok;
    }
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
    splitbench::Controls controls;
    controls.files = work.files;
    controls.outputFolder = folder;
    if (work.everyN) {
        controls.n = work.everyN;
    } else {
        QStringList ranges;
        for (const Range& range : work.ranges)
            ranges.append(rangeText(range));
        controls.ranges = ranges.join(QStringLiteral(", "));
    }
    QpdfEngine engine;
    tess::run::SplitRun run(ui, controls, engine);
    run.setJobs(jobs);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        LongestStallMs = std::max(LongestStallMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    turns.start(5);
    run.PushButton2_Click();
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
            ok = runTool(QStringLiteral("qpdf"),
                         {QStringLiteral("--split-pages=") + QString::number(work.everyN), input,
                          folder + u'/' + QFileInfo(input).completeBaseName() +
                              QStringLiteral("-%d.pdf")}) &&
                 ok;
            continue;
        }
        int number = 0;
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
    return runTool(QStringLiteral("cp"), work.files + QStringList{folder});
}

// pdftk on `sample` pieces spread over the workload; the seconds scaled up to
// every piece.
double pdftkEstimate(const Workload& work, const QString& folder, int sample, int& timed) {
    const QList<Range> plan = work.plan();
    const qsizetype total = work.pieceCount();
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
    return timer.nsecsElapsed() / 1e9 * double(total) / timed;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

struct Contender {
    const char* name;
    std::function<bool(const Workload&, const QString&)> split;
    bool batchOnly = false;
};

void measure(const Workload& work, int rounds, int pdftkSample, const QString& scratch) {
    std::printf("\n== %s: %lld file(s) of %d pages, %lld pieces, %d round(s)\n", work.name,
                static_cast<long long>(work.files.size()), work.pages,
                static_cast<long long>(work.pieceCount()), rounds);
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
        std::printf("  %-28s %9.3f s   %6.2fx qpdf\n", contenders.at(c).name, s, s / qpdf);
    }
    const QString out = scratch + QStringLiteral("/pdftk");
    QDir().mkpath(out);
    int timed = 0;
    const double pdftk = pdftkEstimate(work, out, pdftkSample, timed);
    QDir(out).removeRecursively();
    if (pdftk < 0) {
        std::printf("  pdftk per piece: FAILED\n");
    } else {
        std::printf("  %-28s %9.3f s   %6.2fx qpdf   (%d of %lld pieces timed, scaled up)\n",
                    "pdftk per piece", pdftk, pdftk / qpdf, timed,
                    static_cast<long long>(work.pieceCount()));
        std::printf("  engine, 1 job is %.0fx faster than pdftk per piece\n", pdftk / engine);
    }
    std::fflush(stdout);
}

// Pieces as large as fit under a size limit, found with measurePiece on a
// 300-page file with a bookmark on every fifth page: by binary search for
// each piece's last page, and by growing each piece a page at a time. A new
// engine per round, so nothing measured before is remembered.
struct SizeSearch {
    int calls = 0;
    int pieces = 0;
    bool ok = true;
};

SizeSearch splitBySize(const QString& input, int pages, qint64 limit, bool keepBookmarks,
                       bool binary) {
    QpdfEngine engine;
    SizeSearch search;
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
    for (int first = 1; first <= pages; ++search.pieces) {
        int last = first;
        if (binary) {
            int low = first;
            int high = pages;
            while (low < high) {
                const int middle = low + (high - low + 1) / 2;
                if (fits(first, middle))
                    low = middle;
                else
                    high = middle - 1;
            }
            last = low;
        } else {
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
    const qint64 limit = total / 8;
    std::printf("\n== pieces under %lld bytes (an eighth) of a %d-page file of %lld bytes, by "
                "measurePiece, %d round(s)\n",
                static_cast<long long>(limit), pages, static_cast<long long>(total), rounds);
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

// Runs a program to its end under GNU time and gives its peak resident memory
// in KiB; -1 when it cannot be run or fails. (A child's own rusage would not
// do: Linux counts the parent's memory at exec into the child's peak.)
long peakMemoryKiB(const QStringList& command, const QString& report) {
    if (!runTool(
            QStringLiteral("/usr/bin/time"),
            QStringList{QStringLiteral("-o"), report, QStringLiteral("-f"), QStringLiteral("%M")} +
                command))
        return -1;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long kib = file.readAll().trimmed().toLong(&ok);
    return ok ? kib : -1;
}

void measureMemory(const QString& input, int pages, const QString& scratch) {
    std::printf("\n== peak memory: %d-page file into single pages, each in a child process"
                " (/usr/bin/time -f %%M)\n",
                pages);
    const QString self = QCoreApplication::applicationFilePath();
    const QString out = scratch + QStringLiteral("/memory");
    struct Row {
        const char* name;
        QStringList command;
    };
    const QList<Row> rows = {
        {"engine (this program)",
         {self, QStringLiteral("--split-child"), input, out, QString::number(pages)}},
        {"this program, idle", {self, QStringLiteral("--idle-child")}},
        {"qpdf --split-pages=1",
         {QStringLiteral("qpdf"), QStringLiteral("--split-pages=1"), input,
          out + QStringLiteral("/qpdf-%d.pdf")}},
    };
    QList<long> kib;
    for (const Row& row : rows) {
        QDir().mkpath(out);
        kib.append(peakMemoryKiB(row.command, scratch + QStringLiteral("/time.txt")));
        QDir(out).removeRecursively();
        std::printf("  %-28s %9.1f MiB\n", row.name, kib.last() / 1024.0);
    }
    std::printf("  engine / qpdf: %.2fx\n", double(kib.at(0)) / double(kib.at(2)));
}

// How long `phase` takes on `engine` from start to end, and how soon it ends
// once a stop is asked halfway through it: (seconds, milliseconds).
std::pair<double, double> stopLatency(QpdfEngine& engine, const std::function<bool()>& phase,
                                      const std::function<void()>& prepare) {
    prepare();
    QElapsedTimer timer;
    timer.start();
    phase();
    const qint64 whole = timer.elapsed();
    prepare();
    std::atomic<qint64> askedAt = -1;
    std::thread stopper([&] {
        QThread::msleep(static_cast<unsigned long>(whole / 2));
        askedAt = timer.elapsed();
        engine.stop();
    });
    timer.restart();
    const bool stopped = !phase();
    const qint64 ended = timer.elapsed();
    stopper.join();
    engine.resetStop();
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
    std::iota(every.begin(), every.end(), 1);
    bool made = hostilepdf::writeSharedResources(bomb, 3, {1}, qint64(2) << 30) &&
                minipdf::writePdf(marks, 10, QStringLiteral("Marks"), items) &&
                hostilepdf::writeDeepArray(deep, 200000) &&
                minipdf::writePdf(damaged, 100000, QStringLiteral("Damaged")) &&
                hostilepdf::writeSharedResources(bloated, 40, every, 60 << 20);
    QFile file(damaged);
    if (made && file.open(QIODevice::ReadWrite)) {
        const QByteArray whole = file.readAll();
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
        const long kib = peakMemoryKiB({self, QStringLiteral("--split-child"), hostile.path, out,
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
        const long kib = peakMemoryKiB({QStringLiteral("qpdf"), QStringLiteral("--split-pages"),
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
        return [&engine, input] {
            engine.releaseFile(input);
            engine.pageCount(input, QString());
        };
    };
    auto wholeFile = [&](const QString& input, int pages) {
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
        Workload work{"child", {args.value(2)}, args.value(4).toInt(), 1, {}};
        return engineOneJob(work, args.value(3)) ? 0 : 1;
    }

    const bool qpdfBomb = args.contains(QStringLiteral("--qpdf-bomb"));
    if (args.contains(QStringLiteral("--hostile"))) {
        QTemporaryDir scratch;
        measureHostile(scratch.path(), qpdfBomb);
        return 0;
    }
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    const int pdftkSample = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 30;

    QTemporaryDir dir;
    QStringList batch;
    for (int i = 1; i <= 10; ++i) {
        batch.append(dir.filePath(QStringLiteral("batch%1.pdf").arg(i, 2, 10, QLatin1Char('0'))));
        if (!minipdf::writePdf(batch.last(), 30, QStringLiteral("Batch")))
            return 1;
    }
    const QString big = dir.filePath(QStringLiteral("big.pdf"));
    if (!minipdf::writePdf(big, 1000, QStringLiteral("Big")))
        return 1;
    const QString book = dir.filePath(QStringLiteral("book.pdf"));
    QList<minipdf::OutlineItem> outline;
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
    measureMemory(big, 1000, scratch);
    measureHostile(scratch, qpdfBomb);
    std::printf("\nlongest wait of the event loop during the split runs: %.1f ms "
                "(timer every 5 ms; target at most 50)\n",
                LongestStallMs);
    return 0;
}
