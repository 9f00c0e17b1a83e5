// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/jpegpage.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tess::pages {

namespace {

// A transformation matrix as PDF writes it: [a b c d e f].
struct Matrix {
    // The defaults are the identity, as the page's state starts.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // `m` applied before this one, as the cm operator does.
    Matrix after(const Matrix& m) const {
        // This is the product m × this, so `m` maps first, as cm's operand matrix does.
        return {m.a * a + m.b * c, m.a * b + m.b * d,     m.c * a + m.d * c,
                m.c * b + m.d * d, m.e * a + m.f * c + e, m.e * b + m.f * d + f};
    }
};

// Follows a page's content and gives up at the first thing that is not
// saving or restoring the state, changing the matrix, or drawing one XObject.
class OneDrawing : public QPDFObjectHandle::ParserCallbacks {
public:
    // It takes both a finished parse and exactly one Do to count.
    bool ok() const { return m_ok && !m_name.empty(); }
    const std::string& name() const { return m_name; }
    const Matrix& matrix() const { return m_drawn; }

    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            // Operands gather until their operator comes.
            m_operands.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            m_saved.push_back(m_matrix);
        } else if (op == "Q" && !m_saved.empty()) {
            m_matrix = m_saved.back();
            m_saved.pop_back();
        } else if (op == "cm" && m_operands.size() == 6 &&
                   std::all_of(m_operands.begin(), m_operands.end(),
                               [](QPDFObjectHandle& o) { return o.isNumber(); })) {
            const auto v = [&](int i) { return m_operands[i].getNumericValue(); };
            m_matrix = m_matrix.after({v(0), v(1), v(2), v(3), v(4), v(5)});
        } else if (op == "Do" && m_name.empty() && m_operands.size() == 1 &&
                   m_operands[0].isName()) {
            m_name = m_operands[0].getName();
            m_drawn = m_matrix;
        } else {
            fail();
        }
        // Operands belong to one operator only.
        m_operands.clear();
    }

    void handleEOF() override {
        // Operands left with no operator at the end make the content unusable.
        if (!m_operands.empty())
            m_ok = false;
    }

private:
    void fail() {
        m_ok = false;
        // Parsing stops at the first operator that is not allowed.
        terminateParsing();
    }

    bool m_ok = true;
    std::vector<QPDFObjectHandle> m_operands;
    std::vector<Matrix> m_saved;
    Matrix m_matrix;
    Matrix m_drawn;
    std::string m_name;
};

bool isName(QPDFObjectHandle object, const char* name) {
    return object.isName() && object.getName() == name;
}

// Gray or RGB by the colour space, as poppler draws it: 1 or 3 components.
int components(QPDFObjectHandle space) {
    if (isName(space, "/DeviceGray"))
        return 1;
    if (isName(space, "/DeviceRGB"))
        return 3;
    if (space.isArray() && space.getArrayNItems() == 2) {
        QPDFObjectHandle family = space.getArrayItem(0);
        QPDFObjectHandle parameters = space.getArrayItem(1);
        if (isName(family, "/CalGray"))
            return 1;
        if (isName(family, "/CalRGB"))
            return 3;
        if (isName(family, "/ICCBased") && parameters.isStream()) {
            QPDFObjectHandle n = parameters.getDict().getKey("/N");
            if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3))
                return int(n.getIntValue());
        }
    }
    // Any other colour space gives 0, and plainJpeg() then rejects the image.
    return 0;
}

// The JPEG image stream a page draws, when it may be judged from its JPEG
// alone: DCTDecode the only filter, nothing that changes the picture.
bool plainJpeg(QPDFObjectHandle image) {
    if (!image.isStream())
        return false;
    QPDFObjectHandle dict = image.getDict();
    if (!isName(dict.getKey("/Subtype"), "/Image"))
        return false;
    QPDFObjectHandle filter = dict.getKey("/Filter");
    // A one-item array is taken as its item; a chain of filters is rejected.
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (!isName(filter, "/DCTDecode"))
        return false;
    QPDFObjectHandle parameters = dict.getKey("/DecodeParms");
    if (parameters.isArray() && parameters.getArrayNItems() == 1)
        parameters = parameters.getArrayItem(0);
    // A ColorTransform of its own may change how the colours decode.
    if (!parameters.isNull() && !(parameters.isDictionary() && parameters.getKeys().empty()))
        return false;
    QPDFObjectHandle bits = dict.getKey("/BitsPerComponent");
    if (!bits.isInteger() || bits.getIntValue() != 8)
        return false;
    for (const char* key : {"/ImageMask", "/Mask", "/SMask", "/SMaskInData", "/OC"}) {
        QPDFObjectHandle value = dict.getKey(key);
        // An absent key, false or 0 is allowed; anything else may change the picture.
        if (!value.isNull() && !(value.isBool() && !value.getBoolValue()) &&
            !(value.isInteger() && value.getIntValue() == 0))
            return false;
    }
    const int n = components(dict.getKey("/ColorSpace"));
    if (n == 0)
        return false;
    // Only the identity: [0 1] for each component.
    QPDFObjectHandle decode = dict.getKey("/Decode");
    if (!decode.isNull()) {
        if (!decode.isArray() || decode.getArrayNItems() != 2 * n)
            return false;
        for (int i = 0; i < 2 * n; ++i) {
            QPDFObjectHandle value = decode.getArrayItem(i);
            // Even positions must be 0 and odd positions 1.
            if (!value.isNumber() || value.getNumericValue() != double(i % 2))
                return false;
        }
    }
    return dict.getKey("/Width").isInteger() && dict.getKey("/Height").isInteger();
}

// Boxes may be written with their corners in either order.
QPDFObjectHandle::Rectangle normalized(QPDFObjectHandle box) {
    QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
            std::max(r.lly, r.ury)};
}

// One decompressor for each JpegPages. If it fails to start, decode() always gives a null image.
struct TurboHandle {
    tjhandle handle = tjInitDecompress();
    ~TurboHandle() {
        if (handle)
            tjDestroy(handle);
    }
};

} // namespace

struct JpegPages::Private {
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFPageObjectHelper> pages;
    // Per page: not looked at yet, no placement, or its placement and image.
    struct Entry {
        bool looked = false;
        std::optional<JpegPlacement> placement;
        QPDFObjectHandle image;
    };
    // One entry for each page, in the same order as `pages`.
    std::vector<Entry> entries;
    TurboHandle turbo;

    std::optional<JpegPlacement> find(QPDFPageObjectHelper& page, QPDFObjectHandle& image);
};

std::optional<JpegPlacement> JpegPages::Private::find(QPDFPageObjectHelper& page,
                                                      QPDFObjectHandle& image) {
    QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
    // A page with annotations is rendered, since they draw over the picture.
    if (annotations.isArray() && annotations.getArrayNItems() > 0)
        return std::nullopt;
    OneDrawing drawing;
    page.parseContents(&drawing);
    if (!drawing.ok())
        return std::nullopt;
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary())
        return std::nullopt;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary())
        return std::nullopt;
    image = xobjects.getKey(drawing.name());
    if (!plainJpeg(image))
        return std::nullopt;

    // Upright and unflipped, covering the crop box (as poppler clips it to
    // the media box) to within a point.
    const Matrix& m = drawing.matrix();
    // No rotation, skew or flip in the matrix, and positive scale on both axes.
    if (std::abs(m.b) > 1e-6 || std::abs(m.c) > 1e-6 || m.a <= 0 || m.d <= 0)
        return std::nullopt;
    const QPDFObjectHandle::Rectangle media = normalized(page.getMediaBox());
    QPDFObjectHandle::Rectangle crop = normalized(page.getCropBox());
    // The crop box is cut to the media box.
    crop = {std::max(crop.llx, media.llx), std::max(crop.lly, media.lly),
            std::min(crop.urx, media.urx), std::min(crop.ury, media.ury)};
    const double slack = 1.0;
    // The image must cover the crop box to within one point on every side. For example, with a
    // crop of 0 0 612 792, an image placed at e = 0.5 still passes.
    if (crop.urx <= crop.llx || crop.ury <= crop.lly || m.e > crop.llx + slack ||
        m.f > crop.lly + slack || m.e + m.a < crop.urx - slack || m.f + m.d < crop.ury - slack)
        return std::nullopt;

    QPDFObjectHandle dict = image.getDict();
    JpegPlacement placement;
    placement.width = int(dict.getKey("/Width").getIntValue());
    placement.height = int(dict.getKey("/Height").getIntValue());
    if (placement.width <= 0 || placement.height <= 0)
        return std::nullopt;
    // Pixels over inches drawn. For example, 2550 pixels over 612 pt (8.5 in) gives 300 dpi.
    placement.dpiX = placement.width / (m.a / 72.0);
    placement.dpiY = placement.height / (m.d / 72.0);
    placement.left = std::clamp((crop.llx - m.e) / m.a, 0.0, 1.0) * placement.width;
    placement.right = std::clamp((crop.urx - m.e) / m.a, 0.0, 1.0) * placement.width;
    // PDF's y grows upward and JPEG rows run downward, so top and bottom are measured down from
    // the image's top edge (m.f + m.d).
    placement.top = std::clamp((m.f + m.d - crop.ury) / m.d, 0.0, 1.0) * placement.height;
    placement.bottom = std::clamp((m.f + m.d - crop.lly) / m.d, 0.0, 1.0) * placement.height;
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long degrees = rotate.isInteger() ? rotate.getIntValue() : 0;
    // Only quarter turns are handled; any other /Rotate is rendered.
    if (degrees % 90 != 0)
        return std::nullopt;
    // Normalized to 0 to 359, so -90 becomes 270.
    placement.rotate = int(((degrees % 360) + 360) % 360);
    placement.components = components(dict.getKey("/ColorSpace"));
    return placement;
}

JpegPages::JpegPages() : d(std::make_unique<Private>()) {}

JpegPages::~JpegPages() = default;

bool JpegPages::open(const QString& path, const std::string& password, int pages) {
    d->pdf.reset();
    d->pages.clear();
    d->entries.clear();
    try {
        auto pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        // qpdf throws when the file cannot be read or unlocked, which gives false.
        pdf->processFile(QFile::encodeName(path).constData(), password.c_str());
        std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(*pdf).getAllPages();
        // Page counts must agree with poppler's, so that the same number names the same page in
        // both readers.
        if (int(all.size()) != pages)
            return false;
        d->pdf = std::move(pdf);
        d->pages = std::move(all);
        d->entries.resize(d->pages.size());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<JpegPlacement> JpegPages::placement(int page) {
    if (page < 1 || page > int(d->entries.size()))
        return std::nullopt;
    Private::Entry& entry = d->entries[page - 1];
    // Each page is examined only once, and its result is cached, failures included.
    if (!entry.looked) {
        entry.looked = true;
        try {
            entry.placement = d->find(d->pages[page - 1], entry.image);
        } catch (const std::exception&) {
            // A page that qpdf cannot parse is treated as having no JPEG.
            entry.placement.reset();
        }
    }
    return entry.placement;
}

Image JpegPages::decode(int page, int eighths, Image::Format format) {
    const std::optional<JpegPlacement> where = placement(page);
    if (!where || !d->turbo.handle || eighths < 1 || eighths > 16)
        return {};
    std::shared_ptr<Buffer> data;
    try {
        // The raw data is the stream before its filter, which is the JPEG file itself, since
        // DCTDecode is its only filter.
        data = d->entries[page - 1].image.getRawStreamData();
    } catch (const std::exception&) {
        return {};
    }
    if (!data || data->getSize() == 0)
        return {};
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    // The JPEG's own header must give the size the page dictionary states.
    if (tjDecompressHeader3(d->turbo.handle, data->getBuffer(), data->getSize(), &width, &height,
                            &subsampling, &colourspace) != 0 ||
        width != where->width || height != where->height ||
        // The JPEG's own components must be the ones the page draws.
        (where->components == 1 ? colourspace != TJCS_GRAY
                                : colourspace != TJCS_YCbCr && colourspace != TJCS_RGB))
        return {};
    const tjscalingfactor factor{eighths, 8};
    // TJSCALED rounds up, so the scaled size may exceed the exact fraction by a pixel.
    Image image = Image::blank(TJSCALED(width, factor), TJSCALED(height, factor), format);
    const int pixelFormat = format == Image::Format::Gray ? TJPF_GRAY : TJPF_RGB;
    // Decoding errors past the header (a truncated scan) still give the
    // picture as far as it goes, as a reader shows it; a warning is no error.
    if (tjDecompress2(d->turbo.handle, data->getBuffer(), data->getSize(),
                      reinterpret_cast<unsigned char*>(image.bytes.data()), image.width, 0,
                      image.height, pixelFormat, TJFLAG_FASTDCT) != 0 &&
        tjGetErrorCode(d->turbo.handle) == TJERR_FATAL)
        return {};
    // The crop edges are scaled with the picture, then the picture is cut to them.
    const double scale = eighths / 8.0;
    const int left = int(std::lround(where->left * scale));
    const int top = int(std::lround(where->top * scale));
    image = Cropped(image, left, top, int(std::lround(where->right * scale)) - left,
                    int(std::lround(where->bottom * scale)) - top);
    // Turned last, so a quarter-turned page comes back with its width and height swapped.
    return Rotated(image, where->rotate);
}

int EighthsFor(double dpi, double wanted) {
    // There is 2 % slack. For example, a 300 dpi JPEG wanted at 200 gives 187.5 at 5/8 (below
    // 196), so 6/8 (225) is chosen.
    for (int eighths = 1; eighths < 8; ++eighths)
        if (dpi * eighths / 8.0 >= wanted * 0.98)
            return eighths;
    // When even 8/8 falls short, full scale is the most that is offered.
    return 8;
}

} // namespace tess::pages
