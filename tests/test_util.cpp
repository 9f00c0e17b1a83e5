#include "testsupport.h"
#include "util/paths.h"

#include <QTest>

class TestUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizePath_data();
    void normalizePath();
};

void TestUtil::normalizePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double") << QStringLiteral("/docs//report.pdf") << QStringLiteral("/docs/report.pdf");
    QTest::newRow("triple") << QStringLiteral("/docs///report.pdf") << QStringLiteral("/docs//report.pdf");
    QTest::newRow("leading run") << QStringLiteral("///home/x") << QStringLiteral("/home/x");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("empty") << QString() << QString();
}

void TestUtil::normalizePath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(tess::util::NormalizePath(path), expected);
}

QTEST_GUILESS_MAIN(TestUtil)
#include "test_util.moc"
