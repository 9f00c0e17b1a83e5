#pragma once

#include <QString>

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

} // namespace tess::filelist::texts
