// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A picture of a page as the page reader gives it: 8-bit gray (one byte a
// pixel, for reading and judging pages) or 8-bit RGB (three bytes a pixel,
// for thumbnails), rows from the top with no padding between them.
namespace tess::pages {

struct Image {
    enum class Format { Gray, Rgb };

    int width = 0;
    int height = 0;
    Format format = Format::Gray;
    QByteArray bytes; // height rows of bytesPerLine() bytes

    bool isNull() const { return width <= 0 || height <= 0; }
    int bytesPerPixel() const { return format == Format::Gray ? 1 : 3; }
    qsizetype bytesPerLine() const { return qsizetype(width) * bytesPerPixel(); }
    const uchar* line(int y) const {
        return reinterpret_cast<const uchar*>(bytes.constData()) + y * bytesPerLine();
    }

    // An image of this size and format, every byte 0.
    static Image blank(int width, int height, Format format);
};

// `image` turned clockwise by `degrees` (a multiple of 90).
Image Rotated(const Image& image, int degrees);

// The part of `image` from (x, y), `width` by `height` pixels, cut to the
// image.
Image Cropped(const Image& image, int x, int y, int width, int height);

// `image` made smaller to `width` by `height` pixels, each pixel the average
// of the ones it covers. An image already no larger is returned unchanged.
Image Reduced(const Image& image, int width, int height);

// A gray image as RGB, each pixel's level in all three.
Image ToRgb(const Image& gray);

} // namespace tess::pages
