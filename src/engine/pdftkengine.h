#pragma once

#include "engine/splitengine.h"
#include "runner/runner.h"
#include "util/paths.h"

#include <QString>

#include <atomic>

namespace tess::engine {

// The tool run for one piece (ToolCommand): [input, "cat", "first-last",
// "output", output] and no input; with a password ["A=" input, "input_pw",
// "PROMPT", "cat", ...] and the password and a line feed on standard input.
// Paths are given as ToolFileArgument gives them; bounds in their shortest
// decimal form.
runner::Command PieceCommand(const QString& input, double firstPage, double lastPage,
                             const QString& output, const QString& password,
                             const QString& tool = util::ToolPath());

// `piece` run so that its output, `writePath`, is moved to `finalPath` when
// and only when the tool ends with status 0, even if this program has ended
// meanwhile (its window closed during a run). A small fixed script of
// /bin/sh does it; every path and argument reaches it as a positional
// parameter, never as shell words. When the tool fails and the program is
// gone, the script also removes the partial piece; while the program lives,
// the program looks at it first (a full disk shows there) and removes it.
runner::Command LandingCommand(const runner::Command& piece, const QString& writePath,
                               const QString& finalPath);

// How long one run of the tool may take before it is ended as hung (a FIFO
// it blocks on, a tool that never returns). The tool reads the whole file for
// every run, so the limit grows with the file: `base` plus `perPage` for each
// of its pages, counting at least one page for every `bytesPerPage` bytes
// (a page count is not known before the tool has given it).
struct ToolTimeLimit {
    qint64 baseMilliseconds = 120'000; // 0: no limit at all
    qint64 perPageMilliseconds = 50;
    qint64 bytesPerPage = 64;

    // The limit in milliseconds for `input` of `pages` pages (0 when not
    // known yet); 0 when there is no limit.
    qint64 forFile(const QString& input, int pages) const;
};

// The engine that does every PDF operation through pdftk, one child process
// per query and per piece, waiting while the event loop runs.
class PdftkEngine : public SplitEngine {
public:
    explicit PdftkEngine(QString tool = util::ToolPath());

    const QString& tool() const { return m_tool; }

    PageCount pageCount(const QString& input, const QString& password) override;
    // A job that keeps bookmarks gives NeedsBuiltinEngine: the tool's pieces
    // never do.
    PieceOutcome writePiece(const PieceJob& job, const Tick& tick) override;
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
