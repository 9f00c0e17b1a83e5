#include "minipdf.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>

namespace minipdf {

namespace {

QByteArray pdfString(const QString& text) {
    QByteArray out = text.toLatin1();
    out.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return out;
}

} // namespace

bool writePdf(const QString& path, int pages, const QString& title) {
    if (pages < 1)
        return false;
    QByteArray doc = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    auto addObject = [&](const QByteArray& body) {
        offsets.append(doc.size());
        doc += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // 1: catalog, 2: page tree, 3: font, then a page and its content per page.
    const int firstPage = 4;
    QByteArray kids;
    for (int k = 0; k < pages; ++k)
        kids += QByteArray::number(firstPage + 2 * k) + " 0 R ";
    addObject("<< /Type /Catalog /Pages 2 0 R >>");
    addObject("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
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
    const qsizetype xref = doc.size();
    doc += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        doc += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    doc += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(doc);
    return file.commit();
}

} // namespace minipdf
