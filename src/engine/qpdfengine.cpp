#include "engine/qpdfengine.h"

#include "engine/inputfile.h"
#include "engine/piecefile.h"

#include "util/numbers.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::engine {

namespace qpdftexts {

QString NotAPageNumber(double page) {
    return QStringLiteral("page ") + util::ShortestDecimal(page) +
           QStringLiteral(" is not a whole page number from 1");
}

} // namespace qpdftexts

namespace {

// What a piece's document information names as its maker, as pdftk names
// itself and its PDF library in its pieces.
const char* const Creator = "Tessaline " TESSALINE_VERSION;

// Thrown between pages and between the objects qpdf's writer writes, never
// from inside its pipelines (it finishes those in destructors). Neither
// derives from std::exception: qpdf turns some of those into warnings.
struct StopRequested {};
struct OutputFailed {
    int error; // errno
};

Problem problem(Problem::Kind kind, const QString& detail = QString()) {
    return Problem{kind, detail};
}

QString fromQpdf(const std::string& text) {
    return QString::fromStdString(text);
}

// The encryption qpdf refused, as named in the file: its security handler
// when that is not the standard one, else its revision.
QString encryptionName(QPDF& pdf, const QPDFExc& refusal) {
    try {
        QPDFObjectHandle encrypt = pdf.getTrailer().getKey("/Encrypt");
        QPDFObjectHandle filter = encrypt.getKey("/Filter");
        if (filter.isName() && filter.getName() != "/Standard")
            return QStringLiteral("security handler ") + fromQpdf(filter.getName().substr(1));
        QPDFObjectHandle revision = encrypt.getKey("/R");
        if (revision.isInteger())
            return QStringLiteral("revision ") + QString::number(revision.getIntValue());
    } catch (const std::exception&) {
    }
    return fromQpdf(refusal.getMessageDetail());
}

bool isPageNumber(double page) {
    return std::isfinite(page) && page >= 1 && page <= INT_MAX && page == std::floor(page);
}

// Opens `path` for reading, refusing anything but a regular file without
// opening it first (opening a FIFO would wait for a writer, a device may act
// on being opened) and again after opening (it may have been swapped).
Problem openRegularFile(const QString& path, FILE*& stream) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return ReadProblem(errno);
    if (!S_ISREG(info.st_mode))
        return problem(Problem::Kind::NotAFile, NotAFileDetail(info.st_mode));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return ReadProblem(errno);
    auto fail = [fd](const Problem& why) {
        ::close(fd);
        return why;
    };
    if (::fstat(fd, &info) != 0)
        return fail(ReadProblem(errno));
    if (!S_ISREG(info.st_mode))
        return fail(problem(Problem::Kind::NotAFile, NotAFileDetail(info.st_mode)));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    char head[1024];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got < 0)
        return fail(ReadProblem(errno));
    if (std::string_view(head, size_t(got)).find("%PDF-") == std::string_view::npos)
        return fail(problem(Problem::Kind::NotPdf));

    stream = ::fdopen(fd, "rb");
    if (!stream)
        return fail(ReadProblem(errno));
    return {};
}

// True when pages (or form XObjects on them) share resource dictionaries:
// then a page's resources often name fonts and images of other pages too, and
// are worth trimming before a page is copied alone. qpdf's own split uses the
// same sign.
bool sharesResources(const std::vector<QPDFObjectHandle>& pages) {
    std::set<QPDFObjGen> seen;
    std::set<QPDFObjGen> visited;
    std::vector<QPDFObjectHandle> queue(pages.begin(), pages.end());
    while (!queue.empty()) {
        QPDFObjectHandle node = queue.back();
        queue.pop_back();
        if (node.isIndirect() && !visited.insert(node.getObjGen()).second)
            continue;
        QPDFObjectHandle dict = node.isStream() ? node.getDict() : node;
        QPDFObjectHandle resources = dict.getKey("/Resources");
        QPDFObjectHandle xobjects =
            resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle::newNull();
        for (const QPDFObjectHandle& held : {resources, xobjects}) {
            if (held.isIndirect() && !seen.insert(held.getObjGen()).second)
                return true;
        }
        if (xobjects.isDictionary()) {
            for (auto& item : xobjects.ditems()) {
                if (item.second.isFormXObject())
                    queue.push_back(item.second);
            }
        }
    }
    return false;
}

// Calls the tick about every 100 ms and ends the work when a stop is asked.
class Poll {
public:
    Poll(const Tick& tick, const std::atomic_bool& stop) : m_tick(tick), m_stop(stop) {
        m_clock.start();
    }

    void operator()() {
        if (m_stop.load(std::memory_order_relaxed))
            throw StopRequested{};
        if (m_tick && m_clock.elapsed() >= (m_ticks + 1) * 100)
            m_tick(++m_ticks);
    }

private:
    const Tick& m_tick;
    const std::atomic_bool& m_stop;
    QElapsedTimer m_clock;
    qint64 m_ticks = 0;
};

// The end of qpdf's writer: a buffered file that keeps the first write error
// (also one only seen when closing) and drops everything after it, or after a
// stop. It never throws: qpdf calls it from destructors too.
class PieceFile final : public Pipeline {
public:
    PieceFile(int fd, const std::atomic_bool& stop)
        : Pipeline("piece", nullptr), m_fd(fd), m_stop(stop) {
        m_buffer.reserve(Capacity);
    }
    ~PieceFile() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void write(unsigned char const* data, size_t len) override {
        if (dropping()) {
            m_dropped = true;
            return;
        }
        if (m_buffer.size() + len > Capacity)
            flush();
        if (len >= Capacity)
            put(data, len);
        else
            m_buffer.insert(m_buffer.end(), data, data + len);
    }

    void finish() override { flush(); }

    // The first errno met, or 0.
    int error() const { return m_error; }
    // True when anything was left out (after an error or a stop).
    bool dropped() const { return m_dropped; }

    // Writes what is buffered and closes; the first errno met, or 0.
    int close() {
        flush();
        if (::close(m_fd) != 0 && m_error == 0)
            m_error = errno;
        m_fd = -1;
        return m_error;
    }

private:
    static constexpr size_t Capacity = 64 * 1024;

    bool dropping() const { return m_error != 0 || m_stop.load(std::memory_order_relaxed); }

    void flush() {
        if (dropping())
            m_dropped = m_dropped || !m_buffer.empty();
        else
            put(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

    void put(unsigned char const* data, size_t len) {
        while (len > 0 && m_error == 0) {
            const ssize_t done = ::write(m_fd, data, len);
            if (done < 0) {
                if (errno != EINTR)
                    m_error = errno;
                continue;
            }
            data += done;
            len -= size_t(done);
        }
    }

    int m_fd;
    const std::atomic_bool& m_stop;
    int m_error = 0;
    bool m_dropped = false;
    std::vector<unsigned char> m_buffer;
};

// Called by qpdf's writer about every hundredth object: a safe place to end
// the write early, for a stop or for a file that can no longer be written.
class WriteProgress final : public QPDFWriter::ProgressReporter {
public:
    WriteProgress(Poll& poll, const PieceFile& piece) : m_poll(poll), m_piece(piece) {}

    void reportProgress(int) override {
        if (m_piece.error() != 0)
            throw OutputFailed{m_piece.error()};
        m_poll();
    }

private:
    Poll& m_poll;
    const PieceFile& m_piece;
};

} // namespace

struct QpdfEngine::OpenFile {
    std::mutex mutex;       // held while the document is in use
    FILE* stream = nullptr; // read by `pdf`, so closed after it
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFObjectHandle> pages;

    // Set up before the first piece copies anything: qpdf copies an object
    // once per piece, so the source must not change while a piece is made.
    bool prepared = false;
    bool sharedResources = false;
    std::set<QPDFObjGen> trimmedPages;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms; // when the file has a form

    ~OpenFile() {
        forms.reset();
        pages.clear();
        pdf.reset();
        if (stream)
            std::fclose(stream);
    }

    Problem open(const QString& input, const QString& password);
    void prepare();
    void buildPiece(QPDF& out, int first, int last, Poll& poll);
};

Problem QpdfEngine::OpenFile::open(const QString& input, const QString& password) {
    FILE* file = nullptr;
    if (Problem why = openRegularFile(input, file))
        return why;
    const std::string description = QFile::encodeName(input).toStdString();
    const std::string typed = password.toStdString();
    // A password typed in one character encoding may have been set in
    // another; qpdf's command line tries the same alternatives.
    const std::vector<std::string> candidates =
        typed.empty() ? std::vector<std::string>{typed} : QUtil::possible_repaired_encodings(typed);
    Problem why;
    for (const std::string& candidate : candidates) {
        auto document = std::make_unique<QPDF>();
        document->setSuppressWarnings(true);
        try {
            document->processFile(description.c_str(), file, false, candidate.c_str());
            pages = document->getAllPages();
            if (pages.empty()) {
                why = problem(Problem::Kind::Damaged, QStringLiteral("the file has no pages"));
                break;
            }
            pdf = std::move(document);
            stream = file;
            return {};
        } catch (const QPDFExc& e) {
            if (e.getErrorCode() == qpdf_e_password) {
                why = problem(password.isEmpty() ? Problem::Kind::NeedsPassword
                                                 : Problem::Kind::WrongPassword);
                continue;
            }
            why = e.getErrorCode() == qpdf_e_unsupported
                      ? problem(Problem::Kind::UnsupportedEncryption, encryptionName(*document, e))
                      : problem(Problem::Kind::Damaged, fromQpdf(e.what()));
        } catch (const std::exception& e) {
            why = problem(Problem::Kind::Damaged, fromQpdf(e.what()));
        }
        break;
    }
    pages.clear();
    std::fclose(file);
    return why;
}

void QpdfEngine::OpenFile::prepare() {
    if (prepared)
        return;
    QPDFPageDocumentHelper(*pdf).pushInheritedAttributesToPage();
    sharedResources = sharesResources(pages);
    auto helper = std::make_unique<QPDFAcroFormDocumentHelper>(*pdf);
    if (helper->hasAcroForm())
        forms = std::move(helper);
    prepared = true;
}

void QpdfEngine::OpenFile::buildPiece(QPDF& out, int first, int last, Poll& poll) {
    prepare();
    std::vector<QPDFObjectHandle> chosen;
    const int step = first <= last ? 1 : -1;
    for (int page = first;; page += step) {
        chosen.push_back(pages[size_t(page - 1)]);
        if (page == last)
            break;
    }
    if (sharedResources) {
        // Each page gets its own trimmed copy of the shared resources.
        for (QPDFObjectHandle& page : chosen) {
            if (trimmedPages.insert(page.getObjGen()).second) {
                poll();
                QPDFPageObjectHelper(page).removeUnreferencedResources();
            }
        }
    }

    QPDFPageDocumentHelper outPages(out);
    std::unique_ptr<QPDFAcroFormDocumentHelper> outForms;
    if (forms)
        outForms = std::make_unique<QPDFAcroFormDocumentHelper>(out);
    for (QPDFObjectHandle& page : chosen) {
        poll();
        outPages.addPage(QPDFPageObjectHelper(page), false);
        if (outForms) {
            // The page's fields go along with their widgets, as pdftk's do.
            try {
                outForms->fixCopiedAnnotations(out.copyForeignObject(page), page, *forms);
            } catch (const std::exception&) {
                // The annotations stay as copied: the page itself is whole.
            }
        }
    }

    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    const std::string now = QUtil::qpdf_time_to_pdf_time(QUtil::get_current_qpdf_time());
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(now));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(now));
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(Creator));
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("qpdf " + QPDF::QPDFVersion()));
    out.getTrailer().replaceKey("/Info", out.makeIndirectObject(info));
}

QpdfEngine::QpdfEngine() = default;

QpdfEngine::~QpdfEngine() = default;

std::shared_ptr<QpdfEngine::OpenFile> QpdfEngine::file(const QString& input,
                                                       const QString& password,
                                                       std::unique_lock<std::mutex>& lock,
                                                       Problem& problem) {
    // The password itself is not kept as a key.
    const Key key{input, QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256)};
    std::shared_ptr<OpenFile> entry;
    {
        const std::lock_guard guard(m_mutex);
        std::shared_ptr<OpenFile>& slot = m_files[key];
        if (!slot)
            slot = std::make_shared<OpenFile>();
        entry = slot;
    }
    lock = std::unique_lock(entry->mutex);
    if (entry->pdf)
        return entry;
    problem = entry->open(input, password);
    if (!problem)
        return entry;
    lock.unlock();
    forget(key, entry);
    return nullptr;
}

void QpdfEngine::forget(const Key& key, const std::shared_ptr<OpenFile>& file) {
    const std::lock_guard guard(m_mutex);
    const auto found = m_files.find(key);
    if (found != m_files.end() && found->second == file)
        m_files.erase(found);
}

PageCount QpdfEngine::pageCount(const QString& input, const QString& password) {
    PageCount result;
    std::unique_lock<std::mutex> lock;
    if (const auto entry = file(input, password, lock, result.problem))
        result.pages = int(entry->pages.size());
    return result;
}

PieceOutcome QpdfEngine::writePiece(const PieceJob& job, const Tick& tick) {
    PieceOutcome outcome;
    if (m_stop) {
        outcome.problem = problem(Problem::Kind::Stopped);
        return outcome;
    }
    outcome.started = true;
    for (const double bound : {job.firstPage, job.lastPage}) {
        if (!isPageNumber(bound)) {
            outcome.problem = problem(Problem::Kind::WriteFailed, qpdftexts::NotAPageNumber(bound));
            return outcome;
        }
    }
    std::unique_lock<std::mutex> lock;
    const auto entry = file(job.input, job.password, lock, outcome.problem);
    if (!entry)
        return outcome;
    const int count = int(entry->pages.size());
    const int first = int(job.firstPage);
    const int last = int(job.lastPage);
    if (std::max(first, last) > count) {
        outcome.problem = problem(Problem::Kind::BeyondFile, QString::number(count));
        return outcome;
    }

    const int fd = ::open(QFile::encodeName(job.writePath).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        outcome.problem = WriteProblem(errno);
        return outcome;
    }
    Poll poll(tick, m_stop);
    PieceFile piece(fd, m_stop);
    try {
        QPDF out;
        out.emptyPDF();
        out.setSuppressWarnings(true);
        entry->buildPiece(out, first, last, poll);
        QPDFWriter writer(out);
        writer.setOutputPipeline(&piece);
        writer.setMinimumPDFVersion(entry->pdf->getPDFVersion(), entry->pdf->getExtensionLevel());
        writer.registerProgressReporter(std::make_shared<WriteProgress>(poll, piece));
        writer.write();
        if (const int error = piece.close())
            throw OutputFailed{error};
        if (piece.dropped()) // stopped during the last objects
            throw StopRequested{};
    } catch (const StopRequested&) {
        outcome.problem = problem(Problem::Kind::Stopped);
    } catch (const OutputFailed& e) {
        outcome.problem = WriteProblem(e.error);
    } catch (const QPDFExc& e) {
        outcome.problem = problem(Problem::Kind::Damaged, fromQpdf(e.what()));
    } catch (const std::bad_alloc&) {
        outcome.problem = problem(Problem::Kind::WriteFailed, QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        outcome.problem = problem(Problem::Kind::WriteFailed, fromQpdf(e.what()));
    }
    return outcome;
}

void QpdfEngine::releaseFile(const QString& input) {
    const std::lock_guard guard(m_mutex);
    std::erase_if(m_files, [&input](const auto& item) { return item.first.first == input; });
}

void QpdfEngine::stop() {
    m_stop = true;
}

void QpdfEngine::resetStop() {
    m_stop = false;
}

QString QpdfEngine::qpdfVersion() {
    return fromQpdf(QPDF::QPDFVersion());
}

int QpdfEngine::openFileCount() const {
    const std::lock_guard guard(m_mutex);
    return int(m_files.size());
}

} // namespace tess::engine
