#pragma once

#include "runner/runner.h"

#include <QString>
#include <QStringList>

// The page count of a PDF, asked of pdftk's data dump. The dump file is
// "pagecount.txt" in the program's private temporary folder; it is removed
// before each query and left in place after it.
namespace tess::engine {

// A file path as the tool must be given it: a relative path gets "./" in
// front, so that no file name ("-", "A=b.pdf", "output") is read as one of
// the tool's own words. Absolute paths and "" stay as they are.
QString ToolFileArgument(const QString& path);

// The tool run on one PDF: ["<pdf>", operation...] and no input; with a
// password ["A=<pdf>", "input_pw", "PROMPT", operation...] and the password
// and a line feed as the tool's input, so it never appears on a command line.
// The PDF's path as ToolFileArgument gives it. Program: the tool.
runner::Command ToolCommand(const QString& pdfPath, const QString& password,
                            const QStringList& operation);

// The dump command (ToolCommand), the paths given by ToolFileArgument.
// Without a password: ["<pdf>", "data_dump", "output", "<dump>"] and no
// input. With one: ["A=<pdf>", "input_pw", "PROMPT", "data_dump", "output",
// "<dump>"], and the password and a line feed as the tool's input.
runner::Command PageCountCommand(const QString& pdfPath, const QString& password,
                                 const QString& dumpPath);

// The number of pages of the PDF (password "" for none), by running the tool
// and reading its dump back. 0 when no dump was written (tool missing, file
// unreadable, wrong password) or the dump holds no count; also 0 when an old
// dump cannot be removed within a few seconds. Yields while it waits.
int GetPageCount(const QString& pdfPath, const QString& password);

// The whole file as text: "" when it does not exist or cannot be read,
// "empty file" when it has no bytes. A file whose first byte is 255 or 254 is
// read as UTF-16 code units, low byte first, its byte-order mark kept; any
// other as one Latin-1 character per byte.
QString ReadTextFile(const QString& path);

// The count after the first line of the dump file that begins with
// "NumberOfPages: " (a label further inside a line, as in a copied document
// title, does not count): the longest
// run from there of which every leading part reads as a number, rounded to a
// whole number (ties to even). 0 when the label is missing or is not
// followed by a number.
int ParsePageCount(const QString& dumpPath);

} // namespace tess::engine
