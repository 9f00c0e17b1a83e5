// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/batchsource.h"

#include <QString>

#include <optional>

// What stops a batch before anything is read or written: the checks a run
// makes first, which the preview and the command line make too, so a typing
// mistake is told once, plainly, and nothing starts.
namespace tess::run {

struct BatchCheck {
    // Where the user fixes it.
    enum class Field { None, FileList, OutputFolder, Mode };
    Field field = Field::None;
    QString message;

    explicit operator bool() const { return field != Field::None; }
};

// Why `folder`, an existing folder, cannot take pieces ("The folder /x
// cannot be written: permission denied."); nothing when it can.
std::optional<QString> FolderProblem(const QString& folder);

// What is wrong with the mode chosen: a range text that gives no piece or
// an N that is not a whole number of at least 1. Nothing for a mode whose N
// is still to be asked.
std::optional<QString> ModeProblem(const ModeChoice& mode);

// The batch's first problem, in the order the user meets them: no files
// ("No files added."), no output folder ("Folder does not exist. Please
// select another folder."), a folder that cannot be written, an unusable
// mode. None when the batch can start.
BatchCheck CheckBatch(const BatchSource& batch);

} // namespace tess::run
