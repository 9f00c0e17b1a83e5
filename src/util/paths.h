// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// File and path operations shared by the whole program. None of them shows a
// message; failures fold into plain results.
namespace tess::util {

// The text after the last "/": "report.pdf" for "/docs/report.pdf", the whole
// text when there is no "/", "" for a path ending in "/".
QString GetFileName(const QString& path);

// A path or name as a message shows it: line breaks, other control
// characters, direction overrides and zero-width characters as escapes
// ("\\n", "\\u202E"), so that a name never starts a line of its own or
// shows as another.
QString ShownName(const QString& path);

// True when the path's modification time can be read (it exists).
bool FileExists(const QString& path);

// Deletes a file, also a read-only one; yields first; never fails or reports.
// Never removes a folder.
void RemoveFile(const QString& path);

// RemoveFile without the yield, for work off the window's thread.
void RemoveFileNow(const QString& path);

// True when the path names an existing folder (links followed).
bool IsFolder(const QString& path);

// Collapses "//" to "/" in one pass from the left ("///" gives "//"); a
// leading run of "/" becomes exactly one "/".
QString NormalizePath(const QString& path);

// `name` inside `folder`, joined with one "/": a folder that already ends in
// "/" (an output folder as typed, "/" itself) is not given a second one.
QString JoinPath(const QString& folder, const QString& name);

// The default output folder, followed by "/": the first existing one of the
// desktop folder named by XDG_DESKTOP_DIR in the XDG user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs), ~/Desktop, and the home folder.
QString GetDesktopFolder();

// The folder of the running executable, no final "/" except for "/".
QString ProgramFolder();

// A file or folder beside the program: JoinPath(ProgramFolder(), name).
QString BesideProgram(const QString& name);

// The pdftk to run: the one beside the program when it is executable, else
// "pdftk" (found on PATH at start).
QString ToolPath();

// True when `name`, bytes of the file system, is not valid UTF-8: Qt reads
// such a name with U+FFFD in place of each bad byte, and no longer finds the
// file by the text it gave.
bool IsLossyName(const QByteArray& name);

// A path for the file or folder at the bytes `rawPath` (whose name is not
// valid UTF-8) that every reader finds: a link in the private folder whose
// name is the original's with U+FFFD for each bad byte, pointing at the
// original. Empty when the link cannot be made. ShownName shows the
// original's folder in its place.
QString StandInPath(const QByteArray& rawPath);

// `path` as the user knows it: a stand-in's folder put back as the
// original's (with U+FFFD for each bad byte); any other path unchanged.
QString OriginalPath(const QString& path);

// A private folder (mode 0700) made once per process under the temporary
// folder, held locked while the process runs and removed at exit. Making it
// also removes the folders of runs that were ended before they could remove
// their own. Empty when it cannot be made.
QString PrivateTempFolder();

} // namespace tess::util
