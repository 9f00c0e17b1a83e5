// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/pieces.h"

#include <QList>
#include <QSet>
#include <QString>

// A file's pieces as cut by hand in the page view: cuts in the gaps between
// pages, and pages left out. Each run of pages between two cuts is a piece of
// the pages in it that are not left out; a run whose every page is left out
// gives none. Pure arithmetic, so the view and the run cut alike.
namespace tess::plan {

struct PageCuts {
    int pages = 0;
    QSet<int> cuts; // a cut after page g, between g and g + 1
    QSet<int> out;  // pages left out

    // The pieces, in page order, numbered from 1; left-out pages inside a
    // piece are its `leftOut`.
    Plan pieces() const;
    // The pieces as text, as the preview's table writes them:
    // "1-3, 5-9 without 7, 10-12"; "" when there are none.
    QString text() const;
    friend bool operator==(const PageCuts&, const PageCuts&) = default;
};

// The cuts that give `plan`'s pieces over `pages` pages: a cut after each
// piece's last page, every page in no piece left out. Pieces that overlap
// or are out of page order cannot be cut by hand: each page goes to the
// first piece in page order that holds it. Invalid pieces are passed over.
PageCuts CutsOfPlan(const Plan& plan, int pages);

} // namespace tess::plan
