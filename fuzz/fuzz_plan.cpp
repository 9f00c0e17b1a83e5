// SPDX-License-Identifier: GPL-3.0-or-later
// The range text, the every-N entry and the plan made of them: pieces are
// numbered 1..K without a gap, an every-N plan never has more pieces than the
// file has pages and covers each page once, and a piece's output lies in the
// output folder under the piece's own name.
#include "fuzzsupport.h"
#include "plan/batchplanner.h"
#include "plan/naming.h"
#include "plan/pieces.h"
#include "run/everyn.h"
#include "run/texts.h"
#include "util/errortrap.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

namespace {

using tess::plan::Plan;

QString Text(FuzzedDataProvider& input) {
    const std::string bytes = input.ConsumeRandomLengthString(512);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool Whole(double value) {
    return std::isfinite(value) && value == std::trunc(value);
}

void CheckDense(const Plan& plan) {
    for (qsizetype i = 0; i < plan.size(); ++i)
        FUZZ_REQUIRE(plan.at(i).number == i + 1);
}

void CheckRanges(const QString& text) {
    const Plan plan = tess::plan::PlanRanges(text, 25);
    FUZZ_REQUIRE(plan.size() == (text.isEmpty() ? 0 : text.count(u',') + 1));
    CheckDense(plan);
    for (const tess::plan::SplitPiece& piece : plan) {
        if (piece.isValid())
            FUZZ_REQUIRE(Whole(piece.firstPage) && Whole(piece.lastPage));
    }
}

void CheckEveryN(int pages, double n) {
    Plan plan;
    try {
        plan = tess::plan::PlanEveryN(pages, n);
    } catch (const tess::RuntimeError&) {
        FUZZ_REQUIRE(pages < 1 || !(n >= 1) || !Whole(n));
        return;
    }
    FUZZ_REQUIRE(pages >= 1 && n >= 1 && Whole(n));
    FUZZ_REQUIRE(!plan.isEmpty() && plan.size() <= pages);
    CheckDense(plan);
    double next = 1;
    for (const tess::plan::SplitPiece& piece : plan) {
        FUZZ_REQUIRE(piece.isValid() && piece.firstPage == next);
        FUZZ_REQUIRE(piece.lastPage >= piece.firstPage && piece.lastPage - piece.firstPage < n);
        next = piece.lastPage + 1;
    }
    FUZZ_REQUIRE(plan.last().lastPage == pages);
}

// The N the user types for "every N pages": asked until usable, kept for
// the rest of the run.
void CheckAskedN(const QString& typed, QString everyN) {
    fuzzsupport::NullUi ui;
    ui.answer = typed;
    // An answer that cannot be used would be asked again, so it is given
    // once and then cancelled.
    if (!tess::plan::EveryNValue(everyN) && !tess::plan::EveryNValue(typed))
        ui.answer.clear();
    const std::optional<double> n = tess::run::AskEveryNValue(ui, everyN);
    if (n) {
        FUZZ_REQUIRE(*n >= 1 && Whole(*n) && tess::plan::EveryNValue(everyN) == n);
        FUZZ_REQUIRE(tess::plan::ReadEveryN(everyN) == *n);
    }
}

// Pieces that run over every page once, in order, none empty.
void CheckCovers(const Plan& plan, int pages) {
    CheckDense(plan);
    double next = 1;
    for (const tess::plan::SplitPiece& piece : plan) {
        FUZZ_REQUIRE(piece.isValid() && piece.firstPage == next && piece.lastPage >= next);
        next = piece.lastPage + 1;
    }
    FUZZ_REQUIRE(plan.isEmpty() || next == pages + 1);
}

void CheckParts(int pages, int parts) {
    const Plan plan = tess::plan::PlanParts(pages, parts);
    if (pages < 1 || parts < 1) {
        FUZZ_REQUIRE(plan.isEmpty());
        return;
    }
    FUZZ_REQUIRE(plan.size() == std::min(pages, parts));
    CheckCovers(plan, pages);
    // Sizes differ by at most one, the larger first.
    for (qsizetype i = 1; i < plan.size(); ++i) {
        const double before = plan.at(i - 1).lastPage - plan.at(i - 1).firstPage;
        const double now = plan.at(i).lastPage - plan.at(i).firstPage;
        FUZZ_REQUIRE(before == now || before == now + 1);
    }
    FUZZ_REQUIRE(plan.first().lastPage - plan.first().firstPage <=
                 plan.last().lastPage - plan.last().firstPage + 1);
}

void CheckBookmarks(FuzzedDataProvider& input, int pages) {
    QList<tess::plan::Bookmark> marks;
    const int count = input.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < count; ++i)
        marks.append({QString::number(i), input.ConsumeIntegralInRange<int>(-1, 6),
                      input.ConsumeIntegralInRange<int>(-1, pages + 2)});
    const int level = input.ConsumeIntegralInRange<int>(1, 6);
    const Plan plan = tess::plan::PlanBookmarks(pages, marks, level);
    const bool any = std::any_of(marks.cbegin(), marks.cend(), [&](const auto& mark) {
        return mark.level == level && mark.page >= 1 && mark.page <= pages;
    });
    FUZZ_REQUIRE(plan.isEmpty() != any);
    CheckCovers(plan, pages);
    // Every piece but one before the first bookmark starts at a bookmark
    // of the level or above, and carries its title.
    for (const tess::plan::SplitPiece& piece : plan) {
        const bool atMark = std::any_of(marks.cbegin(), marks.cend(), [&](const auto& mark) {
            return mark.page == piece.firstPage && mark.level >= 1 && mark.level <= level &&
                   mark.title == piece.title;
        });
        FUZZ_REQUIRE(atMark || (piece.number == 1 && piece.title.isEmpty()));
    }
}

void CheckSize(FuzzedDataProvider& input, int pages) {
    QList<qint64> sizes;
    for (int page = 0; page < pages; ++page)
        sizes.append(input.ConsumeIntegralInRange<qint64>(0, 1000));
    const qint64 overhead = input.ConsumeIntegralInRange<qint64>(0, 500);
    const qint64 limit = input.ConsumeIntegralInRange<qint64>(0, 5000);
    const auto measure = [&](int first, int last) {
        FUZZ_REQUIRE(first >= 1 && first <= last && last <= pages);
        qint64 bytes = overhead;
        for (int page = first; page <= last; ++page)
            bytes += sizes.at(page - 1);
        return tess::plan::PieceSize{bytes, {}};
    };
    const tess::plan::SizePlan plan = tess::plan::PlanBySize(pages, limit, measure);
    FUZZ_REQUIRE(!plan.problem);
    CheckCovers(plan.plan, pages);
    for (const tess::plan::SplitPiece& piece : plan.plan) {
        const int first = static_cast<int>(piece.firstPage);
        const int last = static_cast<int>(piece.lastPage);
        const bool over = plan.oversized.contains(piece.number);
        // Within the limit, or a page alone that is over it on its own.
        FUZZ_REQUIRE(over ? first == last && measure(first, last).bytes > limit
                          : measure(first, last).bytes <= limit);
        // As large as fits: one page more would be over the limit.
        if (last < pages)
            FUZZ_REQUIRE(measure(first, last + 1).bytes > limit);
    }
}

// The batch plan of one input: pieces as the plan gives them, each output
// named after the input in the chosen folder.
void CheckBatchPlan(const QString& name, int pages, const tess::plan::SplitMode& mode) {
    const QString input = fuzzsupport::WorkFolder() + u'/' + name;
    const QString folder = fuzzsupport::WorkFolder() + QStringLiteral("/out");
    tess::plan::BatchPlanner planner({input});
    tess::plan::FilePlan plan;
    try {
        plan = planner.plan(input, pages, mode, folder);
    } catch (const tess::RuntimeError&) {
        FUZZ_REQUIRE(std::holds_alternative<tess::plan::EveryN>(mode));
        return;
    }
    if (std::holds_alternative<tess::plan::EveryN>(mode))
        FUZZ_REQUIRE(plan.pieces.size() <= pages);
    for (qsizetype i = 0; i < plan.pieces.size(); ++i) {
        const tess::plan::PlannedPiece& piece = plan.pieces.at(i);
        FUZZ_REQUIRE(piece.bounds.number == i + 1);
        if (!piece.bounds.isValid()) {
            FUZZ_REQUIRE(!piece.write);
            continue;
        }
        FUZZ_REQUIRE(piece.name == tess::plan::MakePieceName(input, piece.bounds.number));
        FUZZ_REQUIRE(!piece.name.contains(u'/'));
        FUZZ_REQUIRE(piece.output == folder + u'/' + piece.name);
        const double low = std::min(piece.bounds.firstPage, piece.bounds.lastPage);
        const double high = std::max(piece.bounds.firstPage, piece.bounds.lastPage);
        const bool beyond = low < 1 || high > pages;
        FUZZ_REQUIRE(!piece.write ||
                     beyond == (piece.problem.kind == tess::plan::Problem::Kind::BeyondFile));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Page counts as large as a real file's; a count is never above the
    // page records of the tool's report.
    const int pages = input.ConsumeIntegralInRange<int>(-2, 20000);
    const double n = input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                         : input.ConsumeIntegralInRange<int>(-2, 200000);
    const QString entry = Text(input); // the every-N text of an earlier answer
    const QString typed = Text(input);
    QString name = Text(input).remove(u'/');
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("input.pdf");
    const QString text = Text(input);

    CheckRanges(text);
    CheckEveryN(pages, n);
    CheckAskedN(typed, entry);
    if (const std::optional<double> everyN = tess::plan::EveryNValue(text))
        CheckEveryN(pages, *everyN);
    // The batch plan looks at the disk for every piece: smaller files keep
    // the runs quick.
    const int batchPages = std::min(pages, 2000);
    CheckBatchPlan(name, batchPages, tess::plan::Ranges{text});
    CheckBatchPlan(name, batchPages, tess::plan::EveryN{n});
    CheckParts(pages, input.ConsumeIntegralInRange<int>(-1, 25000));
    CheckBookmarks(input, std::max(1, std::min(pages, 300)));
    CheckSize(input, std::max(1, std::min(pages, 200)));
    return 0;
}
