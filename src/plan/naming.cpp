// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/naming.h"

#include "plan/pieces.h"
#include "util/numbers.h"
#include "util/paths.h"

#include <QList>
#include <QRegularExpression>

namespace tess::plan {

QString MakePieceName(const QString& inputPath, int pieceNumber) {
    const QString name = util::GetFileName(inputPath);
    // Every piece is a PDF: a name without any "." would otherwise take the
    // whole name as its extension.
    const QString extension = name.contains(u'.') ? GetExtension(name) : QStringLiteral("pdf");
    return StripExtension(name) + u'-' + PadNumber(pieceNumber, PieceNumberWidth) + u'.' +
           extension;
}

namespace {

// A placeholder of a naming pattern at `at` (just after its "{"): its name,
// its width for {n:W}, and where the text after it starts.
struct Placeholder {
    QString name;
    int width = PieceNumberWidth;
    qsizetype end = -1; // -1: not a placeholder
};

Placeholder ReadPlaceholder(const QString& pattern, qsizetype at) {
    static const QRegularExpression form(
        QStringLiteral("\\G(base|n|first|last|title|match)(?::([1-9]))?\\}"));
    Placeholder placeholder;
    const QRegularExpressionMatch match = form.match(pattern, at);
    if (!match.hasMatch())
        return placeholder;
    placeholder.name = match.captured(1);
    if (match.hasCaptured(2)) {
        if (placeholder.name != QStringLiteral("n"))
            return placeholder;
        placeholder.width = match.captured(2).toInt();
    }
    placeholder.end = match.capturedEnd();
    return placeholder;
}

// `text` cut at a character boundary to at most `bytes` bytes of UTF-8.
QString CutToBytes(const QString& text, qsizetype bytes) {
    QString cut;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        used += character.toUtf8().size();
        if (used > bytes)
            break;
        cut += character;
        i += length;
    }
    return cut;
}

// The most a match takes of a name: the rest is for the other parts.
constexpr qsizetype MatchBytes = 120;

bool IsSeparator(QChar c) {
    return c == u'-' || c == u'_' || c == u'.' || c == u' ';
}

} // namespace

QString PieceExtension(const QString& name) {
    // Every piece is a PDF: a name without any "." would otherwise take the
    // whole name as its extension.
    return name.contains(u'.') ? GetExtension(name) : QStringLiteral("pdf");
}

QString MakePatternName(const QString& pattern, const QString& inputPath, const SplitPiece& piece,
                        int limitBytes) {
    const QString inputName = util::GetFileName(inputPath);
    const QString extension = u'.' + PieceExtension(inputName);
    const QString title = SafeTitle(piece.title);
    // The name with the title left out, then the title cut to what is left.
    QString stem;
    QList<qsizetype> titleAt;
    if (pattern.isEmpty()) {
        stem = MakePieceName(inputPath, piece.number);
        stem.chop(extension.size());
        if (!title.isEmpty()) {
            stem += u'-';
            titleAt.append(stem.size());
        }
    } else {
        for (qsizetype i = 0; i < pattern.size();) {
            const Placeholder placeholder =
                pattern.at(i) == u'{' ? ReadPlaceholder(pattern, i + 1) : Placeholder{};
            if (placeholder.end < 0) {
                stem += pattern.at(i++);
                continue;
            }
            i = placeholder.end;
            const QString& name = placeholder.name;
            if (name == QStringLiteral("base")) {
                stem += StripExtension(inputName);
            } else if (name == QStringLiteral("n")) {
                stem += PadNumber(piece.number, placeholder.width);
            } else if (name == QStringLiteral("first")) {
                stem += util::ShortestDecimal(piece.firstPage);
            } else if (name == QStringLiteral("last")) {
                stem += util::ShortestDecimal(piece.lastPage);
            } else if (name == QStringLiteral("match")) {
                // What the page said; the usual number when it said nothing.
                const QString match = SafeTitle(CutToBytes(piece.match, MatchBytes));
                stem += match.isEmpty() ? PadNumber(piece.number, PieceNumberWidth) : match;
            } else if (title.isEmpty()) {
                if (!stem.isEmpty() && IsSeparator(stem.back()))
                    stem.chop(1);
            } else {
                titleAt.append(stem.size());
            }
        }
    }
    const qsizetype room =
        titleAt.isEmpty() ? 0 : (limitBytes - (stem + extension).toUtf8().size()) / titleAt.size();
    const QString cut = SafeTitle(CutToBytes(title, std::max<qsizetype>(room, 0)));
    // From the last place to the first, so the earlier places stay where they are.
    for (qsizetype k = titleAt.size() - 1; k >= 0; --k) {
        const qsizetype at = titleAt.at(k);
        if (cut.isEmpty() && at > 0 && IsSeparator(stem.at(at - 1)))
            stem.remove(at - 1, 1);
        else
            stem.insert(at, cut);
    }
    // A pattern never makes a hidden file, whatever its placeholders give.
    if (!pattern.isEmpty()) {
        while (stem.startsWith(u'.'))
            stem.remove(0, 1);
    }
    if (stem.isEmpty())
        stem = PadNumber(piece.number, PieceNumberWidth);
    // Names that shared folders and sticks keep for devices ("CON.pdf",
    // "com1.pdf") cannot be copied there.
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype dot = stem.indexOf(u'.');
    if (reserved.match(dot < 0 ? stem : stem.left(dot)).hasMatch())
        stem.insert(dot < 0 ? stem.size() : dot, u'_');
    return stem + extension;
}

QString NamePatternError(const QString& pattern) {
    if (pattern.contains(u'/'))
        return QStringLiteral("a name cannot hold \"/\"");
    for (const QChar c : pattern) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a name cannot hold control characters");
    }
    if (pattern.startsWith(u'.'))
        return QStringLiteral("a name that starts with \".\" would be hidden");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u'}')
            return QStringLiteral("\"}\" without \"{\"");
        if (pattern.at(i) != u'{')
            continue;
        const Placeholder placeholder = ReadPlaceholder(pattern, i + 1);
        if (placeholder.end < 0) {
            const qsizetype close = pattern.indexOf(u'}', i);
            return close < 0
                       ? QStringLiteral("\"{\" without \"}\"")
                       : QStringLiteral("unknown placeholder ") + pattern.mid(i, close - i + 1) +
                             QStringLiteral(" (known: {base}, {n}, {n:4}, {first}, {last}, "
                                            "{title}, {match})");
        }
        i = placeholder.end - 1;
    }
    return QString();
}

QString SafeTitle(const QString& title) {
    QString safe;
    safe.reserve(title.size());
    for (const QChar c : title) {
        // What the disks of cameras, sticks and shared folders refuse too
        // (FAT, NTFS), not only what this system does.
        if (c == u'/' || c == u'\\' || c == u':' || c == u'|')
            safe += u'-';
        else if (c == u'<' || c == u'>' || c == u'?' || c == u'*')
            safe += u'_';
        else if (c == u'"')
            safe += u'\'';
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph || c.isSpace())
            safe += u' ';
        // Direction overrides and zero-width characters would make a name
        // show as another one ("abc\u202Etxt.exe").
        else if (c.category() == QChar::Other_Format)
            continue;
        else
            safe += c;
    }
    safe = safe.simplified();
    qsizetype begin = 0;
    qsizetype end = safe.size();
    while (begin < end && (safe.at(begin) == u'.' || safe.at(begin) == u' '))
        ++begin;
    while (end > begin && (safe.at(end - 1) == u'.' || safe.at(end - 1) == u' '))
        --end;
    return safe.mid(begin, end - begin);
}

QString NumberedCopyName(const QString& name, int copy) {
    const QString base = StripExtension(name);
    const QString extension = name.mid(base.size());
    return base + u'-' + QString::number(copy) + extension;
}

QString StripExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 1 ? name.left(dot) : name;
}

QString GetExtension(const QString& name) {
    return name.mid(name.lastIndexOf(u'.') + 1);
}

QString PadNumber(int number, int width) {
    QString text = QString::number(number);
    while (text.size() < width)
        text.prepend(u'0');
    return text;
}

} // namespace tess::plan
