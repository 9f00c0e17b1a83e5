// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/handcuts.h"
#include "plan/pieces.h"
#include "plan/separators.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// How a file is cut: the split modes as values, the bounds both front ends
// take for them, and the options every mode shares.
namespace tess::plan {

// A piece every `n` pages.
struct EveryN {
    double n = 0; // pages per piece, a whole number of at least 1
    friend bool operator==(const EveryN&, const EveryN&) = default;
};
// One piece per entry of a range text.
struct Ranges {
    QString text; // the range text, as typed; "5-", "-3" and "end" are open bounds
    friend bool operator==(const Ranges&, const Ranges&) = default;
};
// A piece at every bookmark of `level` (1 = top) or a level above it.
struct Bookmarks {
    int level = 1;
    friend bool operator==(const Bookmarks&, const Bookmarks&) = default;
};
// Pieces of consecutive pages, each as large as fits under `bytes`.
struct MaxSize {
    qint64 bytes = 0;
    friend bool operator==(const MaxSize&, const MaxSize&) = default;
};
// `parts` pieces whose page counts differ by at most one, the first larger.
struct Parts {
    int parts = 0;
    friend bool operator==(const Parts&, const Parts&) = default;
};
// Pieces cut where the pages say so: at blank pages, at pages with a phrase
// (read by OCR on scans), at pages with a barcode (see separators.h).
struct AtMarks {
    SeparatorKind kind = SeparatorKind::Blank;
    QString phrase;     // Phrase: the text sought, case ignored
    QString expression; // Phrase: an expression sought instead; Barcode: codes it matches
    double blankInkPercent = DefaultBlankInkPercent;
    int blankMin = 1;
    std::optional<SeparatorHandling> handling; // nothing: the kind's default
    bool dropBlank = false;
    bool ocr = true;
    QString ocrLanguages = QStringLiteral("eng");

    SeparatorOptions separatorOptions() const;
    friend bool operator==(const AtMarks&, const AtMarks&) = default;
};
// The pieces a plan file gives for each of its inputs, and what each input
// was when the plan was made (its size in bytes and its modification time in
// milliseconds since the epoch; -1 when the plan does not say).
struct GivenFile {
    QList<SplitPiece> pieces; // each with its name
    qint64 size = -1;
    qint64 modifiedMs = -1;
    friend bool operator==(const GivenFile&, const GivenFile&) = default;
};
struct Given {
    QList<std::pair<QString, GivenFile>> files; // by input path, in the plan's order
    const GivenFile* find(const QString& input) const;
    friend bool operator==(const Given&, const Given&) = default;
};
using SplitMode = std::variant<EveryN, Ranges, Bookmarks, MaxSize, Parts, AtMarks, Given>;

// What becomes of a file that stands at a piece's path before the run.
enum class ExistingPolicy {
    Replace,  // the piece replaces it (counted in the closing message)
    KeepBoth, // the piece takes the name with "-2", "-3", ... before its extension
    Skip,     // the file stays and the piece is not written
    Fail,     // nothing of that input is written
};

// "replace", "keep-both", "skip", "fail"; and back (nothing for another word).
QString ExistingPolicyName(ExistingPolicy policy);
std::optional<ExistingPolicy> ParseExistingPolicy(const QString& name);
QStringList ExistingPolicyNames();

// How the pieces are named and what they keep, for every mode.
struct PlanOptions {
    QString namePattern;        // "" for the usual names (see naming.h)
    bool keepBookmarks = false; // pieces keep the bookmarks that point into them
    ExistingPolicy existing = ExistingPolicy::Replace;
    bool keepEncryption = false; // pieces keep their input's encryption and passwords
    // Files cut by hand in the page view, by input path: their pieces in
    // place of the mode's.
    QHash<QString, PageCuts> byHand;
    // Files the run itself reads or writes besides the batch's PDFs (a plan
    // file, a password file, the report): no piece may replace one.
    QStringList runFiles;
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

// True for the modes whose plan reads the pages themselves.
bool NeedsMarks(const SplitMode& mode);

} // namespace tess::plan
