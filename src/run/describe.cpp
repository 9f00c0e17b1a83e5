// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/describe.h"

#include "run/planfile.h"
#include "util/numbers.h"
#include "util/paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tess::run {

using plan::KindName;
using plan::PlannedPiece;
using plan::Problem;
using plan::ReasonText;
using plan::SplitPiece;

QString UnreadableText(const PlannedFile& file) {
    const QString reason = ReasonText(file.unreadable);
    // "Damaged" says no more than "cannot be read".
    if (reason.isEmpty() || file.unreadable.kind == Problem::Kind::Damaged)
        return QStringLiteral("cannot be read");
    return QStringLiteral("cannot be read (") + reason + u')';
}

// At most two lines, separator pages first, then OCR pages; an empty list when the pages decided
// neither.
QStringList MarkNotes(const plan::FilePlan& plan) {
    QStringList notes;
    if (!plan.separatorPages.isEmpty())
        notes.append(QStringLiteral("separator pages: ") + plan::PageNumbers(plan.separatorPages));
    if (!plan.ocrPages.isEmpty())
        notes.append(QStringLiteral("read by OCR: pages ") + plan::PageNumbers(plan.ocrPages));
    return notes;
}

// Gathering notes come first, then each file in batch order; an unreadable file gets its one line
// and none of its notes or pieces.
QStringList DescribeBatch(const QList<PlannedFile>& batch, const GatheringNotes& notes) {
    QStringList lines;
    for (const auto& [path, why] : notes)
        lines.append(util::ShownName(path) + QStringLiteral(": ") + ReasonText(why));
    for (const PlannedFile& file : batch) {
        if (!file.readable()) {
            lines.append(util::ShownName(file.plan.input) + QStringLiteral(": ") +
                         UnreadableText(file));
            continue;
        }
        // The count includes range entries that give no piece, since they stay in the plan's
        // pieces with their error.
        const int count = static_cast<int>(file.plan.pieces.size());
        // "page" is singular only for exactly one page, so a 1-page file reads "a.pdf: 1 page, "
        // and a 3-page one "a.pdf: 3 pages, ".
        const QString pages =
            util::ShownName(file.plan.input) + QStringLiteral(": ") +
            QString::number(file.plan.pages) +
            (file.plan.pages == 1 ? QStringLiteral(" page, ") : QStringLiteral(" pages, "));
        // Three cases: no pieces and a problem reads "not split (reason)"; pieces and a problem
        // put the reason in brackets after the count; no pieces and no problem reads "0 pieces".
        if (count == 0 && file.plan.problem) {
            lines.append(pages + QStringLiteral("not split (") + ReasonText(file.plan.problem) +
                         u')');
        } else {
            lines.append(pages + QString::number(count) +
                         (count == 1 ? QStringLiteral(" piece") : QStringLiteral(" pieces")) +
                         (file.plan.problem
                              ? QStringLiteral("  [") + ReasonText(file.plan.problem) + u']'
                              : QString()));
        }
        // The file's notes and its mark notes sit indented under its line, before the piece lines.
        for (const Problem& note : file.notes)
            lines.append(QStringLiteral("  note: ") + ReasonText(note));
        for (const QString& note : MarkNotes(file.plan))
            lines.append(QStringLiteral("  ") + note);
        // Each piece line starts with its number; a range entry that gives no piece shows only its
        // error and skips the bounds and output.
        for (const PlannedPiece& piece : file.plan.pieces) {
            const SplitPiece& b = piece.bounds;
            QString line = QStringLiteral("  ") + QString::number(b.number) + QStringLiteral(": ");
            if (!b.isValid()) {
                lines.append(line + QStringLiteral("no piece: ") + b.error);
                continue;
            }
            line += QStringLiteral("pages ") + util::ShortestDecimal(b.firstPage) + u'-' +
                    util::ShortestDecimal(b.lastPage);
            // A title may hold line breaks; the line must stay one line.
            if (!b.title.isEmpty())
                line += QStringLiteral(" \"") + b.title.simplified() + u'"';
            if (!b.leftOut.isEmpty())
                line += QStringLiteral(" without ") + plan::PageNumbers(b.leftOut);
            if (!b.match.isEmpty())
                line += QStringLiteral(" match \"") + b.match.simplified() + u'"';
            line += QStringLiteral(" -> ") + util::ShownName(piece.output);
            // A piece left unwritten has its reason after "not written: "; a piece still written
            // with a problem shows the reason alone in brackets.
            if (piece.problem)
                line += (piece.write ? QStringLiteral("  [") : QStringLiteral("  [not written: ")) +
                        ReasonText(piece.problem) + u']';
            // This is added whether or not the piece has a problem, so a line may carry both
            // brackets.
            if (piece.replacesExisting)
                line += QStringLiteral("  [replaces a file that is there]");
            lines.append(line);
        }
    }
    return lines;
}

namespace {

// A Problem that tests false (none) becomes JSON null, so "problem": null means nothing went
// wrong.
QJsonValue ProblemJson(const Problem& problem) {
    if (!problem)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("kind"), KindName(problem.kind)},
                       {QStringLiteral("reason"), ReasonText(problem)}};
}

QJsonArray NotesJson(const QList<Problem>& notes) {
    QJsonArray array;
    for (const Problem& note : notes)
        array.append(ProblemJson(note));
    return array;
}

// Empty text becomes null, so programs see null rather than "" for a missing title, match or
// folder.
QJsonValue TextOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonArray PagesJson(const QList<int>& pages) {
    QJsonArray array;
    for (int page : pages)
        array.append(page);
    return array;
}

// What the input is now, so that a plan made of this never cuts it once
// it has changed.
void AddStamp(QJsonObject& object, const QString& input) {
    const std::optional<FileStamp> stamp = StampOf(input);
    // When StampOf gives nothing, both "size" and "modified" are null; the size is stored as a
    // JSON number through a double.
    object.insert(QStringLiteral("size"),
                  stamp ? QJsonValue(double(stamp->size)) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("modified"), stamp ? QJsonValue(StampTimeText(stamp->modifiedMs))
                                                    : QJsonValue(QJsonValue::Null));
}

// A file of the plan or of the report: what it is, how it was read, its
// notes and its pieces, and what its pages decided.
QJsonObject FileJson(const plan::FilePlan& plan, bool readable, const Problem& unreadable,
                     const QList<Problem>& notes, const QJsonArray& pieces) {
    // "pages" is null for an unreadable file, and "problem" is then the reason it cannot be read
    // in place of the plan's own problem.
    QJsonObject object{
        {QStringLiteral("input"), util::OriginalPath(plan.input)},
        {QStringLiteral("pages"), readable ? QJsonValue(plan.pages) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("readable"), readable},
        {QStringLiteral("problem"), ProblemJson(readable ? plan.problem : unreadable)},
        {QStringLiteral("notes"), NotesJson(notes)},
        {QStringLiteral("pieces"), pieces},
        {QStringLiteral("separator_pages"), PagesJson(plan.separatorPages)},
        {QStringLiteral("ocr_pages"), PagesJson(plan.ocrPages)}};
    // The stamp is read from the file as it is when this runs, not from what the plan read.
    AddStamp(object, plan.input);
    return object;
}

// Number, write, problem and title are set for every piece; the rest depends on whether the bounds
// are valid.
QJsonObject PieceJson(const PlannedPiece& piece) {
    const SplitPiece& b = piece.bounds;
    QJsonObject object{{QStringLiteral("number"), b.number},
                       {QStringLiteral("write"), piece.write},
                       {QStringLiteral("problem"), ProblemJson(piece.problem)},
                       {QStringLiteral("title"), TextOrNull(b.title)}};
    // A range entry that gives no piece gets null bounds, name and output plus its error, and
    // returns without the replaces_existing, match and left_out keys that valid pieces carry.
    if (!b.isValid()) {
        for (const char* key : {"first", "last", "name", "output"})
            object.insert(QLatin1StringView(key), QJsonValue::Null);
        object.insert(QStringLiteral("error"), b.error);
        return object;
    }
    object.insert(QStringLiteral("first"), b.firstPage);
    object.insert(QStringLiteral("last"), b.lastPage);
    object.insert(QStringLiteral("name"), piece.name);
    object.insert(QStringLiteral("output"), util::OriginalPath(piece.output));
    // A valid piece still has an "error" key, null, so both kinds of piece share it.
    object.insert(QStringLiteral("error"), QJsonValue::Null);
    object.insert(QStringLiteral("replaces_existing"), piece.replacesExisting);
    object.insert(QStringLiteral("match"), TextOrNull(b.match));
    object.insert(QStringLiteral("left_out"), PagesJson(b.leftOut));
    return object;
}

// DEL, the C1 controls and the invisible format characters (direction
// overrides, zero-width), which JSON leaves as they are and a terminal may
// act on, as JSON escapes of four hex digits; they can only stand inside a string.
QByteArray EscapeControls(const QByteArray& json) {
    const QString text = QString::fromUtf8(json);
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if ((c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c.category() == QChar::Other_Format)
            escaped +=
                QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            escaped += c;
    }
    return escaped.toUtf8();
}

} // namespace

namespace {

// Finished leaves the switch and reaches the last return, which also names any value the switch
// does not list "finished".
QString EndName(SplitSummary::End end) {
    using End = SplitSummary::End;
    switch (end) {
    case End::NotRun:
        return QStringLiteral("not_run");
    case End::NoFiles:
        return QStringLiteral("no_files");
    case End::NoFolder:
        return QStringLiteral("no_folder");
    case End::NotWritable:
        return QStringLiteral("folder_not_writable");
    case End::BadMode:
        return QStringLiteral("bad_mode");
    case End::Cancelled:
        return QStringLiteral("cancelled");
    case End::Stopped:
        return QStringLiteral("stopped");
    case End::Finished:
        break;
    }
    return QStringLiteral("finished");
}

} // namespace

// Each planned piece is looked up by its input and output in the run's results; a found entry that
// holds no problem counts as written.
QByteArray DescribeRunJson(const SplitSummary& summary) {
    QJsonArray files;
    for (const FileRecord& file : summary.files) {
        QJsonArray pieces;
        for (const PlannedPiece& piece : file.plan.pieces) {
            QJsonObject object = PieceJson(piece);
            const auto result =
                summary.pieceResults.constFind(PieceKey(file.plan.input, piece.output));
            const bool written = result != summary.pieceResults.cend() && !*result;
            object.insert(QStringLiteral("written"), written);
            // A piece with no result was never reached: a valid piece reports a Stopped problem, a
            // range entry that gives no piece reports null.
            object.insert(QStringLiteral("result"),
                          result == summary.pieceResults.cend()
                              ? ProblemJson(piece.bounds.isValid()
                                                ? Problem{Problem::Kind::Stopped, {}}
                                                : Problem{})
                              : ProblemJson(*result));
            pieces.append(object);
        }
        // A file counts as readable when its record's unreadable problem is empty; its notes here
        // are the ones kept on its plan.
        files.append(
            FileJson(file.plan, !file.unreadable, file.unreadable, file.plan.notes, pieces));
    }
    // The run document's version stays 1, apart from the plan's PlanVersion, and pieces_written
    // counts the pieces the run wrote.
    const QJsonObject root{
        {QStringLiteral("version"), 1},
        {QStringLiteral("end"), EndName(summary.end)},
        {QStringLiteral("folder"), summary.folder},
        {QStringLiteral("succeeded"), summary.succeeded()},
        {QStringLiteral("files_listed"), summary.filesListed},
        {QStringLiteral("pieces_planned"), summary.piecesPlanned},
        {QStringLiteral("pieces_written"), static_cast<int>(summary.writtenPieces.size())},
        {QStringLiteral("files"), files}};
    return EscapeControls(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// The document's folder is that of the first file whose plan names one; with none it is null.
QByteArray DescribeBatchJson(const QList<PlannedFile>& batch, const GatheringNotes& notes) {
    QJsonArray files;
    QString folder;
    for (const PlannedFile& file : batch) {
        QJsonArray pieces;
        for (const PlannedPiece& piece : file.plan.pieces)
            pieces.append(PieceJson(piece));
        files.append(FileJson(file.plan, file.readable(), file.unreadable, file.notes, pieces));
        if (folder.isEmpty())
            folder = file.plan.folder;
    }
    QJsonArray leftOut;
    for (const auto& [path, why] : notes)
        leftOut.append(QJsonObject{{QStringLiteral("path"), util::ShownName(path)},
                                   {QStringLiteral("problem"), ProblemJson(why)}});
    // "problems" is also true when the gathering left anything out, even if every file and piece
    // planned cleanly.
    const QJsonObject root{{QStringLiteral("version"), PlanVersion},
                           {QStringLiteral("folder"), TextOrNull(util::OriginalPath(folder))},
                           {QStringLiteral("files"), files},
                           {QStringLiteral("left_out"), leftOut},
                           {QStringLiteral("problems"), HasProblems(batch) || !notes.isEmpty()}};
    return EscapeControls(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

} // namespace tess::run
