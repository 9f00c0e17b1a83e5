// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/barcodes.h"
#include "pages/ink.h"
#include "plan/facts.h"
#include "plan/problem.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// The marks of the separator modes, page by page: which pages are blank,
// which show a phrase, which carry a barcode, and what each says for naming.
// The run calls FindMarks on a worker thread, one file per worker; the plan
// turns the marks into pieces (plan/separators.h).
namespace tess::pages {

enum class MarkKind {
    Blank,   // blank pages
    Phrase,  // pages with a phrase or a regular expression
    Barcode, // pages with a barcode
};

struct MarkQuery {
    MarkKind kind = MarkKind::Blank;
    // The most ink, in percent of the page inside the margin, of a blank page.
    double blankInkPercent = DefaultBlankInkPercent;
    // Phrase: the text sought, case ignored, runs of white space as one blank.
    QString phrase;
    // Phrase: a regular expression (see PhraseExpression) sought instead of
    // `phrase` when not empty. Barcode: only codes whose text it matches (see
    // BarcodeExpression) count; "" counts every code.
    QString expression;
    // Phrase: pages without text are read by OCR in these languages.
    bool ocr = true;
    QString ocrLanguages = QStringLiteral("eng");
    // Phrase and Barcode: every page is judged blank or not (for leaving
    // blank pages out), not only the pages before the first match.
    bool blankEverywhere = false;
    // Off: every page is rendered, none judged from its JPEG (to compare).
    bool jpegShortcut = true;
};

struct FileMarks {
    int pageCount = 0;
    // One mark a page in page order: every page, or those read before a stop.
    // In the Phrase and Barcode modes `blank` is judged only for the pages
    // before the first match, unless the query asks for every page.
    QList<plan::PageMark> marks;
    // Why the file was not read (the problems of Document::open), Stopped
    // after a stop, or NoText: a phrase was sought in a file whose pages have
    // no text and OCR was off, not installed or without the languages asked.
    plan::Problem problem;

    // The pages read by OCR, from 1.
    QList<int> ocrPages() const;
};

// Called before each page is read: the page from 1 and the file's pages.
using PageProgress = std::function<void(int page, int pages)>;

// Reads the pages of `input` (opened with `password`) for `query`, page by
// page, on the calling thread; OCR uses the thread's own engine (see
// ThreadOcrEngine). Polls `stop` (may be null) before every page and while
// OCR reads one, and calls `progress` (may be empty) before every page.
// Never throws.
FileMarks FindMarks(const QString& input, const QString& password, const MarkQuery& query,
                    const std::atomic<bool>* stop, const PageProgress& progress);

// A page's text as the phrase modes search it: every run of white space
// (line breaks included) made one blank, none at either end.
QString SearchText(const QString& pageText);

// Whether the page text holds `phrase` (both as SearchText makes them,
// case ignored): "" when it does (a phrase gives no match text), nothing
// when it does not or the phrase is empty.
std::optional<QString> FindPhrase(const QString& pageText, const QString& phrase);

// Where `expression` matches the page text (as SearchText makes it): its
// first capture group (empty when that group took no part), or the whole
// match when it has no group; nothing when it does not match.
std::optional<QString> FindExpression(const QString& pageText,
                                      const QRegularExpression& expression);

// The first code in `codes` that `expression` matches somewhere in its text
// (an empty pattern matches every code): the expression's first capture
// group, or the code's whole text when it has no group; nothing when no code
// matches.
std::optional<QString> FindBarcode(const QList<Barcode>& codes,
                                   const QRegularExpression& expression);

} // namespace tess::pages
