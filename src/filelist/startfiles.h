// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Files and folders given to the program when it starts: `tessaline FILE...`,
// which is also what a file manager runs when PDF files are opened with the
// program. The window lists them by the rules of a drop on its list.
namespace tess::filelist {

// True when the first word of the command line names a file or folder for
// the window rather than a command: it exists, holds a "/", or ends in ".pdf"
// (any letter case). "report.pdf" and "/tmp/x" do; "splitt" does not.
bool NamesStartFile(const QString& word);

// The paths among the program's arguments (the program's name first, Qt's
// own options already taken out): every word that does not begin with "-",
// and every word after "--"; a relative path is made absolute against the
// current folder.
QStringList StartFiles(const QStringList& arguments);

} // namespace tess::filelist
