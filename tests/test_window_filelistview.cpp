// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/filelistmodel.h"
#include "filelist/texts.h"
#include "window/filelistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QUrl>

using tess::filelist::FileListModel;
using tess::window::FileListView;

namespace {

// A list on screen at the window's size, with a busy flag the test sets.
struct ListOnScreen {
    // Declared before view so the model exists when the view is given its address.
    FileListModel model;
    bool busy = false;
    // The busy callable captures this and reads busy each time it is called, so a test can change
    // the flag after the view is built.
    FileListView view{&model, [this] { return busy; }};

    // Entries are named /in/file-1.pdf upward, which names() turns into "1", "2" and so on; at the
    // default height of 153 only some of a long list fits, as the scrolling test relies on.
    explicit ListOnScreen(int entries, int height = 153) {
        for (int i = 0; i < entries; ++i)
            model.append(QStringLiteral("/in/file-%1.pdf").arg(i + 1));
        view.resize(520, height);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // Test positions are 1-based and model rows 0-based, hence position - 1 here and in select.
    QPoint centre(int position) const {
        return view.visualRect(model.index(position - 1)).center();
    }
    // Selection and current index are set to the same row, so both agree on what is selected.
    void select(int position) {
        view.selectionModel()->select(model.index(position - 1),
                                      QItemSelectionModel::ClearAndSelect);
        view.setCurrentIndex(model.index(position - 1));
    }
    void press(const QPoint& at) { QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at); }
    // A move event whose buttons hold the left button, as between a press and a release, sent
    // directly to the viewport.
    void moveHeld(const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &move);
    }
    void release(const QPoint& at) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at); }
    // Positions are 1-based here too.
    QString text(int position) const { return model.text(position); }
};

// Keeps the part of the base name after its first hyphen: "/in/file-12.pdf" gives "file-12.pdf",
// then "file-12", then "12".
QStringList names(const FileListModel& model) {
    QStringList out;
    for (const QString& text : model.texts())
        out.append(text.section(u'/', -1).section(u'.', 0, 0).section(u'-', 1));
    return out;
}

// Returns a new object the caller owns; the tests hold it in a unique_ptr.
QMimeData* filesData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

} // namespace

class TestFileListView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presentation();
    void columnFollowsTheList();
    void widenedColumnScrollsSideways();
    void longPathShowsItsFileName();
    void deleteRemovesSelected_data();
    void deleteRemovesSelected();
    void deleteRefused_data();
    void deleteRefused();
    void otherKeysRemoveNothing();
    void doubleClickRemovesSelected();
    void doubleClickRefusedWhileBusy();
    void dragExchangesTextsOnePlaceAtATime();
    void dragOverSameTextExchangesNothing();
    void pressBesideEntriesDragsNothing();
    void releaseEndsTheDrag();
    void dragScrollsAtTheEdgeRows();
    void pointerMovesAreAnnounced();
    void fileDragsAreTakenOthersRefused();
    void dropGivesThePathsInOrder();
};

void TestFileListView::presentation() {
    ListOnScreen list(2);
    QCOMPARE(list.view.header()->count(), 1);
    QCOMPARE(list.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("PDF File(s)"));
    // 7000 twips at least; as wide as the list when that is wider.
    QCOMPARE(list.view.columnWidth(0), std::max(467, list.view.viewport()->width()));
    QCOMPARE(list.view.font().family(), QStringLiteral("Arial"));
    QCOMPARE(list.view.font().pointSize(), 9);
    QVERIFY(list.view.font().bold());
    QCOMPARE(list.view.toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line "
                            "to right and out of window to reveal full names."));
    // One entry selected at a time and no editing in place.
    QCOMPARE(list.view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list.view.editTriggers(), QAbstractItemView::NoEditTriggers);

    // The same tooltip over an entry as over the rest of the list.
    QHelpEvent help(QEvent::ToolTip, list.centre(1),
                    list.view.viewport()->mapToGlobal(list.centre(1)));
    QCoreApplication::sendEvent(list.view.viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), tess::filelist::texts::ListToolTip);
}

// The column fills a wider list and keeps a width set or dragged beyond it;
// the list asks for room for four entries and makes do with two.
void TestFileListView::columnFollowsTheList() {
    ListOnScreen list(3);
    list.view.resize(900, list.view.height());
    // Widened to 900, the list stretches the column to fill its viewport.
    QTRY_COMPARE(list.view.columnWidth(0), list.view.viewport()->width());
    list.view.header()->resizeSection(0, 1500);
    list.view.resize(700, list.view.height());
    // A column set wider than the viewport keeps its 1500 when the list shrinks, rather than
    // snapping back.
    QTRY_COMPARE(list.view.columnWidth(0), 1500);
    list.view.header()->resizeSection(0, 100);
    // A width set below the viewport is raised to fill it, checked with no wait, so this happens
    // within resizeSection.
    QCOMPARE(list.view.columnWidth(0), list.view.viewport()->width());

    // Row and heading heights are measured from the view itself, so the size-hint checks hold at
    // any font size.
    const int row = list.view.visualRect(list.model.index(0)).height();
    const int heading = list.view.header()->height();
    QVERIFY(list.view.sizeHint().height() >= heading + 4 * row);
    QVERIFY(list.view.minimumSizeHint().height() >= heading + 2 * row);
    QVERIFY(list.view.minimumSizeHint().height() < list.view.sizeHint().height());
}

void TestFileListView::widenedColumnScrollsSideways() {
    ListOnScreen list(3);
    // While the column matches the viewport there is nothing to scroll sideways.
    QCOMPARE(list.view.horizontalScrollBar()->maximum(), 0);
    list.view.header()->resizeSection(0, 1500);
    QTRY_VERIFY(list.view.horizontalScrollBar()->maximum() > 0);
}

// A path too long for the column is shortened in the middle, so the file name
// stays in view, and the entry's tooltip gives it whole.
void TestFileListView::longPathShowsItsFileName() {
    ListOnScreen list(1);
    const QString longPath =
        QStringLiteral("/home/ann/Documents/Projects/2024/Quarterly reports for the board/"
                       "Scanned originals/final versions/report-march.pdf");
    // The long path becomes entry 2, after the one entry the constructor added.
    list.model.append(longPath);
    QCOMPARE(list.view.textElideMode(), Qt::ElideMiddle);
    const QFontMetrics metrics(list.view.font());
    // The path must be wider than the column, or the tooltip checks below would prove nothing
    // about shortening.
    QVERIFY(metrics.horizontalAdvance(longPath) > list.view.columnWidth(0));

    // Sends a tooltip request at a viewport point and returns what QToolTip shows; QTRY_COMPARE
    // repeats the call until the text matches.
    const auto tipAt = [&](const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, list.view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.view.viewport(), &help);
        return QToolTip::text();
    };
    QTRY_COMPARE(tipAt(list.centre(2)), longPath);
    // The short first entry and the empty room below the entries both give the list's own tooltip.
    QTRY_COMPARE(tipAt(list.centre(1)), tess::filelist::texts::ListToolTip);
    QTRY_COMPARE(tipAt(QPoint(5, list.view.viewport()->height() - 5)),
                 tess::filelist::texts::ListToolTip);

    // Widened to show it whole, the entry has the list's tooltip again.
    list.view.setColumnWidth(0, metrics.horizontalAdvance(longPath) + 40);
    list.view.resize(metrics.horizontalAdvance(longPath) + 80, list.view.height());
    QTRY_COMPARE(tipAt(list.centre(2)), tess::filelist::texts::ListToolTip);
}

// Delete removes the selected entry whatever modifiers are held, alone or all three together.
void TestFileListView::deleteRemovesSelected_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("plain") << int(Qt::NoModifier);
    QTest::newRow("shift") << int(Qt::ShiftModifier);
    QTest::newRow("ctrl") << int(Qt::ControlModifier);
    QTest::newRow("alt") << int(Qt::AltModifier);
    QTest::newRow("all three") << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void TestFileListView::deleteRemovesSelected() {
    QFETCH(int, modifiers);
    ListOnScreen list(3);
    list.select(2);
    QTest::keyClick(&list.view, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(names(list.model), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // The entry that moved up is selected, so Delete can go on.
    QCOMPARE(list.view.selectedPosition(), 2);
    // The second Delete removes "3", the entry that had moved up into place 2.
    QTest::keyClick(&list.view, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(names(list.model), QStringList{QStringLiteral("1")});
}

// Delete changes nothing while busy, with no selection, or on an empty list, busy or not.
void TestFileListView::deleteRefused_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("selected");
    QTest::newRow("busy") << 3 << true << 2;
    QTest::newRow("nothing selected") << 3 << false << 0;
    QTest::newRow("empty list") << 0 << false << 0;
    QTest::newRow("empty and busy") << 0 << true << 0;
}

void TestFileListView::deleteRefused() {
    QFETCH(int, entries);
    QFETCH(bool, busy);
    QFETCH(int, selected);
    ListOnScreen list(entries);
    if (selected)
        list.select(selected);
    else
        list.view.selectionModel()->clearSelection();
    // Busy is set after selecting, so it bears only on the key press.
    list.busy = busy;
    QTest::keyClick(&list.view, Qt::Key_Delete);
    QCOMPARE(list.model.count(), entries);
}

void TestFileListView::otherKeysRemoveNothing() {
    ListOnScreen list(3);
    list.select(2);
    // None of these keys may remove the selected entry.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_X, Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(&list.view, key);
    QCOMPARE(list.model.count(), 3);
}

void TestFileListView::doubleClickRemovesSelected() {
    ListOnScreen list(3);
    // The double-click both selects entry 2 and removes it.
    QTest::mouseDClick(list.view.viewport(), Qt::LeftButton, {}, list.centre(2));
    QCOMPARE(names(list.model), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));

    // A double-click below the entries removes whatever is selected.
    list.select(1);
    // Five pixels above the viewport's bottom lies below the two remaining entries; the index
    // check makes sure the point is empty room.
    const QPoint below(20, list.view.viewport()->height() - 5);
    QVERIFY(!list.view.indexAt(below).isValid());
    QTest::mouseDClick(list.view.viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(names(list.model), QStringList{QStringLiteral("3")});
}

void TestFileListView::doubleClickRefusedWhileBusy() {
    ListOnScreen list(3);
    list.busy = true;
    QTest::mouseDClick(list.view.viewport(), Qt::LeftButton, {}, list.centre(2));
    QCOMPARE(list.model.count(), 3);
}

void TestFileListView::dragExchangesTextsOnePlaceAtATime() {
    ListOnScreen list(4);
    // A press alone starts the drag on entry 1 and changes the viewport's cursor.
    list.press(list.centre(1));
    QVERIFY(list.view.dragActive());
    QCOMPARE(list.view.draggedPosition(), 1);
    QCOMPARE(list.view.viewport()->cursor().shape(), FileListView::dragCursor().shape());
    list.moveHeld(list.centre(1) + QPoint(0, 2)); // still on its own entry
    QCOMPARE(names(list.model), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("3"), QStringLiteral("4")}));
    // Entry "1" is carried one place per move: 1 2 3 4 becomes 2 1 3 4, then 2 3 1 4, and the
    // selected and dragged positions follow it to 3.
    list.moveHeld(list.centre(2));
    list.moveHeld(list.centre(3));
    QCOMPARE(names(list.model), (QStringList{QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("1"), QStringLiteral("4")}));
    QCOMPARE(list.view.selectedPosition(), 3);
    QCOMPARE(list.view.draggedPosition(), 3);
    // And back up again, past where it started.
    list.moveHeld(list.centre(2));
    list.moveHeld(list.centre(1));
    QCOMPARE(names(list.model), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("3"), QStringLiteral("4")}));
    // Ends the drag so the view is left idle.
    list.release(list.centre(1));
}

void TestFileListView::dragOverSameTextExchangesNothing() {
    ListOnScreen list(0);
    list.model.appendMany(
        {QStringLiteral("/a.pdf"), QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    // Entries 1 and 2 share a text, so moving onto 2 exchanges nothing and both positions stay at
    // 1; moving on to 3 leaves /b.pdf first and the two /a.pdf after it.
    list.press(list.centre(1));
    list.moveHeld(list.centre(2));
    QCOMPARE(list.view.draggedPosition(), 1);
    QCOMPARE(list.view.selectedPosition(), 1);
    list.moveHeld(list.centre(3));
    QCOMPARE(list.model.texts(), (QStringList{QStringLiteral("/b.pdf"), QStringLiteral("/a.pdf"),
                                              QStringLiteral("/a.pdf")}));
    list.release(list.centre(3));
}

void TestFileListView::pressBesideEntriesDragsNothing() {
    ListOnScreen list(3);
    // An earlier drag leaves its entry behind ...
    list.press(list.centre(1));
    list.release(list.centre(1));
    QCOMPARE(list.view.draggedPosition(), 1);
    // ... but a press below the entries grabs nothing.
    const QPoint below(20, list.view.viewport()->height() - 5);
    // The press below the entries still starts a drag, but the moves over entries 3 and 2 below
    // leave the order as it was.
    list.press(below);
    QVERIFY(list.view.dragActive());
    list.moveHeld(list.centre(3));
    list.moveHeld(list.centre(2));
    QCOMPARE(names(list.model),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    list.release(list.centre(2));
}

void TestFileListView::releaseEndsTheDrag() {
    ListOnScreen list(3);
    list.press(list.centre(1));
    list.release(list.centre(1));
    // After the release the drag is over and the cursor is back to the arrow.
    QVERIFY(!list.view.dragActive());
    QCOMPARE(list.view.viewport()->cursor().shape(), Qt::ArrowCursor);
    // Moving without a press moves nothing.
    list.moveHeld(list.centre(3));
    QCOMPARE(names(list.model),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

void TestFileListView::dragScrollsAtTheEdgeRows() {
    // Forty entries at the default height cannot all show; lastVisible ends as the last row lying
    // wholly inside the viewport.
    ListOnScreen list(40);
    const int rowHeight = list.view.visualRect(list.model.index(0)).height();
    QVERIFY(rowHeight > 0);
    auto fullyVisible = [&](int position) {
        const QRect rect = list.view.visualRect(list.model.index(position - 1));
        return rect.top() >= 0 && rect.bottom() < list.view.viewport()->height();
    };
    int lastVisible = 1;
    while (fullyVisible(lastVisible + 1))
        ++lastVisible;
    QVERIFY2(lastVisible >= 4 && lastVisible < 40, "the list shows a part of its entries");

    // Carrying the first entry down: nothing scrolls until the exchange
    // happens on the last fully visible row; then the next entry shows.
    list.press(list.centre(1));
    // Carrying the first entry down to one row short of lastVisible leaves the scroll bar at 0.
    for (int position = 2; position < lastVisible; ++position)
        list.moveHeld(list.centre(position));
    QCOMPARE(list.view.verticalScrollBar()->value(), 0);
    list.moveHeld(list.centre(lastVisible));
    QVERIFY(fullyVisible(lastVisible + 1));
    QVERIFY(list.view.verticalScrollBar()->value() > 0);
    // Scrolling reveals the next row but leaves its text as it was: it still holds
    // file-(lastVisible+1).
    QCOMPARE(list.text(lastVisible + 1), QStringLiteral("/in/file-%1.pdf").arg(lastVisible + 1));
    list.release(list.centre(lastVisible));

    // Carrying an entry up to the first fully visible row shows the one
    // above it.
    int firstVisible = 1;
    // The first pass left the view scrolled, so the first fully visible row is at least 2.
    while (!fullyVisible(firstVisible))
        ++firstVisible;
    QVERIFY(firstVisible >= 2);
    // The drag starts two rows below the first fully visible one; the first move does not scroll,
    // the move onto firstVisible shows the row above it.
    const int start = firstVisible + 2;
    list.press(list.centre(start));
    list.moveHeld(list.centre(start - 1));
    QVERIFY(!fullyVisible(firstVisible - 1));
    list.moveHeld(list.centre(firstVisible));
    QVERIFY(fullyVisible(firstVisible - 1));
    list.release(list.centre(firstVisible));
}

void TestFileListView::pointerMovesAreAnnounced() {
    ListOnScreen list(2);
    // Counts each pointerMoved emission.
    QSignalSpy moved(&list.view, &FileListView::pointerMoved);
    // A move with no button held sends one announcement; the held move during the drag below sends
    // another.
    QMouseEvent move(QEvent::MouseMove, list.centre(2),
                     list.view.viewport()->mapToGlobal(list.centre(2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &move);
    QCOMPARE(moved.size(), 1);
    list.press(list.centre(1));
    list.moveHeld(list.centre(2));
    QCOMPARE(moved.size(), 2);
    list.release(list.centre(2));
}

void TestFileListView::fileDragsAreTakenOthersRefused() {
    ListOnScreen list(1);
    const QPoint at = list.centre(1);
    std::unique_ptr<QMimeData> files(filesData({QStringLiteral("/in/x.pdf")}));
    QDragEnterEvent enterFiles(at, Qt::CopyAction | Qt::MoveAction, files.get(), Qt::NoButton,
                               Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &enterFiles);
    QVERIFY(enterFiles.isAccepted());
    // The move offers only a copy; the check below confirms the view leaves that drop action
    // alone.
    QDragMoveEvent moveFiles(at, Qt::CopyAction, files.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &moveFiles);
    QVERIFY(moveFiles.isAccepted());
    // The offer of the source is left as it was.
    QCOMPARE(moveFiles.dropAction(), Qt::CopyAction);

    QMimeData text;
    text.setText(QStringLiteral("/in/x.pdf"));
    // Plain text is refused on entering.
    QDragEnterEvent enterText(at, Qt::CopyAction, &text, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &enterText);
    QVERIFY(!enterText.isAccepted());

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/x.pdf"))});
    // A web address is refused on a move, with no enter event before it.
    QDragMoveEvent moveWeb(at, Qt::CopyAction, &web, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &moveWeb);
    QVERIFY(!moveWeb.isAccepted());
}

void TestFileListView::dropGivesThePathsInOrder() {
    ListOnScreen list(0);
    QSignalSpy dropped(&list.view, &FileListView::filesDropped);
    // A folder and a name with a space are among the paths; the signal must carry all three
    // unchanged and in drag order.
    const QStringList paths{QStringLiteral("/in/z.pdf"), QStringLiteral("/in/folder"),
                            QStringLiteral("/in/a b.pdf")};
    std::unique_ptr<QMimeData> files(filesData(paths));
    // A drop reaches the list that took the drag when it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, files.get(), Qt::NoButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, files.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &drop);
    // The drop emits filesDropped exactly once, with the paths as its first argument.
    QCOMPARE(dropped.size(), 1);
    QVERIFY(drop.isAccepted());
    QCOMPARE(dropped[0].at(0).toStringList(), paths);
    // Adding is the window's affair: the list itself is unchanged.
    QCOMPARE(list.model.count(), 0);

    QMimeData text;
    text.setText(QStringLiteral("/in/x.pdf"));
    // A text drop sent with no enter before it emits nothing more, so the count stays at 1.
    QDropEvent dropText(QPointF(10, 10), Qt::CopyAction, &text, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.view.viewport(), &dropText);
    QCOMPARE(dropped.size(), 1);
}

QTEST_MAIN(TestFileListView)
#include "test_window_filelistview.moc"
