// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pdftk/pdftkengine.h"

#include "engine/inputfile.h"
#include "engine/pdftk/report.h"
#include "util/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace tess::engine {

using plan::Problem;

namespace {

// The tool's own failure when the script cannot run it: not found, not
// executable.
constexpr int ShellCannotRun = 126;
constexpr int ShellNotFound = 127;
// The cap handed to the runner as keepErrorOutput: 64 * 1024 = 65536 bytes of the tool's error
// output, which the error-word checks and ToolErrorLine then search.
constexpr qsizetype ToolErrorBytes = 64 * 1024;

// Why a file was not read when the tool's report has no place to go.
const QString NoReportPlace =
    QStringLiteral("the tool's report cannot be written in the program's temporary folder");

// How long an old dump may take to vanish before the query gives up.
constexpr int RemoveWaitMilliseconds = 5000;

// Removes the old dump and waits for it to be gone; false when it stays.
bool RemoveOldDump(const QString& dumpPath) {
    // The result of the removal is not checked here; the loop below checks whether the file still
    // exists, so a removal that fails shows up as a timeout after 5000 ms.
    util::RemoveFile(dumpPath);
    const QDeadlineTimer deadline(RemoveWaitMilliseconds);
    while (util::FileExists(dumpPath)) {
        if (deadline.hasExpired())
            return false;
        // Runs the event loop between checks so the program stays responsive, then sleeps 5 ms so
        // the poll does not spin.
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Also true at once when no old dump existed.
    return true;
}

} // namespace

// Uses the default tool path with no stop flag and no time limit, and drops the problem, so every
// failure reads as 0 pages.
int GetPageCount(const QString& pdfPath, const QString& password) {
    return QueryPageCount(util::ToolPath(), pdfPath, password).pages;
}

Problem TimedOutProblem(qint64 timeLimit) {
    // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, 1000 ms gives 1, and 0
    // gives 0.
    return {Problem::Kind::TimedOut, QString::number((timeLimit + 999) / 1000)};
}

// The order decides which reason wins: a run that was stopped reports Stopped even if its time had
// also run out.
Problem ToolRunProblem(const runner::RunResult& run, qint64 timeLimit) {
    if (run.stopped)
        return {Problem::Kind::Stopped, {}};
    if (run.timedOut)
        return TimedOutProblem(timeLimit);
    // A child that never started carries StartErrorBase plus the error number in exitCode;
    // subtracting the base recovers the number for strerror.
    if (!run.started)
        return {Problem::Kind::ToolMissing,
                QString::fromLocal8Bit(std::strerror(run.exitCode - runner::StartErrorBase))};
    // An empty problem, which tests false; the exit status is left for the caller to judge.
    return {};
}

ToolDump RunToolDump(const QString& tool, const QString& pdfPath, const QString& password,
                     const QString& operation, const QString& dumpName,
                     const std::atomic<bool>* stop, qint64 timeLimit) {
    ToolDump dump;
    // The input is checked before anything is removed or run; a problem tests true when it is set.
    if ((dump.problem = InspectInput(pdfPath)))
        return dump;
    const QString folder = util::PrivateTempFolder();
    const QString dumpPath = folder + u'/' + dumpName;
    // Removing the old dump first keeps a report left by an earlier run from being read as this
    // run's.
    if (folder.isEmpty() || !RemoveOldDump(dumpPath)) {
        dump.problem = {Problem::Kind::WriteFailed, NoReportPlace};
        return dump;
    }
    runner::RunOptions options;
    options.stop = stop;
    options.keepErrorOutput = ToolErrorBytes;
    options.timeLimit = timeLimit;
    const runner::RunResult run =
        runner::RunChild(DumpCommand(pdfPath, password, operation, dumpPath, tool), options);
    // Set once the runner has been called, whatever it returned; problem tells whether the run
    // itself failed.
    dump.ran = true;
    dump.errorOutput = run.errorOutput;
    dump.exitCode = run.exitCode;
    dump.problem = ToolRunProblem(run, timeLimit);
    // The path is kept only when the run ended on its own and left a regular file, so a dump from
    // a stopped or timed-out run is never read.
    if (!dump.problem && QFileInfo(dumpPath).isFile())
        dump.path = dumpPath;
    return dump;
}

namespace {

// The page count that the dump `text` vouches for, or why there is none:
// words of the tool's that are known, else the tool's own first error line
// or its exit status.
PageCount CountOfDump(const ToolDump& dump, const QString& text, const QString& password) {
    PageCount result;
    // Problems from before or during the run pass straight through with 0 pages.
    if (dump.problem || !dump.ran) {
        result.problem = dump.problem;
        return result;
    }
    // Without a dump, result stays at 0 pages and no problem, so the error output below decides.
    if (!dump.path.isEmpty())
        result = PageCountFromDump(text);
    // Damaged is what ReadProblemFromToolErrors gives for unknown words; it is replaced by
    // ToolFailed with the tool's first "Error:" line, or with its exit status, such as "1", when
    // there is no such line.
    if (result.pages < 1 && !result.problem) {
        result.problem = ReadProblemFromToolErrors(dump.errorOutput);
        if (result.problem.kind == Problem::Kind::Damaged)
            result.problem = ToolFailure(dump.errorOutput, dump.exitCode, password);
    }
    return result;
}

} // namespace

PageCount QueryPageCount(const QString& tool, const QString& pdfPath, const QString& password,
                         const std::atomic<bool>* stop, qint64 timeLimit) {
    const ToolDump dump = RunToolDump(tool, pdfPath, password, QStringLiteral("data_dump"),
                                      QStringLiteral("pagecount.txt"), stop, timeLimit);
    // ReadTextFile reads the dump as Latin-1, or as UTF-16 when it starts with byte 255 or 254; an
    // empty string stands for no dump.
    return CountOfDump(dump, dump.path.isEmpty() ? QString() : ReadTextFile(dump.path), password);
}

Outline QueryOutline(const QString& tool, const QString& pdfPath, const QString& password,
                     const std::atomic<bool>* stop, qint64 timeLimit) {
    // A dump file name of its own keeps this query and the page count query from overwriting each
    // other's reports.
    const ToolDump dump = RunToolDump(tool, pdfPath, password, QStringLiteral("dump_data_utf8"),
                                      QStringLiteral("outline.txt"), stop, timeLimit);
    QString text;
    QFile file(dump.path);
    // A dump that cannot be opened leaves text empty, which ends in the error-output path of
    // CountOfDump.
    if (!dump.path.isEmpty() && file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    // The outline needs a valid page count first: it bounds the bookmark pages, and pages beyond
    // it become 0.
    const PageCount count = CountOfDump(dump, text, password);
    Outline result;
    if (count.ok())
        result.bookmarks = BookmarksFromDump(text, count.pages);
    else // no problem only when no dump could be made
        result.problem = count.problem ? count.problem : ReadProblemFromToolErrors({});
    return result;
}

PdftkEngine::PdftkEngine(QString tool) : m_tool(std::move(tool)) {}

PageCount PdftkEngine::pageCount(const QString& input, const QString& password) {
    // With 0 pages, the limit is scaled only by the file's size.
    return QueryPageCount(m_tool, input, password, &m_stop, m_limit.forFile(input, 0));
}

SplitEngine::PasswordCheck PdftkEngine::checkPassword(const QString& input,
                                                      const QString& password) {
    (void)input;
    (void)password;
    return PasswordCheck::Unknown;
}

Outline PdftkEngine::outline(const QString& input, const QString& password) {
    return QueryOutline(m_tool, input, password, &m_stop, m_limit.forFile(input, 0));
}

PieceOutcome PdftkEngine::writePiece(const PieceJob& job, const Tick& tick) {
    PieceOutcome outcome;
    if (job.keepBookmarks || job.keepEncryption) {
        // When both are asked for, the reason names bookmarks.
        outcome.problem = {Problem::Kind::NeedsBuiltinEngine,
                           job.keepBookmarks ? QStringLiteral("keeping bookmarks")
                                             : QStringLiteral("keeping the file's password")};
        return outcome;
    }
    runner::Command command = PieceCommand(job.input, job.firstPage, job.lastPage, job.leftOut,
                                           job.writePath, job.password, m_tool);
    // With a final path, the tool writes to writePath and a shell script moves the piece to
    // finalPath only after the tool succeeds.
    if (!job.finalPath.isEmpty())
        command = LandingCommand(command, job.writePath, job.finalPath);
    runner::RunOptions options;
    options.onTick = tick;
    options.stop = &m_stop;
    options.keepErrorOutput = ToolErrorBytes;
    options.keepOpen = job.writeFd;
    // Unlike the queries, a piece's limit is scaled by the job's page count as well as the file's
    // size.
    options.timeLimit = m_limit.forFile(job.input, job.pageCount);
    const runner::RunResult run = runner::RunChild(command, options);
    outcome.started = run.started;
    // Stopped, timed out and not started are checked before any exit status.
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
        // landed is true only when the script has moved the piece; without a final path, the piece
        // stays at writePath.
        outcome.landed = !job.finalPath.isEmpty();
    }
    return outcome;
}

} // namespace tess::engine
