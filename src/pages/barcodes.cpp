// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/barcodes.h"

#include <ReadBarcode.h>

#include <algorithm>
#include <cmath>

namespace tess::pages {

namespace {

using ZXing::BarcodeFormat;

// The library's own merging of several linear codes found at once asserts on
// what it compares (ZXing-C++ 1.4, built with assertions in Debian): linear
// codes are read one at a time, each blanked out before the next is sought.
constexpr int MostLinearCodes = 6;

ZXing::DecodeHints hints(ZXing::BarcodeFormats formats) {
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    return hints;
}

// The rows `top` to `top + height` of `gray`, without copying them.
ZXing::ImageView view(const Image& gray, int top = 0, int height = -1) {
    return ZXing::ImageView(reinterpret_cast<const uint8_t*>(gray.bytes.constData()) +
                                top * gray.bytesPerLine(),
                            gray.width, height < 0 ? gray.height : height, ZXing::ImageFormat::Lum,
                            int(gray.bytesPerLine()));
}

// The library's Data Matrix detector looks only along the lines through the
// middle of the picture; strips whose middle lines lie a small code's height
// apart pass through every code up to a strip's height (5 cm at 200 dpi).
// A fixed threshold, not the library's local one, keeps the many strips
// cheap; a separator's code is printed black.
constexpr int DataMatrixStep = 40;
constexpr int DataMatrixStrip = 400;

Barcode barcodeOf(const ZXing::Result& result) {
    return {QString::fromLatin1(ZXing::ToString(result.format())),
            QString::fromStdString(result.text())};
}

// Paints the code's area white, reaching half its length past the lines that
// were read across it, where the rest of its bars are.
void blankOut(Image& gray, const ZXing::Result& result) {
    int left = gray.width;
    int top = gray.height;
    int right = 0;
    int bottom = 0;
    for (const ZXing::PointI& point : result.position()) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    const int length = std::max(right - left, bottom - top);
    const int reach = length / 2;
    left = std::clamp(left - reach, 0, gray.width);
    right = std::clamp(right + reach, 0, gray.width);
    top = std::clamp(top - reach, 0, gray.height);
    bottom = std::clamp(bottom + reach, 0, gray.height);
    for (int y = top; y < bottom; ++y)
        std::fill_n(gray.bytes.data() + y * gray.bytesPerLine() + left, right - left, char(255));
}

} // namespace

QList<Barcode> ReadBarcodes(const Image& gray) {
    QList<Barcode> found;
    if (gray.isNull() || gray.format != Image::Format::Gray)
        return found;
    try {
        const auto matrix = hints(BarcodeFormat::QRCode | BarcodeFormat::PDF417);
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view(gray), matrix))
            if (result.isValid())
                found.append(barcodeOf(result));
        auto dataMatrix = hints(BarcodeFormat::DataMatrix);
        dataMatrix.setBinarizer(ZXing::Binarizer::FixedThreshold);
        for (int middle = 0; middle < gray.height; middle += DataMatrixStep) {
            const int top = std::clamp(middle - DataMatrixStrip / 2, 0, gray.height);
            const int height = std::min(DataMatrixStrip, gray.height - top);
            const ZXing::Result result = ZXing::ReadBarcode(view(gray, top, height), dataMatrix);
            if (result.isValid() && !found.contains(barcodeOf(result)))
                found.append(barcodeOf(result));
        }

        const auto linear =
            hints(BarcodeFormat::Code128 | BarcodeFormat::Code39 | BarcodeFormat::EAN8 |
                  BarcodeFormat::EAN13 | BarcodeFormat::UPCA | BarcodeFormat::UPCE);
        Image rest = gray;
        for (int k = 0; k < MostLinearCodes; ++k) {
            const ZXing::Result result = ZXing::ReadBarcode(view(rest), linear);
            if (!result.isValid())
                break;
            const Barcode code = barcodeOf(result);
            // Found again: what was blanked out did not cover it.
            if (found.contains(code))
                break;
            found.append(code);
            blankOut(rest, result);
        }
    } catch (const std::exception&) {
        // A reader that gives up on a picture finds nothing more on it.
    }
    return found;
}

} // namespace tess::pages
