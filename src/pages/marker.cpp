// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/marker.h"

#include "pages/marks.h"

namespace tess::pages {

// Translates the plan's separator mode into a MarkQuery and reads the file through FindMarks on
// the calling thread; the marks and the problem come back as FindMarks gives them, and the page
// count it also reports is dropped.
run::PageMarks Marker::marks(const QString& input, const QString& password,
                             const plan::AtMarks& mode, const std::atomic<bool>* stop,
                             const run::PageProgress& progress) {
    MarkQuery query;
    // Each separator kind maps to the mark kind of the same name; a value outside these three
    // leaves the query's default kind, Blank.
    switch (mode.kind) {
    case plan::SeparatorKind::Blank:
        query.kind = MarkKind::Blank;
        break;
    case plan::SeparatorKind::Phrase:
        query.kind = MarkKind::Phrase;
        break;
    case plan::SeparatorKind::Barcode:
        query.kind = MarkKind::Barcode;
        break;
    }
    // jpegShortcut is not set, so it keeps its default of on, and full-page JPEGs are judged from
    // their JPEG.
    query.blankInkPercent = mode.blankInkPercent;
    query.phrase = mode.phrase;
    query.expression = mode.expression;
    query.ocr = mode.ocr;
    query.ocrLanguages = mode.ocrLanguages;
    // Blank pages are left out anywhere only when asked to.
    query.blankEverywhere = mode.dropBlank;
    const FileMarks found = FindMarks(input, password, query, stop, progress);
    return {found.marks, found.problem};
}

} // namespace tess::pages
