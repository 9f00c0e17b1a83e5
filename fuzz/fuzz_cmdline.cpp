// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's words: a split that parses has exactly one way of
// cutting, an output folder and paths; a refusal names the problem but never
// a password given as an argument; what reaches a terminal holds no control
// character.
#include "app/options.h"
#include "fuzzsupport.h"

namespace {

bool IsControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void CheckTerminalSafe(const QString& text) {
    const QString oneLine = tess::app::TerminalSafe(text, false);
    FUZZ_REQUIRE(std::none_of(oneLine.cbegin(), oneLine.cend(), IsControl));
    const QString lines = tess::app::TerminalSafe(text, true);
    FUZZ_REQUIRE(std::none_of(lines.cbegin(), lines.cend(),
                              [](QChar c) { return c != u'\n' && IsControl(c); }));
    FUZZ_REQUIRE(lines.count(u'\n') == text.count(u'\n'));
    // Printable text is left as it is; direction marks and other format
    // characters are escaped even so.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return IsControl(c) || c.category() == QChar::Other_Format; }))
        FUZZ_REQUIRE(oneLine == text);
}

// The passwords typed as arguments, with the place of the word that holds
// each: "--password=X", and the word after a bare "--password".
QList<QPair<qsizetype, QString>> PasswordsGiven(const QStringList& words) {
    QList<QPair<qsizetype, QString>> passwords;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QStringLiteral("--"))
            break;
        if (word.startsWith(QStringLiteral("--password=")))
            passwords.append({i, word.mid(11)});
        else if (word == QStringLiteral("--password") && i + 1 < words.size())
            passwords.append({i + 1, words.at(i + 1)});
    }
    return passwords;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Words separated by NUL, as the kernel hands them over; an odd first
    // byte makes the first word "split", the command that takes options.
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    QStringList words;
    for (const QByteArray& word : bytes.mid(1).split('\0'))
        words.append(QString::fromLocal8Bit(word));
    if (!bytes.isEmpty() && (bytes.at(0) & 1))
        words.prepend(QStringLiteral("split"));
    const tess::app::ParsedCommandLine parsed = tess::app::ParseCommandLine(words);
    using Action = tess::app::ParsedCommandLine::Action;

    if (parsed.action == Action::Split) {
        const tess::app::SplitCommand& split = parsed.split;
        FUZZ_REQUIRE(split.mode.has_value());
        const tess::plan::SplitMode& mode = *split.mode;
        if (const auto* every = std::get_if<tess::plan::EveryN>(&mode))
            FUZZ_REQUIRE(every->n >= 1);
        if (const auto* bookmarks = std::get_if<tess::plan::Bookmarks>(&mode))
            FUZZ_REQUIRE(bookmarks->level >= 1 &&
                         bookmarks->level <= tess::plan::MostBookmarkLevel);
        if (const auto* size = std::get_if<tess::plan::MaxSize>(&mode))
            FUZZ_REQUIRE(size->bytes >= tess::plan::LeastSizeLimit &&
                         size->bytes <= tess::plan::MostSizeLimit);
        if (const auto* parts = std::get_if<tess::plan::Parts>(&mode))
            FUZZ_REQUIRE(parts->parts >= 1 && parts->parts <= tess::plan::MostParts);
        FUZZ_REQUIRE(!split.json || split.dryRun);
        if (const auto* ranges = std::get_if<tess::plan::Ranges>(&mode))
            FUZZ_REQUIRE(!ranges->text.trimmed().isEmpty());
        FUZZ_REQUIRE(!split.outputFolder.isEmpty() && !split.paths.isEmpty());
        FUZZ_REQUIRE(!split.extension.isEmpty() && !split.extension.startsWith(u'.'));
        FUZZ_REQUIRE(parsed.problem.isEmpty());
        for (const QString& path : split.paths)
            FUZZ_REQUIRE(words.contains(path));
    } else if (parsed.action == Action::UsageError) {
        FUZZ_REQUIRE(!parsed.problem.isEmpty());
        // A password given as an argument is refused without being repeated.
        // The same text can turn up by chance (from another word, from the
        // quotes around one), so each password in turn is swapped for a
        // marker no word holds, and the refusal must not show the marker.
        const QChar mark(u'\u2603');
        const bool markFree = std::none_of(
            words.cbegin(), words.cend(), [&](const QString& word) { return word.contains(mark); });
        for (const auto& [place, password] : PasswordsGiven(words)) {
            if (!markFree || password.isEmpty())
                continue;
            const QString marker(password.size(), mark);
            QStringList marked = words;
            QString& word = marked[place];
            word.replace(word.size() - password.size(), password.size(), marker);
            const tess::app::ParsedCommandLine again = tess::app::ParseCommandLine(marked);
            FUZZ_REQUIRE(!again.problem.contains(marker));
        }
        CheckTerminalSafe(parsed.problem);
    }
    for (const QString& word : words)
        CheckTerminalSafe(word);
    return 0;
}
