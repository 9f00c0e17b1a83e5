// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/planfile.h"

#include "plan/naming.h"
#include "util/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace tess::run {

namespace {

// Thrown with what is wrong at which place of the plan.
struct Refusal {
    // The whole message, place first and fault after, joined by refuse(); ReadPlanFile hands it on
    // unchanged as the plan's problem.
    QString text;
};

// Only ReadPlanFile catches the Refusal, so every reader below must run inside its try block; the
// first fault found ends the whole reading.
[[noreturn]] void refuse(const QString& where, const QString& what) {
    throw Refusal{where + QStringLiteral(": ") + what};
}

// Builds the place of a member, such as "files[1]" and "pieces" giving "files[1].pieces".
QString at(const QString& where, const char* key) {
    return where + u'.' + QLatin1StringView(key);
}

// Builds the place of a list entry, such as "files" and 1 giving "files[1]".
QString at(const QString& where, qsizetype index) {
    return where + u'[' + QString::number(index) + u']';
}

int pageNumber(const QJsonValue& value, const QString& where) {
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 1 || number > 1e9 || std::floor(number) != number)
        refuse(where, QStringLiteral("not a page number (a whole number from 1)"));
    return int(number);
}

// A name that stays in the output folder and shows as itself.
QString bareName(const QJsonValue& value, const QString& where) {
    // A missing name is undefined rather than a string, so it is refused here as well.
    if (!value.isString())
        refuse(where, QStringLiteral("missing; each piece needs its file name"));
    const QString name = value.toString();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        refuse(where, QStringLiteral("\"") + name + QStringLiteral("\" is not a file name"));
    // A slash would place the piece in a folder below the output folder.
    if (name.contains(u'/'))
        refuse(where, QStringLiteral("\"") + name +
                          QStringLiteral("\" is not a bare file name (no folder part)"));
    // Tabs, line breaks and invisible format characters are refused because the name would not
    // show as itself.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            refuse(where, QStringLiteral("a file name cannot hold control characters"));
    }
    // Hidden names are the program's own (its part files) or a user's
    // settings, never a piece.
    if (name.startsWith(u'.'))
        refuse(where, QStringLiteral("\"") + name +
                          QStringLiteral("\" is a hidden name; a piece's name never begins with "
                                         "a dot"));
    return name;
}

// Fields are read in the order first, last, name, so a piece with several faults reports the first
// of these.
plan::SplitPiece readPiece(const QJsonObject& object, const QString& where) {
    plan::SplitPiece piece;
    piece.firstPage = pageNumber(object.value(QStringLiteral("first")), at(where, "first"));
    piece.lastPage = pageNumber(object.value(QStringLiteral("last")), at(where, "last"));
    piece.name = bareName(object.value(QStringLiteral("name")), at(where, "name"));
    // Title and match are optional: a missing or non-string value gives "".
    piece.title = object.value(QStringLiteral("title")).toString();
    piece.match = object.value(QStringLiteral("match")).toString();
    const QJsonValue leftOut = object.value(QStringLiteral("left_out"));
    // A left_out that is absent or null means no page of the piece is left out.
    if (!leftOut.isUndefined() && !leftOut.isNull()) {
        if (!leftOut.isArray())
            refuse(at(where, "left_out"), QStringLiteral("not a list of pages"));
        const QJsonArray pages = leftOut.toArray();
        // First may be greater than last: for first 7 and last 3, left-out pages must lie in 3..7.
        const double low = std::min(piece.firstPage, piece.lastPage);
        const double high = std::max(piece.firstPage, piece.lastPage);
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const int page = pageNumber(pages.at(k), at(at(where, "left_out"), k));
            if (page < low || page > high)
                refuse(at(at(where, "left_out"), k),
                       QStringLiteral("page ") + QString::number(page) +
                           QStringLiteral(" is not between the piece's first and last"));
            // Repeated pages are kept once, so [4, 4, 5] gives [4, 5] before sorting.
            if (!piece.leftOut.contains(page))
                piece.leftOut.append(page);
        }
        std::sort(piece.leftOut.begin(), piece.leftOut.end());
        // The count is taken after duplicates are dropped: for a piece of pages 3 to 5, left_out
        // [5, 3, 4, 4] holds 3 pages, equals 5 - 3 + 1, and is refused.
        if (piece.leftOut.size() == qsizetype(high - low + 1))
            refuse(at(where, "left_out"), QStringLiteral("leaves out every page of the piece"));
    }
    return piece;
}

// Adds the file at `where` to `given`, or merges its pieces into an entry already there for the
// same input.
void readFile(const QJsonValue& value, const QString& where, plan::Given& given) {
    if (!value.isObject())
        refuse(where, QStringLiteral("not an object"));
    const QJsonObject object = value.toObject();
    const QJsonValue input = object.value(QStringLiteral("input"));
    // An input that is absent, not a string or "" is refused.
    if (!input.isString() || input.toString().isEmpty())
        refuse(at(where, "input"), QStringLiteral("missing; each file names its input"));
    plan::GivenFile file;
    const QJsonValue size = object.value(QStringLiteral("size"));
    // Whole numbers up to 2^53 are exact in JSON's doubles; no file is larger.
    if (size.isDouble() && size.toDouble() >= 0 && size.toDouble() <= 9007199254740992.0 &&
        std::floor(size.toDouble()) == size.toDouble())
        file.size = qint64(size.toDouble());
    else if (!size.isUndefined() && !size.isNull())
        refuse(at(where, "size"), QStringLiteral("not a size in bytes"));
    // The modified time is optional; when it is a string, it must read back through ReadStampTime.
    const QJsonValue modified = object.value(QStringLiteral("modified"));
    if (modified.isString()) {
        const std::optional<qint64> ms = ReadStampTime(modified.toString());
        if (!ms)
            refuse(at(where, "modified"),
                   QStringLiteral("not a time such as \"2026-12-13T20:14:18.123Z\""));
        file.modifiedMs = *ms;
    } else if (!modified.isUndefined() && !modified.isNull()) {
        refuse(at(where, "modified"), QStringLiteral("not a time"));
    }
    const QJsonValue pieces = object.value(QStringLiteral("pieces"));
    // The list may be empty, but it must be there.
    if (!pieces.isArray())
        refuse(at(where, "pieces"), QStringLiteral("missing; each file lists its pieces"));
    const QJsonArray list = pieces.toArray();
    for (qsizetype k = 0; k < list.size(); ++k) {
        const QString place = at(at(where, "pieces"), k);
        if (!list.at(k).isObject())
            refuse(place, QStringLiteral("not an object"));
        const QJsonObject piece = list.at(k).toObject();
        // A range entry that gave no piece stands in the plan without pages.
        if (piece.value(QStringLiteral("first")).isNull() &&
            piece.value(QStringLiteral("last")).isNull())
            continue;
        file.pieces.append(readPiece(piece, place));
        // Pieces are PDFs named as the run names them: with their input's
        // extension.
        const QString extension = u'.' + plan::PieceExtension(util::GetFileName(input.toString()));
        // The check runs on the piece just appended, so a refusal names that piece's place.
        if (!file.pieces.last().name.endsWith(extension))
            refuse(at(place, "name"), QStringLiteral("\"") + file.pieces.last().name +
                                          QStringLiteral("\" does not end in \"") + extension +
                                          QStringLiteral("\" as the pieces of its input do"));
    }
    // For an input named twice, only the pieces of the later entry are added; the first entry's
    // size and modified time stay, and the later entry's are dropped.
    for (auto& [path, known] : given.files) {
        if (path == input.toString()) {
            known.pieces += file.pieces;
            return;
        }
    }
    given.files.append({input.toString(), file});
}

} // namespace

// Parses, checks the version, reads the optional folder, then reads each file in order; any fault
// leaves `given` empty and fills `problem`.
PlanFileRead ReadPlanFile(const QByteArray& json) {
    PlanFileRead read;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The parse error's byte offset is reported so the user can find the fault in an edited plan.
    if (error.error != QJsonParseError::NoError) {
        read.problem = QStringLiteral("not JSON: ") + error.errorString() +
                       QStringLiteral(" at byte ") + QString::number(error.offset);
        return read;
    }
    if (!document.isObject()) {
        read.problem = QStringLiteral("not a plan: a plan is a JSON object");
        return read;
    }
    const QJsonObject root = document.object();
    try {
        // A missing version and a wrong one give different messages; 1 and 1.0 both pass as JSON
        // numbers, while "1" is refused and shown in quotes.
        const QJsonValue version = root.value(QStringLiteral("version"));
        if (version.isUndefined())
            refuse(QStringLiteral("version"),
                   QStringLiteral("missing (this program carries out plans of version ") +
                       QString::number(PlanVersion) + u')');
        if (!version.isDouble() || version.toDouble() != PlanVersion)
            refuse(QStringLiteral("version"),
                   (version.isDouble() ? QString::number(version.toDouble())
                                       : QStringLiteral("\"") + version.toString() + u'"') +
                       QStringLiteral(" is not a version this program carries out (") +
                       QString::number(PlanVersion) + u')');
        // A null or absent folder leaves `folder` as "".
        const QJsonValue folder = root.value(QStringLiteral("folder"));
        if (folder.isString())
            read.folder = folder.toString();
        else if (!folder.isUndefined() && !folder.isNull())
            refuse(QStringLiteral("folder"), QStringLiteral("not a folder's path"));
        const QJsonValue files = root.value(QStringLiteral("files"));
        if (!files.isArray())
            refuse(QStringLiteral("files"), QStringLiteral("missing; a plan lists its files"));
        plan::Given given;
        const QJsonArray list = files.toArray();
        for (qsizetype i = 0; i < list.size(); ++i)
            readFile(list.at(i), at(QStringLiteral("files"), i), given);
        // Numbering runs after merging, so an input named twice gets its pieces numbered 1..n
        // across both entries.
        for (auto& [path, file] : given.files) {
            for (qsizetype k = 0; k < file.pieces.size(); ++k)
                file.pieces[k].number = int(k + 1);
        }
        read.given = std::move(given);
    } catch (const Refusal& refusal) {
        read.problem = refusal.text;
        // Whenever `problem` is set, `given` is empty, so callers can test either one.
        read.given.reset();
    }
    return read;
}

// Gives nothing only when the path does not exist; the size is in bytes and the time in
// milliseconds since the epoch.
std::optional<FileStamp> StampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QString StampTimeText(qint64 modifiedMs) {
    // Writes the time in UTC with milliseconds, the form that ReadStampTime reads back.
    return QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC).toString(Qt::ISODateWithMs);
}

std::optional<qint64> ReadStampTime(const QString& text) {
    // Text that is not an ISO date and time yields an invalid QDateTime, and so gives nothing.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

} // namespace tess::run
