// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/folderpicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using tess::window::BrowseForFolder;
using tess::window::PickedFolderText;

namespace {

// Runs `answer` on the folder dialog as soon as it is open.
void whenDialogOpens(std::function<void(QFileDialog*)> answer) {
    // The timer has no parent, so it outlives this function and keeps polling while
    // BrowseForFolder blocks in the dialog's own event loop. That nested loop is what fires it
    // every 10 ms. The timer deletes itself only once a dialog is found.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        // Before the dialog shows there is no active modal widget. Any other modal widget fails
        // the cast. In both cases this tick returns and the next one tries again.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping before `answer` runs keeps a later tick from answering the same dialog a second
        // time. deleteLater is needed because this code runs inside the timer's own timeout slot.
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
}

// Filled inside the dialog callback and compared only after BrowseForFolder returns. A failed
// QCOMPARE inside the callback would return from the lambda alone, not from the test.
struct Seen {
    QString title;
    QString directory;
    bool foldersOnly = false;
};

} // namespace

class TestFolderPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickedFolderText_data();
    void pickedFolderText();
    void opensAtStartFolderAndGivesTheChoice();
    void cancelGivesEmptyText();
    void missingStartFolderIsNoError_data();
    void missingStartFolderIsNoError();
};

void TestFolderPicker::pickedFolderText_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    // A cancelled dialog gives the empty string, and PickedFolderText keeps it empty.
    QTest::newRow("cancel") << QString() << QString();
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("folder") << QStringLiteral("/home/me/in") << QStringLiteral("/home/me/in");
    QTest::newRow("final separator")
        << QStringLiteral("/home/me/in/") << QStringLiteral("/home/me/in");
    // A doubled root collapses to the single root. Removing the final separator never reduces a
    // root to the empty text.
    QTest::newRow("doubled root") << QStringLiteral("//") << QStringLiteral("/");
}

void TestFolderPicker::pickedFolderText() {
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QCOMPARE(PickedFolderText(chosen), expected);
}

void TestFolderPicker::opensAtStartFolderAndGivesTheChoice() {
    QTemporaryDir dir;
    // Makes "start" and "start/inner" as real folders, so the dialog opens at a folder that exists
    // and can select a subfolder in it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("start/inner")));
    const QString start = dir.path() + QStringLiteral("/start");
    Seen seen;
    whenDialogOpens([&](QFileDialog* dialog) {
        seen.title = dialog->windowTitle();
        seen.directory = dialog->directory().absolutePath();
        seen.foldersOnly = dialog->fileMode() == QFileDialog::Directory;
        // Selecting the inner folder and then accepting makes BrowseForFolder return that
        // selection.
        dialog->selectFile(start + QStringLiteral("/inner"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString picked = BrowseForFolder(nullptr, QStringLiteral("Please select folder:"), start);
    QCOMPARE(seen.title, QStringLiteral("Please select folder:"));
    QCOMPARE(seen.directory, start);
    QVERIFY(seen.foldersOnly);
    QCOMPARE(picked, start + QStringLiteral("/inner"));
}

void TestFolderPicker::cancelGivesEmptyText() {
    QTemporaryDir dir;
    whenDialogOpens([&](QFileDialog* dialog) {
        // The directory is moved before the cancel, so the result cannot come from the dialog's
        // current directory. A rejected dialog must still give the empty text.
        dialog->setDirectory(QDir::rootPath());
        dialog->reject();
    });
    QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Please select folder:"), dir.path()),
             QString());
}

void TestFolderPicker::missingStartFolderIsNoError_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("nothing chosen yet") << QString();
    QTest::newRow("deleted since") << QStringLiteral("/no/such/folder/anywhere");
}

void TestFolderPicker::missingStartFolderIsNoError() {
    QFETCH(QString, start);
    Seen seen;
    whenDialogOpens([&](QFileDialog* dialog) {
        seen.directory = dialog->directory().absolutePath();
        dialog->reject();
    });
    QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Please select folder:"), start), QString());
    // With no start folder, or one that is gone, the dialog still opened at a directory that
    // exists.
    QVERIFY(QFileInfo(seen.directory).isDir());
}

QTEST_MAIN(TestFolderPicker)
#include "test_window_folderpicker.moc"
