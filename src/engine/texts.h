#pragma once

#include "util/texts.h"

#include <QString>

// The split run's own texts: captions, prompts and messages, exactly as the
// user sees them. Tests quote the same constants.
namespace tess::engine::texts {

// Every-N choice.
inline const QString CustomEntry = QStringLiteral(" Custom");
inline const QString CustomPrompt = QStringLiteral("Enter every x page:");
inline const QString CustomDefault = QStringLiteral("10");

// Messages of the run.
inline const QString NoFilesAdded = QStringLiteral("No files added.");
inline const QString FolderDoesNotExist =
    QStringLiteral("Folder does not exist. Please select another folder.");
inline const QString Done = QStringLiteral("Done.");

// Bar captions.
inline const QString Processing = QStringLiteral("Processing: ");

// Password prompt.
inline const QString PasswordTitle = QStringLiteral("Input Password");

inline QString PasswordPrompt(const QString& inputPath) {
    return QStringLiteral("Enter password for file (") + inputPath + QStringLiteral("): ") +
           QStringLiteral("\r\n") +
           QStringLiteral("Note: Leave this box blank if file is not password protected");
}

inline QString UnableToRead(const QString& inputPath) {
    return QStringLiteral("Unable to read: ") + inputPath + QStringLiteral("\r\r") +
           QStringLiteral("Maybe this PDF is password protected.") + QStringLiteral("\r\r") +
           QStringLiteral("Go into Adobe Reader > menu Document Properties > Security");
}

inline QString PieceCaption(int piece, int pieceCount) {
    return tess::texts::PleaseWait + QString::number(piece) + QStringLiteral(" of ") +
           QString::number(pieceCount);
}

// The closing message when some pieces were not written.
inline const QString SomePiecesMissing = QStringLiteral("Some pieces could not be written:");
inline QString AndMore(int count) {
    return QStringLiteral("... and ") + QString::number(count) + QStringLiteral(" more");
}

// Descriptions of the run-time errors of a plan.
inline QString BadRangeEntry(const QString& entry) {
    return QStringLiteral("Invalid page range \"") + entry +
           QStringLiteral("\": expected a page number or two page numbers joined by \"-\"");
}
inline QString BadEveryN(const QString& everyN) {
    return QStringLiteral("Invalid number of pages per piece: \"") + everyN + u'"';
}
inline QString BadPageCount(int pageCount) {
    return QStringLiteral("Invalid page count: ") + QString::number(pageCount);
}

} // namespace tess::engine::texts
