// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/splitengine.h"
#include "plan/batchplanner.h"
#include "run/pagemarker.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The whole batch planned as a run would plan it, with nothing written: what
// a dry run shows.
namespace tess::run {

struct PlannedFile {
    plan::FilePlan plan;      // empty pieces when the file cannot be read
    plan::Problem unreadable; // why the file cannot be read (pages below 1)
    // What to know of the file beside its plan: read by repairing it (a
    // problem), split by the built-in engine in place of pdftk, pieces
    // written without the file's password (notes).
    QList<plan::Problem> notes;
    // What the plan read of the file (its bookmarks, its pages' marks), kept
    // to plan it again after cuts by hand without reading it again.
    plan::FileFacts facts;
    bool readable() const { return plan.pages >= 1; }
};

// What planning a file asks of the world: the engine, and for the modes
// that read the pages, the page marker (null: such files are not split), a
// stop flag and who hears of each page read (on this thread).
struct PlanTools {
    engine::SplitEngine& engine;
    PageMarker* marker = nullptr;
    const std::atomic<bool>* stop = nullptr;
    std::function<void(const QString& input, int page, int pages)> progress;
};

// Page count and plan of every input, in order, with the same checks as the
// run (inputs never replaced, pieces of another input of the same name,
// bounds beyond a file, names too long). An in-process engine works off this
// thread, with the event loop running.
QList<PlannedFile> PlanBatch(engine::SplitEngine& engine, const QStringList& inputs,
                             const plan::SplitMode& mode, const QString& folder,
                             const QString& password, const plan::PlanOptions& options = {});

// The same with each file's password from `passwordOf` (asked of the user,
// say), in the order of the files.
QList<PlannedFile> PlanBatch(const PlanTools& tools, const QStringList& inputs,
                             const plan::SplitMode& mode, const QString& folder,
                             const std::function<QString(const QString& input)>& passwordOf,
                             const plan::PlanOptions& options = {});

// Runs `work`, a call of `engine`, on a worker thread while the event loop
// runs when the engine works in-process; a child-process engine keeps its
// own event loop and runs it here.
void RunEngineWork(engine::SplitEngine& engine, const std::function<void()>& work);

// The plan of `input` (of `pages` pages), asking the engine what `mode`
// needs beyond the page count: the bookmarks, the sizes of would-be
// pieces, or the marks of its pages. When the engine cannot tell, the plan has no pieces and its
// problem says why. The engine's work runs off this thread when it allows,
// with the event loop running.
plan::FilePlan PlanFile(const PlanTools& tools, plan::BatchPlanner& planner, const QString& input,
                        int pages, const QString& password, const plan::SplitMode& mode,
                        const QString& folder);

// The batch planned again with `options` (new cuts by hand, say) from what
// was read of each file the first time: nothing is read or measured again.
// A file cut by size keeps its pieces unless it is cut by hand.
QList<PlannedFile> ReplanBatch(const QList<PlannedFile>& batch, const plan::SplitMode& mode,
                               const plan::PlanOptions& options);

// True when any file or piece of the batch has a problem.
bool HasProblems(const QList<PlannedFile>& batch);

} // namespace tess::run
