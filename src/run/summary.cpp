#include "run/summary.h"

#include "run/texts.h"

#include <algorithm>

namespace tess::run {

using plan::Problem;
using plan::ReasonText;

namespace {

// How many missing pieces the closing message names before it counts the rest.
constexpr int MissingPiecesShown = 10;

QString MissingLine(const QString& path, const Problem& why) {
    const QString reason = ReasonText(why);
    return reason.isEmpty() ? path : path + QStringLiteral(": ") + reason;
}

} // namespace

QString UnreadableMessage(const QString& input, const Problem& why) {
    // A failure the engine could not put a name to adds nothing.
    if (!why || (why.kind == Problem::Kind::Damaged && why.detail.isEmpty()))
        return texts::UnableToRead(input);
    return texts::UnableToRead(input) + QStringLiteral("\r\r") + texts::ReasonLine(ReasonText(why));
}

QString DoneMessage(const SplitSummary& summary) {
    QString message = summary.end == SplitSummary::End::Stopped
                          ? texts::StoppedAfter(static_cast<int>(summary.writtenPieces.size()))
                          : texts::Done;
    const QStringList& missing = summary.missingPieces;
    if (!missing.isEmpty()) {
        message += QStringLiteral("\r\r") + texts::SomePiecesMissing;
        const qsizetype shown = std::min<qsizetype>(missing.size(), MissingPiecesShown);
        for (qsizetype i = 0; i < shown; ++i)
            message += u'\r' + MissingLine(missing.at(i), summary.missingWhy.value(i));
        if (missing.size() > MissingPiecesShown)
            message +=
                u'\r' + texts::AndMore(static_cast<int>(missing.size()) - MissingPiecesShown);
    }
    const auto section = [&](const QString& heading, const QStringList& paths,
                             const QList<Problem>& why) {
        if (paths.isEmpty())
            return;
        message += QStringLiteral("\r\r") + heading;
        for (qsizetype i = 0; i < paths.size(); ++i)
            message += u'\r' + MissingLine(paths.at(i), why.value(i));
    };
    section(texts::FilesNotSplit, summary.unsplitFiles, summary.unsplitWhy);
    section(texts::WorthKnowing, summary.notedPaths, summary.notedWhy);
    if (!summary.builtinFiles.isEmpty()) {
        message += QStringLiteral("\r\r") + texts::SplitByBuiltin;
        for (const QString& file : summary.builtinFiles)
            message += u'\r' + file;
    }
    for (const Replacement& replaced : summary.replacements) {
        message += QStringLiteral("\r\r") +
                   texts::PiecesReplaced(replaced.laterInput, replaced.earlierInput);
        for (const QString& piece : replaced.pieces)
            message += u'\r' + piece;
        if (replaced.remaining > 0)
            message += u'\r' + texts::PiecesRemain(replaced.remaining, replaced.earlierInput);
    }
    return message;
}

} // namespace tess::run
