// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/summary.h"

#include "run/texts.h"
#include "util/paths.h"

#include <algorithm>

namespace tess::run {

using plan::Problem;
using plan::ReasonText;

namespace {

// Gives a path's shown name followed by ": " and its reason; when ReasonText comes back empty, the
// line is the shown name alone.
QString PathLine(const QString& path, const Problem& why) {
    const QString reason = ReasonText(why);
    const QString shown = util::ShownName(path);
    return reason.isEmpty() ? shown : shown + QStringLiteral(": ") + reason;
}

QStringList ShownNames(const QStringList& paths) {
    QStringList shown;
    shown.reserve(paths.size());
    for (const QString& path : paths)
        shown.append(util::ShownName(path));
    return shown;
}

// Pairs each path with the problem at the same index; why.value(i) yields a default Problem when
// the reasons list is shorter, so such a path gets a bare name line.
QStringList PathLines(const QStringList& paths, const QList<Problem>& why) {
    QStringList lines;
    for (qsizetype i = 0; i < paths.size(); ++i)
        lines.append(PathLine(paths.at(i), why.value(i)));
    return lines;
}

// One list of the closing message: its heading and its lines. A sentence
// of its own is a heading without lines.
struct Section {
    SummarySection kind;
    QString heading;
    QStringList lines;
    // Set for the FolderLost entries, which carry all their text in the heading and so would
    // otherwise never be shown.
    bool sentence = false;

    // Only a shown section appears in the closing message or can fail the run.
    bool shown() const { return sentence || !lines.isEmpty(); }
};

// Builds every section in SummarySection order, empty ones included, so MakeClosingMessage and
// succeeded read the same list and agree; each lost folder and each Replacement adds a section of
// its own.
QList<Section> Sections(const SplitSummary& summary) {
    using Kind = SummarySection;
    QList<Section> sections = {{Kind::MissingPieces, texts::SomePiecesMissing,
                                PathLines(summary.missingPieces, summary.missingWhy)}};
    for (const LostFolder& lost : summary.lostFolders) {
        // A lost folder where nothing went untried gives no sentence.
        if (lost.piecesNotTried > 0 || lost.filesNotTried > 0)
            sections.append(
                {Kind::FolderLost,
                 texts::FolderLost(lost.folder, lost.why.kind == Problem::Kind::FolderGone,
                                   lost.piecesNotTried, lost.filesNotTried),
                 {},
                 true});
    }
    sections.append({Kind::PartsLeft, texts::PartsNotRemoved, summary.partsLeft});
    sections.append({Kind::Unreadable, texts::UnreadableFiles,
                     PathLines(summary.unreadableFiles, summary.unreadableWhy)});
    sections.append({Kind::NotSplit, texts::FilesNotSplit,
                     PathLines(summary.unsplitFiles, summary.unsplitWhy)});
    for (const Replacement& replaced : summary.replacements) {
        QStringList lines = ShownNames(replaced.pieces);
        // When some of the earlier input's pieces still stand beside the replaced ones, a last
        // line says how many.
        if (replaced.remaining > 0)
            lines.append(texts::PiecesRemain(replaced.remaining, replaced.earlierInput));
        sections.append({Kind::Replaced,
                         texts::PiecesReplaced(replaced.laterInput, replaced.earlierInput), lines});
    }
    sections.append(
        {Kind::WorthKnowing, texts::WorthKnowing, PathLines(summary.notedPaths, summary.notedWhy)});
    sections.append({Kind::ByBuiltin, texts::SplitByBuiltin,
                     PathLines(summary.builtinFiles, summary.builtinWhy)});
    sections.append(
        {Kind::Unencrypted, texts::PiecesUnencrypted, ShownNames(summary.unencryptedFiles)});
    sections.append(
        {Kind::Existing, texts::ExistingReplaced, ShownNames(summary.replacedExisting)});
    sections.append(
        {Kind::CutNotes, texts::CutNotes, PathLines(summary.cutNotedFiles, summary.cutNotedWhy)});
    return sections;
}

// A section's text: its heading, then its lines, at most `most` of them
// (0: all).
QString SectionText(const Section& section, int most) {
    QString text = section.heading;
    // With 25 lines and most 10, ten lines show and then an AndMore line for the other 15; with
    // most 0, all 25 show and no extra line is added.
    const qsizetype shown =
        most > 0 ? std::min<qsizetype>(section.lines.size(), most) : section.lines.size();
    for (qsizetype i = 0; i < shown; ++i)
        text += u'\r' + section.lines.at(i);
    if (shown < section.lines.size())
        text += u'\r' + texts::AndMore(static_cast<int>(section.lines.size() - shown));
    return text;
}

// Reasons that, shared by every piece, say why nothing was written.
bool SaysWhyNothing(const Problem& why) {
    using Kind = Problem::Kind;
    // These kinds concern a whole folder or tool, so when every missing piece shares one, that
    // reason alone explains the empty run.
    return why.kind == Kind::ReadOnlyFolder || why.kind == Kind::NoSpace ||
           why.kind == Kind::ToolMissing || why.kind == Kind::FolderGone;
}

// The one line of counts, leading with what went wrong.
QString CountsLine(const SplitSummary& summary) {
    const int written = static_cast<int>(summary.writtenPieces.size());
    const qsizetype missing = summary.missingPieces.size();
    QStringList wrong;
    if (!summary.unreadableFiles.isEmpty())
        wrong.append(texts::FilesNotRead(summary.unreadableFiles.size()));
    if (!summary.unsplitFiles.isEmpty())
        wrong.append(texts::FilesNotSplitCount(summary.unsplitFiles.size()));
    QString lead;
    // A cancelled N prompt with nothing written leads with that, ahead of any missing-piece
    // reasons.
    if (written == 0 && summary.end == SplitSummary::End::Cancelled) {
        lead = texts::NothingWritten + QStringLiteral(": ") + texts::NoEveryNGiven;
    } else if (written == 0 && missing > 0) {
        // missingWhy.value(0) gives a default Problem should the reasons list be empty while
        // missing paths exist.
        const Problem& first = summary.missingWhy.value(0);
        const bool oneReason =
            std::all_of(summary.missingWhy.cbegin(), summary.missingWhy.cend(),
                        [&](const Problem& why) { return why.kind == first.kind; });
        // The short form returns at once, with no counts, only when no unreadable or unsplit file
        // needs listing too; twelve pieces all missing for NoSpace give NothingWritten and the
        // NoSpace reason.
        if (oneReason && SaysWhyNothing(first) && wrong.isEmpty())
            return texts::NothingWritten + QStringLiteral(": ") + ReasonText(first) + u'.';
        lead = texts::NothingWritten;
        // Otherwise the missing count leads the list of what went wrong.
        wrong.prepend(texts::PiecesNotWritten(missing));
    } else if (written == 0 && summary.piecesPlanned == 0) {
        lead = texts::NothingWritten;
    } else {
        // With pieces written, the line gives written against planned, files done against listed,
        // and the folder, then the wrong list after semicolons.
        lead = texts::PiecesWritten(written, summary.piecesPlanned) +
               texts::FromFiles(summary.filesDone, summary.filesListed) +
               texts::ToFolder(summary.folder);
    }
    if (!wrong.isEmpty())
        lead += QStringLiteral("; ") + wrong.join(QStringLiteral("; "));
    return lead + u'.';
}

} // namespace

bool SectionFailsRun(SummarySection section) {
    switch (section) {
    case SummarySection::MissingPieces:
    case SummarySection::FolderLost:
    case SummarySection::PartsLeft:
    case SummarySection::Unreadable:
    case SummarySection::NotSplit:
    case SummarySection::Replaced:
    case SummarySection::WorthKnowing:
        return true;
    case SummarySection::ByBuiltin:
    case SummarySection::Unencrypted:
    case SummarySection::Existing:
    case SummarySection::CutNotes:
        return false;
    }
    // A value outside the listed cases counts as failing.
    return true;
}

bool SplitSummary::succeeded() const {
    // Any end but Finished, or any error report shown during the run, fails it before the sections
    // are looked at, so stopped and cancelled runs never succeed.
    if (end != End::Finished || errorReports != 0)
        return false;
    const QList<Section> sections = Sections(*this);
    // Then any shown section of a failing kind fails the run; ByBuiltin, Unencrypted, Existing and
    // CutNotes never do.
    return std::none_of(sections.cbegin(), sections.cend(), [](const Section& section) {
        return SectionFailsRun(section.kind) && section.shown();
    });
}

QString UnreadableMessage(const QString& input, const Problem& why) {
    // A failure the engine could not put a name to adds nothing.
    if (!why || (why.kind == Problem::Kind::Damaged && why.detail.isEmpty()))
        return texts::UnableToRead(util::ShownName(input));
    // The reason goes after an empty line.
    return texts::UnableToRead(util::ShownName(input)) + QStringLiteral("\r\r") +
           texts::ReasonLine(ReasonText(why));
}

ClosingMessage MakeClosingMessage(const SplitSummary& summary) {
    // A stopped run leads with how many pieces were written; every other end with Done.
    const QString first = summary.end == SplitSummary::End::Stopped
                              ? texts::StoppedAfter(static_cast<int>(summary.writtenPieces.size()))
                              : texts::Done;
    ClosingMessage message;
    message.text = first + u'\r' + CountsLine(summary);
    // details starts as a copy of text; the two then differ only in how many lines each section
    // keeps.
    message.details = message.text;
    for (const Section& section : Sections(summary)) {
        if (!section.shown())
            continue;
        // text caps each section at LinesShown lines, while details passes 0 to keep them all.
        message.text += QStringLiteral("\r\r") + SectionText(section, LinesShown);
        message.details += QStringLiteral("\r\r") + SectionText(section, 0);
    }
    message.folder = summary.folder;
    message.succeeded = summary.succeeded();
    return message;
}

QString DoneMessage(const SplitSummary& summary) {
    // Builds the whole message, details included, and returns only its text.
    return MakeClosingMessage(summary).text;
}

} // namespace tess::run
