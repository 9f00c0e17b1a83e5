// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/addfiles.h"
#include "filelist/filelistmodel.h"
#include "testsupport.h"
#include "util/errortrap.h"

#include <QTest>

using tess::filelist::FileListModel;
using testsupport::FakeUi;

namespace {

// `count` files in `folder` whose names fill the dialog's NUL-separated
// answer (folder, then NUL + name for each) to exactly `length` characters.
QStringList FilesFillingAnswer(const QString& folder, int count, int length) {
    // Every character the dialog's answer gives names is counted here: the folder once and one NUL
    // per file. For example, a 16-character folder, 150 files and a length of 30000 leave 30000 -
    // 16 - 150 = 29834 characters for the names.
    const int namesLength = length - int(folder.size()) - count; // less the NULs
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // Spreads the remainder over the first names. With 29834 over 150, the first 134 names get
        // 199 characters and the other 16 get 198, which adds up to exactly 29834.
        const int size = namesLength / count + (i < namesLength % count ? 1 : 0);
        const QString stem = QString::number(i) + u'-';
        // The run of 'n' fills each name up to `size` after its stem and the four characters of
        // ".pdf". For example, file 0 has the stem "0-" and takes 199 - 2 - 4 = 193 'n's.
        files.append(folder + u'/' + stem + QString(size - stem.size() - 4, u'n') +
                     QStringLiteral(".pdf"));
    }
    return files;
}

// A window whose file dialog fails.
class FailingDialogUi : public FakeUi {
public:
    // Throws instead of answering, so the test reaches the error path of AddChosenFiles with the
    // list still empty.
    QStringList chooseFiles(const QString&, const QString&) override {
        throw tess::RuntimeError(QStringLiteral("Dialog failed"));
    }
};

} // namespace

class TestAddFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogAnswers_data();
    void dialogAnswers();
    void dialogAnswerLimit_data();
    void dialogAnswerLimit();
    void dialogFailureIsReported();
};

// Each row starts from the files already `listed` and queues the dialog's `answers`. An empty
// queue makes FakeUi answer an empty list, which acts as cancel.
void TestAddFiles::dialogAnswers_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QList<QStringList>>("answers");
    QTest::addColumn<QStringList>("expected");
    const QString listed = QStringLiteral("/docs/listed.pdf");
    QTest::newRow("cancel adds nothing")
        << QStringList{listed} << QList<QStringList>{} << QStringList{listed};
    QTest::newRow("one file as returned")
        << QStringList{} << QList<QStringList>{{QStringLiteral("/docs//odd name.PDF")}}
        << QStringList{QStringLiteral("/docs//odd name.PDF")};
    QTest::newRow("several in dialog order")
        << QStringList{}
        << QList<QStringList>{{QStringLiteral("/docs/b.pdf"), QStringLiteral("/docs/a.pdf"),
                               QStringLiteral("/docs/c.txt")}}
        << QStringList{QStringLiteral("/docs/b.pdf"), QStringLiteral("/docs/a.pdf"),
                       QStringLiteral("/docs/c.txt")};
    QTest::newRow("several in the root folder")
        << QStringList{} << QList<QStringList>{{QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")}}
        << QStringList{QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")};
    // A file already in the list is added again rather than skipped, and names are kept exactly as
    // the dialog returns them (double slash, upper-case extension, a .txt file).
    QTest::newRow("listed file added again")
        << QStringList{listed} << QList<QStringList>{{listed, QStringLiteral("/docs/new.pdf")}}
        << QStringList{listed, listed, QStringLiteral("/docs/new.pdf")};
}

void TestAddFiles::dialogAnswers() {
    QFETCH(QStringList, listed);
    QFETCH(QList<QStringList>, answers);
    QFETCH(QStringList, expected);
    FakeUi ui;
    ui.fileAnswers = answers;
    FileListModel list;
    list.appendMany(listed);

    tess::filelist::AddChosenFiles(ui, list);

    QCOMPARE(list.texts(), expected);
    using Dialog = QPair<QString, QString>;
    // Whatever the answer, the dialog is opened exactly once, with this title and this PDF filter.
    QCOMPARE(ui.fileDialogs,
             (QList<Dialog>{{QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple "
                                            "files"),
                             QStringLiteral("PDF Files (*.pdf)")}}));
    QVERIFY(ui.messages.isEmpty());
    QVERIFY(ui.errorReports.isEmpty());
}

// The limit is on the answer's total length, not on the number of files: 30000 characters fit and
// 30001 do not, even when the answer holds only two long names.
void TestAddFiles::dialogAnswerLimit_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("fits");
    const QString folder = QStringLiteral("/home/user/scans");
    QTest::newRow("many files, 30000") << FilesFillingAnswer(folder, 150, 30000) << true;
    QTest::newRow("many files, 30001") << FilesFillingAnswer(folder, 150, 30001) << false;
    QTest::newRow("two files, 30001") << FilesFillingAnswer(folder, 2, 30001) << false;
}

void TestAddFiles::dialogAnswerLimit() {
    QFETCH(QStringList, files);
    QFETCH(bool, fits);
    FakeUi ui;
    ui.fileAnswers = {files};
    FileListModel list;
    list.append(QStringLiteral("/docs/listed.pdf"));

    tess::filelist::AddChosenFiles(ui, list);

    if (fits) {
        QCOMPARE(list.count(), files.size() + 1);
        QVERIFY(ui.messages.isEmpty());
    } else {
        // When the answer is too long, no file is added at all. The list keeps only its earlier
        // entry and a message points to the other button.
        QCOMPARE(list.texts(), QStringList{QStringLiteral("/docs/listed.pdf")});
        QCOMPARE(ui.messages, QStringList{QStringLiteral(
                                  "You've selected too many files to add.\r\rPlease try adding "
                                  "via the \"Add All\" button.")});
    }
    QVERIFY(ui.errorReports.isEmpty());
}

void TestAddFiles::dialogFailureIsReported() {
    FailingDialogUi ui;
    FileListModel list;
    tess::filelist::AddChosenFiles(ui, list);
    // The dialog's exception is turned into one error report, built by ErrorReportText from this
    // place, this number and the exception's text, and no file is added.
    QCOMPARE(ui.errorReports, QStringList{tess::ErrorReportText(
                                  QStringLiteral("in Quorvex2021/08/31.Form1.PushButton1_Click "),
                                  112, QStringLiteral("Dialog failed"))});
    QCOMPARE(list.count(), 0);
}

QTEST_GUILESS_MAIN(TestAddFiles)
#include "test_addfiles.moc"
