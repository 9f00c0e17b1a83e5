// SPDX-License-Identifier: GPL-3.0-or-later
#include "scansheets.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <BarcodeFormat.h>
#include <BitMatrix.h>
#include <MultiFormatWriter.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

namespace scansheets {

namespace {

// Every level is squeezed into the 0..255 a byte holds, because callers pass sums that can run
// past either end; 250 plus a noise offset of 9 gives 255, not a wrapped 3.
int clampLevel(int level) {
    return std::clamp(level, 0, 255);
}

// Writes a pixel only when it lies inside the picture and only when the new level is darker than
// the old one. Strokes that run off the sheet are clipped this way, and stamps that overlap never
// lighten each other.
void darken(Gray& gray, int x, int y, int level) {
    if (x >= 0 && y >= 0 && x < gray.width && y < gray.height && level < gray.at(x, y))
        gray.set(x, y, uchar(clampLevel(level)));
}

} // namespace

// Points become pixels at `dpi`, rounded to the nearest. At 60 dpi an A4 sheet is 595.28 / 72 × 60
// = 496.07, so 496 pixels wide, and 841.89 / 72 × 60 = 701.6, so 702 pixels high.
Gray sheet(int dpi, int paper, double widthPt, double heightPt) {
    Gray gray;
    gray.width = int(std::lround(widthPt / 72.0 * dpi));
    gray.height = int(std::lround(heightPt / 72.0 * dpi));
    gray.pixels = QByteArray(qsizetype(gray.width) * gray.height, char(clampLevel(paper)));
    return gray;
}

void addNoise(Gray& gray, int amplitude, quint32 seed) {
    QRandomGenerator random(seed);
    // The numbers drawn in bulk and scaled as bounded(amplitude + 1) scales
    // them: the same noise as drawn one by one, in half the time.
    const quint64 range = quint64(amplitude) + 1;
    // A 32-bit draw is multiplied by `range` and the top 32 bits are kept, which gives
    // 0..amplitude. For amplitude 2, range is 3, and the draw 0xFFFFFFFF maps to 2. The offset
    // then spans −amplitude..+amplitude.
    const auto scaled = [range](quint32 draw) { return int((draw * range) >> 32); };
    constexpr qsizetype Chunk = 64 * 1024;
    // Two draws are needed for each pixel, so a buffer of two numbers per pixel of a 64K chunk
    // keeps memory fixed however large the sheet is.
    std::vector<quint32> draws(2 * Chunk);
    char* pixels = gray.pixels.data();
    for (qsizetype start = 0; start < gray.pixels.size(); start += Chunk) {
        const qsizetype count = std::min(Chunk, gray.pixels.size() - start);
        // Only `2 * count` numbers are filled, so the last, shorter chunk draws no more than it
        // uses.
        random.fillRange(draws.data(), 2 * count);
        for (qsizetype i = 0; i < count; ++i) {
            // The sum of two uniform draws: most pixels move a little, few far.
            const int offset = scaled(draws[2 * i]) + scaled(draws[2 * i + 1]) - amplitude;
            pixels[start + i] = char(clampLevel(uchar(pixels[start + i]) + offset));
        }
    }
}

// The dot size is 1..largest because bounded(n) returns 0..n−1, and the level is 40..99.
// `largest`, width and height must be at least 1 for bounded. A dot near the right or bottom edge
// is clipped by fill.
void addSpecks(Gray& gray, int count, int largest, quint32 seed) {
    QRandomGenerator random(seed);
    for (int k = 0; k < count; ++k) {
        const int x = int(random.bounded(gray.width));
        const int y = int(random.bounded(gray.height));
        const int size = 1 + int(random.bounded(largest));
        fill(gray, x, y, size, size, 40 + int(random.bounded(60)));
    }
}

// Each pixel reads the back from the mirrored column width−1−x, and the darkening scales with both
// the ink and the paper's own level. With paper 242, black ink (255) and strength 0.12, the pixel
// loses lround(255 × 0.12 × 242 / 255) = 29 and becomes 213. Only the area both pictures share is
// touched.
void addShowThrough(Gray& gray, const Gray& back, double strength) {
    const int height = std::min(gray.height, back.height);
    const int width = std::min(gray.width, back.width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int ink = 255 - back.at(back.width - 1 - x, y);
            const int paper = gray.at(x, y);
            gray.set(x, y,
                     uchar(clampLevel(paper - int(std::lround(ink * strength * paper / 255.0)))));
        }
    }
}

// The rectangle is clipped to the picture. A negative or zero width or height draws nothing.
void fill(Gray& gray, int x, int y, int width, int height, int level) {
    for (int row = std::max(0, y); row < std::min(gray.height, y + height); ++row)
        for (int column = std::max(0, x); column < std::min(gray.width, x + width); ++column)
            gray.set(column, row, uchar(clampLevel(level)));
}

// The steps number twice the length, so the stamp centres lie at most half a pixel apart; a
// 10-pixel line gets 21 discs. A pixel is inked when its centre (x + 0.5, y + 0.5) lies within the
// radius. A stroke of zero length still gets steps = 1 and so makes a round dot.
void stroke(Gray& gray, double x0, double y0, double x1, double y1, double thickness, int level) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, int(std::ceil(length * 2)));
    const double radius = thickness / 2;
    for (int step = 0; step <= steps; ++step) {
        const double cx = x0 + (x1 - x0) * step / steps;
        const double cy = y0 + (y1 - y0) * step / steps;
        for (int y = int(std::floor(cy - radius)); y <= int(std::ceil(cy + radius)); ++y)
            for (int x = int(std::floor(cx - radius)); x <= int(std::ceil(cx + radius)); ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
                    darken(gray, x, y, level);
    }
}

// The border goes down first at level 30. The holes come after at level 20, a zero-length stroke
// each, so darken lets them show even where they overlap the border.
void addScannerEdges(Gray& gray, int pixels, int diameter, int fromEdge) {
    fill(gray, 0, 0, gray.width, pixels, 30);
    fill(gray, 0, gray.height - pixels, gray.width, pixels, 30);
    fill(gray, 0, 0, pixels, gray.height, 30);
    fill(gray, gray.width - pixels, 0, pixels, gray.height, 30);
    for (const double at : {0.25, 0.5, 0.75}) {
        const double cy = gray.height * at;
        stroke(gray, fromEdge, cy, fromEdge, cy, diameter, 20);
    }
}

// With a margin of 0 the code's first module lands exactly at (x, y). An unknown format string
// returns false before anything is drawn.
bool drawCode(Gray& gray, const QString& format, const QString& text, int x, int y, int module,
              int barHeight) {
    const ZXing::BarcodeFormat kind = ZXing::BarcodeFormatFromString(format.toStdString());
    if (kind == ZXing::BarcodeFormat::None)
        return false;
    try {
        ZXing::MultiFormatWriter writer(kind);
        writer.setMargin(0);
        const ZXing::BitMatrix matrix = writer.encode(text.toStdWString(), 0, 0);
        // A linear code's matrix rows all repeat one pattern, so only row 0 is drawn, stretched to
        // at least one module high. Two-dimensional codes draw every row one module tall.
        const bool linear = ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(kind);
        const int rowHeight = linear ? std::max(barHeight, module) : module;
        const int rows = linear ? 1 : matrix.height();
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < matrix.width(); ++column)
                if (matrix.get(column, row))
                    fill(gray, x + column * module, y + row * rowHeight, module, rowHeight, 15);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Gray rasterize(const QString& pdfPath, int dpi) {
    // pdftoppm renders only page 1 (-f 1 -l 1) in gray and writes the PGM to standard output.
    // Closing stdin lets it run without waiting for input. A failure to start, a two-minute
    // timeout or a non-zero exit all give a null Gray.
    QProcess tool;
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                QStringLiteral("1"), pdfPath});
    tool.closeWriteChannel();
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
        return {};
    // A binary PGM: "P5", width, height, the largest value, one blank, pixels.
    const QByteArray out = tool.readAllStandardOutput();
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (fields.size() < 4 && at < out.size()) {
        while (at < out.size() && std::isspace(uchar(out[at])))
            ++at;
        const qsizetype start = at;
        while (at < out.size() && !std::isspace(uchar(out[at])))
            ++at;
        fields.append(out.mid(start, at - start));
    }
    // Exactly one whitespace byte follows the largest value. Skipping just that one keeps a first
    // pixel whose value happens to be a whitespace byte.
    ++at;
    Gray gray;
    // Only P5 with a largest value of 255 means one byte per pixel, the layout Gray stores.
    if (fields.size() < 4 || fields[0] != "P5" || fields[3] != "255")
        return gray;
    gray.width = fields[1].toInt();
    gray.height = fields[2].toInt();
    gray.pixels = out.mid(at, qsizetype(gray.width) * gray.height);
    // Output shorter than width × height is rejected rather than read as a partial picture.
    if (gray.pixels.size() != qsizetype(gray.width) * gray.height)
        return {};
    return gray;
}

Gray textSheet(const QStringList& lines, int dpi, double size, double widthPt, double heightPt) {
    // The temporary folder, and the PDF inside it, is removed on return, after pdftoppm has
    // finished reading it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.pdf"));
    minipdf::Page page;
    page.width = widthPt;
    page.height = heightPt;
    for (qsizetype i = 0; i < lines.size(); ++i)
        page.texts.append({72, heightPt - 90 - double(i) * size * 1.4, size, lines.at(i)});
    if (!minipdf::writePages(path, {page}))
        return {};
    return rasterize(path, dpi);
}

void overlay(Gray& gray, const Gray& ink) {
    // pdftoppm rounds a page's pixels up, sheet() to the nearest: a raster
    // may be a pixel wider than the sheet it goes on.
    const int height = std::min(gray.height, ink.height);
    const int width = std::min(gray.width, ink.width);
    for (int y = 0; y < height; ++y) {
        char* row = gray.pixels.data() + qsizetype(y) * gray.width;
        const char* inkRow = ink.pixels.constData() + qsizetype(y) * ink.width;
        for (int x = 0; x < width; ++x)
            row[x] = char(std::min(uchar(row[x]), uchar(inkRow[x])));
    }
}

Gray scannedPaper(int dpi, quint32 seed, double widthPt, double heightPt) {
    Gray gray = sheet(dpi, 242, widthPt, heightPt);
    addNoise(gray, 2, seed);
    // The specks use seed + 1, so their draws do not repeat the noise's sequence.
    addSpecks(gray, 30, std::max(1, dpi / 100), seed + 1);
    // The printed back, rasterized once for each size.
    static QHash<QString, Gray> backs;
    const QString key = QStringLiteral("%1 %2 %3").arg(dpi).arg(widthPt).arg(heightPt);
    if (!backs.contains(key)) {
        QStringList lines;
        for (int line = 0; line < 40; ++line)
            lines.append(
                QStringLiteral("The back of this sheet is printed with line %1 of a letter")
                    .arg(line));
        backs.insert(key, textSheet(lines, dpi, 12, widthPt, heightPt));
    }
    addShowThrough(gray, backs.value(key), 0.12);
    return gray;
}

Gray scannedText(const QStringList& lines, int dpi, quint32 seed, double size, double widthPt,
                 double heightPt) {
    Gray gray = scannedPaper(dpi, seed, widthPt, heightPt);
    overlay(gray, textSheet(lines, dpi, size, widthPt, heightPt));
    return gray;
}

Gray rotated(const Gray& gray, int degrees) {
    // The angle is folded into 0..359, so −90 becomes 270.
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees == 0)
        return gray;
    Gray turned;
    const bool sideways = degrees != 180;
    turned.width = sideways ? gray.height : gray.width;
    turned.height = sideways ? gray.width : gray.height;
    turned.pixels = QByteArray(gray.pixels.size(), '\0');
    for (int y = 0; y < gray.height; ++y) {
        for (int x = 0; x < gray.width; ++x) {
            int tx = 0;
            int ty = 0;
            // Turning 90° clockwise sends pixel (x, y) to (height−1−y, x). In a 3×2 picture, the
            // top-left pixel ends at the top right of the 2×3 result.
            if (degrees == 90) {
                tx = gray.height - 1 - y;
                ty = x;
            } else if (degrees == 180) {
                tx = gray.width - 1 - x;
                ty = gray.height - 1 - y;
            } else {
                tx = y;
                ty = gray.width - 1 - x;
            }
            turned.set(tx, ty, gray.at(x, y));
        }
    }
    return turned;
}

minipdf::JpegImage jpeg(const Gray& gray, int quality, bool colour) {
    minipdf::JpegImage image;
    // The handle is freed by tjDestroy on every return. A failed init or a null picture returns an
    // empty image whose width is 0.
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    if (!handle || gray.isNull())
        return image;
    QByteArray source = gray.pixels;
    int format = TJPF_GRAY;
    int subsampling = TJSAMP_GRAY;
    if (colour) {
        source.resize(gray.pixels.size() * 3);
        // The gray level stays as red, while green and blue are scaled down, so 242 becomes (242,
        // 233, 210).
        for (qsizetype i = 0; i < gray.pixels.size(); ++i) {
            const int level = uchar(gray.pixels[i]);
            source[3 * i] = char(level);
            source[3 * i + 1] = char(level * 246 / 255);
            source[3 * i + 2] = char(level * 222 / 255);
        }
        format = TJPF_RGB;
        subsampling = TJSAMP_420;
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 tells TurboJPEG the rows are packed with no padding. The library allocates
    // `out`, which is copied and then released with tjFree.
    if (tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(source.constData()),
                    gray.width, 0, gray.height, format, &out, &size, subsampling, quality,
                    0) == 0) {
        image.data = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
        image.width = gray.width;
        image.height = gray.height;
        image.gray = !colour;
    }
    tjFree(out);
    return image;
}

} // namespace scansheets
