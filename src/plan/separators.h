// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/facts.h"
#include "plan/pieces.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

// Pieces cut where the pages say so: at blank pages, at pages with a phrase,
// at pages with a barcode. The page reader (src/pages) marks the pages; this
// turns the marks into pieces. Pure: no I/O.
namespace tess::plan {

// What makes a separator.
enum class SeparatorKind {
    Blank,   // a run of at least `blankMin` blank pages
    Phrase,  // a page with the phrase or expression sought
    Barcode, // a page with a code sought
};

// What becomes of a separator's pages.
enum class SeparatorHandling {
    Drop,  // in no piece; the piece after it takes its match
    First, // the first pages of the piece after it, which takes its match
    Last,  // the last pages of the piece before it, which takes its match
};

// The handling of a kind when none is asked for: Drop for blank pages and
// barcodes, First for a phrase.
SeparatorHandling DefaultSeparatorHandling(SeparatorKind kind);

// Least and most blank pages in a row that make a separator, as both front
// ends take them.
inline constexpr int LeastBlankMin = 1;
inline constexpr int MostBlankMin = 100;

// The most ink, in percent of the page inside its margin, that a blank page
// carries by default: a scanned white sheet with specks and faint
// show-through is blank, a short line of text or a signature is not. Both
// front ends take 0 to MostBlankInkPercent.
inline constexpr double DefaultBlankInkPercent = 0.02;
inline constexpr double MostBlankInkPercent = 100;

// The expression of the phrase mode as it is matched: `pattern` with case
// ignored and Unicode's classes for \w, \d and \s. The front ends check it
// with isValid(), errorString() and patternErrorOffset().
QRegularExpression PhraseExpression(const QString& pattern);

// The expression of the barcode mode, matched as written.
QRegularExpression BarcodeExpression(const QString& pattern);

struct SeparatorOptions {
    SeparatorKind kind = SeparatorKind::Blank;
    SeparatorHandling handling = SeparatorHandling::Drop;
    int blankMin = 1;       // Blank: blank pages in a row that make a separator
    bool dropBlank = false; // blank pages that are no separator are left out
};

struct SeparatorPlan {
    // The pieces in page order, numbered from 1, each with its match and the
    // blank pages it leaves out. Empty only when every page is left out.
    Plan plan;
    // Every page of every separator found, ascending.
    QList<int> separatorPages;
    // No page matched: the plan is one piece of all the pages, and the run
    // says so (texts::NoSeparatorFound) without failing.
    bool noSeparator = false;
};

// The pieces of a file whose pages carry `marks` (page k at index k - 1).
// Blank separators are the runs of at least `blankMin` pages marked blank;
// the others are each page marked matched. The pages before the first
// separator form a piece of their own unless all of them are marked blank;
// a piece that would hold no page is left out. A blank page that is not a
// separator stays in its piece unless `dropBlank`; then the piece ends
// before it or starts after it, or lists it in `leftOut`.
SeparatorPlan PlanSeparators(const QList<PageMark>& marks, const SeparatorOptions& options);

} // namespace tess::plan
