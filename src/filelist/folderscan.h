// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelist/filelistmodel.h"

#include <QString>
#include <QStringList>

namespace tess {
class Ui;
}

// Walking folder trees and adding what they hold to the file list. The small
// probes (FileAttributes, IsExistingFile, HasUnsafeChars, ListFilesInFolder)
// never raise and show nothing; the walk and the handlers report through
// their own error trap.
namespace tess::filelist {

// Attribute bits of a path, derived from the file itself.
enum Attribute : int {
    ReadOnly = 1, // the owner may not write
    Hidden = 2,   // the name begins with "."
    System = 4,   // never set here
    Folder = 16,  // a directory (after following a link)
    Archive = 32, // a regular file (after following a link)
    Link = 1024,  // a symbolic link
};

// The attribute bits of `path`; -1 when the path cannot be examined.
int FileAttributes(const QString& path);

// True when `path` names a regular file (links followed) that can be opened
// without asking for any access right. A folder never counts.
bool IsExistingFile(const QString& path);

// True when `name` holds a code point below 32, from 127 to 159, a "?", or
// U+FFFD (what bytes that are not valid UTF-8 become).
bool HasUnsafeChars(const QString& name);

// True when `name` matches the wildcard `pattern` ("*" and "?"): letter case
// is ignored, and a pattern ending in ".*" also matches names without that
// dot ("*.*" matches every name).
bool MatchesWildcard(const QString& name, const QString& pattern);

// The names (without folder) of the files in `folder` (with or without a
// final "/") that match `pattern`, dot-files included, folders never, each an
// existing file; in listing order (letter case ignored, then exact). Empty
// when there are none or the folder cannot be read.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

// Expands `folders` (paths each ending in "/") in place into the whole tree
// below them, breadth first, level by level: the given entries, then all
// their subfolders, then all the next level's, each level in the order of the
// parents and within a parent in listing order. An entry whose folder cannot
// be read (permission denied, vanished) is dropped. Subfolders whose names
// hold unsafe characters or "?" are not entered, and a folder already listed
// in this walk (same device and inode, as with links back up the tree) is not
// listed again. With `recurse` false only the first level below is added.
// Yields to the window while it works; failures are reported with the walk's
// own location text and the walk goes on. The subfolders left out for their
// names are added to `skipped` (may be null), as paths.
void GetSubDirectories2016(tess::Ui& ui, QStringList& folders, bool recurse,
                           QStringList* skipped = nullptr);

// The full paths, normalised, of the files of one folder (no final "/") that
// the folder scan adds: the names ListFilesInFolder gives for `pattern`,
// except those that begin with "~", those that are no longer existing files,
// and writable dot-files (attributes exactly 34).
QStringList AcceptedFolderFiles(const QString& folder, const QString& pattern);

// The files of the whole tree under `folder` that the folder scan adds, in
// the scan's order: GetSubDirectories2016, then AcceptedFolderFiles for each
// folder. Used by the drop of a folder ("*.*") and the command line. A file
// whose name is not valid UTF-8 is given as a stand-in path that finds it
// (util::StandInPath); subfolders left out for their names go to `skipped`.
QStringList CollectFolderFiles(tess::Ui& ui, const QString& folder, const QString& pattern,
                               QStringList* skipped = nullptr);

// "Add All PDF File(s) In Folder": asks for the extension (stored as
// "Extension"), picks a folder starting at the stored "LastFolder" (kept in
// `lastFolder` and stored), and appends every matching file of the tree to
// `list`, folder by folder, with the busy sign shown. Cancel at either
// question adds nothing.
void AddFolderFiles(tess::Ui& ui, FileListModel& list, QString& lastFolder);

} // namespace tess::filelist
