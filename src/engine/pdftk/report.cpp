// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pdftk/report.h"

#include "util/numbers.h"
#include "util/paths.h"

#include <QFile>

#include <algorithm>

namespace tess::engine {

using plan::Bookmark;
using plan::Problem;

namespace {

constexpr char16_t NumberOfPagesLabel[] = u"NumberOfPages: ";
constexpr char16_t EmptyFileText[] = u"empty file";
constexpr char16_t PageRecordLabel[] = u"PageMediaNumber: ";

bool AtLineStart(const QString& text, qsizetype position) {
    return position == 0 || text.at(position - 1) == u'\n' || text.at(position - 1) == u'\r' ||
           (position == 1 && text.at(0) == QChar::ByteOrderMark);
}

// Every place where a line begins with `label` (a byte-order mark at the very
// start does not belong to the line). The report copies the PDF's own
// document info ("InfoValue: NumberOfPages: 1") ahead of the real count, so
// the label counts only at the start of a line.
QList<qsizetype> FindLineLabels(const QString& text, const QString& label) {
    QList<qsizetype> found;
    for (qsizetype at = text.indexOf(label); at >= 0; at = text.indexOf(label, at + 1)) {
        if (AtLineStart(text, at))
            found.append(at);
    }
    return found;
}

// The count after a label that ends at `start`: the longest run of which every
// leading part reads as a number, rounded to a whole number (ties to even).
// Such a run is digits, perhaps a point and more digits, then white space
// that leaves the number as it is; it is found in one pass, so a report with
// an endless run of digits or blanks costs no more than its length.
std::optional<int> CountAt(const QString& text, qsizetype start) {
    const auto readsAs = [&](qsizetype length) {
        return util::ParseNumber(text.mid(start, length));
    };
    qsizetype length = 0;
    qsizetype point = -1;
    while (start + length < text.size()) {
        const QChar c = text.at(start + length);
        if (c >= u'0' && c <= u'9')
            ++length;
        else if (c == u'.' && point < 0 && length > 0)
            point = length++;
        else
            break;
    }
    // A point the number cannot end on ends the run before it.
    if (point >= 0 && !readsAs(point + 1))
        length = point;
    // So many digits that the number no longer fits: the run ends where it
    // still does, and a longer leading part never fits again.
    if (length > 0 && !readsAs(length)) {
        qsizetype fits = 0;
        qsizetype fails = length;
        while (fails - fits > 1) {
            const qsizetype middle = fits + (fails - fits) / 2;
            (readsAs(middle) ? fits : fails) = middle;
        }
        length = fits;
    }
    const std::optional<double> number = readsAs(length);
    if (!number)
        return std::nullopt;
    return util::RoundHalfEven(*number);
}

// The whole number that fills the rest of the line from `start`, if any.
std::optional<int> LineNumberAt(const QString& text, qsizetype start) {
    qsizetype end = start;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end == start || end - start > 9 ||
        (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r'))
        return std::nullopt;
    return text.mid(start, end - start).toInt();
}

} // namespace

PageCount PageCountFromDump(const QString& text) {
    PageCount result;
    const QString label = QString::fromUtf16(NumberOfPagesLabel);
    const QList<qsizetype> labels = FindLineLabels(text, label);
    if (labels.isEmpty())
        return result;
    const std::optional<int> count = CountAt(text, labels.first() + label.size());
    for (const qsizetype at : labels) {
        if (CountAt(text, at + label.size()) != count) {
            result.problem = {Problem::Kind::BadPageCount, {}};
            return result;
        }
    }
    if (count == 0)
        result.problem = {Problem::Kind::NoPages, {}};
    if (!count || *count < 1)
        return result;
    // A page record for every page: the count can never exceed what the
    // report lists, so no plan grows beyond the pages that exist.
    const QString recordLabel = QString::fromUtf16(PageRecordLabel);
    const QList<qsizetype> records = FindLineLabels(text, recordLabel);
    if (records.size() < *count) {
        result.problem = {Problem::Kind::BadPageCount, {}};
        return result;
    }
    QList<bool> listed(*count, false);
    for (const qsizetype at : records) {
        const std::optional<int> page = LineNumberAt(text, at + recordLabel.size());
        if (page && *page >= 1 && *page <= *count)
            listed[*page - 1] = true;
    }
    if (listed.contains(false)) {
        result.problem = {Problem::Kind::BadPageCount, {}};
        return result;
    }
    result.pages = *count;
    return result;
}

QList<Bookmark> BookmarksFromDump(const QString& text, int pageCount) {
    const QString begin = QStringLiteral("BookmarkBegin");
    const QString titleLabel = QStringLiteral("BookmarkTitle: ");
    const QString levelLabel = QStringLiteral("BookmarkLevel: ");
    const QString pageLabel = QStringLiteral("BookmarkPageNumber: ");
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const qsizetype count = lines.size();
    const auto startsRecord = [&](qsizetype at) {
        return at + 1 < count && lines[at] == begin && lines[at + 1].startsWith(titleLabel);
    };
    // The fields that end a record are followed by the next record, the
    // page records or the end: other such lines inside a title are part of it.
    const auto endsRecord = [&](qsizetype at) {
        if (at + 1 >= count || !lines[at].startsWith(levelLabel) ||
            !lines[at + 1].startsWith(pageLabel))
            return false;
        const qsizetype next = at + 2;
        return next >= count || lines[next] == begin ||
               lines[next] == QStringLiteral("PageMediaBegin") ||
               lines[next] == QStringLiteral("PageLabelBegin");
    };
    const auto number = [](const QString& line, const QString& label) -> std::optional<int> {
        const QString digits = line.mid(label.size());
        if (digits.isEmpty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        return digits.toInt();
    };

    QList<Bookmark> bookmarks;
    qsizetype at = 0;
    while (at < count) {
        if (!startsRecord(at)) {
            ++at;
            continue;
        }
        QString title = lines[at + 1].mid(titleLabel.size());
        qsizetype end = at + 2;
        // A title runs on over its line breaks up to its record's fields; a
        // record that reaches the next one without them is left out.
        while (end < count && !startsRecord(end) && !endsRecord(end))
            title += u'\n' + lines[end++];
        if (end >= count || startsRecord(end)) {
            at = end;
            continue;
        }
        const std::optional<int> level = number(lines[end], levelLabel);
        const std::optional<int> page = number(lines[end + 1], pageLabel);
        if (level && page && *level >= 1)
            bookmarks.append({title, *level, *page <= pageCount ? *page : 0});
        at = end + 2;
    }
    return bookmarks;
}

Problem ReadProblemFromToolErrors(const QByteArray& errorOutput) {
    using Kind = Problem::Kind;
    if (errorOutput.contains("PASSWORD REQUIRED, but not given"))
        return {Kind::NeedsPassword, {}};
    if (errorOutput.contains("PASSWORD REQUIRED, but incorrect"))
        return {Kind::WrongPassword, {}};
    if (errorOutput.contains("header signature not found"))
        return {Kind::NotPdf, {}};
    if (errorOutput.contains("Unable to find file"))
        return {Kind::Missing, {}};
    // pdftk-java names the revision of an encryption it does not know
    // ("unknown.encryption.type.r"): AES-256, revisions 5 and 6.
    if (errorOutput.contains("unknown.encryption.type"))
        return {Kind::UnsupportedEncryption, QStringLiteral("AES-256")};
    return {Kind::Damaged, {}};
}

QString ToolErrorLine(const QByteArray& errorOutput, const QString& password) {
    static const QByteArray label = QByteArrayLiteral("Error:");
    const QByteArray secret = password.toUtf8();
    for (QByteArray line : errorOutput.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith(label) || (!secret.isEmpty() && line.contains(secret)))
            continue;
        QString text = QString::fromUtf8(line);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // Beyond the first plane only format characters (tags) matter.
                if (QChar::category(QChar::surrogateToUcs4(c, text.at(i + 1))) ==
                    QChar::Other_Format)
                    text.replace(i, 2, QStringLiteral("??"));
                ++i;
                continue;
            }
            const QChar::Category category = c.category();
            if (c == u'\t')
                text[i] = u' ';
            else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                     category == QChar::Other_Surrogate || category == QChar::Separator_Line ||
                     category == QChar::Separator_Paragraph)
                text[i] = u'?';
        }
        text = text.trimmed();
        // A password with a "?" in it, spelled out by a character changed.
        if (!password.isEmpty() && text.contains(password))
            continue;
        if (text.size() > ToolLineLimit) {
            qsizetype keep = ToolLineLimit - 3;
            if (text.at(keep - 1).isHighSurrogate())
                --keep;
            text = text.left(keep) + QStringLiteral("...");
        }
        return text;
    }
    return QString();
}

Problem ToolFailure(const QByteArray& errorOutput, int exitStatus, const QString& password) {
    const QString line = ToolErrorLine(errorOutput, password);
    return {Problem::Kind::ToolFailed, line.isEmpty() ? QString::number(exitStatus) : line};
}

QString ReadTextFile(const QString& path) {
    if (!util::FileExists(path))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    if (file.size() == 0)
        return QString::fromUtf16(EmptyFileText);
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return QString::fromUtf16(EmptyFileText);
    const auto first = static_cast<unsigned char>(bytes.at(0));
    if (first != 0xFF && first != 0xFE)
        return QString::fromLatin1(bytes);
    // Code units low byte first, whatever the mark says, and the mark stays.
    // An odd last byte is a unit of its own.
    QString text;
    text.reserve((bytes.size() + 1) / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes.at(i));
        const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes.at(i + 1)) : 0;
        text += QChar(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

} // namespace tess::engine
