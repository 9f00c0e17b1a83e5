// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/splitengine.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reading what the tool pdftk reports: its data dump (page count and
// bookmarks) and the words of its error output. Pure text in, values out, so
// each rule is tested on recorded reports.
namespace tess::engine {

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
QList<plan::Bookmark> BookmarksFromDump(const QString& text, int pageCount);

// The page count of a report as the tool itself vouches for it. A document's
// own texts (its title, a bookmark title) are copied into the report as they
// are, line breaks and all, so a line that reads "NumberOfPages: 1" may be
// the document's words. The real count line is always there, so every line
// that begins with the label must give the same count, and the report must
// list a page record for each page from 1 to that count. Anything else gives
// Problem::BadPageCount; a count of 0 gives Problem::NoPages; a report
// without the label gives 0 pages and no problem (nothing was read).
PageCount PageCountFromDump(const QString& text);

// Why the tool could not read a file, from its error output; Damaged when the
// words are not known.
plan::Problem ReadProblemFromToolErrors(const QByteArray& errorOutput);

// The longest line of the tool's own words a reason shows, in characters.
inline constexpr int ToolLineLimit = 200;

// The first line of the tool's error output that begins "Error:" and does
// not hold `password` (the tool reads it on its input and must never show
// it), made safe for any terminal and window: read as UTF-8, every control,
// format and line-separating character a "?", cut to ToolLineLimit
// characters with "..." at the end. "" when there is none.
QString ToolErrorLine(const QByteArray& errorOutput, const QString& password);

// Why the tool could not read a file when its words are not known:
// ToolFailed with its ToolErrorLine, or with its exit status when it gave no
// such line.
plan::Problem ToolFailure(const QByteArray& errorOutput, int exitStatus, const QString& password);

// The whole file as text: "" when it does not exist or cannot be read,
// "empty file" when it has no bytes. A file whose first byte is 255 or 254 is
// read as UTF-16 code units, low byte first, its byte-order mark kept; any
// other as one Latin-1 character per byte.
QString ReadTextFile(const QString& path);

} // namespace tess::engine
