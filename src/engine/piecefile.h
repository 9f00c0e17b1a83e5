#pragma once

#include "plan/problem.h"

#include <QString>

// Pieces land whole: each is written under a hidden temporary name in its
// output folder and renamed to its final name only once it is complete, so a
// piece cut off part-way (a tool killed, a full disk, a stop) never stands
// under a final name.
namespace tess::engine {

// A new, empty, uniquely named hidden file beside `finalPath`
// (".tessaline-XXXXXX.part"), made without following links and never
// replacing anything. `path` is empty when it cannot be made, and `problem`
// says why.
struct PartFile {
    QString path;
    plan::Problem problem;
};
PartFile MakePartFile(const QString& finalPath);

// Moves the whole piece at `partPath` to `finalPath`, replacing what stands
// there; the part is removed when that fails.
plan::Problem LandPart(const QString& partPath, const QString& finalPath);

// Why writing into `folder` failed with `error` (an errno).
plan::Problem WriteProblem(int error);

// Why an engine could not finish the piece at `partPath`, judged while the
// part is still there: a folder with no room left is the likeliest cause.
// `fallback` otherwise.
plan::Problem FailedPieceProblem(const QString& partPath, const plan::Problem& fallback);

// Removes a part left by a failed or stopped piece; never follows a link.
void DiscardPart(const QString& partPath);

} // namespace tess::engine
