// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tess::window {

// The folder picker: a modal folder dialog owned by `owner`, titled with
// `prompt`, opened at `startFolder` (the dialog's own choice when that is
// empty or no longer a folder), file-system folders only. Gives the chosen
// folder without a final "/" (except "/" itself), or "" when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder);

// The picker's answer in the form its callers expect: "" stays "", final "/"
// are dropped except for "/" itself.
QString PickedFolderText(const QString& chosen);

} // namespace tess::window
