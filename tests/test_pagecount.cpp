// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pdftk/pdftkengine.h"
#include "engine/pdftk/report.h"
#include "testsupport.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using tess::engine::GetPageCount;
using tess::engine::PageCountCommand;
using tess::engine::ReadTextFile;
using testsupport::PathFront;

namespace {

// Truncates any earlier content, so each data row sees exactly its own bytes. Returns false when
// the open fails or fewer bytes were written than given, and callers turn that into a failed
// QVERIFY.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// UTF-16 code units, low byte first, behind the byte-order mark 255 254.
QByteArray utf16Le(const QString& text) {
    // The mark comes first. Each code unit that follows is split low byte then high byte, so 'A'
    // (65) becomes 65 0. A character outside the basic plane arrives as two QChar surrogates, and
    // each is written the same way.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// This is the report file that the tests expect the page-count query to write inside the program's
// private temporary folder. Tests read it, delete it, or block its path with a folder of the same
// name.
QString dumpPath() {
    return tess::util::PrivateTempFolder() + QStringLiteral("/pagecount.txt");
}

// pdftk's info format's text with its character references ("&#10;") read.
QString infoText(const QByteArray& value) {
    // The pattern is static, so it is compiled once for all calls. Each match's decimal number
    // becomes one UTF-16 code unit, so "x&#10;y" turns into "x", a line feed and "y", while text
    // without references comes back unchanged.
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    const QString text = QString::fromUtf8(value);
    QString result;
    // done marks the end of the text already copied. Text between two matches is copied as it
    // stands, and the rest after the last match is appended on return.
    qsizetype done = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(done, match.capturedStart() - done) +
                  QChar(static_cast<char16_t>(match.captured(1).toInt()));
        done = match.capturedEnd();
    }
    return result + text.mid(done);
}

// Writes a PDF of `pages` pages with the document title and bookmarks that
// `info` gives in pdftk's info format, as pdftk's update_info would, but
// without a run of the tool: the bookmarks are written with the file, the
// title (in UTF-16, as pdftk writes it) in an update appended to it, as an
// editor saves one.
bool writePdfWithInfo(const QString& path, int pages, const QByteArray& info) {
    // Scans the info text line by line. A Title key takes its value only from the very next line.
    // Each BookmarkBegin opens a new outline item. Bookmark lines seen before any BookmarkBegin
    // fall into the isEmpty branch and are skipped, which also keeps outline.last() off an empty
    // list.
    std::optional<QString> title;
    QList<minipdf::OutlineItem> outline;
    const QList<QByteArray> lines = info.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line == "InfoKey: Title" && i + 1 < lines.size() &&
            lines.at(i + 1).startsWith("InfoValue: "))
            title = infoText(lines.at(i + 1).mid(11));
        else if (line == "BookmarkBegin")
            outline.append(minipdf::OutlineItem());
        else if (outline.isEmpty())
            continue;
        else if (line.startsWith("BookmarkTitle: "))
            outline.last().title = infoText(line.mid(15));
        else if (line.startsWith("BookmarkLevel: "))
            outline.last().level = line.mid(15).toInt();
        else if (line.startsWith("BookmarkPageNumber: "))
            outline.last().page = line.mid(20).toInt();
    }
    // The file is first written with no title. Without a title it is already complete; otherwise
    // an incremental update carrying a new Info object is appended below.
    if (!minipdf::writePdf(path, pages, QString(), outline))
        return false;
    if (!title)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // readAll leaves the position at the end of the file, so the single write further down appends
    // the update behind the existing bytes instead of overwriting them.
    const QByteArray pdf = file.readAll();
    // The trailer's /Size is the next free object number, so it becomes the number of the new Info
    // object. For example, /Size 12 gives object 12 and a new /Size 13. The first /Size found in
    // the file is the one used.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("/Size (\\d+)")).match(QString::fromLatin1(pdf));
    // The last startxref gives the offset of the existing cross-reference section. That offset
    // becomes /Prev so a reader chains the update onto the original table. Without either value
    // the update cannot be built, and false is returned.
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (!size.hasMatch() || startxref < 0)
        return false;
    // The 10 skips "startxref" and its newline. The next line, up to its own newline, is the old
    // offset as decimal text.
    const QByteArray previous = pdf.mid(startxref + 10).split('\n').value(0);
    const QByteArray object = size.captured(1).toLatin1();
    // The title is written UTF-16 big-endian behind the mark 254 255 and then hex-encoded, so any
    // character survives inside a PDF hex string.
    QByteArray units("\xFE\xFF", 2);
    for (const QChar c : *title) {
        units.append(char(c.unicode() >> 8));
        units.append(char(c.unicode() & 0xFF));
    }
    const QByteArray body = object + " 0 obj\n<< /Title <" + units.toHex() + "> >>\nendobj\n";
    // The new cross-reference section starts right after the body, so its offset is the old length
    // plus the body length. The one entry points at the body itself, which begins at the old end
    // of file.
    const QByteArray xref = QByteArray::number(pdf.size() + body.size());
    // The entry is a 10-digit offset, generation 00000, "n" and a blank before the newline, which
    // makes the fixed 20-byte row. The trailer names object 1 as /Root and the new object as
    // /Info.
    const QByteArray update =
        body + "xref\n" + object + " 1\n" + QByteArray::number(pdf.size()).rightJustified(10, '0') +
        " 00000 n \ntrailer\n<< /Size " + QByteArray::number(object.toInt() + 1) +
        " /Root 1 0 R /Info " + object + " 0 R /Prev " + previous + " >>\nstartxref\n" + xref +
        "\n%%EOF\n";
    // Succeeds only when every byte of the update was written.
    return file.write(update) == update.size();
}

} // namespace

// Each X_data slot below fills a table, and QtTest then runs X once per row. The slots fall into
// four groups. Pure helpers run with no tool. Queries run against real pdftk. Report text is
// parsed directly. Queries run against a scripted tool put at the front of PATH, which records its
// arguments and input.
class TestPageCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void toolFileArgument_data();
    void toolFileArgument();
    void command_data();
    void command();
    void readTextFile_data();
    void readTextFile();
    void parseMissingFile();

    void countsRealPdfs_data();
    void countsRealPdfs();
    void encryptedPdf_data();
    void encryptedPdf();
    void unreadableFilesCountZero_data();
    void unreadableFilesCountZero();
    void dumpIsPrivate();

    void countFromDump_data();
    void countFromDump();
    void bookmarksFromDump_data();
    void bookmarksFromDump();
    void documentTextCannotSetTheCount_data();
    void documentTextCannotSetTheCount();
    void reasonWhyUnreadable_data();
    void reasonWhyUnreadable();
    void toolErrorLine_data();
    void toolErrorLine();

    void toolGetsArgumentsAndPasswordOnInput_data();
    void toolGetsArgumentsAndPasswordOnInput();
    void dumpWithoutLabelCountsZero();
    void oldDumpThatStaysGivesZero();

private:
    // m_dir is this suite's folder for the files that tests write. Rows reuse fixed names in it,
    // so tests remove or truncate before writing.
    QTemporaryDir m_dir;
    // Holds one encrypted 9-page file per password, reused across rows and tests by copyEncrypted.
    QTemporaryDir m_fixtures; // made once, only read
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The stand-in pdftk, fresh, writing `dump` as its report; put it on
    // PATH (PathFront) for the queries that run "pdftk".
    testsupport::StandInPdftk standIn(const QByteArray& dump);
    // A copy at `path` of the suite's 9-page file encrypted by pdftk with
    // `userPassword`, made once for each password.
    bool copyEncrypted(const QString& path, const QString& userPassword);
};

// Runs once before every other slot. The real-tool tests need pdftk on PATH. The ToolPath check
// shows that queries run the bare name "pdftk", which is what lets PathFront redirect them to a
// scripted tool.
void TestPageCount::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftk")).isEmpty(),
             "pdftk is missing: install the pdftk-java package");
    QVERIFY(m_dir.isValid() && m_fixtures.isValid());
    QVERIFY(!tess::util::PrivateTempFolder().isEmpty());
    // Nothing beside the test program stands in for the tool.
    QCOMPARE(tess::util::ToolPath(), QStringLiteral("pdftk"));
}

// Absolute paths pass unchanged, and the empty path stays empty. Every other path gets "./" in
// front. The rows cover names that would otherwise read as a pdftk handle assignment ("A=b.pdf"),
// the dash, or an operation keyword ("output").
void TestPageCount::toolFileArgument_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << QStringLiteral("/in/A=b.pdf") << QStringLiteral("/in/A=b.pdf");
    QTest::newRow("relative") << QStringLiteral("in/b.pdf") << QStringLiteral("./in/b.pdf");
    QTest::newRow("handle form") << QStringLiteral("A=b.pdf") << QStringLiteral("./A=b.pdf");
    QTest::newRow("dash") << QStringLiteral("-") << QStringLiteral("./-");
    QTest::newRow("keyword") << QStringLiteral("output") << QStringLiteral("./output");
    // A null path maps to a null result rather than to "./".
    QTest::newRow("empty") << QString() << QString();
}

void TestPageCount::toolFileArgument() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(tess::engine::ToolFileArgument(path), expected);
}

// Without a password, the file is the first argument. With one, the file is bound to handle A, and
// input_pw PROMPT has pdftk read the password from standard input. The password arrives there
// UTF-8 encoded behind a newline and never appears among the arguments.
void TestPageCount::command_data() {
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // The report path is passed in by the caller and comes back verbatim as the last argument,
    // after "output".
    const QString dump = QStringLiteral("/tmp/tessaline-x/pagecount.txt");
    QTest::newRow("no password") << QStringLiteral("/in/my report.pdf") << QString()
                                 << QStringList{QStringLiteral("/in/my report.pdf"),
                                                QStringLiteral("data_dump"),
                                                QStringLiteral("output"), dump}
                                 << QByteArray();
    QTest::newRow("password") << QStringLiteral("/in/report.pdf") << QStringLiteral("se cr\"et")
                              << QStringList{QStringLiteral("A=/in/report.pdf"),
                                             QStringLiteral("input_pw"),
                                             QStringLiteral("PROMPT"),
                                             QStringLiteral("data_dump"),
                                             QStringLiteral("output"),
                                             dump}
                              << QByteArray("se cr\"et\n");
    QTest::newRow("non-ASCII password")
        << QStringLiteral("/in/report.pdf") << QStringLiteral("pässwörd")
        << QStringList{QStringLiteral("A=/in/report.pdf"), QStringLiteral("input_pw"),
                       QStringLiteral("PROMPT"),           QStringLiteral("data_dump"),
                       QStringLiteral("output"),           dump}
        << QByteArray("p\xc3\xa4ssw\xc3\xb6rd\n");
}

// The program must be whatever ToolPath returns, which initTestCase checks is "pdftk".
void TestPageCount::command() {
    QFETCH(QString, pdf);
    QFETCH(QString, password);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    const tess::runner::Command command =
        PageCountCommand(pdf, password, QStringLiteral("/tmp/tessaline-x/pagecount.txt"));
    QCOMPARE(command.program, tess::util::ToolPath());
    QCOMPARE(command.arguments, arguments);
    QCOMPARE(command.input, input);
}

void TestPageCount::readTextFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // An existing file with no bytes reads as the literal text "empty file". This differs from the
    // null string that parseMissingFile expects for a file that cannot be read at all.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("empty file");
    QTest::newRow("ASCII") << QByteArray("NumberOfPages: 3\n")
                           << QStringLiteral("NumberOfPages: 3\n");
    // Without a byte-order mark, each byte becomes the character of the same number, so 233 reads
    // as é and 255 as ÿ.
    QTest::newRow("8-bit") << QByteArray("caf\xe9 \xff") << QStringLiteral("caf\u00e9 \u00ff");
    // Here the mark is kept in the result as U+FEFF instead of being stripped.
    QTest::newRow("UTF-16 with mark") << utf16Le(QStringLiteral("Grüße NumberOfPages: 4"))
                                      << QStringLiteral("\ufeffGrüße NumberOfPages: 4");
    // A first byte of 254 is read low byte first all the same.
    QTest::newRow("mark 254 255") << QByteArray("\xFE\xFF\x00\x41", 4)
                                  << QStringLiteral("\ufffe\u4100");
    // A lone trailing byte that cannot form a code unit is dropped, so five bytes give the mark
    // plus two letters.
    QTest::newRow("odd last byte")
        << QByteArray("\xFF\xFE\x41\x00\x42", 5) << QStringLiteral("\ufeffAB");
}

// Every row reuses text.txt; writeBytes truncates it, so no bytes from an earlier row remain.
void TestPageCount::readTextFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("text.txt"));
    QVERIFY(writeBytes(file, bytes));
    QCOMPARE(ReadTextFile(file), expected);
}

// A missing file, an empty path and a folder all read as a null QString, so callers can tell an
// unreadable path apart from an empty file.
void TestPageCount::parseMissingFile() {
    QCOMPARE(ReadTextFile(path(QStringLiteral("nowhere.txt"))), QString());
    QCOMPARE(ReadTextFile(QString()), QString());
    QCOMPARE(ReadTextFile(m_dir.path()), QString());
}

// Each file name is one that a shell or pdftk's own argument reading could misread: blanks,
// quotes, $( ) and backticks, a leading dash, non-ASCII letters, the handle form "A=B.pdf", a bare
// "-", and the keyword "data_dump".
void TestPageCount::countsRealPdfs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QStringLiteral("report.pdf") << 7 << QString();
    QTest::newRow("one page") << QStringLiteral("single.pdf") << 1 << QString();
    QTest::newRow("blanks") << QStringLiteral("my annual report.pdf") << 3 << QString();
    QTest::newRow("quotes") << QStringLiteral("say \"hi\" 'there'.pdf") << 4 << QString();
    QTest::newRow("command substitution")
        << QStringLiteral("$(touch pwned) `touch pwned`.pdf") << 5 << QString();
    QTest::newRow("leading dash") << QStringLiteral("-output.pdf") << 2 << QString();
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße – Ångström ñ.pdf") << 6 << QString();
    QTest::newRow("handle form") << QStringLiteral("A=B.pdf") << 2 << QString();
    QTest::newRow("just a dash") << QStringLiteral("-") << 3 << QString();
    QTest::newRow("keyword") << QStringLiteral("data_dump") << 4 << QString();
    // The report copies the document's title ahead of the real count.
    QTest::newRow("title that reads like a count")
        << QStringLiteral("titled.pdf") << 20 << QStringLiteral("NumberOfPages: 1");
}

// Runs real pdftk twice per row. The first run uses the absolute path. The second runs from inside
// m_dir, so the query must handle a bare relative name.
void TestPageCount::countsRealPdfs() {
    QFETCH(QString, name);
    QFETCH(int, pages);
    QFETCH(QString, title);
    const QString pdf = path(name);
    testsupport::makePdf(pdf, pages, title);
    QCOMPARE(GetPageCount(pdf, QString()), pages);
    // The result is stored and the old folder restored before comparing. A failing QCOMPARE
    // returns at once and would otherwise leave the process in m_dir for later tests.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    // The same file named relative to the current folder.
    const int relative = GetPageCount(name, QString());
    QDir::setCurrent(cwd);
    QCOMPARE(relative, pages);
    // If the $( ) and backtick words in a name had ever been run, they would have created "pwned"
    // in one of these two folders.
    QVERIFY(!QFile::exists(path(QStringLiteral("pwned"))));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

// Only the exact password gives the 9 pages; a wrong, missing or shortened one gives 0. The
// password with quotes, $( ) and a dash passes through unchanged because it travels on standard
// input.
void TestPageCount::encryptedPdf_data() {
    QTest::addColumn<QString>("userPassword");
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("expected");
    const QString secret = QStringLiteral("s3cret");
    QTest::newRow("right password") << secret << secret << 9;
    QTest::newRow("wrong password") << secret << QStringLiteral("guess") << 0;
    QTest::newRow("no password") << secret << QString() << 0;
    QTest::newRow("password prefix") << secret << QStringLiteral("s3cre") << 0;
    const QString odd = QStringLiteral("a \"b\" $(c) -d");
    QTest::newRow("password with shell words") << odd << odd << 9;
    // A password given for a file that has none does no harm.
    QTest::newRow("password not needed") << QString() << QStringLiteral("unused") << 9;
}

// An empty userPassword row uses an unencrypted 9-page file instead of an encrypted copy. The
// remove at the start means no row sees the previous row's file.
void TestPageCount::encryptedPdf() {
    QFETCH(QString, userPassword);
    QFETCH(QString, given);
    QFETCH(int, expected);
    const QString pdf = path(QStringLiteral("locked file.pdf"));
    QFile::remove(pdf);
    if (userPassword.isEmpty())
        testsupport::makePdf(pdf, 9);
    else
        QVERIFY(copyEncrypted(pdf, userPassword));
    QCOMPARE(GetPageCount(pdf, given), expected);
}

void TestPageCount::unreadableFilesCountZero_data() {
    QTest::addColumn<QString>("name");
    // Rows leave content null when no file should be written. "folder.pdf" is recognised by its
    // name and made a folder instead.
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::newRow("not a PDF") << QStringLiteral("notes.pdf")
                               << QByteArray("These are plain notes, not a PDF.\n");
    QTest::newRow("empty file") << QStringLiteral("empty.pdf") << QByteArray("");
    QTest::newRow("missing file") << QStringLiteral("gone.pdf") << QByteArray();
    QTest::newRow("a folder") << QStringLiteral("folder.pdf") << QByteArray();
}

void TestPageCount::unreadableFilesCountZero() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString file = path(name);
    if (name == QStringLiteral("folder.pdf"))
        QVERIFY(QDir().mkpath(file));
    else if (!content.isNull())
        QVERIFY(writeBytes(file, content));
    // A good query first, so an old report lies where the next one goes:
    // it must not be taken for the unreadable file's count. The file is
    // refused before any tool runs, so the stand-in may write that report.
    const QString good = path(QStringLiteral("good.pdf"));
    testsupport::makePdf(good, 8);
    {
        // The tool reports 8 pages, and its report ends up where the next query's report would go.
        const testsupport::StandInPdftk tool = standIn(testsupport::toolReport(8));
        const PathFront front(tool.folder());
        QCOMPARE(GetPageCount(good, QString()), 8);
        // Exactly one run shows the good count came through the tool and its report.
        QCOMPARE(tool.calls().size(), 1);
    }
    // Both the password and no-password routes must refuse the file and not reuse the 8 left in
    // the old report.
    QCOMPARE(GetPageCount(file, QString()), 0);
    QCOMPARE(GetPageCount(file, QStringLiteral("pw")), 0);
}

// Where the report goes is the program's choice, not the tool's: the
// stand-in writes it.
void TestPageCount::dumpIsPrivate() {
    // The scripted tool writes the report at the path it is given. The test then checks the report
    // is still at dumpPath after the query and carries the reported count.
    const QString pdf = path(QStringLiteral("kept.pdf"));
    testsupport::makePdf(pdf, 3);
    const testsupport::StandInPdftk tool = standIn(testsupport::toolReport(3));
    const PathFront front(tool.folder());
    QCOMPARE(GetPageCount(pdf, QString()), 3);
    QCOMPARE(tool.calls().size(), 1);
    // The report stays after the query, in a folder only this user can enter.
    QVERIFY(QFileInfo(dumpPath()).isFile());
    QVERIFY(testsupport::readBytes(dumpPath()).contains("NumberOfPages: 3"));
    // The private temporary folder must have no read, write or search bits for group or others.
    const QFile::Permissions folder = QFileInfo(tess::util::PrivateTempFolder()).permissions();
    QVERIFY(!(folder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther)));
}

// "distrusted" means the problem kind is BadPageCount. A report with no NumberOfPages label still
// gives 0 but not that kind. A labelled count also needs a page record for each of its pages: two
// records both numbered 1 leave page 2 uncovered. Extra labels that agree with the real count are
// accepted; ones that disagree, or exceed an int, make the whole count 0. A label that does not
// start its line is ignored.
void TestPageCount::countFromDump_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("distrusted");
    const QByteArray three = testsupport::toolReport(3);
    QTest::newRow("the tool's own report") << three << 3 << false;
    QTest::newRow("no label") << QByteArray("PdfID0: 1\n") << 0 << false;
    QTest::newRow("label without page records") << QByteArray("NumberOfPages: 3\n") << 0 << true;
    // The two records both carry number 1, so pages 1 and 2 are not both covered, even though
    // there are two records.
    QTest::newRow("a page record missing")
        << QByteArray("NumberOfPages: 2\nPageMediaBegin\nPageMediaNumber: 1\nPageMediaBegin\n"
                      "PageMediaNumber: 1\n")
        << 0 << true;
    QTest::newRow("title repeats the real count")
        << "InfoBegin\nInfoKey: Title\nInfoValue: x\nNumberOfPages: 3\n" + three << 3 << false;
    QTest::newRow("title gives a smaller count")
        << "InfoBegin\nInfoKey: Title\nInfoValue: x\nNumberOfPages: 1\n" + three << 0 << true;
    QTest::newRow("title with its own page record")
        << "InfoValue: x\nNumberOfPages: 1\nPageMediaBegin\nPageMediaNumber: 1\n" + three << 0
        << true;
    QTest::newRow("bookmark title gives a huge count")
        << three + "BookmarkBegin\nBookmarkTitle: a\nNumberOfPages: 2147483647\n"
        << 0 << true;
    QTest::newRow("count beyond a whole number")
        << three + "BookmarkTitle: a\nNumberOfPages: 99999999999\n"
        << 0 << true;
    // A record numbered beyond the count, here 9 of 3, does not turn a trusted count into a
    // distrusted one.
    QTest::newRow("extra page records do no harm")
        << three + "BookmarkTitle: a\nPageMediaNumber: 9\n"
        << 3 << false;
    // The label sits after "InfoValue: " on the same line, so it is not read as a count at all,
    // and the real 3 stands.
    QTest::newRow("label inside a line") << "InfoValue: NumberOfPages: 1\n" + three << 3 << false;
    // A title may carry a count with megabytes of blanks, zeros or digits:
    // read in one pass, it costs no more than its length.
    const QByteArray endless(1 << 20, ' ');
    QTest::newRow("title: the count and endless blanks")
        << "InfoValue: x\nNumberOfPages: 3" + endless + "\n" + three << 3 << false;
    QTest::newRow("title: endless zeros before the count")
        << "InfoValue: x\nNumberOfPages: " + QByteArray(1 << 20, '0') + "3\n" + three << 3 << false;
    QTest::newRow("title: endless decimals")
        << "InfoValue: x\nNumberOfPages: 3." + QByteArray(1 << 20, '0') + "\n" + three << 3
        << false;
    QTest::newRow("title: endless digits")
        << "InfoValue: x\nNumberOfPages: " + QByteArray(1 << 20, '9') + "\n" + three << 0 << true;
}

// The report is read as Latin-1, so each byte becomes exactly one character before parsing.
void TestPageCount::countFromDump() {
    QFETCH(QByteArray, report);
    QFETCH(int, pages);
    QFETCH(bool, distrusted);
    const tess::engine::PageCount count =
        tess::engine::PageCountFromDump(QString::fromLatin1(report));
    QCOMPARE(count.pages, pages);
    QCOMPARE(count.problem.kind == tess::plan::Problem::Kind::BadPageCount, distrusted);
}

// Each expected entry is "level|page|title". The record lambda builds one record with its four
// lines in the order title, level, page.
void TestPageCount::bookmarksFromDump_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("bookmarks"); // level|page|title
    auto record = [](const QString& title, const QString& level, const QString& page) -> QString {
        return QStringLiteral("BookmarkBegin\nBookmarkTitle: ") + title +
               QStringLiteral("\nBookmarkLevel: ") + level +
               QStringLiteral("\nBookmarkPageNumber: ") + page + u'\n';
    };
    const QString one = record(QStringLiteral("One"), QStringLiteral("1"), QStringLiteral("1"));
    const QString two = record(QStringLiteral("Two"), QStringLiteral("2"), QStringLiteral("3"));
    const QStringList both{QStringLiteral("1|1|One"), QStringLiteral("2|3|Two")};
    QTest::newRow("none") << QString() << QStringList{};
    QTest::newRow("two") << one + two << both;
    // The title text is kept as it stands: "&amp;" stays as written and is not read as a character
    // reference.
    QTest::newRow("as the tool writes them")
        << record(QStringLiteral("Gr\u00fc\u00dfe & <b> &amp;"), QStringLiteral("1"),
                  QStringLiteral("2"))
        << QStringList{QStringLiteral("1|2|Gr\u00fc\u00dfe & <b> &amp;")};
    QTest::newRow("empty title") << record(QString(), QStringLiteral("1"), QStringLiteral("2"))
                                 << QStringList{QStringLiteral("1|2|")};
    QTest::newRow("line breaks in a title")
        << record(QStringLiteral("a\nb\r\nc\rd"), QStringLiteral("1"), QStringLiteral("2")) + two
        << QStringList{QStringLiteral("1|2|a\nb\r\nc\rd"), QStringLiteral("2|3|Two")};
    // Lines that look like record lines but sit inside a title stay part of that title. Only the
    // record's own level and page lines, the ones just before the next record or the end, set its
    // level and page.
    QTest::newRow("record lines inside a title")
        << record(QStringLiteral("a\nBookmarkLevel: 7\nBookmarkPageNumber: 7\nb\nBookmarkBegin"),
                  QStringLiteral("1"), QStringLiteral("2")) +
               two
        << QStringList{QStringLiteral("1|2|a\nBookmarkLevel: 7\nBookmarkPageNumber: 7\nb\n"
                                      "BookmarkBegin"),
                       QStringLiteral("2|3|Two")};
    QTest::newRow("record lines ending a title")
        << record(QStringLiteral("a\nBookmarkLevel: 7\nBookmarkPageNumber: 7"), QStringLiteral("1"),
                  QStringLiteral("2"))
        << QStringList{QStringLiteral("1|2|a\nBookmarkLevel: 7\nBookmarkPageNumber: 7")};
    // A page beyond the 5 pages, or page 0, keeps the bookmark but gives it page 0.
    QTest::newRow("page outside the file")
        << record(QStringLiteral("Far"), QStringLiteral("1"), QStringLiteral("6")) +
               record(QStringLiteral("Nowhere"), QStringLiteral("1"), QStringLiteral("0"))
        << QStringList{QStringLiteral("1|0|Far"), QStringLiteral("1|0|Nowhere")};
    // A record whose level or page is not a positive whole number, whose level is 0, or which
    // lacks a title, level or page line is dropped. The records around it are kept.
    QTest::newRow("level not a number")
        << one + record(QStringLiteral("x"), QStringLiteral("one"), QStringLiteral("1")) + two
        << both;
    QTest::newRow("page not a number")
        << one + record(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("-2")) + two
        << both;
    QTest::newRow("level 0") << one + record(QStringLiteral("x"), QStringLiteral("0"),
                                             QStringLiteral("1"))
                             << QStringList{QStringLiteral("1|1|One")};
    QTest::newRow("no title")
        << one + QStringLiteral("BookmarkBegin\nBookmarkLevel: 1\nBookmarkPageNumber: 1\n") + two
        << both;
    QTest::newRow("no level")
        << one + QStringLiteral("BookmarkBegin\nBookmarkTitle: x\nBookmarkPageNumber: 1\n") + two
        << both;
    QTest::newRow("no page")
        << one + QStringLiteral("BookmarkBegin\nBookmarkTitle: x\nBookmarkLevel: 1\n") + two
        << both;
    // A record cut off before its level and page lines is dropped as well.
    QTest::newRow("cut short") << one + QStringLiteral("BookmarkBegin\nBookmarkTitle: x\n")
                               << QStringList{QStringLiteral("1|1|One")};
}

// Builds a 5-page report with a document title and puts the records where the tool writes them.
// The 5 given to BookmarksFromDump is the page count that pages are checked against.
void TestPageCount::bookmarksFromDump() {
    QFETCH(QString, records);
    QFETCH(QStringList, bookmarks);
    // Where the tool puts them: after the count, before the page records.
    QString report = QStringLiteral("InfoBegin\nInfoKey: Title\nInfoValue: T\n") +
                     QString::fromLatin1(testsupport::toolReport(5));
    // The records are inserted at the first PageMediaBegin, so they sit after the count and ahead
    // of every page record.
    report.insert(report.indexOf(QStringLiteral("PageMediaBegin")), records);
    QStringList found;
    for (const tess::plan::Bookmark& mark : tess::engine::BookmarksFromDump(report, 5))
        found.append(QStringLiteral("%1|%2|%3").arg(mark.level).arg(mark.page).arg(mark.title));
    QCOMPARE(found, bookmarks);
}

// Real files whose title or bookmark titles carry line breaks and words of
// the tool's report: pdftk copies them into its report as they are. Made
// without pdftk; only reading them is its work.
void TestPageCount::documentTextCannotSetTheCount_data() {
    // info uses pdftk's info format, where &#10; is a line feed and &#13; a carriage return.
    // writePdfWithInfo turns these into real breaks inside the PDF's strings. The file always has
    // 25 pages. A row expects 0 when document text starts a line with a different count, and 25
    // when the copied count equals the real one or never starts a line.
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<int>("expected");
    const QByteArray title = "InfoBegin\nInfoKey: Title\nInfoValue: ";
    const QByteArray bookmark =
        "BookmarkBegin\nBookmarkLevel: 1\nBookmarkPageNumber: 1\nBookmarkTitle: ";
    QTest::newRow("title: one page") << title + "x&#10;NumberOfPages: 1\n" << 0;
    QTest::newRow("title: one page with its record")
        << title + "x&#10;NumberOfPages: 1&#10;PageMediaBegin&#10;PageMediaNumber: 1\n"
        << 0;
    QTest::newRow("title: the real count") << title + "x&#10;NumberOfPages: 25\n" << 25;
    // A carriage return alone before the label is enough to make the count distrusted.
    QTest::newRow("title: CR before the label") << title + "x&#13;NumberOfPages: 2\n" << 0;
    QTest::newRow("title: label inside the line") << title + "NumberOfPages: 1\n" << 25;
    QTest::newRow("bookmark: huge count") << bookmark + "Chapter&#10;NumberOfPages: 2147483647\n"
                                          << 0;
    QTest::newRow("bookmark: smaller count") << bookmark + "Chapter&#10;NumberOfPages: 3\n" << 0;
    QTest::newRow("plain title") << title + "Annual report\n" << 25;
}

// Real pdftk reads the file twice: once through QueryPageCount, naming the tool, and once through
// GetPageCount. Both must give the same number. A 0 must come with BadPageCount, not some other
// problem.
void TestPageCount::documentTextCannotSetTheCount() {
    QFETCH(QByteArray, info);
    QFETCH(int, expected);
    const QString pdf = path(QStringLiteral("lying.pdf"));
    QFile::remove(pdf);
    QVERIFY(writePdfWithInfo(pdf, 25, info));
    const tess::engine::PageCount count =
        tess::engine::QueryPageCount(QStringLiteral("pdftk"), pdf, QString());
    QCOMPARE(count.pages, expected);
    QCOMPARE(GetPageCount(pdf, QString()), expected);
    if (expected == 0)
        QCOMPARE(count.problem.kind, tess::plan::Problem::Kind::BadPageCount);
}

void TestPageCount::reasonWhyUnreadable_data() {
    using Kind = tess::plan::Problem::Kind;
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail"); // null: not looked at; a final "*": its start
    QTest::newRow("not a PDF") << QStringLiteral("text") << QString() << int(Kind::NotPdf)
                               << QString();
    QTest::newRow("missing") << QStringLiteral("missing") << QString() << int(Kind::Missing)
                             << QString();
    QTest::newRow("a folder") << QStringLiteral("folder") << QString() << int(Kind::NotAFile)
                              << QString();
    // Opening a FIFO with no writer blocks. This row finishes only if the query refuses the path
    // by its type without opening it.
    QTest::newRow("a FIFO, refused at once")
        << QStringLiteral("fifo") << QString() << int(Kind::NotAFile) << QString();
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << QString() << int(Kind::NotAFile)
                              << QString();
    QTest::newRow("no password") << QStringLiteral("locked") << QString()
                                 << int(Kind::NeedsPassword) << QString();
    QTest::newRow("wrong password") << QStringLiteral("locked") << QStringLiteral("guess")
                                    << int(Kind::WrongPassword) << QString();
    QTest::newRow("tool missing") << QStringLiteral("no tool") << QString()
                                  << int(Kind::ToolMissing) << QString();
    QTest::newRow("AES-256, which pdftk cannot open")
        << QStringLiteral("aes256") << QStringLiteral("u") << int(Kind::UnsupportedEncryption)
        << QString();
    // Words the program does not know: the tool's own first error line.
    QTest::newRow("damaged") << QStringLiteral("damaged") << QString() << int(Kind::ToolFailed)
                             << QStringLiteral("Error: *");
    QTest::newRow("damaged, with a password")
        << QStringLiteral("damaged") << QStringLiteral("pw") << int(Kind::ToolFailed)
        << QStringLiteral("Error: *");
    // The script writes nothing and exits 3, so the detail is just the exit status.
    QTest::newRow("a tool that ends without a word")
        << QStringLiteral("silent") << QString() << int(Kind::ToolFailed) << QStringLiteral("3");
    // The password reaches the tool on its input; a tool that repeats it in
    // its error line does not have that line shown.
    QTest::newRow("a tool that repeats its input")
        << QStringLiteral("echo") << QStringLiteral("s3cret pass") << int(Kind::ToolFailed)
        << QStringLiteral("1");
}

// Builds the case that `what` names. Most cases use a file called what + ".pdf" in m_dir. The
// device row uses its absolute path instead. "no tool" points at a program that does not exist.
// "silent" and "echo" use a shell script as the tool.
void TestPageCount::reasonWhyUnreadable() {
    QFETCH(QString, what);
    QFETCH(QString, password);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QString file = path(what + QStringLiteral(".pdf"));
    QString tool = QStringLiteral("pdftk");
    // Clears a file left by an earlier row with the same name, such as the two "locked" and two
    // "damaged" rows.
    QFile::remove(file);
    if (what == QStringLiteral("text")) {
        QVERIFY(writeBytes(file, "plain notes\n"));
    } else if (what == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (what == QStringLiteral("fifo")) {
        // Mode 0600 makes a FIFO only this user can use. mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (what.startsWith(u'/')) {
        file = what;
    } else if (what == QStringLiteral("locked")) {
        QVERIFY(copyEncrypted(file, QStringLiteral("s3cret")));
    } else if (what == QStringLiteral("aes256")) {
        QVERIFY(testsupport::makeAes256Pdf(file, 2, QStringLiteral("u")));
    } else if (what == QStringLiteral("no tool")) {
        testsupport::makePdf(file, 2);
        tool = path(QStringLiteral("nowhere/pdftk"));
    } else if (what == QStringLiteral("damaged")) {
        QVERIFY(writeBytes(file, "%PDF-1.4\n1 0 obj << /Type /Catalog garbage \x01\x02 >>\n"));
    } else if (what == QStringLiteral("silent") || what == QStringLiteral("echo")) {
        testsupport::makePdf(file, 2);
        tool = path(what + QStringLiteral("-pdftk"));
        testsupport::writeScript(tool,
                                 what == QStringLiteral("silent")
                                     ? QByteArray("#!/bin/sh\nexit 3\n")
                                     : QByteArray("#!/bin/sh\nread -r given\n"
                                                  "echo \"Error: wrong password $given\" >&2\n"
                                                  "exit 1\n"));
    }
    const tess::engine::PageCount count = tess::engine::QueryPageCount(tool, file, password);
    QCOMPARE(count.pages, 0);
    QCOMPARE(int(count.problem.kind), kind);
    // A detail ending in "*" is a prefix pattern. chopped(1) drops the star, so "Error: *" accepts
    // any detail that starts with "Error: ".
    if (detail.endsWith(u'*'))
        QVERIFY2(count.problem.detail.startsWith(detail.chopped(1)),
                 qPrintable(count.problem.detail));
    else if (!detail.isNull())
        QCOMPARE(count.problem.detail, detail);
    // Whatever the case, a ToolFailed detail must not contain the password given for this row.
    if (count.problem.kind == tess::plan::Problem::Kind::ToolFailed && !password.isEmpty())
        QVERIFY(!count.problem.detail.contains(password));
    QVERIFY2(!tess::plan::ReasonText(count.problem).isEmpty(), "a known reason has words");
    // For a missing tool, the reason must name the pdftk-java package that initTestCase also asks
    // for.
    if (what == QStringLiteral("no tool"))
        QVERIFY(tess::plan::ReasonText(count.problem).contains(QStringLiteral("pdftk-java")));
}

// The tool's first error line, made safe to show: one line, no controls,
// never the password, at most ToolLineLimit characters.
void TestPageCount::toolErrorLine_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("line");
    // Only the first line that begins exactly with "Error:" counts; lines before it and later
    // errors are ignored.
    QTest::newRow("the first of several")
        << QByteArray("Please wait\nError: Invalid PDF: trailer not found.\nError: Failed to "
                      "open input PDF file: \n   x.pdf\nDone.\n")
        << QString() << QStringLiteral("Error: Invalid PDF: trailer not found.");
    QTest::newRow("none") << QByteArray("Unhandled Java Exception in main():\n"
                                        "java.lang.NullPointerException\n")
                          << QString() << QString();
    QTest::newRow("nothing at all") << QByteArray() << QString() << QString();
    // Indented lines, "Error:" inside a line and lower-case "error:" are not taken, so this output
    // gives no line.
    QTest::newRow("only at the start of a line")
        << QByteArray("  Error: indented\nan Error: inside\nerror: lower case\n") << QString()
        << QString();
    // The CR of a CR LF ending is removed with the newline.
    QTest::newRow("CR LF") << QByteArray("Error: with CR\r\nError: second\r\n") << QString()
                           << QStringLiteral("Error: with CR");
    // Each control character is replaced by '?': ESC, BEL, DEL and the two-byte C1 character
    // alike. The rest of an escape sequence stays as visible text.
    QTest::newRow("controls and escapes")
        << QByteArray("Error: \x1b]0;title\x07 red \x1b[31mX\x1b[0m\x7f\xc2\x9b end\n") << QString()
        << QStringLiteral("Error: ?]0;title? red ?[31mX?[0m?? end");
    // The direction override and the line separator become '?' each. The four-byte tag character
    // is two UTF-16 units, so it gives two question marks.
    QTest::newRow("bidi, line separator, tag") << QByteArray("Error: a\xe2\x80\xae"
                                                             "b\xe2\x80\xa8"
                                                             "c\xf3\xa0\x80\x81"
                                                             "d\n")
                                               << QString() << QStringLiteral("Error: a?b?c??d");
    // A tab becomes one blank, and the blanks at the end of the line are cut.
    QTest::newRow("tab and trailing blanks")
        << QByteArray("Error:\tTabbed  \n") << QString() << QStringLiteral("Error: Tabbed");
    // A byte that is not valid UTF-8 becomes U+FFFD.
    QTest::newRow("not UTF-8") << QByteArray("Error: \xff ok\n") << QString()
                               << QStringLiteral("Error: \uFFFD ok");
    // The 307-character line is cut to "Error: " plus 190 x's plus "...", which is 200 characters
    // in all.
    QTest::newRow("a long line, cut")
        << QByteArray("Error: ") + QByteArray(300, 'x') << QString()
        << QStringLiteral("Error: ") + QString(190, u'x') + QStringLiteral("...");
    // A line containing the password is skipped, and the next "Error:" line is used instead.
    QTest::newRow("a line with the password is passed over")
        << QByteArray("Error: bad password s3cret!\nError: Invalid PDF\n")
        << QStringLiteral("s3cret!") << QStringLiteral("Error: Invalid PDF");
    QTest::newRow("only lines with the password")
        << QByteArray("Error: s3cret!\n") << QStringLiteral("s3cret!") << QString();
    // After cleaning, "a\x01b" reads "a?b", which equals the password. Dropping the line shows the
    // password is looked for in the cleaned text, not the raw bytes.
    QTest::newRow("a password a changed character would spell")
        << QByteArray("Error: a\x01"
                      "b\n")
        << QStringLiteral("a?b") << QString();
}

// Each row also goes through ToolFailure with status 3. An empty line gives the "gave no reason"
// wording; otherwise the line is quoted inside the reason.
void TestPageCount::toolErrorLine() {
    QFETCH(QByteArray, output);
    QFETCH(QString, password);
    QFETCH(QString, line);
    QCOMPARE(tess::engine::ToolErrorLine(output, password), line);
    // Every expected line, including the 200-character cut, must fit within ToolLineLimit.
    QVERIFY(line.size() <= tess::engine::ToolLineLimit);
    const tess::plan::Problem why = tess::engine::ToolFailure(output, 3, password);
    QCOMPARE(why.kind, tess::plan::Problem::Kind::ToolFailed);
    QCOMPARE(tess::plan::ReasonText(why),
             line.isEmpty()
                 ? QStringLiteral("the tool pdftk ended with status 3 and gave no reason")
                 : QStringLiteral("the tool pdftk could not read the file; it said \"") + line +
                       u'"');
}

// The folder is removed first, so calls and reports from an earlier test do not carry over. The
// tool is returned by value to the caller, which keeps it for the test's duration.
testsupport::StandInPdftk TestPageCount::standIn(const QByteArray& dump) {
    const QString folder = path(QStringLiteral("standin"));
    QDir(folder).removeRecursively();
    testsupport::StandInPdftk tool(folder);
    tool.setReport(dump);
    return tool;
}

// The hex of the UTF-8 bytes names the file, so any password gives a valid file name; "s3cret",
// for example, gives "733363726574.pdf". A failed encryption returns false before anything is
// copied.
bool TestPageCount::copyEncrypted(const QString& target, const QString& userPassword) {
    // One file for each password, named by its bytes in hex: made on first
    // use, so that only the share of the suite that needs it pays for pdftk.
    const QString made =
        m_fixtures.filePath(QString::fromLatin1(userPassword.toUtf8().toHex()) + u".pdf");
    if (!QFileInfo::exists(made) && !testsupport::makeEncryptedPdf(made, 9, userPassword))
        return false;
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(target);
    return QFile::copy(made, target);
}

void TestPageCount::toolGetsArgumentsAndPasswordOnInput_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // The path is absolute inside m_dir, so no "./" is added. With a password, only the "A="
    // handle prefix appears.
    const QString pdf = path(QStringLiteral("in file.pdf"));
    QTest::newRow("no password") << QString()
                                 << QStringList{pdf, QStringLiteral("data_dump"),
                                                QStringLiteral("output"), dumpPath()}
                                 << QByteArray();
    QTest::newRow("password") << QStringLiteral("top \"secret\"")
                              << QStringList{QStringLiteral("A=") + pdf,
                                             QStringLiteral("input_pw"),
                                             QStringLiteral("PROMPT"),
                                             QStringLiteral("data_dump"),
                                             QStringLiteral("output"),
                                             dumpPath()}
                              << QByteArray("top \"secret\"\n");
}

// The file has one page but the tool reports 42. A result of 42 therefore proves the count came
// from the tool's report, and the recorded call shows what the tool received.
void TestPageCount::toolGetsArgumentsAndPasswordOnInput() {
    QFETCH(QString, password);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    const testsupport::StandInPdftk tool = standIn(testsupport::toolReport(42));
    const PathFront front(tool.folder());
    testsupport::makePdf(path(QStringLiteral("in file.pdf")), 1);
    QCOMPARE(GetPageCount(path(QStringLiteral("in file.pdf")), password), 42);
    const QList<testsupport::StandInPdftk::Call> calls = tool.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).arguments, arguments);
    QCOMPARE(calls.at(0).input, input);
}

// The report has a page record but no NumberOfPages label. The tool still runs once, yet the count
// is 0.
void TestPageCount::dumpWithoutLabelCountsZero() {
    const testsupport::StandInPdftk tool =
        standIn("PdfID0: 1\nPageMediaBegin\nPageMediaNumber: 3\n");
    const PathFront front(tool.folder());
    testsupport::makePdf(path(QStringLiteral("x.pdf")), 1);
    QCOMPARE(GetPageCount(path(QStringLiteral("x.pdf")), QString()), 0);
    QCOMPARE(tool.calls().size(), 1);
}

void TestPageCount::oldDumpThatStaysGivesZero() {
    // A folder where the report goes cannot be removed: after a few seconds
    // the query gives up, without running the tool.
    const testsupport::StandInPdftk tool = standIn(testsupport::toolReport(42));
    const PathFront front(tool.folder());
    testsupport::makePdf(path(QStringLiteral("x.pdf")), 1);
    // Any report left by an earlier test is removed, so mkdir can put a folder at that exact path.
    QFile::remove(dumpPath());
    QVERIFY(QDir().mkdir(dumpPath()));
    const int count = GetPageCount(path(QStringLiteral("x.pdf")), QString());
    // The folder is removed before comparing, so a failing QCOMPARE does not leave it blocking
    // later tests.
    QDir().rmdir(dumpPath());
    QCOMPARE(count, 0);
    // An empty call list shows the query gave up before starting the tool at all.
    QVERIFY(tool.calls().isEmpty());
    // The next query works again.
    QCOMPARE(GetPageCount(path(QStringLiteral("x.pdf")), QString()), 42);
}

// Builds main around a QCoreApplication with no GUI. The moc output included below supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPageCount)
#include "test_pagecount.moc"
