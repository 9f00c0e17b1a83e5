// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/facts.h"
#include "plan/problem.h"

#include <QList>
#include <QString>

#include <functional>

// The seam between the split run and whatever reads and writes PDF files.
// The run plans, names, prompts and reports; an engine only answers how many
// pages a file has and writes one piece to the path it is given. The run
// hands it a temporary path in the output folder and renames the piece into
// place itself once the engine reports it whole.
namespace tess::engine {

// The page count of one file, or why there is none.
struct PageCount {
    int pages = 0;
    plan::Problem problem;
    // Read, and to be split, by the built-in engine in place of the one
    // chosen; `fallbackReason` says why (BuiltinInstead, detail: the reason
    // in words, such as "pdftk would show its form empty").
    bool byFallback = false;
    plan::Problem fallbackReason;
    // A file read only by repairing it: Repaired, with the reader's first
    // warning. The file is split as read; the run notes this beside it.
    plan::Problem repaired;
    // The file is encrypted (a password to open it, or only permissions):
    // its pieces are written without encryption unless the job asks to keep
    // it. Told by the built-in reader; false where it was not asked.
    bool encrypted = false;

    bool ok() const { return !problem && pages >= 1; }
};

// One piece to write: pages `firstPage` to `lastPage` of `input` (a first
// page above the last means the pages in reverse order) into `writePath`,
// which already exists as an empty file the engine may overwrite.
struct PieceJob {
    QString input;
    QString password; // "" for none
    double firstPage = 0;
    double lastPage = 0;
    QString writePath;
    // Where the whole piece belongs. An engine whose work may outlive the
    // program (a child process) moves the piece there itself once it is
    // whole; an in-process engine leaves that to the run.
    QString finalPath;
    int pageCount = 0; // the file's page count, as the engine gave it
    // The piece keeps the part of the input's outline that points into its
    // pages, each destination moved to the piece's own page.
    bool keepBookmarks = false;
    // The piece was sized to stay within this many bytes (0: no limit); the
    // engine that measured it must write it.
    qint64 sizeLimit = 0;
    // The piece is encrypted as the input is: the same method, the same user
    // and owner passwords, the same permissions. Nothing for an input
    // without encryption. Only the built-in engine does it.
    bool keepEncryption = false;
    // Pages between the first and the last that the piece leaves out (blank
    // pages dropped), ascending; empty for a piece of every page between.
    QList<int> leftOut = {};
    // An open descriptor of `writePath` that holds the run's lock on it, or
    // -1. An engine in this process writes through it (the very file made,
    // wherever its folder has gone); a child keeps it open while it runs,
    // so the lock lasts as long as the work.
    int writeFd = -1;
};

// Every bookmark of a document, or why they cannot be read. A document
// without an outline gives an empty list and no problem.
struct Outline {
    QList<plan::Bookmark> bookmarks;
    plan::Problem problem;
    bool ok() const { return !problem; }
};

// How writing a piece went. `started` tells whether the engine got as far as
// starting work (a tool that cannot be started leaves the bar alone);
// `landed` that the engine already moved the whole piece to its final path.
struct PieceOutcome {
    plan::Problem problem;
    bool started = false;
    bool landed = false;

    bool ok() const { return !problem; }
};

// Called on the caller's thread about every 100 ms while an engine works, with
// the number of the tick (from 1); the split run turns it into captions.
using Tick = std::function<void(qint64 tick)>;

class SplitEngine {
public:
    virtual ~SplitEngine() = default;

    // Pages of `input`, opened with `password` ("" for none).
    virtual PageCount pageCount(const QString& input, const QString& password) = 0;

    // Writes one piece. `tick` may be empty.
    virtual PieceOutcome writePiece(const PieceJob& job, const Tick& tick) = 0;

    // The bookmarks of `input`, opened with `password`.
    virtual Outline outline(const QString& input, const QString& password) {
        (void)input;
        (void)password;
        return {{}, {plan::Problem::Kind::NeedsBuiltinEngine, QStringLiteral("reading bookmarks")}};
    }

    // The size the piece `job` describes would have once written, without
    // writing it (its paths are not used). Only an engine that can tell it
    // cheaply does; the others give NeedsBuiltinEngine.
    virtual plan::PieceSize measurePiece(const PieceJob& job) {
        (void)job;
        return {0, {plan::Problem::Kind::NeedsBuiltinEngine, QStringLiteral("splitting by size")}};
    }

    // Whether `password` opens `input`: it does, the file opens without any
    // password (it has none, or only an owner password) though not with this
    // one, it does not, or it cannot be told (the file cannot be read for
    // another reason, or the engine cannot tell cheaply). By default from
    // pageCount.
    enum class PasswordCheck { Opens, OpensWithout, Wrong, Unknown };
    virtual PasswordCheck checkPassword(const QString& input, const QString& password);

    // The run is done with `input`: an engine that keeps files open lets go.
    virtual void releaseFile(const QString& input) { (void)input; }

    // Asks the work under way to end as soon as it can: a child is ended
    // (terminate, then kill), a piece being written gives Problem::Stopped.
    // Safe to call from an event handler while the engine waits.
    virtual void stop() = 0;

    // Clears a stop request before a new run.
    virtual void resetStop() = 0;

    // True for an engine that works in-process and may be called from worker
    // threads, one file per thread: the run then keeps it off the window's
    // thread and may split several files at once.
    virtual bool inProcess() const { return false; }
};

} // namespace tess::engine
