// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/pieces.h"

#include "plan/texts.h"
#include "util/errortrap.h"
#include "util/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess::plan {

QString PageNumbers(const QList<int>& pages) {
    QStringList numbers;
    for (int page : pages)
        numbers.append(QString::number(page));
    return numbers.join(QStringLiteral(", "));
}

// Example: pages 1 to 5 with leftOut {3} give "1-5 without 3"; a one-page piece shows only its
// first bound, and no " without" part is added when leftOut is empty.
QString BoundsText(const SplitPiece& piece) {
    QString text = util::ShortestDecimal(piece.firstPage);
    if (piece.lastPage != piece.firstPage)
        text += u'-' + util::ShortestDecimal(piece.lastPage);
    if (!piece.leftOut.isEmpty())
        text += QStringLiteral(" without ") + PageNumbers(piece.leftOut);
    return text;
}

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
    // Text ParseNumber cannot read, or a value with a fraction such as 2.5, gives nothing; any
    // other value comes back as the double it parsed to.
    if (!value || *value != std::trunc(*value))
        return std::nullopt;
    return value;
}

// A bound of a range entry: a whole number, "end" for the last page, or,
// when the entry has a dash and the bound is left out, `open`.
std::optional<double> rangeBound(const QString& text, int pageCount, std::optional<double> open) {
    // An empty bound is accepted only as the open value; with no dash, or with both sides empty,
    // the caller passes nothing and the entry fails.
    if (text.isEmpty())
        return open;
    // In RangeTextProblem the count is the largest int, so "end" there never reads as a page below
    // 1.
    if (text.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
        return pageCount;
    return wholeNumber(text);
}

SplitPiece rangePiece(int number, const QString& entry, int pageCount) {
    SplitPiece piece;
    piece.number = number;
    const qsizetype dash = entry.indexOf(u'-');
    const QString first = trimBlanks(dash < 0 ? entry : entry.left(dash));
    const QString last = trimBlanks(dash < 0 ? entry : entry.mid(dash + 1));
    // Open means a dash with exactly one side filled: "5-" runs from 5 to pageCount and "-3" from
    // 1 to 3, while "-" alone has no bound and fails.
    const bool open = dash >= 0 && (first.isEmpty() != last.isEmpty());
    const std::optional<double> firstPage =
        rangeBound(first, pageCount, open ? std::optional<double>(1) : std::nullopt);
    const std::optional<double> lastPage =
        rangeBound(last, pageCount, open ? std::optional<double>(pageCount) : std::nullopt);
    // A second dash, as in "1-2-3", makes the entry invalid; a failed piece keeps its number and 0
    // bounds and carries the error naming the entry as typed.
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
    // Whole values below 1, such as 0, give nothing too.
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
    // Written as !(everyN >= 1) so that NaN, which compares false with everything, is refused as
    // well.
    if (!(everyN >= 1) || everyN != std::trunc(everyN))
        throw RuntimeError(texts::BadEveryN(util::ShortestDecimal(everyN)));
    // Example: 10 pages by 3 gives ceil(3.33) = 4 pieces, 1-3, 4-6, 7-9 and 10-10, the last cut
    // short by the min below.
    const double pieces = std::ceil(pageCount / everyN);
    Plan plan;
    plan.reserve(static_cast<qsizetype>(pieces));
    for (int k = 1; k <= pieces; ++k) {
        const double first = (k - 1) * everyN + 1;
        const double last = std::min(k * everyN, static_cast<double>(pageCount));
        plan.append({k, first, last, {}, {}});
    }
    return plan;
}

Plan PlanRanges(const QString& rangeText, int pageCount) {
    Plan plan;
    // Without this check split would give one empty entry and so one invalid piece; an empty text
    // gives no piece instead.
    if (rangeText.isEmpty())
        return plan;
    // Empty parts are kept, so "1-3,,5" gives three pieces, the second invalid, and numbering
    // follows position.
    const QStringList entries = rangeText.split(u',');
    for (qsizetype i = 0; i < entries.size(); ++i)
        plan.append(rangePiece(static_cast<int>(i + 1), entries.at(i), pageCount));
    return plan;
}

std::optional<QString> RangeTextProblem(const QString& rangeText) {
    if (trimBlanks(rangeText).isEmpty())
        return texts::NoRanges;
    // "end" counts as a page beyond any whole number typed.
    const int anyCount = std::numeric_limits<int>::max();
    const QStringList entries = rangeText.split(u',');
    for (const QString& entry : entries) {
        const QString shown = trimBlanks(entry);
        // An empty entry is reported with the whole text, since the entry itself shows nothing.
        if (shown.isEmpty())
            return texts::EmptyRange(rangeText.trimmed());
        const SplitPiece piece = rangePiece(1, entry, anyCount);
        if (!piece.isValid())
            return texts::NotARange(shown);
        // "0-4" is read but refused here; the order of the two bounds and any file's page count
        // are not checked.
        if (piece.firstPage < 1 || piece.lastPage < 1)
            return texts::PageZero(shown);
    }
    return std::nullopt;
}

std::optional<QString> EveryNProblem(double n) {
    // isfinite keeps out infinity, which equals its own truncation; NaN already fails n >= 1.
    if (n >= 1 && n == std::trunc(n) && std::isfinite(n))
        return std::nullopt;
    return texts::NotAnEveryN(util::ShortestDecimal(n));
}

Plan PlanParts(int pageCount, int parts) {
    Plan plan;
    if (pageCount < 1 || parts < 1)
        return plan;
    // With fewer pages than parts each page is a piece: 3 pages in 5 parts gives 3 pieces.
    parts = std::min(parts, pageCount);
    const int size = pageCount / parts;
    const int larger = pageCount % parts; // the first pieces get one page more
    int first = 1;
    for (int k = 1; k <= parts; ++k) {
        // Example: 10 pages in 3 parts gives size 3 and larger 1, so pieces 1-4, 5-7 and 8-10.
        const int pages = size + (k <= larger ? 1 : 0);
        plan.append({k, double(first), double(first + pages - 1), {}, {}});
        first += pages;
    }
    return plan;
}

Plan PlanBookmarks(int pageCount, const QList<Bookmark>& bookmarks, int level) {
    QList<Bookmark> cuts;
    bool levelFound = false;
    for (const Bookmark& bookmark : bookmarks) {
        // Bookmarks off the file's pages, deeper than `level` or below level 1 are dropped before
        // sorting.
        if (bookmark.page < 1 || bookmark.page > pageCount || bookmark.level > level ||
            bookmark.level < 1)
            continue;
        levelFound = levelFound || bookmark.level == level;
        cuts.append(bookmark);
    }
    Plan plan;
    // Bookmarks only of levels above `level` are not enough; this check also keeps cuts from being
    // empty when cuts.first() is read below.
    if (!levelFound)
        return plan;
    // An outline need not follow the pages; the first bookmark of a page
    // names its piece.
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const Bookmark& a, const Bookmark& b) { return a.page < b.page; });
    const auto add = [&](int first, int last, const QString& title) {
        plan.append({int(plan.size() + 1), double(first), double(last), {}, title});
    };
    if (cuts.first().page > 1)
        add(1, cuts.first().page - 1, QString());
    // Example: 10 pages with "A" and "B" on page 3 and "C" on page 7 give 1-2 untitled, 3-6 "A"
    // and 7-10 "C"; the stable sort keeps "A" ahead of "B".
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        if (i > 0 && cuts.at(i).page == cuts.at(i - 1).page)
            continue;
        qsizetype next = i + 1;
        while (next < cuts.size() && cuts.at(next).page == cuts.at(i).page)
            ++next;
        add(cuts.at(i).page, next < cuts.size() ? cuts.at(next).page - 1 : pageCount,
            cuts.at(i).title);
    }
    return plan;
}

SizePlan PlanBySize(int pageCount, qint64 limit, const MeasurePiece& measure) {
    SizePlan result;
    int first = 1;
    while (first <= pageCount) {
        const auto measured = [&](int last) -> std::optional<qint64> {
            const PieceSize size = measure(first, last);
            if (size.problem) {
                // The problem is stored before returning, so the caller gets it together with the
                // pieces planned up to that point.
                result.problem = size.problem;
                return std::nullopt;
            }
            return size.bytes;
        };
        // Grow the piece by doubling until it is too large, then halve the
        // gap: a few measures a piece, and every piece of more than one page
        // was measured within the limit as it is.
        const std::optional<qint64> single = measured(first);
        if (!single)
            return result;
        int good = first;
        qint64 goodSize = *single;
        int bad = pageCount + 1;
        // A page over the limit on its own skips the search: good stays at first and the page
        // becomes an oversized piece alone.
        if (*single <= limit) {
            // Example from page 1: steps 1, 2 and 4 measure 1-2, 1-4 and 1-8; if 1-8 is too large,
            // good is 4 and bad 8, and halving then measures 1-6, then 1-5 or 1-7.
            for (int step = 1; good < pageCount;) {
                // Ends are worked out in qint64 and capped at pageCount, so good + step and the
                // doubled step cannot overflow int.
                const int last = static_cast<int>(std::min<qint64>(qint64(good) + step, pageCount));
                const std::optional<qint64> size = measured(last);
                if (!size)
                    return result;
                if (*size > limit) {
                    bad = last;
                    break;
                }
                good = last;
                goodSize = *size;
                step = static_cast<int>(std::min<qint64>(qint64(step) * 2, pageCount));
            }
            // Good stays within the limit and bad over it or past the file; when growth reached
            // the last page, bad - good is already 1 and nothing more is measured.
            while (bad - good > 1) {
                const int middle = good + (bad - good) / 2;
                const std::optional<qint64> size = measured(middle);
                if (!size)
                    return result;
                if (*size > limit) {
                    bad = middle;
                } else {
                    good = middle;
                    goodSize = *size;
                }
            }
        }
        const int number = static_cast<int>(result.plan.size() + 1);
        result.plan.append({number, double(first), double(good), {}, {}});
        result.sizes.append(goodSize);
        // Only a single page measured over the limit lands here, since a longer piece is kept only
        // after it was measured within the limit.
        if (goodSize > limit)
            result.oversized.append(number);
        first = good + 1;
    }
    return result;
}

} // namespace tess::plan
