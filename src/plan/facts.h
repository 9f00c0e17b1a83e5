// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/problem.h"

#include <QList>
#include <QString>

#include <functional>

// What a plan needs to know of a document beyond its page count, as an engine
// reads it: the bookmarks (to cut at them) and the size a would-be piece
// would have (to cut by size).
namespace tess::plan {

// One entry of a document's outline (its bookmarks), in outline order: its
// title, its depth (1 for the top level) and the page it opens, from 1 (0
// when it opens no page of the document).
struct Bookmark {
    QString title;
    int level = 1;
    int page = 0;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// The size in bytes a piece would have on disk, or why it cannot be told.
struct PieceSize {
    qint64 bytes = 0;
    Problem problem;
    bool ok() const { return !problem; }
};

// Measures the piece of pages `firstPage` to `lastPage`.
using MeasurePiece = std::function<PieceSize(int firstPage, int lastPage)>;

// What a page says for the separator modes, as the page reader finds it.
struct PageMark {
    bool blank = false;   // no text, and ink within the share asked for
    bool matched = false; // the phrase or a code sought is on the page
    QString match;        // what the page gives for naming; "" for none
    bool ocr = false;     // its text was read by OCR
    friend bool operator==(const PageMark&, const PageMark&) = default;
};

// What the plan of a file needs beyond its page count, asked of the engine
// only for the modes that need it: the bookmarks (Bookmarks) and the size of
// a would-be piece (MaxSize).
struct FileFacts {
    QList<Bookmark> bookmarks;
    QList<PageMark> marks; // one a page, for the modes that read the pages
    MeasurePiece measure;
};

} // namespace tess::plan
