// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/batchplan.h"

#include "engine/splitengine.h"
#include "run/planfile.h"
#include "runner/runner.h"
#include "util/numbers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tess::run {

using engine::Outline;
using engine::PageCount;
using engine::PieceJob;
using engine::SplitEngine;

using plan::BatchPlanner;
using plan::FileFacts;
using plan::FilePlan;
using plan::MaxSize;
using plan::NeedsOutline;
using plan::PlanOptions;
using plan::Problem;
using plan::SplitMode;

void RunEngineWork(SplitEngine& engine, const std::function<void()>& work) {
    // An engine that works in this process has its work run through runner::WaitForWork, as page
    // reading is; any other engine has the work called directly on this thread.
    if (engine.inProcess())
        runner::WaitForWork(work);
    else
        work();
}

namespace {

// What the plan of `input` needs of the engine for `mode`; `problem` says
// why the engine cannot tell it.
FileFacts AskFileFacts(const PlanTools& tools, const QString& input, const QString& password,
                       const SplitMode& mode, int pages, const PlanOptions& options,
                       Problem& problem) {
    SplitEngine& engine = tools.engine;
    FileFacts facts;
    // The marks mode returns early because it needs neither outline nor sizes; a missing page
    // reader becomes a problem of this file alone.
    if (const auto* marks = std::get_if<plan::AtMarks>(&mode)) {
        if (!tools.marker) {
            problem = {Problem::Kind::NoPageReader, {}};
            return facts;
        }
        // The pages are read on a worker while the window stays alive; each
        // page read is heard of on this thread.
        const auto heard = tools.progress;
        // Progress is posted as a queued call on the application object, so `heard` runs on that
        // object's thread; `heard` and `input` are copied because the call runs later. Without a
        // listener or an application nothing is sent.
        QObject* here = QCoreApplication::instance();
        const PageProgress progress = [heard, here, input](int page, int count) {
            if (heard && here)
                QMetaObject::invokeMethod(
                    here, [heard, input, page, count] { heard(input, page, count); },
                    Qt::QueuedConnection);
        };
        PageMarks found;
        runner::WaitForWork(
            [&] { found = tools.marker->marks(input, password, *marks, tools.stop, progress); });
        // The reader's problem becomes the file's, and its marks are kept even so.
        problem = found.problem;
        facts.marks = found.marks;
        return facts;
    }
    if (NeedsOutline(mode)) {
        Outline outline;
        RunEngineWork(engine, [&] { outline = engine.outline(input, password); });
        // `problem` is set only here and in the marks branch; the caller passes it in empty.
        problem = outline.problem;
        facts.bookmarks = outline.bookmarks;
    }
    if (std::holds_alternative<MaxSize>(mode)) {
        SplitEngine* measurer = &engine;
        // The measure captures the engine by pointer and everything else by value; the planner
        // calls it later with a page span, and it returns what the engine measures for that piece.
        facts.measure = [measurer, input, password, pages, options](int first, int last) {
            PieceJob job;
            job.input = input;
            job.password = password;
            job.firstPage = first;
            job.lastPage = last;
            job.pageCount = pages;
            job.keepBookmarks = options.keepBookmarks;
            job.keepEncryption = options.keepEncryption;
            return measurer->measurePiece(job);
        };
    }
    return facts;
}

} // namespace

namespace {

FilePlan PlanFileWithFacts(const PlanTools& tools, BatchPlanner& planner, const QString& input,
                           int pages, const QString& password, const SplitMode& mode,
                           const QString& folder, FileFacts* factsRead);

} // namespace

FilePlan PlanFile(const PlanTools& tools, BatchPlanner& planner, const QString& input, int pages,
                  const QString& password, const SplitMode& mode, const QString& folder) {
    return PlanFileWithFacts(tools, planner, input, pages, password, mode, folder, nullptr);
}

namespace {

FilePlan PlanFileWithFacts(const PlanTools& tools, BatchPlanner& planner, const QString& input,
                           int pages, const QString& password, const SplitMode& mode,
                           const QString& folder, FileFacts* factsRead) {
    SplitEngine& engine = tools.engine;
    Problem problem;
    // A plan file's pieces are for the file as it was then.
    if (const auto* given = std::get_if<plan::Given>(&mode)) {
        const plan::GivenFile* file = given->find(input);
        const std::optional<FileStamp> now = StampOf(input);
        // A file is refused only if the plan recorded a size or a time and the file now differs in
        // it; the detail joins each difference, for example "size 1200 bytes, now 1300". An input
        // the plan does not list, or one with no stamp, goes on unchecked.
        if (file && now) {
            QStringList changed;
            if (file->size >= 0 && file->size != now->size)
                changed.append(QStringLiteral("size ") + QString::number(file->size) +
                               QStringLiteral(" bytes, now ") + QString::number(now->size));
            if (file->modifiedMs >= 0 && file->modifiedMs != now->modifiedMs)
                changed.append(QStringLiteral("modified ") + StampTimeText(file->modifiedMs) +
                               QStringLiteral(", now ") + StampTimeText(now->modifiedMs));
            if (!changed.isEmpty()) {
                FilePlan refused;
                refused.input = input;
                refused.folder = folder;
                refused.pages = pages;
                // The refused plan carries no pieces, and the engine is not asked about the file.
                refused.problem = {Problem::Kind::InputChanged, changed.join(QStringLiteral("; "))};
                return refused;
            }
        }
    }
    const FileFacts facts =
        AskFileFacts(tools, input, password, mode, pages, planner.options(), problem);
    FilePlan plan;
    // When the facts could not be read, the plan holds just the problem and no pieces.
    if (problem) {
        plan.input = input;
        plan.folder = folder;
        plan.pages = pages;
        plan.problem = problem;
    } else if (facts.measure) {
        // Sizing a plan writes pieces to memory: off this thread.
        RunEngineWork(engine, [&] { plan = planner.plan(input, pages, mode, folder, facts); });
    } else {
        plan = planner.plan(input, pages, mode, folder, facts);
    }
    // Only bookmarks and marks are handed back, so the measure and its engine pointer never
    // outlive this call; ReplanBatch works from these alone.
    if (factsRead) {
        factsRead->bookmarks = facts.bookmarks;
        factsRead->marks = facts.marks;
    }
    return plan;
}

} // namespace

QList<PlannedFile> PlanBatch(SplitEngine& engine, const QStringList& inputs, const SplitMode& mode,
                             const QString& folder, const QString& password,
                             const PlanOptions& options) {
    // Every input gets the same single password.
    const std::function<QString(const QString&)> same = [&password](const QString&) {
        return password;
    };
    // The tools hold only the engine; the other members are null or empty.
    return PlanBatch(PlanTools{engine, nullptr, nullptr, {}}, inputs, mode, folder, same, options);
}

QList<PlannedFile> PlanBatch(const PlanTools& tools, const QStringList& inputs,
                             const SplitMode& mode, const QString& folder,
                             const std::function<QString(const QString&)>& passwordOf,
                             const PlanOptions& options) {
    SplitEngine& engine = tools.engine;
    // The planner sees every input of the batch from the start, so it can check each piece against
    // the other inputs.
    BatchPlanner planner(inputs, options);
    QList<PlannedFile> batch;
    for (const QString& input : inputs) {
        PlannedFile file;
        file.plan.input = input;
        const QString password = passwordOf(input);
        PageCount count;
        RunEngineWork(engine, [&] { count = engine.pageCount(input, password); });
        // A file with no page it can count is marked unreadable and is not planned; the problem is
        // the count's own, or Damaged when the count gives none.
        if (count.pages < 1) {
            file.unreadable = count.problem ? count.problem : Problem{Problem::Kind::Damaged, {}};
        } else {
            file.plan = PlanFileWithFacts(tools, planner, input, count.pages, password, mode,
                                          folder, &file.facts);
            // The plan's notes come first, then the repaired, fallback and unencrypted notes;
            // ReplanBatch relies on this order to split them apart.
            file.notes += file.plan.notes;
            if (count.repaired)
                file.notes.append(count.repaired);
            if (count.byFallback)
                file.notes.append(count.fallbackReason);
            if (count.encrypted && !options.keepEncryption)
                file.notes.append({Problem::Kind::PiecesUnencrypted, {}});
        }
        // Kept open until planned: the outline and the sizes read it again.
        engine.releaseFile(input);
        batch.append(file);
        // A stop ends the batch after this file, so later inputs get no entry.
        if (count.problem.kind == Problem::Kind::Stopped)
            break;
    }
    return batch;
}

QList<PlannedFile> ReplanBatch(const QList<PlannedFile>& batch, const SplitMode& mode,
                               const PlanOptions& options) {
    QStringList inputs;
    for (const PlannedFile& file : batch)
        inputs.append(file.plan.input);
    // The planner is rebuilt over the same inputs in the same order, but with the new options.
    BatchPlanner planner(inputs, options);
    QList<PlannedFile> again;
    for (const PlannedFile& file : batch) {
        const QString& input = file.plan.input;
        const bool byHand = options.byHand.contains(input);
        // A file the mode could not cut keeps its problem unless cut by hand.
        if (!file.readable() || (file.plan.problem && file.plan.pieces.isEmpty() && !byHand)) {
            again.append(file);
            continue;
        }
        PlannedFile planned = file;
        // The kept facts hold no measure, so a size-limited file cannot be measured again. Its
        // earlier pieces are instead replanned as a one-input plan file under the new options,
        // which keeps their bounds.
        if (std::holds_alternative<MaxSize>(mode) && !byHand) {
            // The sizes were measured once: the same pieces again.
            plan::GivenFile given;
            for (const plan::PlannedPiece& piece : file.plan.pieces)
                given.pieces.append(piece.bounds);
            planned.plan = planner.plan(input, file.plan.pages, plan::Given{{{input, given}}},
                                        file.plan.folder, file.facts);
            // New piece i is paired with old piece i, the order in which the given list was built;
            // the size limit and any LargerThanLimit problem from measuring carry over unless the
            // replan found a problem of its own.
            for (qsizetype i = 0; i < planned.plan.pieces.size(); ++i) {
                plan::PlannedPiece& piece = planned.plan.pieces[i];
                piece.sizeLimit = file.plan.pieces.at(i).sizeLimit;
                const Problem& measured = file.plan.pieces.at(i).problem;
                if (!piece.problem && measured.kind == Problem::Kind::LargerThanLimit)
                    piece.problem = measured;
            }
            planned.plan.problem = file.plan.problem;
        } else {
            planned.plan = planner.plan(input, file.plan.pages, mode, file.plan.folder, file.facts);
        }
        // Separator and OCR pages come from the first reading and are copied over, because the
        // replan reads no page.
        planned.plan.separatorPages = file.plan.separatorPages;
        planned.plan.ocrPages = file.plan.ocrPages;
        // The notes of the file itself (repaired, split by the built-in
        // engine, pieces unencrypted) follow those of its plan.
        planned.notes = planned.plan.notes + file.notes.mid(file.plan.notes.size());
        again.append(planned);
    }
    return again;
}

bool HasProblems(const QList<PlannedFile>& batch) {
    // A batch has problems when any file is unreadable, its plan or one of its pieces has a
    // problem, or it was read by repair; other notes, such as PiecesUnencrypted, do not count.
    return std::any_of(batch.cbegin(), batch.cend(), [](const PlannedFile& file) {
        return !file.readable() || file.plan.problem || file.plan.hasProblems() ||
               std::any_of(file.notes.cbegin(), file.notes.cend(), [](const Problem& note) {
                   return note.kind == Problem::Kind::Repaired;
               });
    });
}

} // namespace tess::run
