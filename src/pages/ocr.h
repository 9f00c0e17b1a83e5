// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/image.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// Text read from a page's picture by Tesseract's C++ API. An engine loads its
// languages once and reads page after page; it belongs to one thread at a
// time (one engine per worker thread).
namespace tess::pages {

// The resolution pages without a JPEG of their own are rendered at for OCR.
inline constexpr double OcrDpi = 300;

// The languages Tesseract can read here, by their codes ("deu", "eng"),
// sorted; the orientation data ("osd") is not a language and is not listed.
// Empty when Tesseract has no data at all.
QStringList InstalledOcrLanguages();

// The languages of a list such as "eng+deu" that are not installed, in the
// order given; an empty list names "eng", Tesseract's default.
QStringList MissingOcrLanguages(const QString& languages);

// True when Tesseract's orientation data (Debian: tesseract-ocr-osd) is
// installed, so that pages lying sideways in their scan can be turned.
bool OrientationDataInstalled();

struct OcrText {
    QString text;
    bool stopped = false; // the stop flag ended the reading; `text` is partial
    int turned = 0;       // degrees clockwise the picture was turned to read it
};

class OcrEngine {
public:
    // Loads Tesseract for `languages` ("eng+deu"; "" for "eng"). isReady()
    // tells whether that worked (a language not installed fails).
    explicit OcrEngine(const QString& languages);
    ~OcrEngine();
    OcrEngine(const OcrEngine&) = delete;
    OcrEngine& operator=(const OcrEngine&) = delete;

    bool isReady() const;
    QString languages() const;

    // The text of `gray`, a page `dpi` pixels to the inch. When little is read
    // and the orientation data is installed, the page's orientation is
    // detected and a page lying sideways or upside down is read again turned
    // upright. Polls `stop` (may be null) while it works and ends early once
    // it is true.
    OcrText read(const Image& gray, double dpi, const std::atomic<bool>* stop);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The calling thread's engine for `languages`, loaded on its first use and
// kept for the next file until the thread ends or asks for other languages:
// a worker loads Tesseract once, not once a page or a file.
OcrEngine& ThreadOcrEngine(const QString& languages);

} // namespace tess::pages
