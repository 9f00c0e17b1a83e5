// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runner/runner.h"
#include "util/paths.h"

#include <QString>
#include <QStringList>

// Every command line of the tool pdftk that the program runs, as argument
// lists: built here and nowhere else, so that one table of tests shows them
// all. No path, password or range is ever read as one of the tool's words or
// as a shell word.
namespace tess::engine {

// A file path as the tool must be given it: a relative path gets "./" in
// front, so that no file name ("-", "A=b.pdf", "output") is read as one of
// the tool's own words. Absolute paths and "" stay as they are.
QString ToolFileArgument(const QString& path);

// The tool run on one PDF: ["<pdf>", operation...] and no input; with a
// password ["A=<pdf>", "input_pw", "PROMPT", operation...] and the password
// and a line feed as the tool's input, so it never appears on a command line.
// The PDF's path as ToolFileArgument gives it. Program: `tool`.
runner::Command ToolCommand(const QString& pdfPath, const QString& password,
                            const QStringList& operation, const QString& tool = util::ToolPath());

// The tool's `operation` ("data_dump", "dump_data_utf8") on the PDF, written
// to `dumpPath`: [pdf..., operation, "output", "<dump>"] as ToolCommand
// gives it.
runner::Command DumpCommand(const QString& pdfPath, const QString& password,
                            const QString& operation, const QString& dumpPath,
                            const QString& tool = util::ToolPath());

// The dump command (ToolCommand), the paths given by ToolFileArgument.
// Without a password: ["<pdf>", "data_dump", "output", "<dump>"] and no
// input. With one: ["A=<pdf>", "input_pw", "PROMPT", "data_dump", "output",
// "<dump>"], and the password and a line feed as the tool's input.
runner::Command PageCountCommand(const QString& pdfPath, const QString& password,
                                 const QString& dumpPath, const QString& tool = util::ToolPath());

// The tool run for one piece (ToolCommand): [input, "cat", "first-last",
// "output", output] and no input; with a password ["A=" input, "input_pw",
// "PROMPT", "cat", ...] and the password and a line feed on standard input.
// Pages in `leftOut` split the range in several ("1-3", "5-9"); a single
// page is "7-7". Paths are given as ToolFileArgument gives them; bounds in
// their shortest decimal form.
runner::Command PieceCommand(const QString& input, double firstPage, double lastPage,
                             const QList<int>& leftOut, const QString& output,
                             const QString& password, const QString& tool = util::ToolPath());

// `piece` run so that its output, `writePath`, is moved to `finalPath` when
// and only when the tool ends with status 0, even if this program has ended
// meanwhile (its window closed during a run). A small fixed script of
// /bin/sh does it; every path and argument reaches it as a positional
// parameter, never as shell words. When the tool fails and the program is
// gone, the script also removes the partial piece; while the program lives,
// the program looks at it first (a full disk shows there) and removes it.
runner::Command LandingCommand(const runner::Command& piece, const QString& writePath,
                               const QString& finalPath);

} // namespace tess::engine
