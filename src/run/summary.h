// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/batchplanner.h"
#include "plan/problem.h"
#include "util/ui.h"

#include <QHash>

#include <QList>
#include <QString>
#include <QStringList>

// What a split run came to, and the message that closes it.
namespace tess::run {

// Pieces of one input that a later input of the same name replaced.
struct Replacement {
    QString earlierInput;
    QString laterInput;
    QStringList pieces; // the earlier input's pieces that were replaced
    int remaining = 0;  // the earlier input's pieces still in place beside them
};

// An input as the run planned it: its plan, or why it could not be read.
struct FileRecord {
    plan::FilePlan plan; // no pieces when the file could not be read
    plan::Problem unreadable;
};

// An output folder lost during the run: moved away, removed, or no longer
// writable. Nothing more was tried there.
struct LostFolder {
    QString folder;
    plan::Problem why;      // FolderGone or ReadOnlyFolder
    int piecesNotTried = 0; // pieces of planned files
    int filesNotTried = 0;  // files not even read, as their pieces would go there
};

// What the last run came to, for a front end that reports it by itself.
struct SplitSummary {
    enum class End {
        NotRun,      // no run has started yet
        NoFiles,     // "No files added."
        NoFolder,    // "Folder does not exist. ..."
        NotWritable, // the output folder cannot be written
        BadMode,     // the range text or N cannot be used
        Cancelled,   // the custom N prompt was cancelled
        Stopped,     // the user stopped the run
        Finished,    // every file was worked on
    };
    End end = End::NotRun;
    QString folder;                     // the output folder the run started with
    int filesListed = 0;                // files in the batch when the run started
    int piecesPlanned = 0;              // pieces the plans gave, written or not
    QStringList unreadableFiles;        // files whose page count was below 1
    QList<plan::Problem> unreadableWhy; // the reason of each, in the same order
    QStringList writtenPieces;          // output paths written whole
    QStringList missingPieces;          // output paths not written
    QList<plan::Problem> missingWhy;    // the reason of each, in the same order
    QList<Replacement> replacements;
    QStringList builtinFiles;         // split by the built-in engine in place of pdftk
    QList<plan::Problem> builtinWhy;  // why, in the same order
    QStringList unencryptedFiles;     // files with a password whose pieces have none
    QStringList unsplitFiles;         // readable files that gave no pieces
    QList<plan::Problem> unsplitWhy;  // the reason of each, in the same order
    QStringList notedPaths;           // files and pieces written with something to know
    QList<plan::Problem> notedWhy;    // what, in the same order
    QStringList replacedExisting;     // pieces written over a file that was there before
    QStringList cutNotedFiles;        // files whose cut has something to know (no separator found)
    QList<plan::Problem> cutNotedWhy; // what, in the same order
    QList<FileRecord> files;          // every input worked on, in order
    QList<LostFolder> lostFolders;    // output folders lost during the run, in order
    QStringList partsLeft;            // temporary files that could not be removed
    // What became of each piece handed on, by PieceKey: no problem when it
    // was written whole.
    QHash<QString, plan::Problem> pieceResults;
    int errorReports = 0; // error reports shown during the run
    int filesDone = 0;    // files that reached their pieces

    // True when nothing the closing message lists makes the run a failure.
    bool succeeded() const;
};

// The key of a piece of `input` written to `output` in pieceResults.
inline QString PieceKey(const QString& input, const QString& output) {
    return input + QChar(0) + output;
}

// The closing message's lists, in the order it shows them.
enum class SummarySection {
    MissingPieces, // "Some pieces could not be written:"
    FolderLost,    // an output folder lost during the run, and what was not tried there
    PartsLeft,     // "Temporary files that could not be removed:"
    Unreadable,    // "These files could not be read:"
    NotSplit,      // "These files were not split:"
    Replaced,      // pieces a later input of the same name replaced
    WorthKnowing,  // "Worth knowing:"
    ByBuiltin,     // files split by the built-in engine in place of pdftk
    Unencrypted,   // files with a password whose pieces open without one
    Existing,      // pieces that replaced a file that was there before
    CutNotes,      // how the pages cut some files (no separator found, names by number)
};

// Whether a section with any line in it makes the run a failure (exit
// status 1): the one table of it.
bool SectionFailsRun(SummarySection section);

// How many lines a list of the closing message shows before "... and N
// more"; the message's details show them all.
inline constexpr int LinesShown = 10;

// The message that closes a run: "Done." (or, for a stopped run, how many
// pieces were written), a line of counts that leads with what went wrong,
// then each list of the summary after an empty line, each at most
// LinesShown lines long. `details` holds the same with every line.
ClosingMessage MakeClosingMessage(const SplitSummary& summary);

// The closing message's text (MakeClosingMessage(summary).text).
QString DoneMessage(const SplitSummary& summary);

// The "Unable to read: " message of a file, with a line that gives the
// reason when it is known.
QString UnreadableMessage(const QString& input, const plan::Problem& why);

} // namespace tess::run
