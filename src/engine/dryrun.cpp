/*
 * Plans a batch of splits without writing any piece, for a dry run. PlanBatch counts each input's
 * pages through the engine, and PlanFile gathers what the mode needs beyond that count (bookmarks,
 * or a way to size would-be pieces) and hands it to one BatchPlanner shared by the whole batch.
 * HasProblems and DescribeBatch then read the resulting list of PlannedFile. An in-process
 * engine's calls run through runner::WaitForWork, while a child-process engine is called directly
 * on this thread.
 */
#include "engine/dryrun.h"

#include "engine/splitengine.h"
#include "runner/runner.h"
#include "util/numbers.h"

#include <algorithm>

namespace tess::engine {

namespace {

// What the plan of `input` needs of the engine for `mode`; `problem` says
// why the engine cannot tell it.
FileFacts AskFileFacts(SplitEngine& engine, const QString& input, const QString& password,
                       const SplitMode& mode, int pages, bool keepBookmarks, Problem& problem) {
    // For a mode that needs neither bookmarks nor sizes, the facts stay empty and `problem` is
    // left as the caller gave it.
    FileFacts facts;
    if (NeedsOutline(mode)) {
        Outline outline;
        if (engine.inProcess())
            runner::WaitForWork([&] { outline = engine.outline(input, password); });
        else
            outline = engine.outline(input, password);
        // A failed outline leaves its problem here, and PlanFile then plans no pieces for the
        // file.
        problem = outline.problem;
        facts.bookmarks = outline.bookmarks;
    }
    if (std::holds_alternative<MaxSize>(mode)) {
        SplitEngine* measurer = &engine;
        // The engine is captured by pointer, so it must outlive these facts. The planner calls
        // this with a piece's bounds: (1, 40) measures a piece of pages 1 to 40 of the file's
        // `pages`.
        facts.measure = [measurer, input, password, pages, keepBookmarks](int first, int last) {
            PieceJob job;
            job.input = input;
            job.password = password;
            job.firstPage = first;
            job.lastPage = last;
            job.pageCount = pages;
            job.keepBookmarks = keepBookmarks;
            return measurer->measurePiece(job);
        };
    }
    return facts;
}

} // namespace

FilePlan PlanFile(SplitEngine& engine, BatchPlanner& planner, const QString& input, int pages,
                  const QString& password, const SplitMode& mode, const QString& folder) {
    Problem problem;
    const FileFacts facts = AskFileFacts(engine, input, password, mode, pages,
                                         planner.options().keepBookmarks, problem);
    FilePlan plan;
    // A file whose facts the engine cannot give keeps its input, folder and page count but gets no
    // pieces.
    if (problem) {
        plan.input = input;
        plan.folder = folder;
        plan.pages = pages;
        plan.problem = problem;
    } else if (engine.inProcess() && facts.measure) {
        // Sizing a plan writes pieces to memory: off this thread.
        runner::WaitForWork([&] { plan = planner.plan(input, pages, mode, folder, facts); });
    } else {
        plan = planner.plan(input, pages, mode, folder, facts);
    }
    return plan;
}

QList<PlannedFile> PlanBatch(SplitEngine& engine, const QStringList& inputs, const SplitMode& mode,
                             const QString& folder, const QString& password,
                             const PlanOptions& options) {
    // One planner serves every input, so checks between inputs, such as pieces of another input
    // with the same name, see the whole batch.
    BatchPlanner planner(inputs, options);
    QList<PlannedFile> batch;
    for (const QString& input : inputs) {
        PlannedFile file;
        file.plan.input = input;
        const PageCount count = engine.pageCount(input, password);
        engine.releaseFile(input);
        if (count.pages < 1) {
            // A count below 1 that carries no problem is treated as a damaged file.
            file.unreadable = count.problem ? count.problem : Problem{Problem::Kind::Damaged, {}};
        } else {
            file.plan = PlanFile(engine, planner, input, count.pages, password, mode, folder);
        }
        batch.append(file);
        // On a stop, this file's entry is kept but no later input is counted or planned.
        if (count.problem.kind == Problem::Kind::Stopped)
            break;
    }
    return batch;
}

bool HasProblems(const QList<PlannedFile>& batch) {
    return std::any_of(batch.cbegin(), batch.cend(), [](const PlannedFile& file) {
        return !file.readable() || file.plan.hasProblems();
    });
}

QStringList DescribeBatch(const QList<PlannedFile>& batch) {
    QStringList lines;
    for (const PlannedFile& file : batch) {
        if (!file.readable()) {
            const QString reason = ReasonText(file.unreadable);
            // A damaged file gets a bare "cannot be read". Any other reason that has text follows
            // in parentheses.
            lines.append(file.plan.input + QStringLiteral(": cannot be read") +
                         (reason.isEmpty() || file.unreadable.kind == Problem::Kind::Damaged
                              ? QString()
                              : QStringLiteral(" (") + reason + u')'));
            continue;
        }
        const int count = static_cast<int>(file.plan.pieces.size());
        // A file of 1 page planned as 3 pieces gives "a.pdf: 1 page, 3 pieces".
        lines.append(
            file.plan.input + QStringLiteral(": ") + QString::number(file.plan.pages) +
            (file.plan.pages == 1 ? QStringLiteral(" page, ") : QStringLiteral(" pages, ")) +
            QString::number(count) +
            (count == 1 ? QStringLiteral(" piece") : QStringLiteral(" pieces")));
        for (const PlannedPiece& piece : file.plan.pieces) {
            const SplitPiece& b = piece.bounds;
            QString line = QStringLiteral("  ") + QString::number(b.number) + QStringLiteral(": ");
            // A range entry that gives no piece shows its error in place of pages and output.
            if (!b.isValid()) {
                lines.append(line + QStringLiteral("no piece: ") + b.error);
                continue;
            }
            line += QStringLiteral("pages ") + util::ShortestDecimal(b.firstPage) + u'-' +
                    util::ShortestDecimal(b.lastPage) + QStringLiteral(" -> ") + piece.output;
            // A piece still written shows its problem in brackets. One that is skipped is marked
            // "not written" before the reason.
            if (piece.problem)
                line += (piece.write ? QStringLiteral("  [") : QStringLiteral("  [not written: ")) +
                        ReasonText(piece.problem) + u']';
            lines.append(line);
        }
    }
    return lines;
}

} // namespace tess::engine
