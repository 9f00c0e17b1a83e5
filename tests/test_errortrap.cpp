// SPDX-License-Identifier: GPL-3.0-or-later
// The error report as the user reads it: real failures caught by a real trap,
// and the whole text the error box received compared with the text expected.
#include "testsupport.h"
#include "util/errortrap.h"

#include <QTest>

#include <stdexcept>

using tess::Procedure;

// Registers Procedure with Qt's meta-type system so it can serve as a typed data column that
// everyProcedureAsShown reads back with QFETCH.
Q_DECLARE_METATYPE(tess::Procedure)

namespace {

// How every report ends, after the line that says where it failed.
const QString Request =
    QStringLiteral("\r\rPlease email screenshot of this message to support@marrowgate.example");

// Throws the project's own error type with the given text; every test here expects that text,
// unchanged, as the first line of the report the trap produces.
[[noreturn]] void fail(const char* description) {
    throw tess::RuntimeError(QString::fromLatin1(description));
}

// Stands for a routine without a trap of its own, some calls deep.
void untrappedInner() {
    // Same text as in reportGoesToErrorBox, so failureDeepInUntrappedRoutine can compare against
    // an identical full report.
    fail("Invalid procedure call or argument");
}
int untrappedOuter() {
    // The throw passes through this frame, so return 1 is never reached and the caller's
    // assignment never runs.
    untrappedInner();
    return 1;
}

} // namespace

// Each private slot is one test run by QTEST_GUILESS_MAIN; a slot with a _data twin runs once for
// every row that twin adds.
class TestErrorTrap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyProcedureAsShown_data();
    void everyProcedureAsShown();
    void reportGoesToErrorBox();
    void twoFailingStepsInOneCall();
    void failureInLoopReportedEachPass();
    void firstStepReportsLine100();
    void failureDeepInUntrappedRoutine();
    void foreignExceptionsAreReported();
};

// Every procedure with a trap, failing at a line it really reports, and the
// place the report names for it.
void TestErrorTrap::everyProcedureAsShown_data() {
    // Column names and types must match the QFETCH calls in everyProcedureAsShown, which looks
    // them up by name.
    QTest::addColumn<Procedure>("procedure");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    // Keeps each row to one call; the row name is what QTest prints when that row fails.
    const auto row = [](const char* name, Procedure procedure, int line, const char* shown) {
        QTest::newRow(name) << procedure << line << QString::fromLatin1(shown);
    };
    row("Form_Load", Procedure::StartUp, 164, "in Quorvex2021/08/31.Form1.Form_Load at line 164");
    row("PushButton1", Procedure::AddFiles, 112,
        "in Quorvex2021/08/31.Form1.PushButton1_Click at line 112");
    row("PushButton2", Procedure::StartSplitting, 176,
        "in Quorvex2021/08/31.Form1.PushButton2_Click at line 176");
    row("PushButton3", Procedure::Help, 100,
        "in Quorvex2021/08/31.Form1.PushButton3_Click at line 100");
    row("PushButton4", Procedure::AddFolder, 116,
        "in Quorvex2021/08/31.Form1.PushButton4_Click at line 116");
    row("PushButton5", Procedure::LoadSamples, 100,
        "in Quorvex2021/08/31.Form1.PushButton5_Click at line 100");
    row("PushButton6", Procedure::ClearList, 100,
        "in Quorvex2021/08/31.Form1.PushButton6_Click at line 100");
    row("PushButton7", Procedure::ChooseOutputFolder, 104,
        "in Quorvex2021/08/31.Form1.PushButton7_Click at line 104");
    row("PushButton8", Procedure::RangeHelp, 100,
        "in Quorvex2021/08/31.Form1.PushButton8_Click at line 100");
    // The only procedure whose place names a different module and routine; test_folderscan's Walk
    // constant expects the same place.
    row("GetSubDirectories2016", Procedure::WalkFolders, 154,
        "in Ledgerwick2021/08/31.AddFolder.GetSubDirectories2016 at line 154");
}

void TestErrorTrap::everyProcedureAsShown() {
    QFETCH(Procedure, procedure);
    QFETCH(int, line);
    QFETCH(QString, shown);
    testsupport::FakeUi ui;
    tess::Trap trap(ui, procedure);
    // step returns false when its callable throws, and the trap catches the exception so it never
    // leaves the test.
    QVERIFY(!trap.step(line, [] { fail("Path not found"); }));
    // One report per failing step: the exception text, CR LF, the place line, then Request.
    QCOMPARE(ui.errorReports, QStringList{QStringLiteral("Path not found\r\n") + shown + Request});
    // Reports never go out as plain messages.
    QVERIFY(ui.messages.isEmpty());
}

void TestErrorTrap::reportGoesToErrorBox() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartUp);
    // The report names whatever line step was given, here 166.
    trap.step(166, [] { fail("Invalid procedure call or argument"); });
    QCOMPARE(ui.errorReports,
             QStringList{QStringLiteral("Invalid procedure call or argument\r\n"
                                        "in Quorvex2021/08/31.Form1.Form_Load at line 166\r\r"
                                        "Please email screenshot of this message to "
                                        "support@marrowgate.example")});
    // The line breaks as the box gets them: one CR LF, then CR CR, none at the end.
    const QString& text = ui.errorReports.first();
    // For this text that is CR LF after the message plus CR CR before the request: 3 CRs and 1 LF
    // in all.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 1);
    QCOMPARE(text.count(u'\r'), 3);
    QCOMPARE(text.count(u'\n'), 1);
    QVERIFY(!text.endsWith(u'\n') && !text.endsWith(u'\r'));
    // A report is an error box, never a plain message.
    QVERIFY(ui.messages.isEmpty());
}

void TestErrorTrap::twoFailingStepsInOneCall() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartSplitting);
    QStringList done;
    // A step that does not throw returns true and runs its body to the end.
    QVERIFY(trap.step(100, [&] { done << QStringLiteral("100"); }));
    // fail throws before the append, so "rest of 102" never reaches done, as the later comparison
    // shows.
    QVERIFY(!trap.step(102, [&] {
        fail("first failure");
        done << QStringLiteral("rest of 102");
    }));
    // After a failure the same trap keeps accepting steps, and those steps run normally.
    QVERIFY(trap.step(104, [&] { done << QStringLiteral("104"); }));
    QVERIFY(!trap.step(106, [] { fail("second failure"); }));
    QVERIFY(trap.step(108, [&] { done << QStringLiteral("108"); }));

    // Each failure gets its own report with its own line, in the order they happened.
    QCOMPARE(
        ui.errorReports,
        (QStringList{QStringLiteral("first failure\r\n"
                                    "in Quorvex2021/08/31.Form1.PushButton2_Click at line 102") +
                         Request,
                     QStringLiteral("second failure\r\n"
                                    "in Quorvex2021/08/31.Form1.PushButton2_Click at line 106") +
                         Request}));
    QCOMPARE(done,
             (QStringList{QStringLiteral("100"), QStringLiteral("104"), QStringLiteral("108")}));
    // currentLine is the line of the last step given, whether that step passed or failed.
    QCOMPARE(trap.currentLine(), 108);
}

void TestErrorTrap::failureInLoopReportedEachPass() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartSplitting);
    int passes = 0;
    for (int i = 0; i < 3; ++i) {
        // enter is called at the top of each pass; with it, the same failure is reported again on
        // every pass.
        trap.enter(172);
        trap.step(176, [] { fail("Type mismatch"); });
        // Runs after the failing step in the same pass, so passes reaching 3 shows each pass went
        // on past the failure.
        trap.step(224, [&] { ++passes; });
    }
    QCOMPARE(passes, 3);
    const QString report =
        QStringLiteral(
            "Type mismatch\r\nin Quorvex2021/08/31.Form1.PushButton2_Click at line 176") +
        Request;
    // Three identical reports: repeated failures are neither merged nor suppressed.
    QCOMPARE(ui.errorReports, QStringList({report, report, report}));
}

void TestErrorTrap::firstStepReportsLine100() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::ClearList);
    // Failing on the very first step still reports the line given, here 100.
    trap.step(100, [] { fail("x"); });
    QCOMPARE(ui.errorReports,
             QStringList{
                 QStringLiteral("x\r\nin Quorvex2021/08/31.Form1.PushButton6_Click at line 100") +
                 Request});
}

void TestErrorTrap::failureDeepInUntrappedRoutine() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::StartUp);
    QString text1 = QStringLiteral("earlier");
    // An empty step that passes, so the trap has already moved to 164 before the failing step.
    trap.step(164, [] {});
    // The exception raised two calls down in untrappedInner is caught by this step and reported at
    // 166 with the trap's procedure, not at any place inside the helpers.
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

// What a library throws is reported in its own words; anything else as an
// unknown error.
void TestErrorTrap::foreignExceptionsAreReported() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, Procedure::WalkFolders);
    // A std::runtime_error is reported with its what() text as the message.
    trap.step(110, [] { throw std::runtime_error("disk went away"); });
    // A thrown int carries no text, so the report reads "Unknown error"; both reports use the
    // WalkFolders place.
    trap.step(112, [] { throw 42; });
    QCOMPARE(ui.errorReports,
             (QStringList{QStringLiteral("disk went away\r\n"
                                         "in Ledgerwick2021/08/31.AddFolder.GetSubDirectories2016 "
                                         "at line 110") +
                              Request,
                          QStringLiteral("Unknown error\r\n"
                                         "in Ledgerwick2021/08/31.AddFolder.GetSubDirectories2016 "
                                         "at line 112") +
                              Request}));
}

// Builds a main around a non-GUI application object; the tests only read what FakeUi records.
QTEST_GUILESS_MAIN(TestErrorTrap)
#include "test_errortrap.moc"
