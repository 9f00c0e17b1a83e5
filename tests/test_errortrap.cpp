#include "testsupport.h"
#include "util/errortrap.h"

#include <QTest>

#include <stdexcept>

using tess::Procedure;

Q_DECLARE_METATYPE(tess::Procedure)

class TestErrorTrap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locationTexts_data();
    void locationTexts();
    void reportText();
    void reportGoesToErrorBox();
    void twoFailingStepsInOneCall();
    void failureInLoopReportedEachPass();
    void firstStepReportsLine100();
    void failureDeepInUntrappedRoutine();
    void foreignExceptionsAreReported();
};

void TestErrorTrap::locationTexts_data() {
    QTest::addColumn<Procedure>("procedure");
    QTest::addColumn<QString>("expected");
    const auto form = [](const char* name) -> QString {
        return QStringLiteral("in Quorvex2021/08/31.Form1.") + QLatin1String(name) + u' ';
    };
    QTest::newRow("Form_Load") << Procedure::StartUp << form("Form_Load");
    QTest::newRow("PushButton1") << Procedure::AddFiles << form("PushButton1_Click");
    QTest::newRow("PushButton2") << Procedure::StartSplitting << form("PushButton2_Click");
    QTest::newRow("PushButton3") << Procedure::Help << form("PushButton3_Click");
    QTest::newRow("PushButton4") << Procedure::AddFolder << form("PushButton4_Click");
    QTest::newRow("PushButton5") << Procedure::LoadSamples << form("PushButton5_Click");
    QTest::newRow("PushButton6") << Procedure::ClearList << form("PushButton6_Click");
    QTest::newRow("PushButton7") << Procedure::ChooseOutputFolder << form("PushButton7_Click");
    QTest::newRow("PushButton8") << Procedure::RangeHelp << form("PushButton8_Click");
    QTest::newRow("GetSubDirectories2016")
        << Procedure::WalkFolders
        << QStringLiteral("in Ledgerwick2021/08/31.AddFolder.GetSubDirectories2016 ");
}

void TestErrorTrap::locationTexts() {
    QFETCH(Procedure, procedure);
    QFETCH(QString, expected);
    QCOMPARE(tess::LocationText(procedure), expected);
}

void TestErrorTrap::reportText() {
    const QString text =
        tess::ErrorReportText(tess::LocationText(Procedure::StartUp), 166,
                              QStringLiteral("Invalid procedure call or argument"));
    QCOMPARE(text, QStringLiteral("Invalid procedure call or argument\r\n"
                                  "in Quorvex2021/08/31.Form1.Form_Load at line 166\r\r"
                                  "Please email screenshot of this message to "
                                  "support@marrowgate.example"));
    QCOMPARE(text.count(QStringLiteral("\r\n")), 1);
    QCOMPARE(text.count(u'\r'), 3);
    QCOMPARE(text.count(u'\n'), 1);
    QVERIFY(!text.endsWith(u'\n') && !text.endsWith(u'\r'));
}

void TestErrorTrap::reportGoesToErrorBox() {
    testsupport::FakeUi ui;
    tess::ReportError(ui, tess::LocationText(Procedure::ChooseOutputFolder), 104,
                      QStringLiteral("Path not found"));
    QCOMPARE(ui.errorReports,
             QStringList{tess::ErrorReportText(tess::LocationText(Procedure::ChooseOutputFolder),
                                               104, QStringLiteral("Path not found"))});
    QVERIFY(ui.messages.isEmpty());
}

void TestErrorTrap::twoFailingStepsInOneCall() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartSplitting);
    QStringList done;
    QVERIFY(trap.step(100, [&] { done << QStringLiteral("100"); }));
    QVERIFY(!trap.step(102, [&] {
        throw tess::RuntimeError(QStringLiteral("first failure"));
        done << QStringLiteral("rest of 102");
    }));
    QVERIFY(trap.step(104, [&] { done << QStringLiteral("104"); }));
    QVERIFY(!trap.step(106, [] { throw tess::RuntimeError(QStringLiteral("second failure")); }));
    QVERIFY(trap.step(108, [&] { done << QStringLiteral("108"); }));

    const QString location = tess::LocationText(Procedure::StartSplitting);
    QCOMPARE(ui.errorReports,
             (QStringList{tess::ErrorReportText(location, 102, QStringLiteral("first failure")),
                          tess::ErrorReportText(location, 106, QStringLiteral("second failure"))}));
    QCOMPARE(done,
             (QStringList{QStringLiteral("100"), QStringLiteral("104"), QStringLiteral("108")}));
    QCOMPARE(trap.currentLine(), 108);
}

void TestErrorTrap::failureInLoopReportedEachPass() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartSplitting);
    int passes = 0;
    for (int i = 0; i < 3; ++i) {
        trap.enter(172);
        trap.step(176, [] { throw tess::RuntimeError(QStringLiteral("Type mismatch")); });
        trap.step(224, [&] { ++passes; });
    }
    QCOMPARE(passes, 3);
    QCOMPARE(ui.errorReports.size(), 3);
    for (const QString& report : std::as_const(ui.errorReports))
        QVERIFY(report.contains(QStringLiteral("PushButton2_Click at line 176\r\r")));
}

void TestErrorTrap::firstStepReportsLine100() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::ClearList);
    trap.step(100, [] { throw tess::RuntimeError(QStringLiteral("x")); });
    QCOMPARE(ui.errorReports.size(), 1);
    QVERIFY(ui.errorReports.at(0).contains(QStringLiteral(" at line 100\r\r")));
}

namespace {
// Stands for a routine without a trap of its own, some calls deep.
void untrappedInner() {
    throw tess::RuntimeError(QStringLiteral("Invalid procedure call or argument"));
}
int untrappedOuter() {
    untrappedInner();
    return 1;
}
} // namespace

void TestErrorTrap::failureDeepInUntrappedRoutine() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartUp);
    QString text1 = QStringLiteral("earlier");
    trap.step(164, [] {});
    trap.step(166, [&] { text1 = QString::number(untrappedOuter()); });
    bool went_on = false;
    trap.step(168, [&] { went_on = true; });
    QVERIFY(went_on);
    QCOMPARE(text1, QStringLiteral("earlier")); // the failed step left its value as it was
    QCOMPARE(ui.errorReports,
             QStringList{QStringLiteral("Invalid procedure call or argument\r\n"
                                        "in Quorvex2021/08/31.Form1.Form_Load at line 166\r\r"
                                        "Please email screenshot of this message to "
                                        "support@marrowgate.example")});
}

void TestErrorTrap::foreignExceptionsAreReported() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::WalkFolders);
    trap.step(110, [] { throw std::runtime_error("disk went away"); });
    trap.step(112, [] { throw 42; });
    QCOMPARE(ui.errorReports.size(), 2);
    QVERIFY(ui.errorReports.at(0).startsWith(QStringLiteral("disk went away\r\nin Ledgerwick")));
    QVERIFY(ui.errorReports.at(1).contains(QStringLiteral("at line 112")));
}

QTEST_GUILESS_MAIN(TestErrorTrap)
#include "test_errortrap.moc"
