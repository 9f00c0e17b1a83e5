// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pdftk/commands.h"

#include "util/numbers.h"

namespace tess::engine {

namespace {

// $1 partial piece, $2 final path, the rest the tool and its arguments.
// "mv -T" never moves the piece into a folder that stands at the final path.
const QString LandingScript = QStringLiteral("part=$1; final=$2; shift 2\n"
                                             "\"$@\" && exec mv -fT -- \"$part\" \"$final\"\n"
                                             "status=$?\n"
                                             "kill -0 \"$PPID\" 2>/dev/null || rm -f -- \"$part\"\n"
                                             "exit \"$status\"\n");

} // namespace

// Only a leading "/" counts as absolute, so "-x.pdf" becomes "./-x.pdf" and is not taken as an
// option.
QString ToolFileArgument(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/'))
        return path;
    return QStringLiteral("./") + path;
}

runner::Command ToolCommand(const QString& pdfPath, const QString& password,
                            const QStringList& operation, const QString& tool) {
    const QString pdf = ToolFileArgument(pdfPath);
    runner::Command command;
    command.program = tool;
    if (password.isEmpty()) {
        command.arguments = QStringList{pdf} + operation;
    } else {
        command.arguments = QStringList{QStringLiteral("A=") + pdf, QStringLiteral("input_pw"),
                                        QStringLiteral("PROMPT")} +
                            operation;
        // The line feed ends the line the tool prompts for, and a non-ASCII password reaches it as
        // UTF-8 bytes.
        command.input = password.toUtf8() + '\n';
    }
    return command;
}

runner::Command DumpCommand(const QString& pdfPath, const QString& password,
                            const QString& operation, const QString& dumpPath,
                            const QString& tool) {
    // The dump path also goes through ToolFileArgument, so a relative dump name cannot be read as
    // one of the tool's words either.
    return ToolCommand(pdfPath, password,
                       {operation, QStringLiteral("output"), ToolFileArgument(dumpPath)}, tool);
}

runner::Command PageCountCommand(const QString& pdfPath, const QString& password,
                                 const QString& dumpPath, const QString& tool) {
    return DumpCommand(pdfPath, password, QStringLiteral("data_dump"), dumpPath, tool);
}

namespace {

QString PageRange(double first, double last) {
    return util::ShortestDecimal(first) + u'-' + util::ShortestDecimal(last);
}

// The runs of pages from `first` to `last` (either way) without `leftOut`.
QStringList PageRanges(double first, double last, const QList<int>& leftOut) {
    // With no left-out pages the bounds pass through untruncated, and first above last gives a
    // descending range.
    if (leftOut.isEmpty())
        return {PageRange(first, last)};
    QStringList ranges;
    const int step = first <= last ? 1 : -1;
    // runStart 0 means no run is open, which takes pages as numbered from 1.
    int runStart = 0;
    // The bounds are truncated, and the loop stops only when it reaches int(last), which the step
    // direction always does. Example: 1 to 9 leaving out {4}: page 1 opens a run, page 4 closes
    // "1-3", page 5 opens a new one, and the loop ends at 9.
    for (int page = int(first);; page += step) {
        const bool kept = !leftOut.contains(page);
        if (kept && runStart == 0)
            runStart = page;
        if (!kept && runStart != 0) {
            // page - step is the last kept page, whichever way the range runs.
            ranges.append(PageRange(runStart, page - step));
            runStart = 0;
        }
        if (page == int(last))
            break;
    }
    // The last run ends at `last` itself. When every page is left out, no range is added at all.
    if (runStart != 0)
        ranges.append(PageRange(runStart, last));
    return ranges;
}

} // namespace

runner::Command PieceCommand(const QString& input, double firstPage, double lastPage,
                             const QList<int>& leftOut, const QString& output,
                             const QString& password, const QString& tool) {
    QStringList arguments{QStringLiteral("cat")};
    arguments += PageRanges(firstPage, lastPage, leftOut);
    arguments += {QStringLiteral("output"), ToolFileArgument(output)};
    return ToolCommand(input, password, arguments, tool);
}

// When the tool succeeds, the shell execs mv, so the exit status is mv's. When it fails, the
// tool's status is kept, and kill -0 on the parent's pid decides whether the partial piece is
// removed.
runner::Command LandingCommand(const runner::Command& piece, const QString& writePath,
                               const QString& finalPath) {
    runner::Command command;
    // "tessaline-piece" becomes the script's $0, writePath its $1 and finalPath its $2. After
    // shift 2 the tool and its arguments remain as "$@".
    command.program = QStringLiteral("/bin/sh");
    command.arguments = QStringList{QStringLiteral("-c"),
                                    LandingScript,
                                    QStringLiteral("tessaline-piece"),
                                    writePath,
                                    finalPath,
                                    piece.program} +
                        piece.arguments;
    // The tool, run by the script as "$@", inherits the shell's standard input, so the password
    // still reaches its prompt.
    command.input = piece.input;
    return command;
}

} // namespace tess::engine
