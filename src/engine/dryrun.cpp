#include "engine/dryrun.h"

#include "engine/splitengine.h"
#include "util/numbers.h"

#include <algorithm>

namespace tess::engine {

QList<PlannedFile> PlanBatch(SplitEngine& engine, const QStringList& inputs, const SplitMode& mode,
                             const QString& folder, const QString& password) {
    BatchPlanner planner(inputs);
    QList<PlannedFile> batch;
    for (const QString& input : inputs) {
        PlannedFile file;
        file.plan.input = input;
        const PageCount count = engine.pageCount(input, password);
        engine.releaseFile(input);
        if (count.pages < 1) {
            file.unreadable = count.problem ? count.problem : Problem{Problem::Kind::Damaged, {}};
        } else {
            file.plan = planner.plan(input, count.pages, mode, folder);
        }
        batch.append(file);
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
            lines.append(file.plan.input + QStringLiteral(": cannot be read") +
                         (reason.isEmpty() || file.unreadable.kind == Problem::Kind::Damaged
                              ? QString()
                              : QStringLiteral(" (") + reason + u')'));
            continue;
        }
        const int count = static_cast<int>(file.plan.pieces.size());
        lines.append(
            file.plan.input + QStringLiteral(": ") + QString::number(file.plan.pages) +
            (file.plan.pages == 1 ? QStringLiteral(" page, ") : QStringLiteral(" pages, ")) +
            QString::number(count) +
            (count == 1 ? QStringLiteral(" piece") : QStringLiteral(" pieces")));
        for (const PlannedPiece& piece : file.plan.pieces) {
            const SplitPiece& b = piece.bounds;
            QString line = QStringLiteral("  ") + QString::number(b.number) + QStringLiteral(": ");
            if (!b.isValid()) {
                lines.append(line + QStringLiteral("no piece: ") + b.error);
                continue;
            }
            line += QStringLiteral("pages ") + util::ShortestDecimal(b.firstPage) + u'-' +
                    util::ShortestDecimal(b.lastPage) + QStringLiteral(" -> ") + piece.output;
            if (piece.problem)
                line += (piece.write ? QStringLiteral("  [") : QStringLiteral("  [not written: ")) +
                        ReasonText(piece.problem) + u']';
            lines.append(line);
        }
    }
    return lines;
}

} // namespace tess::engine
