#pragma once

#include <QList>
#include <QString>

#include <optional>

// The split plan: which pages of a file go into which output piece. Pure
// arithmetic on texts and numbers; the prompts live in everyn.h.
namespace tess::engine {

// One output piece of a file. `number` counts from 1 in plan order and names
// the piece's file. A range entry that gives no piece keeps its place in the
// plan with `error` set to the description to report; its bounds mean nothing
// and it is never written.
struct SplitPiece {
    int number = 0;
    double firstPage = 0;
    double lastPage = 0;
    QString error;

    bool isValid() const { return error.isEmpty(); }
    friend bool operator==(const SplitPiece&, const SplitPiece&) = default;
};

using Plan = QList<SplitPiece>;

// The N an every-N text holds when it is a whole number of at least 1.
std::optional<double> EveryNValue(const QString& everyN);

// Consecutive pieces of `everyN` pages over `pageCount` pages, the last piece
// ending on the last page. Throws RuntimeError when the page count is below 1
// or `everyN` is not a whole number of at least 1.
Plan PlanEveryN(int pageCount, double everyN);

// The N of an every-N text, for PlanEveryN. Throws RuntimeError naming the
// text when it holds no whole number of at least 1.
double ReadEveryN(const QString& everyN);

// One piece per comma-separated entry of the range text, in the order
// written, numbered by position. An entry is "first-last" (blanks around each
// bound ignored) or a single page ("7" is 7-7). Bounds are not compared with
// the page count or with each other. An empty entry, one with a second "-", or
// a bound that is not a whole number gives an invalid piece naming the entry.
// An empty text gives an empty plan. Never throws.
Plan PlanRanges(const QString& rangeText);

} // namespace tess::engine
