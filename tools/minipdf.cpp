// SPDX-License-Identifier: GPL-3.0-or-later
#include "minipdf.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <algorithm>

namespace minipdf {

namespace {

// Backslashes are escaped first, so the backslashes added before parentheses are not doubled
// again. toLatin1 turns characters outside Latin-1 into '?'.
QByteArray pdfString(const QString& text) {
    QByteArray out = text.toLatin1();
    out.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    out.replace('\n', "\\n").replace('\r', "\\r");
    return out;
}

// True when each UTF-16 unit is below 0x80; an empty text counts as ASCII.
bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A PDF text string: literal for ASCII, else UTF-16BE behind its mark.
QByteArray textString(const QString& text) {
    if (isAscii(text))
        return '(' + pdfString(text) + ')';
    // Each UTF-16 unit is written high byte first and the whole is written as lower-case hex, so
    // "é" becomes <feff00e9>. A surrogate pair passes as its two units.
    QByteArray units("\xFE\xFF", 2);
    for (const QChar c : text) {
        units.append(char(c.unicode() >> 8));
        units.append(char(c.unicode() & 0xFF));
    }
    return '<' + units.toHex() + '>';
}

QByteArray ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

// The name of item i's destination; names sort as their items do.
QByteArray destName(qsizetype i) {
    // Padded to four digits so that string order follows index order for indexes up to 9999:
    // "dest0009" sorts before "dest0012".
    return "dest" + QByteArray::number(i).rightJustified(4, '0');
}

// Numbers objects in the order added and writes the cross-reference table.
class Writer {
public:
    Writer() : m_doc("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") {}

    // Records the offset before appending. The object's number is then the count of objects so
    // far, the first being 1.
    void addObject(const QByteArray& body) {
        m_offsets.append(m_doc.size());
        m_doc += QByteArray::number(m_offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    }

    void addStream(const QByteArray& dictionary, const QByteArray& data) {
        addObject("<< " + dictionary + " /Length " + QByteArray::number(data.size()) +
                  " >>\nstream\n" + data + "\nendstream");
    }

    // The trailer names object 1 as /Root, so the first object added has to be the catalog.
    bool save(const QString& path) {
        const qsizetype xref = m_doc.size();
        m_doc += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : m_offsets)
            m_doc += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_doc += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) +
                 " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(m_doc);
        return file.commit();
    }

private:
    QByteArray m_doc;
    QList<qsizetype> m_offsets;
};

// Fixed notation with two decimals, as PDF takes no exponents; 595.276 is written "595.28".
QByteArray number(double value) {
    return QByteArray::number(value, 'f', 2);
}

} // namespace

bool writePdf(const QString& path, int pages, const QString& title,
              const QList<OutlineItem>& outline) {
    // An item's page may be 0, which gives the item no destination, but never more than `pages`. A
    // level below 1 fails the whole call.
    if (pages < 1)
        return false;
    for (const OutlineItem& item : outline) {
        if (item.page < 0 || item.page > pages || item.level < 1)
            return false;
    }
    Writer writer;
    auto addObject = [&](const QByteArray& body) { writer.addObject(body); };
    // 1: catalog, 2: page tree, 3: font, then a page and its content per
    // page, then the outline's root and its items.
    const int firstPage = 4;
    // For 3 pages, the pages are 4, 6 and 8, their contents 5, 7 and 9, the outline root is 10 and
    // items start at 11.
    const int outlineRoot = firstPage + 2 * pages;
    auto pageObject = [&](int page) { return ref(firstPage + 2 * (page - 1)); };
    QByteArray kids;
    for (int k = 1; k <= pages; ++k)
        kids += pageObject(k) + ' ';
    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    QByteArray names;    // the /Names /Dests tree's pairs
    QByteArray oldNames; // the catalog's /Dests dictionary
    // Entry i uses the name destName(i) both here and in its outline item, so Named and OldNamed
    // items find their destinations. Items on page 0 get none.
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QByteArray name = destName(i);
        const QByteArray destination = '[' + pageObject(outline[i].page) + " /XYZ 0 300 0]";
        if (outline[i].page > 0 && outline[i].target == Target::Named)
            names += '(' + name + ") " + destination + ' ';
        if (outline[i].page > 0 && outline[i].target == Target::OldNamed)
            oldNames += '/' + name + ' ' + destination + ' ';
    }
    // As most writers do, a document with bookmarks opens with them shown.
    if (!outline.isEmpty())
        catalog += " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines";
    if (!names.isEmpty()) // one leaf, its names in sorted order
        catalog += " /Names << /Dests << /Names [" + names + "] >> >>";
    if (!oldNames.isEmpty())
        catalog += " /Dests << " + oldNames + ">>";
    addObject(catalog + " >>");
    addObject("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // An empty title draws as "Sample".
    const QByteArray name = pdfString(title.isEmpty() ? QStringLiteral("Sample") : title);
    for (int k = 1; k <= pages; ++k) {
        const int self = firstPage + 2 * (k - 1);
        const QByteArray width = QByteArray::number(200 + k);
        addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width +
                  " 300] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                  QByteArray::number(self + 1) + " 0 R >>");
        const QByteArray text =
            "BT /F1 18 Tf 20 150 Td (" + name + " page " + QByteArray::number(k) + ") Tj ET";
        addObject("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text +
                  "\nendstream");
    }

    if (!outline.isEmpty()) {
        // The tree: each item's parent is the nearest item before it one
        // level up (index -1: the root), all items open.
        const qsizetype count = outline.size();
        QList<qsizetype> parent(count, -1);
        QList<QList<qsizetype>> children(count + 1); // the root's at `count`
        QList<qsizetype> open;                       // the current chain of ancestors
        for (qsizetype i = 0; i < count; ++i) {
            // A level is capped at one below the current chain's depth. The open list is cut back
            // to its ancestors. For levels 1,2,2,1,3 the parents are -1,0,0,-1,3: the 3 after a
            // level-1 item is treated as a 2.
            const int level = std::min<int>(outline[i].level, int(open.size()) + 1);
            open.resize(level - 1);
            parent[i] = open.isEmpty() ? -1 : open.last();
            children[parent[i] < 0 ? count : parent[i]].append(i);
            open.append(i);
        }
        QList<qsizetype> position(count, 0); // among its siblings
        for (const QList<qsizetype>& kids : std::as_const(children)) {
            for (qsizetype k = 0; k < kids.size(); ++k)
                position[kids[k]] = k;
        }
        // Goes from the last item back. A child always comes after its parent, so the child's
        // total is complete before it is added in. For the levels above, item 0 gets 2 and the
        // root gets 5.
        QList<int> descendants(count + 1, 0);
        for (qsizetype i = count - 1; i >= 0; --i)
            descendants[parent[i] < 0 ? count : parent[i]] += 1 + descendants[i];
        // Item i is object outlineRoot + 1 + i, matching the order of the adds below.
        auto item = [&](qsizetype i) { return ref(outlineRoot + 1 + int(i)); };
        // /Count is the positive number of all descendants, which shows the node open.
        auto links = [&](qsizetype node) -> QByteArray {
            const QList<qsizetype>& kids = children[node];
            if (kids.isEmpty())
                return QByteArray();
            return " /First " + item(kids.first()) + " /Last " + item(kids.last()) + " /Count " +
                   QByteArray::number(descendants[node]);
        };
        addObject("<< /Type /Outlines" + links(count) + " >>");
        for (qsizetype i = 0; i < count; ++i) {
            const OutlineItem& entry = outline[i];
            QByteArray body = "<< /Title " + textString(entry.title) + " /Parent " +
                              (parent[i] < 0 ? ref(outlineRoot) : item(parent[i]));
            const QList<qsizetype>& siblings = children[parent[i] < 0 ? count : parent[i]];
            const qsizetype at = position[i];
            if (at > 0)
                body += " /Prev " + item(siblings[at - 1]);
            if (at + 1 < siblings.size())
                body += " /Next " + item(siblings[at + 1]);
            body += links(i);
            const QByteArray name = destName(i);
            if (entry.page > 0) {
                switch (entry.target) {
                // Explicit and GoTo name the page object directly, at its top left or fitted.
                // Named points into the /Names tree by string, OldNamed into the catalog's /Dests
                // by name.
                case Target::Explicit:
                    body += " /Dest [" + pageObject(entry.page) + " /XYZ 0 300 0]";
                    break;
                case Target::Named:
                    body += " /Dest (" + name + ')';
                    break;
                case Target::OldNamed:
                    body += " /Dest /" + name;
                    break;
                case Target::GoTo:
                    body += " /A << /S /GoTo /D [" + pageObject(entry.page) + " /Fit] >>";
                    break;
                }
            }
            addObject(body + " >>");
        }
    }

    return writer.save(path);
}

bool writePages(const QString& path, const QList<Page>& pages) {
    if (pages.isEmpty())
        return false;
    Writer writer;
    // 1: catalog, 2: page tree, 3: font, then per page its page object, its
    // content and its image, if any.
    const int firstPage = 4;
    // Object numbers are worked out before any add, since a page with an image takes three
    // objects. Pages without, with and without an image start at 4, 6 and 9.
    QList<int> pageObjects;
    int next = firstPage;
    for (const Page& page : pages) {
        pageObjects.append(next);
        next += page.image.data.isEmpty() ? 2 : 3;
    }
    QByteArray kids;
    for (int object : pageObjects)
        kids += ref(object) + ' ';
    writer.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    writer.addObject("<< /Type /Pages /Kids [" + kids + "] /Count " +
                     QByteArray::number(pages.size()) + " >>");
    writer.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page& page = pages.at(i);
        const int self = pageObjects.at(i);
        const bool hasImage = !page.image.data.isEmpty();
        QByteArray resources = "/Font << /F1 3 0 R >>";
        if (hasImage)
            resources += " /XObject << /Im1 " + ref(self + 2) + " >>";
        QByteArray dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                                number(page.width) + ' ' + number(page.height) +
                                "] /Resources << " + resources + " >> /Contents " + ref(self + 1);
        if (page.rotate != 0)
            dictionary += " /Rotate " + QByteArray::number(page.rotate);
        writer.addObject(dictionary + " >>");

        QByteArray content;
        if (hasImage) {
            // An imageBox of x, y, width and height places the image there. Any other size fills
            // the page. The matrix "w 0 0 h x y" maps the image's unit square onto that box.
            const QList<double> box = page.imageBox.size() == 4
                                          ? page.imageBox
                                          : QList<double>{0, 0, page.width, page.height};
            content += "q " + number(box[2]) + " 0 0 " + number(box[3]) + ' ' + number(box[0]) +
                       ' ' + number(box[1]) + " cm /Im1 Do Q\n";
        }
        // Each text run gets its own BT/ET block. page.drawing follows as written.
        for (const TextRun& run : page.texts)
            content += "BT /F1 " + number(run.size) + " Tf " + number(run.x) + ' ' + number(run.y) +
                       " Td (" + pdfString(run.text) + ") Tj ET\n";
        content += page.drawing;
        writer.addStream(QByteArray(), content);

        if (hasImage) {
            const JpegImage& image = page.image;
            // The JPEG bytes are stored as given, behind /DCTDecode. image.extra is appended to
            // the dictionary, and gray chooses DeviceGray over DeviceRGB.
            writer.addStream("/Type /XObject /Subtype /Image /Width " +
                                 QByteArray::number(image.width) + " /Height " +
                                 QByteArray::number(image.height) + " /ColorSpace " +
                                 (image.gray ? "/DeviceGray" : "/DeviceRGB") +
                                 " /BitsPerComponent 8 /Filter /DCTDecode " + image.extra,
                             image.data);
        }
    }
    return writer.save(path);
}

} // namespace minipdf
