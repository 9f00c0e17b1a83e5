// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the runner adds to a child's own time: a trivial child is run
// many times through RunChild, as a piece of the pdftk engine is run, and as
// many times directly (posix_spawn and waitpid, and a plain blocking
// QProcess), and the means are compared.
#include "runner/runner.h"
#include "util/ui.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

// Declared here so posix_spawn can hand each child the same environment as this process.
extern char** environ;

namespace {

// Every per-run figure divides by Runs, so it sets both the noise level and the length of each
// pass.
constexpr int Runs = 200;
const char* const Child = "/bin/true";

// Times Runs back-to-back RunChild calls with no options; a nonzero exit is reported, but its time
// still counts in the total.
double viaRunner() {
    const tess::runner::Command command{QString::fromLatin1(Child), {}, {}};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Runs; ++i) {
        if (tess::runner::RunChild(command, {}).exitCode != 0)
            std::fprintf(stderr, "run %d failed\n", i);
    }
    // Nanoseconds over 1e6 give milliseconds, e.g. 1,500,000 ns becomes 1.5 ms.
    return clock.nsecsElapsed() / 1e6;
}

double viaRunnerWithBar() {
    // The bar keeps its text so that setText does real work, while its value stays 0.
    struct NullBar : tess::ProgressBar {
        QString text() const override { return m_text; }
        void setText(const QString& text) override { m_text = text; }
        int value() const override { return 0; }
        void setValue(int) override {}
        QString m_text;
    } bar;
    const tess::runner::Command command{QString::fromLatin1(Child), {}, {}};
    // As the run drives the bar while a piece is written.
    tess::runner::RunOptions options;
    // Each tick asks for a caption and a position and only touches the bar when one comes back, so
    // their cost is part of the time.
    options.onTick = [&bar](qint64 cycle) {
        if (const auto text = tess::runner::WaitingCaption(QStringLiteral("Caption"), cycle))
            bar.setText(*text);
        if (const auto value = tess::runner::WaitingPosition(cycle, 0, 1))
            bar.setValue(*value);
    };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Runs; ++i)
        tess::runner::RunChild(command, options);
    return clock.nsecsElapsed() / 1e6;
}

double viaSpawn() {
    char* const argv[] = {const_cast<char*>(Child), nullptr};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Runs; ++i) {
        pid_t pid = 0;
        // On failure there is no child to reap, so the loop skips waitpid.
        if (posix_spawn(&pid, Child, nullptr, nullptr, argv, environ) != 0) {
            std::fprintf(stderr, "spawn %d failed\n", i);
            continue;
        }
        int status = 0;
        // Waiting here keeps the runs sequential and reaps each child; the exit status is not
        // checked.
        waitpid(pid, &status, 0);
    }
    return clock.nsecsElapsed() / 1e6;
}

double viaBlockingQProcess() {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Runs; ++i) {
        // A new QProcess on each pass puts its construction and destruction into the time.
        QProcess process;
        process.start(QString::fromLatin1(Child), {});
        process.waitForFinished(-1);
    }
    return clock.nsecsElapsed() / 1e6;
}

void report(const char* what, double total, double baseline) {
    std::printf("%-34s %9.1f ms total  %7.3f ms/run  overhead %+7.3f ms/run\n", what, total,
                total / Runs, (total - baseline) / Runs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("%d runs of %s each\n", Runs, Child);
    viaSpawn(); // warm the caches once
    const double spawn = viaSpawn();
    const double qprocess = viaBlockingQProcess();
    const double runner = viaRunner();
    const double runnerBar = viaRunnerWithBar();
    report("posix_spawn + waitpid (baseline)", spawn, spawn);
    report("QProcess start + waitForFinished", qprocess, spawn);
    report("RunChild", runner, spawn);
    report("RunChild driving a bar", runnerBar, spawn);
    std::printf("RunChild over plain QProcess: %+.3f ms/run\n", (runner - qprocess) / Runs);
    const double overhead = (runner - spawn) / Runs;
    // Only the RunChild pass without a bar is judged against the 5 ms target.
    std::printf("target: under 5 ms of overhead per run: %s\n", overhead < 5 ? "met" : "MISSED");
    return 0;
}
