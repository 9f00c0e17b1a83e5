// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace tess {
class ProgressBar;
}

// Runs the outside tool as a child process and waits for it while the event
// loop keeps running, so the window stays alive. The child is started from a
// program and an argument list, never through a shell.
namespace tess::runner {

// Added to the start error's number (errno) when a child cannot be started.
inline constexpr int StartErrorBase = -2147221504;

// One run of a program. `input` is written to the child's standard input and
// the input is then closed (callers include any final "\n"); an empty input
// closes it at once. The child's standard output and error are discarded.
struct Command {
    QString program;
    QStringList arguments;
    QByteArray input;
};

// What a caller may ask of one run beyond waiting for it.
struct RunOptions {
    // Runs on every 100 ms tick while the child runs, with the tick's number
    // (from 1). May be empty.
    std::function<void(qint64 cycle)> onTick;
    // When it becomes true the child is ended: terminated, then killed when it
    // is still there 2 s later. Read on every pass of the wait, so an event
    // handler or a signal notifier that sets it ends the wait at once. A run
    // asked to stop before it starts does not start.
    const std::atomic<bool>* stop = nullptr;
    // A child still running this many milliseconds after it started is ended
    // as `stop` ends it, and the run counts as timed out. 0: no limit.
    qint64 timeLimit = 0;
    // Keep up to this many bytes of the child's standard error (for telling
    // why the tool failed; never shown unchecked). 0 discards it.
    qsizetype keepErrorOutput = 0;
    // A descriptor of this process the child keeps open for as long as it
    // runs (a lock on the file it writes, which then outlasts this program
    // if the child does). -1: none; every other one closes on exec.
    int keepOpen = -1;
};

// How a run went.
struct RunResult {
    int exitCode = 0; // the child's status, 128 + signal, or StartErrorBase + errno
    bool started = false;
    bool stopped = false;   // ended because `stop` was set
    bool timedOut = false;  // ended because it outlasted `timeLimit`
    QByteArray errorOutput; // the kept part of standard error
};

// Starts the command and waits as RunOptions says, yielding to the event loop.
// The child runs in a process group of its own, so that ending it ends what
// it started too, and a terminal's Ctrl-C reaches only this program, which
// decides what to end.
RunResult RunChild(const Command& command, const RunOptions& options);

// Runs `work` on a worker thread and waits for it while the event loop runs,
// so a long in-process job never stalls the window. `work` must not touch
// anything of the window's thread.
void WaitForWork(const std::function<void()>& work);

// The bar's caption on the 100 ms tick numbered `cycle` (from 1) of a run
// still under way: nothing before cycle 50, then the caption, ", " when the
// caption is not empty, "Please wait.. " and (cycle - 50).
std::optional<QString> WaitingCaption(const QString& caption, qint64 cycle);

// The bar's position on tick `cycle`: nothing except at cycles 50, 200, 350,
// ...; there start value + k * step, at most cap, where step and cap are the
// file's share of the bar as whole numbers (ties to even). A file count below
// 1 is taken as 1.
std::optional<int> WaitingPosition(qint64 cycle, int startValue, int fileCount);

} // namespace tess::runner
