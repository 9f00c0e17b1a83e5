// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/splitengine.h"
#include "engine/timelimit.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// The split engine on qpdf's library, in-process: no child, no tool to find.
//
// Each input is opened once (keyed by its path and password) on the first
// call for it, and every piece of it is copied from that one opened document
// until releaseFile. A piece is a new document holding only its pages and
// what they use (fonts, images, form fields, page labels), as lean as the
// pieces of qpdf's own split: fonts and images its pages do not use are
// left out, no document information is added, and its objects are packed
// into object streams when the input's are. It is written unencrypted, or
// with keepEncryption as the input is; with keepBookmarks it also holds the
// items of the input's outline that open its pages. Every failure comes back
// as a Problem; nothing throws.
//
// Bounds: all work on one file (opening it included) may take as long as the
// time limit allows for it (ToolTimeLimit, the same as one run of pdftk);
// beyond it the call under way and every later one for the file give
// FileTimedOut (detail: the limit's seconds) until releaseFile, and the
// pieces written before stay. A stop ends every phase within a fraction of a
// second, giving Stopped. Trimming a piece's resources decodes at most
// ResourceTrimmer::DefaultBudget bytes of a page's content.
//
// Threads: one engine may be shared by several threads. Calls for different
// inputs run in parallel; calls for the same input (path and password) wait
// for each other, since an opened document must not be used by two threads
// at once. stop() and resetStop() may be called from any thread and apply to
// every call under way. `tick` is called on the thread that called
// writePiece, while that input is held: it may call stop() or work on other
// inputs, not on the same one. The engine must outlive every call under way.
// Documents it lets go of (a piece written, a file released or stopped) are
// taken apart on a thread of its own, which its destructor waits for.
namespace tess::engine {

namespace qpdfwork {
class Watch;
}

class QpdfEngine : public SplitEngine {
public:
    QpdfEngine();
    ~QpdfEngine() override;

    // Reads every file qpdf reads, with qpdf's repairs: a file qpdf warned
    // about counts its pages and carries `repaired` (qpdf's first warning).
    // Also tells whether the file is encrypted. Otherwise Missing, NotAFile
    // (checked before the file is opened: a FIFO never blocks), NotPdf (qpdf
    // cannot read it and "%PDF-" is not in its first 1024 bytes), NoPages,
    // NeedsPassword, WrongPassword, UnsupportedEncryption, Damaged, Stopped
    // or FileTimedOut.
    PageCount pageCount(const QString& input, const QString& password) override;

    // Copies pages `firstPage` to `lastPage` (downwards when the first is the
    // greater) into `writePath` (through `writeFd` when the job gives one),
    // replacing what is there. A range beyond the
    // file gives BeyondFile (detail: the page count), a bound that is not a
    // whole page number from 1 WriteFailed; writing errors give NoSpace,
    // NameTooLong, ReadOnlyFolder or WriteFailed; a stop gives Stopped, the
    // file's time limit FileTimedOut. On any problem the file may be left
    // part-written for the caller to remove.
    PieceOutcome writePiece(const PieceJob& job, const Tick& tick) override;

    // Every item of the outline, depth first as the outline lists them, with
    // its title, level and page; the problems of pageCount when the file does
    // not open. An item met a second time (a loop) ends its list, and items
    // more than 100 levels deep are left out.
    Outline outline(const QString& input, const QString& password) override;

    // The exact size writePiece would give the piece, from the same writer
    // written to nowhere, and the problems writePiece gives before it writes.
    // Sizes are remembered until releaseFile, so asking again costs nothing.
    plan::PieceSize measurePiece(const PieceJob& job) override;

    // What pieces of `input` made by pdftk would lose of what the file has
    // and this engine's pieces keep, as the reason to split it here instead
    // (a qpdftexts constant, the gravest first); "" when nothing, or when
    // the file does not open. Opens the file as pageCount does.
    QString pdftkWouldLose(const QString& input, const QString& password);

    // Closes every opened document of `input` (any password).
    void releaseFile(const QString& input) override;

    void stop() override;
    void resetStop() override;
    bool inProcess() const override { return true; }

    // How long the work on one file may take (default: 120 s and 50 ms a
    // page), from the next call on; not while calls are under way.
    void setTimeLimit(const ToolTimeLimit& limit) { m_limit = limit; }
    const ToolTimeLimit& timeLimit() const { return m_limit; }

    // How many documents are open now.
    int openFileCount() const;

    // The version of the qpdf library in use, such as "11.3.0".
    static QString qpdfVersion();

private:
    struct OpenFile;
    class Disposer;
    using Key = std::pair<QString, QByteArray>; // path, hash of the password

    // An opened document held for one call; the lock is let go before the
    // document.
    struct Held {
        Key key;
        std::shared_ptr<OpenFile> file;
        std::unique_lock<std::mutex> lock;
        explicit operator bool() const { return bool(file); }
    };

    static Key keyOf(const QString& input, const QString& password);
    // The opened document for `input`, opening it on first use; empty with
    // `problem` set when it cannot be opened.
    Held file(const QString& input, const QString& password, plan::Problem& problem,
              const Tick& tick);
    // The opened document for a piece whose bounds are pages of it.
    Held pieceFile(const PieceJob& job, plan::Problem& problem, const Tick& tick);
    // Runs `work` on `file` under a Watch of the stop and the file's time
    // left; what it throws as a problem.
    plan::Problem work(OpenFile& file, const Tick& tick,
                       const std::function<void(qpdfwork::Watch&)>& work);
    // Forgets a document and takes it apart off the caller's thread.
    void letGo(Held& held);
    // Lets go of a document whose work was stopped part-way.
    void settle(Held& held, const plan::Problem& problem);

    mutable std::mutex m_mutex; // guards m_files
    std::map<Key, std::shared_ptr<OpenFile>> m_files;
    std::atomic_bool m_stop = false;
    ToolTimeLimit m_limit;
    std::unique_ptr<Disposer> m_disposer; // goes first: what it holds may refer to m_files
};

// The details this engine puts into its problems.
namespace qpdftexts {

// WriteFailed detail for a bound such as 0 or 2.5.
QString NotAPageNumber(double page);

// What pdftk's pieces would lose (pdftkWouldLose).
inline const QString FormShownEmpty = QStringLiteral("pdftk would show its form empty");
inline const QString HiddenLayersShown = QStringLiteral("pdftk would show its hidden layers");
inline const QString PageLabelsLost = QStringLiteral("pdftk would drop its page labels");

} // namespace qpdftexts

} // namespace tess::engine
