// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/batchplanner.h"

#include "plan/naming.h"
#include "plan/separators.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace tess::plan {

// A piece counts here when it carries any problem or has invalid bounds. A piece that is still
// written with a note (ReplacesOtherPieces, BeyondFile, LargerThanLimit) counts as well.
bool FilePlan::hasProblems() const {
    return std::any_of(pieces.cbegin(), pieces.cend(), [](const PlannedPiece& piece) {
        return piece.problem || !piece.bounds.isValid();
    });
}

bool PathTaken(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as taken. An empty
    // path is never taken.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<FileId> IdentifyFile(const QString& path) {
    struct stat info {};
    // stat follows links, so a link and its target get one id. A path that names nothing gives
    // none.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

QString CanonicalText(const QString& path) {
    // Only the text is normalised and links are not resolved, which is why callers also compare
    // FileIds.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

BatchPlanner::BatchPlanner(const QStringList& inputs, PlanOptions options)
    : m_options(std::move(options)) {
    // Each input is kept three ways: its id, for link and hard-link matches; its id keyed by the
    // text as given, for earlierClaim; and its canonical text, so that an output path that does
    // not exist yet can still match it.
    for (const QString& input : inputs) {
        const std::optional<FileId> id = IdentifyFile(input);
        if (id)
            m_inputIds.append(*id);
        // nullopt is stored too, so an input that did not exist when the planner was made keeps
        // that answer in earlierClaim.
        m_inputIdOf.insert(input, id);
        m_inputTexts.append(CanonicalText(input));
    }
}

bool BatchPlanner::isInput(const QString& output) const {
    // Text is compared first, because an output not yet on disk has no id but can still name an
    // input's path.
    if (m_inputTexts.contains(CanonicalText(output)))
        return true;
    const std::optional<FileId> id = IdentifyFile(output);
    return id && m_inputIds.contains(*id);
}

bool SameFile(const QString& a, const QString& b) {
    if (CanonicalText(a) == CanonicalText(b))
        return true;
    const std::optional<FileId> idA = IdentifyFile(a);
    const std::optional<FileId> idB = IdentifyFile(b);
    return idA && idB && *idA == *idB;
}

QString BatchPlanner::runFile(const QString& output) const {
    // The run file is returned as listed, so the problem shows the user's own text.
    for (const QString& file : m_options.runFiles) {
        if (SameFile(output, file))
            return file;
    }
    return QString();
}

QString BatchPlanner::earlierClaim(const QString& output, const QString& input) const {
    // Claims are keyed by canonical output text. An output no earlier piece claimed gives an empty
    // claimant, and so no clash.
    const QString claimant = m_claims.value(CanonicalText(output));
    if (claimant.isEmpty())
        return QString();
    // A plan file gives each listing of a file pieces of its own, pages
    // included: two of them with one name clash like any two.
    if (m_givenPieces)
        return claimant;
    // The same file listed twice replaces its own pieces with the same pages.
    const auto sameFile = [this](const QString& a, const QString& b) {
        if (CanonicalText(a) == CanonicalText(b))
            return true;
        // Texts given to the constructor use the id stored then; any other text is identified
        // afresh.
        const std::optional<FileId> idA = m_inputIdOf.value(a, IdentifyFile(a));
        const std::optional<FileId> idB = m_inputIdOf.value(b, IdentifyFile(b));
        return idA && idB && *idA == *idB;
    };
    // For example, a.pdf listed twice claims the same outputs both times and replaces its own
    // pieces quietly. If b.pdf lands on one of a.pdf's outputs, the answer is a.pdf.
    return sameFile(claimant, input) ? QString() : claimant;
}

void BatchPlanner::check(PlannedPiece& piece, const QString& input, int pages) {
    using Kind = Problem::Kind;
    // The outcome is reset so that a piece checked again after moveRest starts clean. The checks
    // run in this order: name length, input, run file, existing file, earlier claim, pages beyond
    // the file. Only the last two leave the piece written.
    piece.problem = {};
    piece.write = piece.bounds.isValid();
    if (!piece.write)
        return;
    if (piece.name.toUtf8().size() > NameLimitBytes) {
        piece.problem = {Kind::NameTooLong, {}};
        piece.write = false;
        return;
    }
    if (isInput(piece.output)) {
        piece.problem = {Kind::ReplacesInput, {}};
        piece.write = false;
        return;
    }
    if (const QString file = runFile(piece.output); !file.isEmpty()) {
        piece.problem = {Kind::ReplacesRunFile, util::ShownName(file)};
        piece.write = false;
        return;
    }
    // Only a path not yet claimed in this run is looked up on disk, since a claimed one is this
    // run's own output and earlierClaim handles it. The folder is the output minus the name and
    // its slash: "/out/a-001.pdf" with name "a-001.pdf" gives "/out".
    if (!claimed(piece.output) && PathTaken(piece.output))
        meetExisting(piece, piece.output.left(piece.output.size() - piece.name.size() - 1));
    // Skip and Fail stop the piece here. Replace keeps it, and KeepBoth keeps it under a new name.
    if (!piece.write)
        return;
    // The earlier claimant is read before this input claims the path, so the claim passes to the
    // latest input. The piece is still written and replaces the earlier one's.
    const QString earlier = earlierClaim(piece.output, input);
    m_claims.insert(CanonicalText(piece.output), input);
    if (!earlier.isEmpty()) {
        piece.problem = {Kind::ReplacesOtherPieces, earlier};
        return;
    }
    // Handed to the engine all the same: what it makes of it is its own
    // business, and the reason is ready should it fail.
    const double low = std::min(piece.bounds.firstPage, piece.bounds.lastPage);
    const double high = std::max(piece.bounds.firstPage, piece.bounds.lastPage);
    // Pages may be given high to low, so both ends are tested. For example, pages 12 to 3 of a
    // 10-page file give BeyondFile with "10".
    if (low < 1 || high > pages)
        piece.problem = {Kind::BeyondFile, QString::number(pages)};
}

bool BatchPlanner::claimed(const QString& output) const {
    return m_claims.contains(CanonicalText(output));
}

// A file that was there before the run stands at the piece's path.
void BatchPlanner::meetExisting(PlannedPiece& piece, const QString& folder) {
    using Kind = Problem::Kind;
    switch (m_options.existing) {
    case ExistingPolicy::Replace:
        // The piece keeps its name and path. The flag only tells the run that it overwrites a file
        // that was there before.
        piece.replacesExisting = true;
        return;
    case ExistingPolicy::KeepBoth:
        // NumberedCopyName gives "a.pdf" → "a-2.pdf", "a-3.pdf", and so on, until a name is
        // neither claimed in this run nor on disk. The loop ends only by returning.
        for (int copy = 2;; ++copy) {
            const QString name = NumberedCopyName(piece.name, copy);
            const QString output = folder + u'/' + name;
            if (!claimed(output) && !PathTaken(output)) {
                piece.name = name;
                piece.output = output;
                return;
            }
        }
    case ExistingPolicy::Skip:
        piece.problem = {Kind::ExistingKept, {}};
        piece.write = false;
        return;
    // Only this piece is marked here; plan then drops every piece of the input.
    case ExistingPolicy::Fail:
        piece.problem = {Kind::ExistingFound, piece.name};
        piece.write = false;
        return;
    }
}

namespace {

// The pieces cut by hand, each with the title and match of the mode's piece
// that starts on its first page, or else what its first page says.
Plan HandPieces(const PageCuts& cuts, const Plan& modePieces, const QList<PageMark>& marks) {
    Plan pieces = cuts.pieces();
    for (SplitPiece& piece : pieces) {
        // A mode piece is the same piece when it starts on the same whole page number.
        const auto same =
            std::find_if(modePieces.cbegin(), modePieces.cend(), [&](const SplitPiece& mode) {
                return mode.isValid() && int(mode.firstPage) == int(piece.firstPage);
            });
        // Otherwise the mark of the first page gives the match, at index firstPage − 1. A first
        // page past the marks read leaves the match empty.
        if (same != modePieces.cend()) {
            piece.title = same->title;
            piece.match = same->match;
        } else if (const int index = int(piece.firstPage) - 1;
                   index < marks.size() && marks.at(index).matched) {
            piece.match = marks.at(index).match;
        }
    }
    return pieces;
}

} // namespace

FilePlan BatchPlanner::plan(const QString& input, int pages, const SplitMode& mode,
                            const QString& folder, const FileFacts& facts) {
    // Set before moveRest runs below, because earlierClaim reads it for every check of this plan's
    // pieces.
    m_givenPieces = std::holds_alternative<Given>(mode);
    FilePlan result;
    result.input = input;
    result.folder = folder;
    result.pages = pages;
    result.options = m_options;
    Plan bounds;
    qint64 sizeLimit = 0;
    QList<int> oversized;
    QList<qint64> sizes;
    const auto byHand = m_options.byHand.constFind(input);
    const bool cutByHand = byHand != m_options.byHand.cend();
    // Cuts made over another page count no longer fit the file, so it gives no pieces. For
    // example: "12 pages when it was cut by hand, now 14".
    if (cutByHand && byHand->pages != pages) {
        result.problem = {Problem::Kind::InputChanged,
                          QString::number(byHand->pages) +
                              QStringLiteral(" pages when it was cut by hand, now ") +
                              QString::number(pages)};
        return result;
    }
    // Nothing is measured, so bounds stay empty and HandPieces below takes every piece from the
    // cuts.
    if (cutByHand && std::holds_alternative<MaxSize>(mode)) {
        // Pieces cut by hand are not measured.
    } else if (const auto* ranges = std::get_if<Ranges>(&mode)) {
        bounds = PlanRanges(ranges->text, pages);
    } else if (const auto* everyN = std::get_if<EveryN>(&mode)) {
        bounds = PlanEveryN(pages, everyN->n);
    } else if (const auto* parts = std::get_if<Parts>(&mode)) {
        bounds = PlanParts(pages, parts->parts);
        // For example, 5 parts of a 3-page file still gives its planned pieces; the problem only
        // tells the user.
        if (parts->parts > pages)
            result.problem = {Problem::Kind::FewerPages, QString::number(pages)};
    } else if (const auto* marks = std::get_if<Bookmarks>(&mode)) {
        bounds = PlanBookmarks(pages, facts.bookmarks, marks->level);
        if (bounds.isEmpty())
            result.problem = {Problem::Kind::NoBookmarks, QString::number(marks->level)};
    } else if (const auto* marks = std::get_if<AtMarks>(&mode)) {
        const SeparatorPlan separated = PlanSeparators(facts.marks, marks->separatorOptions());
        bounds = separated.plan;
        result.separatorPages = separated.separatorPages;
        // Mark index 0 is page 1, so OCR pages are numbered from 1 like every other page.
        for (qsizetype page = 0; page < facts.marks.size(); ++page) {
            if (facts.marks.at(page).ocr)
                result.ocrPages.append(int(page + 1));
        }
        // With hand cuts the cuts decide the pieces, so a missing separator is not worth a note.
        if (separated.noSeparator && !cutByHand)
            result.notes.append({Problem::Kind::NoSeparator, {}});
        // A file all of whose pages are left out gives nothing: that is a
        // file not split, never a quiet success.
        if (bounds.isEmpty() && !facts.marks.isEmpty())
            result.problem = {Problem::Kind::EveryPageLeftOut, {}};
    } else if (const auto* given = std::get_if<Given>(&mode)) {
        // A plan file with no entry for this input gives no pieces and no problem.
        if (const GivenFile* file = given->find(input))
            bounds = file->pieces;
    } else if (const auto* size = std::get_if<MaxSize>(&mode)) {
        if (!facts.measure) {
            result.problem = {Problem::Kind::NeedsBuiltinEngine,
                              QStringLiteral("splitting by size")};
        } else {
            SizePlan sized = PlanBySize(pages, size->bytes, facts.measure);
            // A plan cut short by a problem writes nothing: its last piece
            // could not be sized.
            if (sized.problem)
                result.problem = sized.problem;
            else
                bounds = sized.plan;
            // Each planned piece below carries the limit. oversized holds piece numbers from 1,
            // and sizes holds bytes by piece index.
            sizeLimit = size->bytes;
            oversized = sized.oversized;
            sizes = sized.sizes;
        }
    }
    // Hand cuts override the mode: its file-wide problem is cleared, since the pieces now come
    // from the cuts, and the cuts are noted as text.
    if (cutByHand) {
        bounds = HandPieces(*byHand, bounds, facts.marks);
        result.problem = {};
        result.notes.append({Problem::Kind::CutByHand, byHand->text()});
    }
    // Only when names use {match}: pieces whose pages gave no match fall back to their number, and
    // those numbers are listed, such as "2, 5".
    if (std::holds_alternative<AtMarks>(mode) &&
        m_options.namePattern.contains(QStringLiteral("{match}"))) {
        QStringList unmatched;
        for (const SplitPiece& piece : std::as_const(bounds)) {
            if (piece.match.isEmpty())
                unmatched.append(QString::number(piece.number));
        }
        if (!unmatched.isEmpty())
            result.notes.append(
                {Problem::Kind::NamedByNumber, unmatched.join(QStringLiteral(", "))});
    }
    result.pieces.reserve(bounds.size());
    for (const SplitPiece& piece : bounds) {
        PlannedPiece planned;
        planned.bounds = piece;
        // Invalid bounds stay in the list unwritten, so range entries that give no piece still
        // show in the plan.
        planned.write = piece.isValid();
        planned.sizeLimit = sizeLimit;
        result.pieces.append(planned);
    }
    // Names and checks every piece from index 0, claiming their outputs as it goes.
    moveRest(result, 0, folder);
    // Nothing of an input is written when a piece of it meets a file there.
    const auto found =
        std::find_if(result.pieces.cbegin(), result.pieces.cend(), [](const PlannedPiece& piece) {
            return piece.problem.kind == Problem::Kind::ExistingFound;
        });
    // Under the Fail policy one existing file stops the whole input. The claims of its written
    // pieces are withdrawn, so later inputs are not told they replace pieces never written.
    if (found != result.pieces.cend()) {
        result.problem = found->problem;
        for (PlannedPiece& piece : result.pieces) {
            if (piece.write)
                m_claims.remove(CanonicalText(piece.output));
        }
        result.pieces.clear();
        return result;
    }
    // Piece numbers count from 1, so number n sits at index n − 1. A problem already found is kept
    // rather than replaced by the size note.
    for (const int number : std::as_const(oversized)) {
        PlannedPiece& piece = result.pieces[number - 1];
        if (!piece.problem)
            piece.problem = {Problem::Kind::LargerThanLimit, SizeText(sizes.value(number - 1))};
    }
    return result;
}

void BatchPlanner::moveRest(FilePlan& plan, qsizetype from, const QString& folder) {
    plan.folder = folder;
    // Outputs of this file's own pieces so far: a naming pattern can give two
    // pieces one name, and the later one must not replace the earlier.
    QHash<QString, int> ownOutputs;
    // Pieces before `from` are only added to ownOutputs, so the rest are weighed against them.
    // Pieces from `from` on are named, checked and claimed anew.
    for (qsizetype i = 0; i < plan.pieces.size(); ++i) {
        PlannedPiece& piece = plan.pieces[i];
        if (!piece.bounds.isValid())
            continue;
        if (i >= from) {
            // A name the piece brings with it, such as one from a plan file, wins over the
            // pattern.
            piece.name = piece.bounds.name.isEmpty()
                             ? MakePatternName(m_options.namePattern, plan.input, piece.bounds,
                                               NameLimitBytes)
                             : piece.bounds.name;
            piece.output = util::JoinPath(folder, piece.name);
        }
        QString canonical = CanonicalText(piece.output);
        // Two separator pages may say the same: what the pages said is no
        // choice of the user's, so the later piece takes "-2", "-3", ...
        if (i >= from && ownOutputs.contains(canonical) && !piece.bounds.match.isEmpty() &&
            m_options.namePattern.contains(QStringLiteral("{match}"))) {
            const QString name = piece.name;
            // For example, two separators that both say "Invoice" give Invoice.pdf and then
            // Invoice-2.pdf. A clash made by the user's own pattern is not renumbered and falls to
            // SameNameInRun below.
            for (int copy = 2; ownOutputs.contains(canonical); ++copy) {
                piece.name = NumberedCopyName(name, copy);
                piece.output = util::JoinPath(folder, piece.name);
                canonical = CanonicalText(piece.output);
            }
        }
        const auto earlier = ownOutputs.constFind(canonical);
        if (i >= from && earlier != ownOutputs.cend()) {
            // The detail is the number of the earlier piece that holds the name.
            piece.problem = {Problem::Kind::SameNameInRun, QString::number(*earlier)};
            piece.write = false;
            continue;
        }
        // Pieces before `from` keep their earlier outcome and are not checked again.
        if (i >= from)
            check(piece, plan.input, plan.pages);
        // Only written pieces hold a name, so a piece left unwritten never pushes a later one
        // aside.
        if (piece.write)
            ownOutputs.insert(canonical, piece.bounds.number);
    }
}

} // namespace tess::plan
