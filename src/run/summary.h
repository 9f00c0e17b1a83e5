#pragma once

#include "plan/problem.h"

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

// What the last run came to, for a front end that reports it by itself.
struct SplitSummary {
    enum class End {
        NotRun,    // no run has started yet
        NoFiles,   // "No files added."
        NoFolder,  // "Folder does not exist. ..."
        Cancelled, // the custom N prompt was cancelled
        Stopped,   // the user stopped the run
        Finished,  // every file was worked on
    };
    End end = End::NotRun;
    QStringList unreadableFiles;        // files whose page count was below 1
    QList<plan::Problem> unreadableWhy; // the reason of each, in the same order
    QStringList writtenPieces;          // output paths written whole
    QStringList missingPieces;          // output paths not written
    QList<plan::Problem> missingWhy;    // the reason of each, in the same order
    QList<Replacement> replacements;
    QStringList builtinFiles;        // split by the built-in engine in place of pdftk
    QStringList unsplitFiles;        // readable files that gave no pieces
    QList<plan::Problem> unsplitWhy; // the reason of each, in the same order
    QStringList notedPaths;          // files and pieces written with something to know
    QList<plan::Problem> notedWhy;   // what, in the same order
    int errorReports = 0;            // error reports shown during the run
    int filesDone = 0;               // files that reached their pieces

    bool succeeded() const {
        return end == End::Finished && unreadableFiles.isEmpty() && missingPieces.isEmpty() &&
               replacements.isEmpty() && unsplitFiles.isEmpty() && notedPaths.isEmpty() &&
               errorReports == 0;
    }
};

// The message that closes a run: "Done." (or, for a stopped run, how many
// pieces were written), then, each after an empty line, the pieces not
// written with their reasons (at most ten, then "... and N more"), and the
// pieces that a later input of the same name replaced, the files that gave
// no pieces and what else there is to know (a page over the size asked for).
QString DoneMessage(const SplitSummary& summary);

// The "Unable to read: " message of a file, with a line that gives the
// reason when it is known.
QString UnreadableMessage(const QString& input, const plan::Problem& why);

} // namespace tess::run
