// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/image.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

// Pages that are one JPEG drawn over the whole page, as scanners write them:
// the page's content draws one image with the DCTDecode filter alone and
// paints nothing else, the image has no mask, no /Decode that inverts it and
// a gray or RGB colour space, and it covers the page's crop box. Such a page
// looks exactly like its JPEG, so it can be judged from the JPEG decoded at
// reduced scale instead of being rendered. Found with qpdf's library (poppler
// does not show a page's content), decoded with libjpeg-turbo. Internal to
// the page reader.
namespace tess::pages {

// Where a page's JPEG lies.
struct JpegPlacement {
    int width = 0; // the JPEG's pixels
    int height = 0;
    double dpiX = 0; // its pixels per inch on the page
    double dpiY = 0;
    // The page's crop box within the picture, in the JPEG's pixels from its
    // top left corner.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int rotate = 0;     // the page's /Rotate: 0, 90, 180 or 270
    int components = 0; // 1 (gray) or 3 (RGB), as its colour space says
};

class JpegPages {
public:
    JpegPages();
    ~JpegPages();
    JpegPages(const JpegPages&) = delete;
    JpegPages& operator=(const JpegPages&) = delete;

    // Opens `path` with `password` (the bytes that opened it elsewhere) to
    // look at its pages. False when qpdf cannot read it or does not count
    // `pages` pages; every page is then rendered.
    bool open(const QString& path, const std::string& password, int pages);

    // Where the JPEG of `page` (from 1) lies when the page is one JPEG drawn
    // over it and nothing else; nothing for any other page.
    std::optional<JpegPlacement> placement(int page);

    // The JPEG of `page` decoded at `eighths`/8 of its size (1 to 16), cut to
    // the crop box and turned by /Rotate, as gray or RGB; null when it cannot
    // be decoded or the page has no placement.
    Image decode(int page, int eighths, Image::Format format);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The least eighths (1 to 8) at which a picture of `dpi` reaches `wanted`
// pixels per inch; 8 when even the whole picture does not.
int EighthsFor(double dpi, double wanted);

} // namespace tess::pages
