// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/batchplanner.h"
#include "plan/handcuts.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QPixmap>

#include <memory>

namespace tess::pages {
class ThumbnailReader;
struct Image;
} // namespace tess::pages

namespace tess::window {

// The pages of one file in a row, as the plan cuts them: each piece's pages
// framed together under the piece's file name, pages left out crossed out,
// a cut mark between pieces. A click on the gap between two pages (or Space
// on it) adds or removes a cut; a click on a page (or Space on it) leaves it
// out or takes it back. Arrows move between pages and gaps; Home, End, Page
// Up and Page Down move further.
//
// Thumbnails are drawn off the window's thread, only for the pages in sight
// and a few ahead, and kept within a bounded cache.
class PageStrip : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int ThumbnailHeight = 160;
    // Memory the thumbnails may take, in kilobytes.
    static constexpr int CacheKilobytes = 64 * 1024;

    explicit PageStrip(QWidget* parent = nullptr);
    ~PageStrip() override;

    // Shows the pages of `plan`'s file, opened with `password`; `cuts` are
    // those the plan was made from when the file is cut by hand, else none.
    void showFile(const plan::FilePlan& plan, const plan::PageCuts* cuts, const QString& password);
    // The file's plan again (after its cuts changed), its pages as they are.
    void showPlan(const plan::FilePlan& plan, const plan::PageCuts* cuts);
    // Shows `reason` in place of pages.
    void showReason(const QString& reason);

    const QString& input() const { return m_plan.input; }
    // Why no pages are shown; "" while they are.
    const QString& reason() const { return m_reason; }
    const plan::PageCuts& cuts() const { return m_cuts; }
    // The place with the keyboard focus: 2 * (page - 1) for a page,
    // 2 * page - 1 for the gap after it.
    int focusPlace() const { return m_place; }
    // The pieces framed now, as the strip shows them.
    QList<plan::SplitPiece> framedPieces() const;
    // The file names over the frames, in order.
    QStringList labels() const;
    // How many thumbnails have been drawn on screen so far.
    int thumbnailsShown() const { return m_shown; }
    // The rectangle of `page` or of the gap after it in the viewport.
    QRect pageRect(int page) const;
    QRect gapRect(int page) const;

Q_SIGNALS:
    // The user changed the cuts of the file shown.
    void cutsEdited(const tess::plan::PageCuts& cuts);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int pageWidth() const;
    int step() const { return pageWidth() + GapWidth; }
    int labelHeight() const;
    int thumbTop() const;
    int pages() const { return m_plan.pages; }
    int placeAt(const QPoint& point) const;
    void toggle(int place);
    void moveTo(int place);
    void layoutPieces();
    void updateScrollBar();
    void askForPictures();
    void pictureDrawn(int page, const pages::Image& picture);

    static constexpr int GapWidth = 16;
    static constexpr int Margin = 6;

    plan::FilePlan m_plan;
    plan::PageCuts m_cuts;
    QList<int> m_pieceOf; // by page from 1: the index of the piece shown, -1 for none
    QString m_reason;
    std::unique_ptr<pages::ThumbnailReader> m_reader;
    QCache<int, QPixmap> m_cache;
    int m_place = 0;
    int m_shown = 0;
};

} // namespace tess::window
