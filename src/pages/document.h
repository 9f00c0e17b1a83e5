// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/barcodes.h"
#include "pages/image.h"
#include "pages/ocr.h"
#include "plan/problem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

// One PDF opened for reading its pages: their text, their pictures, their
// barcodes, their text by OCR, whether they are blank. Rendering and text by
// poppler's C++ library (encrypted files too, AES-256 included); a page that
// is one JPEG drawn over the whole page (see jpegpage.h) is read from its
// JPEG decoded at reduced scale instead of rendered.
//
// Threads: a Document belongs to one thread at a time; each worker thread
// opens its own. Pages count from 1 throughout.
namespace tess::pages {

// A gray picture of a page for reading, with its resolution.
struct PagePicture {
    Image image;
    double dpiX = 0;
    double dpiY = 0;
    bool fromJpeg = false; // decoded from the page's JPEG, not rendered
};

// Whether a page is blank, and how that was settled.
struct BlankVerdict {
    enum class By {
        Text,   // it has text: not blank, nothing rendered
        Jpeg,   // judged from its JPEG at reduced scale
        Render, // rendered and judged
    };
    bool blank = false;
    double inkPercent = 0; // ink inside the margin; 0 when settled by text
    By by = By::Text;
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Opens `path` with `password` ("" for none); a password typed in another
    // encoding than the file's is tried as qpdf's command line does. Gives
    // Missing, NotAFile or CannotOpen (the file), NotPdf, NeedsPassword,
    // WrongPassword or Damaged (also for a file without pages); none when
    // the document is open.
    plan::Problem open(const QString& path, const QString& password);

    bool isOpen() const;
    int pageCount() const;

    // The text of `page` in reading order, as pdftotext gives it; "" when
    // the page has none or there is no such page.
    QString text(int page);

    // True when `page` has text (anything but white space); cheaper than
    // text(), as the text is not put in reading order.
    bool hasText(int page);

    // `page` rendered in gray at `dpi`, turned by its /Rotate; null when it
    // cannot be rendered. No picture of a page passes 40 million pixels: a
    // page that large is rendered at less. With `smooth`, edges are anti-aliased (for OCR and
    // for showing); without, every stroke is solid (for ink and barcodes).
    Image renderGray(int page, double dpi, bool smooth = false);

    // `page` in colour (RGB), `height` pixels high and as wide as its shape
    // gives, turned by its /Rotate, for thumbnails; from its JPEG when it is
    // one. Null when it cannot be drawn.
    Image renderColour(int page, int height);

    // A gray picture of `page` of at least `dpi` where the page allows it:
    // its JPEG decoded at the least scale that reaches `dpi` (never above its
    // own size), or the page rendered at `dpi`; less for a giant page (see
    // renderGray). The picture gives the resolution it has.
    PagePicture picture(int page, double dpi, bool smooth = false);

    // Whether `page` is blank: no text, and ink inside the margin covering
    // at most `inkPercent` percent of the page (see ink.h). A page with text
    // is settled by it; the others are judged at about BlankDpi.
    BlankVerdict judgeBlank(int page, double inkPercent);

    // The barcodes on `page` (see barcodes.h), read at about BarcodeDpi.
    QList<Barcode> barcodes(int page);

    // The text of `page` read by `engine` from its picture at about OcrDpi.
    OcrText readByOcr(int page, OcrEngine& engine, const std::atomic<bool>* stop);

    // True when `page` is one JPEG drawn over the whole page.
    bool isJpegPage(int page);

    // Off: every page is rendered, none read from its JPEG (to compare the
    // two ways). On by default.
    void setJpegShortcut(bool on);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// True when `text` holds anything but white space.
bool HasText(const QString& text);

} // namespace tess::pages
