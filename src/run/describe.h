#pragma once

#include "run/batchplan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The plan of a batch in words: as lines of text for the dry run, and as
// JSON for programs.
namespace tess::run {

// "cannot be read", with the reason when it says more than that.
QString UnreadableText(const PlannedFile& file);

// The plan as lines of text: each file with its page count, each piece with
// its pages, bookmark title and output path, every problem with its reason.
QStringList DescribeBatch(const QList<PlannedFile>& batch);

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
QByteArray DescribeBatchJson(const QList<PlannedFile>& batch);

} // namespace tess::run
