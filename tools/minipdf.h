// SPDX-License-Identifier: GPL-3.0-or-later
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

// A JPEG file's bytes, drawn as an image with the DCTDecode filter, as a
// scanner writes its pages.
struct JpegImage {
    QByteArray data;
    int width = 0; // pixels, as the JPEG's own header gives them
    int height = 0;
    bool gray = true; // /DeviceGray, else /DeviceRGB
    QByteArray extra; // more entries of the image's dictionary, such as "/Decode [1 0]"
};

// A line of text in Helvetica: its baseline starts at (x, y) points from the
// page's lower left corner.
struct TextRun {
    double x = 72;
    double y = 720;
    double size = 12;
    QString text; // Latin-1
};

// One page of a document of pages drawn to order. The image is drawn first,
// over the whole page unless `imageBox` (x, y, width, height in points) says
// where; then the texts, then `drawing` (content operators as they are).
struct Page {
    double width = 595.28; // points; A4 unless set
    double height = 841.89;
    int rotate = 0; // the page's /Rotate
    JpegImage image;
    QList<double> imageBox;
    QList<TextRun> texts;
    QByteArray drawing;
};

// Writes `pages` as a valid PDF to `path`. Returns false when there are no
// pages or the file cannot be written.
bool writePages(const QString& path, const QList<Page>& pages);

} // namespace minipdf
