// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "filelist/texts.h"
#include "testsupport.h"
#include "util/errortrap.h"
#include "util/settings.h"
#include "util/texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tess::util::Setting;
using tess::util::SettingKey;

using namespace tess::filelist;

namespace {

// Makes the files and folders named relative to `root`; a name ending in "/"
// is a folder. Files hold a few bytes and are writable by their owner.
void makeTree(const QString& root, const QStringList& names) {
    for (const QString& name : names) {
        const QString path = root + u'/' + name;
        if (name.endsWith(u'/')) {
            // On failure QVERIFY2 returns from makeTree only; the test is marked failed but
            // carries on.
            QVERIFY2(QDir().mkpath(path), qPrintable(path));
            continue;
        }
        // Creates the parent chain first, so a name like "A/B/b.pdf" needs no separate folder
        // entries.
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        // One byte, so no file is empty.
        file.write("x");
    }
}

void makeLink(const QString& target, const QString& link) {
    // symlink stores the target text as given, so relative targets such as ".." resolve from the
    // link's own folder.
    QVERIFY2(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0,
        qPrintable(link));
}

void makeReadOnly(const QString& path) {
    // Removes every write bit; the attribute rows show a read-only file as 33 where a writable one
    // is 32.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

// The entries relative to `root`, for readable comparisons.
QStringList relative(const QString& root, const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths)
        out.append(path.startsWith(root + u'/') ? path.mid(root.size() + 1) : path);
    return out;
}

bool runningAsRoot() {
    // Permission bits do not hold for effective user 0, so unreadableFolderCostsOnlyItsFiles skips
    // itself in that case.
    return ::geteuid() == 0;
}

// "Add All PDF File(s) In Folder" on a fresh store, a fresh list and a
// folder of its own.
struct AddAll {
    // Each run gets its own settings store, so values stored by other tests cannot reach it.
    testsupport::TempConfig config;
    QTemporaryDir dir;
    FileListModel list;
    // The caller-held last folder that AddFolderFiles reads and updates.
    QString lastFolder;
    testsupport::FakeUi ui;

    explicit AddAll(const QStringList& names) { makeTree(dir.path(), names); }
    QString root() const { return dir.path(); }
    // Answers the prompt with `extension` and the picker with `folder`.
    void press(const QString& extension, const QString& folder) {
        // Answers are queued and taken in order by the prompt and the picker; an empty string
        // answers with Cancel.
        ui.inputAnswers.append(extension);
        ui.folderAnswers.append(folder);
        AddFolderFiles(ui, list, lastFolder);
    }
};

// The walk's place text, given to ErrorReportText to build the reports the walk is expected to
// produce.
const QString Walk = QStringLiteral("in Ledgerwick2021/08/31.AddFolder.GetSubDirectories2016 ");

} // namespace

class TestFolderScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wildcard_data();
    void wildcard();
    void unsafeChars_data();
    void unsafeChars();
    void attributes_data();
    void attributes();
    void existingFile();
    void listFilesInFolder();
    void walkIsBreadthFirstLevelByLevel();
    void walkWithoutRecursionAddsOneLevel();
    void walkDropsNonFoldersAndKeepsThem();
    void walkDropsFolderThatVanishesBeforeItsListing();
    void extensionFilter_data();
    void extensionFilter();
    void tildeAndDotFileRules();
    void unsafeFolderNamesAreNotEntered();
    void longFolderIsNotSearched();
    void linkLoopsEndAndAddEachFileOnce();
    void twoLinksToOneFolderListItOnce();
    void unreadableFolderCostsOnlyItsFiles();
    void addAllInFolder();
    void addAllCancelled();
    void addAllTwiceAddsTwice();
    void addAllNormalisesEntries();
    void failureBeforeListingIsReportedByTheWalk();
    void failureInsideListingEndsItQuietly();
    void failureWhileAddingIsReportedByTheHandler();
};

void TestFolderScan::wildcard_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("extension") << QStringLiteral("report.pdf") << QStringLiteral("*.pdf") << true;
    QTest::newRow("case ignored") << QStringLiteral("REPORT.PDF") << QStringLiteral("*.pdf")
                                  << true;
    QTest::newRow("mixed case pattern")
        << QStringLiteral("a.pdf") << QStringLiteral("*.PdF") << true;
    QTest::newRow("other extension")
        << QStringLiteral("report.pdfx") << QStringLiteral("*.pdf") << false;
    QTest::newRow("no extension") << QStringLiteral("pdf") << QStringLiteral("*.pdf") << false;
    // "*.*" matches every name, with or without a dot.
    QTest::newRow("star dot star, no dot")
        << QStringLiteral("README") << QStringLiteral("*.*") << true;
    QTest::newRow("star dot star, dot-file")
        << QStringLiteral(".profile") << QStringLiteral("*.*") << true;
    QTest::newRow("question mark") << QStringLiteral("a1.txt") << QStringLiteral("a?.txt") << true;
    QTest::newRow("question mark needs one")
        << QStringLiteral("a.txt") << QStringLiteral("a?.txt") << false;
    // "notes.*" matches "notes" with no extension at all.
    QTest::newRow("name dot star") << QStringLiteral("notes") << QStringLiteral("notes.*") << true;
    // Case folding covers non-ASCII letters too.
    QTest::newRow("non-ASCII case")
        << QStringLiteral("ÜBER.PDF") << QStringLiteral("über.pdf") << true;
    // Only the final extension has to match "*.pdf".
    QTest::newRow("two dots") << QStringLiteral("a.b.pdf") << QStringLiteral("*.pdf") << true;
}

void TestFolderScan::wildcard() {
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(MatchesWildcard(name, pattern), matches);
}

void TestFolderScan::unsafeChars_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("plain") << QStringLiteral("Reports 2021") << false;
    QTest::newRow("accented") << QStringLiteral("Übersicht") << false;
    QTest::newRow("typographic dash") << QStringLiteral("a – b") << false;
    QTest::newRow("outside the BMP") << QStringLiteral("notes 😀") << false;
    // From these rows: controls below 32, 127 and 128 to 159 are unsafe, while 160, letters,
    // dashes and characters outside the BMP are safe.
    QTest::newRow("tab") << QStringLiteral("a\tb") << true;
    QTest::newRow("line feed") << QStringLiteral("a\nb") << true;
    QTest::newRow("code 31") << QString(QChar(31)) << true;
    QTest::newRow("delete 127") << QString(QChar(127)) << true;
    QTest::newRow("code 133") << QStringLiteral("a") + QChar(0x85) << true;
    QTest::newRow("code 159") << QString(QChar(159)) << true;
    QTest::newRow("code 160 is safe") << QString(QChar(160)) << false;
    // A question mark counts as unsafe, though it is printable.
    QTest::newRow("question mark") << QStringLiteral("what?") << true;
    // A name whose bytes do not decode cleanly is unsafe.
    QTest::newRow("undecodable bytes") << QFile::decodeName("bad\xff\xfe") << true;
    QTest::newRow("empty") << QString() << false;
}

void TestFolderScan::unsafeChars() {
    QFETCH(QString, name);
    QFETCH(bool, unsafe);
    QCOMPARE(HasUnsafeChars(name), unsafe);
}

void TestFolderScan::attributes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    // The rows show how the value is built: 32 for a file, plus 1 if read-only, plus 2 for a dot
    // name, 16 instead of 32 for a folder, and plus 1024 for a link; 1056 = 1024 + 32 and 1040 =
    // 1024 + 16.
    QTest::newRow("file") << QStringLiteral("plain.pdf") << 32;
    QTest::newRow("read-only file") << QStringLiteral("ro.pdf") << 33;
    QTest::newRow("dot-file") << QStringLiteral(".lock.pdf") << 34;
    QTest::newRow("read-only dot-file") << QStringLiteral(".ro.pdf") << 35;
    QTest::newRow("folder") << QStringLiteral("sub") << 16;
    QTest::newRow("dot-folder") << QStringLiteral(".sub") << 18;
    QTest::newRow("link to file") << QStringLiteral("link.pdf") << 1056;
    QTest::newRow("link to folder") << QStringLiteral("linkdir") << 1040;
    // A dangling link has no target to add, so it gives 1024 alone; a missing path gives -1.
    QTest::newRow("dangling link") << QStringLiteral("dangling") << 1024;
    QTest::newRow("missing") << QStringLiteral("missing.pdf") << -1;
}

void TestFolderScan::attributes() {
    QFETCH(QString, name);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root,
             {QStringLiteral("plain.pdf"), QStringLiteral("ro.pdf"), QStringLiteral(".lock.pdf"),
              QStringLiteral(".ro.pdf"), QStringLiteral("sub/"), QStringLiteral(".sub/")});
    makeReadOnly(root + QStringLiteral("/ro.pdf"));
    makeReadOnly(root + QStringLiteral("/.ro.pdf"));
    makeLink(root + QStringLiteral("/plain.pdf"), root + QStringLiteral("/link.pdf"));
    makeLink(root + QStringLiteral("/sub"), root + QStringLiteral("/linkdir"));
    // Points at a path that is never created, so the link dangles.
    makeLink(root + QStringLiteral("/gone"), root + QStringLiteral("/dangling"));
    QCOMPARE(FileAttributes(root + u'/' + name), expected);
}

void TestFolderScan::existingFile() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("a.pdf"), QStringLiteral("sub/")});
    makeLink(root + QStringLiteral("/a.pdf"), root + QStringLiteral("/link.pdf"));
    makeLink(root + QStringLiteral("/gone.pdf"), root + QStringLiteral("/dangling.pdf"));
    // A FIFO named like a PDF checks that only regular files count, whatever their name.
    QVERIFY(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.pdf")).constData(), 0600) == 0);
    QVERIFY(IsExistingFile(root + QStringLiteral("/a.pdf")));
    // A doubled separator still names the file.
    QVERIFY(IsExistingFile(root + QStringLiteral("//a.pdf")));
    // A link to a regular file counts; a dangling link, a folder, a FIFO, a missing path and an
    // empty path do not.
    QVERIFY(IsExistingFile(root + QStringLiteral("/link.pdf")));
    QVERIFY(!IsExistingFile(root + QStringLiteral("/dangling.pdf")));
    QVERIFY(!IsExistingFile(root + QStringLiteral("/sub")));
    QVERIFY(!IsExistingFile(root + QStringLiteral("/pipe.pdf")));
    QVERIFY(!IsExistingFile(root + QStringLiteral("/missing.pdf")));
    QVERIFY(!IsExistingFile(QString()));
}

void TestFolderScan::listFilesInFolder() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("b.pdf"), QStringLiteral("A.PDF"), QStringLiteral("c.Pdf"),
                    QStringLiteral(".hidden.pdf"), QStringLiteral("notes.txt"),
                    QStringLiteral("folder.pdf/"), QStringLiteral("folder.pdf/inner.pdf")});
    makeLink(root + QStringLiteral("/folder.pdf"), root + QStringLiteral("/dirlink.pdf"));
    makeLink(root + QStringLiteral("/b.pdf"), root + QStringLiteral("/filelink.pdf"));
    const QStringList expected{QStringLiteral(".hidden.pdf"), QStringLiteral("A.PDF"),
                               QStringLiteral("b.pdf"), QStringLiteral("c.Pdf"),
                               QStringLiteral("filelink.pdf")};
    // Returns bare names, not paths: hidden files and links to files are included; folders and
    // links to folders, even ones named *.pdf, are not; extensions match in any case.
    QCOMPARE(ListFilesInFolder(root, QStringLiteral("*.pdf")), expected);
    // A trailing separator on the folder gives the same result.
    QCOMPARE(ListFilesInFolder(root + u'/', QStringLiteral("*.pdf")), expected);
    QCOMPARE(ListFilesInFolder(root, QStringLiteral("*.txt")),
             QStringList{QStringLiteral("notes.txt")});
    QCOMPARE(ListFilesInFolder(root, QStringLiteral("*.doc")), QStringList());
    // A missing folder yields an empty list, not an error.
    QCOMPARE(ListFilesInFolder(root + QStringLiteral("/missing"), QStringLiteral("*.*")),
             QStringList());
}

void TestFolderScan::walkIsBreadthFirstLevelByLevel() {
    QTemporaryDir dir;
    const QString root = dir.path();
    // Created in an order that differs from the listing order on purpose.
    makeTree(root, {QStringLiteral("A/C/"), QStringLiteral("A/B/D/"), QStringLiteral("A/B/D/E/"),
                    QStringLiteral("A/C/F/")});
    testsupport::FakeUi ui;
    QStringList folders{root + QStringLiteral("/A/")};
    // The list grows in place. Trace: A gives B and C; B gives D and C gives F; D gives E. Each
    // level is finished before the next, and every entry ends in "/".
    GetSubDirectories2016(ui, folders, true);
    QCOMPARE(relative(root, folders),
             (QStringList{QStringLiteral("A/"), QStringLiteral("A/B/"), QStringLiteral("A/C/"),
                          QStringLiteral("A/B/D/"), QStringLiteral("A/C/F/"),
                          QStringLiteral("A/B/D/E/")}));
    QVERIFY(ui.errorReports.isEmpty());
    // The walk yields to the window at least once.
    QVERIFY(ui.yields > 0);
}

void TestFolderScan::walkWithoutRecursionAddsOneLevel() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("A/B/D/"), QStringLiteral("A/C/")});
    testsupport::FakeUi ui;
    QStringList folders{root + QStringLiteral("/A/")};
    // Without recursion only A is listed, so D under B is never reached.
    GetSubDirectories2016(ui, folders, false);
    QCOMPARE(relative(root, folders),
             (QStringList{QStringLiteral("A/"), QStringLiteral("A/B/"), QStringLiteral("A/C/")}));
}

void TestFolderScan::walkDropsNonFoldersAndKeepsThem() {
    // An entry that is not a folder is passed over but stays; one that
    // vanished is taken out, as it cannot be read.
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("file.pdf"), QStringLiteral("A/B/")});
    testsupport::FakeUi ui;
    QStringList folders{root + QStringLiteral("/file.pdf/"), root + QStringLiteral("/A/")};
    GetSubDirectories2016(ui, folders, true);
    QCOMPARE(relative(root, folders), (QStringList{QStringLiteral("file.pdf/"),
                                                   QStringLiteral("A/"), QStringLiteral("A/B/")}));
}

void TestFolderScan::walkDropsFolderThatVanishesBeforeItsListing() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("A/B/a.pdf"), QStringLiteral("Z/Y/z.pdf")});
    testsupport::FakeUi ui;
    // The first turn given to the window comes just before A is listed: A
    // is deleted then, so it cannot be read and leaves the list; Z goes on.
    ui.onYield = [&ui, &root] {
        if (ui.yields == 1)
            QVERIFY(QDir(root + QStringLiteral("/A")).removeRecursively());
    };
    QStringList folders{root + QStringLiteral("/A/"), root + QStringLiteral("/Z/")};
    GetSubDirectories2016(ui, folders, true);
    // A and its subfolder leave the list, and with no report, because A can no longer be read.
    QCOMPARE(relative(root, folders), (QStringList{QStringLiteral("Z/"), QStringLiteral("Z/Y/")}));
    QVERIFY(ui.errorReports.isEmpty());
}

void TestFolderScan::extensionFilter_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pdf, any case")
        << QStringLiteral("*.pdf")
        << QStringList{QStringLiteral("a.pdf"), QStringLiteral("B.PDF"), QStringLiteral("s/c.Pdf")};
    QTest::newRow("txt") << QStringLiteral("*.txt") << QStringList{QStringLiteral("s/notes.txt")};
    // "*.*" also takes README, which has no extension.
    QTest::newRow("every file") << QStringLiteral("*.*")
                                << QStringList{QStringLiteral("a.pdf"), QStringLiteral("B.PDF"),
                                               QStringLiteral("README"), QStringLiteral("s/c.Pdf"),
                                               QStringLiteral("s/notes.txt")};
    QTest::newRow("none") << QStringLiteral("*.doc") << QStringList();
}

void TestFolderScan::extensionFilter() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("a.pdf"), QStringLiteral("B.PDF"), QStringLiteral("README"),
                    QStringLiteral("s/c.Pdf"), QStringLiteral("s/notes.txt")});
    testsupport::FakeUi ui;
    // relative trims root from each path so expected entries stay short.
    QCOMPARE(relative(root, CollectFolderFiles(ui, root, pattern)), expected);
}

void TestFolderScan::tildeAndDotFileRules() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("~$report.pdf"), QStringLiteral("a~b.pdf"),
                    QStringLiteral(".~lock.pdf"), QStringLiteral(".writable.pdf"),
                    QStringLiteral(".readonly.pdf"), QStringLiteral("sub/~old.pdf"),
                    QStringLiteral(".dotfolder/inside.pdf")});
    makeReadOnly(root + QStringLiteral("/.readonly.pdf"));
    makeLink(root + QStringLiteral("/a~b.pdf"), root + QStringLiteral("/.link.pdf"));
    testsupport::FakeUi ui;
    // A hidden folder is entered; a dot-file is left out only when it is a
    // writable regular file (attributes exactly 34); a dot-named link is not
    // such a file.
    QCOMPARE(relative(root, CollectFolderFiles(ui, root, QStringLiteral("*.pdf"))),
             (QStringList{QStringLiteral(".link.pdf"), QStringLiteral(".readonly.pdf"),
                          QStringLiteral("a~b.pdf"), QStringLiteral(".dotfolder/inside.pdf")}));
}

void TestFolderScan::unsafeFolderNamesAreNotEntered() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("tab\there/a.pdf"), QStringLiteral("tab\there/deeper/b.pdf"),
                    QStringLiteral("c1") + QChar(0x85) + QStringLiteral("/c.pdf"),
                    QStringLiteral("what?/d.pdf"), QStringLiteral("en – dash/e.pdf"),
                    QStringLiteral("Übersicht/f.pdf"), QStringLiteral("file\nwith lf.pdf"),
                    QStringLiteral("bell\a.pdf")});
    // Built from raw bytes so that the folder name cannot be decoded into a QString.
    const QByteArray badName = QFile::encodeName(root) + "/bad\xff";
    QVERIFY(::mkdir(badName.constData(), 0700) == 0);
    const QByteArray badFile = badName + "/g.pdf";
    // Creates the file with open and close, because QFile needs a QString path.
    QVERIFY(::close(::open(badFile.constData(), O_CREAT | O_WRONLY, 0600)) == 0);
    testsupport::FakeUi ui;
    // File names are taken whatever they hold; folders with unsafe names are
    // not entered, nor anything below them.
    const QStringList files = CollectFolderFiles(ui, root, QStringLiteral("*.pdf"));
    // QDir cannot name the undecodable folder, so it is removed here.
    ::unlink(badFile.constData());
    ::rmdir(badName.constData());
    // Trace: the tab, U+0085, "?" and undecodable folders are not entered, so a.pdf, deeper/b.pdf,
    // c.pdf, d.pdf and g.pdf are missing; the dash and accented folders are entered; files named
    // with LF or BEL are kept.
    QCOMPARE(relative(root, files),
             (QStringList{QStringLiteral("bell\a.pdf"), QStringLiteral("file\nwith lf.pdf"),
                          QStringLiteral("en – dash/e.pdf"), QStringLiteral("Übersicht/f.pdf")}));
}

void TestFolderScan::longFolderIsNotSearched() {
    QTemporaryDir dir;
    const QString root = dir.path();
    // A folder whose path with its final "/" reaches 260 characters: its own
    // files are added, its subfolders are not searched.
    const QString longName(259 - root.size() - 1, u'n');
    const QString shortName(258 - root.size() - 1, u's');
    makeTree(root,
             {longName + QStringLiteral("/f.pdf"), longName + QStringLiteral("/sub/g.pdf"),
              shortName + QStringLiteral("/h.pdf"), shortName + QStringLiteral("/sub/i.pdf")});
    QCOMPARE((root + u'/' + longName + u'/').size(), 260);
    testsupport::FakeUi ui;
    // f.pdf in the long folder is found but its sub/g.pdf is not; both of the short folder's files
    // are found.
    QCOMPARE(relative(root, CollectFolderFiles(ui, root, QStringLiteral("*.pdf"))),
             (QStringList{longName + QStringLiteral("/f.pdf"), shortName + QStringLiteral("/h.pdf"),
                          shortName + QStringLiteral("/sub/i.pdf")}));
}

void TestFolderScan::linkLoopsEndAndAddEachFileOnce() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("top/a.pdf"), QStringLiteral("top/B/b.pdf"),
                    QStringLiteral("top/B/C/c.pdf")});
    // A loop to the top, and two loops in one folder (to the top and to the
    // folder itself).
    makeLink(root + QStringLiteral("/top"), root + QStringLiteral("/top/B/up"));
    // Relative targets resolve from C, so parent points back to B and self to C.
    makeLink(QStringLiteral(".."), root + QStringLiteral("/top/B/C/parent"));
    makeLink(QStringLiteral("."), root + QStringLiteral("/top/B/C/self"));
    makeLink(root + QStringLiteral("/top"), root + QStringLiteral("/top/B/C/top"));
    testsupport::FakeUi ui;
    // A walk that looped forever would blow this 10-second bound instead of hanging silently.
    QElapsedTimer clock;
    clock.start();
    const QStringList files =
        CollectFolderFiles(ui, root + QStringLiteral("/top"), QStringLiteral("*.pdf"));
    QVERIFY(clock.elapsed() < 10000);
    // Each file appears once, by its path under top; nothing is added through up, parent, self or
    // top.
    QCOMPARE(relative(root, files),
             (QStringList{QStringLiteral("top/a.pdf"), QStringLiteral("top/B/b.pdf"),
                          QStringLiteral("top/B/C/c.pdf")}));
    QVERIFY(ui.errorReports.isEmpty());
}

void TestFolderScan::twoLinksToOneFolderListItOnce() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("top/real/r.pdf"), QStringLiteral("elsewhere/e.pdf")});
    makeLink(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/top/link1"));
    makeLink(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/top/link2"));
    makeLink(root + QStringLiteral("/top/real"), root + QStringLiteral("/top/zreal"));
    testsupport::FakeUi ui;
    // Trace: elsewhere is listed once, through link1, the first name reached; link2 adds nothing;
    // real is listed under its own name, and zreal adds nothing because its folder was already
    // listed.
    QCOMPARE(relative(root, CollectFolderFiles(ui, root + QStringLiteral("/top"),
                                               QStringLiteral("*.pdf"))),
             (QStringList{QStringLiteral("top/link1/e.pdf"), QStringLiteral("top/real/r.pdf")}));
}

void TestFolderScan::unreadableFolderCostsOnlyItsFiles() {
    if (runningAsRoot())
        QSKIP("Running as root: folder permissions do not hold for root, so an unreadable "
              "folder cannot be made. Run this test as an ordinary user.");
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("a.pdf"), QStringLiteral("closed/b.pdf"),
                    QStringLiteral("closed/inner/c.pdf"), QStringLiteral("open/d.pdf")});
    // Write permission only: closed can be neither listed nor entered.
    QVERIFY(QFile::setPermissions(root + QStringLiteral("/closed"), QFileDevice::WriteOwner));
    testsupport::FakeUi ui;
    QStringList folders{root + u'/'};
    GetSubDirectories2016(ui, folders, true);
    // The starting folder maps to "" after relative; closed, and everything below it, is dropped.
    QCOMPARE(relative(root, folders), (QStringList{QStringLiteral(""), QStringLiteral("open/")})
                                          .replaceInStrings(QStringLiteral("^"), QString()));
    const QStringList files = CollectFolderFiles(ui, root, QStringLiteral("*.pdf"));
    // Restores access so the temporary folder can be removed afterwards.
    QFile::setPermissions(root + QStringLiteral("/closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the closed folder's files are lost, and no report is made.
    QCOMPARE(relative(root, files),
             (QStringList{QStringLiteral("a.pdf"), QStringLiteral("open/d.pdf")}));
    QVERIFY(ui.errorReports.isEmpty());
}

void TestFolderScan::addAllInFolder() {
    AddAll run({QStringLiteral("A/a.pdf"), QStringLiteral("A/B/b.pdf"), QStringLiteral("A/C/c.pdf"),
                QStringLiteral("A/B/D/d.pdf"), QStringLiteral("A/B/D/notes.txt")});
    const QString root = run.root();
    auto& ui = run.ui;
    // Entries already in the list stay first; new ones follow them.
    run.list.append(QStringLiteral("/already/there.pdf"));
    run.lastFolder = QStringLiteral("before");
    run.press(QStringLiteral("pdf"), root + QStringLiteral("/A"));

    QCOMPARE(ui.prompts.size(), 1);
    // The prompt text uses CR CR as its line break.
    QCOMPARE(ui.prompts[0].prompt,
             QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                            "files, doc for all doc files, etc.)"));
    QCOMPARE(ui.prompts[0].title, QString());
    QCOMPARE(ui.prompts[0].defaultText, QStringLiteral("pdf"));
    QCOMPARE(ui.folderPrompts.size(), 1);
    QCOMPARE(ui.folderPrompts[0].first, QStringLiteral("Please select folder:"));
    QCOMPARE(ui.folderPrompts[0].second, QString());
    // The picked folder becomes both the caller's lastFolder and the stored folder.
    QCOMPARE(run.lastFolder, root + QStringLiteral("/A"));
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::LastFolder)), root + QStringLiteral("/A"));
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Extension)), QStringLiteral("pdf"));
    // Busy is set once before the walk and cleared once after it.
    QCOMPARE(ui.busyChanges, (QList<bool>{true, false}));
    // A's own files come first, then its subfolders breadth first: B, C, then D; notes.txt is left
    // out by "pdf".
    QCOMPARE(relative(root, run.list.texts()),
             (QStringList{QStringLiteral("/already/there.pdf"), QStringLiteral("A/a.pdf"),
                          QStringLiteral("A/B/b.pdf"), QStringLiteral("A/C/c.pdf"),
                          QStringLiteral("A/B/D/d.pdf")}));
    QVERIFY(ui.errorReports.isEmpty());

    // The next time the stored extension and folder are offered.
    run.press(QStringLiteral("txt"), root + QStringLiteral("/A/B"));
    // The default offered is the extension stored by the first press, not the answer being given
    // now.
    QCOMPARE(ui.prompts[1].defaultText, QStringLiteral("pdf"));
    QCOMPARE(ui.folderPrompts[1].second, root + QStringLiteral("/A"));
    // "txt" in A/B finds only notes.txt, appended as the last entry.
    QCOMPARE(run.list.text(run.list.count()), root + QStringLiteral("/A/B/D/notes.txt"));
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Extension)), QStringLiteral("txt"));
    run.press(QString(), QString());
    // A press cancelled at the prompt still offered the last stored extension, "txt".
    QCOMPARE(ui.prompts[2].defaultText, QStringLiteral("txt"));
}

void TestFolderScan::addAllCancelled() {
    AddAll run({QStringLiteral("a.pdf")});
    // Stored before the first press, so the picker starts in this folder.
    tess::util::SaveSetting(SettingKey(Setting::LastFolder), QStringLiteral("/stored"));
    auto& ui = run.ui;

    // Cancel at the prompt: nothing stored, no picker.
    run.press(QString(), QString());
    QCOMPARE(ui.folderPrompts.size(), 0);
    // Cancelling at the prompt stores nothing, so the fallback value comes back.
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Extension), QStringLiteral("none")),
             QStringLiteral("none"));

    // Cancel in the picker: the extension stays stored, the folder does not
    // change, nothing is added and the busy sign never shows.
    ui.folderAnswers.clear();
    run.press(QStringLiteral("*"), QString());
    QCOMPARE(ui.folderPrompts.size(), 1);
    QCOMPARE(ui.folderPrompts[0].second, QStringLiteral("/stored"));
    // lastFolder takes the stored folder even though the picker was cancelled.
    QCOMPARE(run.lastFolder, QStringLiteral("/stored"));
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::Extension)), QStringLiteral("*"));
    QCOMPARE(tess::util::GetSetting(SettingKey(Setting::LastFolder)), QStringLiteral("/stored"));
    QCOMPARE(run.list.count(), 0);
    QVERIFY(ui.busyChanges.isEmpty());
    QVERIFY(ui.errorReports.isEmpty());
}

void TestFolderScan::addAllTwiceAddsTwice() {
    AddAll run({QStringLiteral("a.pdf"), QStringLiteral("README")});
    // Nothing is deduplicated: the second press appends both files again.
    run.press(QStringLiteral("*"), run.root());
    run.press(QStringLiteral("*"), run.root());
    QCOMPARE(relative(run.root(), run.list.texts()),
             (QStringList{QStringLiteral("a.pdf"), QStringLiteral("README"),
                          QStringLiteral("a.pdf"), QStringLiteral("README")}));
}

void TestFolderScan::addAllNormalisesEntries() {
    // A chosen folder that ends in "/" (the root "/" does) gives doubled
    // separators inside the walk; the entries carry single ones.
    AddAll run({QStringLiteral("a.pdf"), QStringLiteral("s/b.pdf")});
    // A trailing "/" on the picked folder still yields paths with single separators.
    run.press(QStringLiteral("pdf"), run.root() + u'/');
    QCOMPARE(run.list.texts(), (QStringList{run.root() + QStringLiteral("/a.pdf"),
                                            run.root() + QStringLiteral("/s/b.pdf")}));
}

void TestFolderScan::failureBeforeListingIsReportedByTheWalk() {
    AddAll run({QStringLiteral("a.pdf"), QStringLiteral("s/b.pdf")});
    // The first turn given to the window comes before the first listing.
    run.ui.onYield = [&run] {
        if (run.ui.yields == 1)
            throw tess::RuntimeError(QStringLiteral("Out of memory"));
    };
    run.press(QStringLiteral("pdf"), run.root());
    QCOMPARE(run.ui.errorReports,
             QStringList{tess::ErrorReportText(Walk, 114, QStringLiteral("Out of memory"))});
    QCOMPARE(run.list.count(), 2);
    QCOMPARE(run.ui.busyChanges, (QList<bool>{true, false}));
}

void TestFolderScan::failureInsideListingEndsItQuietly() {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {QStringLiteral("a.pdf"), QStringLiteral("s/b.pdf"), QStringLiteral("t/c.pdf")});
    testsupport::FakeUi ui;
    // The second turn falls inside the listing of the first folder.
    ui.onYield = [&ui] {
        if (ui.yields == 2)
            throw tess::RuntimeError(QStringLiteral("Device unavailable"));
    };
    // The listing stops quietly, without a report; only a.pdf, found before the failure, is
    // returned.
    QCOMPARE(relative(root, CollectFolderFiles(ui, root, QStringLiteral("*.pdf"))),
             QStringList{QStringLiteral("a.pdf")});
    QVERIFY(ui.errorReports.isEmpty());
}

void TestFolderScan::failureWhileAddingIsReportedByTheHandler() {
    AddAll run({QStringLiteral("a.pdf"), QStringLiteral("s/b.pdf")});
    // Count the walk's turns first, then fail the first turn after it.
    testsupport::FakeUi probe;
    QStringList folders{run.root() + u'/'};
    GetSubDirectories2016(probe, folders, true);
    run.ui.onYield = [&] {
        if (run.ui.yields == probe.yields + 1)
            throw tess::RuntimeError(QStringLiteral("Interrupted"));
    };
    run.press(QStringLiteral("pdf"), run.root());
    QCOMPARE(run.ui.errorReports,
             QStringList{tess::ErrorReportText(tess::LocationText(tess::Procedure::AddFolder), 134,
                                               QStringLiteral("Interrupted"))});
    QCOMPARE(run.list.count(), 2);
    QCOMPARE(run.ui.busyChanges, (QList<bool>{true, false}));
}

QTEST_GUILESS_MAIN(TestFolderScan)
#include "test_folderscan.moc"
