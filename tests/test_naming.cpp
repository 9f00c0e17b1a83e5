// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/naming.h"
#include "plan/pieces.h"

#include <QTest>

// Qt Test runs each private slot as a test function; a slot with a matching _data slot runs once
// per row that slot adds, and QFETCH reads the row's values by column name.
class TestNaming : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pieceName_data();
    void pieceName();
    void stripAndExtension_data();
    void stripAndExtension();
    void padNumber_data();
    void padNumber();
    void patternName_data();
    void patternName();
    void titleCutToLimit();
    void matchName_data();
    void matchName();
    void patternError_data();
    void patternError();
    void safeTitle_data();
    void safeTitle();
};

namespace {

// Builds the piece the naming functions take: its number, then the first and last page stored as
// doubles, a default-constructed fourth member and the title. Passing whole pages such as 5 and 9
// lets the {first} and {last} placeholders print as 5 and 9.
tess::plan::SplitPiece Piece(int number, int first, int last, const QString& title = {}) {
    return {number, double(first), double(last), {}, title};
}

} // namespace

// Each row drops the folder, keeps the name up to its last dot and inserts a dash and the number
// padded to four digits before the extension. For example, "/docs/report.pdf" with piece 12 gives
// "report-0012.pdf".
void TestNaming::pieceName_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << QStringLiteral("/docs/report.pdf") << 1
                           << QStringLiteral("report-0001.pdf");
    QTest::newRow("twelfth") << QStringLiteral("/docs/report.pdf") << 12
                             << QStringLiteral("report-0012.pdf");
    // A number wider than four digits is kept whole rather than cut.
    QTest::newRow("five digits") << QStringLiteral("/docs/report.pdf") << 10000
                                 << QStringLiteral("report-10000.pdf");
    QTest::newRow("several dots") << QStringLiteral("/docs/my.report.final.pdf") << 3
                                  << QStringLiteral("my.report.final-0003.pdf");
    QTest::newRow("upper case") << QStringLiteral("/docs/REPORT.PDF") << 1
                                << QStringLiteral("REPORT-0001.PDF");
    // A name that is only a leading dot has no stem to cut, so all of ".pdf" is the base, and
    // "pdf" is still added as the extension.
    QTest::newRow("only leading dot")
        << QStringLiteral("/docs/.pdf") << 1 << QStringLiteral(".pdf-0001.pdf");
    QTest::newRow("no folder") << QStringLiteral("report.pdf") << 2
                               << QStringLiteral("report-0002.pdf");
    // A name without a dot gets "pdf" as its extension.
    QTest::newRow("no dot") << QStringLiteral("/docs/notes") << 1
                            << QStringLiteral("notes-0001.pdf");
    // Only the file name is searched for a dot, so the dot in the folder does not count.
    QTest::newRow("dotted folder, no dot")
        << QStringLiteral("/my.docs/notes") << 1 << QStringLiteral("notes-0001.pdf");
    QTest::newRow("blanks and accents") << QStringLiteral("/d/Année 2024 — draft.pdf") << 7
                                        << QStringLiteral("Année 2024 — draft-0007.pdf");
    // A trailing dot gives an empty extension, so the name ends with the dot.
    QTest::newRow("trailing dot") << QStringLiteral("/d/report.") << 1
                                  << QStringLiteral("report-0001.");
}

// Each row is checked twice: once through MakePieceName directly, and once through MakePatternName
// with an empty pattern, an untitled piece and a 255 limit.
void TestNaming::pieceName() {
    QFETCH(QString, input);
    QFETCH(int, piece);
    QFETCH(QString, expected);
    QCOMPARE(tess::plan::MakePieceName(input, piece), expected);
    // No pattern and no title: the same name.
    QCOMPARE(tess::plan::MakePatternName(QString(), input, Piece(piece, 1, 1), 255), expected);
}

// The rows assume piece 3 spanning pages 5 to 9, as patternName builds it, so {n} gives 0003,
// {first} gives 5 and {last} gives 9.
void TestNaming::patternName_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    const QString report = QStringLiteral("/docs/report.pdf");
    QTest::newRow("usual name with a title")
        << QString() << report << QStringLiteral("Introduction")
        << QStringLiteral("report-0003-Introduction.pdf");
    // Leading blanks and dots go, the slash and colon become dashes, and the line break and tab
    // become blanks before the ends are trimmed, giving "Part 1-2- Résumé".
    QTest::newRow("usual name, title made safe")
        << QString() << report << QStringLiteral(" ..Part 1/2:\nRésumé\t ")
        << QStringLiteral("report-0003-Part 1-2- Résumé.pdf");
    // A title of dots only cleans to nothing, so the name falls back to the one with no title.
    QTest::newRow("usual name, title of dots only")
        << QString() << report << QStringLiteral("...") << QStringLiteral("report-0003.pdf");
    QTest::newRow("every placeholder")
        << QStringLiteral("{base}_{n}_{first}-{last}_{title}") << report << QStringLiteral("Intro")
        << QStringLiteral("report_0003_5-9_Intro.pdf");
    // {n:2} pads the number to two digits, so 3 becomes "03"; with {n:1} it becomes "3".
    QTest::newRow("number width") << QStringLiteral("{base} part {n:2}") << report << QString()
                                  << QStringLiteral("report part 03.pdf");
    QTest::newRow("width one") << QStringLiteral("{n:1}-{base}") << report << QString()
                               << QStringLiteral("3-report.pdf");
    // When the title is empty, the dash written before {title} is dropped with it instead of
    // leaving "report-0003-.pdf".
    QTest::newRow("no title: its separator goes") << QStringLiteral("{base}-{n}-{title}") << report
                                                  << QString() << QStringLiteral("report-0003.pdf");
    // Literal text and the case of the input's extension are kept, so "/d/Book.PDF" gives "Book"
    // followed by ".PDF".
    QTest::newRow("text kept as written")
        << QStringLiteral("Chapter {n:1} of {base}") << QStringLiteral("/d/Book.PDF") << QString()
        << QStringLiteral("Chapter 3 of Book.PDF");
    QTest::newRow("input without a dot")
        << QStringLiteral("{base}-{first}") << QStringLiteral("/d/notes") << QString()
        << QStringLiteral("notes-5.pdf");
    // A pattern that would give an empty name gets the padded number in its place.
    QTest::newRow("only a missing title: the number stands in")
        << QStringLiteral("{title}") << report << QString() << QStringLiteral("0003.pdf");
    QTest::newRow("lone brace kept")
        << QStringLiteral("{base}{") << report << QString() << QStringLiteral("report{.pdf");
    // A title equal to a reserved Windows device name gets "_" after the device part, before any
    // dot, so "LPT1.old" gives "LPT1_.old". "CONTENTS" only begins with "CON" and is kept as it
    // is.
    QTest::newRow("a device name gets a mark")
        << QStringLiteral("{title}") << report << QStringLiteral("con")
        << QStringLiteral("con_.pdf");
    QTest::newRow("a device name before a dot")
        << QStringLiteral("{title}") << report << QStringLiteral("LPT1.old")
        << QStringLiteral("LPT1_.old.pdf");
    QTest::newRow("not a device name")
        << QStringLiteral("{title}") << report << QStringLiteral("CONTENTS")
        << QStringLiteral("CONTENTS.pdf");
}

void TestNaming::patternName() {
    QFETCH(QString, pattern);
    QFETCH(QString, input);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    // The 255 passed last is the limit on the name; these rows stay well below it.
    QCOMPARE(tess::plan::MakePatternName(pattern, input, Piece(3, 5, 9, title), 255), expected);
}

// What a separator page said names its piece through the same cleaning as a
// title; a page that said nothing gives the number.
void TestNaming::matchName_data() {
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("expected");
    // With the pattern "inv-{match}", the match text takes the place of {match}.
    QTest::newRow("a code") << QStringLiteral("INV-2001") << QStringLiteral("inv-INV-2001.pdf");
    QTest::newRow("nothing said: the number") << QString() << QStringLiteral("inv-0003.pdf");
    // The leading dots are dropped and the slash becomes a dash, so "../x" gives "-x".
    QTest::newRow("a way up and out") << QStringLiteral("../x") << QStringLiteral("inv--x.pdf");
    QTest::newRow("a slash alone") << QStringLiteral("/") << QStringLiteral("inv--.pdf");
    // The run of \x01 and ESC becomes a single blank, and the line break becomes another, so the
    // printable "[2J" stays between them.
    QTest::newRow("control characters")
        << QStringLiteral("A\x01\x1b[2J\nB") << QStringLiteral("inv-A [2J B.pdf");
    // The match text is limited to 120 bytes of UTF-8: 300 one-byte "x" keep 120 characters, while
    // 300 two-byte "é" keep 60 characters, which is 120 bytes cut on a character boundary.
    QTest::newRow("300 characters: 120 bytes kept")
        << QString(300, u'x')
        << QStringLiteral("inv-") + QString(120, u'x') + QStringLiteral(".pdf");
    QTest::newRow("300 two-byte characters: 60 kept")
        << QString(300, u'é')
        << QStringLiteral("inv-") + QString(60, u'é') + QStringLiteral(".pdf");
}

void TestNaming::matchName() {
    QFETCH(QString, match);
    QFETCH(QString, expected);
    // The match is set after building the untitled piece 3, so only {match} or the number can fill
    // the name.
    tess::plan::SplitPiece piece = Piece(3, 5, 9);
    piece.match = match;
    QCOMPARE(tess::plan::MakePatternName(QStringLiteral("inv-{match}"), QStringLiteral("/d/s.pdf"),
                                         piece, 255),
             expected);
}

void TestNaming::titleCutToLimit() {
    // A long title of two-byte characters is cut on a character, so the name
    // stays within the limit and is still valid text.
    const QString title(300, QChar(0x00E9));
    // The empty pattern puts the title inside the default name, while the second pattern puts the
    // title first. In both cases the cut must land in the title and keep what follows it.
    for (const QString& pattern : {QString(), QStringLiteral("{title} ({base})")}) {
        const QString name = tess::plan::MakePatternName(pattern, QStringLiteral("/d/report.pdf"),
                                                         Piece(1, 1, 2, title), 255);
        const QByteArray bytes = name.toUtf8();
        // The lower bound of 250 shows the title is cut close to the limit and not shortened by
        // far more than the two-byte characters need.
        QVERIFY2(bytes.size() <= 255 && bytes.size() >= 250, bytes.constData());
        QCOMPARE(QString::fromUtf8(bytes), name);
        // What follows the title must survive the cut: ".pdf" for the default name, or "
        // (report).pdf" for the pattern.
        QVERIFY(name.endsWith(pattern.isEmpty() ? QStringLiteral(".pdf")
                                                : QStringLiteral(" (report).pdf")));
    }
}

void TestNaming::patternError_data() {
    QTest::addColumn<QString>("pattern");
    // An empty error column means the pattern must be accepted, and any other value must appear in
    // the error text.
    QTest::addColumn<QString>("error"); // a word of the error; "" for none
    QTest::newRow("usual names") << QString() << QString();
    // Any placeholder may appear, and {n} may take a width such as 9.
    QTest::newRow("all placeholders")
        << QStringLiteral("{base}-{n:9}-{first}-{last}-{title}") << QString();
    QTest::newRow("slash") << QStringLiteral("{base}/{n}") << QStringLiteral("\"/\"");
    QTest::newRow("hidden") << QStringLiteral(".{n}") << QStringLiteral("hidden");
    QTest::newRow("unknown") << QStringLiteral("{base}-{page}") << QStringLiteral("{page}");
    // Only {n} takes a width; {base:3} is refused and named in the message.
    QTest::newRow("width of another") << QStringLiteral("{base:3}") << QStringLiteral("{base:3}");
    // A width of zero is refused in a pattern, even though PadNumber itself accepts width 0.
    QTest::newRow("width zero") << QStringLiteral("{n:0}") << QStringLiteral("{n:0}");
    QTest::newRow("unclosed") << QStringLiteral("{base}-{n") << QStringLiteral("without");
    // A "}" with no opening brace is reported with the same word, "without", as an unclosed "{".
    QTest::newRow("stray close") << QStringLiteral("{base}}") << QStringLiteral("without");
    QTest::newRow("control character") << QStringLiteral("a\nb") << QStringLiteral("control");
}

void TestNaming::patternError() {
    QFETCH(QString, pattern);
    QFETCH(QString, error);
    const QString found = tess::plan::NamePatternError(pattern);
    if (error.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(error), qPrintable(found));
}

void TestNaming::safeTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Introduction") << QStringLiteral("Introduction");
    // Both the slash and the backslash become dashes.
    QTest::newRow("slashes") << QStringLiteral("A/B\\C") << QStringLiteral("A-B-C");
    // CR LF, runs of blanks and U+2028 all collapse to single blanks.
    QTest::newRow("line breaks and runs of blanks")
        << QStringLiteral("One\r\n  Two\u2028Three") << QStringLiteral("One Two Three");
    QTest::newRow("leading dots") << QStringLiteral("..hidden") << QStringLiteral("hidden");
    // Only the leading dots are removed; "/../etc" then has its slashes turned into dashes, giving
    // "-..-etc".
    QTest::newRow("parent folder") << QStringLiteral("../../etc") << QStringLiteral("-..-etc");
    QTest::newRow("escape") << QStringLiteral("a\x1b[31mb") << QStringLiteral("a [31mb");
    // Trimming the blanks and dropping the leading dot leaves an empty string.
    QTest::newRow("nothing left") << QStringLiteral(" . ") << QString();
    // What FAT and NTFS refuse, and what would make a name show as another.
    QTest::newRow("what shared disks refuse")
        << QStringLiteral("A: \"B\" <C> | D? E*") << QStringLiteral("A- 'B' _C_ - D_ E_");
    // U+202E is removed outright, with no blank left in its place, so the characters show in their
    // stored order.
    QTest::newRow("direction override dropped")
        << QStringLiteral("abc\u202Etxt.exe") << QStringLiteral("abctxt.exe");
    // The bidirectional isolates, zero-width characters, U+FEFF and U+2060 are all removed without
    // leaving a blank.
    QTest::newRow("isolates and zero-width characters dropped")
        << QStringLiteral("a\u2066b\u2069c\u200Bd\u200De\uFEFFf\u2060g")
        << QStringLiteral("abcdefg");
}

void TestNaming::safeTitle() {
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(tess::plan::SafeTitle(title), expected);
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
    // The two functions disagree on a leading dot: StripExtension keeps ".pdf" whole, while
    // GetExtension still returns "pdf".
    QTest::newRow("leading dot") << QStringLiteral(".pdf") << QStringLiteral(".pdf")
                                 << QStringLiteral("pdf");
    QTest::newRow("dot at position 2")
        << QStringLiteral("a.pdf") << QStringLiteral("a") << QStringLiteral("pdf");
    // Without a dot, GetExtension returns the whole name, not an empty string.
    QTest::newRow("no dot") << QStringLiteral("notes") << QStringLiteral("notes")
                            << QStringLiteral("notes");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestNaming::stripAndExtension() {
    QFETCH(QString, name);
    QFETCH(QString, stripped);
    QFETCH(QString, extension);
    QCOMPARE(tess::plan::StripExtension(name), stripped);
    QCOMPARE(tess::plan::GetExtension(name), extension);
}

void TestNaming::padNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << 4 << QStringLiteral("0001");
    QTest::newRow("12") << 12 << 4 << QStringLiteral("0012");
    QTest::newRow("123") << 123 << 4 << QStringLiteral("0123");
    QTest::newRow("1234") << 1234 << 4 << QStringLiteral("1234");
    // A number wider than the width is kept whole.
    QTest::newRow("12345") << 12345 << 4 << QStringLiteral("12345");
    QTest::newRow("zero") << 0 << 4 << QStringLiteral("0000");
    // The minus sign counts toward the width, so "-1" gets two zeros in front of it, giving
    // "00-1".
    QTest::newRow("negative") << -1 << 4 << QStringLiteral("00-1");
    QTest::newRow("width 0") << 5 << 0 << QStringLiteral("5");
}

void TestNaming::padNumber() {
    QFETCH(int, number);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(tess::plan::PadNumber(number, width), expected);
}

// Creates a main that runs TestNaming without a GUI application. The .moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNaming)
#include "test_naming.moc"
