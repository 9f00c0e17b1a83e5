// SPDX-License-Identifier: GPL-3.0-or-later
// What a piece keeps of what its input had, per engine: one document per
// feature, each split by the built-in engine and by pdftk, each piece read
// back with qpdf's library. The table of the rows is in the README ("What a piece keeps").
#include "engine/fallback.h"
#include "engine/pdftk/pdftkengine.h"
#include "engine/qpdf/qpdfengine.h"
#include "testsupport.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using tess::engine::PieceJob;
using tess::plan::Problem;
using Kind = tess::plan::Problem::Kind;

namespace {

// The passwords of the encrypted row.
const QString User = QStringLiteral("user-pw");
// Only makeInput's encryption uses Owner; every encrypted job and every read back in shownBy gives
// User instead.
const QString Owner = QStringLiteral("owner-pw");

// Every dictionary, array and name the rows build starts here as a direct object; it becomes
// indirect only where makeIndirectObject wraps it.
QPDFObjectHandle parse(const std::string& text) {
    return QPDFObjectHandle::parse(text);
}

// Adds a feature to a 4-page document (each page "Keeps page k").
using Add = std::function<void(QPDF&)>;
// What a piece (pages 2 and 3 of that document) shows of it, in the words of
// the table.
using Probe = std::function<QString(QPDF&)>;

// Page numbers start at 1. Out of range, including 0 (which would otherwise wrap number - 1 as a
// size_t), the result is a null handle. In a piece of input pages 2 and 3, page(piece, 1) is the
// input's page 2 and page(piece, 2) its page 3.
QPDFObjectHandle page(QPDF& pdf, size_t number) {
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    return number >= 1 && number <= pages.size() ? pages[number - 1] : QPDFObjectHandle::newNull();
}

// The annotations of the piece's first page (the input's page 2).
std::vector<QPDFObjectHandle> annotations(QPDF& piece) {
    // A first page without an /Annots array, as in a piece that dropped them, gives an empty list,
    // so every probe then falls through to its "lost" answer.
    QPDFObjectHandle annots = page(piece, 1).getKey("/Annots");
    return annots.isArray() ? annots.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
}

// replaceDict swaps in the whole parsed dictionary, so the stream's dictionary holds only the keys
// in `dict`.
QPDFObjectHandle stream(QPDF& pdf, const std::string& data, const std::string& dict) {
    QPDFObjectHandle made = QPDFObjectHandle::newStream(&pdf, data);
    made.replaceDict(parse(dict));
    return made;
}

// The font is made indirect so the one object can be shared by the appearance stream's resources
// and the form's /DR.
QPDFObjectHandle helvetica(QPDF& pdf) {
    return pdf.makeIndirectObject(parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// A filled-in field on page 2: a text field "name" ("Alice"), a check box
// "agree" (ticked) or a choice "colour" ("Blue" of three). With appearances
// that show the values, or with the blank ones a form filler leaves when it
// asks the viewer to draw the values itself (/NeedAppearances).
enum class Field { Text, CheckBox, Choice };
// The widget and its field are one dictionary, placed on page 2 only. Text and choice fields put
// their appearance stream straight under /AP /N. The check box puts a state dictionary there whose
// /Yes entry /AS selects. Without appearances, every kind gets the blank "/Tx BMC EMC" stream and
// the form sets /NeedAppearances.
void addField(QPDF& pdf, Field kind, bool appearances) {
    QPDFObjectHandle font = helvetica(pdf);
    QPDFObjectHandle field =
        pdf.makeIndirectObject(parse("<< /Type /Annot /Subtype /Widget /F 4 /Rect [20 200 180 230]"
                                     " /DA (/Helv 14 Tf 0 g) /MK << /BG [1 1 0.6] >> >>"));
    field.replaceKey("/P", page(pdf, 2));
    std::string shown;
    switch (kind) {
    case Field::Text:
        field.replaceKey("/FT", parse("/Tx"));
        field.replaceKey("/T", QPDFObjectHandle::newString("name"));
        field.replaceKey("/V", QPDFObjectHandle::newString("Alice"));
        shown = "/Tx BMC BT /Helv 14 Tf 4 8 Td (Alice) Tj ET EMC";
        break;
    case Field::CheckBox:
        field.replaceKey("/FT", parse("/Btn"));
        field.replaceKey("/T", QPDFObjectHandle::newString("agree"));
        field.replaceKey("/V", parse("/Yes"));
        field.replaceKey("/AS", parse("/Yes"));
        field.replaceKey("/Rect", parse("[20 200 50 230]"));
        shown = "q 0 g 6 6 18 18 re f Q";
        break;
    case Field::Choice:
        field.replaceKey("/FT", parse("/Ch"));
        // 1 << 17 is 131072, bit 18 counting from 1, the flag the PDF standard gives combo boxes.
        field.replaceKey("/Ff", QPDFObjectHandle::newInteger(1 << 17)); // a combo box
        field.replaceKey("/T", QPDFObjectHandle::newString("colour"));
        field.replaceKey("/Opt", parse("[(Red) (Green) (Blue)]"));
        field.replaceKey("/V", QPDFObjectHandle::newString("Blue"));
        shown = "/Tx BMC BT /Helv 14 Tf 4 8 Td (Blue) Tj ET EMC";
        break;
    }
    {
        // The BBox 160 by 30 matches the text field's Rect (180 - 20 wide, 230 - 200 high). The
        // check box's 30 by 30 Rect keeps the same BBox.
        QPDFObjectHandle look = stream(pdf, appearances ? shown : "/Tx BMC EMC",
                                       "<< /Type /XObject /Subtype /Form /BBox [0 0 160 30]"
                                       " /Resources << /Font << >> >> >>");
        // The font goes in after parsing because the parsed text cannot refer to the indirect font
        // object.
        look.getDict().getKey("/Resources").getKey("/Font").replaceKey("/Helv", font);
        QPDFObjectHandle normal = look;
        if (kind == Field::CheckBox) {
            normal = QPDFObjectHandle::newDictionary();
            normal.replaceKey("/Yes", look);
        }
        field.replaceKey("/AP", QPDFObjectHandle::newDictionary());
        field.getKey("/AP").replaceKey("/N", normal);
    }
    // /Annots is replaced, not extended, so the page shows only this widget.
    page(pdf, 2).replaceKey("/Annots", QPDFObjectHandle::newArray({field}));
    // A font size of 0 in /DA asks the viewer to size the text itself. /Helv is added below for
    // the same reason as in the appearance resources.
    QPDFObjectHandle form = parse("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << >> >> >>");
    form.getKey("/DR").getKey("/Font").replaceKey("/Helv", font);
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    if (!appearances)
        form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
}

// What a piece shows of the field: "shown" when its value is there and a
// viewer draws it (its appearance draws something, or the document asks the
// viewer to draw it), "value only, shown empty" when only the value is
// there, "lost" otherwise.
QString fieldShown(QPDF& piece, const std::string& value) {
    // Only widgets on the piece's first page are looked at; a widget whose value does not match is
    // skipped, and "lost" comes when none matches.
    for (QPDFObjectHandle widget : annotations(piece)) {
        QPDFObjectHandle field = widget;
        // The value is looked for up the /Parent chain, so a widget that holds its value on a
        // parent field, instead of on itself as addField made it, is still found.
        while (!field.hasKey("/V") && field.getKey("/Parent").isDictionary())
            field = field.getKey("/Parent");
        QPDFObjectHandle v = field.getKey("/V");
        // A string is matched on its UTF-8 text and a name on getName, which keeps the slash; the
        // check box row therefore passes "/Yes".
        if (!(v.isString() && v.getUTF8Value() == value) && !(v.isName() && v.getName() == value))
            continue;
        QPDFObjectHandle form = piece.getRoot().getKey("/AcroForm");
        // This answer is in no row of the table, so a piece keeping the widget but not the form
        // fails every comparison with it in the message.
        if (!form.isDictionary() || !form.getKey("/Fields").isArray())
            return QStringLiteral("value on the page, no form");
        // With /NeedAppearances true the viewer draws the value itself, so the appearance stream
        // is not looked at.
        if (form.getKey("/NeedAppearances").isBool() &&
            form.getKey("/NeedAppearances").getBoolValue())
            return QStringLiteral("shown");
        QPDFObjectHandle normal = widget.getKey("/AP");
        normal = normal.isDictionary() ? normal.getKey("/N") : normal;
        // For the check box, /N is a dictionary of states and /AS (here /Yes) picks the stream
        // drawn.
        if (normal.isDictionary() && widget.getKey("/AS").isName())
            normal = normal.getKey(widget.getKey("/AS").getName());
        std::string drawing;
        if (normal.isStream()) {
            const std::shared_ptr<Buffer> data = normal.getStreamData();
            drawing.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        // "Tj" is in the text and choice appearances and " re f" in the check box's filled square;
        // the blank "/Tx BMC EMC" has neither, so it counts as shown empty.
        const bool drawn =
            drawing.find("Tj") != std::string::npos || drawing.find(" re f") != std::string::npos;
        return drawn ? QStringLiteral("shown") : QStringLiteral("value only, shown empty");
    }
    return QStringLiteral("lost");
}

QString keptIf(bool kept) {
    return kept ? QStringLiteral("kept") : QStringLiteral("lost");
}

// One feature of the table: how to add it to the base document and how to read it back from a
// piece.
struct Row {
    Add add;
    Probe probe;
    bool encrypt = false; // the input is then encrypted with AES-128
};

// The table's rows by name, in its order.
QList<std::pair<QString, Row>> rows() {
    // The order here is the order of the table in whatPiecesKeep_data, matched by index; only the
    // counts are compared there, so moving a row moves its expected values to another feature.
    QList<std::pair<QString, Row>> all;
    auto row = [&](const char* name, Add add, Probe probe, bool encrypt = false) {
        all.append({QString::fromUtf8(name), Row{std::move(add), std::move(probe), encrypt}});
    };
    // The text field row and the next two give addField's filled appearances; their probe values
    // are those addField writes to /V.
    row(
        "text field, filled in", [](QPDF& pdf) { addField(pdf, Field::Text, true); },
        [](QPDF& piece) { return fieldShown(piece, "Alice"); });
    row(
        "check box, ticked", [](QPDF& pdf) { addField(pdf, Field::CheckBox, true); },
        [](QPDF& piece) { return fieldShown(piece, "/Yes"); });
    row(
        "choice, chosen", [](QPDF& pdf) { addField(pdf, Field::Choice, true); },
        [](QPDF& piece) { return fieldShown(piece, "Blue"); });
    // These two rows leave the appearances blank and ask the viewer to draw the values.
    row(
        "text field, values drawn by the viewer",
        [](QPDF& pdf) { addField(pdf, Field::Text, false); },
        [](QPDF& piece) { return fieldShown(piece, "Alice"); });
    row(
        "choice, values drawn by the viewer",
        [](QPDF& pdf) { addField(pdf, Field::Choice, false); },
        [](QPDF& piece) { return fieldShown(piece, "Blue"); });
    row(
        "link to a web address",
        [](QPDF& pdf) {
            page(pdf, 2).replaceKey(
                "/Annots", parse("[<< /Type /Annot /Subtype /Link /Rect [20 20 120 40] /Border [0 "
                                 "0 0] /A << /S /URI /URI (https://example.org/) >> >>]"));
        },
        [](QPDF& piece) {
            // Any annotation on the first page with an action dictionary holding a /URI string
            // counts.
            for (QPDFObjectHandle annot : annotations(piece)) {
                QPDFObjectHandle action = annot.getKey("/A");
                if (action.isDictionary() && action.getKey("/URI").isString())
                    return QStringLiteral("kept");
            }
            return QStringLiteral("lost");
        });
    row(
        "link to another page of the piece",
        [](QPDF& pdf) {
            // The link is on input page 2 and points at input page 3, both in the piece of pages 2
            // and 3.
            QPDFObjectHandle link = parse("<< /Type /Annot /Subtype /Link /Rect [20 20 120 40]"
                                          " /Border [0 0 0] >>");
            link.replaceKey("/Dest", QPDFObjectHandle::newArray({page(pdf, 3), parse("/Fit")}));
            page(pdf, 2).replaceKey("/Annots", QPDFObjectHandle::newArray({link}));
        },
        [](QPDF& piece) {
            for (QPDFObjectHandle annot : annotations(piece)) {
                QPDFObjectHandle dest = annot.getKey("/Dest");
                // Annotations without a non-empty /Dest array are skipped.
                if (!dest.isArray() || dest.getArrayNItems() == 0)
                    continue;
                // Compared by object number and generation: the destination must be the piece's
                // own second page (the input's page 3), not a page left behind in the input.
                return dest.getArrayItem(0).getObjGen() == page(piece, 2).getObjGen()
                           ? QStringLiteral("kept")
                           : QStringLiteral("points nowhere");
            }
            return QStringLiteral("lost");
        });
    row(
        "note (text annotation)",
        [](QPDF& pdf) {
            page(pdf, 2).replaceKey("/Annots",
                                    parse("[<< /Type /Annot /Subtype /Text /Rect [20 20 40 40]"
                                          " /Contents (Check this) /Open false >>]"));
        },
        [](QPDF& piece) {
            for (QPDFObjectHandle annot : annotations(piece)) {
                if (annot.getKey("/Contents").isString() &&
                    annot.getKey("/Contents").getUTF8Value() == "Check this")
                    return QStringLiteral("kept");
            }
            return QStringLiteral("lost");
        });
    row(
        "bookmarks",
        [](QPDF& pdf) {
            // An outline with one item, "Second", pointing at page 2 and counted open.
            QPDFObjectHandle outline = pdf.makeIndirectObject(parse("<< /Type /Outlines >>"));
            QPDFObjectHandle item = pdf.makeIndirectObject(parse("<< /Title (Second) >>"));
            item.replaceKey("/Parent", outline);
            item.replaceKey("/Dest", QPDFObjectHandle::newArray({page(pdf, 2), parse("/Fit")}));
            outline.replaceKey("/First", item);
            outline.replaceKey("/Last", item);
            outline.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
            pdf.getRoot().replaceKey("/Outlines", outline);
        },
        [](QPDF& piece) {
            QPDFObjectHandle outline = piece.getRoot().getKey("/Outlines");
            // Kept only when the outline still has a first item, not only an empty /Outlines.
            return keptIf(outline.isDictionary() && outline.getKey("/First").isDictionary());
        });
    row(
        "page labels",
        [](QPDF& pdf) {
            // Lower-case roman numerals from the first page on, with no /St, so input pages 1 to 4
            // are labelled i to iv.
            pdf.getRoot().replaceKey("/PageLabels", parse("<< /Nums [0 << /S /r >>] >>"));
        },
        [](QPDF& piece) {
            // The piece starts at input page 2, labelled ii. Its first label must therefore be
            // roman (/S /r) with /St 2, which getLabelForPage(0) gives only when the piece keeps
            // labels that continue the input's.
            QPDFPageLabelDocumentHelper labels(piece);
            QPDFObjectHandle first = labels.getLabelForPage(0);
            return keptIf(first.isDictionary() && first.getKey("/S").isNameAndEquals("/r") &&
                          first.getKey("/St").isInteger() &&
                          first.getKey("/St").getIntValue() == 2);
        });
    row(
        "document information (title, author)",
        [](QPDF& pdf) {
            // The /Info dictionary lives in the trailer, not the catalog, so the probe reads it
            // from there too.
            pdf.getTrailer().replaceKey(
                "/Info", pdf.makeIndirectObject(parse("<< /Title (Keeps) /Author (Ann) >>")));
        },
        [](QPDF& piece) {
            QPDFObjectHandle info = piece.getTrailer().getKey("/Info");
            return keptIf(info.isDictionary() && info.getKey("/Title").isString());
        });
    row(
        "XMP metadata",
        [](QPDF& pdf) {
            pdf.getRoot().replaceKey("/Metadata",
                                     stream(pdf, "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>",
                                            "<< /Type /Metadata /Subtype /XML >>"));
        },
        [](QPDF& piece) { return keptIf(piece.getRoot().getKey("/Metadata").isStream()); });
    row(
        "attached file (of the document)",
        [](QPDF& pdf) {
            // The embedded file stream hangs under the file spec's /EF /F.
            QPDFObjectHandle spec = parse("<< /Type /Filespec /F (notes.txt) /UF (notes.txt) >>");
            spec.replaceKey("/EF", QPDFObjectHandle::newDictionary());
            spec.getKey("/EF").replaceKey(
                "/F", stream(pdf, "attached notes\n", "<< /Type /EmbeddedFile >>"));
            // The name tree's /Names array pairs a key with its value; the key is parsed here and
            // the spec appended after it, giving [(notes.txt) spec].
            QPDFObjectHandle names = parse("<< /EmbeddedFiles << /Names [(notes.txt)] >> >>");
            names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(spec);
            pdf.getRoot().replaceKey("/Names", names);
        },
        [](QPDF& piece) {
            // Only the presence of an /EmbeddedFiles tree is checked, not its entries.
            QPDFObjectHandle names = piece.getRoot().getKey("/Names");
            return keptIf(names.isDictionary() && names.getKey("/EmbeddedFiles").isDictionary());
        });
    row(
        "attached file (on a page)",
        [](QPDF& pdf) {
            // Unlike the row above, the attachment hangs on page 2's annotation, so it travels
            // with the page.
            QPDFObjectHandle annot = parse("<< /Type /Annot /Subtype /FileAttachment"
                                           " /Rect [20 20 40 40] /FS << /Type /Filespec"
                                           " /F (page.txt) /EF << >> >> >>");
            annot.getKey("/FS").getKey("/EF").replaceKey(
                "/F", stream(pdf, "on the page\n", "<< /Type /EmbeddedFile >>"));
            page(pdf, 2).replaceKey("/Annots", QPDFObjectHandle::newArray({annot}));
        },
        [](QPDF& piece) {
            for (QPDFObjectHandle annot : annotations(piece)) {
                // Kept only when the annotation still carries the embedded stream, not just the
                // file name.
                if (annot.getKey("/FS").isDictionary() &&
                    annot.getKey("/FS").getKey("/EF").getKey("/F").isStream())
                    return QStringLiteral("kept");
            }
            return QStringLiteral("lost");
        });
    row(
        "optional content, a layer hidden",
        [](QPDF& pdf) {
            // One layer, "Draft marks", drawn on page 2 and listed as off in the default
            // configuration, so a viewer hides it.
            QPDFObjectHandle layer =
                pdf.makeIndirectObject(parse("<< /Type /OCG /Name (Draft marks) >>"));
            QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
            properties.replaceKey("/Draft", layer);
            QPDFObjectHandle second = page(pdf, 2);
            // The resources are copied before /Properties is added, so a resources dictionary that
            // other pages may share is left as it was.
            QPDFObjectHandle resources = second.getKey("/Resources").shallowCopy();
            resources.replaceKey("/Properties", properties);
            second.replaceKey("/Resources", resources);
            // false appends the marked DRAFT text after the page's own content.
            QPDFPageObjectHelper(second).addPageContents(
                QPDFObjectHandle::newStream(
                    &pdf, "/OC /Draft BDC BT /F1 30 Tf 20 60 Td (DRAFT) Tj ET EMC"),
                false);
            QPDFObjectHandle ocProperties = QPDFObjectHandle::newDictionary();
            ocProperties.replaceKey("/OCGs", QPDFObjectHandle::newArray({layer}));
            ocProperties.replaceKey("/D", QPDFObjectHandle::newDictionary());
            ocProperties.getKey("/D").replaceKey("/OFF", QPDFObjectHandle::newArray({layer}));
            pdf.getRoot().replaceKey("/OCProperties", ocProperties);
        },
        [](QPDF& piece) {
            QPDFObjectHandle oc = piece.getRoot().getKey("/OCProperties");
            // Kept only when the default configuration still lists exactly the one layer as off;
            // otherwise a viewer shows the DRAFT marks.
            const bool hidden = oc.isDictionary() && oc.getKey("/D").getKey("/OFF").isArray() &&
                                oc.getKey("/D").getKey("/OFF").getArrayNItems() == 1;
            return hidden ? QStringLiteral("kept") : QStringLiteral("lost, the layer shows");
        });
    row(
        "page turned by its page tree",
        [](QPDF& pdf) {
            // The rotation is set on the root of the page tree, so each page inherits it and no
            // page carries its own /Rotate.
            pdf.getRoot().getKey("/Pages").replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        },
        [](QPDF& piece) {
            // getAttribute looks up the page's parents too, so 90 counts as kept whether the piece
            // put it on the page or on its own tree.
            QPDFObjectHandle turn =
                QPDFPageObjectHelper(page(piece, 1)).getAttribute("/Rotate", false);
            return keptIf(turn.isInteger() && turn.getIntValue() == 90);
        });
    row(
        "password (AES-128)", [](QPDF&) {}, [](QPDF& piece) { return keptIf(piece.isEncrypted()); },
        true);
    return all;
}

} // namespace

// For each feature of rows(), the built-in engine's piece and pdftk's piece are compared with the
// table. The pdftk setting's count tells which documents it hands to the built-in engine and why,
// and one rendering compares a form's pixels. Documents, pdftk pieces and counts are made on first
// use and cached, so the test functions can run in any order or alone.
class TestPieceKeeps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void whatPiecesKeep_data();
    void whatPiecesKeep();
    void pdftkSettingSplitsWhatPdftkWouldLose_data();
    void pdftkSettingSplitsWhatPdftkWouldLose();
    void formShownByEitherSetting();

private:
    // pdftk's piece (pages 2 and 3) of a feature's document, or why none.
    struct ToolPiece {
        QString path;
        Problem problem;
    };

    // Holds base.pdf, the inputs, the pieces and the renderings.
    QTemporaryDir m_dir;
    // Each feature's document, pdftk's piece of it and its count with the
    // pdftk setting, made once on first use and shared by the functions: a
    // pdftk run starts a Java machine, and CTest may run the functions in
    // separate processes.
    QHash<QString, QString> m_inputs;
    // Keyed by feature; failures are cached too, so pdftk runs at most once for each feature.
    QHash<QString, ToolPiece> m_toolPieces;
    // Counts are cached only once asked for; nothing else writes them.
    QHash<QString, tess::engine::PageCount> m_counts;
    // The pdftk setting that counted them; it splits what it counted.
    tess::engine::PdftkWithFallback m_setting;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    static Row rowNamed(const QString& feature);
    QString inputOf(const QString& feature);
    ToolPiece toolPiece(const QString& feature);
    tess::engine::PageCount settingCount(const QString& feature);
    bool makeInput(const Row& row, const QString& input);
    QByteArray fieldArea(const QString& pdf, int page);
    QString keptBy(tess::engine::SplitEngine& engine, PieceJob job, const Probe& probe);
    static QString shownBy(const QString& piece, const Probe& probe);
};

// The 4-page base every feature's document is made from.
void TestPieceKeeps::initTestCase() {
    QVERIFY(m_dir.isValid());
    testsupport::makePdf(path(QStringLiteral("base.pdf")), 4, QStringLiteral("Keeps"));
}

// Only documents actually made are in m_inputs, so only those are passed to the setting's
// releaseFile.
void TestPieceKeeps::cleanupTestCase() {
    for (const QString& input : std::as_const(m_inputs))
        m_setting.releaseFile(input);
}

// The expected columns are taken by index from the table below, one line for each row of rows().
void TestPieceKeeps::whatPiecesKeep_data() {
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("builtin");
    QTest::addColumn<QString>("pdftk");
    QTest::addColumn<QString>("kept"); // by the built-in engine keeping bookmarks and password
    // Why the pdftk setting splits the file with the built-in engine, if so.
    QTest::addColumn<QString>("fallback");
    const QString shown = QStringLiteral("shown");
    const QString kept = QStringLiteral("kept");
    const QString lost = QStringLiteral("lost");
    const QString empty = QStringLiteral("value only, shown empty");
    namespace texts = tess::engine::qpdftexts;
    // By feature: built-in, pdftk, built-in asked to keep bookmarks and
    // password, why the pdftk setting uses the built-in engine.
    const QList<QStringList> table = {
        {shown, shown, shown, {}},
        {shown, shown, shown, {}},
        {shown, shown, shown, {}},
        {shown, empty, shown, texts::FormShownEmpty},
        {shown, empty, shown, texts::FormShownEmpty},
        {kept, kept, kept, {}},
        {kept, kept, kept, {}},
        {kept, kept, kept, {}},
        {lost, lost, kept, {}},
        {kept, lost, kept, texts::PageLabelsLost},
        {lost, lost, lost, {}},
        {lost, lost, lost, {}},
        {lost, lost, lost, {}},
        {kept, kept, kept, {}},
        {kept, QStringLiteral("lost, the layer shows"), kept, texts::HiddenLayersShown},
        {kept, kept, kept, {}},
        {lost, lost, kept, {}},
    };
    // Only the sizes are checked; the names come from rows(), so the order of the two must match.
    const auto all = rows();
    QCOMPARE(all.size(), table.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        QTest::newRow(qPrintable(all[i].first))
            << all[i].first << table[i][0] << table[i][1] << table[i][2] << table[i][3];
    }
}

// Each document's pieces (pages 2 and 3) by either engine, read back.
void TestPieceKeeps::whatPiecesKeep() {
    QFETCH(QString, feature);
    QFETCH(QString, builtin);
    QFETCH(QString, pdftk);
    QFETCH(QString, kept);
    const Row row = rowNamed(feature);
    const QString input = inputOf(feature);
    QVERIFY(!input.isEmpty());
    // Only the encrypted row needs a password; the others get an empty one.
    const QString password = row.encrypt ? User : QString();
    tess::engine::QpdfEngine qpdf;
    // Pages 2 to 3 of the input; keptBy sets the write path on its own copy of the job.
    PieceJob job{input, password, 2, 3, QString(), QString(), 4};
    QCOMPARE(keptBy(qpdf, job, row.probe), builtin);
    const ToolPiece byTool = toolPiece(feature);
    // When pdftk writes no piece, the expected pdftk column must read "no piece: " and the reason
    // text.
    QCOMPARE(byTool.problem ? QStringLiteral("no piece: ") + tess::plan::ReasonText(byTool.problem)
                            : shownBy(byTool.path, row.probe),
             pdftk);
    // The same job, now asking to keep bookmarks and the password, gives the table's third column;
    // keptBy took the job by value, so the earlier settings are still in it.
    job.keepBookmarks = true;
    job.keepEncryption = true;
    QCOMPARE(keptBy(qpdf, job, row.probe), kept);
}

// The same rows and data; this function reads only the feature and fallback columns.
void TestPieceKeeps::pdftkSettingSplitsWhatPdftkWouldLose_data() {
    whatPiecesKeep_data();
}

// With pdftk chosen, a file whose pieces pdftk would make lose what the
// built-in engine keeps is read and split by the built-in engine, with the
// reason; the count also tells an encrypted file.
void TestPieceKeeps::pdftkSettingSplitsWhatPdftkWouldLose() {
    QFETCH(QString, feature);
    QFETCH(QString, fallback);
    const Row row = rowNamed(feature);
    QVERIFY(!inputOf(feature).isEmpty());
    const tess::engine::PageCount count = settingCount(feature);
    QCOMPARE(count.problem, Problem());
    QCOMPARE(count.pages, 4);
    // A non-empty fallback column means the setting must hand the file to the built-in engine,
    // with a BuiltinInstead problem holding exactly that text.
    QCOMPARE(count.byFallback, !fallback.isEmpty());
    const Problem reason = fallback.isEmpty() ? Problem() : Problem{Kind::BuiltinInstead, fallback};
    QCOMPARE(count.fallbackReason, reason);
    // On the encrypted row the count must also report encryption, since it was asked with User.
    QCOMPARE(count.encrypted, row.encrypt);
}

// A form whose values the viewer draws: pdftk's piece shows the field empty
// where the input shows the value; with the pdftk setting the piece shows
// it as the input does.
void TestPieceKeeps::formShownByEitherSetting() {
    const QString feature = QStringLiteral("text field, values drawn by the viewer");
    const QString input = inputOf(feature);
    QVERIFY(!input.isEmpty());
    const ToolPiece byTool = toolPiece(feature);
    QCOMPARE(byTool.problem, Problem());
    // The piece's page 1 is the input's page 2, where the field is.
    const QByteArray byPdftk = fieldArea(byTool.path, 1);
    // The setting must use the built-in engine for this document, which is why its piece can
    // differ from pdftk's.
    QCOMPARE(settingCount(feature).byFallback, true);
    PieceJob job{input, QString(), 2, 3, path(QStringLiteral("form-piece.pdf")), QString(), 4};
    testsupport::writeBytes(job.writePath, {});
    QCOMPARE(m_setting.writePiece(job, {}).problem, Problem());
    const QByteArray bySetting = fieldArea(job.writePath, 1);
    const QByteArray original = fieldArea(input, 2);
    // The original shows the value only because the renderer draws it, the appearance being blank.
    QVERIFY(original.count(char(0)) > 20); // "Alice" in black
    // The setting's piece must render byte for byte as the input does, while pdftk's shows no
    // black pixel in the field at all.
    QCOMPARE(bySetting, original);
    QVERIFY(byPdftk != original);
    QCOMPARE(byPdftk.count(char(0)), 0);
}

// The field's area of page `page` as pdftoppm draws it, one byte a pixel, 0
// for black, every other grey as white.
QByteArray TestPieceKeeps::fieldArea(const QString& pdf, int page) {
    const QString prefix = path(QStringLiteral("render"));
    // At 72 dpi one pixel is one point, so PDF coordinates map straight to pixels; -singlefile
    // writes prefix.pgm without a page suffix. The exit status is not checked; a missing image
    // gives an empty result below.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    QFile image(prefix + QStringLiteral(".pgm"));
    if (!image.open(QIODevice::ReadOnly))
        return {};
    // A binary PGM header is three lines ("P5", "width height", the grey maximum), so a fourth
    // part, the pixel data, must follow.
    const QList<QByteArray> head = image.read(64).split('\n');
    if (head.size() < 4)
        return {};
    const int width = head[1].split(' ').value(0).toInt();
    // The seek skips the three header lines and their three newlines. With "P5", "300 300", "255"
    // that is 2 + 7 + 3 + 3 = 15 bytes. A header with comment lines would break this.
    image.seek(head[0].size() + head[1].size() + head[2].size() + 3);
    const QByteArray pixels = image.readAll();
    // The field's rectangle [20 200 180 230] on a page 300 points high.
    QByteArray area;
    // Image rows count from the top and PDF y from the bottom: y 200 to 230 on a 300 point page
    // gives rows 70 to 99. With x 20 to 179 the area is 30 × 160 = 4800 bytes.
    for (int y = 300 - 230; y < 300 - 200; ++y) {
        for (int x = 20; x < 180; ++x)
            area.append(char(quint8(pixels.at(y * width + x)) < 128 ? 0 : 255));
    }
    return area;
}

// rows() is rebuilt on each call; an unknown name gives a default Row with empty functions and no
// encryption.
Row TestPieceKeeps::rowNamed(const QString& feature) {
    for (const auto& [name, row] : rows()) {
        if (name == feature)
            return row;
    }
    return {};
}

bool TestPieceKeeps::makeInput(const Row& row, const QString& input) {
    // Encrypted rows are first written in the clear beside the input, and qpdf then encrypts that
    // copy into the input's path.
    const QString plain = row.encrypt ? input + QStringLiteral(".plain.pdf") : input;
    {
        // Each feature starts from a fresh read of base.pdf, so no feature's additions reach
        // another document. The block ends the QPDF and its writer before qpdf is run on the file.
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path(QStringLiteral("base.pdf"))).constData());
        row.add(pdf);
        const QByteArray name = QFile::encodeName(plain);
        QPDFWriter writer(pdf, name.constData());
        writer.write();
    }
    if (!row.encrypt)
        return true;
    // Only qpdf's exit status 0 counts as made.
    return QProcess::execute(QStringLiteral("qpdf"),
                             {QStringLiteral("--encrypt"), User, Owner, QStringLiteral("128"),
                              QStringLiteral("--use-aes=y"), QStringLiteral("--"), plain, input}) ==
           0;
}

// What the piece `engine` writes for `job` shows of the feature.
QString TestPieceKeeps::keptBy(tess::engine::SplitEngine& engine, PieceJob job,
                               const Probe& probe) {
    // Every call writes to the same piece.pdf, replacing the one before; the probe has read that
    // one by then.
    job.writePath = path(QStringLiteral("piece.pdf"));
    testsupport::writeBytes(job.writePath, {});
    const tess::engine::PieceOutcome outcome = engine.writePiece(job, {});
    if (outcome.problem)
        return QStringLiteral("no piece: ") + tess::plan::ReasonText(outcome.problem);
    return shownBy(job.writePath, probe);
}

// User is passed for every piece; this also opens the pieces that kept the encryption.
QString TestPieceKeeps::shownBy(const QString& piece, const Probe& probe) {
    QPDF read;
    read.processFile(QFile::encodeName(piece).constData(), User.toUtf8().constData());
    return probe(read);
}

// The feature's document, made on first use ("" when it cannot be made).
QString TestPieceKeeps::inputOf(const QString& feature) {
    if (const auto made = m_inputs.constFind(feature); made != m_inputs.cend())
        return *made;
    // Inputs are numbered by how many are already made: input-0.pdf, input-1.pdf, and so on. A
    // failed document is not cached, so a later call tries again under the same number.
    const QString input = path(QStringLiteral("input-%1.pdf").arg(m_inputs.size()));
    if (!makeInput(rowNamed(feature), input))
        return QString();
    m_inputs.insert(feature, input);
    return input;
}

// pdftk's piece of the feature's document, written on first use.
TestPieceKeeps::ToolPiece TestPieceKeeps::toolPiece(const QString& feature) {
    if (const auto made = m_toolPieces.constFind(feature); made != m_toolPieces.cend())
        return *made;
    const QString input = inputOf(feature);
    // Numbered like the inputs, by how many pdftk pieces are already cached.
    ToolPiece piece{path(QStringLiteral("pdftk-%1.pdf").arg(m_toolPieces.size())), {}};
    testsupport::writeBytes(piece.path, {});
    // Plain pdftk rather than m_setting, so pdftk writes even the documents the setting hands to
    // the built-in engine.
    tess::engine::PdftkEngine pdftk;
    const PieceJob job{
        input, rowNamed(feature).encrypt ? User : QString(), 2, 3, piece.path, QString(), 4};
    piece.problem = pdftk.writePiece(job, {}).problem;
    m_toolPieces.insert(feature, piece);
    return piece;
}

// The count of the feature's document with the pdftk setting, asked on first
// use.
tess::engine::PageCount TestPieceKeeps::settingCount(const QString& feature) {
    if (const auto made = m_counts.constFind(feature); made != m_counts.cend())
        return *made;
    const QString input = inputOf(feature);
    // The count is cached with the problem it reported, if any, and the cached copy is returned.
    return *m_counts.insert(
        feature, m_setting.pageCount(input, rowNamed(feature).encrypt ? User : QString()));
}

// Runs without a GUI; the moc file is included because the class is declared in this file.
QTEST_GUILESS_MAIN(TestPieceKeeps)
#include "test_piecekeeps.moc"
