// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "minipdf.h"

#include <QByteArray>
#include <QString>

// Pictures of sheets as a scanner sees them, for the fixtures of the page
// reader's tests and benchmark: paper, its noise and dust, show-through from
// the back, strokes, codes and text rasterized by the real pdftoppm. Each
// becomes a JPEG page through minipdf. For one thread at a time.
namespace scansheets {

// An 8-bit gray picture, rows from the top, `width` bytes a row.
struct Gray {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    bool isNull() const { return width <= 0 || height <= 0; }
    uchar at(int x, int y) const { return uchar(pixels[qsizetype(y) * width + x]); }
    void set(int x, int y, uchar value) { pixels[qsizetype(y) * width + x] = char(value); }
};

// An empty sheet of `widthPt` by `heightPt` points scanned at `dpi`, every
// pixel `paper`.
Gray sheet(int dpi, int paper = 242, double widthPt = 595.28, double heightPt = 841.89);

// Sensor noise: each pixel moved by up to `amplitude` levels, repeatable for
// a `seed`.
void addNoise(Gray& gray, int amplitude, quint32 seed);

// Dust: `count` dark dots of one to `largest` pixels across, anywhere.
void addSpecks(Gray& gray, int count, int largest, quint32 seed);

// The back of the sheet shining through: `back` mirrored left to right and
// lightened so that its darkest ink is `strength` (0..1) of the way from the
// paper to black.
void addShowThrough(Gray& gray, const Gray& back, double strength);

// A filled rectangle of `level`, in pixels.
void fill(Gray& gray, int x, int y, int width, int height, int level);

// A straight pen stroke from (x0, y0) to (x1, y1) in pixels, `thickness`
// pixels wide, of `level`.
void stroke(Gray& gray, double x0, double y0, double x1, double y1, double thickness, int level);

// A dark border like a scanner's lid around the sheet, `pixels` wide, and
// a punch hole `diameter` pixels across centred `fromEdge` pixels in from the
// left at half height and at a quarter and three quarters of it.
void addScannerEdges(Gray& gray, int pixels, int diameter, int fromEdge);

// Draws a code of ZXing's writer at (x, y) with modules of `module` pixels
// (bars `barHeight` pixels high for linear codes). `format` is "QRCode",
// "DataMatrix", "PDF417", "Code128", "Code39", "EAN13" and the like.
bool drawCode(Gray& gray, const QString& format, const QString& text, int x, int y, int module,
              int barHeight = 0);

// The first page of a PDF rasterized in gray at `dpi` by pdftoppm; null when
// the tool fails.
Gray rasterize(const QString& pdfPath, int dpi);

// Text pages as minipdf writes them, rasterized at `dpi`: `lines` set in
// Helvetica of `size` points from the top left, one a line.
Gray textSheet(const QStringList& lines, int dpi, double size = 12, double widthPt = 595.28,
               double heightPt = 841.89);

// Ink from `ink` (pixels darker than `paper`) laid over `gray`, the
// darker of the two kept at each pixel, where both have pixels.
void overlay(Gray& gray, const Gray& ink);

// A white sheet as a scanner gives it: paper with a little noise, a few
// specks of dust and the faint show-through of a page printed on its back.
Gray scannedPaper(int dpi, quint32 seed, double widthPt = 595.28, double heightPt = 841.89);

// `lines` printed on a scanned white sheet (see textSheet, scannedPaper) of
// `widthPt` by `heightPt` points: a strip of a page is read by OCR in a
// fraction of a whole page's time.
Gray scannedText(const QStringList& lines, int dpi, quint32 seed, double size = 12,
                 double widthPt = 595.28, double heightPt = 841.89);

// The picture turned clockwise by `degrees` (0, 90, 180 or 270).
Gray rotated(const Gray& gray, int degrees);

// The picture as a JPEG image of `quality`, gray or, with `colour`, as an RGB
// image tinted like yellowed paper.
minipdf::JpegImage jpeg(const Gray& gray, int quality = 80, bool colour = false);

} // namespace scansheets
