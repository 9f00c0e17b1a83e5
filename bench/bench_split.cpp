// SPDX-License-Identifier: GPL-3.0-or-later
// Two comparisons, each printing its times and ratios:
// 1. one 20-page PDF into 20 one-page pieces through the split run, next to
//    the same 20 pdftk calls made directly;
// 2. a batch of 10 PDFs of 30 pages, every page a piece, through the built
//    `tessaline split`, next to the same pdftk calls made directly and next to
//    `qpdf --split-pages=1` on the same files (when qpdf is installed).
// The program's own cost over the tool's should stay within 10%.
//
// Usage: bench_split [rounds] [single|batch]
//        (default 3 rounds of both; the median of the rounds counts)

#include "engine/pdftk/pdftkengine.h"
#include "minipdf.h"
#include "plan/batchplanner.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "splitbench.h"
#include "util/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using splitbench::NullUi;

#ifndef TESSALINE_EXE
#define TESSALINE_EXE "tessaline"
#endif

// One batch to split: the input files, all of `pages` pages.
struct Batch {
    QStringList files;
    int pages = 0;
};

struct Contender {
    const char* name;
    std::function<bool(const Batch&, const QString& outputFolder)> split;
};

bool splitThroughRun(const Batch& batch, const QString& outputFolder) {
    NullUi ui;
    tess::run::FixedBatch source;
    source.files = batch.files;
    source.folder = outputFolder;
    source.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    tess::engine::PdftkEngine engine;
    tess::run::SplitRun run(ui, source, engine);
    run.start();
    return run.summary().succeeded() &&
           run.summary().writtenPieces.size() == batch.files.size() * batch.pages;
}

bool runQuietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The baseline: the tool alone, one call per page, as a script would run it.
bool splitDirectly(const Batch& batch, const QString& outputFolder) {
    bool ok = true;
    for (const QString& input : batch.files) {
        const QString base = QFileInfo(input).completeBaseName();
        for (int page = 1; page <= batch.pages; ++page) {
            const QString output =
                outputFolder + u'/' + base + u'-' + QString::number(page) + QStringLiteral(".pdf");
            ok = runQuietly(tess::util::ToolPath(),
                            {input, QStringLiteral("cat"),
                             QString::number(page) + u'-' + QString::number(page),
                             QStringLiteral("output"), output}) &&
                 ok;
        }
    }
    return ok;
}

// The command-line front end, as a script would call it.
bool splitWithCommandLine(const Batch& batch, const QString& outputFolder) {
    return runQuietly(QStringLiteral(TESSALINE_EXE),
                      QStringList{QStringLiteral("split"), QStringLiteral("--every"),
                                  QStringLiteral("1"), QStringLiteral("--quiet"),
                                  QStringLiteral("--output"), outputFolder} +
                          batch.files) &&
           QDir(outputFolder).entryList(QDir::Files).size() == batch.files.size() * batch.pages;
}

bool splitWithQpdf(const Batch& batch, const QString& outputFolder) {
    bool ok = true;
    for (const QString& input : batch.files) {
        const QString base = QFileInfo(input).completeBaseName();
        ok = runQuietly(QStringLiteral("qpdf"),
                        {QStringLiteral("--split-pages=1"), input,
                         outputFolder + u'/' + base + QStringLiteral("-%d.pdf")}) &&
             ok;
    }
    return ok;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Times every contender on the batch `rounds` times, alternating the order,
// and prints the medians and the ratios of the first contender and of any
// others to the second (the direct tool calls). False when a contender failed.
bool compare(const char* title, const Batch& batch, const QList<Contender>& contenders, int rounds,
             const QString& scratch) {
    std::printf("\n== %s: %lld file(s) of %d pages into one-page pieces, %d round(s)\n", title,
                static_cast<long long>(batch.files.size()), batch.pages, rounds);
    QList<QList<double>> seconds(contenders.size());
    for (int round = 1; round <= rounds; ++round) {
        // Alternate the order, so no side always runs on a warmer machine.
        for (qsizetype i = 0; i < contenders.size(); ++i) {
            const qsizetype c = round % 2 ? i : contenders.size() - 1 - i;
            const QString out =
                scratch +
                QStringLiteral("/%1-round%2-%3").arg(QLatin1String(title)).arg(round).arg(c);
            QDir().mkpath(out);
            QElapsedTimer timer;
            timer.start();
            const bool ok = contenders.at(c).split(batch, out);
            const double elapsed = timer.nsecsElapsed() / 1e9;
            seconds[c].append(elapsed);
            std::printf("round %d  %-24s %8.3f s%s\n", round, contenders.at(c).name, elapsed,
                        ok ? "" : "  (FAILED: pieces missing)");
            std::fflush(stdout);
            QDir(out).removeRecursively();
            if (!ok)
                return false;
        }
    }
    for (qsizetype c = 0; c < contenders.size(); ++c)
        std::printf("%-32s median %8.3f s   best %8.3f s\n", contenders.at(c).name,
                    median(seconds.at(c)),
                    *std::min_element(seconds.at(c).cbegin(), seconds.at(c).cend()));
    const double direct = median(seconds.at(1));
    for (qsizetype c = 0; c < contenders.size(); ++c) {
        if (c == 1)
            continue;
        std::printf("ratio %s / %s (medians) %8.3f%s\n", contenders.at(c).name,
                    contenders.at(1).name, median(seconds.at(c)) / direct,
                    c == 0 ? "   (target at most 1.10)" : "");
    }
    std::fflush(stdout);
    return true;
}

bool makeBatch(Batch& batch, const QString& folder, const QString& stem, int files, int pages) {
    batch.pages = pages;
    for (int i = 1; i <= files; ++i) {
        const QString path = folder + u'/' + stem + QString::number(i) + QStringLiteral(".pdf");
        if (!minipdf::writePdf(path, pages)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        batch.files.append(path);
    }
    return true;
}

// What planning adds to a run: the plans of the whole batch (the checks
// against every input and the earlier pieces included), made `repeats` times,
// against the time of the run itself.
void timePlanning(const Batch& batch, const QString& outputFolder, double runSeconds) {
    constexpr int repeats = 20;
    QElapsedTimer timer;
    timer.start();
    qsizetype pieces = 0;
    for (int r = 0; r < repeats; ++r) {
        tess::plan::BatchPlanner planner(batch.files);
        for (const QString& input : batch.files)
            pieces +=
                planner.plan(input, batch.pages, tess::plan::EveryN{1}, outputFolder).pieces.size();
    }
    const double perBatch = timer.nsecsElapsed() / 1e9 / repeats;
    std::printf("plan of the batch (%lld pieces)         %8.6f s = %.4f%% of the run "
                "(target at most 2%%)\n",
                static_cast<long long>(pieces / repeats), perBatch, 100.0 * perBatch / runSeconds);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    const QString only = args.value(2);

    QTemporaryDir dir;
    std::printf("tool: %s\n", qPrintable(tess::util::ToolPath()));

    // One untimed call first, so the tool's files are in the cache for all.
    Batch warm;
    if (!makeBatch(warm, dir.path(), QStringLiteral("warm"), 1, 2))
        return 1;
    const QString warmOut = dir.filePath(QStringLiteral("warm-up"));
    QDir().mkpath(warmOut);
    splitDirectly(warm, warmOut);

    if (only.isEmpty() || only == QStringLiteral("single")) {
        Batch single;
        if (!makeBatch(single, dir.path(), QStringLiteral("single"), 1, 20))
            return 1;
        std::printf("(the run also asks the tool for each file's page count: 21 calls against "
                    "20)\n");
        QElapsedTimer once;
        once.start();
        const QString out = dir.filePath(QStringLiteral("plan-out"));
        QDir().mkpath(out);
        if (!splitThroughRun(single, out))
            return 1;
        // The plan checks each output against what is on disk: time it with
        // the pieces in place, as a second run would find them.
        timePlanning(single, out, once.nsecsElapsed() / 1e9);
        if (!compare("single", single,
                     {{"split run", splitThroughRun}, {"direct pdftk calls", splitDirectly}},
                     rounds, dir.path()))
            return 1;
    }

    if (only.isEmpty() || only == QStringLiteral("batch")) {
        Batch batch;
        if (!makeBatch(batch, dir.path(), QStringLiteral("batch"), 10, 30))
            return 1;
        QList<Contender> contenders = {{"tessaline split", splitWithCommandLine},
                                       {"direct pdftk calls", splitDirectly}};
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            std::printf("(qpdf is not installed: apt-get install qpdf to compare with it)\n");
        else
            contenders.append({"qpdf --split-pages=1", splitWithQpdf});
        std::printf("(tessaline also asks the tool for each file's page count: 310 calls "
                    "against 300)\n");
        if (!compare("batch", batch, contenders, rounds, dir.path()))
            return 1;
    }
    return 0;
}
