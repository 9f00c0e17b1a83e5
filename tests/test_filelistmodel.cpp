// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/filelistmodel.h"
#include "filelist/texts.h"
#include "testsupport.h"
#include "util/errortrap.h"

#include <QSignalSpy>
#include <QTest>

using namespace tess::filelist;

namespace {

// Builds a QStringList from UTF-8 literals so expected lists fit on one line.
QStringList entries(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

class TestFileListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appendKeepsOrderAndDuplicates();
    void appendManyInsertsOnce();
    void removeAtMovesLaterEntriesUp_data();
    void removeAtMovesLaterEntriesUp();
    void textAndSetText();
    void clearEmptiesTheList();
    void undoPutsRemovalsBack();
    void presentation();
    void listContainsPath_data();
    void listContainsPath();
    void clearListButton();
};

void TestFileListModel::appendKeepsOrderAndDuplicates() {
    FileListModel list;
    // The spy records the arguments of each rowsInserted (parent, first row, last row) so the test
    // can check what views are told.
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    list.append(QStringLiteral("/b.pdf"));
    list.append(QStringLiteral("/a.pdf"));
    list.append(QStringLiteral("/b.pdf"));
    // An empty string is accepted and kept like any other entry.
    list.append(QString());
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.texts(), (QStringList{QStringLiteral("/b.pdf"), QStringLiteral("/a.pdf"),
                                        QStringLiteral("/b.pdf"), QString()}));
    QCOMPARE(inserted.size(), 4);
    // The fourth append lands at zero-based row 3, although the list's own text and removeAt calls
    // count from 1.
    QCOMPARE(inserted.last().at(1).toInt(), 3);
}

void TestFileListModel::appendManyInsertsOnce() {
    FileListModel list;
    list.append(QStringLiteral("/first.pdf"));
    // Created after the first append, so it counts only appendMany's signal.
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    list.appendMany(entries({"/x.pdf", "/y.pdf", "/z.pdf"}));
    // Three entries arrive in one signal covering rows 1 to 3, after the existing row 0.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0].at(1).toInt(), 1);
    QCOMPARE(inserted[0].at(2).toInt(), 3);
    // Appending an empty list emits no signal.
    list.appendMany(QStringList());
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(list.texts(), entries({"/first.pdf", "/x.pdf", "/y.pdf", "/z.pdf"}));
}

void TestFileListModel::removeAtMovesLaterEntriesUp_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");
    // Positions are 1-based: 1 removes "/a".
    QTest::newRow("first") << 1 << entries({"/b", "/c"});
    QTest::newRow("middle") << 2 << entries({"/a", "/c"});
    QTest::newRow("last") << 3 << entries({"/a", "/b"});
    // Out-of-range positions 0, 4 and -1 leave the list as it was; nothing throws.
    QTest::newRow("zero") << 0 << entries({"/a", "/b", "/c"});
    QTest::newRow("past the end") << 4 << entries({"/a", "/b", "/c"});
    QTest::newRow("negative") << -1 << entries({"/a", "/b", "/c"});
}

void TestFileListModel::removeAtMovesLaterEntriesUp() {
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    FileListModel list;
    list.appendMany(entries({"/a", "/b", "/c"}));
    list.removeAt(position);
    QCOMPARE(list.texts(), expected);
    QCOMPARE(list.count(), expected.size());
}

void TestFileListModel::textAndSetText() {
    FileListModel list;
    list.appendMany(entries({"/a", "/b"}));
    // text counts from 1 as well; positions 0 and 3 are out of range and give an empty string.
    QCOMPARE(list.text(1), QStringLiteral("/a"));
    QCOMPARE(list.text(2), QStringLiteral("/b"));
    QCOMPARE(list.text(0), QString());
    QCOMPARE(list.text(3), QString());
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setText(2, QStringLiteral("/new"));
    QCOMPARE(list.text(2), QStringLiteral("/new"));
    QCOMPARE(changed.size(), 1);
    // setText(2) changes zero-based model row 1, the index views use.
    QCOMPARE(changed[0].at(0).value<QModelIndex>().row(), 1);
    // Writing past the end is ignored; nothing is appended.
    list.setText(3, QStringLiteral("/nowhere"));
    QCOMPARE(list.texts(), entries({"/a", "/new"}));
    // data() reads the same entries as text(), but through a zero-based index.
    QCOMPARE(list.data(list.index(1)).toString(), QStringLiteral("/new"));
}

void TestFileListModel::clearEmptiesTheList() {
    FileListModel list;
    // Clearing an already empty list is allowed.
    list.clear();
    QCOMPARE(list.count(), 0);
    list.appendMany(entries({"/a", "/b"}));
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.rowCount(), 0);
    // After clear, position 1 is out of range and returns an empty string.
    QCOMPARE(list.text(1), QString());
}

// Each removal comes back where it was, the latest first. Views are told of
// each insertion.
void TestFileListModel::undoPutsRemovalsBack() {
    FileListModel list;
    // With nothing to undo, undoRemoval returns 0 and changes nothing.
    QVERIFY(!list.canUndoRemoval());
    QCOMPARE(list.undoRemoval(), 0);
    list.appendMany(entries({"/a", "/b", "/c", "/d"}));
    list.removeAt(2);
    list.removeAt(9); // nothing removed, nothing to undo
    list.clear();
    list.append(QStringLiteral("/e"));
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    // Trace: removeAt(2) took "/b"; clear took "/a", "/c" and "/d" as one removal; "/e" came
    // after. Undo restores the clear's three at positions 1 to 3, ahead of "/e", returns 1 and
    // emits a single rowsInserted.
    QCOMPARE(list.undoRemoval(), 1);
    QCOMPARE(list.texts(), entries({"/a", "/c", "/d", "/e"}));
    QCOMPARE(inserted.size(), 1);
    // The older removal comes back next: "/b" returns to position 2.
    QCOMPARE(list.undoRemoval(), 2);
    QCOMPARE(list.texts(), entries({"/a", "/b", "/c", "/d", "/e"}));
    QVERIFY(!list.canUndoRemoval());

    // Entries added since a removal stay where they are.
    list.removeAt(5);
    list.removeAt(1);
    list.append(QStringLiteral("/f"));
    // Latest first: "/a" returns at 1, giving /a,/b,/c,/d,/f; then "/e" returns at 5, before "/f",
    // which was added after the removal.
    QCOMPARE(list.undoRemoval(), 1);
    QCOMPARE(list.undoRemoval(), 5);
    QCOMPARE(list.texts(), entries({"/a", "/b", "/c", "/d", "/e", "/f"}));
}

void TestFileListModel::presentation() {
    FileListModel list;
    list.append(QStringLiteral("/a.pdf"));
    // The header text does not depend on the entries.
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("PDF File(s)"));
    // Called through the QAbstractItemModel interface, the one views use; the model shows a single
    // column.
    QCOMPARE(static_cast<QAbstractItemModel&>(list).columnCount(), 1);
    QCOMPARE(list.data(list.index(0), Qt::DisplayRole).toString(), QStringLiteral("/a.pdf"));
    // Entries are never edited in place.
    QVERIFY(!(list.flags(list.index(0)) & Qt::ItemIsEditable));
    // Rows can still be selected, for removal.
    QVERIFY(list.flags(list.index(0)) & Qt::ItemIsSelectable);
}

void TestFileListModel::listContainsPath_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("contained");
    const QStringList some = entries({"/in/Report.pdf", "/in/b.pdf", "/in/Report.pdf"});
    QTest::newRow("empty list") << QStringList() << QStringLiteral("/in/b.pdf") << false;
    QTest::newRow("exact") << some << QStringLiteral("/in/b.pdf") << true;
    QTest::newRow("duplicate") << some << QStringLiteral("/in/Report.pdf") << true;
    // Matching is exact: no case folding, trimming or separator cleanup.
    QTest::newRow("letter case") << some << QStringLiteral("/in/report.pdf") << false;
    QTest::newRow("trailing blank") << some << QStringLiteral("/in/b.pdf ") << false;
    QTest::newRow("doubled separator") << some << QStringLiteral("/in//b.pdf") << false;
    // An empty path matches nothing, even when the list has entries.
    QTest::newRow("empty path") << some << QString() << false;
}

void TestFileListModel::listContainsPath() {
    QFETCH(QStringList, texts);
    QFETCH(QString, path);
    QFETCH(bool, contained);
    FileListModel list;
    list.appendMany(texts);
    QCOMPARE(ListContainsPath(list, path), contained);
}

void TestFileListModel::clearListButton() {
    FileListModel list;
    testsupport::FakeUi ui;
    ClearFileList(ui, list); // empty: nothing visible
    QCOMPARE(list.count(), 0);

    list.appendMany(entries({"/a", "/b"}));
    // While busy, ClearFileList leaves the list alone and reports nothing.
    ui.setBusy(true);
    ClearFileList(ui, list);
    QCOMPARE(list.texts(), entries({"/a", "/b"}));

    ui.setBusy(false);
    // Only when idle does it empty the list.
    ClearFileList(ui, list);
    QCOMPARE(list.count(), 0);
    QVERIFY(ui.errorReports.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileListModel)
#include "test_filelistmodel.moc"
