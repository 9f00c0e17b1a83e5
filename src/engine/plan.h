#pragma once

#include "engine/problem.h"
#include "engine/splitengine.h"
#include "engine/splitplan.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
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
    QString text; // the range text, as typed; "5-", "-3" and "end" are open bounds
};
// A piece at every bookmark of `level` (1 = top) or a level above it.
struct Bookmarks {
    int level = 1;
};
// Pieces of consecutive pages, each as large as fits under `bytes`.
struct MaxSize {
    qint64 bytes = 0;
};
// `parts` pieces whose page counts differ by at most one, the first larger.
struct Parts {
    int parts = 0;
};
using SplitMode = std::variant<EveryN, Ranges, Bookmarks, MaxSize, Parts>;

// How the pieces are named and what they keep, for every mode.
struct PlanOptions {
    QString namePattern;        // "" for the usual names (see naming.h)
    bool keepBookmarks = false; // pieces keep the bookmarks that point into them
};

// What the plan of a file needs beyond its page count, asked of the engine
// only for the modes that need it: the bookmarks (Bookmarks) and the size of
// a would-be piece (MaxSize).
struct FileFacts {
    QList<Bookmark> bookmarks;
    std::function<PieceSize(int firstPage, int lastPage)> measure;
};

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
    bool isInput(const QString& output) const;

    QList<FileId> m_inputIds;
    QStringList m_inputTexts;
    QHash<QString, QString> m_claims; // canonical output -> input
    QHash<QString, std::optional<FileId>> m_inputIdOf;
    PlanOptions m_options;
};

// Sizes are decimal, as file managers show them.
inline constexpr qint64 BytesPerKilobyte = 1000;
inline constexpr qint64 BytesPerMegabyte = 1000 * 1000;

// What both front ends take for the modes. No outline is deeper than this;
// more parts than this are pages rather than parts; under a kilobyte no page
// fits, and no piece is ever 100 GB.
inline constexpr int MostBookmarkLevel = 100;
inline constexpr int MostParts = 100000;
inline constexpr qint64 LeastSizeLimit = BytesPerKilobyte;
inline constexpr qint64 MostSizeLimit = 100000 * BytesPerMegabyte;

// The bytes of a size limit given as a number of units (kilobytes,
// megabytes), if they are within the bounds above.
std::optional<qint64> SizeLimitBytes(double units, qint64 unitBytes);

// A size as the messages give it: "350 kB", "2.4 MB".
QString SizeText(qint64 bytes);

// True for the modes whose plan reads the document's bookmarks.
bool NeedsOutline(const SplitMode& mode);

// The longest file name in bytes that the file systems in use take.
inline constexpr int NameLimitBytes = 255;

} // namespace tess::engine
