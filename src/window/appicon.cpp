// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tess::window {

namespace {

// The shapes are given on a 64 x 64 grid.
constexpr int Grid = 64;

// One stroke of the picture: a line through `points`, round caps and joins.
// A closed stroke is an outline filled with the page's white.
struct IconStroke {
    QList<QPointF> points;
    bool closed = false;
    QColor colour;
    qreal width = 0;
    qreal dash = 0; // length of each dash and
    qreal gap = 0;  // of each gap, on the grid; 0 for a solid line
};

const QColor Ink(0x1f, 0x4e, 0x8c);
const QColor Cut(0xd9, 0x48, 0x2b);
const QColor Page(Qt::white);

QByteArray number(qreal value) {
    return QByteArray::number(value, 'g', 6);
}

// The strokes, in painting order.
const QList<IconStroke>& strokes() {
    static const QList<IconStroke> list = [] {
        QList<IconStroke> shapes;
        // Two halves of one page, a little apart; the upper has a folded corner.
        shapes.append({{{12, 29}, {12, 6}, {40, 6}, {52, 18}, {52, 29}}, true, Ink, 2.5});
        shapes.append({{{40, 6}, {40, 18}, {52, 18}}, false, Ink, 2.5});
        shapes.append({{{12, 35}, {52, 35}, {52, 58}, {12, 58}}, true, Ink, 2.5});
        // The cut between them.
        shapes.append({{{4, 32}, {60, 32}}, false, Cut, 2.5, 10, 5});
        // Lines of text on each half.
        for (const qreal y : {14.0, 20.0})
            shapes.append({{{18, y}, {34, y}}, false, Ink, 2});
        for (const qreal y : {42.0, 48.0})
            shapes.append({{{18, y}, {46, y}}, false, Ink, 2});
        return shapes;
    }();
    return list;
}

} // namespace

QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(size) / Grid, qreal(size) / Grid);
    for (const IconStroke& stroke : strokes()) {
        QPainterPath path;
        path.moveTo(stroke.points.first());
        for (qsizetype i = 1; i < stroke.points.size(); ++i)
            path.lineTo(stroke.points.at(i));
        if (stroke.closed)
            path.closeSubpath();
        QPen pen(stroke.colour, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Qt measures a dash pattern in pen widths.
        if (stroke.dash > 0)
            pen.setDashPattern({stroke.dash / stroke.width, stroke.gap / stroke.width});
        painter.setPen(pen);
        painter.setBrush(stroke.closed ? QBrush(Page) : QBrush(Qt::NoBrush));
        painter.drawPath(path);
    }
    return image;
}

QByteArray AppIconSvg() {
    const QByteArray grid = QByteArray::number(Grid);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     grid + "\" height=\"" + grid + "\" viewBox=\"0 0 " + grid + ' ' + grid +
                     "\">\n";
    for (const IconStroke& stroke : strokes()) {
        QByteArray d;
        for (qsizetype i = 0; i < stroke.points.size(); ++i) {
            const QPointF& p = stroke.points.at(i);
            d += (i == 0 ? "M" : " L") + number(p.x()) + ' ' + number(p.y());
        }
        if (stroke.closed)
            d += " Z";
        svg += "  <path d=\"" + d + "\" fill=\"" +
               (stroke.closed ? Page.name().toLatin1() : QByteArray("none")) + "\" stroke=\"" +
               stroke.colour.name().toLatin1() + "\" stroke-width=\"" + number(stroke.width) +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        if (stroke.dash > 0)
            svg += " stroke-dasharray=\"" + number(stroke.dash) + ' ' + number(stroke.gap) + '"';
        svg += "/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : AppIconSizes)
        icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}

} // namespace tess::window
