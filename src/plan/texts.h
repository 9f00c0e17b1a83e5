// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The plan's own texts, exactly as the user sees them. Tests quote the same
// constants.
namespace tess::plan::texts {

// Descriptions of the run-time errors of a plan.
inline QString BadRangeEntry(const QString& entry) {
    return QStringLiteral("Invalid page range \"") + entry +
           QStringLiteral("\": expected a page number or two page numbers joined by \"-\"");
}
inline QString BadEveryN(const QString& everyN) {
    return QStringLiteral("Invalid number of pages per piece: \"") + everyN + u'"';
}
inline QString BadPageCount(int pageCount) {
    return QStringLiteral("Invalid page count: ") + QString::number(pageCount);
}

// What is wrong with a range text or an N, as said before anything starts.
inline const QString RangeExample = QStringLiteral("Write pages like 2-6, 8-10 or 7.");
inline const QString NoRanges = QStringLiteral("Type the pages of each piece. ") + RangeExample;
inline QString NotARange(const QString& entry) {
    return u'\'' + entry + QStringLiteral("' is not a page range. ") + RangeExample;
}
inline QString EmptyRange(const QString& text) {
    return QStringLiteral("'") + text +
           QStringLiteral("' has an empty range between two commas or at an end. ") + RangeExample;
}
inline QString PageZero(const QString& entry) {
    return u'\'' + entry + QStringLiteral("': page numbers start at 1. ") + RangeExample;
}
inline QString NotAnEveryN(const QString& n) {
    return u'\'' + n +
           QStringLiteral("' is not a number of pages: a piece holds a whole number of pages, "
                          "at least 1.");
}
// The note of a file in which no separator was found (one piece of all
// its pages).
inline const QString NoSeparatorFound = QStringLiteral("no separator found");

} // namespace tess::plan::texts
