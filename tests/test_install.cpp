// SPDX-License-Identifier: GPL-3.0-or-later
// `cmake --install` into a temporary DESTDIR: every file lands where the
// desktop and the shell look for it, and the installed program runs from
// there.

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using testsupport::Finished;
using testsupport::runProgram;

namespace {

const QString AppId = QStringLiteral(TESSALINE_APP_ID);

} // namespace

// Checks an installed copy of the program. QTest runs these slots in the order they are declared,
// so initTestCase installs the tree once and every later slot only reads what it left under
// m_prefix.
class TestInstall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filesInTheirPlaces_data();
    void filesInTheirPlaces();
    void metadataOfTheInstalledTree();
    void installedProgramRuns();

private:
    // Owns the temporary DESTDIR. QTemporaryDir removes it, with everything installed into it,
    // when the test object is destroyed.
    QTemporaryDir m_root;
    QString m_prefix; // the installed /usr inside the temporary root
};

void TestInstall::initTestCase() {
    QVERIFY(m_root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DESTDIR set, cmake --install writes every path under the temporary root, so files meant
    // for /usr land in root/usr and the system tree stays untouched.
    env.insert(QStringLiteral("DESTDIR"), m_root.path());
    const Finished install =
        runProgram(QStringLiteral(CMAKE_COMMAND_PATH),
                   {QStringLiteral("--install"), QStringLiteral(TESSALINE_BUILD_DIR),
                    QStringLiteral("--prefix"), QStringLiteral("/usr")},
                   env);
    // On failure, both of cmake's output streams are shown to explain why the install failed.
    QVERIFY2(install.status == 0, qPrintable(install.out + install.err));
    // This must match the --prefix passed above: DESTDIR plus /usr.
    m_prefix = m_root.path() + QStringLiteral("/usr");
}

void TestInstall::filesInTheirPlaces_data() {
    QTest::addColumn<QString>("path"); // under the prefix
    QTest::newRow("program") << QStringLiteral("lib/tessaline/tessaline");
    QTest::newRow("samples beside it") << QStringLiteral("lib/tessaline/Samples/letter.pdf");
    QTest::newRow("menu entry") << QStringLiteral("share/applications/") + AppId +
                                       QStringLiteral(".desktop");
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/") + AppId +
                                     QStringLiteral(".metainfo.xml");
    QTest::newRow("scalable icon")
        << QStringLiteral("share/icons/hicolor/scalable/apps/") + AppId + QStringLiteral(".svg");
    // Adds seven rows, one for each size. For example, size 48 gives the folder "48x48", the row
    // "48x48 icon" and the path share/icons/hicolor/48x48/apps/<AppId>.png.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QString::number(size) + u'x' + QString::number(size);
        QTest::newRow(qPrintable(folder + QStringLiteral(" icon")))
            << QStringLiteral("share/icons/hicolor/") + folder + QStringLiteral("/apps/") + AppId +
                   QStringLiteral(".png");
    }
    QTest::newRow("manual page") << QStringLiteral("share/man/man1/tessaline.1.gz");
    QTest::newRow("bash completion")
        << QStringLiteral("share/bash-completion/completions/tessaline");
    QTest::newRow("copyright") << QStringLiteral("share/doc/tessaline/copyright");
    QTest::newRow("changelog") << QStringLiteral("share/doc/tessaline/changelog.gz");
}

void TestInstall::filesInTheirPlaces() {
    QFETCH(QString, path);
    const QFileInfo info(m_prefix + u'/' + path);
    QVERIFY2(info.isFile(), qPrintable(path));
    // A file of zero bytes would pass isFile, so its size is checked separately.
    QVERIFY(info.size() > 0);
    // Readable by every user, as installed files must be.
    QVERIFY(info.permission(QFile::ReadOther));
}

void TestInstall::metadataOfTheInstalledTree() {
    // The program is on PATH through a relative link, so the tree can move.
    const QByteArray link = QFile::encodeName(m_prefix + QStringLiteral("/bin/tessaline"));
    char target[4096];
    // readlink fails with -1 when the path is missing or is not a symlink, so length > 0 also
    // proves it is a link. The result has no terminating NUL, so only length bytes are compared.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    QVERIFY(length > 0);
    QCOMPARE(QByteArray(target, length), QByteArray("../lib/tessaline/tessaline"));
    // AppStream finds the metainfo, its menu entry and its icon together.
    const Finished check =
        runProgram(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_root.path()});
    QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
    // A zero exit status alone does not show that the component was found, so its id must also
    // appear in the report.
    QVERIFY2(check.out.contains(AppId), qPrintable(check.out));
}

void TestInstall::installedProgramRuns() {
    // The program is run through the bin link, so the relative link must resolve for it to start.
    const QString program = m_prefix + QStringLiteral("/bin/tessaline");
    const Finished version = runProgram(program, {QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("tessaline " TESSALINE_VERSION "\n"));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString in = work.filePath(QStringLiteral("report.pdf"));
    testsupport::makePdf(in, 5);
    const QString out = work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // With --every 2, the five-page report splits into pages 1-2, 3-4 and 5, giving three pieces.
    // The shipped sample gives a single piece. Each piece is named <input base name>-NNNN.pdf.
    const Finished split =
        runProgram(program, {QStringLiteral("split"), QStringLiteral("--every"),
                             QStringLiteral("2"), QStringLiteral("--output"), out, in,
                             m_prefix + QStringLiteral("/lib/tessaline/Samples/letter.pdf")});
    QVERIFY2(split.status == 0, qPrintable(split.err));
    // The list is sorted by name, so letter-0001 comes before the report pieces.
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("letter-0001.pdf"), QStringLiteral("report-0001.pdf"),
                          QStringLiteral("report-0002.pdf"), QStringLiteral("report-0003.pdf")}));
    QCOMPARE(testsupport::pagesOf(out + QStringLiteral("/report-0002.pdf")), QList<int>({3, 4}));
    // The last piece holds only the odd page left over.
    QCOMPARE(testsupport::pagesOf(out + QStringLiteral("/report-0003.pdf")), QList<int>({5}));
}

// This runs the tests without a GUI application. The .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
