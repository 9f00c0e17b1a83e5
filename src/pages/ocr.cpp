// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ocr.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tess::pages {

namespace {

// A language code no data file can have: Init fails on it, and still learns
// where the data folder is.
const char* const ProbeLanguage = "tessaline-probe";

// Tesseract prints its messages (a missing data file, a guessed resolution)
// to standard error unless told otherwise.
void quiet(tesseract::TessBaseAPI& api) {
    api.SetVariable("debug_file", "/dev/null");
}

QStringList availableData() {
    tesseract::TessBaseAPI api;
    quiet(api);
    api.Init(nullptr, ProbeLanguage);
    std::vector<std::string> names;
    api.GetAvailableLanguagesAsVector(&names);
    QStringList found;
    for (const std::string& name : names)
        found.append(QString::fromStdString(name));
    found.sort();
    return found;
}

QStringList split(const QString& languages) {
    QStringList codes;
    for (const QString& code : languages.split(u'+', Qt::SkipEmptyParts))
        codes.append(code.trimmed());
    codes.removeAll(QString());
    if (codes.isEmpty())
        codes.append(QStringLiteral("eng"));
    return codes;
}

bool cancelled(void* stop, int) {
    return stop && static_cast<const std::atomic<bool>*>(stop)->load();
}

// Fewer confident words than this and the page may lie sideways.
constexpr int UprightConfidence = 60;
// How sure orientation detection must be before the page is turned.
constexpr float TurnConfidence = 1.5f;

} // namespace

QStringList InstalledOcrLanguages() {
    QStringList languages = availableData();
    languages.removeAll(QStringLiteral("osd"));
    return languages;
}

QStringList MissingOcrLanguages(const QString& languages) {
    const QStringList installed = InstalledOcrLanguages();
    QStringList missing;
    for (const QString& code : split(languages))
        if (!installed.contains(code) && !missing.contains(code))
            missing.append(code);
    return missing;
}

bool OrientationDataInstalled() {
    return availableData().contains(QStringLiteral("osd"));
}

struct OcrEngine::Private {
    QString languages;
    tesseract::TessBaseAPI api;
    bool ready = false;
    // Loaded the first time a page may lie sideways.
    std::unique_ptr<tesseract::TessBaseAPI> orientation;
    bool orientationTried = false;

    struct Reading {
        QString text;
        int confidence = 0;
        bool stopped = false;
    };

    Reading recognize(const Image& gray, double dpi, const std::atomic<bool>* stop) {
        Reading reading;
#ifdef _OPENMP
        // Tesseract starts a team of threads for every step of its network.
        // A worker is one file on one core: the teams cost more than they
        // give, several times over on a busy machine. One thread each (for
        // the whole process; nothing else in it runs on OpenMP).
        omp_set_max_active_levels(0);
#endif
        api.SetImage(reinterpret_cast<const unsigned char*>(gray.bytes.constData()), gray.width,
                     gray.height, 1, int(gray.bytesPerLine()));
        api.SetSourceResolution(int(dpi + 0.5));
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = &cancelled;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(stop);
        const int failed = api.Recognize(&monitor);
        reading.stopped = stop && stop->load();
        if (failed == 0 || reading.stopped) {
            const std::unique_ptr<char[]> text(api.GetUTF8Text());
            if (text)
                reading.text = QString::fromUtf8(text.get());
            reading.confidence = api.MeanTextConf();
        }
        api.Clear();
        return reading;
    }

    // Degrees clockwise that turn `gray` upright, as orientation detection
    // sees it; 0 when it cannot tell.
    int uprightTurn(const Image& gray, double dpi) {
        if (!orientationTried) {
            orientationTried = true;
            auto engine = std::make_unique<tesseract::TessBaseAPI>();
            quiet(*engine);
            if (engine->Init(nullptr, "osd") == 0) {
                engine->SetPageSegMode(tesseract::PSM_OSD_ONLY);
                orientation = std::move(engine);
            }
        }
        if (!orientation)
            return 0;
        orientation->SetImage(reinterpret_cast<const unsigned char*>(gray.bytes.constData()),
                              gray.width, gray.height, 1, int(gray.bytesPerLine()));
        orientation->SetSourceResolution(int(dpi + 0.5));
        int degrees = 0;
        float confidence = 0;
        const bool found =
            orientation->DetectOrientationScript(&degrees, &confidence, nullptr, nullptr);
        orientation->Clear();
        if (!found || confidence < TurnConfidence)
            return 0;
        // Tesseract gives how far the page is turned; turning back undoes it.
        return (360 - degrees) % 360;
    }
};

OcrEngine::OcrEngine(const QString& languages) : d(std::make_unique<Private>()) {
    d->languages = split(languages).join(u'+');
    quiet(d->api);
    // Tesseract loads the languages it has and leaves out the others.
    d->ready = MissingOcrLanguages(d->languages).isEmpty() &&
               d->api.Init(nullptr, d->languages.toUtf8().constData(), tesseract::OEM_DEFAULT) == 0;
    // The page's layout found as the tesseract command finds it (the
    // library's own default takes the page for one block of text).
    d->api.SetPageSegMode(tesseract::PSM_AUTO);
}

OcrEngine::~OcrEngine() {
    d->api.End();
    if (d->orientation)
        d->orientation->End();
}

bool OcrEngine::isReady() const {
    return d->ready;
}

QString OcrEngine::languages() const {
    return d->languages;
}

OcrText OcrEngine::read(const Image& gray, double dpi, const std::atomic<bool>* stop) {
    OcrText result;
    if (!d->ready || gray.isNull() || gray.format != Image::Format::Gray)
        return result;
    Private::Reading reading = d->recognize(gray, dpi, stop);
    result.text = reading.text;
    result.stopped = reading.stopped;
    if (reading.stopped || reading.confidence >= UprightConfidence)
        return result;
    const int turn = d->uprightTurn(gray, dpi);
    if (turn == 0)
        return result;
    const Private::Reading turned = d->recognize(Rotated(gray, turn), dpi, stop);
    result.stopped = turned.stopped;
    if (turned.confidence > reading.confidence || turned.stopped) {
        result.text = turned.text;
        result.turned = turn;
    }
    return result;
}

OcrEngine& ThreadOcrEngine(const QString& languages) {
    thread_local std::unique_ptr<OcrEngine> engine;
    if (!engine || engine->languages() != split(languages).join(u'+'))
        engine = std::make_unique<OcrEngine>(languages);
    return *engine;
}

} // namespace tess::pages
