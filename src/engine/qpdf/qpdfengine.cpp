// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qpdf/qpdfengine.h"

#include "engine/inputfile.h"
#include "engine/piecefile.h"
#include "engine/qpdf/trimresources.h"
#include "engine/qpdf/watch.h"

#include "util/numbers.h"

#include <qpdf/FileInputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::engine {

using plan::PieceSize;
using plan::Problem;

namespace qpdftexts {

QString NotAPageNumber(double page) {
    return QStringLiteral("page ") + util::ShortestDecimal(page) +
           QStringLiteral(" is not a whole page number from 1");
}

} // namespace qpdftexts

namespace {

using qpdfwork::StopRequested;
using qpdfwork::TimeLimitReached;
using qpdfwork::Watch;

// Thrown between the objects qpdf's writer writes, never from inside its
// pipelines (it finishes those in destructors). It does not derive from
// std::exception: qpdf turns some of those into warnings.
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

// The first of qpdf's warnings that says what is wrong (qpdf begins some
// with a bare "file is damaged"), without the file's name: what it says,
// and where.
QString firstWarning(const std::vector<QPDFExc>& warnings) {
    const auto telling = std::find_if(warnings.begin(), warnings.end(), [](const QPDFExc& one) {
        return one.getMessageDetail() != "file is damaged";
    });
    const QPDFExc& warning = telling == warnings.end() ? warnings.front() : *telling;
    QString text = fromQpdf(warning.getMessageDetail());
    QStringList where;
    if (!warning.getObject().empty())
        where.append(fromQpdf(warning.getObject()));
    if (warning.getFilePosition() > 0)
        where.append(QStringLiteral("offset ") + QString::number(warning.getFilePosition()));
    if (!where.isEmpty())
        text += QStringLiteral(" (") + where.join(QStringLiteral(", ")) + u')';
    return text;
}

bool isPageNumber(double page) {
    return std::isfinite(page) && page >= 1 && page <= INT_MAX && page == std::floor(page);
}

// Opens `path` for reading, refusing anything but a regular file without
// opening it first (opening a FIFO would wait for a writer, a device may act
// on being opened) and again after opening (it may have been swapped).
// `signed_` tells whether it starts like a PDF (HasPdfSignature).
Problem openRegularFile(const QString& path, FILE*& stream, bool& signed_) {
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

    // Checked on the file opened, not on its path again.
    char head[SignatureWindow];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got < 0)
        return fail(ReadProblem(errno));
    signed_ = HasPdfSignature(head, got);

    stream = ::fdopen(fd, "rb");
    if (!stream)
        return fail(ReadProblem(errno));
    return {};
}

// True when pages (or form XObjects on them) share resource dictionaries:
// then a page's resources often name fonts and images of other pages too, and
// are worth trimming before a page is copied alone. qpdf's own split uses the
// same sign.
bool sharesResources(const std::vector<QPDFObjectHandle>& pages, Watch& watch) {
    std::set<QPDFObjGen> seen;
    std::set<QPDFObjGen> visited;
    std::vector<QPDFObjectHandle> queue(pages.begin(), pages.end());
    while (!queue.empty()) {
        watch.check();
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

// Where qpdf's writer puts a piece. It never throws: qpdf calls it from
// destructors too.
class PieceSink : public Pipeline {
public:
    using Pipeline::Pipeline;
    // The first errno met, or 0.
    virtual int error() const { return 0; }
};

// Only counts the bytes: the size a piece would have.
class ByteCounter final : public PieceSink {
public:
    ByteCounter() : PieceSink("measure", nullptr) {}
    void write(unsigned char const*, size_t len) override { m_bytes += qint64(len); }
    void finish() override {}
    qint64 bytes() const { return m_bytes; }

private:
    qint64 m_bytes = 0;
};

// A buffered file that keeps the first write error (also one only seen when
// closing) and drops everything after it, or after a stop.
class PieceFile final : public PieceSink {
public:
    PieceFile(int fd, const std::atomic_bool& stop)
        : PieceSink("piece", nullptr), m_fd(fd), m_stop(stop) {}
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

    int error() const override { return m_error; }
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
    WriteProgress(Watch& watch, const PieceSink& piece) : m_watch(watch), m_piece(piece) {}

    void reportProgress(int) override {
        if (m_piece.error() != 0)
            throw OutputFailed{m_piece.error()};
        m_watch.check();
    }

private:
    Watch& m_watch;
    const PieceSink& m_piece;
};

// A piece of more pages than this takes long enough to take apart (some
// milliseconds) to do it on a thread of its own.
constexpr int ManyPages = 64;

// Outline items deeper than this are left out, with everything below them.
constexpr int MaxOutlineDepth = 100;

// One item of an input's outline, in outline order.
struct OutlineEntry {
    QPDFObjectHandle item;
    int level = 1;
    int page = 0;                 // from 1; 0 for none of the document's pages
    QPDFObjectHandle destination; // the explicit destination array, when there is one
};

// A new destination to `page` with the view of `destination` ([page /XYZ
// left top zoom] and the like); /Fit when the view cannot be copied.
QPDFObjectHandle movedDestination(QPDFObjectHandle destination, QPDFObjectHandle page) {
    std::vector<QPDFObjectHandle> items{std::move(page)};
    const int size = destination.getArrayNItems();
    for (int i = 1; i < size; ++i) {
        QPDFObjectHandle item = destination.getArrayItem(i);
        if (!item.isScalar()) {
            items.resize(1);
            break;
        }
        items.push_back(QPDFObjectHandle::parse(item.unparseResolved()));
    }
    if (items.size() == 1)
        items.push_back(QPDFObjectHandle::newName("/Fit"));
    return QPDFObjectHandle::newArray(items);
}

// A copy for another document of an item's colour or flags, when they are
// plain values.
QPDFObjectHandle plainCopy(QPDFObjectHandle value) {
    if (value.isInteger())
        return QPDFObjectHandle::newInteger(value.getIntValue());
    if (value.isArray() && value.getArrayNItems() == 3) {
        std::vector<QPDFObjectHandle> parts;
        for (QPDFObjectHandle part : value.getArrayAsVector()) {
            if (!part.isNumber())
                return QPDFObjectHandle::newNull();
            parts.push_back(QPDFObjectHandle::newReal(part.getNumericValue(), 4, true));
        }
        return QPDFObjectHandle::newArray(parts);
    }
    return QPDFObjectHandle::newNull();
}

// The problem of work on a file ended after `limitMs` milliseconds, naming
// the whole seconds.
// An item of a piece's outline: the input's entry it copies (null for the
// root), where it hangs, and its object in the piece.
struct OutlineNode {
    OutlineEntry* entry = nullptr;
    size_t parent = 0;
    std::vector<size_t> children;
    QPDFObjectHandle object;
    int visible = 0; // descendants shown when every open item is open
};

bool closedItem(const OutlineNode& node) {
    QPDFObjectHandle count = node.entry->item.getKey("/Count");
    return count.isInteger() && count.getIntValue() < 0;
}

// The entries of `outline` whose page the piece holds (`copyOf`, by input
// page), each under its nearest kept ancestor; the root first, children
// after their parents.
std::vector<OutlineNode> keptOutline(std::vector<OutlineEntry>& outline,
                                     const std::map<int, QPDFObjectHandle>& copyOf) {
    std::vector<OutlineNode> nodes(1);
    std::vector<std::pair<int, size_t>> kept; // level and node of the kept ancestors
    for (OutlineEntry& entry : outline) {
        while (!kept.empty() && kept.back().first >= entry.level)
            kept.pop_back();
        if (!copyOf.contains(entry.page))
            continue;
        const size_t parent = kept.empty() ? 0 : kept.back().second;
        nodes[parent].children.push_back(nodes.size());
        nodes.push_back({&entry, parent, {}, {}, 0});
        kept.emplace_back(entry.level, nodes.size() - 1);
    }
    // Children come after their parents, so counting backwards sums them up.
    for (size_t i = nodes.size() - 1; i > 0; --i)
        nodes[nodes[i].parent].visible += 1 + (closedItem(nodes[i]) ? 0 : nodes[i].visible);
    return nodes;
}

// The piece's outline objects for `nodes`, linked as the format asks, each
// destination moved to the piece's page.
void writeOutline(QPDF& out, std::vector<OutlineNode>& nodes,
                  const std::map<int, QPDFObjectHandle>& copyOf) {
    for (OutlineNode& node : nodes)
        node.object = out.makeIndirectObject(QPDFObjectHandle::newDictionary());
    nodes[0].object.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    for (OutlineNode& node : nodes) {
        QPDFObjectHandle object = node.object;
        if (node.entry) {
            QPDFObjectHandle title = node.entry->item.getKey("/Title");
            object.replaceKey("/Title", title.isString()
                                            ? QPDFObjectHandle::newString(title.getStringValue())
                                            : QPDFObjectHandle::newString(""));
            object.replaceKey("/Parent", nodes[node.parent].object);
            object.replaceKey(
                "/Dest", movedDestination(node.entry->destination, copyOf.at(node.entry->page)));
            for (const char* key : {"/C", "/F"}) {
                QPDFObjectHandle value = plainCopy(node.entry->item.getKey(key));
                if (!value.isNull())
                    object.replaceKey(key, value);
            }
        }
        if (node.children.empty())
            continue;
        object.replaceKey("/First", nodes[node.children.front()].object);
        object.replaceKey("/Last", nodes[node.children.back()].object);
        object.replaceKey("/Count", QPDFObjectHandle::newInteger(node.entry && closedItem(node)
                                                                     ? -node.visible
                                                                     : node.visible));
        for (size_t k = 0; k < node.children.size(); ++k) {
            QPDFObjectHandle child = nodes[node.children[k]].object;
            if (k > 0)
                child.replaceKey("/Prev", nodes[node.children[k - 1]].object);
            if (k + 1 < node.children.size())
                child.replaceKey("/Next", nodes[node.children[k + 1]].object);
        }
    }
}

Problem timedOut(qint64 limitMs) {
    return problem(Problem::Kind::FileTimedOut, QString::number((limitMs + 999) / 1000));
}

// Turns what the work throws into a problem; `limitMs` is the time limit a
// TimeLimitReached ran into.
template <typename Work> Problem guarded(Work&& work, qint64 limitMs = 0) {
    try {
        work();
    } catch (const StopRequested&) {
        return problem(Problem::Kind::Stopped);
    } catch (const TimeLimitReached&) {
        return timedOut(limitMs);
    } catch (const OutputFailed& e) {
        return WriteProblem(e.error);
    } catch (const QPDFExc& e) {
        return problem(Problem::Kind::Damaged, fromQpdf(e.what()));
    } catch (const std::bad_alloc&) {
        return problem(Problem::Kind::WriteFailed, QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        return problem(Problem::Kind::WriteFailed, fromQpdf(e.what()));
    }
    return {};
}

} // namespace

// Lets go of documents on a thread of its own, one after another: taking
// apart a document of many pages takes seconds, which neither a stop nor the
// next piece should wait for. A piece shares values with the document it was
// copied from, so that document is used again only once its piece is gone.
class QpdfEngine::Disposer {
public:
    ~Disposer() {
        {
            const std::lock_guard guard(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Lets go of what `release` holds; the ticket tells when it is done.
    quint64 add(std::function<void()> release) {
        const std::lock_guard guard(m_mutex);
        m_queue.push_back(std::move(release));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_wake.notify_one();
        return ++m_added;
    }

    // Waits until what the ticket was given for is let go; false when a stop
    // is asked first.
    bool waitFor(quint64 ticket, const std::atomic_bool& stop) {
        std::unique_lock lock(m_mutex);
        while (m_done < ticket) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            m_finished.wait_for(lock, std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::function<void()> release = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            release();
            release = nullptr;
            lock.lock();
            ++m_done;
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    quint64 m_added = 0;
    quint64 m_done = 0;
    std::deque<std::function<void()>> m_queue;
    bool m_closing = false;
    std::thread m_thread;
};

struct QpdfEngine::OpenFile {
    std::mutex mutex;       // held while the document is in use
    FILE* stream = nullptr; // read through `input` by `pdf`, so closed after both
    std::shared_ptr<qpdfwork::WatchedInput> input;
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFObjectHandle> pages;
    Problem repaired; // Repaired when qpdf warned while opening the file

    // The ticket of the last piece given to the Disposer.
    quint64 disposing = 0;

    // The time all work on the file may take (0: no limit; as the limit
    // gives it for the file), the time taken so far, and whether it ran out.
    QString path;
    qint64 limitMs = 0;
    qint64 workedMs = 0;
    bool timedOut = false;

    // Set up before the first piece copies anything: qpdf copies an object
    // once per piece, so the source must not change while a piece is made.
    bool prepared = false;
    bool sharedResources = false;
    bool objectStreams = false; // the file packs objects into object streams
    ResourceTrimmer trimmer;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;   // when the file has a form
    std::unique_ptr<QPDFPageLabelDocumentHelper> labels; // when its pages are labelled
    // Indirect objects of the input made to copy direct ones into pieces.
    std::map<const void*, QPDFObjectHandle> holders;

    bool outlineRead = false;
    std::vector<OutlineEntry> outline;
    // Sizes measured so far, by first page, last page, kept bookmarks and
    // kept encryption.
    std::map<std::tuple<int, int, bool, bool>, qint64> sizes;

    ~OpenFile() {
        outline.clear();
        holders.clear();
        labels.reset();
        forms.reset();
        pages.clear();
        pdf.reset();
        input.reset();
        if (stream)
            std::fclose(stream);
    }

    Problem open(const QString& path, const QString& password, Watch& watch);
    void prepare(Watch& watch);
    void readOutline(Watch& watch);
    void readOutlineItems(Watch& watch);
    QPDFObjectHandle destinationOf(QPDFObjectHandle item,
                                   std::unique_ptr<QPDFNameTreeObjectHelper>& names);
    void buildPiece(QPDF& out, int first, int last, const QList<int>& leftOut, bool keepBookmarks,
                    Watch& watch);
    QPDFObjectHandle indirect(QPDFObjectHandle object);
    void addPageLabels(QPDF& out, const std::vector<int>& chosen);
    void addOutline(QPDF& out, const std::vector<int>& chosen,
                    const std::vector<QPDFPageObjectHelper>& copies, Watch& watch);
    void write(const PieceJob& job, PieceSink& sink, Watch& watch, Disposer& disposer);
};

Problem QpdfEngine::OpenFile::open(const QString& path, const QString& password, Watch& watch) {
    FILE* file = nullptr;
    bool signed_ = false;
    if (Problem why = openRegularFile(path, file, signed_))
        return why;
    const std::string description = QFile::encodeName(path).toStdString();
    auto source = std::make_shared<qpdfwork::WatchedInput>(
        std::make_shared<FileInputSource>(description.c_str(), file, false));
    const std::string typed = password.toStdString();
    // A password typed in one character encoding may have been set in
    // another; qpdf's command line tries the same alternatives.
    const std::vector<std::string> candidates =
        typed.empty() ? std::vector<std::string>{typed} : QUtil::possible_repaired_encodings(typed);
    Problem why;
    try {
        const qpdfwork::WatchScope watched(source.get(), watch);
        for (const std::string& candidate : candidates) {
            auto document = std::make_unique<QPDF>();
            document->setSuppressWarnings(true);
            try {
                document->processInputSource(source, candidate.c_str());
                pages = document->getAllPages();
                if (pages.empty()) {
                    why = problem(Problem::Kind::NoPages);
                    break;
                }
                const std::vector<QPDFExc> warnings = document->getWarnings();
                if (!warnings.empty())
                    repaired = problem(Problem::Kind::Repaired, firstWarning(warnings));
                pdf = std::move(document);
                input = std::move(source);
                stream = file;
                return {};
            } catch (const QPDFExc& e) {
                if (e.getErrorCode() == qpdf_e_password) {
                    why = problem(password.isEmpty() ? Problem::Kind::NeedsPassword
                                                     : Problem::Kind::WrongPassword);
                    continue;
                }
                why = e.getErrorCode() == qpdf_e_unsupported
                          ? problem(Problem::Kind::UnsupportedEncryption,
                                    encryptionName(*document, e))
                          : problem(Problem::Kind::Damaged, fromQpdf(e.what()));
            } catch (const std::exception& e) {
                why = problem(Problem::Kind::Damaged, fromQpdf(e.what()));
            }
            break;
        }
    } catch (...) { // a stop or the time limit
        pages.clear();
        source.reset();
        std::fclose(file);
        throw;
    }
    pages.clear();
    source.reset();
    std::fclose(file);
    // qpdf reads some files without the signature; the others are not PDFs.
    if (!signed_ && why.kind == Problem::Kind::Damaged)
        return problem(Problem::Kind::NotPdf);
    return why;
}

void QpdfEngine::OpenFile::prepare(Watch& watch) {
    if (prepared)
        return;
    QPDFPageDocumentHelper(*pdf).pushInheritedAttributesToPage();
    sharedResources = sharesResources(pages, watch);
    auto helper = std::make_unique<QPDFAcroFormDocumentHelper>(*pdf);
    if (helper->hasAcroForm())
        forms = std::move(helper);
    // Pieces of a file that packs its objects are packed too: its readers
    // read such pieces.
    for (const auto& [object, entry] : pdf->getXRefTable()) {
        if (entry.getType() == 2) {
            objectStreams = true;
            break;
        }
    }
    auto labelled = std::make_unique<QPDFPageLabelDocumentHelper>(*pdf);
    if (labelled->hasPageLabels())
        labels = std::move(labelled);
    prepared = true;
}

// The explicit destination an outline item opens: its /Dest or its GoTo
// action's, a name looked up in the catalog's /Dests or a string in the
// /Names /Dests tree; null when there is none.
QPDFObjectHandle
QpdfEngine::OpenFile::destinationOf(QPDFObjectHandle item,
                                    std::unique_ptr<QPDFNameTreeObjectHelper>& names) {
    QPDFObjectHandle destination = item.getKey("/Dest");
    if (destination.isNull()) {
        QPDFObjectHandle action = item.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            destination = action.getKey("/D");
    }
    if (destination.isName()) {
        QPDFObjectHandle dests = pdf->getRoot().getKey("/Dests");
        destination =
            dests.isDictionary() ? dests.getKey(destination.getName()) : QPDFObjectHandle();
    } else if (destination.isString()) {
        if (!names) {
            QPDFObjectHandle tree = pdf->getRoot().getKey("/Names");
            tree = tree.isDictionary() ? tree.getKey("/Dests") : tree;
            if (!tree.isDictionary())
                return QPDFObjectHandle::newNull();
            names = std::make_unique<QPDFNameTreeObjectHelper>(tree, *pdf);
        }
        QPDFObjectHandle found;
        destination =
            names->findObject(destination.getUTF8Value(), found) ? found : QPDFObjectHandle();
    }
    if (destination.isDictionary())
        destination = destination.getKey("/D");
    return destination.isArray() ? destination : QPDFObjectHandle::newNull();
}

// Reads the outline once, depth first, without recursion: an item met again
// (a loop) ends its list of siblings, and items below MaxOutlineDepth are
// not read.
void QpdfEngine::OpenFile::readOutline(Watch& watch) {
    if (outlineRead)
        return;
    try {
        readOutlineItems(watch);
    } catch (...) {
        outline.clear();
        throw;
    }
    outlineRead = true;
}

void QpdfEngine::OpenFile::readOutlineItems(Watch& watch) {
    QPDFObjectHandle root = pdf->getRoot().getKey("/Outlines");
    if (!root.isDictionary())
        return;
    std::map<QPDFObjGen, int> pageNumbers;
    for (size_t i = 0; i < pages.size(); ++i)
        pageNumbers.emplace(pages[i].getObjGen(), int(i + 1));
    std::unique_ptr<QPDFNameTreeObjectHelper> names;
    std::set<QPDFObjGen> seen;
    if (root.isIndirect())
        seen.insert(root.getObjGen());
    struct Pending {
        QPDFObjectHandle item;
        int level;
    };
    std::vector<Pending> stack;
    auto pushChildren = [&](QPDFObjectHandle parent, int level) {
        if (level > MaxOutlineDepth)
            return;
        std::vector<QPDFObjectHandle> children;
        for (QPDFObjectHandle child = parent.getKey("/First"); child.isDictionary();
             child = child.getKey("/Next")) {
            watch.check();
            if (child.isIndirect() && !seen.insert(child.getObjGen()).second)
                break;
            children.push_back(child);
        }
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({*child, level});
    };
    pushChildren(root, 1);
    while (!stack.empty()) {
        watch.check();
        const Pending next = stack.back();
        stack.pop_back();
        OutlineEntry entry{next.item, next.level, 0, QPDFObjectHandle::newNull()};
        try {
            entry.destination = destinationOf(next.item, names);
            QPDFObjectHandle page =
                entry.destination.isArray() && entry.destination.getArrayNItems() > 0
                    ? entry.destination.getArrayItem(0)
                    : QPDFObjectHandle::newNull();
            const auto found =
                page.isIndirect() ? pageNumbers.find(page.getObjGen()) : pageNumbers.end();
            entry.page = found == pageNumbers.end() ? 0 : found->second;
        } catch (const std::exception&) {
            // A destination that cannot be read opens no page.
            entry.page = 0;
        }
        outline.push_back(entry);
        pushChildren(next.item, next.level + 1);
    }
}

// Gives the piece the part of the outline that opens its pages: an item whose
// page the piece holds is kept, its destination moved to the piece's page;
// the others go, and their kept descendants move up to the nearest kept
// ancestor. `copies` are the piece's pages for the input's pages `chosen`.
void QpdfEngine::OpenFile::addOutline(QPDF& out, const std::vector<int>& chosen,
                                      const std::vector<QPDFPageObjectHelper>& copies,
                                      Watch& watch) {
    readOutline(watch);
    std::map<int, QPDFObjectHandle> copyOf;
    for (size_t i = 0; i < chosen.size() && i < copies.size(); ++i)
        copyOf.emplace(chosen[i], copies[i].getObjectHandle());
    std::vector<OutlineNode> nodes = keptOutline(outline, copyOf);
    if (nodes.size() == 1)
        return;
    writeOutline(out, nodes, copyOf);
    out.getRoot().replaceKey("/Outlines", nodes[0].object);
    // A document that opens with its bookmarks shown gives pieces that do.
    QPDFObjectHandle mode = pdf->getRoot().getKey("/PageMode");
    if (mode.isName() && mode.getName() == "/UseOutlines")
        out.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

void QpdfEngine::OpenFile::buildPiece(QPDF& out, int first, int last, const QList<int>& leftOut,
                                      bool keepBookmarks, Watch& watch) {
    prepare(watch);
    std::vector<QPDFObjectHandle> chosen;
    std::vector<int> numbers;
    const int step = first <= last ? 1 : -1;
    for (int page = first;; page += step) {
        if (!leftOut.contains(page)) {
            chosen.push_back(pages[size_t(page - 1)]);
            numbers.push_back(page);
        }
        if (page == last)
            break;
    }
    if (sharedResources) {
        // Each page gets its own trimmed copy of the shared resources.
        for (QPDFObjectHandle& page : chosen) {
            watch.check();
            trimmer.trimPage(page, watch);
        }
    }

    // The pages first, then their annotations: qpdf copies no reference to a
    // page it has not copied yet, so a link to a later page of the piece
    // would open nothing.
    QPDFPageDocumentHelper outPages(out);
    std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> annotated; // input's, piece's
    for (QPDFObjectHandle& page : chosen) {
        watch.check();
        if (!page.isDictionary()) {
            // A page qpdf could not read at all (it warned when opening the
            // file) stays in its place as an empty page.
            outPages.addPage(QPDFPageObjectHelper(out.makeIndirectObject(QPDFObjectHandle::parse(
                                 "<< /Type /Page /MediaBox [0 0 612 792] >>"))),
                             false);
            continue;
        }
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (annotations.isNull()) {
            outPages.addPage(QPDFPageObjectHelper(page), false);
            continue;
        }
        page.removeKey("/Annots");
        try {
            outPages.addPage(QPDFPageObjectHelper(page), false);
        } catch (...) {
            page.replaceKey("/Annots", annotations);
            throw;
        }
        page.replaceKey("/Annots", annotations);
        annotated.emplace_back(page, out.copyForeignObject(page));
    }
    std::unique_ptr<QPDFAcroFormDocumentHelper> outForms;
    if (forms)
        outForms = std::make_unique<QPDFAcroFormDocumentHelper>(out);
    for (auto& [page, copy] : annotated) {
        watch.check();
        if (outForms) {
            // The page's fields go along with their widgets, as pdftk's do.
            try {
                outForms->fixCopiedAnnotations(copy, page, *forms);
                continue;
            } catch (const std::exception&) {
                // The annotations are copied as they are: the page is whole.
            }
        }
        copy.replaceKey("/Annots", out.copyForeignObject(indirect(page.getKey("/Annots"))));
    }
    // Layers hidden in the input stay hidden.
    QPDFObjectHandle layers = pdf->getRoot().getKey("/OCProperties");
    if (layers.isDictionary())
        out.getRoot().replaceKey("/OCProperties", out.copyForeignObject(indirect(layers)));

    if (labels)
        addPageLabels(out, numbers);
    if (keepBookmarks)
        addOutline(out, numbers, outPages.getAllPages(), watch);
}

// `object` as qpdf can copy it into a piece: itself when it is an indirect
// object, else an indirect copy of it in the input, made once.
QPDFObjectHandle QpdfEngine::OpenFile::indirect(QPDFObjectHandle object) {
    if (object.isIndirect())
        return object;
    QPDFObjectHandle& holder = holders[object.getObj().get()];
    if (!holder.isInitialized())
        holder = pdf->makeIndirectObject(object.shallowCopy());
    return holder;
}

// Gives the piece's pages the labels they had ("iv", "A-3"), as qpdf's own
// split does.
void QpdfEngine::OpenFile::addPageLabels(QPDF& out, const std::vector<int>& chosen) {
    std::vector<QPDFObjectHandle> found;
    for (size_t k = 0; k < chosen.size(); ++k)
        labels->getLabelsForPageRange(chosen[k] - 1, chosen[k] - 1, qint64(k), found);
    // Plain values only: nothing of the input may be shared with the piece.
    std::vector<QPDFObjectHandle> numbers;
    for (size_t i = 0; i + 1 < found.size(); i += 2) {
        if (!found[i].isInteger() || !found[i + 1].isDictionary())
            continue;
        QPDFObjectHandle label = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle style = found[i + 1].getKey("/S");
        QPDFObjectHandle prefix = found[i + 1].getKey("/P");
        QPDFObjectHandle start = found[i + 1].getKey("/St");
        if (style.isName())
            label.replaceKey("/S", QPDFObjectHandle::newName(style.getName()));
        if (prefix.isString())
            label.replaceKey("/P", QPDFObjectHandle::newString(prefix.getStringValue()));
        if (start.isInteger() && start.getIntValue() > 1)
            label.replaceKey("/St", QPDFObjectHandle::newInteger(start.getIntValue()));
        numbers.push_back(QPDFObjectHandle::newInteger(found[i].getIntValue()));
        numbers.push_back(label);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", QPDFObjectHandle::newArray(numbers));
    out.getRoot().replaceKey("/PageLabels", tree);
}

void QpdfEngine::OpenFile::write(const PieceJob& job, PieceSink& sink, Watch& watch,
                                 Disposer& disposer) {
    const int first = int(job.firstPage);
    const int last = int(job.lastPage);
    auto out = std::make_shared<QPDF>();
    std::shared_ptr<QPDFWriter> writer;
    // A piece of a few pages is taken apart at once; a larger one on the
    // Disposer's thread. The writer goes first: it refers to the document.
    auto dispose = [&] {
        if (std::abs(last - first) < ManyPages) {
            writer.reset();
            out.reset();
            return;
        }
        disposing = disposer.add([writer = std::move(writer), out = std::move(out)]() mutable {
            writer.reset();
            out.reset();
        });
    };
    try {
        out->emptyPDF();
        out->setSuppressWarnings(true);
        buildPiece(*out, first, last, job.leftOut, job.keepBookmarks, watch);
        writer = std::make_shared<QPDFWriter>(*out);
        writer->setOutputPipeline(&sink);
        writer->setMinimumPDFVersion(pdf->getPDFVersion(), pdf->getExtensionLevel());
        if (objectStreams)
            writer->setObjectStreamMode(qpdf_o_generate);
        // The input's method, passwords and permissions, as they are: the
        // writer takes them over without knowing the owner's password.
        if (job.keepEncryption && pdf->isEncrypted())
            writer->copyEncryptionParameters(*pdf);
        writer->registerProgressReporter(std::make_shared<WriteProgress>(watch, sink));
        writer->write();
    } catch (...) {
        dispose();
        throw;
    }
    dispose();
}

namespace {

// Every stream written is compressed with a deflate state of a few hundred
// kilobytes, allocated and freed again for each one. By default the C
// library hands such memory back to the kernel at each free and faults it
// in anew (zeroed) at the next stream: two thirds of the time of a file
// split into single pages went there. Freed memory up to this much is kept
// for the next piece instead; the peak is unchanged.
constexpr int KeptFreeMemory = 32 * 1024 * 1024;

void KeepFreedMemory() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, KeptFreeMemory); });
}

} // namespace

QpdfEngine::QpdfEngine() : m_disposer(std::make_unique<Disposer>()) {
    KeepFreedMemory();
}

QpdfEngine::~QpdfEngine() = default;

Problem QpdfEngine::work(OpenFile& file, const Tick& tick,
                         const std::function<void(Watch&)>& work) {
    if (file.timedOut)
        return timedOut(file.limitMs);
    if (!m_disposer->waitFor(file.disposing, m_stop))
        return problem(Problem::Kind::Stopped);
    file.limitMs = m_limit.forFile(file.path, int(file.pages.size()));
    const qint64 left = file.limitMs > 0 ? std::max<qint64>(1, file.limitMs - file.workedMs) : 0;
    Watch watch(m_stop, left, tick);
    const qpdfwork::WatchScope watched(file.input.get(), watch);
    const Problem why = guarded([&] { work(watch); }, file.limitMs);
    file.workedMs += watch.elapsedMs();
    file.timedOut = why.kind == Problem::Kind::FileTimedOut;
    return why;
}

QpdfEngine::Key QpdfEngine::keyOf(const QString& input, const QString& password) {
    // The password itself is not kept as a key.
    return {input, QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256)};
}

QpdfEngine::Held QpdfEngine::file(const QString& input, const QString& password, Problem& problem,
                                  const Tick& tick) {
    Held held;
    held.key = keyOf(input, password);
    {
        const std::lock_guard guard(m_mutex);
        std::shared_ptr<OpenFile>& slot = m_files[held.key];
        if (!slot)
            slot = std::make_shared<OpenFile>();
        held.file = slot;
    }
    held.lock = std::unique_lock(held.file->mutex);
    OpenFile& entry = *held.file;
    if (entry.pdf)
        return held;
    entry.path = input;
    Problem refused;
    problem =
        work(entry, tick, [&](Watch& watch) { refused = entry.open(input, password, watch); });
    if (!problem)
        problem = refused;
    if (!problem)
        return held;
    letGo(held);
    return held;
}

void QpdfEngine::letGo(Held& held) {
    held.lock.unlock();
    {
        const std::lock_guard guard(m_mutex);
        const auto found = m_files.find(held.key);
        if (found != m_files.end() && found->second == held.file)
            m_files.erase(found);
    }
    // A document of many pages takes a while to take apart.
    m_disposer->add([file = std::move(held.file)] {});
}

void QpdfEngine::settle(Held& held, const Problem& problem) {
    // A document left part-way through its work is not used again.
    if (problem.kind == Problem::Kind::Stopped)
        letGo(held);
}

PageCount QpdfEngine::pageCount(const QString& input, const QString& password) {
    PageCount result;
    if (const Held held = file(input, password, result.problem, {})) {
        result.pages = int(held.file->pages.size());
        result.repaired = held.file->repaired;
        result.encrypted = held.file->pdf->isEncrypted();
    }
    return result;
}

QString QpdfEngine::pdftkWouldLose(const QString& input, const QString& password) {
    Problem refused;
    Held held = file(input, password, refused, {});
    if (!held)
        return QString();
    QString reason;
    const Problem why = work(*held.file, {}, [&](Watch&) {
        QPDFObjectHandle root = held.file->pdf->getRoot();
        // pdftk drops the flag that asks viewers to draw the fields' values.
        QPDFObjectHandle form = root.getKey("/AcroForm");
        QPDFObjectHandle drawn =
            form.isDictionary() ? form.getKey("/NeedAppearances") : QPDFObjectHandle::newNull();
        QPDFObjectHandle fields =
            form.isDictionary() ? form.getKey("/Fields") : QPDFObjectHandle::newNull();
        if (drawn.isBool() && drawn.getBoolValue() && fields.isArray() &&
            fields.getArrayNItems() > 0) {
            reason = qpdftexts::FormShownEmpty;
            return;
        }
        // ... and the document's layers, whose hidden ones then show.
        QPDFObjectHandle layers = root.getKey("/OCProperties");
        QPDFObjectHandle shown =
            layers.isDictionary() ? layers.getKey("/D") : QPDFObjectHandle::newNull();
        if (shown.isDictionary() &&
            ((shown.getKey("/OFF").isArray() && shown.getKey("/OFF").getArrayNItems() > 0) ||
             shown.getKey("/BaseState").isNameAndEquals("/OFF"))) {
            reason = qpdftexts::HiddenLayersShown;
            return;
        }
        QPDFObjectHandle labels = root.getKey("/PageLabels");
        if (labels.isDictionary() && (labels.hasKey("/Nums") || labels.hasKey("/Kids")))
            reason = qpdftexts::PageLabelsLost;
    });
    settle(held, why);
    return why ? QString() : reason;
}

Outline QpdfEngine::outline(const QString& input, const QString& password) {
    Outline result;
    Held held = file(input, password, result.problem, {});
    if (!held)
        return result;
    OpenFile& entry = *held.file;
    result.problem = work(entry, {}, [&](Watch& watch) {
        entry.readOutline(watch);
        for (OutlineEntry& item : entry.outline) {
            watch.check();
            QPDFObjectHandle title = item.item.getKey("/Title");
            result.bookmarks.append({title.isString() ? fromQpdf(title.getUTF8Value()) : QString(),
                                     item.level, item.page});
        }
    });
    settle(held, result.problem);
    if (result.problem) {
        // Whatever else went wrong, it was in reading the file.
        if (result.problem.kind != Problem::Kind::Stopped &&
            result.problem.kind != Problem::Kind::FileTimedOut)
            result.problem.kind = Problem::Kind::Damaged;
        result.bookmarks.clear();
    }
    return result;
}

QpdfEngine::Held QpdfEngine::pieceFile(const PieceJob& job, Problem& problem, const Tick& tick) {
    for (const double bound : {job.firstPage, job.lastPage}) {
        if (!isPageNumber(bound)) {
            problem = engine::problem(Problem::Kind::WriteFailed, qpdftexts::NotAPageNumber(bound));
            return {};
        }
    }
    Held held = file(job.input, job.password, problem, tick);
    if (!held)
        return held;
    if (held.file->timedOut) {
        problem = timedOut(held.file->limitMs);
        return {};
    }
    const int count = int(held.file->pages.size());
    if (std::max(job.firstPage, job.lastPage) > count) {
        problem = engine::problem(Problem::Kind::BeyondFile, QString::number(count));
        return {};
    }
    return held;
}

PieceOutcome QpdfEngine::writePiece(const PieceJob& job, const Tick& tick) {
    PieceOutcome outcome;
    if (m_stop) {
        outcome.problem = problem(Problem::Kind::Stopped);
        return outcome;
    }
    outcome.started = true;
    Held held = pieceFile(job, outcome.problem, tick);
    if (!held)
        return outcome;

    // Emptied only when it is not empty already: a file truncated and
    // written again is flushed to disk when it is closed (ext4's
    // auto_da_alloc), which would cost every piece a wait. The run's own
    // descriptor of the file, when it gives one, is written through: the
    // very file it made and locked.
    const int fd = job.writeFd >= 0 ? ::fcntl(job.writeFd, F_DUPFD_CLOEXEC, 0)
                                    : ::open(QFile::encodeName(job.writePath).constData(),
                                             O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || (info.st_size > 0 && ::ftruncate(fd, 0) != 0) ||
        (job.writeFd >= 0 && ::lseek(fd, 0, SEEK_SET) < 0)) {
        outcome.problem = WriteProblem(errno);
        if (fd >= 0)
            ::close(fd);
        return outcome;
    }
    PieceFile piece(fd, m_stop);
    OpenFile& entry = *held.file;
    outcome.problem = work(entry, tick, [&](Watch& watch) {
        entry.write(job, piece, watch, *m_disposer);
        if (const int error = piece.close())
            throw OutputFailed{error};
        if (piece.dropped()) // stopped during the last objects
            throw StopRequested{};
    });
    settle(held, outcome.problem);
    return outcome;
}

PieceSize QpdfEngine::measurePiece(const PieceJob& job) {
    PieceSize size;
    if (m_stop) {
        size.problem = problem(Problem::Kind::Stopped);
        return size;
    }
    Held held = pieceFile(job, size.problem, {});
    if (!held)
        return size;
    OpenFile& entry = *held.file;
    const auto key =
        std::tuple{int(job.firstPage), int(job.lastPage), job.keepBookmarks, job.keepEncryption};
    if (const auto known = entry.sizes.find(key); known != entry.sizes.end()) {
        size.bytes = known->second;
        return size;
    }
    ByteCounter counter;
    size.problem =
        work(entry, {}, [&](Watch& watch) { entry.write(job, counter, watch, *m_disposer); });
    if (!size.problem) {
        size.bytes = counter.bytes();
        entry.sizes.emplace(key, size.bytes);
    }
    settle(held, size.problem);
    return size;
}

void QpdfEngine::releaseFile(const QString& input) {
    std::vector<std::shared_ptr<OpenFile>> closing;
    {
        const std::lock_guard guard(m_mutex);
        for (auto item = m_files.begin(); item != m_files.end();) {
            if (item->first.first == input) {
                closing.push_back(std::move(item->second));
                item = m_files.erase(item);
            } else {
                ++item;
            }
        }
    }
    if (!closing.empty())
        m_disposer->add([closing = std::move(closing)] {});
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
