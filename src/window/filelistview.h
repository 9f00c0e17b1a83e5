// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelist/filelistmodel.h"

#include <QCursor>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>

class QMimeData;

namespace tess::window {

// The file list on screen: a report view with one column "PDF File(s)" that
// can be widened past the list's edge (the list then scrolls sideways).
// - Delete (any modifiers) and double-click remove the selected entry, unless
//   the window is busy, the list is empty or nothing is selected.
// - Pressing on an entry and moving up or down carries its text along by
//   exchanging texts with the entry under the pointer; the list scrolls by one
//   entry when the exchange happens on the first or last fully visible row.
// - Drags that carry local files are accepted; a drop emits filesDropped with
//   the local paths in the drag's order (adding them is the window's affair).
// - Every pointer move over the list emits pointerMoved, so the window can
//   reset its own pointer.
// - An entry too long for the column is shortened in the middle, so its file
//   name stays in view; its tooltip is then its full path, while every other
//   place of the list shows the list's own tooltip.
// - The column is never narrower than the list: a wider list widens it, and
//   it keeps the width set (or dragged) when the list narrows again.
class FileListView : public QTreeView {
    Q_OBJECT

public:
    FileListView(tess::filelist::FileListModel* model, std::function<bool()> isBusy,
                 QWidget* parent = nullptr);

    tess::filelist::FileListModel* listModel() const { return m_model; }

    // The selected entry's position (1-based), or 0 when none is selected.
    int selectedPosition() const;

    // The drag state: true from a press on the list until the release.
    bool dragActive() const { return m_dragActive; }
    // The position (1-based) of the entry that carries the dragged text, or 0.
    int draggedPosition() const;

    // The pointer shown while an entry is dragged: the picture "drag.ico"
    // beside the program when it loads, else the closed hand.
    static QCursor dragCursor();

    // The tooltip at a point of the list's viewport.
    QString toolTipAt(const QPoint& position) const;

    // Removes the selected entry, unless the window is busy, the list is
    // empty or nothing is selected; the entry that takes its place is
    // selected.
    void removeSelected();

    // Room for four entries below the heading, at least two.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void filesDropped(const QStringList& localPaths);
    void pointerMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumn();
    int heightForRows(int rows) const;
    void dragOver(const QPoint& position);
    void scrollAfterExchange(int row);
    int firstFullyVisibleRow() const;
    int lastFullyVisibleRow() const;

    tess::filelist::FileListModel* m_model;
    std::function<bool()> m_isBusy;
    bool m_dragActive = false;
    int m_columnWidth = 0; // as set or dragged; shown wider in a wider list
    bool m_fitting = false;
    QPersistentModelIndex m_draggedItem;
};

// The local file paths a drag carries, in its order; empty when it carries
// none.
QStringList LocalFilePaths(const QMimeData* data);

} // namespace tess::window
