// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include "plan/naming.h"
#include "plan/pieces.h"
#include "plan/separators.h"
#include "plan/splitmode.h"
#include "util/numbers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tess::app {

namespace {

// More workers than this only add memory.
constexpr int MaxJobs = 256;

// No password is this long; a larger file is not a password file.
constexpr qint64 PasswordFileLimit = 64 * 1024;

// The help's first lines: how to call the program and what it does.
const char* const UsageHead =
    "Usage: tessaline split MODE --output DIR [OPTIONS] PATH...\n"
    "       tessaline            (opens the window)\n"
    "       tessaline FILE...    (opens the window with these files and folders listed)\n"
    "\n"
    "Splits every PDF file given, and every matching file in the folders given,\n"
    "into pieces named NAME-0001.pdf, NAME-0002.pdf, ... in the output folder.\n"
    "Each piece is written under a temporary name and takes its own name only\n"
    "once it is whole; a piece that would replace one of the input files is\n"
    "never written.\n";

// The help's last lines: stopping and the exit status.
const char* const UsageTail =
    "Ctrl-C (or SIGTERM, SIGHUP) stops the run: the piece under way is abandoned\n"
    "and removed, and what was written is listed.\n"
    "\n"
    "Exit status: 0 every file split and every piece written; 1 a file could not\n"
    "be read or gave no pieces, a piece not written, something worth knowing\n"
    "reported, or (with --dry-run, --json) the plan has a problem; 2 a usage\n"
    "error or a missing output folder; 129, 130, 143 stopped by SIGHUP, SIGINT,\n"
    "SIGTERM.\n";

// Where an option's help starts on its line.
constexpr int HelpColumn = 24;

// Turns an option's help text, written as UTF-8 in the table, into the QString the help printer
// splits on '\n'.
QString Help(const char* text) {
    return QString::fromUtf8(text);
}

// The option's value as a number of at least `least` (and at most `most`
// when it is not 0); otherwise what is wrong with it. A number too large to
// hold says so rather than that it is no number.
std::optional<int> CountValue(const OptionSpec& option, const QString& value, QString& problem) {
    // The trimmed text is both parsed and checked for digits, while every message quotes the value
    // as it was typed.
    const QString text = value.trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    // Accepted when it parses and lies within bounds; most == 0 means no upper bound. For --jobs
    // (1 to MaxJobs), "8" returns 8; "300" parses but is above the bound, so it falls through to
    // the range message below.
    if (ok && number >= option.least && (option.most == 0 || number <= option.most))
        return number;
    // With an upper bound, one message covers every failure, whether the value is out of range,
    // too large for an int or not a number: "--jobs needs a whole number from 1 to 256, not
    // \"x\"".
    if (option.most != 0) {
        problem = option.name + QStringLiteral(" needs a whole number from ") +
                  QString::number(option.least) + QStringLiteral(" to ") +
                  QString::number(option.most) + QStringLiteral(", not \"") + value + u'"';
        return std::nullopt;
    }
    // A leading '+' is dropped before the digit test, so "+99999999999" counts as too large rather
    // than as no number, just like "99999999999".
    const QString digits = text.startsWith(u'+') ? text.mid(1) : text;
    // Too large means toInt failed even though every character is a digit. A value that parses but
    // is below `least` (such as "0" for --every) keeps ok true and gets the option's `needs` text
    // instead. "-99999999999" fails the digit test because of its '-'.
    const bool large =
        !ok && !digits.isEmpty() &&
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (large)
        problem = option.name + QStringLiteral(" is too large: \"") + value +
                  QStringLiteral("\" (at most ") +
                  QString::number(std::numeric_limits<int>::max()) + u')';
    else
        problem = option.name + QStringLiteral(" needs ") + option.needs +
                  QStringLiteral(", not \"") + value + u'"';
    // `problem` is set on every path that returns nullopt, so CheckedValue can hand it straight to
    // Failure.
    return std::nullopt;
}

// The bytes of a value in megabytes (1 MB = 1,000,000 bytes) within the
// size bounds of the modes.
std::optional<qint64> MegabytesValue(const OptionSpec& option, const QString& value,
                                     QString& problem) {
    // The value is parsed as a decimal number and converted by plan::SizeLimitBytes. Either step
    // failing gives one message, whose bounds are the byte limits shown in megabytes with their
    // shortest decimal form.
    const double megabyte = double(plan::BytesPerMegabyte);
    if (const std::optional<double> megabytes = util::ParseNumber(value)) {
        if (const auto bytes = plan::SizeLimitBytes(*megabytes, plan::BytesPerMegabyte))
            return bytes;
    }
    // The bounds in the message come from the same constants the modes use, so the message always
    // matches the limits actually applied.
    problem = option.name + QStringLiteral(" needs a number of megabytes from ") +
              util::ShortestDecimal(double(plan::LeastSizeLimit) / megabyte) +
              QStringLiteral(" to ") +
              util::ShortestDecimal(double(plan::MostSizeLimit) / megabyte) +
              QStringLiteral(", such as 0.5, not \"") + value + u'"';
    // On success the caller receives bytes, not megabytes, and CheckedValue passes them to the
    // store as decimal text.
    return std::nullopt;
}

using Store = std::function<std::optional<QString>(SplitCommand&, const QString&)>;

// A store that always takes the value.
template <typename Set> Store Always(Set set) {
    // Wraps a setter that cannot refuse into a Store. The returned nullopt means "stored, no
    // problem", which is the convention every store follows.
    return [set](SplitCommand& command, const QString& value) -> std::optional<QString> {
        set(command, value);
        return std::nullopt;
    };
}

// The rows of the table by their kind.
OptionSpec Flag(const char* name, const char* help, std::function<void(SplitCommand&)> set,
                const char* shortName = "") {
    // A flag takes no value. The parser still calls its store, with an empty string that the
    // wrapped setter ignores. The short name, such as "-n", is matched only as a whole word.
    OptionSpec option;
    option.name = QString::fromLatin1(name);
    option.shortName = QString::fromLatin1(shortName);
    option.help = Help(help);
    option.store = Always([set](SplitCommand& command, const QString&) { set(command); });
    return option;
}

// The base row for every option that takes a value. `kind` decides how CheckedValue checks the
// value before `store` sees it.
OptionSpec Valued(const char* name, const char* valueName, ValueKind kind, const char* help,
                  Store store) {
    OptionSpec option;
    option.name = QString::fromLatin1(name);
    option.valueName = QString::fromLatin1(valueName);
    option.kind = kind;
    option.help = Help(help);
    option.store = std::move(store);
    return option;
}

// A whole number from `least` to `most` (0: no bound), set by `set`.
OptionSpec Counted(const char* name, const char* valueName, int least, int most, const char* help,
                   std::function<void(SplitCommand&, int)> set, const char* needs = "") {
    // The store reads the value back with toInt. That cannot fail here because CountValue has
    // already replaced the typed text with QString::number of a checked int. `needs` is used only
    // in messages for options with no upper bound.
    OptionSpec option = Valued(name, valueName, ValueKind::Count, help,
                               Always([set](SplitCommand& command, const QString& value) {
                                   set(command, value.toInt());
                               }));
    option.least = least;
    option.most = most;
    option.needs = QString::fromLatin1(needs);
    return option;
}

OptionSpec Chosen(const char* name, const char* valueName, const QStringList& choices,
                  const char* help, Store store) {
    // `choices` is kept on the row alongside the store, but the store alone accepts or refuses the
    // value: StoreSeparator, StoreExisting and StoreEngine each test it against their own names.
    OptionSpec option = Valued(name, valueName, ValueKind::Choice, help, std::move(store));
    option.choices = choices;
    return option;
}

// Mode rows count toward the one-mode rule in ParseCommandLine and are listed under "MODE is
// exactly one of" in the help.
OptionSpec Mode(OptionSpec option) {
    option.mode = true;
    return option;
}

// The range text is checked here but stored as typed. Its problem is prefixed with the option name
// so the user can tell which option it concerns.
std::optional<QString> StoreRanges(SplitCommand& command, const QString& value) {
    if (const std::optional<QString> problem = plan::RangeTextProblem(value))
        return QStringLiteral("--ranges: ") + *problem;
    command.mode = plan::Ranges{value};
    return std::nullopt;
}

// An empty pattern gets its own message with an example. Otherwise the pattern is checked by
// plan::NamePatternError, and a non-empty error refuses it.
std::optional<QString> StoreName(SplitCommand& command, const QString& value) {
    if (value.isEmpty())
        return QStringLiteral("--name needs a naming pattern such as \"{base}_{n}\"");
    const QString error = plan::NamePatternError(value);
    if (!error.isEmpty())
        return QStringLiteral("--name \"") + value + QStringLiteral("\" cannot name pieces: ") +
               error;
    command.planOptions.namePattern = value;
    return std::nullopt;
}

// Leading dots are stripped in a loop: ".pdf" and "..pdf" both become "pdf", while "." becomes
// empty and is refused. "*" is kept as given.
std::optional<QString> StoreExtension(SplitCommand& command, const QString& value) {
    // ".pdf" means "pdf": the pattern is "*." followed by the extension.
    QString extension = value;
    while (extension.startsWith(u'.'))
        extension.remove(0, 1);
    if (extension.isEmpty())
        return QStringLiteral("--ext needs an extension such as pdf, or *");
    command.extension = extension;
    return std::nullopt;
}

// Engine names are parsed by engine::ParseEngineName, so the help's choice list and this check
// share the names EngineName produces.
std::optional<QString> StoreEngine(SplitCommand& command, const QString& value) {
    const std::optional<engine::EngineKind> kind = engine::ParseEngineName(value);
    if (!kind)
        return QStringLiteral("--engine is pdftk or builtin, not \"") + value + u'"';
    command.engine = *kind;
    return std::nullopt;
}

// The policy names come from plan::ParseExistingPolicy, and the table row lists
// plan::ExistingPolicyNames() as its choices.
std::optional<QString> StoreExisting(SplitCommand& command, const QString& value) {
    const std::optional<plan::ExistingPolicy> policy = plan::ParseExistingPolicy(value);
    if (!policy)
        return QStringLiteral("--existing is replace, keep-both, skip or fail, not \"") + value +
               u'"';
    command.planOptions.existing = *policy;
    return std::nullopt;
}

// A mode that cuts where the pages say so.
void SetMarksMode(SplitCommand& command, plan::SeparatorKind kind) {
    // The mode gets an empty AtMarks. The settings gathered in command.atMarks are copied into it
    // only after parsing ends, so options like --blank-ink or --separator may come before or after
    // the mode.
    command.atMarks.kind = kind;
    command.mode = plan::AtMarks{};
}

// Why an expression cannot be used, naming the option, its error and where.
std::optional<QString> ExpressionProblem(const char* option, const QRegularExpression& re) {
    // A valid expression gives no problem. Otherwise Qt's zero-based error offset is reported
    // one-based: an error at offset 4 reads "at position 5".
    if (re.isValid())
        return std::nullopt;
    return QString::fromLatin1(option) + QStringLiteral(": the expression \"") + re.pattern() +
           QStringLiteral("\" does not compile: ") + re.errorString() +
           QStringLiteral(" at position ") + QString::number(re.patternErrorOffset() + 1);
}

// Whitespace-only text is refused because it would match almost any page. A phrase clears any
// expression, and StorePhraseExpression clears any phrase, so the two never coexist in atMarks and
// the later one given wins.
std::optional<QString> StorePhrase(SplitCommand& command, const QString& value) {
    if (value.trimmed().isEmpty())
        return QStringLiteral("--at-text needs the text to look for, such as \"Invoice No.\"");
    SetMarksMode(command, plan::SeparatorKind::Phrase);
    command.atMarks.phrase = value;
    command.atMarks.expression.clear();
    return std::nullopt;
}

// Only an empty expression is refused; it is not trimmed, because spaces in an expression are
// significant. It is compiled through plan::PhraseExpression so it is checked in the same form
// that will be used.
std::optional<QString> StorePhraseExpression(SplitCommand& command, const QString& value) {
    if (value.isEmpty())
        return QStringLiteral(
            "--at-text-regex needs an expression such as \"Invoice No\\. (\\d+)\"");
    if (const auto problem = ExpressionProblem("--at-text-regex", plan::PhraseExpression(value)))
        return problem;
    SetMarksMode(command, plan::SeparatorKind::Phrase);
    command.atMarks.expression = value;
    command.atMarks.phrase.clear();
    return std::nullopt;
}

// Sets no mode; it only narrows --at-barcode. It is compiled with plan::BarcodeExpression and
// stored in the same atMarks.expression field that --at-text-regex uses.
std::optional<QString> StoreBarcodeMatch(SplitCommand& command, const QString& value) {
    if (const auto problem = ExpressionProblem("--barcode-match", plan::BarcodeExpression(value)))
        return problem;
    command.atMarks.expression = value;
    return std::nullopt;
}

// The percentage must parse and lie between 0 and MostBlankInkPercent inclusive. "0.05" is stored
// as 0.05, and "-1" or "abc" are refused.
std::optional<QString> StoreBlankInk(SplitCommand& command, const QString& value) {
    const std::optional<double> percent = util::ParseNumber(value);
    if (!percent || *percent < 0 || *percent > plan::MostBlankInkPercent)
        return QStringLiteral("--blank-ink needs a percentage from 0 to ") +
               util::ShortestDecimal(plan::MostBlankInkPercent) +
               QStringLiteral(", such as 0.05, not \"") + value + u'"';
    command.atMarks.blankInkPercent = *percent;
    return std::nullopt;
}

// Matching is exact and case-sensitive: "Drop" is refused.
std::optional<QString> StoreSeparator(SplitCommand& command, const QString& value) {
    static const QList<std::pair<QString, plan::SeparatorHandling>> names{
        {QStringLiteral("drop"), plan::SeparatorHandling::Drop},
        {QStringLiteral("first"), plan::SeparatorHandling::First},
        {QStringLiteral("last"), plan::SeparatorHandling::Last},
    };
    for (const auto& [name, handling] : names) {
        if (value == name) {
            command.atMarks.handling = handling;
            return std::nullopt;
        }
    }
    return QStringLiteral("--separator is drop, first or last, not \"") + value + u'"';
}

// One or more names of letters and underscores joined by single '+' signs. "eng+deu" passes;
// "eng+", "+eng" and "eng deu" do not.
std::optional<QString> StoreOcrLanguages(SplitCommand& command, const QString& value) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z_]+(\\+[A-Za-z_]+)*$"));
    if (!form.match(value).hasMatch())
        return QStringLiteral("--ocr-lang needs languages such as eng or eng+deu, not \"") + value +
               u'"';
    command.atMarks.ocrLanguages = value;
    return std::nullopt;
}

// An option that serves only `modes`.
OptionSpec For(OptionSpec option, const QStringList& modes) {
    option.forModes = modes;
    return option;
}

// Table order is both the order of the help text and the search order of FindOption, whose first
// match wins.
QList<OptionSpec> MakeSplitOptions() {
    using Kind = ValueKind;
    return {
        Mode(Counted(
            "--every", "N", 1, 0, "a piece every N pages (N a whole number of at least 1)",
            [](SplitCommand& c, int n) { c.mode = plan::EveryN{double(n)}; },
            "a whole number of at least 1")),
        Mode(Valued("--ranges", "TEXT", Kind::Text,
                    "one piece per page range, as in \"2-6, 8-10\"; \"8-\" runs\n"
                    "to the last page, \"-3\" from the first, \"end\" is the\n"
                    "last page; a range may run backwards (\"end-1\")",
                    StoreRanges)),
        Mode(Counted("--bookmarks", "LEVEL", 1, plan::MostBookmarkLevel,
                     "a piece at every bookmark of LEVEL (1 = top) or above",
                     [](SplitCommand& c, int level) { c.mode = plan::Bookmarks{level}; })),
        Mode(Valued("--max-size", "MB", Kind::Megabytes,
                    "pieces of as many pages as fit in MB megabytes\n"
                    "(1 MB = 1,000,000 bytes; 0.5 is half of one)",
                    Always([](SplitCommand& c, const QString& bytes) {
                        // `bytes` is the decimal byte count CheckedValue made from the megabytes
                        // typed, not the user's text, so toLongLong reads back a value already
                        // within the size bounds.
                        c.mode = plan::MaxSize{bytes.toLongLong()};
                    }))),
        Mode(Counted("--parts", "K", 1, plan::MostParts,
                     "K pieces of equal page counts (the first ones a page\n"
                     "longer when they do not divide evenly)",
                     [](SplitCommand& c, int parts) { c.mode = plan::Parts{parts}; })),
        Mode(Flag("--at-blank",
                  "a piece between blank pages (separator sheets); the\n"
                  "blank pages are left out (see --separator)",
                  [](SplitCommand& c) { SetMarksMode(c, plan::SeparatorKind::Blank); })),
        Mode(Valued("--at-text", "TEXT", Kind::Text,
                    "a piece from each page whose text holds TEXT (case\n"
                    "ignored; pages without text are read by OCR)",
                    StorePhrase)),
        Mode(Valued("--at-text-regex", "RE", Kind::Text,
                    "as --at-text, for pages matching the regular\n"
                    "expression RE; its first group is the page's {match}",
                    StorePhraseExpression)),
        Mode(Flag("--at-barcode",
                  "a piece at each page with a barcode or QR code (the\n"
                  "code's text is the page's {match}); the page is left out",
                  [](SplitCommand& c) { SetMarksMode(c, plan::SeparatorKind::Barcode); })),
        For(Chosen("--separator", "WHAT",
                   {QStringLiteral("drop"), QStringLiteral("first"), QStringLiteral("last")},
                   "the matching page: drop it (the default for blank pages\n"
                   "and barcodes), first of the next piece (the default for\n"
                   "text) or last of the piece before",
                   StoreSeparator),
            {QStringLiteral("--at-blank"), QStringLiteral("--at-text"),
             QStringLiteral("--at-text-regex"), QStringLiteral("--at-barcode")}),
        For(Valued("--blank-ink", "PERCENT", Kind::Text,
                   "a page is blank when its ink covers at most PERCENT of it\n"
                   "(default 0.02)",
                   StoreBlankInk),
            {QStringLiteral("--at-blank")}),
        For(Counted("--blank-min", "N", plan::LeastBlankMin, plan::MostBlankMin,
                    "blank pages in a row that make a separator (default 1;\n"
                    "2 for duplex scans, whose single blank backs are kept)",
                    [](SplitCommand& c, int n) { c.atMarks.blankMin = n; }),
            {QStringLiteral("--at-blank")}),
        For(Flag("--drop-blank", "blank pages that are no separator are left out too",
                 [](SplitCommand& c) { c.atMarks.dropBlank = true; }),
            {QStringLiteral("--at-blank")}),
        For(Valued("--barcode-match", "RE", Kind::Text,
                   "only codes whose text matches the regular expression\n"
                   "RE; its first group is the page's {match}",
                   StoreBarcodeMatch),
            {QStringLiteral("--at-barcode")}),
        For(Valued("--ocr-lang", "LANGS", Kind::Text,
                   "the languages OCR reads, as in eng+deu (installed\n"
                   "Tesseract languages; default eng)",
                   StoreOcrLanguages),
            {QStringLiteral("--at-text"), QStringLiteral("--at-text-regex")}),
        For(Flag("--no-ocr", "pages without text are not read by OCR",
                 [](SplitCommand& c) { c.atMarks.ocr = false; }),
            {QStringLiteral("--at-text"), QStringLiteral("--at-text-regex")}),
        Valued("--output", "DIR", Kind::Folder, "the folder that receives the pieces (must exist)",
               Always([](SplitCommand& c, const QString& folder) { c.outputFolder = folder; })),
        Valued("--name", "PATTERN", Kind::Text,
               "names the pieces: {base} the file's name without its\n"
               "extension, {n} the piece number (0001; {n:W} with W\n"
               "digits), {first} and {last} its pages, {title} its\n"
               "bookmark, {match} what its separator page said; the\n"
               "extension follows (default {base}-{n})",
               StoreName),
        Flag("--keep-bookmarks", "pieces keep the bookmarks that point into them",
             [](SplitCommand& c) { c.planOptions.keepBookmarks = true; }),
        Flag("--keep-encryption",
             "pieces keep their file's password, encryption and\n"
             "permissions (by default pieces open without a password)",
             [](SplitCommand& c) { c.planOptions.keepEncryption = true; }),
        Valued("--ext", "EXT", Kind::Text,
               "extension of the files taken from folders (default pdf;\n"
               "* for every file)",
               StoreExtension),
        Chosen("--existing", "WHAT", plan::ExistingPolicyNames(),
               "when a file of a piece's name is there already: replace\n"
               "it (the default), keep-both (the piece gets \"-2\", \"-3\"),\n"
               "skip the piece, or fail (nothing of that file is written)",
               StoreExisting),
        Valued("--password-file", "FILE", Kind::File,
               "the first line of FILE is the password of every file",
               Always([](SplitCommand& c, const QString& file) { c.passwordFile = file; })),
        Valued("--plan", "FILE", Kind::File,
               "write the pieces a plan in the form --json prints gives\n"
               "(edited or not), in place of MODE and PATH; --output\n"
               "DIR in place of the plan's folder",
               Always([](SplitCommand& c, const QString& file) { c.planFile = file; })),
        Valued("--report", "FILE", Kind::File,
               "write what the run did to FILE as JSON: the plan, and\n"
               "for each piece whether it was written and why not",
               Always([](SplitCommand& c, const QString& file) { c.reportFile = file; })),
        Counted(
            "--timeout", "SECONDS", 0, 0,
            "end the work on a file still under way after SECONDS\n"
            "plus 50 ms for each of its pages (default 120; 0: no limit)",
            [](SplitCommand& c, int seconds) { c.timeoutSeconds = seconds; },
            "a whole number of seconds (0 for no limit)"),
        Flag(
            "--dry-run",
            "print the plan (pages, pieces, output paths, problems)\n"
            "and write nothing",
            [](SplitCommand& c) { c.dryRun = true; }, "-n"),
        Flag("--json",
             "print the plan as JSON and write nothing (see the\n"
             "manual page for its fields)",
             [](SplitCommand& c) {
                 // --json always implies a dry run, so printing JSON never writes pieces.
                 c.json = true;
                 c.dryRun = true;
             }),
        Chosen("--engine", "NAME",
               {engine::EngineName(engine::EngineKind::Pdftk),
                engine::EngineName(engine::EngineKind::Builtin)},
               "pdftk (the default) or builtin (in-process, much faster,\n"
               "opens AES-256 files); pieces by size and pieces that\n"
               "keep bookmarks are always made by the builtin engine",
               StoreEngine),
        Counted("--jobs", "J", 1, MaxJobs,
                "files split at once by the builtin engine, and files\n"
                "whose pages are read at once (default: one per\n"
                "processor core)",
                [](SplitCommand& c, int jobs) { c.jobs = jobs; }),
        Flag(
            "--quiet", "no progress; only problems are reported",
            [](SplitCommand& c) { c.quiet = true; }, "-q"),
    };
}

// The help's lines of one option: its name and value, then its help.
QString HelpLines(const QString& head, const QString& help) {
    // The head is indented two spaces and padded to HelpColumn - 2 characters, so the help starts
    // at column 24. Each further help line is indented by the full 24 spaces. A head longer than
    // 22 characters is not cut, so its help then follows it directly.
    const QStringList lines = help.split(u'\n');
    QString text =
        QStringLiteral("  ") + head.leftJustified(HelpColumn - 2) + lines.first() + u'\n';
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QString(HelpColumn, u' ') + lines.at(i) + u'\n';
    return text;
}

// A word names the option only when it is exactly the name or the name followed by '='.
// "--outputs" does not match "--output".
bool IsOption(const QString& word, const QString& name) {
    return word == name || word.startsWith(name + u'=');
}

// Every usage error carries only the problem text. The caller decides how to show it and what exit
// status to use.
ParsedCommandLine Failure(const QString& problem) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.problem = problem;
    return parsed;
}

// The refused word is never quoted in the message, so a password typed on the command line is not
// echoed back.
ParsedCommandLine PasswordRefused() {
    return Failure(
        QStringLiteral("passwords are never taken as arguments (other users could read them); use "
                       "--password-file FILE"));
}

// Help and Version need nothing else from the command line.
ParsedCommandLine Just(ParsedCommandLine::Action action) {
    ParsedCommandLine parsed;
    parsed.action = action;
    return parsed;
}

// The option a word names, as "--name" or "--name=value" (or its short
// name); null for none.
const OptionSpec* FindOption(const QString& word) {
    // Options that take a value match "--name" and "--name=value"; flags match only the exact name
    // or short name, so "--dry-run=1" finds no option and is reported as unknown. The pointer
    // refers into the static table and stays valid for the program's life.
    for (const OptionSpec& option : SplitOptions()) {
        const bool valued = option.kind != ValueKind::None;
        if ((valued && IsOption(word, option.name)) || word == option.name ||
            (!option.shortName.isEmpty() && word == option.shortName))
            return &option;
    }
    return nullptr;
}

// The value of `option` checked as its kind says, in the form its store
// takes; otherwise what is wrong with it.
std::optional<QString> CheckedValue(const OptionSpec& option, const QString& value,
                                    QString& problem) {
    // Counts and megabytes are reduced to canonical decimal text, such as "0.5" MB turning into a
    // byte count. Text, folder, file and choice values pass through unchanged for their stores to
    // judge.
    switch (option.kind) {
    case ValueKind::Count:
        if (const auto count = CountValue(option, value, problem))
            return QString::number(*count);
        return std::nullopt;
    case ValueKind::Megabytes:
        if (const auto bytes = MegabytesValue(option, value, problem))
            return QString::number(*bytes);
        return std::nullopt;
    default:
        return value;
    }
}

} // namespace

// Built once, on first use, as a function-local static whose initialisation C++ makes thread-safe.
// FindOption and UsageText both read this same list.
const QList<OptionSpec>& SplitOptions() {
    static const QList<OptionSpec> options = MakeSplitOptions();
    return options;
}

// --help and --version are not table rows because the parser answers them before looking options
// up, so their help lines are appended by hand after the table's other options.
QString UsageText() {
    QString modes;
    QString others;
    for (const OptionSpec& option : SplitOptions()) {
        const QString head =
            option.valueName.isEmpty() ? option.name : option.name + u' ' + option.valueName;
        (option.mode ? modes : others) += HelpLines(head, option.help);
    }
    others += HelpLines(QStringLiteral("--help"), QStringLiteral("this text"));
    others += HelpLines(QStringLiteral("--version"), QStringLiteral("the version"));
    return QString::fromLatin1(UsageHead) + QStringLiteral("\nMODE is exactly one of:\n") + modes +
           QStringLiteral("\nOptions:\n") + others + u'\n' + QString::fromLatin1(UsageTail);
}

ParsedCommandLine ParseCommandLine(const QStringList& words) {
    using Action = ParsedCommandLine::Action;
    // No words at all, or a first word asking for help, gives the help. The first word is the
    // command, and only "split" is known.
    if (words.isEmpty() || words.first() == QStringLiteral("--help") ||
        words.first() == QStringLiteral("-h"))
        return Just(Action::Help);
    if (words.first() == QStringLiteral("--version"))
        return Just(Action::Version);
    // A password in place of the command is refused as anywhere else, never
    // repeated as an unknown command.
    if (IsOption(words.first(), QStringLiteral("--password")))
        return PasswordRefused();
    // The message repeats the unknown command; the password case is answered just above, so a
    // secret is not repeated here.
    if (words.first() != QStringLiteral("split"))
        return Failure(QStringLiteral("unknown command ") + words.first());

    ParsedCommandLine parsed;
    parsed.action = Action::Split;
    SplitCommand& split = parsed.split;
    // Set by "--"; from then on every word is a path, so a file named "-odd.pdf" can be given as
    // "-- -odd.pdf".
    bool onlyPaths = false;
    QStringList modes;                  // the modes given, each once, in the order typed
    QList<const OptionSpec*> modeBound; // options given that serve some modes only
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // Words not starting with '-' are paths, and so is a lone "-".
        if (onlyPaths || !word.startsWith(u'-') || word == QStringLiteral("-")) {
            split.paths.append(word);
            continue;
        }
        if (word == QStringLiteral("--")) {
            onlyPaths = true;
            continue;
        }
        // Help or version anywhere among the options ends parsing at once, even when later words
        // would have been errors.
        if (word == QStringLiteral("--help") || word == QStringLiteral("-h"))
            return Just(Action::Help);
        if (word == QStringLiteral("--version"))
            return Just(Action::Version);
        const OptionSpec* option = FindOption(word);
        // An unknown word that looks like a password option is refused in the same way as before
        // the command. Other unknown options are quoted only up to their '=', so their value is
        // not shown.
        if (!option) {
            if (IsOption(word, QStringLiteral("--password")))
                return PasswordRefused();
            // Without its value: "--passwd=..." must not show the secret.
            return Failure(QStringLiteral("unknown option ") + word.section(u'=', 0, 0));
        }
        // The value comes from "--name=value" or else from the next word, even when that word
        // starts with '-': "--name --x" names pieces "--x". Only a following password option is
        // never taken as a value; an option with nothing after it is a usage error.
        QString value;
        if (option->kind != ValueKind::None) {
            if (word.startsWith(option->name + u'=')) {
                value = word.mid(option->name.size() + 1);
            } else if (i + 1 < words.size() &&
                       // A password option is never another option's value:
                       // it would be repeated in the problem with that value.
                       !IsOption(words.at(i + 1), QStringLiteral("--password"))) {
                value = words.at(++i);
            } else {
                return Failure(QStringLiteral("option ") + option->name +
                               QStringLiteral(" needs a value"));
            }
        }
        // Each value is checked first, then stored. Either step can refuse, and the first refusal
        // ends parsing with that message.
        QString problem;
        const std::optional<QString> checked = CheckedValue(*option, value, problem);
        if (!checked)
            return Failure(problem);
        if (const std::optional<QString> refused = option->store(split, *checked))
            return Failure(*refused);
        // A mode is recorded once by its name, however often it is given. With "--every 2 --every
        // 3" it counts as one mode, and the later store wins, giving a piece every 3 pages.
        if (option->mode && !modes.contains(option->name))
            modes.append(option->name);
        // Options bound to certain modes are kept for the checks after the loop, when the mode is
        // known.
        if (!option->forModes.isEmpty())
            modeBound.append(option);
    }

    // A plan file replaces both MODE and PATH, so any mode, path or mode-bound option given with
    // it is a usage error. --output is still accepted and, by the help, replaces the plan's
    // folder.
    if (!split.planFile.isEmpty()) {
        // A plan holds its own inputs and pieces.
        if (!modes.isEmpty())
            return Failure(QStringLiteral("--plan and ") + modes.first() +
                           QStringLiteral(" cannot be used together: the plan gives the pieces"));
        if (!split.paths.isEmpty())
            return Failure(QStringLiteral("--plan takes the place of PATH: the plan names its "
                                          "files, not ") +
                           split.paths.first());
        // No mode is known with a plan, so the first mode-bound option is refused with the list of
        // modes it would go with.
        if (!modeBound.isEmpty())
            return Failure(modeBound.first()->name + QStringLiteral(" goes with ") +
                           modeBound.first()->forModes.join(QStringLiteral(", ")) +
                           QStringLiteral(", not with --plan"));
        // With a plan, a missing --output is not reported here; only the plan's own contents
        // supply the folder then.
        return parsed;
    }
    // Exactly one mode is needed. When two are given, the first two in the order typed are named:
    // "--every and --parts cannot be used together: ...".
    const QString oneMode = QStringLiteral(
        "give one of --every N, --ranges TEXT, --bookmarks LEVEL, --max-size MB, --parts K, "
        "--at-blank, --at-text TEXT, --at-text-regex RE or --at-barcode");
    if (modes.isEmpty())
        return Failure(oneMode);
    if (modes.size() > 1)
        return Failure(modes.at(0) + QStringLiteral(" and ") + modes.at(1) +
                       QStringLiteral(" cannot be used together: ") + oneMode);
    // Each mode-bound option must serve the single mode: "--blank-ink 0.1 --every 2" gives
    // "--blank-ink goes with --at-blank, not with --every".
    for (const OptionSpec* option : std::as_const(modeBound)) {
        if (!option->forModes.contains(modes.first()))
            return Failure(option->name + QStringLiteral(" goes with ") +
                           option->forModes.join(QStringLiteral(", ")) +
                           QStringLiteral(", not with ") + modes.first());
    }
    // At least one mode store has run by now, and each one sets split.mode, so dereferencing it is
    // valid. For the marks modes, the settings gathered while parsing replace the empty AtMarks
    // set by SetMarksMode.
    if (auto* marks = std::get_if<plan::AtMarks>(&*split.mode))
        *marks = split.atMarks;
    // The output folder is checked before the paths, so a command lacking both reports the missing
    // --output first.
    if (split.outputFolder.isEmpty())
        return Failure(QStringLiteral("--output DIR is required"));
    if (split.paths.isEmpty())
        return Failure(QStringLiteral("no PDF file or folder given"));
    return parsed;
}

// Each check returns with its own problem and leaves the password empty: not a regular file,
// larger than PasswordFileLimit, or not openable.
PasswordFile ReadPasswordFile(const QString& path) {
    PasswordFile result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.problem = QStringLiteral("the password file is not a readable file: ") + path;
        return result;
    }
    if (info.size() > PasswordFileLimit) {
        result.problem = QStringLiteral("the password file is too large to be one: ") + path;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = QStringLiteral("cannot read the password file ") + path;
        return result;
    }
    // The read is bounded by the same limit again, so a file that grew after the size check still
    // yields at most 64 KiB. Only the text before the first '\n' is kept.
    QByteArray line = file.read(PasswordFileLimit);
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    // Editors may put a byte-order mark before the first line.
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    // Trailing CRs are dropped, so a CRLF file gives "secret" and not "secret\r". Spaces are kept,
    // since they may be part of the password, and the bytes are decoded as UTF-8.
    while (line.endsWith('\r'))
        line.chop(1);
    result.password = QString::fromUtf8(line);
    return result;
}

QString TerminalSafe(const QString& text, bool keepLineBreaks) {
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        // The format test comes first, so the direction marks and overrides of Unicode are always
        // escaped even though their codes lie outside the control ranges.
        if (c.category() == QChar::Other_Format)
            // Direction overrides would turn the rest of the line around.
            safe +=
                QStringLiteral("\\u") + QString::number(code, 16).toUpper().rightJustified(4, u'0');
        else if (!control || (keepLineBreaks && code == u'\n'))
            safe += c;
        else
            safe +=
                QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
    }
    // The result is never shorter than the input; each escaped character grows to four or six
    // characters.
    return safe;
}

} // namespace tess::app
