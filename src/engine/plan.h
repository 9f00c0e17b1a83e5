#pragma once

#include "engine/problem.h"
#include "engine/splitplan.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The plan of one file, made before its first piece is written: its pages,
// every piece with its output path, and the problems found on the way. The
// split run carries it out; the dry run prints it.
namespace tess::engine {

// How a file is cut.
struct EveryN {
    double n = 0; // pages per piece, a whole number of at least 1
};
struct Ranges {
    QString text; // the range text, as typed
};
using SplitMode = std::variant<EveryN, Ranges>;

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
};

struct FilePlan {
    QString input;
    QString folder; // the output folder text the outputs were made from
    int pages = 0;
    QList<PlannedPiece> pieces;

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

// The path with "." and ".." resolved and "//" collapsed, made absolute
// against the current folder: two texts that name one path compare equal.
QString CanonicalText(const QString& path);

// What the plans of one batch must know of each other: every input of the
// batch (no piece may replace one), and which input's plan claimed each
// output path so far (a later input of the same name replaces those pieces).
class BatchPlanner {
public:
    explicit BatchPlanner(const QStringList& inputs);

    // The plan of `input` with `pages` pages, its outputs in `folder`. Claims
    // its written outputs for `input`.
    FilePlan plan(const QString& input, int pages, const SplitMode& mode, const QString& folder);

    // The outputs of the pieces not yet written are made anew for `folder`
    // (the user changed the output folder during a file), from piece index
    // `from` on.
    void moveRest(FilePlan& plan, qsizetype from, const QString& folder);

    // The input whose plan claimed `output` before `input` did, or "".
    QString earlierClaim(const QString& output, const QString& input) const;

private:
    void check(PlannedPiece& piece, const QString& input, int pages);
    bool isInput(const QString& output) const;

    QList<FileId> m_inputIds;
    QStringList m_inputTexts;
    QHash<QString, QString> m_claims; // canonical output -> input
    QHash<QString, std::optional<FileId>> m_inputIdOf;
};

// The longest file name in bytes that the file systems in use take.
inline constexpr int NameLimitBytes = 255;

} // namespace tess::engine
