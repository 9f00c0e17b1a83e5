// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/facts.h"

#include <QList>
#include <QString>

#include <optional>

// The split plan: which pages of a file go into which output piece. Pure
// arithmetic on texts and numbers; the every-N prompt is the run's.
namespace tess::plan {

// One output piece of a file. `number` counts from 1 in plan order and names
// the piece's file. A range entry that gives no piece keeps its place in the
// plan with `error` set to the description to report; its bounds mean nothing
// and it is never written.
struct SplitPiece {
    int number = 0;
    double firstPage = 0;
    double lastPage = 0;
    QString error;
    QString title; // the bookmark the piece starts at, as the document gives it
    // What the separator page of the piece says (a phrase's capture, a code's
    // text), as the page reader found it; "" for none and for other modes.
    QString match = {};
    // Pages between firstPage and lastPage that the piece leaves out (blank
    // pages dropped), ascending; empty for every other mode.
    QList<int> leftOut = {};
    // The piece's file name as a plan file gives it; "" to name it by the
    // naming pattern.
    QString name = {};

    bool isValid() const { return error.isEmpty(); }
    friend bool operator==(const SplitPiece&, const SplitPiece&) = default;
};

using Plan = QList<SplitPiece>;

// A page list as the messages write it: "3, 7, 9".
QString PageNumbers(const QList<int>& pages);
// A piece's pages as the preview writes them: "1-5", "7", "1-5 without 3".
QString BoundsText(const SplitPiece& piece);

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
// bound ignored) or a single page ("7" is 7-7). A bound may be "end" (any
// case), the last of `pageCount` pages; "5-" runs to the last page and "-3"
// from the first. Bounds are not compared with the page count or with each
// other. An empty entry, one with a second "-" or without any bound, or a
// bound that is not a whole number gives an invalid piece naming the entry.
// An empty text gives an empty plan. Never throws.
Plan PlanRanges(const QString& rangeText, int pageCount);

// What is wrong with a range text, in the words the user is shown before
// anything starts ("'abc' is not a page range. Write pages like 2-6, 8-10 or
// 7."): no entry at all, an empty entry, an entry PlanRanges cannot read,
// or a page number below 1. Nothing when every entry gives a piece.
std::optional<QString> RangeTextProblem(const QString& rangeText);

// What is wrong with N pages a piece ("'2.5' is not a number of pages: ...");
// nothing for a whole number of at least 1.
std::optional<QString> EveryNProblem(double n);

// `parts` pieces over `pageCount` pages, in order, whose page counts differ
// by at most one, the first pieces the larger; one piece a page when the
// file has fewer pages than parts. Empty when either is below 1.
Plan PlanParts(int pageCount, int parts);

// A piece at every bookmark of `level` or a level above it (a smaller
// number) that opens a page of the file, running to the page before the next
// one; the pages before the first form a piece of their own. Bookmarks on one
// page give one piece, titled by the first of them in outline order. Empty
// when no bookmark of exactly `level` opens a page.
Plan PlanBookmarks(int pageCount, const QList<Bookmark>& bookmarks, int level);

// Pieces of consecutive pages over `pageCount` pages, each as many pages as
// `measure` finds within `limit` bytes; a page larger than that on its own is
// a piece alone, listed in `oversized` by piece number. The first problem of
// `measure` ends the plan and is kept in `problem`.
struct SizePlan {
    Plan plan;
    QList<qint64> sizes; // the measured size of each piece
    QList<int> oversized;
    Problem problem;
};
SizePlan PlanBySize(int pageCount, qint64 limit, const MeasurePiece& measure);

} // namespace tess::plan
