// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/texts.h"

#include <QString>

// The split run's own texts: captions, prompts and messages, exactly as the
// user sees them. Tests quote the same constants.
namespace tess::run::texts {

// The every-N prompt.
inline const QString CustomPrompt = QStringLiteral("Enter every x page:");
inline const QString CustomDefault = QStringLiteral("10");

// Messages of the run.
inline const QString NoFilesAdded = QStringLiteral("No files added.");
inline const QString FolderDoesNotExist =
    QStringLiteral("Folder does not exist. Please select another folder.");
inline const QString Done = QStringLiteral("Done.");
inline QString FolderCannotBeWritten(const QString& folder, const QString& reason) {
    return QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be written: ") +
           reason + u'.';
}

// Bar captions.
inline const QString Processing = QStringLiteral("Processing: ");

// Password prompt.
inline const QString PasswordTitle = QStringLiteral("Input Password");

inline QString PasswordPrompt(const QString& inputPath) {
    return QStringLiteral("Enter password for file (") + inputPath + QStringLiteral("): ") +
           QStringLiteral("\r\n") +
           QStringLiteral("Note: Leave this box blank if file is not password protected");
}

// Above the prompt again after a password that does not open the file.
inline const QString PasswordWrong =
    QStringLiteral("That password does not open the file. Try again, or leave the box blank.");

inline QString UnableToRead(const QString& inputPath) {
    return QStringLiteral("Unable to read: ") + inputPath + QStringLiteral("\r\r") +
           QStringLiteral("Maybe this PDF is password protected.") + QStringLiteral("\r\r") +
           QStringLiteral("Go into Adobe Reader > menu Document Properties > Security");
}

// While the pages of a file are read for the separator modes.
inline const QString ReadingPagePrefix = QStringLiteral("Reading page ");
inline QString ReadingPage(int page, int pages, const QString& name) {
    return ReadingPagePrefix + QString::number(page) + QStringLiteral(" of ") +
           QString::number(pages) + QStringLiteral(" of ") + name;
}

inline QString PieceCaption(int piece, int pieceCount) {
    return tess::texts::PleaseWait + QString::number(piece) + QStringLiteral(" of ") +
           QString::number(pieceCount);
}

// The reason line under a message.
inline QString ReasonLine(const QString& reason) {
    return QStringLiteral("Reason: ") + reason + u'.';
}

// The closing message of a stopped run.
inline QString StoppedAfter(int written) {
    return QStringLiteral("Stopped. ") + QString::number(written) +
           (written == 1 ? QStringLiteral(" piece was") : QStringLiteral(" pieces were")) +
           QStringLiteral(" written before the run was stopped.");
}

// Files that pdftk could not open, split by the built-in engine instead.
inline const QString SplitByBuiltin =
    QStringLiteral("These files were split by the built-in engine:");
// Files cut where their pages say so, with something to know of the cut.
inline const QString CutNotes = QStringLiteral("How the pages cut these files:");
// Files with a password whose pieces open without one.
inline const QString PiecesUnencrypted =
    QStringLiteral("These files have a password; their pieces open without one:");

// Pieces of an earlier input replaced by a later one of the same name.
inline QString PiecesReplaced(const QString& later, const QString& earlier) {
    return QStringLiteral("These pieces of ") + earlier + QStringLiteral(" were replaced by ") +
           QStringLiteral("pieces of ") + later + QStringLiteral(", which has the same name:");
}
inline QString PiecesRemain(int count, const QString& earlier) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" piece of ") : QStringLiteral(" pieces of ")) + earlier +
           (count == 1 ? QStringLiteral(" remains") : QStringLiteral(" remain")) +
           QStringLiteral(" beside them.");
}

// The closing message: files that could not be read or gave no pieces, and
// what to know of some files and pieces that were written.
inline const QString UnreadableFiles = QStringLiteral("These files could not be read:");
inline const QString ExistingReplaced =
    QStringLiteral("These pieces replaced files of the same name that were there before:");
inline const QString FilesNotSplit = QStringLiteral("These files were not split:");
inline const QString WorthKnowing = QStringLiteral("Worth knowing:");

// The closing message when some pieces were not written.
inline const QString SomePiecesMissing = QStringLiteral("Some pieces could not be written:");
inline const QString PartsNotRemoved = QStringLiteral("Temporary files that could not be removed:");
inline QString AndMore(int count) {
    return QStringLiteral("... and ") + QString::number(count) + QStringLiteral(" more");
}

// A count and its noun: "1 piece", "3 pieces".
inline QString Count(qsizetype count, const QString& one, const QString& many) {
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

// The closing message's line of counts.
inline QString PiecesWritten(int written, int planned) {
    const QString of =
        written == planned ? QString() : QString::number(written) + QStringLiteral(" of ");
    return of + Count(planned, QStringLiteral("piece"), QStringLiteral("pieces")) +
           QStringLiteral(" written");
}
inline QString FromFiles(int split, int listed) {
    const QString of =
        split == listed ? QString() : QString::number(split) + QStringLiteral(" of ");
    return QStringLiteral(" from ") + of +
           Count(listed, QStringLiteral("file"), QStringLiteral("files"));
}
inline QString ToFolder(const QString& folder) {
    return QStringLiteral(" to ") + folder;
}
inline const QString NothingWritten = QStringLiteral("Nothing was written");
inline const QString NoEveryNGiven = QStringLiteral("no number of pages was given");
inline QString PiecesNotWritten(qsizetype count) {
    return Count(count, QStringLiteral("piece"), QStringLiteral("pieces")) +
           QStringLiteral(" could not be written");
}
inline QString FilesNotRead(qsizetype count) {
    return Count(count, QStringLiteral("file"), QStringLiteral("files")) +
           QStringLiteral(" could not be read");
}
inline QString FilesNotSplitCount(qsizetype count) {
    return Count(count, QStringLiteral("file was"), QStringLiteral("files were")) +
           QStringLiteral(" not split");
}

// An output folder lost during the run: "The output folder /x was moved or
// removed during the run: 3 pieces and 2 files were not tried."
inline QString FolderLost(const QString& folder, bool gone, int pieces, int files) {
    QString what;
    if (pieces > 0 && files > 0)
        what = Count(pieces, QStringLiteral("piece"), QStringLiteral("pieces")) +
               QStringLiteral(" and ") +
               Count(files, QStringLiteral("file were"), QStringLiteral("files were"));
    else if (pieces > 0)
        what = Count(pieces, QStringLiteral("piece was"), QStringLiteral("pieces were"));
    else
        what = Count(files, QStringLiteral("file was"), QStringLiteral("files were"));
    return QStringLiteral("The output folder ") + folder +
           (gone ? QStringLiteral(" was moved or removed during the run: ")
                 : QStringLiteral(" could no longer be written: ")) +
           what + QStringLiteral(" not tried.");
}

} // namespace tess::run::texts
