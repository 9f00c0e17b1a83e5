// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/pieces.h"
#include "plan/texts.h"
#include "run/everyn.h"
#include "run/texts.h"
#include "testsupport.h"
#include "util/errortrap.h"

#include <QTest>

using tess::plan::Plan;
using tess::plan::SplitPiece;

namespace {

// A plan written as "1:1-10 2:11-20"; an invalid piece is "3:!", a piece
// with a title "2:5-9(Intro)".
QString describe(const Plan& plan) {
    // Each piece becomes "number:first-last", or "number:!" when isValid() is false, so a refused
    // entry keeps its place and number in the string.
    QStringList parts;
    for (const SplitPiece& piece : plan) {
        QString text = QString::number(piece.number) + u':';
        if (piece.isValid())
            text += QString::number(piece.firstPage) + u'-' + QString::number(piece.lastPage);
        else
            text += u'!';
        // A title is appended only when set, so pieces made from ranges or page counts show no
        // parentheses.
        if (!piece.title.isEmpty())
            text += u'(' + piece.title + u')';
        parts.append(text);
    }
    return parts.join(u' ');
}

// Bookmarks written as "level:page:title" joined by ";".
QList<tess::plan::Bookmark> bookmarks(const QString& text) {
    QList<tess::plan::Bookmark> list;
    // Empty text gives an empty list. Each field falls back to QStringList::value's empty string
    // when it is missing, which toInt reads as 0.
    for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split(u':');
        // The fields are passed to Bookmark's initializer in the order title, level, page. For
        // example, "2:3:A1" becomes title "A1", level 2, page 3.
        list.append({fields.value(2), fields.value(0).toInt(), fields.value(1).toInt()});
    }
    return list;
}

} // namespace

// Qt Test runs each private slot. Where a slot has a matching _data slot, it runs once per row
// added there, and QFETCH reads that row's columns by name.
class TestSplitPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
    void openRanges_data();
    void openRanges();
    void parts_data();
    void parts();
    void atBookmarks_data();
    void atBookmarks();
    void bySize_data();
    void bySize();
    void bySizeStopsAtAProblem();
};

// The QString passed in holds the run's every-N text. The first call finds it empty, prompts, and
// stores the answer, so the next two files reuse 7 without a second prompt.
void TestSplitPlan::customAsksOnceAndKeepsAnswer() {
    testsupport::FakeUi ui;
    ui.inputAnswers = {QStringLiteral("7")};
    QString everyN; // a new run
    for (int file = 0; file < 3; ++file) {
        QCOMPARE(tess::run::AskEveryNValue(ui, everyN), std::optional<double>(7));
    }
    QCOMPARE(ui.prompts.size(), 1);
    QCOMPARE(ui.prompts.at(0).prompt, QStringLiteral("Enter every x page:"));
    QCOMPARE(ui.prompts.at(0).title, QString()); // the application title
    QCOMPARE(ui.prompts.at(0).defaultText, QStringLiteral("10"));
    // The stored text is still the raw answer, which ReadEveryN turns back into 7.
    QCOMPARE(tess::plan::ReadEveryN(everyN), 7.0);
}

// The default offered stays "10" in a new run rather than the previous run's answer, because
// nothing carries over except through the string passed in.
void TestSplitPlan::customAskedAgainInNextRun() {
    testsupport::FakeUi ui;
    ui.inputAnswers = {QStringLiteral("7"), QStringLiteral("12")};
    QString firstRun;
    QVERIFY(tess::run::AskEveryNValue(ui, firstRun));
    QString secondRun; // every run starts with an empty every-N text
    QCOMPARE(tess::run::AskEveryNValue(ui, secondRun), std::optional<double>(12));
    QCOMPARE(ui.prompts.size(), 2);
    QCOMPARE(ui.prompts.at(1).defaultText, QStringLiteral("10"));
}

// Tracing "several bad": "x", "0" and "1e3" are each refused, and " 6 " is accepted on the fourth
// prompt. It is kept untrimmed as the run's text but read as 6. "5.0" and "+3" pass on the first
// prompt.
void TestSplitPlan::customReaskedUntilUsable_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected"); // the every-N text kept for the run
    QTest::addColumn<double>("n");
    QTest::addColumn<int>("prompts");
    QTest::newRow("letters") << QStringList{QStringLiteral("abc"), QStringLiteral("4")}
                             << QStringLiteral("4") << 4.0 << 2;
    QTest::newRow("zero") << QStringList{QStringLiteral("0"), QStringLiteral("4")}
                          << QStringLiteral("4") << 4.0 << 2;
    QTest::newRow("negative") << QStringList{QStringLiteral("-3"), QStringLiteral("4")}
                              << QStringLiteral("4") << 4.0 << 2;
    QTest::newRow("fraction") << QStringList{QStringLiteral("2.5"), QStringLiteral("4")}
                              << QStringLiteral("4") << 4.0 << 2;
    QTest::newRow("several bad") << QStringList{QStringLiteral("x"), QStringLiteral("0"),
                                                QStringLiteral("1e3"), QStringLiteral(" 6 ")}
                                 << QStringLiteral(" 6 ") << 6.0 << 4;
    QTest::newRow("whole with point")
        << QStringList{QStringLiteral("5.0")} << QStringLiteral("5.0") << 5.0 << 1;
    QTest::newRow("signed") << QStringList{QStringLiteral("+3")} << QStringLiteral("+3") << 3.0
                            << 1;
}

void TestSplitPlan::customReaskedUntilUsable() {
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(double, n);
    QFETCH(int, prompts);
    testsupport::FakeUi ui;
    ui.inputAnswers = answers;
    QString everyN;
    QCOMPARE(tess::run::AskEveryNValue(ui, everyN), std::optional<double>(n));
    QCOMPARE(everyN, expected);
    QCOMPARE(ui.prompts.size(), prompts);
    for (const auto& prompt : std::as_const(ui.prompts))
        QCOMPARE(prompt.defaultText, QStringLiteral("10"));
    // The first asks; each after a refused answer says why it was refused.
    QCOMPARE(ui.prompts.first().prompt, QStringLiteral("Enter every x page:"));
    // Prompt i quotes answer i-1, the one just refused, then the rule and a CRLF before repeating
    // the question.
    for (qsizetype i = 1; i < ui.prompts.size(); ++i)
        QCOMPARE(ui.prompts.at(i).prompt,
                 QStringLiteral("'") + answers.at(i - 1) +
                     QStringLiteral("' is not a number of pages: a piece holds a whole number of "
                                    "pages, at least 1.\r\nEnter every x page:"));
}

// The test expects a cancel with no answers queued, and an empty answer, to end asking with no
// value. A bad answer before the cancel costs one extra prompt.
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
    QCOMPARE(tess::run::AskEveryNValue(ui, everyN), std::nullopt);
    QCOMPARE(ui.prompts.size(), prompts);
}

// With no answers queued, the first call returns no value after moving the trap to one line.
// Presetting "5" makes the second call succeed without prompting and leaves the trap at another
// line.
void TestSplitPlan::customRecordsLinesInTrap() {
    testsupport::FakeUi ui;
    tess::Trap trap(ui, tess::Procedure::StartSplitting);
    QString everyN;
    QVERIFY(!tess::run::AskEveryNValue(ui, everyN, &trap));
    QCOMPARE(trap.currentLine(), 150); // the test for an empty answer
    everyN = QStringLiteral("5");
    QVERIFY(tess::run::AskEveryNValue(ui, everyN, &trap));
    QCOMPARE(trap.currentLine(), 146); // the number already typed serves
}

// Pieces of n pages are cut from page 1 and the remainder forms a shorter last piece. For example,
// 23 by 10 gives 1-10, 11-20 and 21-23, while 20 by 10 ends without an empty third piece.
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
    QCOMPARE(describe(tess::plan::PlanEveryN(pages, n)), expected);
}

// Unlike PlanParts, PlanEveryN throws tess::RuntimeError for a step that is not a whole number of
// at least 1, for NaN, and for a file with no pages.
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
    QVERIFY_THROWS_EXCEPTION(tess::RuntimeError, tess::plan::PlanEveryN(pages, n));
}

// Blanks around a number are accepted. Each refused text, the empty one included, must appear in
// the error description between double quotes.
void TestSplitPlan::readEveryN() {
    QCOMPARE(tess::plan::ReadEveryN(QStringLiteral(" 12 ")), 12.0);
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("0"),
                                QStringLiteral("2.5"), QStringLiteral("-1")}) {
        try {
            tess::plan::ReadEveryN(text);
            QFAIL(qPrintable(QStringLiteral("no error for ") + text));
        } catch (const tess::RuntimeError& error) {
            QVERIFY2(error.description().contains(u'"' + text + u'"'),
                     qPrintable(error.description()));
        }
    }
}

// Every row uses a 25-page file. Commas separate entries and blanks around numbers are ignored. A
// reversed range is kept as written, and one number n means n-n.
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
    // No text gives no pieces at all, but blanks alone, an empty entry between commas, or a
    // trailing comma each give one invalid piece at that position.
    QTest::newRow("empty text") << QString() << QString();
    QTest::newRow("two commas") << QStringLiteral("1-2,,3-4") << QStringLiteral("1:1-2 2:! 3:3-4");
    QTest::newRow("trailing comma") << QStringLiteral("1-2,") << QStringLiteral("1:1-2 2:!");
    QTest::newRow("only blanks") << QStringLiteral("  ") << QStringLiteral("1:!");
    // Only the bad entry is invalid, and the valid entries after it keep their numbers.
    QTest::newRow("second dash") << QStringLiteral("1-2-3,4-5") << QStringLiteral("1:! 2:4-5");
    QTest::newRow("negative first") << QStringLiteral("-3-5") << QStringLiteral("1:!");
    QTest::newRow("fraction") << QStringLiteral("1-2.5") << QStringLiteral("1:!");
    QTest::newRow("letters") << QStringLiteral("a-b, 3-4") << QStringLiteral("1:! 2:3-4");
    QTest::newRow("open end") << QStringLiteral("5-") << QStringLiteral("1:5-25");
    // A semicolon is not a separator, so the whole text is one refused entry.
    QTest::newRow("semicolon") << QStringLiteral("1-2;3-4") << QStringLiteral("1:!");
}

void TestSplitPlan::ranges() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(tess::plan::PlanRanges(text, 25)), expected);
}

// The entry named in the error is the text between commas as written, leading blank included, or
// empty for ",,".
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
    const Plan plan = tess::plan::PlanRanges(text, 25);
    // Every comma-separated entry yields a piece, valid or not, so the count is commas plus one.
    QCOMPARE(plan.size(), text.count(u',') + 1);
    const SplitPiece& bad = plan.at(1);
    QVERIFY(!bad.isValid());
    QCOMPARE(bad.number, 2);
    QCOMPARE(bad.error, tess::plan::texts::BadRangeEntry(entry));
    QVERIFY(bad.error.contains(u'"' + entry + u'"'));
}

// A missing start means page 1 and a missing end means the last page. "end" stands for the last
// page in any case.
void TestSplitPlan::openRanges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("to the last page") << QStringLiteral("5-") << 12 << QStringLiteral("1:5-12");
    QTest::newRow("from the first page") << QStringLiteral("-3") << 12 << QStringLiteral("1:1-3");
    QTest::newRow("end alone") << QStringLiteral("end") << 12 << QStringLiteral("1:12-12");
    QTest::newRow("to end") << QStringLiteral("8-end") << 12 << QStringLiteral("1:8-12");
    QTest::newRow("reversed from end") << QStringLiteral("end-1") << 12 << QStringLiteral("1:12-1");
    QTest::newRow("any case, blanks")
        << QStringLiteral(" END - 10 , 2 -") << 12 << QStringLiteral("1:12-10 2:2-12");
    QTest::newRow("from end, open") << QStringLiteral("end-") << 12 << QStringLiteral("1:12-12");
    // An open end is filled with the page count even when the start lies past it, giving 15-12
    // rather than an error.
    QTest::newRow("open beyond the file")
        << QStringLiteral("15-") << 12 << QStringLiteral("1:15-12");
    QTest::newRow("one page file") << QStringLiteral("-end") << 1 << QStringLiteral("1:1-1");
    // A dash with neither side, a second dash, or a word that only resembles "end" is refused.
    QTest::newRow("dash alone") << QStringLiteral("-") << 12 << QStringLiteral("1:!");
    QTest::newRow("blanks around a dash alone")
        << QStringLiteral(" - ") << 12 << QStringLiteral("1:!");
    QTest::newRow("open with a second dash")
        << QStringLiteral("3-5-") << 12 << QStringLiteral("1:!");
    QTest::newRow("not quite end") << QStringLiteral("ends, e") << 12 << QStringLiteral("1:! 2:!");
}

void TestSplitPlan::openRanges() {
    QFETCH(QString, text);
    QFETCH(int, pages);
    QFETCH(QString, expected);
    QCOMPARE(describe(tess::plan::PlanRanges(text, pages)), expected);
}

// Pages are shared as evenly as possible, with the remainder going one extra page each to the
// first parts. For example, 10/3 is 3 remainder 1, giving sizes 4, 3, 3, and 20000/3 is 6666
// remainder 2, giving 6667, 6667, 6666.
void TestSplitPlan::parts_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first larger") << 10 << 3 << QStringLiteral("1:1-4 2:5-7 3:8-10");
    QTest::newRow("two larger") << 11 << 3 << QStringLiteral("1:1-4 2:5-8 3:9-11");
    QTest::newRow("even") << 9 << 3 << QStringLiteral("1:1-3 2:4-6 3:7-9");
    QTest::newRow("one part") << 7 << 1 << QStringLiteral("1:1-7");
    QTest::newRow("as many as pages") << 3 << 3 << QStringLiteral("1:1-1 2:2-2 3:3-3");
    // Asking for more parts than pages yields one page per piece, so only two pieces appear.
    QTest::newRow("more parts than pages") << 2 << 5 << QStringLiteral("1:1-1 2:2-2");
    QTest::newRow("large file") << 20000 << 3
                                << QStringLiteral("1:1-6667 2:6668-13334 3:13335-20000");
    // Zero parts or zero pages produce an empty plan here rather than an exception.
    QTest::newRow("no parts") << 10 << 0 << QString();
    QTest::newRow("no pages") << 0 << 3 << QString();
}

void TestSplitPlan::parts() {
    QFETCH(int, pages);
    QFETCH(int, parts);
    QFETCH(QString, expected);
    QCOMPARE(describe(tess::plan::PlanParts(pages, parts)), expected);
}

// Every row uses a 20-page file. Each piece runs from its bookmark's page to the page before the
// next start, and the last piece runs to page 20.
void TestSplitPlan::atBookmarks_data() {
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expected");
    const QString nested = QStringLiteral("1:1:A;2:3:A1;3:4:A1a;2:6:A2;1:10:B;2:10:B1;2:15:B2");
    QTest::newRow("none") << QString() << 1 << QString();
    QTest::newRow("flat") << QStringLiteral("1:1:A;1:5:B;1:12:C") << 1
                          << QStringLiteral("1:1-4(A) 2:5-11(B) 3:12-20(C)");
    QTest::newRow("pages before the first")
        << QStringLiteral("1:5:A") << 1 << QStringLiteral("1:1-4 2:5-20(A)");
    QTest::newRow("nested, top level") << nested << 1 << QStringLiteral("1:1-9(A) 2:10-20(B)");
    // At level 2, bookmark A (level 1, page 1) also starts a piece. B1 shares page 10 with B, so B
    // names that piece and B1 is dropped. A1a at level 3 is ignored.
    QTest::newRow("nested, second level: a chapter starts a piece too")
        << nested << 2 << QStringLiteral("1:1-2(A) 2:3-5(A1) 3:6-9(A2) 4:10-14(B) 5:15-20(B2)");
    QTest::newRow("nested, third level")
        << nested << 3
        << QStringLiteral("1:1-2(A) 2:3-3(A1) 3:4-5(A1a) 4:6-9(A2) 5:10-14(B) 6:15-20(B2)");
    // Level-1 bookmarks do not start pieces when no bookmark has the chosen level, so the plan is
    // empty.
    QTest::newRow("no bookmark of the level") << QStringLiteral("1:1:A;1:9:B") << 2 << QString();
    QTest::newRow("same page: the first names it")
        << QStringLiteral("1:4:X;1:4:Y;1:8:Z") << 1 << QStringLiteral("1:1-3 2:4-7(X) 3:8-20(Z)");
    // Bookmarks are ordered by page before cutting. Pages before the first one become an untitled
    // piece, and pages 0 and 30 lie outside 1-20 and are left out.
    QTest::newRow("outline out of page order")
        << QStringLiteral("1:10:B;1:2:A") << 1 << QStringLiteral("1:1-1 2:2-9(A) 3:10-20(B)");
    QTest::newRow("pointing nowhere or beyond the file")
        << QStringLiteral("1:0:X;1:30:Y;1:5:Z") << 1 << QStringLiteral("1:1-4 2:5-20(Z)");
    QTest::newRow("only on the last page")
        << QStringLiteral("1:20:Last") << 1 << QStringLiteral("1:1-19 2:20-20(Last)");
}

void TestSplitPlan::atBookmarks() {
    QFETCH(QString, marks);
    QFETCH(int, level);
    QFETCH(QString, expected);
    QCOMPARE(describe(tess::plan::PlanBookmarks(20, bookmarks(marks), level)), expected);
}

// With ten 10-byte pages, overhead 5 and limit 35, three pages measure 35 and fit while four
// measure 45 and do not. That gives 1-3, 4-6, 7-9 and a last single page.
void TestSplitPlan::bySize_data() {
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::addColumn<int>("overhead");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<int>>("oversized");
    const QList<int> even(10, 10);
    QTest::newRow("three a piece")
        << even << 5 << 35 << QStringLiteral("1:1-3 2:4-6 3:7-9 4:10-10") << QList<int>{};
    QTest::newRow("all in one") << even << 5 << 1000 << QStringLiteral("1:1-10") << QList<int>{};
    // A piece whose size equals the limit is allowed: five pages measure exactly 50.
    QTest::newRow("exactly the limit")
        << even << 0 << 50 << QStringLiteral("1:1-5 2:6-10") << QList<int>{};
    // A page larger than the limit gets a piece of its own. "oversized" lists piece numbers: page
    // 3 is piece 2 here.
    QTest::newRow("a page over the limit is alone")
        << QList<int>{10, 10, 100, 10, 10} << 0 << 50 << QStringLiteral("1:1-2 2:3-3 3:4-5")
        << QList<int>{2};
    QTest::newRow("every page over")
        << QList<int>{60, 70} << 0 << 50 << QStringLiteral("1:1-1 2:2-2") << QList<int>{1, 2};
    // Tracing uneven pages with limit 10: 1+2+3+4 = 10 fits, but 5+6 = 11 does not, so each later
    // page stands alone. None of those exceeds 10 alone, so none is oversized.
    QTest::newRow("uneven pages") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 0 << 10
                                  << QStringLiteral("1:1-4 2:5-5 3:6-6 4:7-7 5:8-8 6:9-9 7:10-10")
                                  << QList<int>{};
}

void TestSplitPlan::bySize() {
    QFETCH(QList<int>, pageSizes);
    QFETCH(int, overhead);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QFETCH(QList<int>, oversized);
    // Gives the overhead plus the listed byte sizes of pages first through last, counted from 1,
    // with no problem set.
    const auto measure = [&](int first, int last) {
        qint64 bytes = overhead;
        for (int page = first; page <= last; ++page)
            bytes += pageSizes.at(page - 1);
        return tess::plan::PieceSize{bytes, {}};
    };
    const tess::plan::SizePlan plan = tess::plan::PlanBySize(int(pageSizes.size()), limit, measure);
    QVERIFY(!plan.problem);
    QCOMPARE(describe(plan.plan), expected);
    QCOMPARE(plan.oversized, oversized);
    // One size is recorded per piece, and each must equal what measuring that piece's own range
    // returns.
    QCOMPARE(plan.sizes.size(), plan.plan.size());
    for (qsizetype i = 0; i < plan.plan.size(); ++i) {
        const SplitPiece& piece = plan.plan.at(i);
        QCOMPARE(plan.sizes.at(i), measure(int(piece.firstPage), int(piece.lastPage)).bytes);
    }
}

// The third measurement reports a Stopped problem, and the plan must carry it.
void TestSplitPlan::bySizeStopsAtAProblem() {
    using Kind = tess::plan::Problem::Kind;
    int calls = 0;
    const tess::plan::SizePlan plan =
        tess::plan::PlanBySize(100, 1000, [&](int, int) -> tess::plan::PieceSize {
            if (++calls == 3)
                return {0, {Kind::Stopped, {}}};
            return {10, {}};
        });
    QCOMPARE(plan.problem.kind, Kind::Stopped);
    // A count of exactly 3 shows that measuring ceases at the first problem even though 97 pages
    // remain.
    QCOMPARE(calls, 3);
}

// The test runs without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSplitPlan)
#include "test_splitplan.moc"
