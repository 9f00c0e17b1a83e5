#include "window/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tess::window {

namespace {

QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    // Two halves of one page, drawn a little apart, with a folded corner.
    const QColor ink(0x1f, 0x4e, 0x8c);
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    QPainterPath top;
    top.moveTo(12, 29);
    top.lineTo(12, 6);
    top.lineTo(40, 6);
    top.lineTo(52, 18);
    top.lineTo(52, 29);
    top.closeSubpath();
    painter.drawPath(top);
    painter.drawLine(QPointF(40, 6), QPointF(40, 18));
    painter.drawLine(QPointF(40, 18), QPointF(52, 18));
    painter.drawRect(QRectF(12, 35, 40, 23));

    // The cut between them.
    painter.setPen(QPen(QColor(0xd9, 0x48, 0x2b), 2.5, Qt::DashLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 32), QPointF(60, 32));

    // Lines of text on each half.
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    for (const qreal y : {14.0, 20.0, 42.0, 48.0})
        painter.drawLine(QPointF(18, y), QPointF(y < 30 ? 34 : 46, y));
    return pixmap;
}

} // namespace

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace tess::window
