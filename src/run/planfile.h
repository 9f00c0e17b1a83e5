// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/splitmode.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A plan file: the JSON form the dry run prints (--json), edited or not,
// read back as the pieces to write. What each input was when the plan was
// made travels with it, so a plan never cuts a file that has changed since.
namespace tess::run {

// The version of the plan's form this program writes and carries out.
inline constexpr int PlanVersion = 1;

// No plan of a batch is this large; a larger file is not a plan.
inline constexpr qint64 PlanFileLimit = 64 * 1024 * 1024;

struct PlanFileRead {
    std::optional<plan::Given> given; // nothing when the plan cannot be used
    QString folder;                   // the plan's output folder; "" when it names none
    // What is wrong and where ("files[1].pieces[0].name: ..."), in words.
    QString problem;
};

// The pieces of a plan in the dry run's JSON form: "version" must be
// PlanVersion; each file names its "input" (and may give its "size" and
// "modified" time), each piece its "first" and "last" pages (whole numbers
// from 1), its "name" (a bare file name) and optionally the pages it leaves
// out ("left_out"). Entries without pages (a range that gave no piece) are
// passed over; an input named twice takes the pieces of both. Pieces are
// numbered anew in their order.
PlanFileRead ReadPlanFile(const QByteArray& json);

// What a file is now, as a plan records it: size in bytes and modification
// time in milliseconds since the epoch. Nothing when it cannot be read.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedMs = 0;
};
std::optional<FileStamp> StampOf(const QString& path);

// A modification time as the plan writes it: ISO 8601 in UTC with
// milliseconds ("2026-12-13T20:14:18.123Z"); back to milliseconds (nothing
// for any other text).
QString StampTimeText(qint64 modifiedMs);
std::optional<qint64> ReadStampTime(const QString& text);

} // namespace tess::run
