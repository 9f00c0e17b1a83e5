// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/addfiles.h"

#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "util/errortrap.h"
#include "util/paths.h"
#include "util/ui.h"

namespace tess::filelist {

namespace {

// The folder part of a path the dialog returned: no final "/" except for
// "/" itself.
QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The length of the dialog's answer in its NUL-separated form: the path
// itself for one file, else the folder and every name.
qsizetype AnswerLength(const QStringList& files) {
    if (files.isEmpty())
        return 0;
    if (files.size() == 1)
        return files.first().size();
    qsizetype length = FolderOf(files.first()).size();
    for (const QString& file : files)
        length += 1 + util::GetFileName(file).size();
    return length;
}

} // namespace

void AddChosenFiles(Ui& ui, FileListModel& list) {
    Trap trap(ui, Procedure::AddFiles);
    // Lines 104 to 110 set up the dialog; here its title and filter are the
    // dialog call's arguments.
    QStringList files;
    trap.step(112, [&] { files = ui.chooseFiles(AddFilesDialogTitle, PdfFilesFilter); });
    if (AnswerLength(files) > MaxFileDialogResult) {
        ui.showMessage(TooManyFilesMessage);
        return;
    }
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        trap.step(120, [&] { list.append(files.first()); });
        return;
    }
    for (const QString& file : files) {
        // Joining a root folder and a name doubles the "/"; NormalizePath
        // takes it out again.
        const QString path = util::NormalizePath(FolderOf(file) + u'/' + util::GetFileName(file));
        trap.step(140, [&] { list.append(path); });
    }
}

void AddDroppedPaths(Ui& ui, FileListModel& list, const QStringList& droppedPaths) {
    for (const QString& path : droppedPaths) {
        if (util::IsFolder(path))
            list.appendMany(CollectFolderFiles(ui, path, QStringLiteral("*.*")));
        else
            list.append(path);
    }
}

} // namespace tess::filelist
