// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of each file, made before anything is written, and its checks
// against the rest of the batch, on real folders.
#include "engine/pdftk/pdftkengine.h"
#include "plan/batchplanner.h"
#include "run/batchplan.h"
#include "run/describe.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using tess::plan::BatchPlanner;
using tess::plan::EveryN;
using tess::plan::FilePlan;
using tess::plan::Problem;
using tess::plan::Ranges;
using Kind = tess::plan::Problem::Kind;

// Tests how BatchPlanner plans each file of a batch before anything is written, using real PDFs
// written into a fresh temporary folder for every test: piece names, page bounds, and the problem
// kinds it flags when a piece would replace an input, clash with another file's pieces or fall
// outside the pages. init runs before each test and file() writes a PDF of a chosen page count
// there. A planner is built over the whole input list and plan() is then called per file, so
// earlier calls can affect later ones. Dry-run tests pass plans to DescribeBatch and
// DescribeBatchJson, and hand-cut tests turn a mode's plan into PageCuts, edit them and plan
// again; SplitMode is declared as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(tess::plan::SplitMode)

namespace {

// "name:kind" for every piece with a problem, "name" for the others; "!"
// before the name of a piece that is not written.
QStringList describe(const FilePlan& plan) {
    QStringList lines;
    for (const auto& piece : plan.pieces) {
        // A piece the planner will not write gets a leading "!", so a skipped piece stays visible
        // in the expected list.
        QString line = (piece.write ? QString() : QStringLiteral("!")) + piece.name;
        if (piece.problem)
            line += u':' + QString::number(static_cast<int>(piece.problem.kind));
        lines.append(line);
    }
    return lines;
}

// Gives the same ":N" suffix that describe() appends, so expected rows can be written with enum
// names instead of numbers.
QString kind(Kind k) {
    return u':' + QString::number(static_cast<int>(k));
}

} // namespace

// Each private slot is a test that QTest runs in turn, and each "_data" slot fills the rows its
// namesake fetches with QFETCH.
class TestPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init before every test function and before every data row, so no test sees files
    // left by another.
    void init();

    void boundsAndNames_data();
    void boundsAndNames();
    void inputsAreNeverReplaced_data();
    void inputsAreNeverReplaced();
    void sameNameFromTwoFolders();
    void sameFileListedTwiceIsNoClash();
    void folderChangedDuringFile();
    void everyNPlanNeverExceedsThePages();
    void dryRunDescribesTheBatch();
    void dryRunShowsFileProblemsAndTitles();
    void otherModes_data();
    void otherModes();
    void handCuts_data();
    void handCuts();

private:
    // Owns the temporary folder; replacing it removes the previous one with everything written
    // into it.
    QScopedPointer<QTemporaryDir> m_dir;
    // The "out" folder inside m_dir where planned pieces go; some tests put inputs here on purpose
    // so pieces land beside them.
    QString m_out;
    // Writes a PDF of the given page count under m_dir, creating its parent folders, and returns
    // its full path.
    QString file(const QString& name, int pages = 1);
};

void TestPlan::init() {
    // reset deletes the previous QTemporaryDir, which removes that folder from disk, before taking
    // the new one.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_out = m_dir->filePath(QStringLiteral("out"));
    // The out folder must exist before planning because some tests place inputs in it.
    QVERIFY(QDir().mkpath(m_out));
}

QString TestPlan::file(const QString& name, int pages) {
    const QString path = m_dir->filePath(name);
    // Names such as "in/r.pdf" need their subfolder made before the PDF can be written.
    QDir().mkpath(QFileInfo(path).path());
    testsupport::makePdf(path, pages);
    return path;
}

void TestPlan::boundsAndNames_data() {
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("expected");
    // Two ranges inside a three-page file give two pieces numbered 0001 and 0002 in order, with no
    // problem.
    QTest::newRow("inside") << QStringLiteral("1-2,3-3") << 3
                            << QStringList{QStringLiteral("r-0001.pdf"),
                                           QStringLiteral("r-0002.pdf")};
    // A range past the last page is flagged BeyondFile yet has no "!", so the piece is still
    // planned for writing.
    QTest::newRow("beyond the last page is still written")
        << QStringLiteral("2-5") << 3
        << QStringList{QStringLiteral("r-0001.pdf") + kind(Kind::BeyondFile)};
    // Page 0 counts as outside the file in the same way as a page past the end.
    QTest::newRow("page 0") << QStringLiteral("0-2") << 3
                            << QStringList{QStringLiteral("r-0001.pdf") + kind(Kind::BeyondFile)};
    // A reversed range wholly inside the file is accepted with no problem.
    QTest::newRow("reversed inside")
        << QStringLiteral("3-1") << 3 << QStringList{QStringLiteral("r-0001.pdf")};
    // A reversed range reaching page 9 of three pages is flagged BeyondFile like a forward one.
    QTest::newRow("reversed beyond")
        << QStringLiteral("9-1") << 3
        << QStringList{QStringLiteral("r-0001.pdf") + kind(Kind::BeyondFile)};
    // The unparsable entry "x" yields an unwritten piece with an empty name, yet it still takes
    // number 0001, so the entry "1" becomes r-0002.pdf.
    QTest::newRow("bad entry gives no name")
        << QStringLiteral("x,1") << 3
        << QStringList{QStringLiteral("!"), QStringLiteral("r-0002.pdf")};
}

void TestPlan::boundsAndNames() {
    QFETCH(QString, ranges);
    QFETCH(int, pages);
    QFETCH(QStringList, expected);
    // The input sits under "in/", apart from m_out, so no piece can land on it.
    const QString input = file(QStringLiteral("in/r.pdf"), pages);
    BatchPlanner planner({input});
    const FilePlan plan = planner.plan(input, pages, Ranges{ranges}, m_out);
    QCOMPARE(describe(plan), expected);
    // The plan keeps the page count it was given.
    QCOMPARE(plan.pages, pages);
    for (const auto& piece : plan.pieces) {
        // Only pieces with valid bounds are checked for an output path; the piece of the bad entry
        // has none.
        if (piece.bounds.isValid())
            QCOMPARE(piece.output, m_out + u'/' + piece.name);
    }
}

void TestPlan::inputsAreNeverReplaced_data() {
    // How the batch names the input that sits where a piece would go.
    QTest::addColumn<QString>("how");
    // Listed under exactly the path where the first piece would go.
    QTest::newRow("same path") << QStringLiteral("same");
    // The same file spelt with "/./", "sub/.." and a doubled slash, which resolve to the same
    // place.
    QTest::newRow("doubled slash and dot") << QStringLiteral("dots");
    // Reached through a symbolic link to the out folder.
    QTest::newRow("through a linked folder") << QStringLiteral("link");
    // A different name for the same file, made as a hard link outside the out folder.
    QTest::newRow("a hard link elsewhere") << QStringLiteral("hard");
}

void TestPlan::inputsAreNeverReplaced() {
    QFETCH(QString, how);
    // The input lives in the out folder, so its pieces are planned beside it.
    const QString input = file(QStringLiteral("out/a.pdf"), 4);
    // A seven-page file already sits at the name of the first piece, a-0001.pdf.
    const QString existing = file(QStringLiteral("out/a-0001.pdf"), 7);
    QString listed = existing;
    if (how == QStringLiteral("dots")) {
        listed = m_out + QStringLiteral("/./sub/..//a-0001.pdf");
        // The "sub" folder must exist for the "sub/.." part of the path to resolve.
        QVERIFY(QDir().mkpath(m_out + QStringLiteral("/sub")));
    } else if (how == QStringLiteral("link")) {
        listed = m_dir->filePath(QStringLiteral("linked/a-0001.pdf"));
        // QFile::link makes a symbolic link; "linked" then points at m_out.
        QVERIFY(QFile::link(m_out, m_dir->filePath(QStringLiteral("linked"))));
    } else if (how == QStringLiteral("hard")) {
        listed = m_dir->filePath(QStringLiteral("elsewhere.pdf"));
        // POSIX link() makes a hard link and returns 0 on success.
        QVERIFY(::link(QFile::encodeName(existing).constData(),
                       QFile::encodeName(listed).constData()) == 0);
    }
    BatchPlanner planner({input, listed});
    // EveryN{2} on four pages plans a-0001 and a-0002; whichever way the input was listed, the
    // first piece is detected as that input and is not written.
    const FilePlan plan = planner.plan(input, 4, EveryN{2}, m_out);
    QCOMPARE(describe(plan), (QStringList{QStringLiteral("!a-0001.pdf") + kind(Kind::ReplacesInput),
                                          QStringLiteral("a-0002.pdf")}));
}

void TestPlan::sameNameFromTwoFolders() {
    const QString first = file(QStringLiteral("A/report.pdf"), 25);
    const QString second = file(QStringLiteral("B/report.pdf"), 2);
    BatchPlanner planner({first, second});
    // Planned first: 25 pages by 5 give report-0001 to report-0005, none clashing with anything
    // yet.
    const FilePlan a = planner.plan(first, 25, EveryN{5}, m_out);
    QCOMPARE(a.hasProblems(), false);
    // Two pages by 5 give one piece, report-0001.pdf, the name the first file's first piece
    // already took, so the planner flags ReplacesOtherPieces.
    const FilePlan b = planner.plan(second, 2, EveryN{5}, m_out);
    QCOMPARE(describe(b),
             QStringList{QStringLiteral("report-0001.pdf") + kind(Kind::ReplacesOtherPieces)});
    // The detail names the input whose piece would be replaced.
    QCOMPARE(b.pieces.first().problem.detail, first);
    QVERIFY(b.pieces.first().write); // replacing them stays as designed
}

void TestPlan::sameFileListedTwiceIsNoClash() {
    const QString input = file(QStringLiteral("in/twice.pdf"), 3);
    BatchPlanner planner({input, input});
    // The first call records this file's pieces in the planner.
    planner.plan(input, 3, EveryN{1}, m_out);
    // Planning the same input again does not count its own earlier pieces as a clash, even though
    // it is listed twice.
    QVERIFY(!planner.plan(input, 3, EveryN{1}, m_out).hasProblems());
}

void TestPlan::folderChangedDuringFile() {
    const QString input = file(QStringLiteral("in/m.pdf"), 3);
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    BatchPlanner planner({input});
    FilePlan plan = planner.plan(input, 3, EveryN{1}, m_out);
    // moveRest sends the pieces from index 1 on to the other folder and leaves earlier ones where
    // they were.
    planner.moveRest(plan, 1, other);
    QCOMPARE(plan.pieces.at(0).output, m_out + QStringLiteral("/m-0001.pdf"));
    QCOMPARE(plan.pieces.at(1).output, other + QStringLiteral("/m-0002.pdf"));
    QCOMPARE(plan.pieces.at(2).output, other + QStringLiteral("/m-0003.pdf"));
    // The input itself in the new folder is still protected.
    const QString moved = file(QStringLiteral("other/m-0003.pdf"), 1);
    BatchPlanner second({input, moved});
    FilePlan again = second.plan(input, 3, EveryN{1}, m_out);
    // Moving every piece re-checks them in the new folder, so the third piece is now flagged as
    // replacing that input.
    second.moveRest(again, 0, other);
    QCOMPARE(again.pieces.at(2).problem.kind, Kind::ReplacesInput);
}

void TestPlan::everyNPlanNeverExceedsThePages() {
    const QString input = file(QStringLiteral("in/n.pdf"), 1);
    BatchPlanner planner({input});
    // The piece count follows the page count passed in (5), not the one page of the file on disk.
    QCOMPARE(planner.plan(input, 5, EveryN{1}, m_out).pieces.size(), 5);
    // An N near the largest int still gives one piece for five pages rather than zero or an
    // overflowed count.
    QCOMPARE(planner.plan(input, 5, EveryN{2147483647.0}, m_out).pieces.size(), 1);
}

void TestPlan::dryRunDescribesTheBatch() {
    const QString a = file(QStringLiteral("out/a.pdf"), 3);
    // This second input sits exactly where a's second piece would be written.
    const QString taken = file(QStringLiteral("out/a-0002.pdf"), 1);
    const QString broken = m_dir->filePath(QStringLiteral("broken.pdf"));
    QFile bad(broken);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // A file whose bytes are not a PDF, so the engine cannot read it.
    bad.write("not a PDF\n");
    bad.close();
    tess::engine::PdftkEngine engine;
    // PlanBatch reads each input through the pdftk engine and plans it with the same ranges and
    // output folder.
    const auto batch = tess::run::PlanBatch(
        engine, {a, taken, broken}, Ranges{QStringLiteral("1-1,2-2,3-4")}, m_out, QString());
    // Expected text has one header per file and one indented line per piece; a's second piece
    // shows the taken input's path and is not written, taken's own pieces are named from its base
    // "a-0002", and the unreadable file gets a single line.
    QCOMPARE(tess::run::DescribeBatch(batch),
             (QStringList{
                 a + QStringLiteral(": 3 pages, 3 pieces"),
                 QStringLiteral("  1: pages 1-1 -> ") + m_out + QStringLiteral("/a-0001.pdf"),
                 QStringLiteral("  2: pages 2-2 -> ") + taken +
                     QStringLiteral("  [not written: would replace an input file of this batch]"),
                 QStringLiteral("  3: pages 3-4 -> ") + m_out +
                     QStringLiteral("/a-0003.pdf  [range beyond the file's 3 pages]"),
                 taken + QStringLiteral(": 1 page, 3 pieces"),
                 QStringLiteral("  1: pages 1-1 -> ") + m_out + QStringLiteral("/a-0002-0001.pdf"),
                 QStringLiteral("  2: pages 2-2 -> ") + m_out +
                     QStringLiteral("/a-0002-0002.pdf  [range beyond the file's 1 page]"),
                 QStringLiteral("  3: pages 3-4 -> ") + m_out +
                     QStringLiteral("/a-0002-0003.pdf  [range beyond the file's 1 page]"),
                 broken + QStringLiteral(": cannot be read (the file is not a PDF)")}));
    QVERIFY(tess::run::HasProblems(batch));
    // Nothing was written.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("a-0002.pdf"), QStringLiteral("a.pdf")}));
}

// A file that gives no pieces, a note on all the pieces of a file, a piece's
// bookmark title, and an unreadable file, as text and as JSON.
void TestPlan::dryRunShowsFileProblemsAndTitles() {
    using tess::run::PlannedFile;
    // The name holds U+0085, a C1 control character, to test how names are escaped in text and
    // JSON.
    const QString book = m_dir->filePath(QStringLiteral("book\u0085.pdf"));
    const QString plain = m_dir->filePath(QStringLiteral("plain.pdf"));
    const QString two = m_dir->filePath(QStringLiteral("two.pdf"));
    const QString broken = m_dir->filePath(QStringLiteral("broken.pdf"));
    // None of these four paths is created on disk; plans come from the page counts and facts
    // passed in.
    BatchPlanner planner({book, plain, two, broken});
    tess::plan::FileFacts facts;
    // With Bookmarks{1}, the expected plan starts a second piece at page 2 titled from the first
    // bookmark; the second bookmark adds no piece.
    facts.bookmarks = {{QStringLiteral("Intro\nduction"), 1, 2}, {QStringLiteral("Deep"), 2, 3}};
    QList<PlannedFile> batch(4);
    batch[0].plan = planner.plan(book, 4, tess::plan::Bookmarks{1}, m_out, facts);
    // Empty facts give no bookmarks, so this file is left unsplit with a file problem.
    batch[1].plan = planner.plan(plain, 3, tess::plan::Bookmarks{1}, m_out, {});
    // Three parts asked of two pages give two pieces and a note on the file.
    batch[2].plan = planner.plan(two, 2, tess::plan::Parts{3}, m_out);
    batch[3].plan.input = broken;
    // The broken file has no plan, only its input path and an unreadable kind.
    batch[3].unreadable = {Kind::NotPdf, {}};

    QCOMPARE(
        tess::run::DescribeBatch(batch),
        // The control character in the name shown as an escape.
        (QStringList{
            m_dir->filePath(QStringLiteral("book\\u0085.pdf")) +
                QStringLiteral(": 4 pages, 2 pieces"),
            QStringLiteral("  1: pages 1-1 -> ") + m_out + QStringLiteral("/book\\u0085-0001.pdf"),
            QStringLiteral("  2: pages 2-4 \"Intro duction\" -> ") + m_out +
                QStringLiteral("/book\\u0085-0002-Intro duction.pdf"),
            plain + QStringLiteral(": 3 pages, not split (the document has no bookmarks)"),
            two + QStringLiteral(": 2 pages, 2 pieces  [the file has only 2 pages, one part "
                                 "each]"),
            QStringLiteral("  1: pages 1-1 -> ") + m_out + QStringLiteral("/two-0001.pdf"),
            QStringLiteral("  2: pages 2-2 -> ") + m_out + QStringLiteral("/two-0002.pdf"),
            broken + QStringLiteral(": cannot be read (the file is not a PDF)")}));
    QVERIFY(tess::run::HasProblems(batch));
    // The first file alone has no problems; the batch has them from the other files.
    QVERIFY(!tess::run::HasProblems(batch.mid(0, 1)));

    const QByteArray json = tess::run::DescribeBatchJson(batch);
    // The C1 control of the name is escaped, never written as it is.
    QVERIFY(!json.contains("\xC2\x85"));
    QVERIFY(json.contains("book\\u0085"));
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    QCOMPARE(files.size(), 4);
    // Once parsed, the escaped input decodes back to the real name.
    QCOMPARE(files.at(0)[QStringLiteral("input")].toString(), book);
    const QJsonObject titled = files.at(0)[QStringLiteral("pieces")][1].toObject();
    // The JSON title keeps the newline that the text form replaced with a space.
    QCOMPARE(titled.value(QStringLiteral("title")).toString(), QStringLiteral("Intro\nduction"));
    QCOMPARE(titled.value(QStringLiteral("first")), QJsonValue(2));
    QCOMPARE(titled.value(QStringLiteral("last")), QJsonValue(4));
    const QJsonObject unsplit = files.at(1).toObject();
    // An unsplit file has an empty pieces array and a problem with a kind name and a reason.
    QCOMPARE(unsplit.value(QStringLiteral("pieces")).toArray().size(), 0);
    QCOMPARE(unsplit.value(QStringLiteral("problem"))[QStringLiteral("kind")].toString(),
             QStringLiteral("no_bookmarks"));
    QCOMPARE(unsplit.value(QStringLiteral("problem"))[QStringLiteral("reason")].toString(),
             QStringLiteral("the document has no bookmarks"));
    QCOMPARE(files.at(2)[QStringLiteral("problem")][QStringLiteral("kind")].toString(),
             QStringLiteral("fewer_pages"));
    const QJsonObject unreadable = files.at(3).toObject();
    QCOMPARE(unreadable.value(QStringLiteral("readable")), QJsonValue(false));
    // An unreadable file gives readable false and a null page count.
    QVERIFY(unreadable.value(QStringLiteral("pages")).isNull());
    QCOMPARE(unreadable.value(QStringLiteral("problem"))[QStringLiteral("kind")].toString(),
             QStringLiteral("not_pdf"));
    // The root carries a batch-wide problems flag.
    QCOMPARE(root.value(QStringLiteral("problems")), QJsonValue(true));
}

void TestPlan::otherModes_data() {
    QTest::addColumn<tess::plan::SplitMode>("mode");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("fileProblem");
    using tess::plan::Bookmarks;
    using tess::plan::MaxSize;
    using tess::plan::Parts;
    // Rows with no file problem expect Kind::None, compared as an int.
    const int none = int(Kind::None);
    QTest::newRow("parts") << tess::plan::SplitMode(Parts{2}) << QString()
                           << QStringList{QStringLiteral("r-0001.pdf"),
                                          QStringLiteral("r-0002.pdf")}
                           << none;
    // Nine parts of four pages give one piece per page and FewerPages as the file problem.
    QTest::newRow("more parts than pages: a note")
        << tess::plan::SplitMode(Parts{9}) << QString()
        << QStringList{QStringLiteral("r-0001.pdf"), QStringLiteral("r-0002.pdf"),
                       QStringLiteral("r-0003.pdf"), QStringLiteral("r-0004.pdf")}
        << int(Kind::FewerPages);
    // A pattern without the number gives every piece the same name: the first is written, and each
    // later one is flagged SameNameInRun and skipped.
    QTest::newRow("a pattern without the number: later pieces not written")
        << tess::plan::SplitMode(Parts{3}) << QStringLiteral("{base}-part")
        << QStringList{QStringLiteral("r-part.pdf"),
                       QStringLiteral("!r-part.pdf") + kind(Kind::SameNameInRun),
                       QStringLiteral("!r-part.pdf") + kind(Kind::SameNameInRun)}
        << none;
    // {first} and {last} take each piece's first and last page, so two parts of four pages give
    // p1-2 and p3-4.
    QTest::newRow("a pattern of pages")
        << tess::plan::SplitMode(Parts{2}) << QStringLiteral("{base} p{first}-{last}")
        << QStringList{QStringLiteral("r p1-2.pdf"), QStringLiteral("r p3-4.pdf")} << none;
    // The pattern "x" names out/x.pdf, which is another input of the batch, so both pieces are
    // kept from replacing it.
    QTest::newRow("a pattern naming an input")
        << tess::plan::SplitMode(Parts{2}) << QStringLiteral("x")
        << QStringList{QStringLiteral("!x.pdf") + kind(Kind::ReplacesInput),
                       QStringLiteral("!x.pdf") + kind(Kind::ReplacesInput)}
        << none;
    // No facts are passed here, so the bookmark mode finds none and plans no piece.
    QTest::newRow("no bookmarks") << tess::plan::SplitMode(Bookmarks{1}) << QString()
                                  << QStringList{} << int(Kind::NoBookmarks);
    // Splitting by size has no measure without the builtin engine, so no piece is planned.
    QTest::newRow("size without a way to measure")
        << tess::plan::SplitMode(MaxSize{1000}) << QString() << QStringList{}
        << int(Kind::NeedsBuiltinEngine);
}

void TestPlan::otherModes() {
    QFETCH(tess::plan::SplitMode, mode);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QFETCH(int, fileProblem);
    const QString input = file(QStringLiteral("in/r.pdf"), 4);
    // This one-page input at out/x.pdf is what the "x" pattern row collides with.
    const QString other = file(QStringLiteral("out/x.pdf"), 1);
    tess::plan::PlanOptions options;
    options.namePattern = pattern;
    // The planner takes the name pattern through its options.
    BatchPlanner planner({input, other}, options);
    const FilePlan plan = planner.plan(input, 4, mode, m_out);
    QCOMPARE(int(plan.problem.kind), fileProblem);
    QCOMPARE(describe(plan), expected);
}

void TestPlan::handCuts_data() {
    QTest::addColumn<tess::plan::SplitMode>("mode");
    QTest::addColumn<QString>("edits"); // "cut 2", "join 4", "out 3", "in 3", "pages 7"
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // name:first-last[/left out]
    QTest::addColumn<QStringList>("notes");
    using tess::plan::AtMarks;
    using tess::plan::Parts;
    // An empty string gives an empty list rather than a list holding one empty item.
    const auto list = [](const char* items) {
        return items[0] ? QString::fromLatin1(items).split(u' ') : QStringList();
    };
    // Barcode separators; the mark set in handCuts makes page 3 the separator.
    AtMarks barcodes;
    barcodes.kind = tess::plan::SeparatorKind::Barcode;
    // Unedited cuts render as the mode's own plan, yet any cuts given by hand add the cut_by_hand
    // note.
    QTest::newRow("the mode's plan as it is")
        << tess::plan::SplitMode(EveryN{2}) << QString() << QString()
        << QStringLiteral("1-2, 3-4, 5-6") << list("r-0001.pdf:1-2 r-0002.pdf:3-4 r-0003.pdf:5-6")
        << list("cut_by_hand");
    // A cut number is the last page of a piece: "cut 1" adds a break after page 1 and "join 4"
    // removes the break after page 4, giving 1, 2 and 3-6.
    QTest::newRow("a cut added, one removed: numbered in page order")
        << tess::plan::SplitMode(EveryN{2}) << QStringLiteral("cut 1,join 4") << QString()
        << QStringLiteral("1, 2, 3-6") << list("r-0001.pdf:1-1 r-0002.pdf:2-2 r-0003.pdf:3-6")
        << list("cut_by_hand");
    // Page 6 at the end shortens the piece to 1-5, while page 3 inside it is kept in leftOut and
    // shown after the slash.
    QTest::newRow("a page left out inside a piece and at its end")
        << tess::plan::SplitMode(Parts{1}) << QStringLiteral("out 3,out 6") << QString()
        << QStringLiteral("1-5 without 3") << list("r-0001.pdf:1-5/3") << list("cut_by_hand");
    // Giving back a page left out restores the full piece.
    QTest::newRow("a page left out and given back")
        << tess::plan::SplitMode(Parts{1}) << QStringLiteral("out 3,in 3") << QString()
        << QStringLiteral("1-6") << list("r-0001.pdf:1-6") << list("cut_by_hand");
    // The mode's ranges out of order become cuts that are read back in page order.
    QTest::newRow("ranges out of order come in page order")
        << tess::plan::SplitMode(Ranges{QStringLiteral("5-6, 1-2")}) << QString() << QString()
        << QStringLiteral("1-2, 5-6") << list("r-0001.pdf:1-2 r-0002.pdf:5-6")
        << list("cut_by_hand");
    // With all six pages left out, the cuts render as empty text and no piece is planned, though
    // the note remains.
    QTest::newRow("every page left out: no piece")
        << tess::plan::SplitMode(Parts{2}) << QStringLiteral("out 1,out 2,out 3,out 4,out 5,out 6")
        << QString() << QString() << QStringList() << list("cut_by_hand");
    // The piece beginning at page 4 keeps the match read from page 3, the separator, which is in
    // no piece; pieces without a match are named by number, noted as named_by_number.
    QTest::newRow("matches stay with the page they name")
        << tess::plan::SplitMode(barcodes) << QStringLiteral("cut 4") << QStringLiteral("{match}")
        << QStringLiteral("1-2, 4, 5-6") << list("0001.pdf:1-2 INV-7.pdf:4-4 0003.pdf:5-6")
        << list("cut_by_hand named_by_number");
    // Cuts made for six pages no longer fit a file now said to have seven, so no piece and no note
    // are given.
    QTest::newRow("the file has another page count now")
        << tess::plan::SplitMode(EveryN{2}) << QStringLiteral("pages 7") << QString()
        << QStringLiteral("1-2, 3-4, 5-7") << QStringList() << QStringList();
}

// Pieces cut by hand take the place of the mode's for their file only,
// numbered and named in page order as any plan's.
void TestPlan::handCuts() {
    QFETCH(tess::plan::SplitMode, mode);
    QFETCH(QString, edits);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, notes);
    // A second six-page input checks that hand cuts apply only to the file they are keyed to.
    const QString input = file(QStringLiteral("in/r.pdf"), 6);
    const QString other = file(QStringLiteral("in/s.pdf"), 6);
    tess::plan::FileFacts facts;
    // Page 3 holds the code INV-7: the separator before pages 4-6.
    facts.marks.resize(6);
    facts.marks[2].matched = true;
    facts.marks[2].match = QStringLiteral("INV-7");
    tess::plan::PlanOptions options;
    options.namePattern = pattern;
    BatchPlanner first({input, other}, options);
    // A planner without hand cuts gives the mode's plan as the starting point.
    const FilePlan modePlan = first.plan(input, 6, mode, m_out, facts);
    // CutsOfPlan turns the mode's piece bounds into cuts for six pages.
    tess::plan::PageCuts cuts = tess::plan::CutsOfPlan(
        [&] {
            tess::plan::Plan bounds;
            for (const auto& piece : modePlan.pieces)
                bounds.append(piece.bounds);
            return bounds;
        }(),
        6);
    // Each edit is a word and a page number: cut and join change the breaks, out and in change the
    // left-out pages, and anything else sets the page count.
    for (const QString& edit : edits.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = edit.split(u' ');
        const int number = words.at(1).toInt();
        if (words.at(0) == QStringLiteral("cut"))
            cuts.cuts.insert(number);
        else if (words.at(0) == QStringLiteral("join"))
            cuts.cuts.remove(number);
        else if (words.at(0) == QStringLiteral("out"))
            cuts.out.insert(number);
        else if (words.at(0) == QStringLiteral("in"))
            cuts.out.remove(number);
        else
            cuts.pages = number;
    }
    // The edited cuts render as text before they are used.
    QCOMPARE(cuts.text(), text);
    // Hand cuts are keyed by input path, so only that file's plan is replaced.
    options.byHand.insert(input, cuts);
    // A new planner, so the earlier plan's pieces do not count as clashes.
    BatchPlanner planner({input, other}, options);
    const FilePlan plan = planner.plan(input, 6, mode, m_out, facts);
    QStringList pieces;
    for (const auto& piece : plan.pieces) {
        // Each piece is written as name:first-last, with any left-out pages after a slash.
        QString line = piece.name + u':' + QString::number(int(piece.bounds.firstPage)) + u'-' +
                       QString::number(int(piece.bounds.lastPage));
        if (!piece.bounds.leftOut.isEmpty())
            line += u'/' + tess::plan::PageNumbers(piece.bounds.leftOut);
        pieces.append(line);
    }
    QCOMPARE(pieces, expected);
    QStringList said;
    for (const Problem& note : plan.notes)
        said.append(tess::plan::KindName(note.kind));
    QCOMPARE(said, notes);
    // When the cuts' page count differs from the six being planned, the file problem is
    // InputChanged.
    if (cuts.pages != 6)
        QCOMPARE(plan.problem.kind, Kind::InputChanged);
    // The other file keeps the mode's plan.
    const FilePlan untouched = planner.plan(other, 6, mode, m_out, facts);
    QVERIFY(std::none_of(untouched.notes.cbegin(), untouched.notes.cend(),
                         [](const Problem& note) { return note.kind == Kind::CutByHand; }));
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestPlan)
#include "test_plan.moc"
