// SPDX-License-Identifier: GPL-3.0-or-later
// The checks before a run touches anything, on real folders: the list, the
// output folder (missing, read-only, a file), the mode, in the order a user
// fixes them. Runs as root and, for the read-only folder, as "nobody" too.
#include "run/batchsource.h"
#include "run/checks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using tess::run::BatchCheck;
using Field = tess::run::BatchCheck::Field;

// Each row of checkBatch_data builds a real folder state, runs CheckBatch on it and compares the
// first field it flags, and its message, against the row.
class TestChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkBatch_data();
    void checkBatch();
};

// Rows where more than one input is wrong show the order of the checks. With no files, a missing
// folder and the range "x", only the file list is named. With files added, the missing folder is
// named before the bad mode.
void TestChecks::checkBatch_data() {
    QTest::addColumn<bool>("files");
    QTest::addColumn<QString>("folder"); // "writable", "read-only", "missing", "a file"
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message"); // "<folder>" stands for the folder's path
    // The "all good" row passes although a.pdf is never created, so the check needs a non-empty
    // list but does not open the files in it.
    QTest::newRow("all good") << true << QStringLiteral("writable") << QStringLiteral("1-2")
                              << int(Field::None) << QString();
    QTest::newRow("no files first") << false << QStringLiteral("missing") << QStringLiteral("x")
                                    << int(Field::FileList) << QStringLiteral("No files added.");
    QTest::newRow("missing folder before the mode")
        << true << QStringLiteral("missing") << QStringLiteral("x") << int(Field::OutputFolder)
        << QStringLiteral("Folder does not exist. Please select another folder.");
    QTest::newRow("a file is no folder")
        << true << QStringLiteral("a file") << QStringLiteral("1") << int(Field::OutputFolder)
        << QStringLiteral("Folder does not exist. Please select another folder.");
    QTest::newRow("read-only folder")
        << true << QStringLiteral("read-only") << QStringLiteral("1") << int(Field::OutputFolder)
        << QStringLiteral("The folder <folder> cannot be written: permission denied.");
    QTest::newRow("the mode last")
        << true << QStringLiteral("writable") << QStringLiteral("0-3") << int(Field::Mode)
        << QStringLiteral("'0-3': page numbers start at 1. Write pages "
                          "like 2-6, 8-10 or 7.");
}

void TestChecks::checkBatch() {
    QFETCH(bool, files);
    QFETCH(QString, folder);
    QFETCH(QString, ranges);
    QFETCH(int, field);
    QFETCH(QString, message);
    // Root ignores the owner's permission bits, so the read-only row could not fail as expected
    // under it; it is checked only on the run as nobody.
    if (folder == QStringLiteral("read-only") && ::geteuid() == 0)
        QSKIP("permissions do not stop root; the suite runs again as nobody");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "out" sits inside the temporary folder so that "missing" only has to leave it uncreated, and
    // "a file" can take its place with an empty file.
    const QString path = dir.filePath(QStringLiteral("out"));
    if (folder == QStringLiteral("a file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (folder != QStringLiteral("missing")) {
        QVERIFY(QDir().mkpath(path));
    }
    // The owner keeps read and search but loses write, which is the one permission the check has
    // to report as denied.
    if (folder == QStringLiteral("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    tess::run::FixedBatch batch;
    if (files)
        batch.files = {dir.filePath(QStringLiteral("a.pdf"))};
    batch.folder = path;
    batch.choice = tess::plan::SplitMode(tess::plan::Ranges{ranges});
    const BatchCheck check = tess::run::CheckBatch(batch);
    // Write permission is put back before any comparison, so QTemporaryDir can still remove the
    // folder when a QCOMPARE below fails and returns early.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(int(check.field), field);
    // The "<folder>" placeholder in the expected message becomes this row's path, because the
    // temporary folder's name differs on every run.
    QCOMPARE(check.message, QString(message).replace(QStringLiteral("<folder>"), path));
    // Nothing was left in the folder by the check.
    if (folder == QStringLiteral("writable"))
        QVERIFY(QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

QTEST_GUILESS_MAIN(TestChecks)
#include "test_checks.moc"
