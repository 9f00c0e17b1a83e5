/*
 * Turns an every-N text or a range text into a plan of numbered pieces. Both paths read bounds
 * through wholeNumber, which accepts only what util::ParseNumber reads with no fractional part.
 * The every-N path throws RuntimeError on bad input, while PlanRanges keeps each bad entry in its
 * place as an invalid piece carrying its message.
 */
#include "engine/splitplan.h"

#include "engine/texts.h"
#include "util/errortrap.h"
#include "util/numbers.h"

#include <cmath>

namespace tess::engine {

namespace {

// Removes blanks (code 32 only) at both ends.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> wholeNumber(const QString& text) {
    const std::optional<double> value = util::ParseNumber(text);
    // A value such as 2.5 fails because trunc gives 2; a failed parse gives nullopt as well.
    if (!value || *value != std::trunc(*value))
        return std::nullopt;
    return value;
}

SplitPiece rangePiece(int number, const QString& entry) {
    SplitPiece piece;
    piece.number = number;
    const qsizetype dash = entry.indexOf(u'-');
    // Without a dash both bounds come from the whole entry, so "7" gives 7-7; with one, only the
    // first dash splits, and a later dash makes the entry invalid below.
    const QString first = trimBlanks(dash < 0 ? entry : entry.left(dash));
    const QString last = trimBlanks(dash < 0 ? entry : entry.mid(dash + 1));
    const std::optional<double> firstPage = wholeNumber(first);
    const std::optional<double> lastPage = wholeNumber(last);
    if (!firstPage || !lastPage || (dash >= 0 && entry.indexOf(u'-', dash + 1) >= 0)) {
        piece.error = texts::BadRangeEntry(entry);
        return piece;
    }
    piece.firstPage = *firstPage;
    piece.lastPage = *lastPage;
    return piece;
}

} // namespace

std::optional<double> EveryNValue(const QString& everyN) {
    const std::optional<double> value = wholeNumber(everyN);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

double ReadEveryN(const QString& everyN) {
    const std::optional<double> value = EveryNValue(everyN);
    if (!value)
        throw RuntimeError(texts::BadEveryN(everyN));
    return *value;
}

Plan PlanEveryN(int pageCount, double everyN) {
    if (pageCount < 1)
        throw RuntimeError(texts::BadPageCount(pageCount));
    if (!(everyN >= 1) || everyN != std::trunc(everyN))
        throw RuntimeError(texts::BadEveryN(util::ShortestDecimal(everyN)));
    // For 10 pages in fours, ceil(2.5) gives 3 pieces: 1-4, 5-8 and 9-10, the last clamped to the
    // page count by the min below.
    const double pieces = std::ceil(pageCount / everyN);
    Plan plan;
    plan.reserve(static_cast<qsizetype>(pieces));
    for (int k = 1; k <= pieces; ++k) {
        const double first = (k - 1) * everyN + 1;
        const double last = std::min(k * everyN, static_cast<double>(pageCount));
        plan.append({k, first, last, {}});
    }
    return plan;
}

Plan PlanRanges(const QString& rangeText) {
    Plan plan;
    if (rangeText.isEmpty())
        return plan;
    const QStringList entries = rangeText.split(u',');
    for (qsizetype i = 0; i < entries.size(); ++i)
        plan.append(rangePiece(static_cast<int>(i + 1), entries.at(i)));
    return plan;
}

} // namespace tess::engine
