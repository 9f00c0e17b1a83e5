// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/folderpicker.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tess::window {

QString PickedFolderText(const QString& chosen) {
    QString folder = chosen;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) {
    // A start folder that is gone leaves the dialog's own first folder.
    const QString start = QFileInfo(startFolder).isDir() ? startFolder : QString();
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, prompt, start, QFileDialog::ShowDirsOnly);
    return PickedFolderText(chosen);
}

} // namespace tess::window
