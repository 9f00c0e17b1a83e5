// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/facts.h"
#include "plan/pieces.h"
#include "plan/problem.h"
#include "plan/splitmode.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The plan of one file, made before its first piece is written: its pages,
// every piece with its output path, and the problems found on the way. The
// split run carries it out; the dry run prints it.
namespace tess::plan {

// One piece of the plan. `bounds` carries the piece number and pages, or the
// description of a range entry that gives no piece. A piece with `write`
// false is never handed to an engine; `problem` says why (or, for a piece
// that is written all the same, what the user should know about it).
struct PlannedPiece {
    SplitPiece bounds;
    QString name;   // the piece's file name
    QString output; // the output folder text, "/", the name
    Problem problem;
    bool write = true;
    qint64 sizeLimit = 0; // bytes the written piece must stay within; 0 for no limit
    // A file stood at `output` before the run (not one of this run's pieces):
    // the piece replaces it.
    bool replacesExisting = false;
};

struct FilePlan {
    QString input;
    QString folder; // the output folder text the outputs were made from
    int pages = 0;
    QList<PlannedPiece> pieces;
    // Why the file gives no pieces at all (no bookmarks of the level, a size
    // that cannot be measured), or, with pieces, what the user should know
    // of them all (fewer pages than parts).
    Problem problem;
    PlanOptions options;
    // A mode that reads the pages: the pages of every separator found, the
    // pages read by OCR, and what to know that fails nothing (no separator
    // found, pieces named by number for want of a match).
    QList<int> separatorPages;
    QList<int> ocrPages;
    QList<Problem> notes;

    bool hasProblems() const;
};

// Names a file on disk: device and inode, or nothing when the path does not
// name an existing file.
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};
std::optional<FileId> IdentifyFile(const QString& path);

// True when anything stands at `path`, a link to nowhere included.
bool PathTaken(const QString& path);

// The path with "." and ".." resolved and "//" collapsed, made absolute
// against the current folder: two texts that name one path compare equal.
QString CanonicalText(const QString& path);

// True when the two paths name one file: the same canonical text, or the
// same file through a link or another hard link.
bool SameFile(const QString& a, const QString& b);

// What the plans of one batch must know of each other: every input of the
// batch (no piece may replace one), and which input's plan claimed each
// output path so far (a later input of the same name replaces those pieces).
class BatchPlanner {
public:
    explicit BatchPlanner(const QStringList& inputs, PlanOptions options = {});

    // The plan of `input` with `pages` pages, its outputs in `folder`. Claims
    // its written outputs for `input`. `facts` serves the modes that need
    // more than the page count.
    FilePlan plan(const QString& input, int pages, const SplitMode& mode, const QString& folder,
                  const FileFacts& facts = {});

    // The outputs of the pieces not yet written are made anew for `folder`
    // (the user changed the output folder during a file), from piece index
    // `from` on.
    void moveRest(FilePlan& plan, qsizetype from, const QString& folder);

    const PlanOptions& options() const { return m_options; }

    // The input whose plan claimed `output` before `input` did, or "".
    QString earlierClaim(const QString& output, const QString& input) const;

private:
    void check(PlannedPiece& piece, const QString& input, int pages);
    void meetExisting(PlannedPiece& piece, const QString& folder);
    bool claimed(const QString& output) const;
    bool isInput(const QString& output) const;
    // The file of the run's own (options().runFiles) that `output` is, or "".
    QString runFile(const QString& output) const;

    QList<FileId> m_inputIds;
    QStringList m_inputTexts;
    QHash<QString, QString> m_claims; // canonical output -> input
    QHash<QString, std::optional<FileId>> m_inputIdOf;
    PlanOptions m_options;
    bool m_givenPieces = false; // the mode planned last is a plan file's
};

} // namespace tess::plan
