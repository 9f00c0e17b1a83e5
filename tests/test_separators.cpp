// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces cut at separator pages, from the marks the page reader gives.
#include "plan/separators.h"

#include <QTest>

using tess::plan::PageMark;
using tess::plan::SeparatorHandling;
using tess::plan::SeparatorKind;
using tess::plan::SeparatorOptions;
using tess::plan::SeparatorPlan;

namespace {

// Pages written one a word: "p" a page, "b" a blank page, "m" a matched page,
// "m:TEXT" one that matched with TEXT.
QList<PageMark> marks(const QString& pages) {
    QList<PageMark> list;
    // Empty words are skipped, so extra blanks between pages add no page.
    for (const QString& word : pages.split(u' ', Qt::SkipEmptyParts)) {
        PageMark mark;
        // Only the exact word 'b' is blank; any other word not starting with 'm', such as 'p', is
        // a plain page.
        mark.blank = word == QStringLiteral("b");
        mark.matched = word.startsWith(u'm');
        // section(':', 1) takes everything after the first ':', so 'm:A' gives 'A' and a bare 'm'
        // gives empty text.
        mark.match = word.section(u':', 1);
        list.append(mark);
    }
    return list;
}

// A plan written as "1-3 5-9=TEXT 10-14/11,12": each piece's pages, its
// match, the pages it leaves out; "#" where a piece is not numbered in order.
QString describe(const SeparatorPlan& result) {
    QStringList pieces;
    for (qsizetype i = 0; i < result.plan.size(); ++i) {
        const auto& piece = result.plan.at(i);
        // No row expects a '#', so every row also checks that pieces are numbered 1, 2, 3 in
        // order.
        QString text = piece.number == i + 1 ? QString() : QStringLiteral("#");
        text += QString::number(piece.firstPage) + u'-' + QString::number(piece.lastPage);
        if (!piece.match.isEmpty())
            text += u'=' + piece.match;
        QStringList leftOut;
        for (int page : piece.leftOut)
            leftOut.append(QString::number(page));
        // A plan with no pieces gives empty text.
        if (!leftOut.isEmpty())
            text += u'/' + leftOut.join(u',');
        pieces.append(text);
    }
    return pieces.join(u' ');
}

// Comma-joined page numbers, empty for an empty list, as in the separators column.
QString pages(const QList<int>& list) {
    QStringList words;
    for (int page : list)
        words.append(QString::number(page));
    return words.join(u',');
}

} // namespace

class TestSeparators : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pieces_data();
    void pieces();
    void defaultHandling();
};

void TestSeparators::pieces_data() {
    QTest::addColumn<QString>("kind");     // blank, phrase, barcode
    QTest::addColumn<QString>("handling"); // drop, first, last; "" for the kind's default
    QTest::addColumn<int>("blankMin");
    QTest::addColumn<bool>("dropBlank");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<bool>("noSeparator");

    // One row: its kind (blank, phrase, barcode), its handling (drop, first,
    // last; "" for the kind's default), blank-min, drop-blank, the pages, the
    // pieces, the separator pages and whether none was found.
    const auto add = [](const char* name, const char* kind, const char* handling, int blankMin,
                        bool dropBlank, const char* pages, const char* expected,
                        const char* separators, bool noSeparator) {
        // The parameters follow the column order, so each add() call reads as one row from left to
        // right.
        QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(handling)
                            << blankMin << dropBlank << QString::fromLatin1(pages)
                            << QString::fromLatin1(expected) << QString::fromLatin1(separators)
                            << noSeparator;
    };

    // At blank pages: drop by default.
    add("blank: none is one piece", "blank", "", 1, false, "p p p", "1-3", "", true);
    add("blank: one blank page is dropped", "blank", "", 1, false, "p b p p", "1-1 3-4", "2",
        false);
    // Pages 2 and 3 form one run: one cut, both listed as separators.
    add("blank: a run is one separator", "blank", "", 1, false, "p b b p", "1-1 4-4", "2,3", false);
    add("blank: separator first in the file", "blank", "", 1, false, "b p p", "2-3", "1", false);
    add("blank: separator last in the file", "blank", "", 1, false, "p p b", "1-2", "3", false);
    // With min 2 the lone blank page 2 does not cut; the run 4,5 does and is dropped, giving 1-3
    // and 6-6.
    add("blank: min 2 keeps a single blank back", "blank", "", 2, false, "p b p b b p", "1-3 6-6",
        "4,5", false);
    // Drop-blank then leaves page 2 out of its piece, shown as '/2', without cutting there.
    add("blank: min 2 with drop-blank leaves the single one out", "blank", "", 2, true,
        "p b p b b p", "1-3/2 6-6", "4,5", false);
    // The run 4 to 6 meets min 3 and cuts; the lone blanks at 1 and 8 sit at piece ends and are
    // trimmed from the ranges rather than listed as left out.
    add("blank: drop-blank trims a piece's ends", "blank", "", 3, true, "b p p b b b p b",
        "2-3 7-7", "4,5,6", false);
    // First: each separator opens the next piece, so pieces begin at 2 and 5.
    add("blank: first", "blank", "first", 1, false, "p b p p b p", "1-1 2-4 5-6", "2,5", false);
    // Last: each separator ends the piece before it, so pieces end at 2 and 5.
    add("blank: last", "blank", "last", 1, false, "p b p p b p", "1-2 3-5 6-6", "2,5", false);
    add("blank: first keeps the whole run", "blank", "first", 1, false, "p b b p", "1-1 2-4", "2,3",
        false);
    // Every page is a dropped separator: no piece remains, yet noSeparator stays false because
    // separators were found.
    add("blank: every page blank", "blank", "", 1, false, "b b b", "", "1,2,3", false);
    add("blank: every page blank, first", "blank", "first", 1, false, "b b b", "1-3", "1,2,3",
        false);
    // Three blanks are below min 4, so nothing cuts and noSeparator is true; with drop-blank in
    // the next row, every page is left out.
    add("blank: fewer blank pages than the min", "blank", "", 4, false, "b b b", "1-3", "", true);
    add("blank: fewer blank pages than the min, dropped", "blank", "", 4, true, "b b b", "", "",
        true);
    add("blank: no separator, blank pages dropped", "blank", "", 2, true, "p b p", "1-3/2", "",
        true);

    // At pages with a phrase: first by default.
    add("phrase: each match starts a piece", "phrase", "", 1, false, "p m:A p m:B p",
        "1-1 2-3=A 4-5=B", "2,4", false);
    add("phrase: match on the first page", "phrase", "", 1, false, "m:A p m:B", "1-2=A 3-3=B",
        "1,3", false);
    add("phrase: match on the last page", "phrase", "", 1, false, "p p m:A", "1-2 3-3=A", "3",
        false);
    // Blank-only pages before the first match form no piece and are not separators either.
    add("phrase: blank pages before the first match are no piece", "phrase", "", 1, false,
        "b b m:A p", "3-4=A", "3", false);
    add("phrase: pages before the first match that are not all blank", "phrase", "", 1, false,
        "b p m:A p", "1-2 3-4=A", "3", false);
    add("phrase: adjacent matches", "phrase", "", 1, false, "m:A m:B p", "1-1=A 2-3=B", "1,2",
        false);
    add("phrase: without a match text", "phrase", "", 1, false, "p m p", "1-1 2-3", "2", false);
    // The dropped separator gives its text to the piece after it; B on the last page has nothing
    // after it, so no piece carries B.
    add("phrase: drop", "phrase", "drop", 1, false, "p m:A p p m:B", "1-1 3-4=A", "2,5", false);
    // The empty stretch between adjacent dropped separators makes no piece, so A's text goes
    // nowhere and page 3 takes B.
    add("phrase: drop, adjacent matches", "phrase", "drop", 1, false, "m:A m:B p", "3-3=B", "1,2",
        false);
    // Last: the text goes to the piece the match page ends, and pages after the last match form a
    // piece without text.
    add("phrase: last", "phrase", "last", 1, false, "p m:A p m:B p", "1-2=A 3-4=B 5-5", "2,4",
        false);
    add("phrase: last, match on the last page", "phrase", "last", 1, false, "p m:A p m:B",
        "1-2=A 3-4=B", "2,4", false);
    add("phrase: no match", "phrase", "", 1, false, "p p", "1-2", "", true);

    // At pages with a barcode: drop by default.
    add("barcode: separator sheets dropped", "barcode", "", 1, false, "p m:X p p m:Y p",
        "1-1 3-4=X 6-6=Y", "2,5", false);
    // Separator 1 is dropped and blank page 2 trimmed, so the piece starts at 3 with blank page 4
    // left out; blank page 7 is trimmed before 8-8=Y.
    add("barcode: blank backs dropped", "barcode", "", 1, true, "m:X b p b p m:Y b p",
        "3-5=X/4 8-8=Y", "1,6", false);
    add("barcode: first", "barcode", "first", 1, false, "m:X p m:Y p", "1-2=X 3-4=Y", "1,3", false);
    // A file that is only a separator gives no piece yet still reports one separator.
    add("barcode: one page file that is a separator", "barcode", "", 1, false, "m:X", "", "1",
        false);
}

void TestSeparators::pieces() {
    QFETCH(QString, kind);
    QFETCH(QString, handling);
    QFETCH(int, blankMin);
    QFETCH(bool, dropBlank);
    QFETCH(QString, pages);
    QFETCH(QString, expected);
    QFETCH(QString, separators);
    QFETCH(bool, noSeparator);

    SeparatorOptions options;
    // Any kind text other than blank or phrase maps to Barcode.
    options.kind = kind == QStringLiteral("blank")    ? SeparatorKind::Blank
                   : kind == QStringLiteral("phrase") ? SeparatorKind::Phrase
                                                      : SeparatorKind::Barcode;
    // Empty handling text falls through to the kind's default, so rows with '' check the defaults
    // as PlanSeparators applies them.
    options.handling = handling == QStringLiteral("drop")    ? SeparatorHandling::Drop
                       : handling == QStringLiteral("first") ? SeparatorHandling::First
                       : handling == QStringLiteral("last")
                           ? SeparatorHandling::Last
                           : tess::plan::DefaultSeparatorHandling(options.kind);
    options.blankMin = blankMin;
    options.dropBlank = dropBlank;
    const SeparatorPlan result = tess::plan::PlanSeparators(marks(pages), options);
    QCOMPARE(describe(result), expected);
    // ::pages names the helper, because the QFETCH variable pages hides it inside this method.
    QCOMPARE(::pages(result.separatorPages), separators);
    QCOMPARE(result.noSeparator, noSeparator);
}

void TestSeparators::defaultHandling() {
    using tess::plan::DefaultSeparatorHandling;
    QCOMPARE(DefaultSeparatorHandling(SeparatorKind::Blank), SeparatorHandling::Drop);
    QCOMPARE(DefaultSeparatorHandling(SeparatorKind::Phrase), SeparatorHandling::First);
    QCOMPARE(DefaultSeparatorHandling(SeparatorKind::Barcode), SeparatorHandling::Drop);
    // Empty marks with default-constructed options plan no piece.
    QVERIFY(tess::plan::PlanSeparators({}, {}).plan.isEmpty());
}

QTEST_GUILESS_MAIN(TestSeparators)
#include "test_separators.moc"
