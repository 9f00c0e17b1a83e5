// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/apptitle.h"

#include <QTest>

class TestAppTitle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cut_data();
    void cut();
    void setAppTitle();
};

void TestAppTitle::cut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one word") << QStringLiteral("Tessaline") << QStringLiteral("Tessaline");
    // These rows show that a name of several words loses at least its last word, even when it is
    // short; a single word is kept whole.
    QTest::newRow("four short words, one dropped")
        << QStringLiteral("Quick Batch PDF Splitter") << QStringLiteral("Quick Batch PDF");
    QTest::newRow("two words") << QStringLiteral("Tessaline Pro") << QStringLiteral("Tessaline");
    // 60 characters in ten words: cut until 40 or fewer remain.
    const QString sixty =
        QStringLiteral("Alpha Bravo Charl Delta Echos Foxtr Golfs Hotel India Juliet");
    QCOMPARE(sixty.size(), 60);
    // The third cut leaves 41 characters, so a fourth is made.
    QTest::newRow("ten words") << sixty << QStringLiteral("Alpha Bravo Charl Delta Echos Foxtr");
    // The name is 44 characters long. Dropping " eee" leaves exactly 40, so that one cut is
    // enough.
    QTest::newRow("exactly 40 after one cut")
        << QStringLiteral("aaaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eee")
        << QStringLiteral("aaaaaaaaaa bbbbbbbbb ccccccccc ddddddddd");
    QTest::newRow("long single word") << QString(50, u'x') << QString(50, u'x');
    // The name is 54 characters long. Dropping " b" leaves 52, which is still over 40, so the 50
    // 'x's go next and only "a" is left.
    QTest::newRow("long word after a short one")
        << (QStringLiteral("a ") + QString(50, u'x') + QStringLiteral(" b")) << QStringLiteral("a");
    QTest::newRow("empty") << QString() << QString();
}

void TestAppTitle::cut() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(tess::util::CutTitle(name), expected);
}

void TestAppTitle::setAppTitle() {
    // SetAppTitle has to run first: the test then reads back the title it stored through AppTitle.
    tess::util::SetAppTitle();
    QCOMPARE(tess::util::AppTitle(), QStringLiteral("Tessaline"));
}

QTEST_GUILESS_MAIN(TestAppTitle)
#include "test_apptitle.moc"
