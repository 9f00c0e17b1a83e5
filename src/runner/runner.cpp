#include "runner/runner.h"

#include "util/numbers.h"
#include "util/texts.h"
#include "util/ui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

namespace tess::runner {

namespace {

constexpr int TickMilliseconds = 100;
constexpr qint64 FirstWaitingCycle = 50;
constexpr qint64 CyclesPerMove = 150;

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

// `onTick` (may be empty) runs on every 100 ms tick while the child runs.
int Run(const Command& command, std::optional<int> windowStyle,
        const std::function<void(qint64 cycle)>& onTick, bool* started) {
    NormalizeWindowStyle(windowStyle);
    *started = false;

    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // Nothing of the child's output is shown, and with no pipe to the parent
    // the child finishes its work even when the program ends first.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (command.input.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());

    bool ended = false;
    QObject::connect(&process, &QProcess::finished, [&ended] { ended = true; });

    process.start();
    if (!process.waitForStarted(-1)) {
        int number = ErrnoFromStartMessage(process.errorString());
        if (number == 0)
            number = ErrnoOfProgram(command.program);
        return StartErrorBase + number;
    }
    *started = true;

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
    ticker.setInterval(TickMilliseconds);
    qint64 cycle = 0;
    if (onTick) {
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!ended)
                onTick(++cycle);
        });
        ticker.start();
    }

    // A loop of our own rather than a nested QEventLoop: a request to leave
    // the event loops must not end the wait while the child runs.
    while (!ended && process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();

    if (process.exitStatus() == QProcess::CrashExit)
        return 128 + process.exitCode();
    return process.exitCode();
}

} // namespace

int NormalizeWindowStyle(std::optional<int> windowStyle) {
    if (!windowStyle || *windowStyle < 0 || *windowStyle > 6)
        return 6;
    return *windowStyle;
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

int RunAndWait(const Command& command, std::optional<int> windowStyle) {
    bool started = false;
    return Run(command, windowStyle, {}, &started);
}

int RunAndWaitProgress(const Command& command, std::optional<int> windowStyle,
                       tess::ProgressBar* bar, const QString& caption, int startValue,
                       int fileCount) {
    if (!bar)
        return RunAndWait(command, windowStyle);

    const auto onTick = [&](qint64 cycle) {
        if (const auto text = WaitingCaption(caption, cycle))
            bar->setText(*text);
        if (const auto value = WaitingPosition(cycle, startValue, fileCount))
            bar->setValue(*value);
    };
    bool started = false;
    const int result = Run(command, windowStyle, onTick, &started);
    if (started)
        bar->setText(caption.isEmpty() ? texts::ProgressBarAtRest : caption);
    return result;
}

} // namespace tess::runner
