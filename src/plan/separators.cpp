// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/separators.h"

#include <algorithm>

namespace tess::plan {

namespace {

// A separator is the span of pages the marks single out, counted from 1; `match` holds the mark's
// match for phrase and barcode pages and stays empty for runs of blank pages.
struct Separator {
    int first = 0; // pages from 1
    int last = 0;
    QString match;
};

QList<Separator> findSeparators(const QList<PageMark>& marks, const SeparatorOptions& options) {
    QList<Separator> separators;
    const int pages = int(marks.size());
    // Phrase and barcode separators are one page each, one for every page marked matched, found in
    // page order.
    if (options.kind != SeparatorKind::Blank) {
        for (int page = 1; page <= pages; ++page)
            if (marks.at(page - 1).matched)
                separators.append({page, page, marks.at(page - 1).match});
        return separators;
    }
    // A blankMin below 1 counts as 1. With blankMin 2 and pages 3, 4 and 7 blank, pages 3-4 make
    // one separator and page 7 alone makes none.
    const int least = std::max(1, options.blankMin);
    for (int page = 1; page <= pages;) {
        int end = page;
        while (end <= pages && marks.at(end - 1).blank)
            ++end;
        if (end - page >= least)
            separators.append({page, end - 1, QString()});
        // On a page that is not blank `end` equals `page`, so the step of one keeps the scan
        // moving; after a run it jumps past the whole run.
        page = std::max(end, page + 1);
    }
    return separators;
}

// A stretch of pages that becomes a piece unless no page of it is kept.
struct Stretch {
    int first = 0;
    int last = 0;
    QString match;
    bool beforeFirstSeparator = false;
};

QList<Stretch> stretches(const QList<Separator>& separators, int pages,
                         SeparatorHandling handling) {
    QList<Stretch> result;
    if (separators.isEmpty()) {
        result.append({1, pages, QString(), false});
        return result;
    }
    const qsizetype count = separators.size();
    // Under Last each separator closes the stretch before it and gives it its match: separators at
    // pages 3 and 6 of 8 give 1-3, 4-6 and 7-8, the last without a match.
    if (handling == SeparatorHandling::Last) {
        int previous = 0;
        for (const Separator& separator : separators) {
            result.append({previous + 1, separator.last, separator.match, false});
            previous = separator.last;
        }
        result.append({previous + 1, pages, QString(), false});
        return result;
    }
    // The pages before the first separator are flagged so that PlanSeparators can drop them when
    // all are blank; with a separator on page 1 this stretch is 1-0 and is skipped there.
    result.append({1, separators.first().first - 1, QString(), true});
    for (qsizetype i = 0; i < count; ++i) {
        const Separator& separator = separators.at(i);
        // Each stretch runs to the page before the next separator starts, or to the last page:
        // separators at 3 and 6 of 8 give 1-2, 3-5, 6-8 under First and 1-2, 4-5, 7-8 under Drop.
        const int end = i + 1 < count ? separators.at(i + 1).first - 1 : pages;
        const int start =
            handling == SeparatorHandling::First ? separator.first : separator.last + 1;
        result.append({start, end, separator.match, false});
    }
    return result;
}

} // namespace

QRegularExpression PhraseExpression(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

QRegularExpression BarcodeExpression(const QString& pattern) {
    return QRegularExpression(pattern);
}

SeparatorHandling DefaultSeparatorHandling(SeparatorKind kind) {
    return kind == SeparatorKind::Phrase ? SeparatorHandling::First : SeparatorHandling::Drop;
}

SeparatorPlan PlanSeparators(const QList<PageMark>& marks, const SeparatorOptions& options) {
    SeparatorPlan result;
    const int pages = int(marks.size());
    // No pages gives an empty plan, with noSeparator left false.
    if (pages == 0)
        return result;
    const QList<Separator> separators = findSeparators(marks, options);
    // Indexed by page number, so slot 0 stays unused.
    QList<bool> isSeparator(pages + 1, false);
    for (const Separator& separator : separators) {
        for (int page = separator.first; page <= separator.last; ++page) {
            isSeparator[page] = true;
            result.separatorPages.append(page);
        }
    }
    result.noSeparator = separators.isEmpty();
    const auto blank = [&](int page) { return marks.at(page - 1).blank; };
    for (const Stretch& stretch : stretches(separators, pages, options.handling)) {
        // Empty stretches are skipped here, such as a leading 1-0 or, under Last, the trailing
        // stretch when the last separator ends on the last page.
        if (stretch.first > stretch.last)
            continue;
        if (stretch.beforeFirstSeparator) {
            bool allBlank = true;
            for (int page = stretch.first; page <= stretch.last && allBlank; ++page)
                allBlank = blank(page);
            if (allBlank)
                continue;
        }
        QList<int> kept;
        QList<int> leftOut;
        for (int page = stretch.first; page <= stretch.last; ++page) {
            // Separator pages are kept even when blank, so a blank separator stays in its piece
            // under First or Last.
            if (options.dropBlank && blank(page) && !isSeparator[page])
                leftOut.append(page);
            else
                kept.append(page);
        }
        if (kept.isEmpty())
            continue;
        SplitPiece piece;
        // Numbers count only the pieces appended, so they stay consecutive from 1 whatever
        // stretches were skipped.
        piece.number = int(result.plan.size() + 1);
        // The piece spans its first to last kept page, so blank pages at its ends fall outside it
        // and only those in between are listed: stretch 4-9 with pages 4 and 7 blank gives pages
        // 5-9, leaving out 7.
        piece.firstPage = kept.first();
        piece.lastPage = kept.last();
        piece.match = stretch.match;
        for (int page : leftOut)
            if (page > kept.first() && page < kept.last())
                piece.leftOut.append(page);
        result.plan.append(piece);
    }
    return result;
}

} // namespace tess::plan
