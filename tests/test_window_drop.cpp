// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/addfiles.h"
#include "filelist/filelistmodel.h"
#include "testsupport.h"
#include "window/filelistview.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using tess::filelist::FileListModel;
using tess::window::FileListView;

namespace {

// A list on screen wired as the window wires it: a drop adds through the
// drop handler.
struct DropTarget {
    // The busy flag is captured by value, so a target's answer to the view's busy question is
    // fixed when it is built; the view is handed the list's address, which works because list is
    // declared before view.
    explicit DropTarget(bool busy = false) : view(&list, [busy] { return busy; }) {
        // The view is the connection's context, so the connection ends with the view; because the
        // slot captures this, a DropTarget must stay where it was built, and the drop handler's
        // messages and error reports go to its FakeUi.
        QObject::connect(
            &view, &FileListView::filesDropped, &view,
            [this](const QStringList& paths) { tess::filelist::AddDroppedPaths(ui, list, paths); });
        view.resize(500, 300);
        view.show();
    }

    // Drags `data` over the list and releases it; true when the list took
    // the drag.
    bool dragAndDrop(const QMimeData& data) {
        // All three events go to the viewport at one point, and the sequence stops at the first
        // refused step, so no drop is sent after a refused enter or move.
        const QPoint point(50, 50);
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &move);
        if (!move.isAccepted())
            return false;
        // The drop event takes a QPointF where the enter and move events take a QPoint.
        QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &drop);
        return drop.isAccepted();
    }

    // Positions are 1-based, so the loop runs from 1 through count() inclusive.
    QStringList entries() const {
        QStringList texts;
        for (int position = 1; position <= list.count(); ++position)
            texts.append(list.text(position));
        return texts;
    }

    // Members are built in this order: the FakeUi and the model exist before the view is given the
    // model's address; moving view above list would hand it a model not yet built.
    testsupport::FakeUi ui;
    FileListModel list;
    FileListView view;
};

// Relative paths under the test's folder.
QStringList Names(std::initializer_list<const char*> names) {
    // Turns each C string into a QString with no folder prefix; callers add the test's folder with
    // path().
    QStringList list;
    for (const char* name : names)
        list.append(QLatin1String(name));
    return list;
}

// Writes one PDF header line so the file is not empty; permissions change only when some are
// given, so the default empty set leaves the new file as created, and a failed open records a
// failure naming the path.
void Touch(const QString& path, QFile::Permissions permissions = {}) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("%PDF-1.4\n");
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

} // namespace

class TestWindowDrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dropAddsEachItemByItsRule_data();
    void dropAddsEachItemByItsRule();
    void dragWithoutLocalFilesIsRefused_data();
    void dragWithoutLocalFilesIsRefused();
    void dropDuringSplitRunIsTaken();

private:
    // Joins with a forward slash; a name with a final slash, such as "A/", keeps it.
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    // One temporary folder shared by every test function, filled once in initTestCase and removed
    // with the test object.
    QTemporaryDir m_dir;
};

// loose/   ~lock.pdf  plain.pdf  .dotfile
// A/       report.pdf notes.txt noext a~b.pdf ~$report.pdf
//          .hidden.pdf (writable dot-file) .readonly.pdf (read-only dot-file)
// A/B/     deep.pdf      A/B/D/  d.pdf      A/C/  x.pdf
// Z/       z1.pdf        Z/Y/    y.pdf
void TestWindowDrop::initTestCase() {
    QVERIFY(m_dir.isValid());
    for (const char* folder : {"loose", "A/B/D", "A/C", "Z/Y"})
        QVERIFY(QDir().mkpath(path(QLatin1String(folder))));
    for (const char* file :
         {"loose/~lock.pdf", "loose/plain.pdf", "loose/.dotfile", "A/report.pdf", "A/notes.txt",
          "A/noext", "A/a~b.pdf", "A/~$report.pdf", "A/.hidden.pdf", "A/B/deep.pdf", "A/B/D/d.pdf",
          "A/C/x.pdf", "Z/z1.pdf", "Z/Y/y.pdf"})
        Touch(path(QLatin1String(file)));
    // Only read bits for owner and group are set, so this dot-file is read-only.
    Touch(path(QStringLiteral("A/.readonly.pdf")), QFile::ReadOwner | QFile::ReadGroup);
}

void TestWindowDrop::dropAddsEachItemByItsRule_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected");
    // Within a folder the listing order; the tree breadth first.
    const QStringList treeA = Names({"A/.readonly.pdf", "A/a~b.pdf", "A/noext", "A/notes.txt",
                                     "A/report.pdf", "A/B/deep.pdf", "A/C/x.pdf", "A/B/D/d.pdf"});
    // In the expected trees, a dropped folder brings in .readonly.pdf, a~b.pdf and files of any
    // extension, but not .hidden.pdf or ~$report.pdf; the rows below drop tilde and dot names
    // directly and expect them added.
    const QStringList treeZ = Names({"Z/z1.pdf", "Z/Y/y.pdf"});

    QTest::newRow("tilde file dropped directly")
        << QStringList{} << Names({"loose/~lock.pdf"}) << Names({"loose/~lock.pdf"});
    QTest::newRow("dot-file dropped directly")
        << QStringList{} << Names({"loose/.dotfile"}) << Names({"loose/.dotfile"});
    QTest::newRow("folder tree") << QStringList{} << Names({"A"}) << treeA;
    // A final slash gives the same tree as the bare folder name.
    QTest::newRow("folder given with a final slash") << QStringList{} << Names({"A/"}) << treeA;
    QTest::newRow("two folders, one tree after the other")
        << QStringList{} << Names({"Z", "A"}) << treeZ + treeA;
    QTest::newRow("files and folders in the drag's order")
        << QStringList{} << Names({"loose/plain.pdf", "Z", "loose/~lock.pdf"})
        << Names({"loose/plain.pdf"}) + treeZ + Names({"loose/~lock.pdf"});
    // A file already listed is appended a second time, not skipped.
    QTest::newRow("listed file listed again")
        << Names({"loose/plain.pdf"}) << Names({"loose/plain.pdf"})
        << Names({"loose/plain.pdf", "loose/plain.pdf"});
}

void TestWindowDrop::dropAddsEachItemByItsRule() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);
    // A fresh, not-busy target for each row, so rows never see each other's entries.
    DropTarget target;
    for (const QString& relative : listed)
        target.list.append(path(relative));
    QList<QUrl> urls;
    for (const QString& relative : dropped)
        urls.append(QUrl::fromLocalFile(path(relative)));
    QMimeData data;
    data.setUrls(urls);

    // The whole enter, move and drop sequence must be accepted for every row here.
    QVERIFY(target.dragAndDrop(data));

    // Expected entries get the same folder prefix as the dropped ones, so the lists compare as
    // plain strings.
    QStringList expectedPaths;
    for (const QString& relative : expected)
        expectedPaths.append(path(relative));
    QCOMPARE(target.entries(), expectedPaths);
    // No row may raise a message or an error report.
    QVERIFY(target.ui.messages.isEmpty());
    QVERIFY(target.ui.errorReports.isEmpty());
}

void TestWindowDrop::dragWithoutLocalFilesIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("text only") << QStringLiteral("/tmp/some/file.pdf") << QList<QUrl>{};
    QTest::newRow("web address") << QString()
                                 << QList<QUrl>{
                                        QUrl(QStringLiteral("https://marrowgate.example/a.pdf"))};
}

void TestWindowDrop::dragWithoutLocalFilesIsRefused() {
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    DropTarget target;
    QMimeData data;
    if (!text.isEmpty())
        data.setText(text);
    if (!urls.isEmpty())
        data.setUrls(urls);

    // Text alone and a web address are both refused before any drop is sent.
    QVERIFY(!target.dragAndDrop(data));

    // A release that the drag-over refused changes nothing either.
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drop goes straight to the viewport with no enter or move before it; the list must stay
    // empty.
    QCoreApplication::sendEvent(target.view.viewport(), &drop);
    QCOMPARE(target.list.count(), 0);
}

void TestWindowDrop::dropDuringSplitRunIsTaken() {
    // Busy reads true for the whole test, yet the folder drop is accepted and Z's tree is added
    // breadth first.
    DropTarget target(/*busy=*/true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("Z")))});
    QVERIFY(target.dragAndDrop(data));
    QCOMPARE(target.entries(),
             (QStringList{path(QStringLiteral("Z/z1.pdf")), path(QStringLiteral("Z/Y/y.pdf"))}));
}

QTEST_MAIN(TestWindowDrop)
#include "test_window_drop.moc"
