// SPDX-License-Identifier: GPL-3.0-or-later
// `tessaline FILE...`, what a file manager runs when PDF files are opened
// with the program: the window starts with those files in its list, while
// the command line keeps its own words.

#include "testsupport.h"

#include "filelist/startfiles.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using tess::window::Form1;

namespace {

// Builds the child program's environment from the test's own, with HOME and the config folder
// moved under `home`. The settings the program writes then land in the temporary folder, where
// programStartedWithFiles reads them back as config/Marrowgate.ini.
QProcessEnvironment programEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    return env;
}

} // namespace

// Follows command-line words from start to finish: which single word counts as a file, how
// StartFiles turns the arguments into full paths, how those paths fill the window's list, and how
// the built program behaves with them.
class TestWindowStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesStartFile_data();
    void namesStartFile();
    void startFiles_data();
    void startFiles();
    void startFilesFillTheList();
    void programStartedWithFiles_data();
    void programStartedWithFiles();
};

// The rows expect a name ending in .pdf to count in either case, even though no such file exists.
// A word with a slash counts too. A bare word counts only when the current folder holds a folder
// of that name, which is why "report" and "splitt" do not.
void TestWindowStart::namesStartFile_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("isFile");
    QTest::newRow("PDF file name") << QStringLiteral("report.pdf") << true;
    QTest::newRow("upper-case PDF name") << QStringLiteral("SCAN.PDF") << true;
    QTest::newRow("full path") << QStringLiteral("/home/ann/scans") << true;
    QTest::newRow("relative path") << QStringLiteral("scans/march") << true;
    QTest::newRow("existing folder") << QStringLiteral("here") << true;
    QTest::newRow("mistyped command") << QStringLiteral("splitt") << false;
    QTest::newRow("other word") << QStringLiteral("report") << false;
}

// Makes a temporary folder holding "here" the current folder, so only the "existing folder" row
// finds its word on disk.
void TestWindowStart::namesStartFile() {
    QFETCH(QString, word);
    QFETCH(bool, isFile);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("here")));
    const QString before = QDir::currentPath();
    // The guard restores the old current folder on every exit, including the early return of a
    // failed QVERIFY, so later tests do not run inside a removed temporary folder.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir::setCurrent(dir.path()));
    QCOMPARE(tess::filelist::NamesStartFile(word), isFile);
}

// Each row pairs the arguments after the program name with the list expected back. Options are
// dropped, order is kept, and a trailing slash is removed.
void TestWindowStart::startFiles_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QStringList>("expected");  // "." stands for the current folder
    const QString dot = QStringLiteral(".");
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("full paths in order")
        << QStringList{QStringLiteral("/b/two.pdf"), QStringLiteral("/a/one.pdf")}
        << QStringList{QStringLiteral("/b/two.pdf"), QStringLiteral("/a/one.pdf")};
    QTest::newRow("relative paths made full")
        << QStringList{QStringLiteral("report.pdf"), QStringLiteral("./scans/"),
                       QStringLiteral("../up.pdf")}
        << QStringList{dot + QStringLiteral("/report.pdf"), dot + QStringLiteral("/scans"),
                       QStringLiteral("../up.pdf")};
    QTest::newRow("options left out")
        << QStringList{QStringLiteral("--unknown"), QStringLiteral("/a/one.pdf"),
                       QStringLiteral("-x")}
        << QStringList{QStringLiteral("/a/one.pdf")};
    // Only the first "--" ends the options. The second "--" is kept as a file of that name in the
    // current folder, and so is "-dash.pdf".
    QTest::newRow("after --, every word is a path")
        << QStringList{QStringLiteral("--"), QStringLiteral("-dash.pdf"), QStringLiteral("--")}
        << QStringList{dot + QStringLiteral("/-dash.pdf"), dot + QStringLiteral("/--")};
    QTest::newRow("blanks kept") << QStringList{QStringLiteral("/My Files/a b.pdf")}
                                 << QStringList{QStringLiteral("/My Files/a b.pdf")};
}

void TestWindowStart::startFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // The current folder is the "work" subfolder, so that a "../" path still resolves inside the
    // temporary folder.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
    const QString work = dir.path() + QStringLiteral("/work");
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir::setCurrent(work));
    // Fills in the placeholders. With the temporary folder T, "./report.pdf".mid(1) gives
    // "/report.pdf", so the row expects T/work/report.pdf. "../up.pdf".mid(2) gives "/up.pdf", so
    // it expects T/up.pdf.
    for (QString& path : expected) {
        if (path.startsWith(QStringLiteral("./")))
            path = work + path.mid(1);
        else if (path.startsWith(QStringLiteral("../")))
            path = dir.path() + path.mid(2);
    }
    // The whole argument list goes in, program name first. No expected list ever holds
    // "tessaline", so the first word is not returned.
    QCOMPARE(tess::filelist::StartFiles(QStringList{QStringLiteral("tessaline")} + arguments),
             expected);
}

// What the program does with the files it is given: the window lists them as
// a drop on the list, a folder by every file of its tree.
void TestWindowStart::startFilesFillTheList() {
    testsupport::TempConfig config;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("scans/old")));
    testsupport::makePdf(dir.path() + QStringLiteral("/report.pdf"), 1);
    testsupport::makePdf(dir.path() + QStringLiteral("/scans/a.pdf"), 1);
    testsupport::makePdf(dir.path() + QStringLiteral("/scans/old/b.pdf"), 1);
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    // Makes the temporary folder current, so the relative "report.pdf" below comes back as a full
    // path under it.
    QVERIFY(QDir::setCurrent(dir.path()));

    Form1 form(nullptr, [](int) {});
    form.Form_Load();
    // The expected list keeps the given order, report.pdf before the folder's files. It replaces
    // "scans/" by every PDF of its tree, scans/a.pdf before scans/old/b.pdf.
    form.ListView1_OLEDragDrop(
        tess::filelist::StartFiles({QStringLiteral("tessaline"), QStringLiteral("report.pdf"),
                                    dir.path() + QStringLiteral("/scans/")}));
    QCOMPARE(form.fileList().texts(),
             QStringList({dir.path() + QStringLiteral("/report.pdf"),
                          dir.path() + QStringLiteral("/scans/a.pdf"),
                          dir.path() + QStringLiteral("/scans/old/b.pdf")}));
}

// Each row gives the arguments, whether the offscreen platform comes from QT_QPA_PLATFORM or from
// the command line, the expected exit status and text expected in the output. "<dir>" in an
// argument is replaced by the temporary folder before the start.
void TestWindowStart::programStartedWithFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("platformFromEnvironment");
    QTest::addColumn<int>("status"); // -1: the window opened and stayed
    QTest::addColumn<QString>("said");
    const QString pdf = QStringLiteral("report.pdf");
    QTest::newRow("a file") << QStringList{pdf} << true << -1 << QString();
    QTest::newRow("a full path and a folder")
        << QStringList{QStringLiteral("<dir>/report.pdf"), QStringLiteral("scans")} << true << -1
        << QString();
    // QT_QPA_PLATFORM is removed for this row, so the window can open only through "-platform
    // offscreen". The row thus checks that these two words do not keep the window from opening.
    QTest::newRow("Qt's option and a file")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), pdf} << false << -1
        << QString();
    QTest::newRow("a missing PDF file still opens the window")
        << QStringList{QStringLiteral("missing.pdf")} << true << -1 << QString();
    // A bare word that is neither a PDF name nor a path sends the program to its command line,
    // even though a PDF follows. The program exits with 2 and names the word.
    QTest::newRow("a mistyped command")
        << QStringList{QStringLiteral("splitt"), QStringLiteral("--every"), QStringLiteral("2"),
                       pdf}
        << true << 2 << QStringLiteral("unknown command splitt");
    QTest::newRow("help names the files form") << QStringList{QStringLiteral("--help")} << true << 0
                                               << QStringLiteral("tessaline FILE...");
}

// The built program on the offscreen platform: files open the window, the
// command line keeps its words.
void TestWindowStart::programStartedWithFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, platformFromEnvironment);
    QFETCH(int, status);
    QFETCH(QString, said);
    // builtProgram can mark the test failed. The test then stops instead of starting a program it
    // does not have.
    const QString exe = testsupport::builtProgram();
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("scans")));
    testsupport::makePdf(dir.path() + QStringLiteral("/report.pdf"), 2);
    // The working directory set below is the same folder, so "report.pdf", "scans" and
    // "missing.pdf" are looked up there.
    arguments.replaceInStrings(QStringLiteral("<dir>"), dir.path());

    QProcessEnvironment env = programEnvironment(dir.path());
    // With the display variables removed, the program cannot join a desktop session. The platform
    // named in the environment or on the command line is then the one it runs on.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (platformFromEnvironment)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(exe, arguments);
    QVERIFY(program.waitForStarted());
    // A program that reads standard input sees its end at once instead of waiting.
    program.closeWriteChannel();
    // A status of 0 or more means the program must exit by itself within 60 s, with that code and
    // with `said` somewhere in stdout and stderr combined. The whole output is the failure
    // message.
    if (status >= 0) {
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), status);
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput() +
                                                      program.readAllStandardError());
        QVERIFY2(output.contains(said), qPrintable(output));
        return;
    }
    // The window's start-up writes the settings of a first start.
    const QString settings = dir.path() + QStringLiteral("/config/Marrowgate.ini");
    // Polls every 100 ms, for at most 15 s, until the settings hold Tessaline/Option2. It stops
    // early if the program exits.
    QElapsedTimer waited;
    waited.start();
    while (
        !QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("Tessaline/Option2")) &&
        program.state() == QProcess::Running && waited.elapsed() < 15000)
        QTest::qWait(100);
    QTest::qWait(300); // the files are taken once the window shows
    // The program has to be still running after the wait. Whatever happened, it is then killed,
    // and its stderr becomes the failure message if it had exited.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(running, qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
    // Checked after the kill, so the settings file is read as the program left it.
    QVERIFY(QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("Tessaline/Text1")));
}

QTEST_MAIN(TestWindowStart)
#include "test_window_start.moc"
