// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/pdftk/commands.h"
#include "engine/splitengine.h"
#include "engine/timelimit.h"
#include "runner/runner.h"
#include "util/paths.h"

#include <QString>

#include <atomic>

namespace tess::engine {

// The number of pages of the PDF (password "" for none), by running the tool
// and reading its dump back. 0 when no dump was written (tool missing, file
// unreadable, wrong password) or the dump holds no count it can vouch for
// (PageCountFromDump); also 0 when an old dump cannot be removed within a few
// seconds. Yields while it waits.
int GetPageCount(const QString& pdfPath, const QString& password);

// The same query with its reason: the tool's report and error output tell
// why a file cannot be read. `stop` (may be null) ends the tool early; a tool
// still at work after `timeLimit` milliseconds (0: no limit) is ended and
// gives Problem::TimedOut.
PageCount QueryPageCount(const QString& tool, const QString& pdfPath, const QString& password,
                         const std::atomic<bool>* stop = nullptr, qint64 timeLimit = 0);

// One run of a dump: the tool writes its report of the PDF into the file
// `dumpName` of the program's private temporary folder, removed first.
struct ToolDump {
    // The file is not one to read (InspectInput), the report has no place
    // to go (WriteFailed), or the tool was stopped, timed out or could not
    // be started.
    plan::Problem problem;
    bool ran = false; // false also when the old dump could not be removed
    QString path;     // the dump's path, "" when the tool wrote none
    QByteArray errorOutput;
    int exitCode = 0; // the tool's exit status, when it ran
};
ToolDump RunToolDump(const QString& tool, const QString& pdfPath, const QString& password,
                     const QString& operation, const QString& dumpName,
                     const std::atomic<bool>* stop, qint64 timeLimit);

// The bookmarks of a PDF from the tool's UTF-8 report ("dump_data_utf8",
// dump file "outline.txt"), with the problems of QueryPageCount when the
// report gives no page count.
Outline QueryOutline(const QString& tool, const QString& pdfPath, const QString& password,
                     const std::atomic<bool>* stop = nullptr, qint64 timeLimit = 0);

// The problem of a tool ended after `timeLimit` milliseconds, naming the
// whole seconds.
plan::Problem TimedOutProblem(qint64 timeLimit);

// Why a run of the tool gave nothing: it was stopped, outlasted
// `timeLimit` milliseconds, or could not be started. None when it ran to
// its end, whatever its status.
plan::Problem ToolRunProblem(const runner::RunResult& run, qint64 timeLimit);

// The engine that does every PDF operation through pdftk, one child process
// per query and per piece, waiting while the event loop runs.
class PdftkEngine : public SplitEngine {
public:
    explicit PdftkEngine(QString tool = util::ToolPath());

    const QString& tool() const { return m_tool; }

    PageCount pageCount(const QString& input, const QString& password) override;
    // A job that keeps bookmarks or encryption gives NeedsBuiltinEngine: the
    // tool's pieces never do.
    PieceOutcome writePiece(const PieceJob& job, const Tick& tick) override;
    // Unknown: every check would be a run of the tool, and the page count
    // that follows tells as much.
    PasswordCheck checkPassword(const QString& input, const QString& password) override;
    // From the tool's UTF-8 report (QueryOutline).
    Outline outline(const QString& input, const QString& password) override;
    void stop() override { m_stop = true; }
    void resetStop() override { m_stop = false; }

    void setTimeLimit(const ToolTimeLimit& limit) { m_limit = limit; }
    const ToolTimeLimit& timeLimit() const { return m_limit; }

private:
    QString m_tool;
    ToolTimeLimit m_limit;
    std::atomic<bool> m_stop = false;
};

} // namespace tess::engine
