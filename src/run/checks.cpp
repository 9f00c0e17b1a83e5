// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/checks.h"

#include "plan/pieces.h"
#include "run/texts.h"
#include "util/paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tess::run {

// Both write and search permission are asked of the folder, since both are needed to create a
// piece inside it; errno then holds why the check failed.
std::optional<QString> FolderProblem(const QString& folder) {
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return std::nullopt;
    // The system's text is lowered at its first letter to read inside the sentence, so "Permission
    // denied" becomes "permission denied".
    QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (!reason.isEmpty())
        reason[0] = reason.at(0).toLower();
    return texts::FolderCannotBeWritten(folder, reason);
}

// A mode whose N is still to be asked has nothing to check yet; only range texts and fixed every-N
// values are checked, and every other mode passes.
std::optional<QString> ModeProblem(const ModeChoice& choice) {
    const auto* mode = std::get_if<plan::SplitMode>(&choice);
    if (!mode)
        return std::nullopt;
    if (const auto* ranges = std::get_if<plan::Ranges>(mode))
        return plan::RangeTextProblem(ranges->text);
    if (const auto* every = std::get_if<plan::EveryN>(mode))
        return plan::EveryNProblem(every->n);
    return std::nullopt;
}

// The checks stop at the first that fails, in this order; the default BatchCheck has Field::None,
// so it converts to false and means the batch can start.
BatchCheck CheckBatch(const BatchSource& batch) {
    using Field = BatchCheck::Field;
    if (batch.fileCount() == 0)
        return {Field::FileList, texts::NoFilesAdded};
    const QString folder = batch.outputFolder();
    if (!util::IsFolder(folder))
        return {Field::OutputFolder, texts::FolderDoesNotExist};
    if (const std::optional<QString> problem = FolderProblem(folder))
        return {Field::OutputFolder, *problem};
    if (const std::optional<QString> problem = ModeProblem(batch.mode()))
        return {Field::Mode, *problem};
    return {};
}

} // namespace tess::run
