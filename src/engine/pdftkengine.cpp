/*
 * Builds the tool command that copies one page range into a piece and can wrap it in a /bin/sh
 * script that moves the finished piece from its write path to its final path.
 * ToolTimeLimit::forFile scales a run's time limit by the file's size or page count. PdftkEngine
 * answers page count and outline queries through QueryPageCount and QueryOutline, and writePiece
 * runs the command through the runner and turns stop, timeout, start and exit status into a
 * problem or a landed piece.
 */
#include "engine/pdftkengine.h"

#include "engine/pagecount.h"
#include "util/numbers.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace tess::engine {

namespace {

// The tool's own failure when the script cannot run it: not found, not
// executable.
constexpr int ShellCannotRun = 126;
constexpr int ShellNotFound = 127;
// A cap of 65536 bytes on the error output the runner keeps for each piece.
constexpr qsizetype ToolErrorBytes = 64 * 1024;

// $1 partial piece, $2 final path, the rest the tool and its arguments.
// "mv -T" never moves the piece into a folder that stands at the final path.
const QString LandingScript = QStringLiteral("part=$1; final=$2; shift 2\n"
                                             "\"$@\" && exec mv -fT -- \"$part\" \"$final\"\n"
                                             "status=$?\n"
                                             "kill -0 \"$PPID\" 2>/dev/null || rm -f -- \"$part\"\n"
                                             "exit \"$status\"\n");

} // namespace

runner::Command PieceCommand(const QString& input, double firstPage, double lastPage,
                             const QString& output, const QString& password, const QString& tool) {
    // The tool's page range is the two numbers joined by "-", each written by ShortestDecimal.
    const QString range = util::ShortestDecimal(firstPage) + u'-' + util::ShortestDecimal(lastPage);
    return ToolCommand(
        input, password,
        {QStringLiteral("cat"), range, QStringLiteral("output"), ToolFileArgument(output)}, tool);
}

runner::Command LandingCommand(const runner::Command& piece, const QString& writePath,
                               const QString& finalPath) {
    runner::Command command;
    command.program = QStringLiteral("/bin/sh");
    // "tessaline-piece" becomes $0; writePath and finalPath become $1 and $2, and the script
    // shifts them off so that "$@" is the tool and its arguments. A successful tool is followed by
    // an exec of mv, so the exit status is mv's. On failure the script keeps the tool's status,
    // and removes the partial piece only when kill -0 finds its parent process gone.
    command.arguments = QStringList{QStringLiteral("-c"),
                                    LandingScript,
                                    QStringLiteral("tessaline-piece"),
                                    writePath,
                                    finalPath,
                                    piece.program} +
                        piece.arguments;
    // The piece's input is carried over so the tool, now run under the shell, still reads it.
    command.input = piece.input;
    return command;
}

qint64 ToolTimeLimit::forFile(const QString& input, int pages) const {
    // A base of 0 or less means no limit at all.
    if (baseMilliseconds <= 0)
        return 0;
    const qint64 bytes = QFileInfo(input).size();
    // The larger of the page count and the size estimate: with bytesPerPage 100000, a 2500000-byte
    // file and 10 pages gives max(10, 25) = 25, and with base 10000 and perPage 200 the limit is
    // 10000 + 25 * 200 = 15000 ms.
    const qint64 counted = std::max<qint64>(pages, bytesPerPage > 0 ? bytes / bytesPerPage : 0);
    return baseMilliseconds + counted * perPageMilliseconds;
}

PdftkEngine::PdftkEngine(QString tool) : m_tool(std::move(tool)) {}

PageCount PdftkEngine::pageCount(const QString& input, const QString& password) {
    // With 0 pages, the limit is scaled only by the file's size.
    return QueryPageCount(m_tool, input, password, &m_stop, m_limit.forFile(input, 0));
}

Outline PdftkEngine::outline(const QString& input, const QString& password) {
    return QueryOutline(m_tool, input, password, &m_stop, m_limit.forFile(input, 0));
}

PieceOutcome PdftkEngine::writePiece(const PieceJob& job, const Tick& tick) {
    PieceOutcome outcome;
    // Only keepBookmarks is refused here.
    if (job.keepBookmarks) {
        outcome.problem = {Problem::Kind::NeedsBuiltinEngine, QStringLiteral("keeping bookmarks")};
        return outcome;
    }
    runner::Command command =
        PieceCommand(job.input, job.firstPage, job.lastPage, job.writePath, job.password, m_tool);
    if (!job.finalPath.isEmpty())
        command = LandingCommand(command, job.writePath, job.finalPath);
    runner::RunOptions options;
    options.onTick = tick;
    options.stop = &m_stop;
    options.keepErrorOutput = ToolErrorBytes;
    options.timeLimit = m_limit.forFile(job.input, job.pageCount);
    const runner::RunResult run = runner::RunChild(command, options);
    outcome.started = run.started;
    if (const Problem ended = ToolRunProblem(run, options.timeLimit)) {
        outcome.problem = ended;
    } else if (!job.finalPath.isEmpty() &&
               (run.exitCode == ShellNotFound || run.exitCode == ShellCannotRun)) {
        outcome.problem = {
            Problem::Kind::ToolMissing,
            QString::fromLocal8Bit(std::strerror(run.exitCode == ShellNotFound ? ENOENT : EACCES))};
    } else if (run.exitCode != 0) {
        outcome.problem = {Problem::Kind::WriteFailed, {}};
    } else {
        outcome.landed = !job.finalPath.isEmpty();
    }
    return outcome;
}

} // namespace tess::engine
