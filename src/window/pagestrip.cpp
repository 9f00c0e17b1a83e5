// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pagestrip.h"

#include "pages/thumbnails.h"
#include "window/colours.h"
#include "window/texts.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tess::window {

namespace {

// Pages drawn ahead of those in sight, and behind them.
constexpr int PagesAhead = 8;
constexpr int PagesBehind = 3;

// The QImage only borrows picture.bytes with the picture's own row stride, so the pixmap copy must
// be made while that buffer lives. Rgb maps to 24-bit RGB and every other format to 8-bit grey.
QPixmap PixmapOf(const pages::Image& picture) {
    const QImage::Format format = picture.format == pages::Image::Format::Rgb
                                      ? QImage::Format_RGB888
                                      : QImage::Format_Grayscale8;
    const QImage image(reinterpret_cast<const uchar*>(picture.bytes.constData()), picture.width,
                       picture.height, int(picture.bytesPerLine()), format);
    return QPixmap::fromImage(image); // a deep copy
}

} // namespace

PageStrip::PageStrip(QWidget* parent) : QAbstractScrollArea(parent) {
    // The cache's cost unit is the kilobyte, the same unit pictureDrawn charges each pixmap in.
    m_cache.setMaxCost(CacheKilobytes);
    // Strong focus lets clicks and Tab bring the keys that move between places and toggle them
    // here.
    setFocusPolicy(Qt::StrongFocus);
    // The height is fixed, so only the horizontal bar is ever needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(texts::PagesName);
    setToolTip(texts::PagesToolTip);
    viewport()->setMouseTracking(false);
}

PageStrip::~PageStrip() = default;

// At 160 pixels high a page gets 120 wide, so one step is 136 with the 16-pixel gap.
int PageStrip::pageWidth() const {
    // Room for a portrait page; wider pages are drawn smaller inside it.
    return ThumbnailHeight * 3 / 4;
}

// The band above the thumbnails where piece names are drawn: one line of text plus 6 pixels.
int PageStrip::labelHeight() const {
    return fontMetrics().height() + 6;
}

int PageStrip::thumbTop() const {
    return Margin + labelHeight();
}

QSize PageStrip::sizeHint() const {
    // Stacks the label band, thumbnails, the page-number line, margins, the scroll bar and the
    // frame. The hint is six pages wide; the minimum keeps this height at two pages.
    const int height = thumbTop() + ThumbnailHeight + fontMetrics().height() + 2 * Margin + 4 +
                       horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
    return {step() * 6, height};
}

QSize PageStrip::minimumSizeHint() const {
    return {step() * 2, sizeHint().height()};
}

QRect PageStrip::pageRect(int page) const {
    // Pages count from 1, in content coordinates shifted by the scroll. Page 3 with no scroll
    // starts at 6 + 2 × 136 = 278.
    const int x = Margin + (page - 1) * step() - horizontalScrollBar()->value();
    return {x, thumbTop(), pageWidth(), ThumbnailHeight};
}

QRect PageStrip::gapRect(int page) const {
    const QRect after = pageRect(page);
    // right() is left + width − 1, so the gap begins on the pixel after the page.
    return {after.right() + 1, after.top(), GapWidth, ThumbnailHeight};
}

void PageStrip::showFile(const plan::FilePlan& plan, const plan::PageCuts* cuts,
                         const QString& password) {
    // The old reader is dropped first, so no picture of the previous file arrives after the cache
    // is cleared. Scroll and focus place return to the start.
    m_reader.reset();
    m_cache.clear();
    m_reason.clear();
    m_place = 0;
    horizontalScrollBar()->setValue(0);
    showPlan(plan, cuts);
    // A file with no pages keeps no reader, so askForPictures does nothing for it.
    if (plan.pages < 1)
        return;
    m_reader = std::make_unique<pages::ThumbnailReader>(plan.input, password, ThumbnailHeight);
    connect(m_reader.get(), &pages::ThumbnailReader::drawn, this, &PageStrip::pictureDrawn);
    connect(m_reader.get(), &pages::ThumbnailReader::failed, this,
            [this](const plan::Problem& problem) { showReason(plan::ReasonText(problem)); });
    askForPictures();
}

// Keeps the reader and cached thumbnails, so a new plan for the same file redraws without reading
// pages again.
void PageStrip::showPlan(const plan::FilePlan& plan, const plan::PageCuts* cuts) {
    m_plan = plan;
    // Cuts made by hand are kept as made: one beside a page left out gives
    // no piece of its own, yet it cuts again once that page is taken back.
    if (cuts) {
        m_cuts = *cuts;
    } else {
        // Without hand cuts, the cuts are rebuilt from the bounds of every planned piece.
        plan::Plan bounds;
        for (const plan::PlannedPiece& piece : plan.pieces)
            bounds.append(piece.bounds);
        m_cuts = plan::CutsOfPlan(bounds, plan.pages);
    }
    layoutPieces();
    updateScrollBar();
    viewport()->update();
}

void PageStrip::showReason(const QString& reason) {
    m_reader.reset();
    m_cache.clear();
    m_plan = {};
    m_cuts = {};
    m_pieceOf.clear();
    m_reason = reason;
    updateScrollBar();
    viewport()->update();
}

void PageStrip::layoutPieces() {
    // Slot 0 is unused, so pages index directly. A piece's bounds are ordered and clamped to the
    // file, and the first piece to claim a page keeps it. Pages in its leftOut stay -1, which
    // paintEvent crosses out. Bounds 5 to 3 cover pages 3, 4 and 5.
    m_pieceOf.fill(-1, pages() + 1);
    for (qsizetype i = 0; i < m_plan.pieces.size(); ++i) {
        const plan::SplitPiece& bounds = m_plan.pieces.at(i).bounds;
        if (!bounds.isValid())
            continue;
        const int first = std::max(1, int(std::min(bounds.firstPage, bounds.lastPage)));
        const int last = std::min(pages(), int(std::max(bounds.firstPage, bounds.lastPage)));
        for (int page = first; page <= last; ++page) {
            if (m_pieceOf.at(page) < 0 && !bounds.leftOut.contains(page))
                m_pieceOf[page] = int(i);
        }
    }
}

QList<plan::SplitPiece> PageStrip::framedPieces() const {
    // Only valid pieces are listed, as labels() also does, so the two lists match entry for entry.
    QList<plan::SplitPiece> framed;
    for (const plan::PlannedPiece& piece : m_plan.pieces) {
        if (piece.bounds.isValid())
            framed.append(piece.bounds);
    }
    return framed;
}

QStringList PageStrip::labels() const {
    QStringList names;
    for (const plan::PlannedPiece& piece : m_plan.pieces) {
        if (piece.bounds.isValid())
            names.append(piece.name);
    }
    return names;
}

void PageStrip::updateScrollBar() {
    // No gap follows the last page. 10 pages give 12 + 1360 − 16 = 1356 pixels, and a 500-pixel
    // viewport then scrolls over 0 to 856.
    const int content = pages() > 0 ? 2 * Margin + pages() * step() - GapWidth : 0;
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->width()));
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(step());
}

void PageStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    askForPictures();
}

// The offsets are ignored because painting reads the scroll bar's value. The whole viewport is
// redrawn and newly exposed pages are requested.
void PageStrip::scrollContentsBy(int, int) {
    viewport()->update();
    askForPictures();
}

// Pages in sight are listed first, then those ahead, then those behind, skipping any cached. At
// offset 0 and width 500, first is (0 − 6) / 136 + 1 = 1 and last is 494 / 136 + 1 = 4. With at
// least 12 pages, pages 1 to 12 are wanted and none behind.
void PageStrip::askForPictures() {
    if (!m_reader || pages() < 1)
        return;
    const int offset = horizontalScrollBar()->value();
    const int first = std::clamp((offset - Margin) / step() + 1, 1, pages());
    const int last = std::clamp((offset + viewport()->width() - Margin) / step() + 1, 1, pages());
    QList<int> wanted;
    const auto want = [&](int page) {
        if (page >= 1 && page <= pages() && !m_cache.contains(page))
            wanted.append(page);
    };
    for (int page = first; page <= last; ++page)
        want(page);
    for (int page = last + 1; page <= last + PagesAhead; ++page)
        want(page);
    for (int page = first - 1; page >= first - PagesBehind; --page)
        want(page);
    m_reader->want(wanted);
}

void PageStrip::pictureDrawn(int page, const pages::Image& picture) {
    auto* pixmap = new QPixmap(PixmapOf(picture));
    // Cost is 4 bytes a pixel in kilobytes, at least 1, so a 120 × 160 thumbnail costs 75. QCache
    // owns the pixmap from here and deletes it at once if its cost exceeds the limit.
    const int kilobytes =
        std::max(1, int(qsizetype(pixmap->width()) * pixmap->height() * 4 / 1024));
    m_cache.insert(page, pixmap, kilobytes);
    const QRect where = pageRect(page);
    // Only a page in sight is repainted, and only its own rectangle.
    if (where.intersects(viewport()->rect()))
        viewport()->update(where);
}

void PageStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    // With a reason, or with no pages, only the reason text is drawn; it is empty when there are
    // no pages and no reason.
    if (!m_reason.isEmpty() || pages() < 1) {
        painter.setPen(ProblemColour(colours, QPalette::Base));
        painter.drawText(viewport()->rect().adjusted(Margin, Margin, -Margin, -Margin),
                         Qt::AlignCenter | Qt::TextWordWrap, m_reason);
        return;
    }
    const int offset = horizontalScrollBar()->value();
    const int first = std::clamp((offset + event->rect().left() - Margin) / step() + 1, 1, pages());
    const int last = std::clamp((offset + event->rect().right() - Margin) / step() + 1, 1, pages());
    const QColor problem = ProblemColour(colours, QPalette::Base);
    const QColor highlight = colours.color(QPalette::Highlight);

    // The frames of the pieces in sight, each labelled with its file name.
    for (qsizetype i = 0; i < m_plan.pieces.size(); ++i) {
        const plan::PlannedPiece& piece = m_plan.pieces.at(i);
        if (!piece.bounds.isValid())
            continue;
        // The frame runs from the piece's first page to its last, even where
        // those are out of sight.
        const int firstPage = std::max(1, int(piece.bounds.firstPage));
        const int lastPage = std::min(pages(), int(piece.bounds.lastPage));
        // A frame that starts or ends one page beyond the repainted ones is still drawn, since its
        // padding spills into the neighbouring gap. Inverted bounds draw nothing.
        if (firstPage > last + 1 || lastPage < first - 1 || firstPage > lastPage)
            continue;
        QRect frame = pageRect(firstPage).united(pageRect(lastPage));
        frame.adjust(-4, -labelHeight(), 4, 4);
        QColor fill = piece.write ? highlight : problem;
        // Written pieces use the highlight colour, others the problem colour. Alternating
        // opacities tell neighbouring pieces of one colour apart.
        fill.setAlpha(i % 2 == 0 ? 40 : 70);
        painter.setPen(QPen(piece.write ? highlight : problem, 1.5));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 4, 4);
        painter.setPen(colours.color(QPalette::Text));
        // The label is clipped to the part of the frame in the viewport, 4 pixels in from each
        // side, so a name stays readable while its frame runs off screen.
        const QRect label(std::max(frame.left(), 0) + 4, frame.top() + 2,
                          std::min(frame.right(), viewport()->width()) - std::max(frame.left(), 0) -
                              8,
                          labelHeight() - 4);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(piece.name, Qt::ElideMiddle, label.width()));
    }

    painter.setBrush(Qt::NoBrush);
    for (int page = first; page <= last; ++page) {
        const QRect box = pageRect(page);
        // A cached thumbnail is scaled to fit and centred, and every draw counts toward m_shown,
        // repaints included. A page not yet drawn gets a plain placeholder.
        if (const QPixmap* picture = m_cache.object(page)) {
            const QSize size = picture->size().scaled(box.size(), Qt::KeepAspectRatio);
            const QRect at(box.left() + (box.width() - size.width()) / 2,
                           box.top() + (box.height() - size.height()) / 2, size.width(),
                           size.height());
            painter.drawPixmap(at, *picture);
            ++m_shown;
        } else {
            painter.fillRect(box, colours.color(QPalette::AlternateBase));
        }
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(QRect(box.left(), box.bottom() + 2, box.width(), fontMetrics().height()),
                         Qt::AlignHCenter, QString::number(page));
        // m_pieceOf holds -1 both for pages no piece covers and for pages left out.
        if (m_pieceOf.at(page) < 0) {
            // Left out: dimmed and crossed out.
            QColor veil = colours.color(QPalette::Base);
            veil.setAlpha(150);
            painter.fillRect(box, veil);
            painter.setPen(QPen(problem, 3));
            painter.drawLine(box.topLeft() + QPoint(8, 8), box.bottomRight() - QPoint(8, 8));
            painter.drawLine(box.topRight() + QPoint(-8, 8), box.bottomLeft() + QPoint(8, -8));
        }
        // A cut mark between two pieces.
        if (page < pages() && m_cuts.cuts.contains(page)) {
            const QRect gap = gapRect(page);
            painter.setPen(QPen(colours.color(QPalette::Text), 3, Qt::DashLine));
            painter.drawLine(gap.center().x(), gap.top() - labelHeight(), gap.center().x(),
                             gap.bottom() + 4);
        }
    }
    if (hasFocus()) {
        // Even places are pages and odd ones the gap after: place 3 is the gap after page 2.
        const int page = m_place / 2 + 1;
        const QRect place = m_place % 2 == 0 ? pageRect(page).adjusted(-2, -2, 2, 2)
                                             : gapRect(page).adjusted(2, 0, -2, 0);
        painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
        painter.drawRect(place);
    }
}

int PageStrip::placeAt(const QPoint& point) const {
    // Only the band from the piece labels to the thumbnails' bottom counts. With steps of 136 and
    // pages 120 wide, content x 130 falls in page 1's gap, which is place 1. The gap after the
    // last page and the left margin give -1.
    if (pages() < 1 || point.y() < thumbTop() - labelHeight() ||
        point.y() > thumbTop() + ThumbnailHeight)
        return -1;
    const int x = point.x() + horizontalScrollBar()->value() - Margin;
    if (x < 0)
        return -1;
    const int page = x / step() + 1;
    if (page > pages())
        return -1;
    const bool inGap = x % step() >= pageWidth();
    if (inGap)
        return page < pages() ? 2 * page - 1 : -1;
    return 2 * (page - 1);
}

void PageStrip::toggle(int place) {
    // Places run from 0 to 2 × pages − 2. A gap toggles the cut after its page, and a page toggles
    // being left out. Nothing here repaints or relays the pieces; the new cuts are only announced.
    if (place < 0 || place > 2 * pages() - 2)
        return;
    const int page = place / 2 + 1;
    if (place % 2 == 1) {
        if (!m_cuts.cuts.remove(page))
            m_cuts.cuts.insert(page);
    } else if (!m_cuts.out.remove(page)) {
        m_cuts.out.insert(page);
    }
    Q_EMIT cutsEdited(m_cuts);
}

void PageStrip::moveTo(int place) {
    if (pages() < 1)
        return;
    // Clamped to the valid places, then scrolled just far enough to bring that place into view
    // with a margin's room.
    m_place = std::clamp(place, 0, 2 * pages() - 2);
    const QRect shown = m_place % 2 == 0 ? pageRect(m_place / 2 + 1) : gapRect(m_place / 2 + 1);
    QScrollBar* bar = horizontalScrollBar();
    if (shown.left() < 0)
        bar->setValue(bar->value() + shown.left() - Margin);
    else if (shown.right() > viewport()->width())
        bar->setValue(bar->value() + shown.right() - viewport()->width() + Margin);
    viewport()->update();
}

void PageStrip::mousePressEvent(QMouseEvent* event) {
    // A left click also moves the keyboard focus place to what was clicked before toggling it.
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int place = placeAt(event->position().toPoint());
    if (place < 0)
        return;
    m_place = place;
    toggle(place);
}

void PageStrip::keyPressEvent(QKeyEvent* event) {
    // Page Up and Down jump two places per whole page in sight. A 500-pixel view shows 3 pages, a
    // jump of 6 places, and even a narrow view jumps at least one page.
    const int pagesInSight = std::max(1, viewport()->width() / step());
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo(m_place - 1);
        break;
    case Qt::Key_Right:
        moveTo(m_place + 1);
        break;
    case Qt::Key_Home:
        moveTo(0);
        break;
    case Qt::Key_End:
        moveTo(2 * pages() - 2);
        break;
    case Qt::Key_PageUp:
        moveTo(m_place - 2 * pagesInSight);
        break;
    case Qt::Key_PageDown:
        moveTo(m_place + 2 * pagesInSight);
        break;
    case Qt::Key_Space:
        toggle(m_place);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PageStrip::wheelEvent(QWheelEvent* event) {
    // A wheel that turns up and down scrolls the row of pages.
    const QPoint delta = event->angleDelta();
    // A horizontal turn is preferred. A standard notch of 120 scrolls one page step, and turning
    // down moves right.
    const int turn = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - turn * step() / 120);
    event->accept();
}

// Focus changes repaint so the focus rectangle drawn in paintEvent appears or goes.
void PageStrip::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void PageStrip::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace tess::window
