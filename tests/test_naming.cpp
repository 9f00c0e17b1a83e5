#include "engine/naming.h"

#include <QTest>

class TestNaming : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pieceName_data();
    void pieceName();
    void stripAndExtension_data();
    void stripAndExtension();
    void padNumber_data();
    void padNumber();
};

void TestNaming::pieceName_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << QStringLiteral("/docs/report.pdf") << 1
                           << QStringLiteral("report-0001.pdf");
    QTest::newRow("twelfth") << QStringLiteral("/docs/report.pdf") << 12
                             << QStringLiteral("report-0012.pdf");
    QTest::newRow("five digits") << QStringLiteral("/docs/report.pdf") << 10000
                                 << QStringLiteral("report-10000.pdf");
    QTest::newRow("several dots") << QStringLiteral("/docs/my.report.final.pdf") << 3
                                  << QStringLiteral("my.report.final-0003.pdf");
    QTest::newRow("upper case") << QStringLiteral("/docs/REPORT.PDF") << 1
                                << QStringLiteral("REPORT-0001.PDF");
    QTest::newRow("only leading dot")
        << QStringLiteral("/docs/.pdf") << 1 << QStringLiteral(".pdf-0001.pdf");
    QTest::newRow("no folder") << QStringLiteral("report.pdf") << 2
                               << QStringLiteral("report-0002.pdf");
    QTest::newRow("no dot") << QStringLiteral("/docs/notes") << 1
                            << QStringLiteral("notes-0001.pdf");
    QTest::newRow("dotted folder, no dot")
        << QStringLiteral("/my.docs/notes") << 1 << QStringLiteral("notes-0001.pdf");
    QTest::newRow("blanks and accents") << QStringLiteral("/d/Année 2024 — draft.pdf") << 7
                                        << QStringLiteral("Année 2024 — draft-0007.pdf");
    QTest::newRow("trailing dot") << QStringLiteral("/d/report.") << 1
                                  << QStringLiteral("report-0001.");
}

void TestNaming::pieceName() {
    QFETCH(QString, input);
    QFETCH(int, piece);
    QFETCH(QString, expected);
    QCOMPARE(tess::engine::MakePieceName(input, piece), expected);
}

void TestNaming::stripAndExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<QString>("extension");
    QTest::newRow("plain") << QStringLiteral("report.pdf") << QStringLiteral("report")
                           << QStringLiteral("pdf");
    QTest::newRow("last only") << QStringLiteral("a.b.c") << QStringLiteral("a.b")
                               << QStringLiteral("c");
    QTest::newRow("case kept") << QStringLiteral("X.PdF") << QStringLiteral("X")
                               << QStringLiteral("PdF");
    QTest::newRow("leading dot") << QStringLiteral(".pdf") << QStringLiteral(".pdf")
                                 << QStringLiteral("pdf");
    QTest::newRow("dot at position 2")
        << QStringLiteral("a.pdf") << QStringLiteral("a") << QStringLiteral("pdf");
    QTest::newRow("no dot") << QStringLiteral("notes") << QStringLiteral("notes")
                            << QStringLiteral("notes");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestNaming::stripAndExtension() {
    QFETCH(QString, name);
    QFETCH(QString, stripped);
    QFETCH(QString, extension);
    QCOMPARE(tess::engine::StripExtension(name), stripped);
    QCOMPARE(tess::engine::GetExtension(name), extension);
}

void TestNaming::padNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << 4 << QStringLiteral("0001");
    QTest::newRow("12") << 12 << 4 << QStringLiteral("0012");
    QTest::newRow("123") << 123 << 4 << QStringLiteral("0123");
    QTest::newRow("1234") << 1234 << 4 << QStringLiteral("1234");
    QTest::newRow("12345") << 12345 << 4 << QStringLiteral("12345");
    QTest::newRow("zero") << 0 << 4 << QStringLiteral("0000");
    QTest::newRow("negative") << -1 << 4 << QStringLiteral("00-1");
    QTest::newRow("width 0") << 5 << 0 << QStringLiteral("5");
}

void TestNaming::padNumber() {
    QFETCH(int, number);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(tess::engine::PadNumber(number, width), expected);
}

QTEST_GUILESS_MAIN(TestNaming)
#include "test_naming.moc"
