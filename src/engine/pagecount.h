#pragma once

#include "engine/splitengine.h"
#include "runner/runner.h"
#include "util/paths.h"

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
    // The file is not one to read (InspectInput), or the tool was stopped,
    // timed out or could not be started.
    Problem problem;
    bool ran = false; // false also when the old dump could not be removed
    QString path;     // the dump's path, "" when the tool wrote none
    QByteArray errorOutput;
};
ToolDump RunToolDump(const QString& tool, const QString& pdfPath, const QString& password,
                     const QString& operation, const QString& dumpName,
                     const std::atomic<bool>* stop, qint64 timeLimit);

// The bookmarks of a PDF from the tool's UTF-8 report ("dump_data_utf8",
// dump file "outline.txt"), with the problems of QueryPageCount when the
// report gives no page count.
Outline QueryOutline(const QString& tool, const QString& pdfPath, const QString& password,
                     const std::atomic<bool>* stop = nullptr, qint64 timeLimit = 0);

// The bookmark records of a report: "BookmarkBegin", "BookmarkTitle: ",
// "BookmarkLevel: ", "BookmarkPageNumber: ", each on a line. The tool copies
// titles as they are (no entities in its UTF-8 report), line breaks and all,
// so a title runs on over following lines up to the first level and page
// lines that are followed by a line "BookmarkBegin", the page records
// ("PageMediaBegin") or the end. A record without all its fields, or with a
// level or page that is not a whole number, is left out; a page outside
// 1..`pageCount` becomes 0. What stays possible, as the report cannot tell
// them apart: a title that holds a line "BookmarkBegin" followed by one that
// begins "BookmarkTitle: " splits its record there, and one that holds whole
// level and page lines followed by "BookmarkBegin" or "PageMediaBegin" ends
// its record early.
QList<Bookmark> BookmarksFromDump(const QString& text, int pageCount);

// The problem of a tool ended after `timeLimit` milliseconds, naming the
// whole seconds.
Problem TimedOutProblem(qint64 timeLimit);

// Why a run of the tool gave nothing: it was stopped, outlasted
// `timeLimit` milliseconds, or could not be started. None when it ran to
// its end, whatever its status.
Problem ToolRunProblem(const runner::RunResult& run, qint64 timeLimit);

// The page count of a report as the tool itself vouches for it. A document's
// own texts (its title, a bookmark title) are copied into the report as they
// are, line breaks and all, so a line that reads "NumberOfPages: 1" may be
// the document's words. The real count line is always there, so every line
// that begins with the label must give the same count, and the report must
// list a page record for each page from 1 to that count. Anything else gives
// Problem::BadPageCount; a report without the label gives 0 pages and no
// problem (nothing was read).
PageCount PageCountFromDump(const QString& text);

// Why the tool could not read a file, from its error output; Damaged when the
// words are not known.
Problem ReadProblemFromToolErrors(const QByteArray& errorOutput);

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
