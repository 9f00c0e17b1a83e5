// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/planmodel.h"

#include "run/describe.h"
#include "util/numbers.h"
#include "util/paths.h"

#include <algorithm>

namespace tess::window {

using plan::FilePlan;
using plan::PlannedPiece;
using plan::Problem;
using plan::ReasonText;

using run::PlannedFile;
using run::UnreadableText;

namespace {

// headerData indexes this by section, so the order must match the column numbers data switches on.
const QStringList Headers = {
    QStringLiteral("File"),           QStringLiteral("Pages"),       QStringLiteral("Piece"),
    QStringLiteral("Pages of piece"), QStringLiteral("Output name"), QStringLiteral("Match"),
    QStringLiteral("Problem"),
};

// A count of 1 takes the singular and any other count the plural, so 0 gives "0 files".
QString plural(int count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
}

// What the pages decided of a file as a whole: its separators, the pages
// read by OCR and its notes (no separator found).
QStringList markNotes(const PlannedFile& file) {
    QStringList notes = run::MarkNotes(file.plan);
    for (const Problem& note : file.plan.notes)
        notes.append(ReasonText(note));
    return notes;
}

} // namespace

BatchPlanModel::BatchPlanModel(QObject* parent) : QAbstractTableModel(parent) {}

// Flattens the batch. An unreadable file, or one with no pieces, gets one NotWritten row.
// Otherwise a Note row comes first when there are notes, then one row per piece. m_files counts
// every file, unreadable ones included.
void BatchPlanModel::setBatch(const QList<PlannedFile>& batch) {
    beginResetModel();
    m_rows.clear();
    m_files = static_cast<int>(batch.size());
    for (const PlannedFile& file : batch) {
        const FilePlan& plan = file.plan;
        Row fileRow;
        fileRow.input = plan.input;
        if (!file.readable()) {
            fileRow.problem = UnreadableText(file);
            fileRow.severity = NotWritten;
            m_rows.append(fileRow);
            continue;
        }
        fileRow.pages = plan.pages;
        if (plan.pieces.isEmpty()) {
            fileRow.problem = plan.problem
                                  ? QStringLiteral("not split: ") + ReasonText(plan.problem)
                                  : QStringLiteral("not split: the plan gives no piece");
            fileRow.severity = NotWritten;
            m_rows.append(fileRow);
            continue;
        }
        QStringList notes = markNotes(file);
        // The plan's own problem leads the notes.
        if (plan.problem)
            notes.prepend(ReasonText(plan.problem));
        if (!notes.isEmpty()) {
            fileRow.problem = notes.join(QStringLiteral("; "));
            fileRow.severity = Note;
            m_rows.append(fileRow);
        }
        for (const PlannedPiece& piece : plan.pieces) {
            Row row;
            row.input = plan.input;
            row.pages = plan.pages;
            row.piece = piece.bounds.number;
            // An invalid piece keeps its number but gets no bounds or output, so outputs() skips
            // it.
            if (!piece.bounds.isValid()) {
                row.problem = QStringLiteral("no piece: ") + piece.bounds.error;
                row.severity = NotWritten;
                m_rows.append(row);
                continue;
            }
            row.bounds = plan::BoundsText(piece.bounds);
            row.name = piece.name;
            row.output = piece.output;
            row.match = piece.bounds.match;
            // Pages beyond the file reach the engine all the same, and every
            // engine refuses them.
            const bool written = piece.write && piece.problem.kind != Problem::Kind::BeyondFile;
            // A piece with a problem that is still written is a Note. A refused one, or one beyond
            // the file, is NotWritten with its reason.
            if (piece.problem) {
                row.problem = (written ? QString() : QStringLiteral("not written: ")) +
                              ReasonText(piece.problem);
                row.severity = written ? Note : NotWritten;
            } else if (!piece.write) {
                row.problem = QStringLiteral("not written");
                row.severity = NotWritten;
            }
            m_rows.append(row);
        }
    }
    endResetModel();
}

// Lists only rows with an output path that will be written. File rows hold none, and Note rows
// count.
QStringList BatchPlanModel::outputs() const {
    QStringList paths;
    for (const Row& row : m_rows) {
        if (!row.output.isEmpty() && row.severity != NotWritten)
            paths.append(row.output);
    }
    return paths;
}

int BatchPlanModel::notWrittenCount() const {
    return static_cast<int>(std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.severity == NotWritten; }));
}

// 2 files with 3 outputs and 1 problem read "2 files, 3 pieces to write, 1 problem". With no
// problems the last part is left off.
QString BatchPlanModel::summary() const {
    const int problems = notWrittenCount();
    QString text = plural(m_files, "file", "files") + QStringLiteral(", ") +
                   plural(static_cast<int>(outputs().size()), "piece", "pieces") +
                   QStringLiteral(" to write");
    if (problems > 0)
        text += QStringLiteral(", ") + plural(problems, "problem", "problems");
    return text;
}

int BatchPlanModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BatchPlanModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Rows out of range give nothing. Tooltips carry the full input path, output path and problem,
// while the file column shows only the file name.
QVariant BatchPlanModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    if (role == SeverityRole)
        return int(row.severity);
    if (role == Qt::ToolTipRole) {
        if (index.column() == FileColumn)
            return row.input;
        if (index.column() == OutputColumn && !row.output.isEmpty())
            return row.output;
        if (index.column() == ProblemColumn && !row.problem.isEmpty())
            return row.problem;
        return {};
    }
    if (role == Qt::TextAlignmentRole &&
        (index.column() == PagesColumn || index.column() == PieceColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case FileColumn:
        return util::GetFileName(row.input);
    case PagesColumn:
        // A count of 0 or less shows blank.
        return row.pages > 0 ? QString::number(row.pages) : QString();
    case PieceColumn:
        return row.piece > 0 ? QString::number(row.piece) : QString();
    case PiecePagesColumn:
        return row.bounds;
    case OutputColumn:
        // The output column shows the piece's name, and the full output path is its tooltip.
        return row.name;
    case MatchColumn:
        return row.match;
    case ProblemColumn:
        return row.problem;
    default:
        return {};
    }
}

QVariant BatchPlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < Headers.size())
        return Headers[section];
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tess::window
