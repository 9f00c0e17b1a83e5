#pragma once

#include <QList>
#include <QString>

namespace minipdf {

// How an outline item names the page it opens.
enum class Target {
    Explicit, // /Dest [page /XYZ left top zoom]
    Named,    // /Dest (string), resolved by the /Names /Dests tree
    OldNamed, // /Dest /name, resolved by the catalog's /Dests dictionary
    GoTo,     // /A << /S /GoTo /D [page /Fit] >>
};

// One outline item, in outline order: its depth (1 for the top level; a
// level may rise by at most one from the item before) and its page from 1,
// or 0 for an item without any destination. Titles of ASCII only are
// written as literal strings, others as UTF-16BE with a byte-order mark.
struct OutlineItem {
    QString title;
    int level = 1;
    int page = 0;
    Target target = Target::Explicit;
};

// Writes a valid PDF of `pages` pages to `path`. Page k (from 1) is
// 200 + k points wide and shows the text "<title> page k", so a tool's
// per-page media report tells which original page a piece holds. `outline`
// becomes the document's bookmarks, shown when the document opens. Returns false when the file
// cannot be written or the outline names a page the document does not have.
bool writePdf(const QString& path, int pages, const QString& title = QString(),
              const QList<OutlineItem>& outline = {});

} // namespace minipdf
