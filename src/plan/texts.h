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

// The note of a file in which no separator was found (one piece of all
// its pages).
inline const QString NoSeparatorFound = QStringLiteral("no separator found");

} // namespace tess::plan::texts
