// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilepdf.h"

#include <QByteArray>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>

namespace hostilepdf {

namespace {

// Reference to object `object`, generation 0; ref(7) is "7 0 R".
QByteArray ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

// The objects of a PDF, numbered from 1 in the order added, and its file.
class Writer {
public:
    // m_doc only ever grows at its end, so every offset recorded by add stays right for the xref
    // table.
    Writer() : m_doc("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n") {}

    // Records where the object starts before appending it. Its number is then its place in
    // m_offsets: the first add returns 1, the third returns 3.
    int add(const QByteArray& body) {
        m_offsets.append(m_doc.size());
        m_doc += QByteArray::number(m_offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
        return int(m_offsets.size());
    }
    // /Length is the size of `data` as stored, which for a Flate stream is the packed size.
    int addStream(const QByteArray& dict, const QByteArray& data) {
        return add("<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
                   data + "\nendstream");
    }
    // The number the next add will return. It lets a page name its content stream before that
    // stream exists.
    int next() const { return int(m_offsets.size()) + 1; }

    // The xref table starts at the current end. Entry 0 is the free head, followed by one 10-digit
    // offset per object, in number order. /Size counts entry 0 as well, so 3 objects give "0 4"
    // and /Size 4. QSaveFile replaces `path` only on commit, so a failed write leaves an earlier
    // file untouched.
    bool save(const QString& path, int root) {
        const qsizetype xref = m_doc.size();
        m_doc += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : std::as_const(m_offsets))
            m_doc += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_doc += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
                 ref(root) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(m_doc) == m_doc.size() &&
               file.commit();
    }

private:
    QByteArray m_doc;
    QList<qsizetype> m_offsets;
};

// `head` and then blanks up to `total` bytes, packed by zlib.
QByteArray deflatedBlanks(const QByteArray& head, qint64 total) {
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its own allocator.
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
        return {};
    QByteArray packed;
    const QByteArray blanks(1 << 20, ' ');
    QByteArray out(1 << 16, '\0');
    // Blanks still owed after the head. A total of 1000 with a 70-byte head leaves 930. The head
    // itself is never cut, so when total is smaller, the inflated size is the head's.
    qint64 left = std::max<qint64>(0, total - head.size());
    // Calls deflate until the 64 KiB buffer is not filled. A call that leaves avail_out at 0 may
    // still hold output, so the loop goes round again, each time keeping only the bytes written.
    auto feed = [&](const QByteArray& data, qsizetype size, int flush) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        zs.avail_in = uInt(size);
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
            deflate(&zs, flush);
            packed.append(out.constData(), out.size() - qsizetype(zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(head, head.size(), Z_NO_FLUSH);
    // Feeds the blanks in slices of at most 1 MiB, with Z_FINISH on the last slice only. For 3 MiB
    // of blanks, three full slices go in, and the third finishes the stream.
    while (left > 0) {
        const qsizetype size = qsizetype(std::min<qint64>(left, blanks.size()));
        left -= size;
        feed(blanks, size, left > 0 ? Z_NO_FLUSH : Z_FINISH);
    }
    // When no blanks follow the head, an empty Z_FINISH call still closes the stream.
    if (total <= head.size())
        feed(QByteArray(), 0, Z_FINISH);
    deflateEnd(&zs);
    return packed;
}

} // namespace

bool writeSharedResources(const QString& path, int pages, const QList<int>& bloated,
                          qint64 inflatedBytes) {
    if (pages < 1)
        return false;
    Writer pdf;
    // 1 catalog, 2 page tree, 3 resources, then per page a font, an image,
    // the page and its content.
    const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    // Each page takes four objects from 4 on: font, image, page, content. Page 2's font is 8, its
    // image 9, its page 10 and its content 11.
    const int first = 4;
    auto font = [&](int k) { return first + 4 * (k - 1); };
    QByteArray kids;
    QByteArray fonts;
    QByteArray images;
    for (int k = 1; k <= pages; ++k) {
        // Every font and image goes into the one resource dictionary, object 3, so each page sees
        // the names of all pages.
        kids += ref(font(k) + 2) + ' ';
        fonts += "/F" + QByteArray::number(k) + ' ' + ref(font(k)) + ' ';
        images += "/Im" + QByteArray::number(k) + ' ' + ref(font(k) + 1) + ' ';
    }
    pdf.add("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    pdf.add("<< /Font << " + fonts + ">> /XObject << " + images + ">> >>");
    const char* const faces[] = {"Helvetica", "Times-Roman", "Courier"};
    for (int k = 1; k <= pages; ++k) {
        // Faces cycle with k % 3: page 1 uses Times-Roman, page 2 Courier, page 3 Helvetica.
        pdf.add(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + faces[k % 3] + " >>");
        QByteArray pixels(32 * 32, '\0');
        for (qsizetype i = 0; i < pixels.size(); ++i)
            pixels[i] = char((i * 7 + k * 31) % 256);
        pdf.addStream("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace "
                      "/DeviceGray /BitsPerComponent 8",
                      pixels);
        const QByteArray number = QByteArray::number(k);
        // next() is this page's own number, so next() + 1 is the content stream added right after
        // it.
        pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(200 + k) +
                " 300] /Resources 3 0 R /Contents " + ref(pdf.next() + 1) + " >>");
        const QByteArray drawing = "BT /F" + number + " 18 Tf 20 150 Td (Shared page " + number +
                                   ") Tj ET q 32 0 0 32 20 20 cm /Im" + number + " Do Q\n";
        if (bloated.contains(k))
            pdf.addStream("/Filter /FlateDecode", deflatedBlanks(drawing, inflatedBytes));
        else
            pdf.addStream(QByteArray(), drawing);
    }
    return pdf.save(path, catalog);
}

bool writeDeepArray(const QString& path, int depth) {
    Writer pdf;
    // Objects land as catalog 1, page tree 2, page 1 at 3 with content 4, page 2 at 5 with content
    // 6, font 7. The fixed Kids and /F1 7 0 R depend on this order of adds.
    const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
    // `depth` opening brackets and then as many closing ones; depth 3 gives "[[[]]]". Only page 1
    // carries it.
    const QByteArray deep = QByteArray(depth, '[') + QByteArray(depth, ']');
    for (int k = 1; k <= 2; ++k) {
        const QByteArray number = QByteArray::number(k);
        pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(200 + k) +
                " 300] /Resources << /Font << /F1 7 0 R >> >> /Contents " + ref(pdf.next() + 1) +
                (k == 1 ? " /Deep " + deep : QByteArray()) + " >>");
        pdf.addStream(QByteArray(), "BT /F1 18 Tf 20 150 Td (Deep page " + number + ") Tj ET");
    }
    pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return pdf.save(path, catalog);
}

} // namespace hostilepdf
