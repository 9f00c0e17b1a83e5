// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"
#include "util/errortrap.h"
#include "util/numbers.h"
#include "util/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess::util;

namespace {

// The file is truncated first, so a file left by an earlier row is overwritten rather than
// appended to. The default single byte keeps every fixture file non-empty. A failed open marks the
// test failed but only returns from this helper, so the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Read bits for owner, group and others, with no write bit anywhere; a file set to this cannot be
// opened for writing by its owner unless that owner is the super-user.
constexpr QFile::Permissions ReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
// Owner execute lets entries in the folder still be looked up and opened, while the missing write
// bit stops entries from being created or removed.
constexpr QFile::Permissions ReadOnlyFolder = ReadOnlyFile | QFile::ExeOwner;
// Adds owner write back; used both to reopen a locked folder and as the mask when permissions are
// compared, so bits outside it do not affect those comparisons.
constexpr QFile::Permissions OpenFolder = ReadOnlyFolder | QFile::WriteOwner;

// Makes a folder's entries undeletable for its lifetime: without write
// permission, or, for the super-user whom that does not stop, immutable.
class FolderLock {
public:
    // The lock is never assumed: after trying, the constructor probes by creating a file, and only
    // a failed create counts as locked.
    explicit FolderLock(const QString& folder) : m_folder(folder) {
        // For the super-user, permission bits do not block writes, so the immutable attribute is
        // tried instead, and its success is remembered so the destructor only undoes what was
        // done.
        if (::geteuid() == 0)
            m_immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
        else
            QFile::setPermissions(folder, ReadOnlyFolder);
        const QString probe = folder + QStringLiteral("/probe");
        // If the probe opens, the folder is still writable and the lock did not take, for example
        // where chattr is missing or the filesystem has no immutable attribute.
        m_locked = !QFile(probe).open(QIODevice::WriteOnly);
        // Removed on every path, so a probe that was created does not stay among the folder's
        // entries.
        QFile::remove(probe);
    }
    // Write permission is restored whether or not the lock took, so the folder is writable again
    // for the checks that follow and for removal of the temporary tree.
    ~FolderLock() {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
        QFile::setPermissions(m_folder, OpenFolder);
    }
    // Callers must check this and skip when it is false, since otherwise the removals under test
    // would really delete.
    bool locked() const { return m_locked; }

private:
    QString m_folder;
    // True only when chattr +i exited with 0.
    bool m_immutable = false;
    // Set from the probe in the constructor; false means the folder still accepted a new file.
    bool m_locked = false;
};

} // namespace

// Slots run in declaration order, and the path and file tests share one temporary folder that is
// never emptied between rows.
class TestUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void shownName_data();
    void shownName();
    void getFileName_data();
    void getFileName();
    void normalizePath_data();
    void normalizePath();
    void joinPath_data();
    void joinPath();

    void fileExists_data();
    void fileExists();
    void isFolder_data();
    void isFolder();
    void removeFile_data();
    void removeFile();
    // Checks that RemoveFile lets queued events run even when there is nothing to delete.
    void removeFileYields();
    void removeFileInLockedFolderIsQuiet();

    void defaultOutputFolder_data();
    void defaultOutputFolder();
    void programFolder();
    void privateTempFolder();
    void leftoverPrivateFoldersAreRemoved();

    void parseNumber_data();
    void parseNumber();
    void roundHalfEven_data();
    void roundHalfEven();
    void shortestDecimal_data();
    void shortestDecimal();

private:
    // Created once for the whole run and checked in initTestCase; every makeFixture call writes
    // into it again.
    QTemporaryDir m_dir;
    // Resolves a fixture name relative to the shared temporary folder.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Lays out the fixture the file probes are asked about.
    void makeFixture();
};

void TestUtil::initTestCase() {
    QVERIFY(m_dir.isValid());
}

// Runs again before each row, so files a removeFile row deleted come back. Links that already
// exist are kept, because creating a link over an existing name fails rather than replacing it.
void TestUtil::makeFixture() {
    // mkpath succeeds when the folders are already there, so repeated calls do not fail.
    QDir(m_dir.path()).mkpath(QStringLiteral("folder/inner"));
    writeFile(path(QStringLiteral("file.pdf")));
    // Quotes, spaces and $( ) check that names reach the file system as plain text and are not
    // passed through a shell.
    writeFile(path(QStringLiteral("my report \"final\" $(x).pdf")));
    writeFile(path(QStringLiteral("Grüße.pdf")));
    writeFile(path(QStringLiteral(".hidden")));
    QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("folder-link")));
    QFile::link(path(QStringLiteral("file.pdf")), path(QStringLiteral("file-link")));
    // "gone" is never created, so this link is always dangling.
    QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dangling-link")));
}

// Expected: the text after the last slash, empty when the path ends in a slash, and a backslash
// kept as an ordinary character.
void TestUtil::getFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full path") << QStringLiteral("/docs/report.pdf")
                               << QStringLiteral("report.pdf");
    QTest::newRow("name only") << QStringLiteral("report.pdf") << QStringLiteral("report.pdf");
    QTest::newRow("folder") << QStringLiteral("/docs/") << QString();
    QTest::newRow("root") << QStringLiteral("/") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("double slash") << QStringLiteral("/docs//a b.pdf") << QStringLiteral("a b.pdf");
    QTest::newRow("backslash is a letter")
        << QStringLiteral("/docs/a\\b.pdf") << QStringLiteral("a\\b.pdf");
    QTest::newRow("non-ASCII") << QStringLiteral("/Bücher/Grüße.pdf")
                               << QStringLiteral("Grüße.pdf");
}

void TestUtil::shownName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("/Bücher/Grüße – 1.pdf")
                           << QStringLiteral("/Bücher/Grüße – 1.pdf");
    QTest::newRow("line breaks never start a line")
        << QStringLiteral("/d/a\nDone.\r\tb.pdf") << QStringLiteral("/d/a\\nDone.\\r\\tb.pdf");
    QTest::newRow("direction override shown")
        << QStringLiteral("/d/abc\u202Etxt.exe") << QStringLiteral("/d/abc\\u202Etxt.exe");
    QTest::newRow("zero-width and escape")
        << QStringLiteral("a\u200Bb\x1b[2J") << QStringLiteral("a\\u200Bb\\u001B[2J");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
}

void TestUtil::shownName() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(tess::util::ShownName(path), expected);
}

void TestUtil::getFileName() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(GetFileName(path), expected);
}

// Inside a path each pair of slashes becomes one in a single pass without overlap, so "///" gives
// "//" and "////" gives "//". At the start, any run of slashes shrinks to one, so "////home/x"
// gives "/home/x".
void TestUtil::normalizePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double") << QStringLiteral("/docs//report.pdf")
                            << QStringLiteral("/docs/report.pdf");
    QTest::newRow("triple") << QStringLiteral("/docs///report.pdf")
                            << QStringLiteral("/docs//report.pdf");
    QTest::newRow("four") << QStringLiteral("/docs////report.pdf")
                          << QStringLiteral("/docs//report.pdf");
    QTest::newRow("several places") << QStringLiteral("/a//b//c") << QStringLiteral("/a/b/c");
    QTest::newRow("leading pair") << QStringLiteral("//server/share//x")
                                  << QStringLiteral("/server/share/x");
    QTest::newRow("leading run") << QStringLiteral("///home/x") << QStringLiteral("/home/x");
    QTest::newRow("leading four") << QStringLiteral("////home/x") << QStringLiteral("/home/x");
    QTest::newRow("plain absolute") << QStringLiteral("/home/x") << QStringLiteral("/home/x");
    QTest::newRow("relative") << QStringLiteral("docs//report.pdf")
                              << QStringLiteral("docs/report.pdf");
    QTest::newRow("relative triple") << QStringLiteral("docs///x") << QStringLiteral("docs//x");
    QTest::newRow("trailing pair") << QStringLiteral("/docs//") << QStringLiteral("/docs/");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("only slashes") << QStringLiteral("///") << QStringLiteral("/");
    QTest::newRow("empty") << QString() << QString();
}

void TestUtil::normalizePath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(NormalizePath(path), expected);
}

// A slash is added only when the folder does not already end in one, and nothing else is changed:
// "/out//" joined with "x.pdf" gives "/out//x.pdf".
void TestUtil::joinPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected"); // the folder joined with "x.pdf"
    QTest::newRow("folder") << QStringLiteral("/out") << QStringLiteral("/out/x.pdf");
    QTest::newRow("typed with a final slash")
        << QStringLiteral("/home/u/Desktop/") << QStringLiteral("/home/u/Desktop/x.pdf");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/x.pdf");
    // A doubled slash typed inside the folder stays as typed.
    QTest::newRow("typed doubled") << QStringLiteral("/out//") << QStringLiteral("/out//x.pdf");
    QTest::newRow("relative") << QStringLiteral("out") << QStringLiteral("out/x.pdf");
}

void TestUtil::joinPath() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(tess::util::JoinPath(folder, QStringLiteral("x.pdf")), expected);
}

// Links are followed, so a link to a file exists but a dangling link does not. A path that goes
// through a regular file, or empty text, does not exist either.
void TestUtil::fileExists_data() {
    QTest::addColumn<QString>("name"); // inside the fixture; "" is the empty text
    QTest::addColumn<bool>("expected");
    QTest::newRow("file") << QStringLiteral("file.pdf") << true;
    QTest::newRow("shell words in name") << QStringLiteral("my report \"final\" $(x).pdf") << true;
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße.pdf") << true;
    QTest::newRow("dot file") << QStringLiteral(".hidden") << true;
    QTest::newRow("folder") << QStringLiteral("folder") << true;
    QTest::newRow("link to file") << QStringLiteral("file-link") << true;
    QTest::newRow("dangling link") << QStringLiteral("dangling-link") << false;
    QTest::newRow("missing") << QStringLiteral("missing.pdf") << false;
    QTest::newRow("under a file") << QStringLiteral("file.pdf/x") << false;
    QTest::newRow("empty text") << QString() << false;
}

void TestUtil::fileExists() {
    QFETCH(QString, name);
    QFETCH(bool, expected);
    makeFixture();
    // An empty name is passed as empty text instead of being joined to the fixture folder, so that
    // row tests empty input rather than the folder itself.
    QCOMPARE(FileExists(name.isEmpty() ? QString() : path(name)), expected);
}

// Trailing slashes are accepted on folders but not on files, and a link counts as a folder only
// when it resolves to one.
void TestUtil::isFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("folder") << QStringLiteral("folder") << true;
    QTest::newRow("folder with slash") << QStringLiteral("folder/") << true;
    QTest::newRow("folder with two slashes") << QStringLiteral("folder//") << true;
    QTest::newRow("nested") << QStringLiteral("folder/inner") << true;
    QTest::newRow("link to folder") << QStringLiteral("folder-link") << true;
    QTest::newRow("file") << QStringLiteral("file.pdf") << false;
    QTest::newRow("file with slash") << QStringLiteral("file.pdf/") << false;
    QTest::newRow("missing") << QStringLiteral("missing") << false;
    QTest::newRow("dangling link") << QStringLiteral("dangling-link") << false;
    QTest::newRow("empty text") << QString() << false;
}

void TestUtil::isFolder() {
    QFETCH(QString, name);
    QFETCH(bool, expected);
    makeFixture();
    QCOMPARE(IsFolder(name.isEmpty() ? QString() : path(name)), expected);
}

// readOnly makes the file read-only before removal. gone means that afterwards neither the entry
// nor a link of that name is left; a missing name and empty text count as gone.
void TestUtil::removeFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("gone");
    QTest::newRow("plain file") << QStringLiteral("file.pdf") << false << true;
    // This row expects the file deleted, so the next row's makeFixture writes a new file.pdf
    // instead of failing to open a read-only one.
    QTest::newRow("read-only file") << QStringLiteral("file.pdf") << true << true;
    QTest::newRow("shell words in name")
        << QStringLiteral("my report \"final\" $(x).pdf") << false << true;
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße.pdf") << false << true;
    QTest::newRow("missing") << QStringLiteral("missing.pdf") << false << true;
    QTest::newRow("empty text") << QString() << false << true;
    QTest::newRow("folder stays") << QStringLiteral("folder") << false << false;
    QTest::newRow("dangling link") << QStringLiteral("dangling-link") << false << true;
}

void TestUtil::removeFile() {
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    QFETCH(bool, gone);
    makeFixture();
    const QString target = name.isEmpty() ? QString() : path(name);
    if (readOnly)
        QVERIFY(QFile::setPermissions(target, ReadOnlyFile));
    RemoveFile(target);
    // exists() follows links and says false for a dangling link, so isSymLink is also checked to
    // catch a link that was left in place.
    QCOMPARE(!QFileInfo(target).exists() && !QFileInfo(target).isSymLink(), gone);
}

void TestUtil::removeFileYields() {
    bool ran = false;
    // A queued call runs only when the event loop processes events. ran being true afterwards
    // shows that RemoveFile processed pending events.
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    RemoveFile(path(QStringLiteral("missing.pdf")));
    QVERIFY(ran);
}

void TestUtil::removeFileInLockedFolderIsQuiet() {
    // Files that cannot be deleted at all: nothing is raised, they stay,
    // and neither they nor what a link points to are left changed.
    makeFixture();
    // Made read-only so the later comparison shows that following the link did not change the
    // permissions of its target.
    const QString outside = path(QStringLiteral("outside.pdf"));
    writeFile(outside);
    QVERIFY(QFile::setPermissions(outside, ReadOnlyFile));
    const QString inner = path(QStringLiteral("folder/inner"));
    const QString file = inner + QStringLiteral("/kept.pdf");
    const QString link = inner + QStringLiteral("/kept-link");
    writeFile(file);
    QVERIFY(QFile::setPermissions(file, ReadOnlyFile));
    // The link inside the locked folder points outside it, so removing the link must not touch its
    // target.
    QVERIFY(QFile::link(outside, link));
    {
        // Scoped to the block, so the folder is unlocked before the checks below and before the
        // temporary tree is removed; on QSKIP the destructor still runs.
        const FolderLock lock(inner);
        if (!lock.locked())
            QSKIP("cannot lock a folder here");
        RemoveFile(file);
        RemoveFile(link);
    }
    QVERIFY(QFile::exists(file));
    QVERIFY(QFileInfo(link).isSymLink());
    // Only bits inside OpenFolder are compared: the file must still have no owner write, so
    // RemoveFile did not make it writable to try deleting it.
    QCOMPARE(QFile::permissions(file) & OpenFolder, ReadOnlyFile & OpenFolder);
    QCOMPARE(QFile::permissions(outside) & OpenFolder, ReadOnlyFile & OpenFolder);
}

// Order of choice shown by the rows: the desktop entry from the user-dirs file if that folder
// exists, otherwise Desktop, otherwise the home folder.
void TestUtil::defaultOutputFolder_data() {
    QTest::addColumn<QStringList>("folders"); // made under the home folder
    QTest::addColumn<QByteArray>("userDirs"); // the user-dirs file; "" for none; <home> expands
    QTest::addColumn<QString>("expected");    // under the home folder; "" for home itself

    const QStringList none;
    // Written with $HOME, so the entry is expected to be read relative to whatever HOME is set to
    // for the row.
    const QByteArray german = "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    const QString desktop = QStringLiteral("Desktop");
    const QString schreibtisch = QStringLiteral("Schreibtisch");
    QTest::newRow("Desktop present") << QStringList{desktop} << QByteArray() << desktop;
    QTest::newRow("neither") << none << QByteArray() << QString();
    QTest::newRow("XDG desktop dir set") << QStringList{schreibtisch} << german << schreibtisch;
    QTest::newRow("XDG desktop dir before Desktop")
        << QStringList{desktop, schreibtisch} << german << schreibtisch;
    QTest::newRow("XDG desktop dir missing, Desktop present")
        << QStringList{desktop} << german << desktop;
    QTest::newRow("XDG desktop dir missing, no Desktop") << none << german << QString();
    // <home> is replaced with the real temporary home path before the file is written, so this row
    // covers an absolute path.
    QTest::newRow("XDG desktop dir as a full path")
        << QStringList{QStringLiteral("elsewhere/desk")}
        << QByteArray("XDG_DESKTOP_DIR=\"<home>/elsewhere/desk\"\n")
        << QStringLiteral("elsewhere/desk");
    // The entry names the home folder itself, and home wins even though Desktop exists.
    QTest::newRow("XDG desktop dir is the home folder")
        << QStringList{desktop} << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << QString();
    QTest::newRow("comments and other folders in the file")
        << QStringList{QStringLiteral("Bureau"), QStringLiteral("Downloads")}
        << QByteArray("# written by xdg-user-dirs-update\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n")
        << QStringLiteral("Bureau");
}

// The output folder a first start offers must exist, or the first split
// fails with "Folder does not exist".
void TestUtil::defaultOutputFolder() {
    QFETCH(QStringList, folders);
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, expected);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    // The guard puts HOME back even when a QVERIFY below returns early.
    const auto restore = qScopeGuard([&] { qputenv("HOME", previousHome); });
    // Set before the config is made, so everything the row reads resolves under the temporary
    // home.
    qputenv("HOME", QFile::encodeName(home.path()));
    const testsupport::TempConfig config;
    for (const QString& folder : folders)
        QVERIFY(QDir(home.path()).mkpath(folder));
    if (!userDirs.isEmpty())
        writeFile(config.folder() + QStringLiteral("/user-dirs.dirs"),
                  userDirs.replace("<home>", QFile::encodeName(home.path())));

    const QString folder = GetDesktopFolder();
    const QString wanted = expected.isEmpty() ? home.path() : home.path() + u'/' + expected;
    // The result always ends in a slash. For example, expected "Desktop" gives "<home>/Desktop/".
    QCOMPARE(folder, wanted + u'/');
    QVERIFY(IsFolder(folder));
}

// A run that was killed leaves its private folder (it may hold a dump of an
// input): the next program to make one removes it, and only such folders.
void TestUtil::leftoverPrivateFoldersAreRemoved() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });
    // Each folder holds a names subfolder and an empty pagecount.txt. held adds a .held mark, and
    // old sets its access and change times to an hour ago.
    const auto make = [&](const QString& name, bool held, bool old) {
        const QString folder = temp.filePath(name);
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/names")));
        QFile dump(folder + QStringLiteral("/pagecount.txt"));
        QVERIFY(dump.open(QIODevice::WriteOnly));
        dump.close();
        if (held) {
            QFile mark(folder + QStringLiteral("/.held"));
            QVERIFY(mark.open(QIODevice::WriteOnly));
            mark.close();
        }
        if (old) {
            // The same time is used for access and modification, and the folder's own times are
            // set, not those of its contents.
            const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), hourAgo, 0), 0);
        }
    };
    // The only folder that is old, marked held, unlocked and a real folder with the tessaline-
    // prefix; the listing below expects only this one to go.
    make(QStringLiteral("tessaline-left"), true, true);
    make(QStringLiteral("tessaline-recent"), true, false);
    // Has no .held mark, so it is kept even though it is old.
    make(QStringLiteral("tessaline-older-program"), false, true);
    make(QStringLiteral("tessaline-running"), true, true);
    // Not prefixed, so it is never a candidate. A prefixed link to it is added next, to check that
    // links are not followed when removing.
    make(QStringLiteral("linked"), true, true);
    QVERIFY(QFile::link(temp.filePath(QStringLiteral("linked")),
                        temp.filePath(QStringLiteral("tessaline-link"))));
    // Another run holds its folder.
    const int held =
        ::open(QFile::encodeName(temp.filePath(QStringLiteral("tessaline-running"))).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opened read-only as a directory, so flock can take a lock on the folder itself.
    QVERIFY(held >= 0);
    // LOCK_NB makes the test fail at once instead of blocking if the lock cannot be taken.
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    // This program's folder goes (as a cleaner takes it), so a new one is
    // made under the temporary folder set above.
    QVERIFY(QDir(PrivateTempFolder()).removeRecursively());
    // Making the new folder is what runs the sweep, so the lock must still be held here; it is
    // released only afterwards.
    const QString own = PrivateTempFolder();
    ::close(held);
    // Shows the new folder was made under the TMPDIR set above and not under a path cached
    // earlier.
    QVERIFY(own.startsWith(temp.path() + u'/'));
    QStringList left =
        QDir(temp.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDir::Name);
    // The new folder's name is not known in advance, so it is dropped from the listing before the
    // comparison.
    left.removeAll(QFileInfo(own).fileName());
    // Sorted by name; tessaline-left is the only folder missing.
    QCOMPARE(left, (QStringList{QStringLiteral("linked"), QStringLiteral("tessaline-link"),
                                QStringLiteral("tessaline-older-program"),
                                QStringLiteral("tessaline-recent"),
                                QStringLiteral("tessaline-running")}));
    // The prefixed link was kept, and the folder it points to keeps its contents.
    QVERIFY(QFile::exists(temp.filePath(QStringLiteral("linked/pagecount.txt"))));
    // The new folder is marked as held, for the runs after this one.
    QVERIFY(QFile::exists(own + QStringLiteral("/.held")));
    // Let the next test have a folder outside this temporary one.
    QVERIFY(QDir(own).removeRecursively());
}

void TestUtil::programFolder() {
    const QString folder = ProgramFolder();
    QCOMPARE(folder, QCoreApplication::applicationDirPath());
    // No trailing slash, so BesideProgram adds exactly one between the folder and the name.
    QVERIFY(!folder.endsWith(u'/'));
    QCOMPARE(BesideProgram(QStringLiteral("Samples")), folder + QStringLiteral("/Samples"));
}

void TestUtil::privateTempFolder() {
    const QString folder = PrivateTempFolder();
    QVERIFY(!folder.isEmpty());
    // A second query gives the same folder while it still exists.
    QCOMPARE(PrivateTempFolder(), folder);
    QVERIFY(IsFolder(folder));
    QVERIFY(folder.startsWith(QDir::tempPath() + u'/'));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Group and others get no bits at all, so only the owner can read what the folder holds.
    QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());

    // Taken away while the program runs (a cleaner of old temporary files):
    // the next query gets a private folder again.
    QVERIFY(QDir(folder).removeRecursively());
    const QString again = PrivateTempFolder();
    QVERIFY(IsFolder(again));
    QCOMPARE(QFile::permissions(again) & others, QFile::Permissions());

    // Replaced by a link to somebody else's folder: never used.
    QTemporaryDir elsewhere;
    const QString keep = elsewhere.filePath(QStringLiteral("keep.txt"));
    QFile keepFile(keep);
    QVERIFY(keepFile.open(QIODevice::WriteOnly));
    keepFile.close();
    QVERIFY(QDir(again).removeRecursively());
    // The link takes the old folder's exact path, so a lookup that followed links would land in a
    // folder made elsewhere.
    QVERIFY(QFile::link(elsewhere.path(), again));
    const QString third = PrivateTempFolder();
    // A new path is chosen rather than the link's.
    QVERIFY(third != again);
    QVERIFY(IsFolder(third));
    QVERIFY(!QFileInfo(third).isSymLink());
    // Only the link is removed; elsewhere is removed when it goes out of scope.
    QFile::remove(again);
    // What the link pointed at is left as it was.
    QVERIFY(QFile::exists(keep));
}

// Accepted: an optional sign, ASCII digits with at most one point, and blanks, tabs, CR or LF
// around them. Rejected: exponents, commas, hex, non-ASCII digits and anything between sign and
// digits.
void TestUtil::parseNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("value");
    QTest::newRow("digits") << QStringLiteral("12") << true << 12.0;
    QTest::newRow("blanks around") << QStringLiteral("  12  ") << true << 12.0;
    QTest::newRow("line break after") << QStringLiteral("12\n") << true << 12.0;
    QTest::newRow("CR LF and tab") << QStringLiteral("\t12\r\n") << true << 12.0;
    QTest::newRow("plus") << QStringLiteral("+3") << true << 3.0;
    QTest::newRow("minus") << QStringLiteral("-3") << true << -3.0;
    QTest::newRow("fraction") << QStringLiteral("1.5") << true << 1.5;
    QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("5.") << true << 5.0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7.0;
    QTest::newRow("long") << QStringLiteral("99999999999") << true << 99999999999.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blank") << QStringLiteral(" ") << false << 0.0;
    QTest::newRow("point") << QStringLiteral(".") << false << 0.0;
    QTest::newRow("sign") << QStringLiteral("-") << false << 0.0;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
    QTest::newRow("two signs") << QStringLiteral("+-1") << false << 0.0;
    QTest::newRow("blank inside") << QStringLiteral("1 2") << false << 0.0;
    QTest::newRow("sign after blank") << QStringLiteral("- 1") << false << 0.0;
    QTest::newRow("letters after") << QStringLiteral("12abc") << false << 0.0;
    // Text on a following line counts as trailing text, so the whole input fails.
    QTest::newRow("next line") << QStringLiteral("12\nI") << false << 0.0;
    QTest::newRow("comma") << QStringLiteral("1,5") << false << 0.0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
    QTest::newRow("hex") << QStringLiteral("0x10") << false << 0.0;
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << false << 0.0;
}

void TestUtil::parseNumber() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, value);
    const std::optional<double> number = ParseNumber(text);
    QCOMPARE(number.has_value(), reads);
    // ReadsAsNumber must agree with ParseNumber on every row.
    QCOMPARE(ReadsAsNumber(text), reads);
    if (number)
        QCOMPARE(*number, value);
}

// Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0. Results outside int
// give no value.
void TestUtil::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");
    const double max = std::numeric_limits<int>::max();
    const double min = std::numeric_limits<int>::min();
    QTest::newRow("2.5") << 2.5 << true << 2;
    QTest::newRow("0.5") << 0.5 << true << 0;
    QTest::newRow("3.5") << 3.5 << true << 4;
    QTest::newRow("1.5") << 1.5 << true << 2;
    QTest::newRow("-2.5") << -2.5 << true << -2;
    QTest::newRow("-0.5") << -0.5 << true << 0;
    QTest::newRow("2.4999") << 2.4999 << true << 2;
    QTest::newRow("2.5001") << 2.5001 << true << 3;
    QTest::newRow("whole") << 90.0 << true << 90;
    QTest::newRow("largest") << max << true << std::numeric_limits<int>::max();
    QTest::newRow("smallest") << min << true << std::numeric_limits<int>::min();
    // 2147483647.5 is a tie and rounds to the even 2147483648, one past the int maximum, so there
    // is no value.
    QTest::newRow("just above") << max + 0.5 << false << 0;
    QTest::newRow("far above") << 1e12 << false << 0;
    // -2147483649 is exactly one below the int minimum.
    QTest::newRow("below") << min - 1 << false << 0;
    QTest::newRow("not a number") << std::nan("") << false << 0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false << 0;
}

void TestUtil::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    const std::optional<int> rounded = RoundHalfEven(value);
    QCOMPARE(rounded.has_value(), fits);
    if (rounded)
        QCOMPARE(*rounded, expected);
}

// The rows show the fewest digits that read back: no exponent even for 1e15, 0.1 as "0.1", minus
// zero as "0", and a third with sixteen digits.
void TestUtil::shortestDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 5.0 << QStringLiteral("5");
    QTest::newRow("half") << 2.5 << QStringLiteral("2.5");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("minus zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("negative") << -3.0 << QStringLiteral("-3");
    QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
    QTest::newRow("third") << 1.0 / 3 << QStringLiteral("0.3333333333333333");
    QTest::newRow("large") << 1e15 << QStringLiteral("1000000000000000");
}

void TestUtil::shortestDecimal() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(ShortestDecimal(value), expected);
}

// Gives the run a QCoreApplication without a GUI; qApp in removeFileYields and applicationDirPath
// in programFolder rely on it.
QTEST_GUILESS_MAIN(TestUtil)
#include "test_util.moc"
