#pragma once

#include "engine/plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The whole batch planned as a run would plan it, with nothing written: what
// a dry run shows.
namespace tess::engine {

class SplitEngine;

struct PlannedFile {
    FilePlan plan;      // empty pieces when the file cannot be read
    Problem unreadable; // why the file cannot be read (pages below 1)
    bool readable() const { return plan.pages >= 1; }
};

// Page count and plan of every input, in order, with the same checks as the
// run (inputs never replaced, pieces of another input of the same name,
// bounds beyond a file, names too long). An in-process engine works off this
// thread, with the event loop running.
QList<PlannedFile> PlanBatch(SplitEngine& engine, const QStringList& inputs, const SplitMode& mode,
                             const QString& folder, const QString& password,
                             const PlanOptions& options = {});

// Runs `work`, a call of `engine`, on a worker thread while the event loop
// runs when the engine works in-process; a child-process engine keeps its
// own event loop and runs it here.
void RunEngineWork(SplitEngine& engine, const std::function<void()>& work);

// The plan of `input` (of `pages` pages), asking the engine what `mode`
// needs beyond the page count: the bookmarks, or the sizes of would-be
// pieces. When the engine cannot tell, the plan has no pieces and its
// problem says why. The engine's work runs off this thread when it allows,
// with the event loop running.
FilePlan PlanFile(SplitEngine& engine, BatchPlanner& planner, const QString& input, int pages,
                  const QString& password, const SplitMode& mode, const QString& folder);

// True when any file or piece of the batch has a problem.
bool HasProblems(const QList<PlannedFile>& batch);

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

} // namespace tess::engine
