// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tess::pages {

namespace {

int marginPixels(int side, double dpi) {
    const double byMm = BlankMarginMm / 25.4 * dpi;
    return int(std::lround(std::min(byMm, side * BlankMarginShare)));
}

} // namespace

double InkPercent(const Image& gray, double dpiX, double dpiY) {
    if (gray.isNull() || gray.format != Image::Format::Gray)
        return 0;
    const int left = marginPixels(gray.width, dpiX);
    const int top = marginPixels(gray.height, dpiY);
    const int width = gray.width - 2 * left;
    const int height = gray.height - 2 * top;
    // When the margins take the whole picture, there is nothing to judge and the result is 0.
    if (width <= 0 || height <= 0)
        return 0;
    // The dark pixels of the inside, with a frame of one pixel that is never
    // dark, so that every pixel has eight neighbours to look at.
    const int stride = width + 2;
    std::vector<uchar> dark(std::size_t(stride) * (height + 2), 0);
    for (int y = 0; y < height; ++y) {
        const uchar* in = gray.line(top + y) + left;
        uchar* out = dark.data() + std::size_t(y + 1) * stride + 1;
        for (int x = 0; x < width; ++x)
            out[x] = in[x] < InkLevel;
    }
    qint64 ink = 0;
    for (int y = 1; y <= height; ++y) {
        const uchar* above = dark.data() + std::size_t(y - 1) * stride;
        const uchar* row = above + stride;
        const uchar* below = row + stride;
        for (int x = 1; x <= width; ++x) {
            // Only dark pixels with at least one dark neighbour count, so a lone speck is left
            // out.
            if (!row[x])
                continue;
            if (above[x - 1] | above[x] | above[x + 1] | row[x - 1] | row[x + 1] | below[x - 1] |
                below[x] | below[x + 1])
                ++ink;
        }
    }
    // The share is of the inside area only, not of the whole picture.
    return 100.0 * double(ink) / (double(width) * height);
}

} // namespace tess::pages
