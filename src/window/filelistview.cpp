// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/filelistview.h"

#include "filelist/texts.h"
#include "util/paths.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace tess::window {

namespace {

// 7000 twips at 15 twips per pixel.
constexpr int ColumnWidth = 467;

} // namespace

QStringList LocalFilePaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

FileListView::FileListView(tess::filelist::FileListModel* model, std::function<bool()> isBusy,
                           QWidget* parent)
    : QTreeView(parent), m_model(model), m_isBusy(std::move(isBusy)) {
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pressing and moving reorders entries; it never starts a transfer of
    // its own. Files dragged in from outside are taken.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setMouseTracking(true);

    QFont listFont(QStringLiteral("Arial"), 9);
    listFont.setBold(true);
    setFont(listFont);

    // The column's right divider stands inside the list; dragging it further
    // right widens the column past the edge and the list scrolls sideways.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    setColumnWidth(0, ColumnWidth);
    m_columnWidth = ColumnWidth;
    connect(header(), &QHeaderView::sectionResized, this, [this](int, int, int width) {
        if (!m_fitting)
            m_columnWidth = width;
        fitColumn();
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A long path keeps its beginning and its file name in view; the
    // tooltip then shows it whole.
    setTextElideMode(Qt::ElideMiddle);

    setToolTip(tess::filelist::texts::ListToolTip);
}

int FileListView::selectedPosition() const {
    if (!selectionModel())
        return 0;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

int FileListView::draggedPosition() const {
    return m_draggedItem.isValid() ? m_draggedItem.row() + 1 : 0;
}

QCursor FileListView::dragCursor() {
    const QPixmap picture(util::BesideProgram(QStringLiteral("drag.ico")));
    if (picture.isNull())
        return QCursor(Qt::ClosedHandCursor);
    return QCursor(picture);
}

void FileListView::removeSelected() {
    if (m_isBusy && m_isBusy())
        return;
    if (m_model->count() == 0)
        return;
    const int position = selectedPosition();
    if (position == 0)
        return;
    m_model->removeAt(position);
    // The entry that moved into the place (or the new last one) is selected,
    // so Delete can be pressed again.
    const QModelIndex next = currentIndex();
    if (next.isValid())
        selectionModel()->select(next,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_dragActive = true;
    QTreeView::mouseDoubleClickEvent(event);
    // Whatever entry is selected now goes, wherever the click fell.
    removeSelected();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    m_dragActive = true;
    QTreeView::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) {
        viewport()->setCursor(dragCursor());
        const int position = selectedPosition();
        m_draggedItem = position > 0 ? QPersistentModelIndex(m_model->index(position - 1))
                                     : QPersistentModelIndex();
    } else {
        // A press beside the entries grabs nothing: moving on from there must
        // not carry the entry of an earlier drag along.
        m_draggedItem = QPersistentModelIndex();
    }
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT pointerMoved();
    if (!m_dragActive) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    dragOver(event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    m_dragActive = false;
    viewport()->setCursor(Qt::ArrowCursor);
    QTreeView::mouseReleaseEvent(event);
}

void FileListView::dragOver(const QPoint& position) {
    // The entry under the pointer by its row alone, so a pointer right of a
    // narrow column still finds it.
    const QModelIndex hover = indexAt(QPoint(0, position.y()));
    if (!hover.isValid() || !m_draggedItem.isValid())
        return;
    const int dragged = m_draggedItem.row() + 1;
    const int hovered = hover.row() + 1;
    const QString kept = m_model->text(dragged);
    if (kept == m_model->text(hovered))
        return;
    m_model->setText(dragged, m_model->text(hovered));
    m_model->setText(hovered, kept);
    selectionModel()->setCurrentIndex(hover, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    m_draggedItem = QPersistentModelIndex(hover);
    scrollAfterExchange(hover.row());
}

int FileListView::firstFullyVisibleRow() const {
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return -1;
    const int row = visualRect(top).top() < 0 ? top.row() + 1 : top.row();
    return row < m_model->count() ? row : -1;
}

int FileListView::lastFullyVisibleRow() const {
    const int height = viewport()->height();
    const QModelIndex bottom = indexAt(QPoint(0, height - 1));
    int row = bottom.isValid() ? bottom.row() : m_model->count() - 1;
    while (row >= 0 && visualRect(m_model->index(row)).bottom() > height - 1)
        --row;
    return row;
}

void FileListView::scrollAfterExchange(int row) {
    const int position = row + 1;
    if (row == firstFullyVisibleRow() && position >= 2)
        scrollTo(m_model->index(row - 1), QAbstractItemView::EnsureVisible);
    else if (row == lastFullyVisibleRow() && position + 1 <= m_model->count())
        scrollTo(m_model->index(row + 1), QAbstractItemView::EnsureVisible);
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalFilePaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (LocalFilePaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListView::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFilePaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths);
}

QString FileListView::toolTipAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return toolTip();
    // The item's text stands inside a margin on either side, as the style
    // draws it.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect shown = visualRect(index).intersected(viewport()->rect());
    const QString path = m_model->text(index.row() + 1);
    return fontMetrics().horizontalAdvance(path) > shown.width() - 2 * margin ? path : toolTip();
}

int FileListView::heightForRows(int rows) const {
    const int row = fontMetrics().height() + 4;
    return header()->sizeHint().height() + rows * row + 2 * frameWidth();
}

QSize FileListView::sizeHint() const {
    return QSize(QTreeView::sizeHint().width(), heightForRows(4));
}

QSize FileListView::minimumSizeHint() const {
    return QSize(QTreeView::minimumSizeHint().width(), heightForRows(2));
}

void FileListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitColumn();
}

void FileListView::fitColumn() {
    const int width = std::max(m_columnWidth, viewport()->width());
    if (m_fitting || columnWidth(0) == width)
        return;
    m_fitting = true;
    setColumnWidth(0, width);
    m_fitting = false;
}

bool FileListView::viewportEvent(QEvent* event) {
    // One tooltip for the whole list, over the entries as well, except that
    // an entry not shown whole shows its full path.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos()), viewport());
        return true;
    }
    return QTreeView::viewportEvent(event);
}

} // namespace tess::window
