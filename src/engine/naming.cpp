#include "engine/naming.h"

#include "util/paths.h"

namespace tess::engine {

QString MakePieceName(const QString& inputPath, int pieceNumber) {
    const QString name = util::GetFileName(inputPath);
    // Every piece is a PDF: a name without any "." would otherwise take the
    // whole name as its extension.
    const QString extension = name.contains(u'.') ? GetExtension(name) : QStringLiteral("pdf");
    return StripExtension(name) + u'-' + PadNumber(pieceNumber, PieceNumberWidth) + u'.' +
           extension;
}

QString StripExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 1 ? name.left(dot) : name;
}

QString GetExtension(const QString& name) {
    return name.mid(name.lastIndexOf(u'.') + 1);
}

QString PadNumber(int number, int width) {
    QString text = QString::number(number);
    while (text.size() < width)
        text.prepend(u'0');
    return text;
}

} // namespace tess::engine
