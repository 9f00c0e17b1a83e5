// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/image.h"

#include <QList>
#include <QString>

// Barcodes on a page's picture, read by ZXing-C++.
namespace tess::pages {

struct Barcode {
    QString format; // ZXing's name for it: "QRCode", "Code128", "EAN13" ...
    QString text;   // what it holds
    friend bool operator==(const Barcode&, const Barcode&) = default;
};

// The resolution pages are read for barcodes at: two pixels or more to a
// module of the narrowest usual codes (0.25 mm).
inline constexpr double BarcodeDpi = 200;

// Every QR, Data Matrix, Code 128, Code 39, EAN-8, EAN-13, UPC-A, UPC-E and
// PDF417 code on `gray`, upright or turned by a quarter, half or three
// quarters: the two-dimensional codes first, then the linear ones (up to
// six, each text once), each kind in the order ZXing finds them. Codes that
// fail their own checks are left out; an RGB or null image has none.
QList<Barcode> ReadBarcodes(const Image& gray);

} // namespace tess::pages
