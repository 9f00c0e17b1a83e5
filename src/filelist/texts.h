// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The file list's own texts; tests quote the same constants.
namespace tess::filelist::texts {

inline const QString ColumnHeading = QStringLiteral("PDF File(s)");
inline const QString ListToolTip =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                   "right and out of window to reveal full names.");

// The extension prompt of "Add All PDF File(s) In Folder": two bare carriage
// returns between the question and the hint.
inline const QString ExtensionPrompt =
    QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt files, doc "
                   "for all doc files, etc.)");

// Subfolders the scan did not enter for their names.
inline QString FoldersSkipped(const QStringList& folders) {
    return QStringLiteral("These folders were left out: their names hold characters that cannot "
                          "be used safely (control characters, \"?\", or bytes that are not "
                          "text). Rename them to split their files.\r\r") +
           folders.join(QStringLiteral("\r"));
}

} // namespace tess::filelist::texts
