// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/handcuts.h"

#include <QStringList>

#include <algorithm>

namespace tess::plan {

Plan PageCuts::pieces() const {
    Plan result;
    int start = 1;
    // A cut after page g, or the last page, closes a run. Cuts at 0 or past the last page are
    // never reached.
    for (int page = 1; page <= pages; ++page) {
        if (page < pages && !cuts.contains(page))
            continue;
        // Pages start..page, without those left out at either end.
        int first = start;
        int last = page;
        // Left-out pages are trimmed from both ends. For example, a run of 1 to 6 with pages 1 and
        // 6 left out gives a piece of 2 to 5.
        while (first <= last && out.contains(first))
            ++first;
        while (last >= first && out.contains(last))
            --last;
        if (first <= last) {
            SplitPiece piece;
            piece.number = int(result.size() + 1);
            piece.firstPage = first;
            piece.lastPage = last;
            // Only pages strictly inside the piece can be left out here, since the ends were
            // trimmed above.
            for (int inside = first + 1; inside < last; ++inside) {
                if (out.contains(inside))
                    piece.leftOut.append(inside);
            }
            result.append(piece);
        }
        start = page + 1;
    }
    return result;
}

QString PageCuts::text() const {
    QStringList entries;
    for (const SplitPiece& piece : pieces())
        entries.append(BoundsText(piece));
    return entries.join(QStringLiteral(", "));
}

PageCuts CutsOfPlan(const Plan& plan, int pages) {
    PageCuts cuts;
    // A negative page count becomes 0, which gives no pages, no cuts and nothing left out.
    cuts.pages = std::max(pages, 0);
    Plan ordered;
    for (const SplitPiece& piece : plan) {
        if (piece.isValid())
            ordered.append(piece);
    }
    // A stable sort keeps pieces with one first page in plan order, so the one listed first wins
    // the pages they share.
    std::stable_sort(ordered.begin(), ordered.end(), [](const SplitPiece& a, const SplitPiece& b) {
        return a.firstPage < b.firstPage;
    });
    // The piece each page belongs to (-1: none).
    QList<int> owner(cuts.pages + 1, -1);
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const SplitPiece& piece = ordered.at(i);
        // Piece bounds are clamped to the file, so pages beyond it are ignored.
        const int first = std::max(1, int(piece.firstPage));
        const int last = std::min(cuts.pages, int(piece.lastPage));
        for (int page = first; page <= last; ++page) {
            if (owner.at(page) < 0 && !piece.leftOut.contains(page))
                owner[page] = int(i);
        }
    }
    int previous = -1; // the owner of the last page that has one
    int previousPage = 0;
    for (int page = 1; page <= cuts.pages; ++page) {
        if (owner.at(page) < 0) {
            cuts.out.insert(page);
            continue;
        }
        // A cut goes after the last owned page before a change of owner; left-out pages between do
        // not move it. For example, pieces 1–3 and 5–6 with page 4 in neither give a cut after 3
        // and out {4}.
        if (previous >= 0 && owner.at(page) != previous)
            cuts.cuts.insert(previousPage);
        previous = owner.at(page);
        previousPage = page;
    }
    return cuts;
}

} // namespace tess::plan
