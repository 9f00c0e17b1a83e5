#include "engine/everyn.h"
#include "engine/splitplan.h"
#include "engine/texts.h"
#include "testsupport.h"
#include "util/errortrap.h"

#include <QTest>

using tess::engine::Plan;
using tess::engine::SplitPiece;

namespace {

// A plan written as "1:1-10 2:11-20"; an invalid piece is "3:!".
QString describe(const Plan& plan) {
    QStringList parts;
    for (const SplitPiece& piece : plan) {
        QString text = QString::number(piece.number) + u':';
        if (piece.isValid())
            text += QString::number(piece.firstPage) + u'-' + QString::number(piece.lastPage);
        else
            text += u'!';
        parts.append(text);
    }
    return parts.join(u' ');
}

} // namespace

class TestSplitPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixedEntry_data();
    void fixedEntry();
    void customAsksOnceAndKeepsAnswer();
    void customAskedAgainInNextRun();
    void customReaskedUntilUsable_data();
    void customReaskedUntilUsable();
    void customCancelled_data();
    void customCancelled();
    void customRecordsLinesInTrap();
    void everyN_data();
    void everyN();
    void everyNRejectsUnusableValues_data();
    void everyNRejectsUnusableValues();
    void readEveryN();
    void ranges_data();
    void ranges();
    void badRangeNamesEntry_data();
    void badRangeNamesEntry();
};

void TestSplitPlan::fixedEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    const int values[] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100};
    for (int n : values) {
        const QString entry = QStringLiteral(" Split every ") + QString::number(n) +
                              (n == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"));
        QTest::newRow(qPrintable(entry)) << entry << QString::number(n);
    }
    // Entries that do not follow the pattern give what the rule reads out of them.
    QTest::newRow("short entry") << QStringLiteral(" Split") << QString();
    QTest::newRow("no blank after number")
        << QStringLiteral(" Split every 7") << QStringLiteral("7");
    QTest::newRow("custom in other case") << QStringLiteral(" custom") << QString();
}

void TestSplitPlan::fixedEntry() {
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    testsupport::FakeUi ui;
    QString everyN = QStringLiteral("33");
    const std::optional<QString> result = tess::engine::ChooseEveryN(ui, entry, everyN);
    QVERIFY(result.has_value());
    QCOMPARE(*result, expected);
    QCOMPARE(everyN, expected);
    QVERIFY(ui.prompts.isEmpty());
}

void TestSplitPlan::customAsksOnceAndKeepsAnswer() {
    testsupport::FakeUi ui;
    ui.inputAnswers = {QStringLiteral("7")};
    QString everyN; // a new run
    for (int file = 0; file < 3; ++file) {
        const std::optional<QString> result =
            tess::engine::ChooseEveryN(ui, tess::engine::texts::CustomEntry, everyN);
        QCOMPARE(result, std::optional<QString>(QStringLiteral("7")));
    }
    QCOMPARE(ui.prompts.size(), 1);
    QCOMPARE(ui.prompts.at(0).prompt, QStringLiteral("Enter every x page:"));
    QCOMPARE(ui.prompts.at(0).title, QString()); // the application title
    QCOMPARE(ui.prompts.at(0).defaultText, QStringLiteral("10"));
    QCOMPARE(tess::engine::ReadEveryN(everyN), 7.0);
}

void TestSplitPlan::customAskedAgainInNextRun() {
    testsupport::FakeUi ui;
    ui.inputAnswers = {QStringLiteral("7"), QStringLiteral("12")};
    QString firstRun;
    QVERIFY(tess::engine::ChooseEveryN(ui, QStringLiteral(" Custom"), firstRun));
    QString secondRun; // every run starts with an empty every-N text
    QCOMPARE(tess::engine::ChooseEveryN(ui, QStringLiteral(" Custom"), secondRun),
             std::optional<QString>(QStringLiteral("12")));
    QCOMPARE(ui.prompts.size(), 2);
    QCOMPARE(ui.prompts.at(1).defaultText, QStringLiteral("10"));
}

void TestSplitPlan::customReaskedUntilUsable_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("prompts");
    QTest::newRow("letters") << QStringList{QStringLiteral("abc"), QStringLiteral("4")}
                             << QStringLiteral("4") << 2;
    QTest::newRow("zero") << QStringList{QStringLiteral("0"), QStringLiteral("4")}
                          << QStringLiteral("4") << 2;
    QTest::newRow("negative") << QStringList{QStringLiteral("-3"), QStringLiteral("4")}
                              << QStringLiteral("4") << 2;
    QTest::newRow("fraction") << QStringList{QStringLiteral("2.5"), QStringLiteral("4")}
                              << QStringLiteral("4") << 2;
    QTest::newRow("several bad") << QStringList{QStringLiteral("x"), QStringLiteral("0"),
                                                QStringLiteral("1e3"), QStringLiteral(" 6 ")}
                                 << QStringLiteral(" 6 ") << 4;
    QTest::newRow("whole with point")
        << QStringList{QStringLiteral("5.0")} << QStringLiteral("5.0") << 1;
    QTest::newRow("signed") << QStringList{QStringLiteral("+3")} << QStringLiteral("+3") << 1;
}

void TestSplitPlan::customReaskedUntilUsable() {
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(int, prompts);
    testsupport::FakeUi ui;
    ui.inputAnswers = answers;
    QString everyN;
    QCOMPARE(tess::engine::ChooseEveryN(ui, QStringLiteral(" Custom"), everyN),
             std::optional<QString>(expected));
    QCOMPARE(ui.prompts.size(), prompts);
    for (const auto& prompt : std::as_const(ui.prompts))
        QCOMPARE(prompt.defaultText, QStringLiteral("10"));
}

void TestSplitPlan::customCancelled_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("prompts");
    QTest::newRow("cancel at once") << QStringList{} << 1;
    QTest::newRow("empty answer") << QStringList{QString()} << 1;
    QTest::newRow("cancel after a bad answer") << QStringList{QStringLiteral("abc")} << 2;
}

void TestSplitPlan::customCancelled() {
    QFETCH(QStringList, answers);
    QFETCH(int, prompts);
    testsupport::FakeUi ui;
    ui.inputAnswers = answers;
    QString everyN;
    QCOMPARE(tess::engine::ChooseEveryN(ui, QStringLiteral(" Custom"), everyN), std::nullopt);
    QCOMPARE(ui.prompts.size(), prompts);
}

void TestSplitPlan::customRecordsLinesInTrap() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, tess::Procedure::PushButton2Click);
    QString everyN;
    QVERIFY(!tess::engine::ChooseEveryN(ui, QStringLiteral(" Custom"), everyN, &trap));
    QCOMPARE(trap.currentLine(), 150); // the test for an empty answer
    QVERIFY(tess::engine::ChooseEveryN(ui, QStringLiteral(" Split every 5 pages"), everyN, &trap));
    QCOMPARE(trap.currentLine(), 154);
}

void TestSplitPlan::everyN_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("23 by 10") << 23 << 10.0 << QStringLiteral("1:1-10 2:11-20 3:21-23");
    QTest::newRow("20 by 10") << 20 << 10.0 << QStringLiteral("1:1-10 2:11-20");
    QTest::newRow("21 by 10") << 21 << 10.0 << QStringLiteral("1:1-10 2:11-20 3:21-21");
    QTest::newRow("3 by 5") << 3 << 5.0 << QStringLiteral("1:1-3");
    QTest::newRow("4 by 1") << 4 << 1.0 << QStringLiteral("1:1-1 2:2-2 3:3-3 4:4-4");
    QTest::newRow("1 by 100") << 1 << 100.0 << QStringLiteral("1:1-1");
    QTest::newRow("7 by 7") << 7 << 7.0 << QStringLiteral("1:1-7");
}

void TestSplitPlan::everyN() {
    QFETCH(int, pages);
    QFETCH(double, n);
    QFETCH(QString, expected);
    QCOMPARE(describe(tess::engine::PlanEveryN(pages, n)), expected);
}

void TestSplitPlan::everyNRejectsUnusableValues_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("n");
    QTest::newRow("zero") << 10 << 0.0;
    QTest::newRow("negative") << 10 << -3.0;
    QTest::newRow("fraction") << 10 << 2.5;
    QTest::newRow("not a number") << 10 << qQNaN();
    QTest::newRow("no pages") << 0 << 10.0;
}

void TestSplitPlan::everyNRejectsUnusableValues() {
    QFETCH(int, pages);
    QFETCH(double, n);
    QVERIFY_THROWS_EXCEPTION(tess::RuntimeError, tess::engine::PlanEveryN(pages, n));
}

void TestSplitPlan::readEveryN() {
    QCOMPARE(tess::engine::ReadEveryN(QStringLiteral(" 12 ")), 12.0);
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("0"),
                                QStringLiteral("2.5"), QStringLiteral("-1")}) {
        try {
            tess::engine::ReadEveryN(text);
            QFAIL(qPrintable(QStringLiteral("no error for ") + text));
        } catch (const tess::RuntimeError& error) {
            QVERIFY2(error.description().contains(u'"' + text + u'"'),
                     qPrintable(error.description()));
        }
    }
}

void TestSplitPlan::ranges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << QStringLiteral("5-6,9-10") << QStringLiteral("1:5-6 2:9-10");
    QTest::newRow("blank after comma")
        << QStringLiteral("2-6, 8-10") << QStringLiteral("1:2-6 2:8-10");
    QTest::newRow("blanks around dash") << QStringLiteral(" 5 - 6 ") << QStringLiteral("1:5-6");
    QTest::newRow("leading zeros") << QStringLiteral("05-06") << QStringLiteral("1:5-6");
    QTest::newRow("reversed") << QStringLiteral("10-5") << QStringLiteral("1:10-5");
    QTest::newRow("beyond the file") << QStringLiteral("5-6") << QStringLiteral("1:5-6");
    QTest::newRow("single page") << QStringLiteral("7") << QStringLiteral("1:7-7");
    QTest::newRow("single page with blanks")
        << QStringLiteral("1-2, 7 ,9-9") << QStringLiteral("1:1-2 2:7-7 3:9-9");
    QTest::newRow("whole with point") << QStringLiteral("2.0-3") << QStringLiteral("1:2-3");
    QTest::newRow("empty text") << QString() << QString();
    QTest::newRow("two commas") << QStringLiteral("1-2,,3-4") << QStringLiteral("1:1-2 2:! 3:3-4");
    QTest::newRow("trailing comma") << QStringLiteral("1-2,") << QStringLiteral("1:1-2 2:!");
    QTest::newRow("only blanks") << QStringLiteral("  ") << QStringLiteral("1:!");
    QTest::newRow("second dash") << QStringLiteral("1-2-3,4-5") << QStringLiteral("1:! 2:4-5");
    QTest::newRow("negative first") << QStringLiteral("-3-5") << QStringLiteral("1:!");
    QTest::newRow("fraction") << QStringLiteral("1-2.5") << QStringLiteral("1:!");
    QTest::newRow("letters") << QStringLiteral("a-b, 3-4") << QStringLiteral("1:! 2:3-4");
    QTest::newRow("open end") << QStringLiteral("5-") << QStringLiteral("1:5-25");
    QTest::newRow("semicolon") << QStringLiteral("1-2;3-4") << QStringLiteral("1:!");
}

void TestSplitPlan::ranges() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(tess::engine::PlanRanges(text, 25)), expected);
}

void TestSplitPlan::badRangeNamesEntry_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("letters") << QStringLiteral("1-2, a-b") << QStringLiteral(" a-b");
    QTest::newRow("empty") << QStringLiteral("1-2,,3") << QString();
    QTest::newRow("second dash") << QStringLiteral("1-2, 4-5-6") << QStringLiteral(" 4-5-6");
}

void TestSplitPlan::badRangeNamesEntry() {
    QFETCH(QString, text);
    QFETCH(QString, entry);
    const Plan plan = tess::engine::PlanRanges(text, 25);
    QCOMPARE(plan.size(), text.count(u',') + 1);
    const SplitPiece& bad = plan.at(1);
    QVERIFY(!bad.isValid());
    QCOMPARE(bad.number, 2);
    QCOMPARE(bad.error, tess::engine::texts::BadRangeEntry(entry));
    QVERIFY(bad.error.contains(u'"' + entry + u'"'));
}

QTEST_GUILESS_MAIN(TestSplitPlan)
#include "test_splitplan.moc"
