// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/batchplan.h"
#include "run/summary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The plan of a batch in words: as lines of text for the dry run, and as
// JSON for programs.
namespace tess::run {

// "cannot be read", with the reason when it says more than that.
QString UnreadableText(const PlannedFile& file);

// What the pages themselves decided of a file, as the dry run and the
// preview say it: its separator pages and the pages read by OCR.
QStringList MarkNotes(const plan::FilePlan& plan);

// What the gathering of a batch left out (folders not entered), by path.
using GatheringNotes = QList<std::pair<QString, plan::Problem>>;

// The plan as lines of text: each file with its page count, each piece with
// its pages, bookmark title and output path, every problem with its reason.
QStringList DescribeBatch(const QList<PlannedFile>& batch, const GatheringNotes& notes = {});

// The plan as a JSON document (UTF-8, ending in a line break), for programs:
//   {"files": [{"input", "pages" (null when unreadable), "readable",
//               "problem": {"kind", "reason"} or null,
//               "pieces": [{"number", "first", "last", "title", "name",
//                           "output", "write", "problem", "error"}]}],
//    "problems": true when any file or piece has a problem}
// "kind" is KindName, "reason" ReasonText. A range entry that gives no piece
// has its "error" text, "write" false and null bounds, names and outputs;
// "error" is null for every other piece, "title" null for a piece without a
// bookmark. Characters a terminal takes as controls are escaped (backslash, u, four hex digits).
QByteArray DescribeBatchJson(const QList<PlannedFile>& batch, const GatheringNotes& notes = {});

// What a run did, as a JSON document for programs (UTF-8, ending in a line
// break): the plan's form, each piece with "written" and, when it was not
// written, its "result" problem; the run's "end", its "folder", its counts
// and whether it "succeeded":
//   {"version": 1, "end", "folder", "succeeded", "files_listed", "pieces_planned",
//    "pieces_written", "files": [{"input", "pages", "readable", "problem",
//    "pieces": [{... as the plan ..., "written", "result"}]}]}
QByteArray DescribeRunJson(const SplitSummary& summary);

} // namespace tess::run
