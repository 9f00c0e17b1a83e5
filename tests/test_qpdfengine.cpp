// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/inputfile.h"
#include "engine/pdftk/pdftkengine.h"
#include "engine/qpdf/qpdfengine.h"
#include "engine/qpdf/trimresources.h"
#include "hostilepdf.h"
#include "testsupport.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using minipdf::OutlineItem;
using minipdf::Target;
using tess::engine::Outline;
using tess::engine::PageCount;
using tess::engine::PdftkEngine;
using tess::engine::PieceJob;
using tess::engine::PieceOutcome;
using tess::engine::QpdfEngine;
using tess::plan::Bookmark;
using tess::plan::Problem;
using Kind = tess::plan::Problem::Kind;
namespace qpdftexts = tess::engine::qpdftexts;
using testsupport::pagesOf;

// Lets QTest data columns and QFETCH carry a Problem::Kind, a whole Problem and a list of
// OutlineItem; addColumn and QFETCH on these types need them registered with Qt's meta-type system
// first.
Q_DECLARE_METATYPE(Problem::Kind)
Q_DECLARE_METATYPE(tess::plan::Problem)
Q_DECLARE_METATYPE(QList<minipdf::OutlineItem>)

namespace tess::engine {
// QCOMPARE on two Problems prints both sides through this overload when they differ: the kind as
// its integer and the detail in quotes, such as kind 3, detail "12". QTest::toString hands back a
// newly allocated copy, which QTest frees once it has printed it.
char* toString(const Problem& problem) {
    return QTest::toString(
        QStringLiteral("kind %1, detail \"%2\"").arg(int(problem.kind)).arg(problem.detail));
}
} // namespace tess::engine

namespace {

// The passwords of the encrypted fixtures.
const QString User = QStringLiteral("user-pw");
const QString Owner = QStringLiteral("owner-pw");

// The outcome of one external tool call. code stays -1 when the tool did not finish within the
// wait or did not exit normally, so every check for code == 0 fails in those cases too.
struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the tool and waits up to 60 seconds for it. On timeout the default Run comes back, with
// code -1 and no output; otherwise the exit code and both streams are read only after the tool has
// ended.
Run run(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // Closing standard input at once means a tool that reads it sees end of input instead of
    // waiting for the whole minute.
    tool.closeWriteChannel();
    Run result;
    if (!tool.waitForFinished(60000))
        return result;
    // A crash gives -1 even when exitCode() would read 0, so it never passes as success.
    result.code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.out = tool.readAllStandardOutput();
    result.err = tool.readAllStandardError();
    return result;
}

// A tool call given as the program and its arguments.
Run runCall(const QStringList& call) {
    // The list must hold at least the program; the rest becomes its arguments.
    return run(call[0], call.mid(1));
}

// Runs tool calls a few at a time (pdftk spends most of its time starting).
QList<Run> runAll(const QList<QStringList>& calls) {
    QList<Run> results;
    for (qsizetype start = 0; start < calls.size(); start += 4) {
        std::vector<std::future<Run>> running;
        for (const QStringList& call : calls.mid(start, 4))
            running.push_back(std::async(std::launch::async, [call] { return runCall(call); }));
        for (auto& one : running)
            results.append(one.get());
    }
    return results;
}

// Builds a pdftk command that copies `range` of `input` into `output`. With a password the input
// gets handle A and its password through input_pw: ("in.pdf", "pw", "6-4", "out.pdf") gives pdftk
// A=in.pdf input_pw A=pw cat 6-4 output out.pdf. The range text is passed as it is, so a falling
// range asks pdftk for the pages in reverse.
QStringList pdftkCall(const QString& input, const QString& password, const QString& range,
                      const QString& output) {
    QStringList call{QStringLiteral("pdftk")};
    if (password.isEmpty())
        call << input;
    else
        call << QStringLiteral("A=") + input << QStringLiteral("input_pw")
             << QStringLiteral("A=") + password;
    return call << QStringLiteral("cat") << range << QStringLiteral("output") << output;
}

// Opens a file made by makePdf with qpdf's library, lets `change` edit it and
// writes the result to `to`.
void rewrite(const QString& from, const QString& to, const std::function<void(QPDF&)>& change) {
    // processFile throws on a file qpdf cannot read, which ends the test that called rewrite.
    QPDF pdf;
    pdf.processFile(QFile::encodeName(from).constData());
    // Edits land in the in-memory document only; nothing reaches disk until the writer below runs.
    change(pdf);
    // The writer keeps the name's pointer until write() (it seeds the file's
    // ID with it), so the bytes must outlive it.
    const QByteArray output = QFile::encodeName(to);
    QPDFWriter writer(pdf, output.constData());
    writer.write();
}

// Builds an object from PDF syntax text; used for every dictionary and array literal in the
// fixtures.
QPDFObjectHandle parse(const char* text) {
    return QPDFObjectHandle::parse(text);
}

// The first group of every line of `text` that `line` matches.
QStringList matches(const QByteArray& text, const QString& line) {
    // MultilineOption lets ^ and $ match at each line of a multi-line report. With the text
    // "InfoKey: Title\nInfoKey: Author" and the pattern ^InfoKey: (.*)$ the result is Title,
    // Author.
    const QRegularExpression pattern(line, QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = pattern.globalMatch(QString::fromUtf8(text)); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

// What pdfinfo says of each page: sizes, turn and boxes, in order.
QStringList pageShapes(const QString& pdf) {
    // -f 1 -l 100000 makes pdfinfo list every page of any file up to that many pages, and -box
    // adds each page's box lines to its size and turn.
    const Run info = run(QStringLiteral("pdfinfo"),
                         {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                          QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    // Only the per-page lines, the page count and the PDF version are kept; producer, dates and
    // other details that differ between two tools' pieces drop out of the comparison.
    QStringList shapes =
        matches(info.out, QStringLiteral("^(Page +\\d+ .*|Pages:.*|PDF version:.*)$"));
    for (QString& shape : shapes)
        shape = shape.simplified();
    return shapes;
}

// The text of each page, as pdftotext reads it.
QStringList pageTexts(const QString& pdf) {
    // "-" sends the text to standard output. pdftotext ends every page with a form feed, so
    // splitting on it leaves one element per page plus an empty last one, removed below.
    const Run text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QStringList pages = QString::fromUtf8(text.out).split(u'\f');
    // Only a trailing element that is blank is removed; a blank page in the middle stays, as an
    // empty string, so page positions still line up.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// The values of one label in what a pdftk report (such as dump_data_utf8)
// says of `pdf`.
QStringList pdftkReport(const QString& pdf, const QString& report, const QString& label) {
    // Runs pdftk with the file and the report name, then keeps the text after "label: " on each
    // line that starts with the label.
    const Run dump = run(QStringLiteral("pdftk"), {pdf, report});
    return matches(dump.out, QStringLiteral("^") + label + QStringLiteral(": (.*)$"));
}

// The document information keys that pdftk reports, sorted.
QStringList infoKeys(const QString& pdf) {
    // Sorted, so the comparison does not depend on the order pdftk lists the keys in.
    QStringList keys =
        pdftkReport(pdf, QStringLiteral("dump_data_utf8"), QStringLiteral("InfoKey"));
    keys.sort();
    return keys;
}

bool qpdfCheckPasses(const QString& pdf) {
    // Only exit status 0 counts as passing; a check that timed out or crashed gives -1 and fails.
    const Run check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    return check.code == 0;
}

QByteArray replaceOnce(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
    // Only the first occurrence is replaced. When `from` is absent the result is an empty array,
    // so a fixture made from it is an empty file, not an unchanged copy; the QVERIFY around
    // writeFile still passes in that case.
    const qsizetype at = bytes.indexOf(from);
    return at < 0 ? QByteArray() : bytes.replace(at, from.size(), to);
}

// Bookmarks as "level|page|title" lines, for comparisons that show them.
QStringList shown(const Outline& outline) {
    QStringList lines;
    for (const Bookmark& mark : outline.bookmarks)
        lines.append(QStringLiteral("%1|%2|%3").arg(mark.level).arg(mark.page).arg(mark.title));
    return lines;
}

QStringList shown(const QList<OutlineItem>& items) {
    // Items are turned into Bookmarks and formatted by the overload above, so expected items and
    // an engine's outline compare in one format. The target is dropped: how a destination names
    // its page does not enter the comparison.
    Outline outline;
    for (const OutlineItem& item : items)
        outline.bookmarks.append({item.title, item.level, item.page});
    return shown(outline);
}

// The outline of the split tests: nested three deep, two items on page 8,
// one without a destination above one with, each way of naming a page.
QList<OutlineItem> bookOutline() {
    // Each item is title, level, page and how its destination names the page. B.2, with page 0, is
    // the item without a destination; its child B.2.a has one. Part B and B.1 both point at page
    // 8, and the last title holds non-ASCII letters and characters special in markup.
    return {
        {QStringLiteral("Front"), 1, 1, Target::Explicit},
        {QStringLiteral("Part A"), 1, 2, Target::Explicit},
        {QStringLiteral("A.1"), 2, 3, Target::Named},
        {QStringLiteral("A.1.a"), 3, 4, Target::GoTo},
        {QStringLiteral("A.1.b"), 3, 5, Target::Explicit},
        {QStringLiteral("A.2"), 2, 6, Target::OldNamed},
        {QStringLiteral("Part B"), 1, 8, Target::Explicit},
        {QStringLiteral("B.1"), 2, 8, Target::Explicit},
        {QStringLiteral("B.2"), 2, 0, Target::Explicit},
        {QStringLiteral("B.2.a"), 3, 9, Target::Explicit},
        {QStringLiteral("Gr\u00fc\u00dfe & <Ende>"), 1, 12, Target::Explicit},
    };
}

// The /Font and /XObject names of page `page` (from 0) of a PDF, as
// "Font /F1" and "XObject /Im1", sorted.
QStringList resourceNames(const QString& pdf, size_t page = 0) {
    // Only the page's own /Resources entry is read, not one inherited from the page tree; the
    // fixtures here set it on every page.
    QPDF file;
    file.processFile(QFile::encodeName(pdf).constData());
    std::vector<QPDFObjectHandle> pages = file.getAllPages();
    QPDFObjectHandle resources = pages[page].getKey("/Resources");
    QStringList names;
    for (const char* kind : {"/Font", "/XObject"}) {
        // Both kinds are looked up in the page's resources; a kind that is absent or not a
        // dictionary is skipped, so a page without images yields only its fonts.
        QPDFObjectHandle held = resources.getKey(kind);
        if (!held.isDictionary())
            continue;
        for (const std::string& key : held.getKeys())
            names.append(QString::fromLatin1(kind + 1) + u' ' + QString::fromStdString(key));
    }
    names.sort();
    return names;
}

// The label of every page of a PDF as a viewer shows it ("iv", "A-2"), for
// the decimal and lower-case roman styles; "" without labels.
QStringList pageLabels(const QString& pdf) {
    QPDF file;
    file.processFile(QFile::encodeName(pdf).constData());
    // The helper resolves the /PageLabels number tree and, for a given page, hands back a label
    // dictionary whose /St is that page's own number in its range.
    QPDFPageLabelDocumentHelper labels(file);
    QStringList shown;
    const size_t pages = file.getAllPages().size();
    for (size_t page = 0; page < pages; ++page) {
        // With labels "0 << /S /r >> 3 << /S /D >>", page index 1 gets /S /r and /St 2, shown
        // "ii"; page index 4 gets /S /D and /St 2, shown "2".
        QPDFObjectHandle label = labels.getLabelForPage(qint64(page));
        // A page with no label dictionary, as in a file without /PageLabels, is shown as an empty
        // string.
        if (!label.isDictionary()) {
            shown.append(QString());
            continue;
        }
        const long long number = label.getKey("/St").getIntValueAsInt();
        // The /P prefix comes first, so /S /D /P (A-) with /St 2 reads "A-2".
        QString text = label.getKey("/P").isString()
                           ? QString::fromStdString(label.getKey("/P").getUTF8Value())
                           : QString();
        QPDFObjectHandle style = label.getKey("/S");
        // Only decimal and lower-case roman are turned into numbers; any other style shows just
        // the prefix.
        if (style.isNameAndEquals("/D")) {
            text += QString::number(number);
        } else if (style.isNameAndEquals("/r")) {
            // The table covers numbers up to 7, enough for the roman range of these fixtures,
            // which ends at "iii".
            static const char* const roman[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii"};
            text += QString::fromLatin1(roman[number]);
        }
        shown.append(text);
    }
    return shown;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // Truncates any earlier content. True only when every byte was written; an empty array gives
    // an empty file and true, since write then returns 0.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Where this process's descriptor on `file` stands; -1 while there is none.
// The engine reads an input through a descriptor of its own, so a position
// that moves tells that its work on the file is under way.
qint64 readPosition(const QString& file) {
    // Symlinks in the path are resolved so the name can match what /proc/self/fd entries point to.
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Each descriptor's link target is compared with the file; the first that matches and has a
    // readable "pos:" line in its fdinfo gives the answer.
    for (const QString& fd :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // symLinkTarget of /proc/self/fd/N is the file that descriptor has open.
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n')) {
            // The fdinfo line reads "pos: 4096"; the number after the label is the descriptor's
            // current offset.
            if (line.startsWith("pos:"))
                return line.mid(4).trimmed().toLongLong();
        }
    }
    return -1;
}

// The reading end of a FIFO that a piece is written into, on a thread of its
// own: one page of the pipe every 10 ms until letGo(), then the rest at once.
// Writing the piece goes on, but slowly enough for the engine's 100 ms ticks
// to come while it is under way, whatever the machine's speed.
class SlowReader {
public:
    // m_thread is declared last, so it is built after the name, mutex, condition and flags it uses
    // are ready; the reading thread starts here.
    explicit SlowReader(const QString& fifo)
        : m_fifo(QFile::encodeName(fifo)), m_thread([this] { read(); }) {}
    // The reader must be let go before joining, else its paced loop would keep waiting on the
    // writer.
    ~SlowReader() {
        letGo();
        // Opening a FIFO waits for its other end: one the writer never came
        // to is opened here.
        while (!m_opened) {
            // A non-blocking open for writing on a FIFO fails while no reader has it open, and
            // otherwise lets the reader thread's blocking open return. The loop repeats until
            // read() has marked m_opened, after which join cannot wait forever on an open the
            // engine never matched.
            const int end = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0)
                ::close(end);
            std::this_thread::yield();
        }
        m_thread.join();
    }
    SlowReader(const SlowReader&) = delete;
    SlowReader& operator=(const SlowReader&) = delete;

    // Setting the flag under the mutex means the reader, which checks it only while holding the
    // lock, either sees it before it starts waiting or is woken by the notify.
    void letGo() {
        {
            const std::lock_guard guard(m_mutex);
            m_go = true;
        }
        m_wake.notify_all();
    }

private:
    void read() {
        // Blocks until a writer opens the FIFO, the engine or the destructor.
        const int fd = ::open(m_fifo.constData(), O_RDONLY | O_CLOEXEC);
        // Set even when the open failed, so the destructor's loop ends in every case.
        m_opened = true;
        if (fd < 0)
            return;
        char page[4096];
        std::unique_lock lock(m_mutex);
        // wait_for with a predicate returns true once m_go is set, ending the paced loop; after 10
        // ms without it, it returns false and one read of up to 4096 bytes follows, about 400 KB a
        // second at most.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_go; })) {
            // The lock is dropped around the read, so letGo() never waits on a blocking read.
            lock.unlock();
            const bool more = ::read(fd, page, sizeof page) > 0;
            lock.lock();
            // End of file or an error ends the paced reading early; the drain below then returns
            // at once.
            if (!more)
                break;
        }
        lock.unlock();
        // Once let go, the rest is read as fast as it comes, until the writer closes its end and
        // read returns 0.
        while (::read(fd, page, sizeof page) > 0) {
        }
        ::close(fd);
    }

    const QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex; only letGo sets it.
    bool m_go = false;
    // Atomic because the destructor reads it from another thread while read() sets it.
    std::atomic_bool m_opened = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

// Tests QpdfEngine against the command-line tools: page counts and the problems of unreadable
// inputs, the pieces it writes and their trimmed resources, labels, forms, encryption and
// outlines, stopping and time limits, and agreement with PdftkEngine and pdftk.
class TestQpdfEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks for the tools and makes every shared fixture once; the data functions build only the
    // files their own rows need.
    void initTestCase();

    void countsPages_data();
    void countsPages();
    void encryptedFiles_data();
    void encryptedFiles();
    void unreadableFiles_data();
    void unreadableFiles();
    void repairedFilesAreNoted_data();
    void repairedFilesAreNoted();
    void fifoAnswersAtOnce();

    void writesPieces_data();
    void writesPieces();
    void rangeOutsideFile_data();
    void rangeOutsideFile();
    void encryptedPieceIsPlain();
    void keepsEncryption_data();
    void keepsEncryption();
    void onePageOfBigFileIsSmall();
    void sharedResourcesTrimmed();
    void trimsWhatContentDoesNotName_data();
    void trimsWhatContentDoesNotName();
    void hugeContentKeepsItsResources();
    void documentInformationNotCarried();
    void packedAsTheInput_data();
    void packedAsTheInput();
    void keepsPageLabels_data();
    void keepsPageLabels();
    void formFieldsAsPdftk_data();
    void formFieldsAsPdftk();
    void writeErrors_data();
    void writeErrors();

    void opensFileOncePerRun();
    void stopEndsPiece();
    void stopEndsEveryPhase_data();
    void stopEndsEveryPhase();
    void timeLimitEndsTheFile();
    void sharedAcrossThreads();

    void enginesAgree();

    void outlinesAsPdftk_data();
    void outlinesAsPdftk();
    void outlineOfUnreadableFile();
    void outlineLoopEnds();
    void measuresWhatIsWritten_data();
    void measuresWhatIsWritten();
    void measureProblems();
    void keepsBookmarks_data();
    void keepsBookmarks();

private:
    // Fixtures and pieces live here; the "out" folder within holds pieces. The directory and all
    // of it are removed when the test object goes.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // An empty file where the run would have the engine write a piece.
    QString piecePath(const QString& name);
    // Counts the input's pages first, as a run does before writing, so each call also opens or
    // reuses the engine's copy of the input; passes no progress callback.
    PieceOutcome write(QpdfEngine& engine, const QString& input, const QString& password,
                       double first, double last, const QString& output);
};

void TestQpdfEngine::initTestCase() {
    // Each tool must be on PATH; the message names the packages that provide them.
    for (const char* tool : {"pdftk", "qpdf", "pdfinfo", "pdftotext", "pdfimages"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("missing tool: ") + QString::fromLatin1(tool) +
                            QStringLiteral(" (packages pdftk-java, qpdf, poppler-utils)")));
    }
    QVERIFY(m_dir.isValid());
    // Pieces go into "out", made once here; piecePath and the tests rely on it existing.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("out")));

    // Plain fixtures of 12, 1 and 200 pages; their pages read "<name> page N" in the texts checked
    // later, as "Plain page 8".
    testsupport::makePdf(path(QStringLiteral("plain.pdf")), 12, QStringLiteral("Plain"));
    testsupport::makePdf(path(QStringLiteral("one.pdf")), 1, QStringLiteral("One"));
    testsupport::makePdf(path(QStringLiteral("big.pdf")), 200, QStringLiteral("Big"));

    // Every kind of password protection qpdf reads, each with a user and an
    // owner password: RC4 and AES-128 as pdftk makes them, AES-256 as qpdf
    // does (revision 6, and the older revision 5).
    const QString plain = path(QStringLiteral("plain.pdf"));
    QList<QStringList> makers;
    // pdftk names each file after the kind of encryption it asks for, so the fixtures are
    // encrypt_40bit.pdf, encrypt_128bit.pdf and encrypt_aes128.pdf.
    for (const char* kind : {"encrypt_40bit", "encrypt_128bit", "encrypt_aes128"}) {
        makers.append({QStringLiteral("pdftk"), plain, QStringLiteral("output"),
                       path(QString::fromLatin1(kind) + QStringLiteral(".pdf")),
                       QStringLiteral("user_pw"), User, QStringLiteral("owner_pw"), Owner,
                       QString::fromLatin1(kind)});
    }
    // pdftk sets this one in Latin-1, where the user types UTF-8.
    makers.append({QStringLiteral("pdftk"), plain, QStringLiteral("output"),
                   path(QStringLiteral("latin1.pdf")), QStringLiteral("user_pw"),
                   QStringLiteral("p\u00e4ss"), QStringLiteral("encrypt_128bit")});
    // Adds a qpdf call: qpdf --encrypt user owner 256, any extra options, then -- input output. An
    // empty user password, as for owner-only.pdf, gives a file that opens without a password.
    auto qpdfEncrypt = [&](const QString& name, const QString& user, const QStringList& extra) {
        makers.append(QStringList{QStringLiteral("qpdf"), QStringLiteral("--encrypt"), user, Owner,
                                  QStringLiteral("256")} +
                      extra + QStringList{QStringLiteral("--"), plain, path(name)});
    };
    qpdfEncrypt(QStringLiteral("aes256-r6.pdf"), User, {});
    qpdfEncrypt(QStringLiteral("aes256-r5.pdf"), User, {QStringLiteral("--force-R5")});
    qpdfEncrypt(QStringLiteral("aes256-utf8.pdf"), QStringLiteral("p\u00e4ss\u20ac"), {});
    qpdfEncrypt(QStringLiteral("owner-only.pdf"), QString(), {});
    // All encryption calls run in batches in parallel; each must exit with 0, and its error output
    // is shown otherwise.
    for (const Run& made : runAll(makers))
        QVERIFY2(made.code == 0, made.err.constData());

    // Page attributes inherited from the page tree, turned pages, crop boxes
    // and sizes that are not whole points.
    rewrite(plain, path(QStringLiteral("odd.pdf")), [](QPDF& pdf) {
        // The tree's /MediaBox and /Rotate 90 are taken by every page that lacks its own. Page
        // indexes 0 and 4 drop their own box and take 595.28 by 841.89, pages 1 and 4 get their
        // own turns of 270 and 180, page 2 turns back to 0 on a wide box, and page 3's box starts
        // below the origin.
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
        tree.replaceKey("/MediaBox", parse("[0 0 595.28 841.89]"));
        tree.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        pages[0].removeKey("/MediaBox");
        pages[1].replaceKey("/Rotate", QPDFObjectHandle::newInteger(270));
        pages[1].replaceKey("/CropBox", parse("[10 20 150.5 250]"));
        pages[2].replaceKey("/MediaBox", parse("[0 0 1190.55 300.5]"));
        pages[2].replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
        pages[3].replaceKey("/MediaBox", parse("[-50 -50 150 150]"));
        pages[4].removeKey("/MediaBox");
        pages[4].replaceKey("/Rotate", QPDFObjectHandle::newInteger(180));
    });

    // Bookmarks, also behind a password.
    testsupport::makePdfWithOutline(path(QStringLiteral("book.pdf")), 12, bookOutline(),
                                    QStringLiteral("Book"));
    // The book again, with only a user password, for the outline tests behind a password.
    const Run locked = runCall({QStringLiteral("pdftk"), path(QStringLiteral("book.pdf")),
                                QStringLiteral("output"), path(QStringLiteral("book-locked.pdf")),
                                QStringLiteral("user_pw"), User});
    QVERIFY2(locked.code == 0, locked.err.constData());

    // A title and an author.
    rewrite(plain, path(QStringLiteral("info.pdf")), [](QPDF& pdf) {
        // The /Info dictionary is made indirect and set in the trailer, where readers and pdftk
        // find title, author and subject.
        pdf.getTrailer().replaceKey(
            "/Info", pdf.makeIndirectObject(parse(
                         "<< /Title (Fixture title) /Author (Fixture author) /Subject (S) >>")));
    });

    // A text field on page 1 and one on page 3.
    rewrite(plain, path(QStringLiteral("form.pdf")), [](QPDF& pdf) {
        // Each field is also its page's widget: /P points back at the page, and the page's /Annots
        // is replaced by an array holding just that field. Index 0 and 2 are pages 1 and 3.
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle fields = QPDFObjectHandle::newArray();
        for (const auto& [index, name] : {std::pair{0, "(first)"}, std::pair{2, "(third)"}}) {
            QPDFObjectHandle field =
                pdf.makeIndirectObject(parse("<< /FT /Tx /V (filled) /Type /Annot /Subtype /Widget"
                                             " /Rect [10 10 150 40] /DA (/Helv 12 Tf 0 g) >>"));
            field.replaceKey("/T", parse(name));
            field.replaceKey("/P", pages[size_t(index)]);
            pages[size_t(index)].replaceKey("/Annots", QPDFObjectHandle::newArray({field}));
            fields.appendItem(field);
        }
        // The form's default appearance names /Helv, so /DR must define it as a font for the
        // fields to be drawn.
        QPDFObjectHandle form = parse("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type "
                                      "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
        form.replaceKey("/Fields", fields);
        pdf.getRoot().replaceKey("/AcroForm", form);
    });

    // Pages sharing one resource dictionary that names every page's own
    // image: each page draws one image, its resources name all twelve.
    rewrite(plain, path(QStringLiteral("shared.pdf")), [](QPDF& pdf) {
        // The seeded generator gives every run the same images, random enough that compression
        // cannot hide their 4,096 bytes each.
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle images = QPDFObjectHandle::newDictionary();
        QRandomGenerator noise(12);
        for (size_t k = 0; k < pages.size(); ++k) {
            std::string pixels(64 * 64, '\0');
            for (char& pixel : pixels)
                pixel = char(noise.bounded(256));
            QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, pixels);
            image.replaceDict(parse("<< /Type /XObject /Subtype /Image /Width 64 /Height 64"
                                    " /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
            const std::string name = "/Im" + std::to_string(k + 1);
            images.replaceKey(name, image);
            // false appends the new stream after the page's existing content, so page k draws its
            // text and then /Im(k+1).
            QPDFPageObjectHelper(pages[k]).addPageContents(
                QPDFObjectHandle::newStream(&pdf, "q 64 0 0 64 20 20 cm " + name + " Do Q"), false);
        }
        // A copy of page 1's resources keeps its fonts; with all twelve images added and made one
        // indirect object, every page points at the same dictionary, so a piece that copied it
        // whole would carry all twelve images.
        QPDFObjectHandle resources = pages[0].getKey("/Resources").shallowCopy();
        resources.replaceKey("/XObject", images);
        resources = pdf.makeIndirectObject(resources);
        for (QPDFObjectHandle& page : pages)
            page.replaceKey("/Resources", resources);
    });

    // The signature a little later than at the start, where readers still
    // look for it.
    QVERIFY(writeFile(path(QStringLiteral("early-header.pdf")),
                      QByteArray(1000, ' ') + testsupport::readBytes(plain)));

    // A piece of this one outgrows a FIFO's pipe and the engine's write
    // buffer, so writing it into a FIFO read slowly lasts past a tick.
    testsupport::makePdf(path(QStringLiteral("long.pdf")), 1000, QStringLiteral("Long"));

    // Files that each phase of the engine's work takes a while over, long
    // enough that a stop asked once the engine starts reading them finds the
    // phase under way: one to repair, one with 1,000 bookmarks, one whose
    // pages share resources and carry packed content to trim.
    const QString damaged = path(QStringLiteral("damaged-long.pdf"));
    // Everything from the last "startxref" on is replaced by one pointing at an offset where no
    // cross-reference table starts, so opening it makes qpdf rebuild the table by scanning all
    // thousand pages' objects.
    testsupport::makePdf(damaged, 1000, QStringLiteral("Long"));
    const QByteArray whole = testsupport::readBytes(damaged);
    QVERIFY(
        writeFile(damaged, whole.left(whole.lastIndexOf("startxref")) + "startxref\n12\n%%EOF\n"));
    QList<OutlineItem> items;
    // Levels alternate 1, 2 and pages run 1 to 10: item 0 is level 1 on page 1, item 1 level 2 on
    // page 2, item 10 level 1 on page 1 again.
    for (int k = 0; k < 1000; ++k)
        items.append({QStringLiteral("Item %1").arg(k), 1 + k % 2, 1 + k % 10});
    testsupport::makePdfWithOutline(path(QStringLiteral("marks.pdf")), 10, items);
    QList<int> all(12);
    // The page numbers 1 to 12, every page of the file, for hostilepdf::writeSharedResources.
    std::iota(all.begin(), all.end(), 1);
    QVERIFY(hostilepdf::writeSharedResources(path(QStringLiteral("bloated.pdf")), 12, all,
                                             3 * 1024 * 1024));
}

QString TestQpdfEngine::piecePath(const QString& name) {
    // The piece exists, empty, before the engine writes to it, as when a run has already made its
    // output file; writeFile's result is not checked.
    const QString piece = path(QStringLiteral("out/") + name);
    writeFile(piece, QByteArray());
    return piece;
}

PieceOutcome TestQpdfEngine::write(QpdfEngine& engine, const QString& input,
                                   const QString& password, double first, double last,
                                   const QString& output) {
    PieceJob job;
    job.input = input;
    job.password = password;
    job.firstPage = first;
    job.lastPage = last;
    job.writePath = output;
    // The page count is read through the same engine, so the input is opened or its open copy
    // reused before the piece is written.
    job.pageCount = engine.pageCount(input, password).pages;
    // The empty callback means no progress reports are wanted.
    return engine.writePiece(job, {});
}

void TestQpdfEngine::countsPages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    // Each row names a fixture and the page count the engine must report; odd.pdf counts pages
    // whose attributes come from the page tree, form.pdf pages with widgets.
    QTest::newRow("one page") << QStringLiteral("one.pdf") << 1;
    QTest::newRow("twelve pages") << QStringLiteral("plain.pdf") << 12;
    QTest::newRow("200 pages") << QStringLiteral("big.pdf") << 200;
    QTest::newRow("inherited attributes") << QStringLiteral("odd.pdf") << 12;
    QTest::newRow("form") << QStringLiteral("form.pdf") << 12;
}

void TestQpdfEngine::countsPages() {
    QFETCH(QString, file);
    QFETCH(int, pages);
    QpdfEngine engine;
    // An empty password: none of these files is encrypted.
    const PageCount count = engine.pageCount(path(file), QString());
    // A default Problem means no problem; ok() must agree with that.
    QCOMPARE(count.problem, Problem());
    QCOMPARE(count.pages, pages);
    QVERIFY(count.ok());
}

void TestQpdfEngine::encryptedFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Problem::Kind>("kind");
    const QString noPassword;
    // Four rows per file: user and owner passwords both open it, a wrong one is refused and no
    // password asks for one.
    for (const char* file : {"encrypt_40bit.pdf", "encrypt_128bit.pdf", "encrypt_aes128.pdf",
                             "aes256-r5.pdf", "aes256-r6.pdf"}) {
        const QString name = QString::fromLatin1(file);
        // chopped(4) drops ".pdf", so the tags read "encrypt_40bit user".
        const QByteArray row = QByteArray(file).chopped(4);
        QTest::newRow(QByteArray(row + " user").constData()) << name << User << Kind::None;
        QTest::newRow(QByteArray(row + " owner").constData()) << name << Owner << Kind::None;
        QTest::newRow(QByteArray(row + " wrong").constData())
            << name << QStringLiteral("nope") << Kind::WrongPassword;
        QTest::newRow(QByteArray(row + " none").constData())
            << name << noPassword << Kind::NeedsPassword;
    }
    // The password is typed in Unicode, while pdftk stored it in Latin-1; the engine must still
    // open the file.
    QTest::newRow("RC4 set in Latin-1, typed")
        << QStringLiteral("latin1.pdf") << QStringLiteral("p\u00e4ss") << Kind::None;
    QTest::newRow("AES-256 non-ASCII")
        << QStringLiteral("aes256-utf8.pdf") << QStringLiteral("p\u00e4ss\u20ac") << Kind::None;
    // Differs from the right password only in its second letter, and must be refused.
    QTest::newRow("AES-256 non-ASCII, another")
        << QStringLiteral("aes256-utf8.pdf") << QStringLiteral("pass\u20ac") << Kind::WrongPassword;
    // An empty user password opens the file, so no password at all is no problem.
    QTest::newRow("owner password only, none given")
        << QStringLiteral("owner-only.pdf") << noPassword << Kind::None;
}

void TestQpdfEngine::encryptedFiles() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(Problem::Kind, kind);
    QpdfEngine engine;
    const PageCount count = engine.pageCount(path(file), password);
    QCOMPARE(count.problem.kind, kind);
    // Twelve pages when the file opened, none when it did not.
    QCOMPARE(count.pages, kind == Kind::None ? 12 : 0);
}

void TestQpdfEngine::unreadableFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<Problem::Kind>("kind");
    QTest::addColumn<QString>("detail"); // checked when not empty

    // Text without a PDF signature, an empty file, and a signature followed by nothing a reader
    // can use.
    QVERIFY(writeFile(path(QStringLiteral("text.pdf")), "Just some text, not a PDF.\n"));
    QVERIFY(writeFile(path(QStringLiteral("empty.pdf")), QByteArray()));
    QVERIFY(writeFile(path(QStringLiteral("garbage.pdf")), "%PDF-1.4\nnothing of a PDF follows\n"));
    // qpdf --empty writes a valid PDF that has no pages.
    QCOMPARE(run(QStringLiteral("qpdf"),
                 {QStringLiteral("--empty"), path(QStringLiteral("no-pages.pdf"))})
                 .code,
             0);
    // An encryption handler qpdf does not know, the dictionary otherwise whole.
    QVERIFY(writeFile(path(QStringLiteral("pubsec.pdf")),
                      replaceOnce(testsupport::readBytes(path(QStringLiteral("aes256-r6.pdf"))),
                                  "/Standard", "/Adobe.PS")));
    // The same file claiming a revision of the standard handler beyond 6.
    QVERIFY(writeFile(path(QStringLiteral("revision7.pdf")),
                      replaceOnce(testsupport::readBytes(path(QStringLiteral("aes256-r6.pdf"))),
                                  "/R 6", "/R 7")));
    // A folder with a PDF's name, for the NotAFile row.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.pdf")));

    QTest::newRow("missing") << path(QStringLiteral("missing.pdf")) << Kind::Missing << QString();
    QTest::newRow("in a missing folder")
        << path(QStringLiteral("nowhere/x.pdf")) << Kind::Missing << QString();
    // An empty path must be reported as missing, not as a folder or a crash.
    QTest::newRow("empty path") << QString() << Kind::Missing << QString();
    QTest::newRow("folder") << path(QStringLiteral("folder.pdf")) << Kind::NotAFile
                            << tess::engine::inputtexts::Folder;
    // /dev/null is a character device and is refused as not a file, with the engine's own text for
    // devices.
    QTest::newRow("device") << QStringLiteral("/dev/null") << Kind::NotAFile
                            << tess::engine::inputtexts::Device;
    QTest::newRow("text") << path(QStringLiteral("text.pdf")) << Kind::NotPdf << QString();
    QTest::newRow("empty") << path(QStringLiteral("empty.pdf")) << Kind::NotPdf << QString();
    // The signature at byte 1,000 is still found, so the file counts as a plain 12-page PDF.
    QTest::newRow("header within 1024 bytes")
        << path(QStringLiteral("early-header.pdf")) << Kind::None << QString();
    QTest::newRow("no pages") << path(QStringLiteral("no-pages.pdf")) << Kind::NoPages << QString();
    // With a signature but nothing else, qpdf cannot repair it: Damaged, not NotPdf.
    QTest::newRow("beyond repair")
        << path(QStringLiteral("garbage.pdf")) << Kind::Damaged << QString();
    QTest::newRow("unknown encryption")
        << path(QStringLiteral("pubsec.pdf")) << Kind::UnsupportedEncryption
        << QStringLiteral("security handler Adobe.PS");
    QTest::newRow("later encryption revision")
        << path(QStringLiteral("revision7.pdf")) << Kind::UnsupportedEncryption
        << QStringLiteral("revision 7");
}

void TestQpdfEngine::unreadableFiles() {
    QFETCH(QString, file);
    QFETCH(Problem::Kind, kind);
    QFETCH(QString, detail);
    QpdfEngine engine;
    const PageCount count = engine.pageCount(file, QString());
    QCOMPARE(count.problem.kind, kind);
    if (!detail.isEmpty())
        QCOMPARE(count.problem.detail, detail);
    QCOMPARE(count.pages, kind == Kind::None ? 12 : 0);
    QCOMPARE(count.ok(), kind == Kind::None);
    // What cannot be opened is not kept.
    QCOMPARE(engine.openFileCount(), kind == Kind::None ? 1 : 0);
}

void TestQpdfEngine::repairedFilesAreNoted_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("warning"); // how the first warning begins; "" for none

    const QByteArray plain = testsupport::readBytes(path(QStringLiteral("plain.pdf")));
    // Cross-reference table pointed at the wrong place.
    const QByteArray startxref = plain.mid(plain.lastIndexOf("startxref"));
    QVERIFY(writeFile(path(QStringLiteral("repairable.pdf")),
                      replaceOnce(plain, startxref, "startxref\n12\n%%EOF\n")));
    // The signature later than readers look for it.
    QVERIFY(writeFile(path(QStringLiteral("late-header.pdf")), QByteArray(1024, ' ') + plain));
    // Page 1 holds an array nested deeper than qpdf reads: qpdf drops the page.
    QVERIFY(hostilepdf::writeDeepArray(path(QStringLiteral("deep-array.pdf")), 200000));

    QTest::newRow("cross-reference table to rebuild")
        << path(QStringLiteral("repairable.pdf")) << 12 << QStringLiteral("xref not found");
    QTest::newRow("header after 1024 bytes")
        << path(QStringLiteral("late-header.pdf")) << 12 << QStringLiteral("can't find PDF header");
    QTest::newRow("array nested 200,000 deep")
        << path(QStringLiteral("deep-array.pdf")) << 2
        << QStringLiteral("ignoring excessively deeply nested data structure (object 3 0,");
    QTest::newRow("whole") << path(QStringLiteral("plain.pdf")) << 12 << QString();
    QTest::newRow("header within 1024 bytes")
        << path(QStringLiteral("early-header.pdf")) << 12 << QString();
}

// A file that qpdf reads only by repairing it is split as read, and the count
// says so with qpdf's first warning. Every piece is a whole PDF.
void TestQpdfEngine::repairedFilesAreNoted() {
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(QString, warning);
    QpdfEngine engine;
    const PageCount count = engine.pageCount(file, QString());
    QCOMPARE(count.problem, Problem());
    QCOMPARE(count.pages, pages);
    // repaired is a separate Problem from problem: a repaired file is still usable, so problem
    // stays empty and only repaired carries the kind and qpdf's first warning.
    QCOMPARE(count.repaired.kind, warning.isEmpty() ? Kind::None : Kind::Repaired);
    QVERIFY2(count.repaired.detail.startsWith(warning), qPrintable(count.repaired.detail));
    // The warning text is stripped of the file's path.
    QVERIFY(!count.repaired.detail.contains(file));
    QStringList texts;
    // Pages 1 and 2 are each written as a one-page piece; every piece must pass qpdf --check even
    // when its input did not.
    for (int page = 1; page <= 2; ++page) {
        const QString piece = piecePath(QStringLiteral("repaired-%1.pdf").arg(page));
        QCOMPARE(write(engine, file, QString(), page, page, piece).problem, Problem());
        QVERIFY(qpdfCheckPasses(piece));
        texts += pageTexts(piece);
    }
    // The page qpdf could not read at all is an empty page in its piece.
    const bool deep = file.endsWith(QStringLiteral("deep-array.pdf"));
    // Only for the deep array is page 1's text empty; in every other file both pages keep their
    // text.
    QCOMPARE(texts.value(0).isEmpty(), deep);
    QVERIFY(texts.value(1).endsWith(QStringLiteral("page 2")));
}

void TestQpdfEngine::fifoAnswersAtOnce() {
    const QString fifo = path(QStringLiteral("fifo.pdf"));
    // A FIFO named as a PDF: opening it for reading would block until some writer comes.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QpdfEngine engine;
    // The count runs on its own thread, so a blocked open shows as a missing answer instead of
    // hanging the test itself.
    auto counting = std::async(std::launch::async, [&] { return engine.pageCount(fifo, {}); });
    if (counting.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // The future's destructor waits for the task, so a blocked open must be released before
        // the test fails and returns.
        QFile writer(fifo); // lets a blocked open go on, so the test can end
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.close();
        QFAIL("the engine waited on the FIFO");
    }
    const PageCount count = counting.get();
    // The engine refuses the FIFO by its type, with its own text for FIFOs, without opening it.
    QCOMPARE(count.problem, (Problem{Kind::NotAFile, tess::engine::inputtexts::Fifo}));

    PieceJob job;
    job.input = fifo;
    // Writing from the FIFO is refused the same way; no pageCount is set and none is needed.
    job.firstPage = job.lastPage = 1;
    job.writePath = piecePath(QStringLiteral("fifo-1.pdf"));
    QCOMPARE(engine.writePiece(job, {}).problem.kind, Kind::NotAFile);
}

void TestQpdfEngine::writesPieces_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<QList<int>>("pages");
    const QString plain = QStringLiteral("plain.pdf");
    // A first page above the last gives the pages in falling order: 10 to 8 writes 10, 9, 8.
    QTest::newRow("3-5") << plain << 3.0 << 5.0 << QList<int>{3, 4, 5};
    QTest::newRow("reversed 10-8") << plain << 10.0 << 8.0 << QList<int>{10, 9, 8};
    QTest::newRow("single page") << plain << 7.0 << 7.0 << QList<int>{7};
    QTest::newRow("whole file") << plain << 1.0 << 12.0
                                << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("whole file reversed")
        << plain << 12.0 << 1.0 << QList<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("last page") << plain << 12.0 << 12.0 << QList<int>{12};
    QTest::newRow("only page") << QStringLiteral("one.pdf") << 1.0 << 1.0 << QList<int>{1};
    QTest::newRow("pages 2-4 of 200")
        << QStringLiteral("big.pdf") << 2.0 << 4.0 << QList<int>{2, 3, 4};
    QTest::newRow("form pages 3-1")
        << QStringLiteral("form.pdf") << 3.0 << 1.0 << QList<int>{3, 2, 1};
}

void TestQpdfEngine::writesPieces() {
    QFETCH(QString, file);
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(QList<int>, pages);
    QpdfEngine engine;
    const QString piece = piecePath(QStringLiteral("piece.pdf"));
    // Left-over bytes in the output are replaced, not kept or appended to.
    writeFile(piece, "left over from before");
    const PieceOutcome outcome = write(engine, path(file), QString(), first, last, piece);
    QCOMPARE(outcome.problem, Problem());
    // started tells that the engine began the piece; ok() must agree with the empty problem.
    QVERIFY(outcome.started);
    QVERIFY(outcome.ok());
    // pagesOf reads which input pages the piece holds, in order.
    QCOMPARE(pagesOf(piece), pages);
    QVERIFY(qpdfCheckPasses(piece));
}

void TestQpdfEngine::rangeOutsideFile_data() {
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<Problem>("problem");
    // The detail of BeyondFile is the file's page count, 12 for plain.pdf.
    const Problem beyond{Kind::BeyondFile, QStringLiteral("12")};
    QTest::newRow("ends beyond") << 9.0 << 13.0 << beyond;
    QTest::newRow("starts beyond") << 13.0 << 13.0 << beyond;
    // A range that falls from beyond the file is refused even though its last page, 3, exists.
    QTest::newRow("reversed from beyond") << 20.0 << 3.0 << beyond;
    // Numbers that are not page numbers are refused as WriteFailed, with the engine's text for
    // that number, so the expected detail follows however it prints a number.
    const auto notAPage = [](double page) {
        return Problem{Kind::WriteFailed, qpdftexts::NotAPageNumber(page)};
    };
    QTest::newRow("page 0") << 0.0 << 3.0 << notAPage(0);
    QTest::newRow("negative") << 2.0 << -1.0 << notAPage(-1);
    QTest::newRow("fraction") << 2.5 << 3.0 << notAPage(2.5);
    // NaN as a last page; the row compares against the text NotAPageNumber gives for NaN.
    QTest::newRow("not a number") << 2.0 << std::nan("") << notAPage(std::nan(""));
}

void TestQpdfEngine::rangeOutsideFile() {
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(Problem, problem);
    QpdfEngine engine;
    const QString piece = piecePath(QStringLiteral("outside.pdf"));
    const PieceOutcome outcome =
        write(engine, path(QStringLiteral("plain.pdf")), QString(), first, last, piece);
    QCOMPARE(outcome.problem, problem);
    // started is true even for a refused range: the piece counts as begun.
    QVERIFY(outcome.started);
    // The file is left to the caller, who removes it.
    QVERIFY(QFileInfo::exists(piece));
}

void TestQpdfEngine::encryptedPieceIsPlain() {
    QpdfEngine engine;
    // Three encryption methods, each opened with the owner password; without keepEncryption the
    // piece is written unencrypted.
    for (const char* file : {"encrypt_40bit.pdf", "encrypt_aes128.pdf", "aes256-r6.pdf"}) {
        const QString piece = piecePath(QStringLiteral("plain-") + QString::fromLatin1(file));
        QCOMPARE(write(engine, path(QString::fromLatin1(file)), Owner, 6, 4, piece).problem,
                 Problem());
        const Run shown = run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), piece});
        // qpdf --show-encryption prints exactly this line for an unencrypted file.
        QCOMPARE(shown.out.trimmed(), QByteArray("File is not encrypted"));
        // The range 6 to 4 gives pages 6, 5, 4 in that order.
        QCOMPARE(pagesOf(piece), (QList<int>{6, 5, 4}));
        QVERIFY(qpdfCheckPasses(piece));
    }
}

void TestQpdfEngine::keepsEncryption_data() {
    QTest::addColumn<QString>("file");
    // The user column is what must still open the piece; the password column is what the engine
    // opens the input with.
    QTest::addColumn<QString>("password"); // the one the input is opened with
    QTest::addColumn<QString>("user");     // the user password, "" for none
    for (const char* file : {"encrypt_40bit.pdf", "encrypt_128bit.pdf", "encrypt_aes128.pdf",
                             "aes256-r6.pdf", "aes256-r5.pdf"}) {
        const QByteArray row = QByteArray(file).chopped(4);
        QTest::newRow(QByteArray(row + ", opened by the user").constData())
            << QString::fromLatin1(file) << User << User;
        QTest::newRow(QByteArray(row + ", opened by the owner").constData())
            << QString::fromLatin1(file) << Owner << User;
    }
    // The file has only an owner password, so it is opened with none, and its piece must open with
    // none as well.
    QTest::newRow("owner password only")
        << QStringLiteral("owner-only.pdf") << QString() << QString();
}

// With keepEncryption a piece is encrypted as its input: the same method and
// permissions, and it opens with the same passwords and no others.
void TestQpdfEngine::keepsEncryption() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, user);
    QpdfEngine engine;
    // Pages 6 to 4 of a 12-page file.
    PieceJob job{path(file), password, 6, 4, piecePath(QStringLiteral("locked-piece.pdf")),
                 QString(),  12};
    job.keepEncryption = true;
    // Measured before writing: the size predicted must equal the size of the file written.
    const tess::plan::PieceSize size = engine.measurePiece(job);
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QCOMPARE(size.bytes, QFileInfo(job.writePath).size());

    // The encryption's revision, permissions, version and the methods for streams, strings and
    // embedded files; the piece must match the input in all of them.
    struct Lock {
        int R = 0, P = 0, V = 0;
        QPDF::encryption_method_e streams{}, strings{}, files{};
        bool operator==(const Lock&) const = default;
    };
    // Opens `pdf` with `with`, reads its encryption and reports through `owner` whether the
    // password matched the owner password.
    auto lockOf = [](const QString& pdf, const QString& with, bool& owner) {
        QPDF read;
        read.processFile(QFile::encodeName(pdf).constData(), with.toUtf8().constData());
        Lock lock;
        read.isEncrypted(lock.R, lock.P, lock.V, lock.streams, lock.strings, lock.files);
        owner = read.ownerPasswordMatched();
        return lock;
    };
    bool owner = false;
    // The input opened with the owner password gives what the piece must match.
    const Lock input = lockOf(path(file), Owner, owner);
    QVERIFY(owner);
    QCOMPARE(lockOf(job.writePath, Owner, owner), input);
    QVERIFY(owner);
    // The user password also opens the piece, with the same lock, but not as owner.
    QCOMPARE(lockOf(job.writePath, user, owner), input);
    QVERIFY(!owner);
    // Any other password is refused. For owner-only.pdf the empty password is its user password,
    // so only "nope" is tried there.
    for (const QString& wrong : {QStringLiteral("nope"), QString()}) {
        if (wrong == user)
            continue;
        QPDF read;
        QVERIFY_THROWS_EXCEPTION(QPDFExc,
                                 read.processFile(QFile::encodeName(job.writePath).constData(),
                                                  wrong.toUtf8().constData()));
    }
    // pdftotext opens the piece with the user password; its first page is input page 6, since the
    // range falls.
    const Run text = run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-upw"), user, job.writePath, QStringLiteral("-")});
    QCOMPARE(QString::fromUtf8(text.out).split(u'\f').first().simplified(),
             QStringLiteral("Plain page 6"));
    // The piece must pass qpdf's check once decrypted with the owner password.
    QVERIFY(run(QStringLiteral("qpdf"),
                {QStringLiteral("--check"), QStringLiteral("--password=") + Owner, job.writePath})
                .code == 0);
}

void TestQpdfEngine::onePageOfBigFileIsSmall() {
    QpdfEngine engine;
    const QString big = path(QStringLiteral("big.pdf"));
    const QString piece = piecePath(QStringLiteral("big-150.pdf"));
    QCOMPARE(write(engine, big, QString(), 150, 150, piece).problem, Problem());
    QCOMPARE(pagesOf(piece), QList<int>{150});
    // Page 150 alone is less than a twentieth of the 200-page input, so the piece carries that
    // page's objects and not the whole file; on failure the piece's size is shown.
    QVERIFY2(QFileInfo(piece).size() * 20 < QFileInfo(big).size(),
             qPrintable(QString::number(QFileInfo(piece).size())));
}

void TestQpdfEngine::sharedResourcesTrimmed() {
    QpdfEngine engine;
    const QString shared = path(QStringLiteral("shared.pdf"));
    const QString piece = piecePath(QStringLiteral("shared-5.pdf"));
    const QString pair = piecePath(QStringLiteral("shared-7-8.pdf"));
    QCOMPARE(write(engine, shared, QString(), 5, 5, piece).problem, Problem());
    // Pages 8 then 7, to check trimming together with reversed order.
    QCOMPARE(write(engine, shared, QString(), 8, 7, pair).problem, Problem());
    // Each page keeps the image it draws and nothing of the other pages'.
    for (const auto& [file, images] : {std::pair{piece, 1}, std::pair{pair, 2}}) {
        // pdfimages -list prints two header lines, then one line per image: newline count minus 2
        // is the number of images.
        const Run list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
        QCOMPARE(list.out.count("\n") - 2, images);
        // Each piece is less than a quarter of the input, so the other pages' images were not
        // carried.
        QVERIFY(QFileInfo(file).size() * 4 < QFileInfo(shared).size());
        QVERIFY(qpdfCheckPasses(file));
    }
    // The piece of two pages keeps the falling order, page 8 first.
    QCOMPARE(pageTexts(pair),
             (QStringList{QStringLiteral("Plain page 8"), QStringLiteral("Plain page 7")}));
}

void TestQpdfEngine::trimsWhatContentDoesNotName_data() {
    // Each string is one content stream of page 1, joined in order when the page is read.
    QTest::addColumn<QStringList>("content"); // page 1's content streams
    // Sorted, as resourceNames returns them.
    QTest::addColumn<QStringList>("kept");    // as resourceNames gives them
    const QString F1 = QStringLiteral("Font /F1");
    const QString F2 = QStringLiteral("Font /F2");
    const QString F3 = QStringLiteral("Font /F3");
    const QString T3 = QStringLiteral("Font /T3");
    const QString Im1 = QStringLiteral("XObject /Im1");
    const QString Im2 = QStringLiteral("XObject /Im2");
    const QString Fm1 = QStringLiteral("XObject /Fm1");
    const QString Fm2 = QStringLiteral("XObject /Fm2");
    QTest::newRow("a font and an image")
        << QStringList{QStringLiteral("BT /F1 9 Tf (a) Tj ET /Im1 Do")} << QStringList{F1, Im1};
    // #32 is the PDF escape of the digit 2 in a name, so /F#32 names /F2 and only F2 is kept.
    QTest::newRow("escaped name") << QStringList{QStringLiteral("BT /F#32 9 Tf (a) Tj ET")}
                                  << QStringList{F2};
    // /Im2 appears only within a string, yet the expected list keeps it along with F1.
    QTest::newRow("name in a string")
        << QStringList{QStringLiteral("BT /F1 9 Tf (/Im2) Tj ET")} << QStringList{F1, Im2};
    // "/F" at the end of one stream and "3" at the start of the next make one name, /F3, since a
    // page's content streams are read as one.
    QTest::newRow("name cut between streams")
        << QStringList{QStringLiteral("BT /F"), QStringLiteral("3 9 Tf (a) Tj ET")}
        << QStringList{F3};
    // Fm1 has no /Resources, so the F2 it uses comes from the page, and both stay.
    QTest::newRow("form without resources of its own")
        << QStringList{QStringLiteral("/Fm1 Do")} << QStringList{F2, Fm1};
    // Fm2 has its own /Font with F3 and uses F1 from the page; its child Fm3 has an empty
    // dictionary of its own and draws Im2. The page keeps F1, Fm2 and Im2, and not F3, which Fm2
    // finds in its own.
    QTest::newRow("forms with their own, using the page's")
        << QStringList{QStringLiteral("/Fm2 Do")} << QStringList{F1, Fm2, Im2};
    // The Type 3 font's glyph "a" draws Im1, so showing (a) in T3 keeps Im1 as well.
    QTest::newRow("Type 3 glyphs drawing an image")
        << QStringList{QStringLiteral("BT /T3 9 Tf (a) Tj ET")} << QStringList{T3, Im1};
    QTest::newRow("nothing named") << QStringList{QStringLiteral("0 0 m 9 9 l S")} << QStringList{};
    // A stream marked FlateDecode whose bytes are not, so the content cannot be read and every
    // resource stays.
    QTest::newRow("content that does not decode")
        << QStringList{QStringLiteral("<not flate>")}
        << QStringList{F1, F2, F3, T3, Fm1, Fm2, Im1, Im2};
}

// Pages that share one resource dictionary keep what their content names,
// directly or through the forms and glyphs it draws, and nothing else.
void TestQpdfEngine::trimsWhatContentDoesNotName() {
    QFETCH(QStringList, content);
    QFETCH(QStringList, kept);
    const QString input = path(QStringLiteral("names.pdf"));
    rewrite(path(QStringLiteral("plain.pdf")), input, [&](QPDF& pdf) {
        // Builds a stream with `data` and replaces its dictionary with the parsed `dict`.
        auto stream = [&](const std::string& data, const char* dict) {
            QPDFObjectHandle made = QPDFObjectHandle::newStream(&pdf, data);
            made.replaceDict(parse(dict));
            return made;
        };
        // Each call makes a new indirect Type 1 font object for the named face.
        auto font = [&](const char* face) {
            return pdf.makeIndirectObject(
                parse((std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + face + " >>")
                          .c_str()));
        };
        QPDFObjectHandle image =
            stream(std::string(16, '\x7f'), "<< /Type /XObject /Subtype /Image /Width 4 /Height 4"
                                            " /ColorSpace /DeviceGray /BitsPerComponent 8 >>");
        const char* form = "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] >>";
        // Fm3 has an empty resource dictionary of its own and draws /Im2.
        QPDFObjectHandle fm3 = stream("/Im2 Do", form);
        fm3.getDict().replaceKey("/Resources", parse("<< >>"));
        // Fm2 shows text in F3 and in F1 and draws Fm3; its own resources hold F3, an unused font
        // and Fm3, but not F1.
        QPDFObjectHandle fm2 = stream("BT /F3 9 Tf (own) Tj /F1 9 Tf (page's) Tj ET /Fm3 Do", form);
        QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
        own.replaceKey("/Font", QPDFObjectHandle::newDictionary());
        own.getKey("/Font").replaceKey("/F3", font("Courier"));
        own.getKey("/Font").replaceKey("/Unused", font("Symbol"));
        own.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        own.getKey("/XObject").replaceKey("/Fm3", fm3);
        fm2.getDict().replaceKey("/Resources", own);
        // A Type 3 font with the one glyph "a" at code 97; its procedure below draws /Im1.
        QPDFObjectHandle type3 = pdf.makeIndirectObject(
            parse("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 "
                  "0.1 0 0] /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97"
                  " /Widths [10] >>"));
        QPDFObjectHandle glyphs = QPDFObjectHandle::newDictionary();
        glyphs.replaceKey("/a", stream("10 0 d0 /Im1 Do", "<< >>"));
        type3.replaceKey("/CharProcs", glyphs);

        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font("Helvetica"));
        fonts.replaceKey("/F2", font("Times-Roman"));
        fonts.replaceKey("/F3", font("Courier"));
        fonts.replaceKey("/T3", type3);
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im1", image);
        xobjects.replaceKey("/Im2", stream(std::string(16, '\x20'),
                                           "<< /Type /XObject /Subtype /Image /Width 4 /Height"
                                           " 4 /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
        xobjects.replaceKey("/Fm1", stream("BT /F2 9 Tf (in form) Tj ET", form));
        xobjects.replaceKey("/Fm2", fm2);
        // One indirect resource dictionary set on every page, so trimming page 1's piece must not
        // change what the other pages see.
        QPDFObjectHandle resources = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        resources.replaceKey("/Font", fonts);
        resources.replaceKey("/XObject", xobjects);

        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        for (QPDFObjectHandle& page : pages)
            page.replaceKey("/Resources", resources);
        QPDFObjectHandle streams = QPDFObjectHandle::newArray();
        for (const QString& part : content) {
            // Only the "<not flate>" row gets a FlateDecode filter, on bytes that do not decode.
            const bool packed = part == QStringLiteral("<not flate>");
            streams.appendItem(
                stream(part.toStdString(), packed ? "<< /Filter /FlateDecode >>" : "<< >>"));
        }
        // Only page 1 gets the row's streams; the piece below is page 1 alone.
        pages[0].replaceKey("/Contents", streams);
    });
    QpdfEngine engine;
    const QString piece = piecePath(QStringLiteral("names-1.pdf"));
    QCOMPARE(write(engine, input, QString(), 1, 1, piece).problem, Problem());
    QCOMPARE(resourceNames(piece), kept);
    // The undecodable row fails qpdf's check in both input and piece; every other row must pass in
    // both.
    QCOMPARE(qpdfCheckPasses(piece), qpdfCheckPasses(input));
    // Only for this row is the form's own dictionary checked: its /Unused font is dropped and /F3
    // stays.
    if (QTest::currentDataTag() == QByteArrayLiteral("forms with their own, using the page's")) {
        // The form's own resources are trimmed too.
        QPDF file;
        file.processFile(QFile::encodeName(piece).constData());
        std::vector<QPDFObjectHandle> pages = file.getAllPages();
        QPDFObjectHandle form = pages[0].getKey("/Resources").getKey("/XObject").getKey("/Fm2");
        const std::set<std::string> ownFonts{"/F3"};
        QCOMPARE(form.getDict().getKey("/Resources").getKey("/Font").getKeys(), ownFonts);
    }
}

// A page whose content unpacks to more than the trimming reads keeps its
// resources whole and is split at once; its neighbours are trimmed.
void TestQpdfEngine::hugeContentKeepsItsResources() {
    const QString input = path(QStringLiteral("bomb.pdf"));
    // One byte beyond what the trimming decodes of a page.
    const qint64 unpacked = tess::engine::ResourceTrimmer::DefaultBudget + 1;
    QVERIFY(hostilepdf::writeSharedResources(input, 3, {1}, unpacked));
    // The file is more than 500 times smaller than what page 1 unpacks to.
    QVERIFY(QFileInfo(input).size() * 500 < unpacked);
    QpdfEngine engine;
    QCOMPARE(engine.pageCount(input, QString()).pages, 3);
    const QStringList all{QStringLiteral("Font /F1"),     QStringLiteral("Font /F2"),
                          QStringLiteral("Font /F3"),     QStringLiteral("XObject /Im1"),
                          QStringLiteral("XObject /Im2"), QStringLiteral("XObject /Im3")};
    for (int page = 1; page <= 3; ++page) {
        // One piece per page, each checked for its size, its page and its resources.
        PieceJob job{input,
                     QString(),
                     double(page),
                     double(page),
                     piecePath(QStringLiteral("bomb-%1.pdf").arg(page)),
                     QString(),
                     3};
        // Measuring first, then writing, must give the same number of bytes.
        const tess::plan::PieceSize size = engine.measurePiece(job);
        QCOMPARE(engine.writePiece(job, {}).problem, Problem());
        QCOMPARE(size.bytes, QFileInfo(job.writePath).size());
        QCOMPARE(pagesOf(job.writePath), QList<int>{page});
        const QStringList own{QStringLiteral("Font /F%1").arg(page),
                              QStringLiteral("XObject /Im%1").arg(page)};
        // Page 1, over the budget, keeps all six names; pages 2 and 3 keep only their own font and
        // image, as "Font /F2" and "XObject /Im2".
        QCOMPARE(resourceNames(job.writePath), page == 1 ? all : own);
    }
    // Page 3 still shows its own text once trimmed.
    QCOMPARE(pageTexts(path(QStringLiteral("out/bomb-3.pdf"))),
             QStringList{QStringLiteral("Shared page 3")});
}

void TestQpdfEngine::documentInformationNotCarried() {
    const QString input = path(QStringLiteral("info.pdf"));
    const QString ours = piecePath(QStringLiteral("info-ours.pdf"));
    const QString theirs = path(QStringLiteral("out/info-pdftk.pdf"));
    QpdfEngine engine;
    QCOMPARE(write(engine, input, QString(), 2, 3, ours).problem, Problem());
    // pdftk copies the same pages 2 and 3 for comparison.
    const Run made = runCall(pdftkCall(input, {}, QStringLiteral("2-3"), theirs));
    QVERIFY2(made.code == 0, made.err.constData());
    // Neither engine's pieces carry the input's title or author: pdftk's
    // carry fresh dates and their makers, ours nothing, as qpdf's own split.
    QCOMPARE(infoKeys(theirs),
             (QStringList{QStringLiteral("CreationDate"), QStringLiteral("Creator"),
                          QStringLiteral("ModDate"), QStringLiteral("Producer")}));
    // No key at all in our piece, and the trailer below has no /Info.
    QCOMPARE(infoKeys(ours), QStringList{});
    QPDF piece;
    piece.processFile(QFile::encodeName(ours).constData());
    QVERIFY(!piece.getTrailer().hasKey("/Info"));
}

void TestQpdfEngine::packedAsTheInput_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("packed");
    const QString packedFile = path(QStringLiteral("objstm.pdf"));
    // --object-streams=generate rewrites the book with objects packed into object streams.
    const Run made = run(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"),
                                                  path(QStringLiteral("book.pdf")), packedFile});
    QVERIFY2(made.code == 0, made.err.constData());
    QTest::newRow("plain") << path(QStringLiteral("book.pdf")) << false;
    QTest::newRow("object streams") << packedFile << true;
}

// A piece packs its objects into object streams when its input does, and
// keeps the input's PDF version either way.
void TestQpdfEngine::packedAsTheInput() {
    QFETCH(QString, file);
    QFETCH(bool, packed);
    QpdfEngine engine;
    const QString piece = piecePath(QStringLiteral("packed.pdf"));
    PieceJob job{file, QString(), 2, 9, piece, QString(), 12};
    // keepBookmarks brings the outline's objects into the piece, so there is more to pack.
    job.keepBookmarks = true;
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QVERIFY(qpdfCheckPasses(piece));
    QCOMPARE(pagesOf(piece), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    auto compressed = [](const QString& pdf) {
        QPDF read;
        read.processFile(QFile::encodeName(pdf).constData());
        int count = 0;
        // A cross-reference entry of type 2 is an object stored in an object stream; counting them
        // shows whether the piece packs its objects.
        for (const auto& [object, entry] : read.getXRefTable())
            count += entry.getType() == 2;
        return std::pair{count, read.getPDFVersion()};
    };
    const auto [inPiece, pieceVersion] = compressed(piece);
    // Packed exactly when the input is; the version is compared with the input's either way.
    QCOMPARE(inPiece > 0, packed);
    QCOMPARE(pieceVersion, compressed(file).second);
}

void TestQpdfEngine::keepsPageLabels_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("labels");
    // Page indexes 0 to 2 are roman from i, 3 to 7 decimal from 1, 8 to 11 decimal with prefix
    // "A-" from 1; pages 2 to 5 are indexes 1 to 4, labelled ii, iii, 1 and 2.
    QTest::newRow("roman into arabic") << 2 << 5
                                       << QStringList{QStringLiteral("ii"), QStringLiteral("iii"),
                                                      QStringLiteral("1"), QStringLiteral("2")};
    QTest::newRow("prefixed") << 9 << 10
                              << QStringList{QStringLiteral("A-1"), QStringLiteral("A-2")};
    // Labels go with their pages, not their new places: pages 10 to 7 read A-2, A-1, 5, 4.
    QTest::newRow("reversed") << 10 << 7
                              << QStringList{QStringLiteral("A-2"), QStringLiteral("A-1"),
                                             QStringLiteral("5"), QStringLiteral("4")};
}

// A piece's pages keep the labels the input gave them.
void TestQpdfEngine::keepsPageLabels() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, labels);
    const QString input = path(QStringLiteral("labels.pdf"));
    // The labels are written into the catalogue of a copy of plain.pdf, as its number tree.
    rewrite(path(QStringLiteral("plain.pdf")), input, [](QPDF& pdf) {
        pdf.getRoot().replaceKey(
            "/PageLabels",
            parse("<< /Nums [0 << /S /r >> 3 << /S /D >> 8 << /S /D /P (A-) >>] >>"));
    });
    QpdfEngine engine;
    const QString piece = piecePath(QStringLiteral("labelled.pdf"));
    QCOMPARE(write(engine, input, QString(), first, last, piece).problem, Problem());
    QVERIFY(qpdfCheckPasses(piece));
    QCOMPARE(pageLabels(piece), labels);
}

void TestQpdfEngine::formFieldsAsPdftk_data() {
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("page with a field")
        << QStringLiteral("1-2") << QStringList{QStringLiteral("first")};
    QTest::newRow("both fields, reversed")
        << QStringLiteral("3-1") << QStringList{QStringLiteral("third"), QStringLiteral("first")};
}

void TestQpdfEngine::formFieldsAsPdftk() {
    QFETCH(QString, range);
    QFETCH(QStringList, fields);
    const QString input = path(QStringLiteral("form.pdf"));
    const QString ours = piecePath(QStringLiteral("form-ours.pdf"));
    const QString theirs = path(QStringLiteral("out/form-pdftk.pdf"));
    // The same range text goes to pdftk, and split on the dash it gives our first and last page.
    const QStringList bounds = range.split(u'-');
    QpdfEngine engine;
    QCOMPARE(
        write(engine, input, QString(), bounds[0].toDouble(), bounds[1].toDouble(), ours).problem,
        Problem());
    const Run made = runCall(pdftkCall(input, {}, range, theirs));
    QVERIFY2(made.code == 0, made.err.constData());
    auto fieldNames = [](const QString& pdf) {
        return pdftkReport(pdf, QStringLiteral("dump_data_fields"), QStringLiteral("FieldName"));
    };
    // pdftk's field report lists the fields in the piece's page order, "3-1" giving third before
    // first; ours must match.
    QCOMPARE(fieldNames(theirs), fields);
    QCOMPARE(fieldNames(ours), fields);
    QVERIFY(qpdfCheckPasses(ours));
}

void TestQpdfEngine::writeErrors_data() {
    QTest::addColumn<QString>("writePath");
    QTest::addColumn<Problem::Kind>("kind");
    // /dev/full refuses every write with "no space left", which must come back as NoSpace.
    QTest::newRow("device without space") << QStringLiteral("/dev/full") << Kind::NoSpace;
    QTest::newRow("missing folder") << path(QStringLiteral("gone/piece.pdf")) << Kind::WriteFailed;
    // A 300-character name exceeds the name length that common file systems allow.
    QTest::newRow("name too long")
        << path(QString(300, u'n') + QStringLiteral(".pdf")) << Kind::NameTooLong;
}

void TestQpdfEngine::writeErrors() {
    QFETCH(QString, writePath);
    QFETCH(Problem::Kind, kind);
    QpdfEngine engine;
    const PieceOutcome outcome =
        write(engine, path(QStringLiteral("big.pdf")), QString(), 1, 200, writePath);
    QCOMPARE(outcome.problem.kind, kind);
    // For a missing folder the detail carries the system's error text.
    if (kind == Kind::WriteFailed)
        QVERIFY(outcome.problem.detail.contains(QStringLiteral("No such file or directory")));
}

void TestQpdfEngine::opensFileOncePerRun() {
    const QString input = path(QStringLiteral("once.pdf"));
    const QString moved = path(QStringLiteral("once-moved.pdf"));
    // A copy, so it can be moved without touching the shared fixture.
    QVERIFY(QFile::copy(path(QStringLiteral("plain.pdf")), input));
    QpdfEngine engine;
    QCOMPARE(engine.pageCount(input, QString()).pages, 12);
    QCOMPARE(engine.openFileCount(), 1);
    // The pieces come from the file as it was opened, even once it is gone
    // from its place.
    QVERIFY(QFile::rename(input, moved));
    // The old path finds the copy the engine opened before, though nothing lies at that path now.
    PieceJob job{input, QString(), 2, 3, piecePath(QStringLiteral("once-1.pdf")), QString(), 12};
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    job.firstPage = job.lastPage = 11;
    job.writePath = piecePath(QStringLiteral("once-2.pdf"));
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QCOMPARE(pagesOf(job.writePath), QList<int>{11});
    // Two pieces, still one opening.
    QCOMPARE(engine.openFileCount(), 1);
    // Another password is another opening.
    QCOMPARE(engine.pageCount(input, QStringLiteral("x")).problem.kind, Kind::Missing);

    // Dropping the cached copy, the next piece must open the path again and so fails.
    engine.releaseFile(input);
    QCOMPARE(engine.openFileCount(), 0);
    QCOMPARE(engine.writePiece(job, {}).problem.kind, Kind::Missing);
}

void TestQpdfEngine::stopEndsPiece() {
    const QString input = path(QStringLiteral("long.pdf"));
    QpdfEngine engine;
    QCOMPARE(engine.pageCount(input, QString()).pages, 1000);

    // The piece goes into a FIFO read slowly until the first tick asks for a
    // stop, so the piece is still being written then.
    const QString fifo = path(QStringLiteral("out/stopped.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QList<qint64> ticks;
    // All 1,000 pages into the FIFO, more than its pipe and the engine's buffer hold, so the piece
    // cannot be finished before the first tick.
    PieceJob job{input, QString(), 1, 1000, fifo, QString(), 1000};
    PieceOutcome outcome;
    {
        // The reader is destroyed at the end of this block, joining its thread before the outcome
        // is checked.
        SlowReader reader(fifo);
        // The first tick asks for a stop and lets the reader drain the rest, so the engine can end
        // the piece.
        outcome = engine.writePiece(job, [&](qint64 tick) {
            ticks.append(tick);
            engine.stop();
            reader.letGo();
        });
    }
    QCOMPARE(outcome.problem.kind, Kind::Stopped);
    QVERIFY(outcome.started);
    // Exactly one tick, numbered 1: the piece ended after the stop instead of going on.
    QCOMPARE(ticks, QList<qint64>{1});

    // A stop asked before a piece starts keeps it from starting.
    job.writePath = piecePath(QStringLiteral("stopped-2.pdf"));
    // The stop stays until resetStop, so this piece is refused before it starts.
    outcome = engine.writePiece(job, {});
    QCOMPARE(outcome.problem.kind, Kind::Stopped);
    QVERIFY(!outcome.started);

    // After the reset the same engine writes page 9 as normal.
    engine.resetStop();
    job.firstPage = job.lastPage = 9;
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QCOMPARE(pageTexts(job.writePath), QStringList{QStringLiteral("Long page 9")});
}

void TestQpdfEngine::stopEndsEveryPhase_data() {
    QTest::addColumn<QString>("phase");
    // One row per phase; the row's name picks the file and the call.
    for (const char* phase : {"opening", "outline", "trimming", "measuring", "writing"})
        QTest::newRow(phase) << QString::fromLatin1(phase);
}

// A stop ends the work in whatever phase it is, and a document stopped
// part-way is not used again.
void TestQpdfEngine::stopEndsEveryPhase() {
    QFETCH(QString, phase);
    // Each phase gets the file that keeps it busy: many bookmarks for the outline, shared
    // resources for trimming, and a file to repair for the rest.
    const QString input =
        path(phase == QStringLiteral("outline")    ? QStringLiteral("marks.pdf")
             : phase == QStringLiteral("trimming") ? QStringLiteral("bloated.pdf")
                                                   : QStringLiteral("damaged-long.pdf"));
    QpdfEngine engine;
    int pages = 0;
    // Except in the opening row, the file is counted first, so the engine holds it open before the
    // stopped call.
    if (phase != QStringLiteral("opening"))
        QVERIFY((pages = engine.pageCount(input, QString()).pages) > 0);
    // The whole file as one piece; pages is 0 for opening, so the last page is at least 1.
    PieceJob job{input,
                 QString(),
                 1,
                 double(std::max(pages, 1)),
                 piecePath(QStringLiteral("stopped-phase.pdf")),
                 QString(),
                 pages};
    // The stop is asked once the engine reads the file for this call.
    const qint64 before = readPosition(input);
    std::atomic_bool ended = false;
    // Waits until the engine's descriptor moves, meaning the call has begun reading, then asks for
    // the stop; ended lets it stop waiting if the call ends first.
    std::thread stopper([&] {
        while (!ended && readPosition(input) == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.stop();
    });
    Problem problem;
    // Trimming and writing both go through writePiece; the file chosen decides which phase the
    // stop meets.
    if (phase == QStringLiteral("opening"))
        problem = engine.pageCount(input, QString()).problem;
    else if (phase == QStringLiteral("outline"))
        problem = engine.outline(input, QString()).problem;
    else if (phase == QStringLiteral("measuring"))
        problem = engine.measurePiece(job).problem;
    else
        problem = engine.writePiece(job, {}).problem;
    ended = true;
    stopper.join();
    QCOMPARE(problem.kind, Kind::Stopped);
    // A document stopped part-way is dropped from the engine's cache.
    QCOMPARE(engine.openFileCount(), 0);
}

// All work on a file shares one time limit: a piece that runs past it ends,
// every later piece of the file gives the same at once, and the pieces
// written before stay. Opening counts too.
void TestQpdfEngine::timeLimitEndsTheFile() {
    const QString input = path(QStringLiteral("long.pdf"));
    QpdfEngine engine;
    // The first field is baseMilliseconds; with all zero the first piece is written with no limit.
    const tess::engine::ToolTimeLimit none{0, 0, 0};
    const tess::engine::ToolTimeLimit limit{500, 0, 0};
    engine.setTimeLimit(none);
    PieceJob job{input,     QString(), 1, 1, piecePath(QStringLiteral("limited-1.pdf")),
                 QString(), 1000};
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    // The detail "1" is shown in seconds by ReasonText, as checked below.
    const Problem timedOut{Kind::FileTimedOut, QStringLiteral("1")};
    // A piece whose work (its tick taking longer than the limit) outlasts the
    // limit. It goes into a FIFO read slowly, so that its writing is still
    // under way at its first tick.
    engine.setTimeLimit(limit);
    job.lastPage = 1000;
    job.writePath = path(QStringLiteral("out/limited-2.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(job.writePath).constData(), 0600), 0);
    {
        SlowReader reader(job.writePath);
        QCOMPARE(engine
                     .writePiece(job,
                                 [&](qint64) {
                                     // Each tick sleeps 550 ms, beyond the 500 ms limit, so the
                                     // piece has run past it at its first tick.
                                     QThread::msleep(limit.baseMilliseconds * 11 / 10);
                                     reader.letGo();
                                 })
                     .problem,
                 timedOut);
    }
    job.firstPage = job.lastPage = 2;
    job.writePath = piecePath(QStringLiteral("limited-3.pdf"));
    // Both later calls must fail at once, together under a second, without working on the file
    // again.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(engine.writePiece(job, {}).problem, timedOut);
    QCOMPARE(engine.measurePiece(job).problem, timedOut);
    QVERIFY(clock.elapsed() < 1000);
    // The piece written before the limit ran out is still whole.
    QCOMPARE(pagesOf(path(QStringLiteral("out/limited-1.pdf"))), QList<int>{1});
    QCOMPARE(tess::plan::ReasonText(timedOut),
             QStringLiteral("the file took longer than its time limit of 1 second"));

    // The file's next run starts afresh; a limit shorter than the opening
    // ends that.
    engine.releaseFile(input);
    engine.setTimeLimit(none);
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    engine.releaseFile(input);
    // A 1 ms limit ends the opening itself, and nothing of the file is kept.
    engine.setTimeLimit({1, 0, 0});
    QCOMPARE(engine.pageCount(input, QString()).problem, timedOut);
    QCOMPARE(engine.openFileCount(), 0);
}

void TestQpdfEngine::sharedAcrossThreads() {
    // Four threads on one engine: two files, two threads on each.
    QpdfEngine engine;
    // Workers 0 and 2 take big.pdf, 1 and 3 odd.pdf; workers 0 and 1 write odd pages 1 to 11, 2
    // and 3 even pages 2 to 12.
    const QStringList inputs{path(QStringLiteral("big.pdf")), path(QStringLiteral("odd.pdf"))};
    std::atomic_int failures = 0;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([&, worker] {
            const QString input = inputs[worker % 2];
            for (int page = 1 + worker / 2; page <= 12; page += 2) {
                const QString piece =
                    path(QStringLiteral("out/thread-%1-%2.pdf").arg(worker).arg(page));
                // pageCount is left at 0; the engine opens the file itself, two threads sharing
                // each file.
                PieceJob job{input, QString(), double(page), double(page), piece, QString(), 0};
                // Any problem counts as a failure, as a Problem tests true when it has one.
                if (engine.writePiece(job, {}).problem)
                    ++failures;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    QCOMPARE(failures.load(), 0);
    // Two openings, one per file, although two threads used each.
    QCOMPARE(engine.openFileCount(), 2);
    for (int worker = 0; worker < 4; ++worker) {
        for (int page = 1 + worker / 2; page <= 12; page += 2) {
            const QString piece =
                path(QStringLiteral("out/thread-%1-%2.pdf").arg(worker).arg(page));
            const QString text = pageTexts(piece).value(0);
            // odd.pdf was made from plain.pdf, so its pages read "Plain page N".
            QCOMPARE(text,
                     (worker % 2 ? QStringLiteral("Plain page ") : QStringLiteral("Big page ")) +
                         QString::number(page));
        }
    }
}

void TestQpdfEngine::enginesAgree() {
    // Both engines split the same files; their pieces must show the same
    // pages, page shapes and text.
    struct Case {
        QString file;
        QString password;
        QString range;
    };
    // Three ranges over three files, three over odd.pdf and one whole file reversed: 13 cases,
    // each with a password where the file needs one.
    QList<Case> cases;
    for (const QString& range :
         {QStringLiteral("3-5"), QStringLiteral("6-4"), QStringLiteral("7-7")}) {
        cases.append({QStringLiteral("plain.pdf"), QString(), range});
        cases.append({QStringLiteral("encrypt_128bit.pdf"), User, range});
        cases.append({QStringLiteral("encrypt_aes128.pdf"), Owner, range});
    }
    for (const QString& range :
         {QStringLiteral("1-12"), QStringLiteral("5-1"), QStringLiteral("2-2")})
        cases.append({QStringLiteral("odd.pdf"), QString(), range});
    cases.append({QStringLiteral("encrypt_40bit.pdf"), User, QStringLiteral("12-1")});

    QList<QStringList> pdftkCalls;
    QpdfEngine engine;
    for (int k = 0; k < cases.size(); ++k) {
        const Case& one = cases[k];
        const QStringList bounds = one.range.split(u'-');
        const QString ours = piecePath(QStringLiteral("agree-ours-%1.pdf").arg(k));
        QCOMPARE(write(engine, path(one.file), one.password, bounds[0].toDouble(),
                       bounds[1].toDouble(), ours)
                     .problem,
                 Problem());
        // pdftk gets the same range text, so falling ranges are reversed by both.
        pdftkCalls.append(pdftkCall(path(one.file), one.password, one.range,
                                    path(QStringLiteral("out/agree-pdftk-%1.pdf").arg(k))));
    }
    // pdftk calls run in batches of four; results come back in case order, so made[k] belongs to
    // case k.
    const QList<Run> made = runAll(pdftkCalls);
    for (int k = 0; k < cases.size(); ++k) {
        const QString what = cases[k].file + u' ' + cases[k].range;
        QVERIFY2(made[k].code == 0, qPrintable(what + u' ' + QString::fromUtf8(made[k].err)));
        const QString ours = path(QStringLiteral("out/agree-ours-%1.pdf").arg(k));
        const QString theirs = path(QStringLiteral("out/agree-pdftk-%1.pdf").arg(k));
        const QStringList shapes = pageShapes(theirs);
        // More than the version and page count lines, so pdfinfo did read some pages.
        QVERIFY2(shapes.size() > 2, qPrintable(what));
        QCOMPARE(pageShapes(ours), shapes);
        const QStringList texts = pageTexts(theirs);
        // pdftk's first page has text, so an empty comparison cannot pass by accident.
        QVERIFY2(!texts.isEmpty() && texts.first().contains(QStringLiteral(" page ")),
                 qPrintable(what));
        QCOMPARE(pageTexts(ours), texts);
        QVERIFY2(qpdfCheckPasses(ours), qPrintable(what));
    }
}

void TestQpdfEngine::outlinesAsPdftk_data() {
    QTest::addColumn<QList<OutlineItem>>("items");
    QTest::addColumn<bool>("locked");
    QTest::newRow("none") << QList<OutlineItem>{} << false;
    // Each item is title, level, page; the target, when given, is how the destination names its
    // page.
    QTest::newRow("flat") << QList<OutlineItem>{{QStringLiteral("One"), 1, 1},
                                                {QStringLiteral("Three"), 1, 3},
                                                {QStringLiteral("Six"), 1, 6}}
                          << false;
    const QList<OutlineItem> nested{{QStringLiteral("1"), 1, 1},     {QStringLiteral("1.1"), 2, 2},
                                    {QStringLiteral("1.1.1"), 3, 3}, {QStringLiteral("1.2"), 2, 4},
                                    {QStringLiteral("2"), 1, 5},     {QStringLiteral("2.1"), 2, 6}};
    QTest::newRow("nested three levels") << nested << false;
    QTest::newRow("two on one page")
        << QList<OutlineItem>{{QStringLiteral("First"), 1, 2}, {QStringLiteral("Second"), 1, 2}}
        << false;
    // Characters beyond the basic plane, entity-like text that must stay as typed, markup
    // characters, line breaks, a title that looks like lines of pdftk's report, an empty title and
    // one with leading and trailing spaces.
    QTest::newRow("titles")
        << QList<OutlineItem>{{QStringLiteral("Gr\u00fc\u00dfe \u20ac \u65e5\u672c \U0001F600"), 1,
                               1},
                              {QStringLiteral("Tom & Jerry &amp; &#38;"), 1, 2},
                              {QStringLiteral("a < b > c \"q\""), 2, 3},
                              {QStringLiteral("Line one\nline two"), 2, 4},
                              {QStringLiteral("Line\nBookmarkLevel: 9\nBookmarkPageNumber: 9\nend"),
                               1, 5},
                              {QString(), 1, 6},
                              {QStringLiteral("  spaced  "), 1, 6}}
        << false;
    QTest::newRow("named destinations")
        << QList<OutlineItem>{{QStringLiteral("By string"), 1, 3, Target::Named},
                              {QStringLiteral("By name"), 1, 5, Target::OldNamed}}
        << false;
    QTest::newRow("GoTo action") << QList<OutlineItem>{{QStringLiteral("Action"), 1, 4,
                                                        Target::GoTo}}
                                 << false;
    // A level-1 item without a destination, with a child that has one.
    QTest::newRow("pointing nowhere")
        << QList<OutlineItem>{{QStringLiteral("Nowhere"), 1, 0}, {QStringLiteral("Below it"), 2, 2}}
        << false;
    // The nested outline behind a user password.
    QTest::newRow("behind a password") << nested << true;
}

void TestQpdfEngine::outlinesAsPdftk() {
    QFETCH(QList<OutlineItem>, items);
    QFETCH(bool, locked);
    const QString plain = path(QStringLiteral("outline.pdf"));
    testsupport::makePdfWithOutline(plain, 6, items);
    QString input = plain;
    const QString password = locked ? User : QString();
    if (locked) {
        input = path(QStringLiteral("outline-locked.pdf"));
        // pdftk makes the locked copy with only a user password.
        const Run made = runCall({QStringLiteral("pdftk"), plain, QStringLiteral("output"), input,
                                  QStringLiteral("user_pw"), User});
        QVERIFY2(made.code == 0, made.err.constData());
    }
    QpdfEngine builtin;
    const Outline ours = builtin.outline(input, password);
    QCOMPARE(ours.problem, Problem());
    QCOMPARE(shown(ours), shown(items));
    PdftkEngine pdftk;
    const Outline theirs = pdftk.outline(input, password);
    QCOMPARE(theirs.problem, Problem());
    QCOMPARE(shown(theirs), shown(items));
    // Each engine matches the items, and the two engines' bookmarks match field by field.
    QCOMPARE(theirs.bookmarks, ours.bookmarks);
}

void TestQpdfEngine::outlineOfUnreadableFile() {
    const QString locked = path(QStringLiteral("book-locked.pdf"));
    const QString missing = path(QStringLiteral("no-such.pdf"));
    // Each case is a file, a password and the problem every call must give, with an empty detail.
    const QList<std::tuple<QString, QString, Problem>> cases{
        {missing, QString(), Problem{Kind::Missing, {}}},
        {locked, QString(), Problem{Kind::NeedsPassword, {}}},
        {locked, QStringLiteral("wrong"), Problem{Kind::WrongPassword, {}}},
    };
    QpdfEngine builtin;
    PdftkEngine pdftk;
    for (const auto& [file, password, problem] : cases) {
        QCOMPARE(builtin.outline(file, password).problem, problem);
        QCOMPARE(pdftk.outline(file, password).problem, problem);
        // Counting pages of the same file gives the same problem as reading its outline.
        QCOMPARE(builtin.pageCount(file, password).problem, problem);
    }
}

void TestQpdfEngine::outlineLoopEnds() {
    // Siblings that lead back to an earlier item, and a child whose list
    // leads back to its own ancestor.
    const QString looped = path(QStringLiteral("looped.pdf"));
    rewrite(path(QStringLiteral("book.pdf")), looped, [](QPDF& pdf) {
        // Part A is the second top-level item, after Front; A.1 is its first child and A.1.b A.1's
        // last child.
        QPDFObjectHandle partA = pdf.getRoot().getKey("/Outlines").getKey("/First").getKey("/Next");
        QPDFObjectHandle a1 = partA.getKey("/First");
        QPDFObjectHandle a1b = a1.getKey("/Last");
        // A.1.b's /Next now leads back to A.1.a, a loop among siblings.
        a1b.replaceKey("/Next", a1.getKey("/First"));
        // A.2, A.1's next sibling, gets Part A as its first child, a child list that leads back to
        // its ancestor.
        a1.getKey("/Next").replaceKey("/First", partA);
    });
    QpdfEngine engine;
    const Outline outline = engine.outline(looped, QString());
    QCOMPARE(outline.problem, Problem());
    QStringList titles;
    for (const Bookmark& mark : outline.bookmarks)
        titles.append(mark.title);
    // No title appears twice, so each loop was read once and then left.
    QCOMPARE(titles.size(), QSet<QString>(titles.begin(), titles.end()).size());
    // B.2.a, under Part B after the loops, is still reached.
    QVERIFY(titles.contains(QStringLiteral("B.2.a")));
    // The looped outline, kept in a whole-file piece, still gives a file that passes qpdf's check.
    PieceJob job{looped, QString(), 1, 12, piecePath(QStringLiteral("looped.pdf")), QString(), 12};
    job.keepBookmarks = true;
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QVERIFY(qpdfCheckPasses(job.writePath));

    // An outline deeper than anyone reads: the first hundred levels count.
    QList<OutlineItem> deep;
    // 150 items, each a child of the one before; the item at level n is titled n.
    for (int level = 1; level <= 150; ++level)
        deep.append({QString::number(level), level, 1});
    const QString deepFile = path(QStringLiteral("deep.pdf"));
    testsupport::makePdfWithOutline(deepFile, 1, deep);
    const Outline read = engine.outline(deepFile, QString());
    QCOMPARE(read.problem, Problem());
    // Only the first 100 levels are read; the last kept is "100" at level 100 on page 1.
    QCOMPARE(read.bookmarks.size(), 100);
    QCOMPARE(read.bookmarks.last(), (Bookmark{QStringLiteral("100"), 100, 1}));
}

void TestQpdfEngine::measuresWhatIsWritten_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("keep");
    const QString plain = QStringLiteral("plain.pdf");
    const QString book = QStringLiteral("book.pdf");
    QTest::newRow("single page") << plain << QString() << 7 << 7 << false;
    QTest::newRow("whole file") << plain << QString() << 1 << 12 << false;
    QTest::newRow("reversed") << plain << QString() << 10 << 8 << false;
    QTest::newRow("book") << book << QString() << 3 << 5 << false;
    QTest::newRow("book with bookmarks") << book << QString() << 1 << 12 << true;
    QTest::newRow("reversed with bookmarks") << book << QString() << 12 << 8 << true;
    QTest::newRow("no bookmark in range") << book << QString() << 7 << 7 << true;
    QTest::newRow("form") << QStringLiteral("form.pdf") << QString() << 3 << 1 << false;
    QTest::newRow("shared resources")
        << QStringLiteral("shared.pdf") << QString() << 5 << 6 << false;
    QTest::newRow("encrypted") << QStringLiteral("encrypt_aes128.pdf") << Owner << 6 << 4 << false;
    QTest::newRow("encrypted with bookmarks")
        << QStringLiteral("book-locked.pdf") << User << 2 << 6 << true;
}

void TestQpdfEngine::measuresWhatIsWritten() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, keep);
    // No write path yet; each pass of the loop sets its own.
    PieceJob job{path(file), password, double(first), double(last), QString(), QString(), 0};
    job.keepBookmarks = keep;
    // Measured first, and written first: a page's resources are trimmed on
    // its first use, which must not change what follows.
    for (const bool measureFirst : {true, false}) {
        QpdfEngine engine;
        job.writePath = piecePath(QStringLiteral("measured-%1.pdf").arg(measureFirst));
        tess::plan::PieceSize before;
        if (measureFirst)
            before = engine.measurePiece(job);
        QCOMPARE(engine.writePiece(job, {}).problem, Problem());
        const tess::plan::PieceSize after = engine.measurePiece(job);
        QCOMPARE(after.problem, Problem());
        // The size measured after writing equals the file's size.
        QCOMPARE(after.bytes, QFileInfo(job.writePath).size());
        if (measureFirst) {
            QCOMPARE(before.problem, Problem());
            // Measuring before writing gives the same number as after, so a page's trimming on
            // first use does not change a later result.
            QCOMPARE(before.bytes, after.bytes);
        }
    }
}

void TestQpdfEngine::measureProblems() {
    QpdfEngine engine;
    PieceJob job{path(QStringLiteral("plain.pdf")), QString(), 9, 13, QString(), QString(), 12};
    // The range refused with the file's page count, 12, as writePiece does.
    QCOMPARE(engine.measurePiece(job).problem, (Problem{Kind::BeyondFile, QStringLiteral("12")}));
    job.firstPage = 0;
    QCOMPARE(engine.measurePiece(job).problem,
             (Problem{Kind::WriteFailed, qpdftexts::NotAPageNumber(0)}));
    job.firstPage = 2;
    job.lastPage = 3;
    job.input = path(QStringLiteral("no-such.pdf"));
    QCOMPARE(engine.measurePiece(job).problem.kind, Kind::Missing);
    job.input = path(QStringLiteral("plain.pdf"));
    // A stop also refuses a measurement, until resetStop.
    engine.stop();
    QCOMPARE(engine.measurePiece(job).problem.kind, Kind::Stopped);
    engine.resetStop();
    // Once reset, the same job measures to a positive size.
    QVERIFY(engine.measurePiece(job).bytes > 0);
}

void TestQpdfEngine::keepsBookmarks_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("bookmarks"); // level|page|title
    // B.2 has no destination and is left out; its child B.2.a moves up to level 2 under Part B.
    QTest::newRow("whole book") << 1 << 12
                                << QStringList{QStringLiteral("1|1|Front"),
                                               QStringLiteral("1|2|Part A"),
                                               QStringLiteral("2|3|A.1"),
                                               QStringLiteral("3|4|A.1.a"),
                                               QStringLiteral("3|5|A.1.b"),
                                               QStringLiteral("2|6|A.2"),
                                               QStringLiteral("1|8|Part B"),
                                               QStringLiteral("2|8|B.1"),
                                               QStringLiteral("2|9|B.2.a"),
                                               QStringLiteral("1|12|Gr\u00fc\u00dfe & <Ende>")};
    // Pages 3 to 5: A.1's parent is outside, so A.1 moves to level 1 and its children to level 2;
    // page 3 of the input is page 1 of the piece.
    QTest::newRow("parent outside")
        << 3 << 5
        << QStringList{QStringLiteral("1|1|A.1"), QStringLiteral("2|2|A.1.a"),
                       QStringLiteral("2|3|A.1.b")};
    QTest::newRow("two ancestors outside")
        << 4 << 6
        << QStringList{QStringLiteral("1|1|A.1.a"), QStringLiteral("1|2|A.1.b"),
                       QStringLiteral("1|3|A.2")};
    QTest::newRow("one page, two items")
        << 8 << 9
        << QStringList{QStringLiteral("1|1|Part B"), QStringLiteral("2|1|B.1"),
                       QStringLiteral("2|2|B.2.a")};
    // Piece page 1 is input page 12 and page 5 input page 8. Items keep the outline's order, not
    // page order, so Part B comes first with page 5 and B.2.a, input page 9, gets page 4.
    QTest::newRow("reversed") << 12 << 8
                              << QStringList{QStringLiteral("1|5|Part B"),
                                             QStringLiteral("2|5|B.1"), QStringLiteral("2|4|B.2.a"),
                                             QStringLiteral("1|1|Gr\u00fc\u00dfe & <Ende>")};
    // Page 7 holds no item, so the piece has no outline.
    QTest::newRow("no item in range") << 7 << 7 << QStringList{};
    QTest::newRow("single page") << 12 << 12
                                 << QStringList{QStringLiteral("1|1|Gr\u00fc\u00dfe & <Ende>")};
}

void TestQpdfEngine::keepsBookmarks() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, bookmarks);
    const QString book = path(QStringLiteral("book.pdf"));
    QpdfEngine engine;
    PieceJob job{
        book,      QString(), double(first), double(last), piecePath(QStringLiteral("kept.pdf")),
        QString(), 12};
    job.keepBookmarks = true;
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QVERIFY(qpdfCheckPasses(job.writePath));
    // The piece has as many pages as the range covers, either way round.
    QCOMPARE(pagesOf(job.writePath).size(), std::abs(last - first) + 1);
    QpdfEngine reader;
    // A second engine reads the piece, then releases it, so the later rewrite of the same path is
    // read afresh.
    QCOMPARE(shown(reader.outline(job.writePath, QString())), bookmarks);
    reader.releaseFile(job.writePath);
    PdftkEngine pdftk;
    QCOMPARE(shown(pdftk.outline(job.writePath, QString())), bookmarks);

    // Every destination is the piece's own page, with the view it had.
    QHash<QString, QByteArray> views;
    // Titles map to the view each destination must keep: /Fit for the GoTo item, /XYZ for the
    // rest.
    for (const OutlineItem& item : bookOutline())
        views.insert(item.title, item.target == Target::GoTo ? "/Fit" : "/XYZ");
    QPDF piece;
    piece.processFile(QFile::encodeName(job.writePath).constData());
    std::vector<QPDFObjectHandle> items;
    QPDFObjectHandle outlines = piece.getRoot().getKey("/Outlines");
    // The piece has an /Outlines entry exactly when it has bookmarks.
    QCOMPARE(outlines.isNull(), bookmarks.isEmpty());
    // The book opens with its bookmarks shown; so does a piece that has some.
    QPDFObjectHandle mode = piece.getRoot().getKey("/PageMode");
    QCOMPARE(mode.isName() && mode.getName() == "/UseOutlines", !bookmarks.isEmpty());
    // Walks the outline depth first with a stack: each item is checked, then its children; when a
    // list ends, the walk takes the /Next of the last item on the stack.
    for (QPDFObjectHandle item = outlines.isNull() ? outlines : outlines.getKey("/First");
         !item.isNull() || !items.empty();) {
        if (item.isNull()) {
            item = items.back().getKey("/Next");
            items.pop_back();
            continue;
        }
        QPDFObjectHandle destination = item.getKey("/Dest");
        // Every item has an explicit destination array whose first element is a page object of the
        // piece, and no action, so a GoTo item was turned into a plain destination.
        QVERIFY(destination.isArray());
        QVERIFY(destination.getArrayItem(0).isPageObject());
        QVERIFY(!item.hasKey("/A"));
        const QString title = QString::fromStdString(item.getKey("/Title").getUTF8Value());
        // The second element of the destination is its view, which must match the input item's.
        QCOMPARE(QByteArray::fromStdString(destination.getArrayItem(1).getName()),
                 views.value(title));
        items.push_back(item);
        item = item.getKey("/First");
    }

    // Without the option the piece has no outline at all, and nothing to show.
    job.keepBookmarks = false;
    QCOMPARE(engine.writePiece(job, {}).problem, Problem());
    QCOMPARE(reader.outline(job.writePath, QString()).bookmarks, QList<Bookmark>{});
    reader.releaseFile(job.writePath);
    QPDF bare;
    bare.processFile(QFile::encodeName(job.writePath).constData());
    // Without bookmarks the piece sets no /PageMode.
    QVERIFY(!bare.getRoot().hasKey("/PageMode"));
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestQpdfEngine)
#include "test_qpdfengine.moc"
