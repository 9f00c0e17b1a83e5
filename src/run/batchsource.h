// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/problem.h"
#include "plan/splitmode.h"

#include <QString>
#include <QStringList>

#include <variant>

// Where a split run reads its batch from, as it goes: a front end changes
// what it answers while a run is under way, and the change takes effect
// where the run next reads it (the mode from the next file on, the output
// folder from the next piece on).
namespace tess::run {

// Every N pages, with N asked of the user once per run ("Enter every x
// page:").
struct AskEveryN {
    friend bool operator==(const AskEveryN&, const AskEveryN&) = default;
};

// How the files are cut: a mode the front end knows in full, or every N
// pages with N still to be asked.
using ModeChoice = std::variant<plan::SplitMode, AskEveryN>;

class BatchSource {
public:
    virtual ~BatchSource() = default;

    // Number of files in the batch now.
    virtual int fileCount() const = 0;
    // The file at `position` (1 = first); "" when there is none.
    virtual QString file(int position) const = 0;
    // The output folder text, used unchanged.
    virtual QString outputFolder() const = 0;
    // True when each file's password is asked for.
    virtual bool asksPassword() const = 0;
    virtual ModeChoice mode() const = 0;
    // The naming pattern and what pieces keep, read once when a run starts.
    virtual plan::PlanOptions planOptions() const { return {}; }
    // How the user gives a password when none is asked for, for the reason
    // line of a file that needs one ("" to say nothing more).
    virtual QString passwordHint() const { return {}; }
    // What the gathering of the batch left out and the run must name under
    // "Worth knowing:" (folders the scan did not enter), by path.
    virtual QList<std::pair<QString, plan::Problem>> gatheringNotes() const { return {}; }
};

// A batch fixed in advance, for the command line, the tests and the
// benchmarks. Its fields may be changed during a run, as a window's controls
// may.
class FixedBatch : public BatchSource {
public:
    int fileCount() const override { return static_cast<int>(files.size()); }
    QString file(int position) const override;
    QString outputFolder() const override { return folder; }
    bool asksPassword() const override { return askPassword; }
    ModeChoice mode() const override { return choice; }
    plan::PlanOptions planOptions() const override { return options; }
    QString passwordHint() const override { return hint; }
    QList<std::pair<QString, plan::Problem>> gatheringNotes() const override { return notes; }

    QStringList files;
    QString folder;
    ModeChoice choice = plan::EveryN{10};
    bool askPassword = false;
    plan::PlanOptions options;
    QString hint;
    QList<std::pair<QString, plan::Problem>> notes;
};

} // namespace tess::run
