// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/document.h"

#include "engine/inputfile.h"
#include "pages/ink.h"
#include "pages/jpegpage.h"

#include <QFile>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tess::pages {

namespace {

using Kind = plan::Problem::Kind;

// Poppler reports what it repairs on standard error; the reader's caller
// gets problems as values instead.
void silencePoppler() {
    // Poppler's debug handler is global to the process, and each worker thread opens its own
    // Document, so the empty handler is installed once, under call_once.
    static std::once_flag once;
    std::call_once(
        once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// A poppler image as ours: its rows may be padded to four bytes.
Image fromPoppler(const poppler::image& rendered, Image::Format format) {
    // A render that failed gives an invalid poppler image, which becomes a null Image that callers
    // test with isNull().
    if (!rendered.is_valid())
        return {};
    Image image = Image::blank(rendered.width(), rendered.height(), format);
    const char* data = rendered.const_data();
    // Rows are copied one at a time because bytes_per_row may exceed width times pixel size. For
    // example, a gray picture 5 pixels wide has 5 bytes a row here but may have 8 in poppler's
    // picture.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(data + qsizetype(y) * rendered.bytes_per_row(), image.bytesPerLine(),
                    image.bytes.data() + y * image.bytesPerLine());
    return image;
}

// The most pixels a picture of one page may have (40 MB in gray): a poster
// or a drawing of a metre across is read at less than the resolution asked.
constexpr double MostPixels = 40e6;

} // namespace

// An empty string, or one of spaces and line breaks only, gives false.
bool HasText(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

// One Private for each Document. The JPEG reader is opened lazily and only once after each open(),
// with the same path and the same password bytes that unlocked the file.
struct Document::Private {
    QString path;
    // The candidate that actually unlocked the file, which may differ from what was typed, so that
    // qpdf opens it with the same bytes.
    std::string password; // the bytes that opened the file
    std::unique_ptr<poppler::document> doc;
    int pages = 0;
    poppler::page_renderer sharp;
    poppler::page_renderer smooth;
    JpegPages jpegs;
    // jpegsOpened stops a failed JPEG open from being retried on every page; jpegsOk keeps its
    // result.
    bool jpegsOpened = false;
    bool jpegsOk = false;
    bool shortcut = true;

    // Our pages count from 1 and poppler's from 0. With no document or a number out of range, the
    // result is null, and each caller then gives its empty result.
    std::unique_ptr<poppler::page> page(int number) const {
        if (!doc || number < 1 || number > pages)
            return nullptr;
        return std::unique_ptr<poppler::page>(doc->create_page(number - 1));
    }

    // With the shortcut off, or no document, there is no placement, so every caller falls back to
    // rendering. If the JPEG reader fails to open, the same happens for every page.
    std::optional<JpegPlacement> placement(int number) {
        if (!shortcut || !doc)
            return std::nullopt;
        if (!jpegsOpened) {
            jpegsOpened = true;
            jpegsOk = jpegs.open(path, password, pages);
        }
        return jpegsOk ? jpegs.placement(number) : std::nullopt;
    }

    // The page's JPEG decoded at the least scale that reaches `dpi`; a null
    // image when the page is no JPEG page or its JPEG does not decode.
    PagePicture fromJpeg(int number, double dpi) {
        PagePicture picture;
        const std::optional<JpegPlacement> where = placement(number);
        if (!where)
            return picture;
        // The lower of the two resolutions is used, so both axes reach `dpi`. For example, a 300
        // dpi scan wanted at 25 dpi needs 1/8, since 300 × 1/8 = 37.5 ≥ 24.5.
        int eighths = EighthsFor(std::min(where->dpiX, where->dpiY), dpi);
        const double pixels = double(where->width) * where->height;
        // The scale is lowered until the decoded picture fits MostPixels. For example, a
        // 10000×10000 JPEG (1e8 pixels) at 8/8 is too large; at 6/8 it gives 5.6e7, still too
        // large; at 5/8 it gives 3.9e7, which fits, so eighths becomes 5.
        while (eighths > 1 && pixels * eighths * eighths / 64 > MostPixels)
            --eighths;
        // Too large even at 1/8: the picture stays null and picture() renders instead, where
        // render() lowers the dpi itself.
        if (pixels * eighths * eighths / 64 > MostPixels)
            return picture;
        picture.image = jpegs.decode(number, eighths, Image::Format::Gray);
        // decode() turns the picture by /Rotate, so for a quarter turn the image's across axis is
        // the JPEG's down axis and the two resolutions swap.
        const bool sideways = where->rotate % 180 != 0;
        picture.dpiX = (sideways ? where->dpiY : where->dpiX) * eighths / 8.0;
        picture.dpiY = (sideways ? where->dpiX : where->dpiY) * eighths / 8.0;
        // Only a picture that decoded counts, so a JPEG that fails to decode falls back to
        // rendering.
        picture.fromJpeg = !picture.image.isNull();
        return picture;
    }

    QString text(int number, poppler::page::text_layout_enum layout) const {
        const std::unique_ptr<poppler::page> p = page(number);
        if (!p)
            return QString();
        // An empty rectangle asks poppler for the text of the whole page.
        const poppler::byte_array utf8 = p->text(poppler::rectf(), layout).to_utf8();
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }

    // The page rendered at `dpi`, or at less when the picture would be too
    // large; `dpi` becomes the resolution used.
    Image render(int number, double& dpi, poppler::image::format_enum format, bool antialias) {
        const std::unique_ptr<poppler::page> p = page(number);
        if (!p || !(dpi > 0))
            return {};
        // The crop box is in points, 72 to the inch, so this gives the page's area in square
        // inches. The area is the same whether or not the page is turned.
        const poppler::rectf box = p->page_rect(poppler::crop_box);
        const double inches = box.width() * box.height() / (72.0 * 72.0);
        // For example, an A0 page (about 33.1 × 46.8 in, 1549 sq in) at 300 dpi needs 1.39e8
        // pixels. The dpi drops to sqrt(4e7 / 1549) × 0.99 ≈ 159.
        if (inches * dpi * dpi > MostPixels)
            dpi = std::sqrt(MostPixels / inches) * 0.99; // below, whatever the rounding
        // There are two renderers, so the antialiasing hints are set once in the constructor; only
        // the image format changes with each call.
        poppler::page_renderer& renderer = antialias ? smooth : sharp;
        renderer.set_image_format(format);
        return fromPoppler(renderer.render_page(p.get(), dpi, dpi),
                           format == poppler::image::format_gray8 ? Image::Format::Gray
                                                                  : Image::Format::Rgb);
    }
};

Document::Document() : d(std::make_unique<Private>()) {
    // Only `smooth` gets antialiasing; `sharp` keeps poppler's default hints, so its strokes stay
    // solid.
    d->smooth.set_render_hints(poppler::page_renderer::antialiasing |
                               poppler::page_renderer::text_antialiasing);
}

Document::~Document() = default;

plan::Problem Document::open(const QString& path, const QString& password) {
    // The old document is dropped first, so a failed open leaves isOpen() false and placement()
    // empty.
    d->doc.reset();
    d->pages = 0;
    d->jpegsOpened = false;
    d->jpegsOk = false;
    // Missing, unreadable or non-PDF files are reported before poppler is asked.
    if (plan::Problem problem = engine::InspectInput(path))
        return problem;
    silencePoppler();
    const std::string name = QFile::encodeName(path).toStdString();
    const std::string typed = password.toStdString();
    // The typed password is offered as both the owner and the user password.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(name, typed, typed));
    if (!doc)
        return {Kind::Damaged, {}};
    std::string used = typed;
    if (doc->is_locked()) {
        // A locked file with no password typed asks for one rather than reporting a wrong one.
        if (typed.empty())
            return {Kind::NeedsPassword, {}};
        // A password typed in one character encoding may have been set in
        // another, as the split engine also allows.
        bool unlocked = false;
        // The first re-encoding that unlocks the file is kept; if none does, the password is
        // wrong.
        for (const std::string& candidate : QUtil::possible_repaired_encodings(typed)) {
            doc->unlock(candidate, candidate);
            if (!doc->is_locked()) {
                used = candidate;
                unlocked = true;
                break;
            }
        }
        if (!unlocked)
            return {Kind::WrongPassword, {}};
    }
    if (doc->pages() < 1)
        return {Kind::Damaged, QStringLiteral("the file has no pages")};
    // State is stored only once every check has passed.
    d->path = path;
    d->password = used;
    d->pages = doc->pages();
    d->doc = std::move(doc);
    return {};
}

bool Document::isOpen() const {
    return d->doc != nullptr;
}

int Document::pageCount() const {
    return d->pages;
}

QString Document::text(int page) {
    return d->text(page, poppler::page::non_raw_non_physical_layout);
}

bool Document::hasText(int page) {
    return HasText(d->text(page, poppler::page::raw_order_layout));
}

Image Document::renderGray(int page, double dpi, bool smooth) {
    // `dpi` goes in by value, so a resolution lowered for a giant page is not reported back;
    // picture() does report it.
    return d->render(page, dpi, poppler::image::format_gray8, smooth);
}

Image Document::renderColour(int page, int height) {
    if (height < 1)
        return {};
    // For a JPEG page, the least scale of eighths is chosen whose crop height reaches `height`.
    // `shown` is in full-scale JPEG pixels, taken across for a sideways page because decode()
    // turns it. For example, 3300 rows and height 200 give eighths 1 (412.5 ≥ 200).
    if (const std::optional<JpegPlacement> where = d->placement(page)) {
        const bool sideways = where->rotate % 180 != 0;
        const double shown = sideways ? where->right - where->left : where->bottom - where->top;
        int eighths = 8;
        for (int e = 1; e < 8; ++e) {
            if (shown * e / 8.0 >= height) {
                eighths = e;
                break;
            }
        }
        const Image image = d->jpegs.decode(page, eighths, Image::Format::Rgb);
        // The width follows the decoded picture's shape, so the thumbnail keeps the page's
        // proportions.
        if (!image.isNull())
            return Reduced(image, int(std::lround(double(image.width) * height / image.height)),
                           height);
    }
    const std::unique_ptr<poppler::page> p = d->page(page);
    if (!p)
        return {};
    const poppler::rectf box = p->page_rect(poppler::crop_box);
    const poppler::page::orientation_enum turn = p->orientation();
    // Landscape and seascape pages are turned a quarter, so their shown height is the box's width.
    const bool sideways = turn == poppler::page::landscape || turn == poppler::page::seascape;
    const double shown = sideways ? box.width() : box.height();
    if (!(shown > 0))
        return {};
    // For example, an A4 page 842 pt tall wanted 200 pixels high gives 200 × 72 / 842 ≈ 17.1 dpi.
    double dpi = height * 72.0 / shown;
    const Image image = d->render(page, dpi, poppler::image::format_rgb24, true);
    // A picture that comes out taller is brought to exactly `height`. A shorter one, as after the
    // MostPixels cap, is kept as it is.
    if (image.height > height)
        return Reduced(image, int(std::lround(double(image.width) * height / image.height)),
                       height);
    return image;
}

PagePicture Document::picture(int page, double dpi, bool smooth) {
    PagePicture picture = d->fromJpeg(page, dpi);
    if (!picture.fromJpeg) {
        // `dpi` is lowered here for a giant page, so the picture carries the resolution actually
        // used.
        picture.image = d->render(page, dpi, poppler::image::format_gray8, smooth);
        picture.dpiX = picture.dpiY = dpi;
    }
    return picture;
}

BlankVerdict Document::judgeBlank(int page, double inkPercent) {
    BlankVerdict verdict;
    // A JPEG page is judged without asking for its text, since its content may only save and
    // restore state, change the matrix and draw one XObject.
    PagePicture picture = d->fromJpeg(page, BlankDpi);
    if (picture.fromJpeg) {
        // A finer picture than needed is brought down to BlankDpi, so that
        // every scan is judged alike.
        if (picture.dpiX > BlankDpi * 1.05 || picture.dpiY > BlankDpi * 1.05) {
            picture.image = Reduced(
                picture.image, int(std::lround(picture.image.width * BlankDpi / picture.dpiX)),
                int(std::lround(picture.image.height * BlankDpi / picture.dpiY)));
            picture.dpiX = picture.dpiY = BlankDpi;
        }
        verdict.by = BlankVerdict::By::Jpeg;
    } else {
        // A page with text keeps the default verdict: not blank, ink 0, settled by Text.
        if (hasText(page))
            return verdict;
        double dpi = BlankDpi;
        // Rendered without antialiasing, so thin strokes stay fully dark for the ink count.
        picture.image = d->render(page, dpi, poppler::image::format_gray8, false);
        picture.dpiX = picture.dpiY = dpi;
        verdict.by = BlankVerdict::By::Render;
    }
    verdict.inkPercent = InkPercent(picture.image, picture.dpiX, picture.dpiY);
    // A null picture is never blank, even though InkPercent gives 0 for it.
    verdict.blank = !picture.image.isNull() && verdict.inkPercent <= inkPercent;
    return verdict;
}

QList<Barcode> Document::barcodes(int page) {
    return ReadBarcodes(picture(page, BarcodeDpi).image);
}

OcrText Document::readByOcr(int page, OcrEngine& engine, const std::atomic<bool>* stop) {
    const PagePicture picture = this->picture(page, OcrDpi, true);
    // The engine is given the lower of the two resolutions.
    return engine.read(picture.image, std::min(picture.dpiX, picture.dpiY), stop);
}

bool Document::isJpegPage(int page) {
    return d->placement(page).has_value();
}

void Document::setJpegShortcut(bool on) {
    d->shortcut = on;
}

} // namespace tess::pages
