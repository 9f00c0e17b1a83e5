// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/image.h"
#include "plan/separators.h"

// How much ink a page carries, for judging blank pages: the share of the
// page inside a margin covered by pixels darker than InkLevel. The margin
// keeps a scanner's dark edges and punch holes out; a dark pixel with no dark
// neighbour (a speck of dust) is not ink. Judged on a gray picture of about
// BlankDpi, where averaging has already thinned out noise and faint
// show-through, while strokes of a pen or of printed letters stay dark.
namespace tess::pages {

// Pixels darker than this count as ink (0 black, 255 white).
inline constexpr int InkLevel = 192;
// The resolution blank pages are judged at: a scan page decoded at 1/8
// scale of 200 dpi, or a page rendered.
inline constexpr double BlankDpi = 25;
// The margin left out on each side: punch holes reach about 15 mm in, but
// never more than a tenth of the side.
inline constexpr double BlankMarginMm = 16;
inline constexpr double BlankMarginShare = 0.10;
// The default largest share of ink, in percent, of a blank page: above the
// dust and show-through of a scanned white sheet (none after the rules
// above), below a short line of text or a signature (0.05 % and more of an
// A4 page). The plan's mode carries it.
using plan::DefaultBlankInkPercent;

// The share, in percent, of `gray` inside the margin covered by ink. `dpiX`
// and `dpiY` are its pixels per inch across and down. 0 for a null image.
double InkPercent(const Image& gray, double dpiX, double dpiY);

} // namespace tess::pages
