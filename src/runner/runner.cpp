// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/runner.h"

#include "util/clock.h"
#include "util/numbers.h"
#include "util/texts.h"
#include "util/ui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tess::runner {

namespace {

constexpr int TickMilliseconds = 100;
constexpr qint64 FirstWaitingCycle = 50;
constexpr qint64 CyclesPerMove = 150;
// How long a child asked to end may take before it is killed.
constexpr int StopGraceMilliseconds = 2000;
// The longest single wait a QTimer takes (about 24 days); a longer limit is
// as good as none.
constexpr qint64 MaxTimerMilliseconds = std::numeric_limits<int>::max();

// QProcess reports a failed start only as text: the failing call, ": " and
// the error's description. The description is matched back to its number.
// Qt words a few numbers itself; the rest come from strerror.
int ErrnoFromStartMessage(const QString& message) {
    static const struct {
        int number;
        const char* text;
    } qtWording[] = {{EACCES, "Permission denied"},
                     {EMFILE, "Too many open files"},
                     {ENOENT, "No such file or directory"},
                     {ENOSPC, "No space left on device"}};
    for (const auto& entry : qtWording) {
        if (message.endsWith(QLatin1String(": ") + QLatin1String(entry.text)))
            return entry.number;
    }
    for (int number = 1; number < 256; ++number) {
        const QString text = QString::fromLocal8Bit(std::strerror(number));
        if (message.endsWith(QLatin1String(": ") + text))
            return number;
    }
    return 0;
}

// The number of a start failure that the message does not name: a program
// that cannot be found is ENOENT, one that is there but will not run EACCES.
int ErrnoOfProgram(const QString& program) {
    if (program.isEmpty())
        return ENOENT;
    if (!program.contains(u'/'))
        return QStandardPaths::findExecutable(program).isEmpty() ? ENOENT : EACCES;
    return QFileInfo::exists(program) ? EACCES : ENOENT;
}

// Ends the child's whole process group: first politely, then for good.
void EndChild(QProcess& process, const bool& ended) {
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(pid), SIGTERM);
    QDeadlineTimer grace(StopGraceMilliseconds);
    while (!ended && process.state() != QProcess::NotRunning && !grace.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!ended && process.state() != QProcess::NotRunning)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.waitForFinished(-1);
}

bool StopAsked(const RunOptions& options) {
    return options.stop && options.stop->load();
}

} // namespace

RunResult RunChild(const Command& command, const RunOptions& options) {
    RunResult result;
    if (StopAsked(options)) {
        result.stopped = true;
        return result;
    }

    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // Nothing of the child's output is shown, and with no pipe to the parent
    // the child finishes its work even when the program ends first.
    process.setStandardOutputFile(QProcess::nullDevice());
    if (options.keepErrorOutput <= 0)
        process.setStandardErrorFile(QProcess::nullDevice());
    if (command.input.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    const int keepOpen = options.keepOpen;
    process.setChildProcessModifier([keepOpen] {
        ::setpgid(0, 0);
        if (keepOpen >= 0)
            ::fcntl(keepOpen, F_SETFD, 0);
    });

    bool ended = false;
    QObject::connect(&process, &QProcess::finished, [&ended] { ended = true; });
    if (options.keepErrorOutput > 0) {
        QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
            const QByteArray chunk = process.readAllStandardError();
            const qsizetype room = options.keepErrorOutput - result.errorOutput.size();
            if (room > 0)
                result.errorOutput += chunk.left(room);
        });
    }

    process.start();
    if (!process.waitForStarted(-1)) {
        int number = ErrnoFromStartMessage(process.errorString());
        if (number == 0)
            number = ErrnoOfProgram(command.program);
        result.exitCode = StartErrorBase + number;
        return result;
    }
    result.started = true;

    if (!command.input.isEmpty()) {
        process.write(command.input);
        // Hand the whole input to the pipe now, so the child gets it even if
        // the program ends before the next event.
        while (process.bytesToWrite() > 0 && process.waitForBytesWritten(-1)) {
        }
        process.closeWriteChannel();
    }

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(static_cast<int>(util::RealMilliseconds(TickMilliseconds)));
    qint64 cycle = 0;
    if (options.onTick) {
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!ended)
                options.onTick(++cycle);
        });
        ticker.start();
    }

    // The limit's timer also wakes the wait below when nothing else happens.
    bool outlasted = false;
    QTimer limit;
    limit.setSingleShot(true);
    if (options.timeLimit > 0) {
        QObject::connect(&limit, &QTimer::timeout, [&outlasted] { outlasted = true; });
        limit.start(static_cast<int>(
            std::min<qint64>(util::RealMilliseconds(options.timeLimit), MaxTimerMilliseconds)));
    }

    // A loop of our own rather than a nested QEventLoop: a request to leave
    // the event loops must not end the wait while the child runs.
    while (!ended && process.state() != QProcess::NotRunning) {
        if (StopAsked(options) || outlasted) {
            ticker.stop();
            EndChild(process, ended);
            // A stop asked for wins over the limit: the user ended the run.
            result.stopped = StopAsked(options);
            result.timedOut = !result.stopped;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    limit.stop();
    ticker.stop();
    if (options.keepErrorOutput > 0 && result.errorOutput.size() < options.keepErrorOutput)
        result.errorOutput += process.readAllStandardError().left(options.keepErrorOutput -
                                                                  result.errorOutput.size());

    if (process.exitStatus() == QProcess::CrashExit)
        result.exitCode = 128 + process.exitCode();
    else
        result.exitCode = process.exitCode();
    return result;
}

void WaitForWork(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    // The watcher lives on this thread: the worker's end reaches it as an
    // event, which wakes the wait below at once.
    QObject watcher;
    QThreadPool::globalInstance()->start([&] {
        work();
        QMetaObject::invokeMethod(
            &watcher, [&done] { done = true; }, Qt::QueuedConnection);
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::optional<QString> WaitingCaption(const QString& caption, qint64 cycle) {
    if (cycle < FirstWaitingCycle)
        return std::nullopt;
    QString text = caption;
    if (!caption.isEmpty())
        text += QStringLiteral(", ");
    return text + texts::PleaseWait + QString::number(cycle - FirstWaitingCycle);
}

std::optional<int> WaitingPosition(qint64 cycle, int startValue, int fileCount) {
    if (cycle < FirstWaitingCycle || (cycle - FirstWaitingCycle) % CyclesPerMove != 0)
        return std::nullopt;
    const double share = 100.0 / (fileCount < 1 ? 1 : fileCount);
    const std::optional<int> step = util::RoundHalfEven(share / 10);
    const std::optional<int> cap = util::RoundHalfEven(share + startValue - step.value_or(0));
    if (!step || !cap)
        return std::nullopt;
    const qint64 moves = (cycle - FirstWaitingCycle) / CyclesPerMove;
    const qint64 value = startValue + moves * *step;
    return value >= *cap ? *cap : static_cast<int>(value);
}

} // namespace tess::runner
