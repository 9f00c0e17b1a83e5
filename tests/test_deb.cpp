// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package, round trip: `cpack -G DEB` builds it, apt installs it
// into this machine, the installed program runs, and apt removes it again.
// It changes the machine, so it runs only as root (as CI does), never beside
// other tests (CTest label "deb", run serially), and leaves alone a machine
// that has the package installed already.

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using testsupport::Finished;
using testsupport::runProgram;

namespace {

const QString AppId = QStringLiteral(TESSALINE_APP_ID);

QProcessEnvironment aptEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    return env;
}

// apt waits for another apt run on this machine to finish rather than fail.
const QStringList AptOptions{QStringLiteral("-y"), QStringLiteral("-o"),
                             QStringLiteral("DPkg::Lock::Timeout=600")};

Finished removePackage() {
    return runProgram(QStringLiteral("apt-get"),
                      AptOptions + QStringList{QStringLiteral("remove"), QStringLiteral("--purge"),
                                               QStringLiteral("tessaline")},
                      aptEnvironment(), 900000);
}

bool packageInstalled() {
    const Finished query = runProgram(
        QStringLiteral("dpkg-query"),
        {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), QStringLiteral("tessaline")});
    return query.status == 0 && query.out.contains(QStringLiteral("install ok installed"));
}

QString field(const QString& deb, const QString& name) {
    return runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, name}).out.trimmed();
}

} // namespace

class TestDeb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void packageRoundTrip();
};

void TestDeb::initTestCase() {
    if (::geteuid() != 0)
        QSKIP("installing a package needs root; CI runs this test as root");
    if (packageInstalled())
        QSKIP("tessaline is installed on this machine already; the test leaves it alone");
}

void TestDeb::packageRoundTrip() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Built from this build's install rules.
    const Finished cpack = runProgram(
        QStringLiteral(CPACK_COMMAND_PATH),
        {QStringLiteral("--config"), QStringLiteral(TESSALINE_BUILD_DIR "/CPackConfig.cmake"),
         QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), dir.path()});
    QVERIFY2(cpack.status == 0, qPrintable(cpack.out + cpack.err));
    const QStringList debs =
        QDir(dir.path()).entryList({QStringLiteral("tessaline_*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = dir.filePath(debs.first());
    QVERIFY2(debs.first().startsWith(QStringLiteral("tessaline_" TESSALINE_VERSION "_")),
             qPrintable(debs.first()));

    // What Debian's checker finds in it: no error and no warning.
    const Finished lint = runProgram(QStringLiteral("lintian"),
                                     {QStringLiteral("--allow-root"), QStringLiteral("--fail-on"),
                                      QStringLiteral("error,warning"), deb},
                                     QProcessEnvironment::systemEnvironment(), 900000);
    QVERIFY2(lint.status == 0,
             qPrintable(QStringLiteral("lintian (Debian's lintian): ") + lint.out + lint.err));
    QVERIFY2(!lint.out.contains(QStringLiteral("E: ")) && !lint.out.contains(QStringLiteral("W: ")),
             qPrintable(lint.out));

    QCOMPARE(field(deb, QStringLiteral("Package")), QStringLiteral("tessaline"));
    QCOMPARE(field(deb, QStringLiteral("Version")), QStringLiteral(TESSALINE_VERSION));
    // The tool it runs, and the libraries the binary links as dpkg-shlibdeps
    // reads them from it.
    const QStringList depends = field(deb, QStringLiteral("Depends")).split(QStringLiteral(", "));
    for (const QString& needed :
         {QStringLiteral("pdftk-java"), QStringLiteral("libc6"), QStringLiteral("libqt6widgets6"),
          QStringLiteral("libqt6core6")}) {
        const bool listed = std::any_of(depends.begin(), depends.end(), [&](const QString& d) {
            return d == needed || d.startsWith(needed + u' ');
        });
        QVERIFY2(listed, qPrintable(needed + QStringLiteral(" not in Depends: ") +
                                    depends.join(QStringLiteral(", "))));
    }

    // Installed into the machine, and removed again whatever happens next.
    const Finished install = runProgram(QStringLiteral("apt-get"),
                                        AptOptions + QStringList{QStringLiteral("install"), deb},
                                        aptEnvironment(), 900000);
    auto removeAnyway = qScopeGuard([] { removePackage(); });
    QVERIFY2(install.status == 0, qPrintable(install.out + install.err));
    QVERIFY(packageInstalled());
    for (const QString& path : QStringList{
             QStringLiteral("/usr/share/applications/") + AppId + QStringLiteral(".desktop"),
             QStringLiteral("/usr/share/icons/hicolor/scalable/apps/") + AppId +
                 QStringLiteral(".svg"),
             QStringLiteral("/usr/share/man/man1/tessaline.1.gz"),
             QStringLiteral("/usr/share/doc/tessaline/copyright"),
             QStringLiteral("/usr/share/doc/tessaline/changelog.gz")})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    const Finished version =
        runProgram(QStringLiteral("/usr/bin/tessaline"), {QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("tessaline " TESSALINE_VERSION "\n"));

    // A sample that came with the package, split from the command line.
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const Finished split = runProgram(QStringLiteral("/usr/bin/tessaline"),
                                      {QStringLiteral("split"), QStringLiteral("--every"),
                                       QStringLiteral("1"), QStringLiteral("--output"), out,
                                       QStringLiteral("/usr/lib/tessaline/Samples/letter.pdf")});
    QVERIFY2(split.status == 0, qPrintable(split.err));
    QCOMPARE(testsupport::pagesOf(out + QStringLiteral("/letter-0001.pdf")), QList<int>({1}));
    QCOMPARE(testsupport::pagesOf(out + QStringLiteral("/letter-0002.pdf")), QList<int>({2}));

    removeAnyway.dismiss();
    const Finished removed = removePackage();
    QVERIFY2(removed.status == 0, qPrintable(removed.out + removed.err));
    QVERIFY(!packageInstalled());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/usr/bin/tessaline")));
}

QTEST_GUILESS_MAIN(TestDeb)
#include "test_deb.moc"
