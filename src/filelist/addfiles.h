// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tess {
class Ui;
}

// Adding files to the list by the "Add PDF File(s)" dialog and by dropping
// files and folders on the list. Both append at the end without looking for
// entries already listed.
namespace tess::filelist {

class FileListModel;

inline const QString AddFilesDialogTitle =
    QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
inline const QString PdfFilesFilter = QStringLiteral("PDF Files (*.pdf)");
inline const QString TooManyFilesMessage =
    QStringLiteral("You've selected too many files to add.") + QStringLiteral("\r\r") +
    QStringLiteral("Please try adding via the \"Add All\" button.");

// The most characters the dialog's answer may hold, counted as the folder
// and the chosen names joined by NUL characters.
inline constexpr int MaxFileDialogResult = 30000;

// "Add PDF File(s)": asks for files with the dialog. Cancel adds nothing; a
// single file is appended as the dialog gave it; several are appended in the
// dialog's order, each as folder + "/" + name through NormalizePath. An answer
// longer than MaxFileDialogResult shows TooManyFilesMessage and adds nothing.
// Failures are reported by the button's error trap.
void AddChosenFiles(Ui& ui, FileListModel& list);

// A drop of files and folders on the list (the view accepts only drags that
// carry local files and hands over their paths), each item in order: a
// folder adds every file of its tree ("*.*", breadth first; names beginning
// with "~" and writable dot-files are left out), anything else is appended
// unchanged, whatever its name. Not refused during a split run; no trap.
void AddDroppedPaths(Ui& ui, FileListModel& list, const QStringList& droppedPaths);

} // namespace tess::filelist
