#include "app/options.h"

#include "plan/batchplanner.h"
#include "plan/naming.h"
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

const char* const Usage =
    "Usage: tessaline split MODE --output DIR [OPTIONS] PATH...\n"
    "       tessaline            (opens the window)\n"
    "       tessaline FILE...    (opens the window with these files and folders listed)\n"
    "\n"
    "Splits every PDF file given, and every matching file in the folders given,\n"
    "into pieces named NAME-0001.pdf, NAME-0002.pdf, ... in the output folder.\n"
    "Each piece is written under a temporary name and takes its own name only\n"
    "once it is whole; a piece that would replace one of the input files is\n"
    "never written.\n"
    "\n"
    "MODE is exactly one of:\n"
    "  --every N             a piece every N pages (N a whole number of at least 1)\n"
    "  --ranges TEXT         one piece per page range, as in \"2-6, 8-10\"; \"8-\" runs\n"
    "                        to the last page, \"-3\" from the first, \"end\" is the\n"
    "                        last page; a range may run backwards (\"end-1\")\n"
    "  --bookmarks LEVEL     a piece at every bookmark of LEVEL (1 = top) or above\n"
    "  --max-size MB         pieces of as many pages as fit in MB megabytes\n"
    "                        (1 MB = 1,000,000 bytes; 0.5 is half of one)\n"
    "  --parts K             K pieces of equal page counts (the first ones a page\n"
    "                        longer when they do not divide evenly)\n"
    "\n"
    "Options:\n"
    "  --output DIR          the folder that receives the pieces (must exist)\n"
    "  --name PATTERN        names the pieces: {base} the file's name without its\n"
    "                        extension, {n} the piece number (0001; {n:W} with W\n"
    "                        digits), {first} and {last} its pages, {title} its\n"
    "                        bookmark; the extension follows (default {base}-{n})\n"
    "  --keep-bookmarks      pieces keep the bookmarks that point into them\n"
    "  --ext EXT             extension of the files taken from folders (default pdf;\n"
    "                        * for every file)\n"
    "  --password-file FILE  the first line of FILE is the password of every file\n"
    "  --timeout SECONDS     end a pdftk run still at work after SECONDS plus 50 ms\n"
    "                        for each page of its file (default 120; 0: no limit)\n"
    "  --dry-run             print the plan (pages, pieces, output paths, problems)\n"
    "                        and write nothing\n"
    "  --json                print the plan as JSON and write nothing (see the\n"
    "                        manual page for its fields)\n"
    "  --engine NAME         pdftk (the default) or builtin (in-process, much faster,\n"
    "                        opens AES-256 files); pieces by size and pieces that\n"
    "                        keep bookmarks are always made by the builtin engine\n"
    "  --jobs J              files split at once by the builtin engine (default: one\n"
    "                        per processor core)\n"
    "  --quiet               no progress; only problems are reported\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "Ctrl-C (or SIGTERM, SIGHUP) stops the run: the piece under way is abandoned\n"
    "and removed, and what was written is listed.\n"
    "\n"
    "Exit status: 0 every file split and every piece written; 1 a file could not\n"
    "be read or gave no pieces, a piece not written, something worth knowing\n"
    "reported, or (with --dry-run, --json) the plan has a problem; 2 a usage\n"
    "error or a missing output folder; 129, 130, 143 stopped by SIGHUP, SIGINT,\n"
    "SIGTERM.\n";

bool IsOption(const QString& word, const QString& name) {
    return word == name || word.startsWith(name + u'=');
}

ParsedCommandLine Failure(const QString& problem) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.problem = problem;
    return parsed;
}

// The whole number an option's value holds, at least `least`; otherwise what
// is wrong with it. A number too large to hold says so rather than that it is
// no number.
std::optional<int> WholeNumber(const QString& option, const QString& value, int least,
                               const QString& needs, QString& problem) {
    const QString text = value.trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok && number >= least)
        return number;
    const QString digits = text.startsWith(u'+') ? text.mid(1) : text;
    const bool large =
        !ok && !digits.isEmpty() &&
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (large)
        problem = option + QStringLiteral(" is too large: \"") + value +
                  QStringLiteral("\" (at most ") +
                  QString::number(std::numeric_limits<int>::max()) + u')';
    else
        problem =
            option + QStringLiteral(" needs ") + needs + QStringLiteral(", not \"") + value + u'"';
    return std::nullopt;
}

// The whole number from `least` to `most` an option's value holds; otherwise
// what is wrong with it.
std::optional<int> NumberFromTo(const QString& option, const QString& value, int least, int most,
                                QString& problem) {
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (ok && number >= least && number <= most)
        return number;
    problem = option + QStringLiteral(" needs a whole number from ") + QString::number(least) +
              QStringLiteral(" to ") + QString::number(most) + QStringLiteral(", not \"") + value +
              u'"';
    return std::nullopt;
}

// The bytes of a --max-size value in megabytes (1 MB = 1,000,000 bytes).
std::optional<qint64> MaxSizeBytes(const QString& value, QString& problem) {
    const double megabyte = double(plan::BytesPerMegabyte);
    const std::optional<double> megabytes = util::ParseNumber(value);
    if (megabytes) {
        if (const auto bytes = plan::SizeLimitBytes(*megabytes, plan::BytesPerMegabyte))
            return bytes;
    }
    problem = QStringLiteral("--max-size needs a number of megabytes from ") +
              util::ShortestDecimal(double(plan::LeastSizeLimit) / megabyte) +
              QStringLiteral(" to ") +
              util::ShortestDecimal(double(plan::MostSizeLimit) / megabyte) +
              QStringLiteral(", such as 0.5, not \"") + value + u'"';
    return std::nullopt;
}

ParsedCommandLine PasswordRefused() {
    return Failure(
        QStringLiteral("passwords are never taken as arguments (other users could read them); use "
                       "--password-file FILE"));
}

ParsedCommandLine Just(ParsedCommandLine::Action action) {
    ParsedCommandLine parsed;
    parsed.action = action;
    return parsed;
}

} // namespace

QString UsageText() {
    return QString::fromLatin1(Usage);
}

ParsedCommandLine ParseCommandLine(const QStringList& words) {
    using Action = ParsedCommandLine::Action;
    if (words.isEmpty() || words.first() == QStringLiteral("--help") ||
        words.first() == QStringLiteral("-h"))
        return Just(Action::Help);
    if (words.first() == QStringLiteral("--version"))
        return Just(Action::Version);
    // A password in place of the command is refused as anywhere else, never
    // repeated as an unknown command.
    if (IsOption(words.first(), QStringLiteral("--password")))
        return PasswordRefused();
    if (words.first() != QStringLiteral("split"))
        return Failure(QStringLiteral("unknown command ") + words.first());

    ParsedCommandLine parsed;
    parsed.action = Action::Split;
    SplitCommand& split = parsed.split;
    bool outputGiven = false;
    bool onlyPaths = false;
    // The split modes given, each once, in the order typed.
    QStringList modes;
    const auto modeGiven = [&modes](const QString& option) {
        if (!modes.contains(option))
            modes.append(option);
    };
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // `--name value` or `--name=value`.
        QString value;
        const auto take = [&](const QString& name) {
            if (word.startsWith(name + u'=')) {
                value = word.mid(name.size() + 1);
                return true;
            }
            // A password option is never another option's value: it would be
            // repeated in the problem with that value.
            if (i + 1 >= words.size() || IsOption(words.at(i + 1), QStringLiteral("--password")))
                return false;
            value = words.at(++i);
            return true;
        };
        const auto missing = [](const QString& name) {
            return Failure(QStringLiteral("option ") + name + QStringLiteral(" needs a value"));
        };
        if (onlyPaths || !word.startsWith(u'-') || word == QStringLiteral("-")) {
            split.paths.append(word);
        } else if (word == QStringLiteral("--")) {
            onlyPaths = true;
        } else if (word == QStringLiteral("--help") || word == QStringLiteral("-h")) {
            return Just(Action::Help);
        } else if (word == QStringLiteral("--version")) {
            return Just(Action::Version);
        } else if (word == QStringLiteral("--quiet") || word == QStringLiteral("-q")) {
            split.quiet = true;
        } else if (word == QStringLiteral("--dry-run") || word == QStringLiteral("-n")) {
            split.dryRun = true;
        } else if (word == QStringLiteral("--json")) {
            split.json = true;
            split.dryRun = true;
        } else if (word == QStringLiteral("--keep-bookmarks")) {
            split.keepBookmarks = true;
        } else if (IsOption(word, QStringLiteral("--every"))) {
            if (!take(QStringLiteral("--every")))
                return missing(QStringLiteral("--every"));
            QString problem;
            split.everyN = WholeNumber(QStringLiteral("--every"), value, 1,
                                       QStringLiteral("a whole number of at least 1"), problem);
            if (!split.everyN)
                return Failure(problem);
            modeGiven(QStringLiteral("--every"));
        } else if (IsOption(word, QStringLiteral("--bookmarks"))) {
            if (!take(QStringLiteral("--bookmarks")))
                return missing(QStringLiteral("--bookmarks"));
            QString problem;
            split.bookmarkLevel = NumberFromTo(QStringLiteral("--bookmarks"), value, 1,
                                               plan::MostBookmarkLevel, problem);
            if (!split.bookmarkLevel)
                return Failure(problem);
            modeGiven(QStringLiteral("--bookmarks"));
        } else if (IsOption(word, QStringLiteral("--max-size"))) {
            if (!take(QStringLiteral("--max-size")))
                return missing(QStringLiteral("--max-size"));
            QString problem;
            split.maxSizeBytes = MaxSizeBytes(value, problem);
            if (!split.maxSizeBytes)
                return Failure(problem);
            modeGiven(QStringLiteral("--max-size"));
        } else if (IsOption(word, QStringLiteral("--parts"))) {
            if (!take(QStringLiteral("--parts")))
                return missing(QStringLiteral("--parts"));
            QString problem;
            split.parts =
                NumberFromTo(QStringLiteral("--parts"), value, 1, plan::MostParts, problem);
            if (!split.parts)
                return Failure(problem);
            modeGiven(QStringLiteral("--parts"));
        } else if (IsOption(word, QStringLiteral("--name"))) {
            if (!take(QStringLiteral("--name")))
                return missing(QStringLiteral("--name"));
            if (value.isEmpty())
                return Failure(
                    QStringLiteral("--name needs a naming pattern such as \"{base}_{n}\""));
            const QString error = plan::NamePatternError(value);
            if (!error.isEmpty())
                return Failure(QStringLiteral("--name \"") + value +
                               QStringLiteral("\" cannot name pieces: ") + error);
            split.namePattern = value;
        } else if (IsOption(word, QStringLiteral("--timeout"))) {
            if (!take(QStringLiteral("--timeout")))
                return missing(QStringLiteral("--timeout"));
            QString problem;
            split.timeoutSeconds =
                WholeNumber(QStringLiteral("--timeout"), value, 0,
                            QStringLiteral("a whole number of seconds (0 for no limit)"), problem);
            if (!split.timeoutSeconds)
                return Failure(problem);
        } else if (IsOption(word, QStringLiteral("--ranges"))) {
            if (!take(QStringLiteral("--ranges")))
                return missing(QStringLiteral("--ranges"));
            if (value.trimmed().isEmpty())
                return Failure(QStringLiteral("--ranges needs page ranges such as \"2-6, 8-10\""));
            split.ranges = value;
            modeGiven(QStringLiteral("--ranges"));
        } else if (IsOption(word, QStringLiteral("--output"))) {
            if (!take(QStringLiteral("--output")))
                return missing(QStringLiteral("--output"));
            split.outputFolder = value;
            outputGiven = true;
        } else if (IsOption(word, QStringLiteral("--ext"))) {
            if (!take(QStringLiteral("--ext")))
                return missing(QStringLiteral("--ext"));
            // ".pdf" means "pdf": the pattern is "*." followed by the extension.
            while (value.startsWith(u'.'))
                value.remove(0, 1);
            if (value.isEmpty())
                return Failure(QStringLiteral("--ext needs an extension such as pdf, or *"));
            split.extension = value;
        } else if (IsOption(word, QStringLiteral("--engine"))) {
            if (!take(QStringLiteral("--engine")))
                return missing(QStringLiteral("--engine"));
            if (value != QStringLiteral("pdftk") && value != QStringLiteral("builtin"))
                return Failure(QStringLiteral("--engine is pdftk or builtin, not \"") + value +
                               u'"');
            split.engine = value;
        } else if (IsOption(word, QStringLiteral("--jobs"))) {
            if (!take(QStringLiteral("--jobs")))
                return missing(QStringLiteral("--jobs"));
            QString problem;
            const std::optional<int> jobs =
                NumberFromTo(QStringLiteral("--jobs"), value, 1, MaxJobs, problem);
            if (!jobs)
                return Failure(problem);
            split.jobs = *jobs;
        } else if (IsOption(word, QStringLiteral("--password-file"))) {
            if (!take(QStringLiteral("--password-file")))
                return missing(QStringLiteral("--password-file"));
            split.passwordFile = value;
        } else if (IsOption(word, QStringLiteral("--password"))) {
            return PasswordRefused();
        } else {
            return Failure(QStringLiteral("unknown option ") + word);
        }
    }

    const QString oneMode = QStringLiteral(
        "give one of --every N, --ranges TEXT, --bookmarks LEVEL, --max-size MB or --parts K");
    if (modes.isEmpty())
        return Failure(oneMode);
    if (modes.size() > 1)
        return Failure(modes.at(0) + QStringLiteral(" and ") + modes.at(1) +
                       QStringLiteral(" cannot be used together: ") + oneMode);
    if (!outputGiven || split.outputFolder.isEmpty())
        return Failure(QStringLiteral("--output DIR is required"));
    if (split.paths.isEmpty())
        return Failure(QStringLiteral("no PDF file or folder given"));
    return parsed;
}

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
    QByteArray line = file.read(PasswordFileLimit);
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    // Editors may put a byte-order mark before the first line.
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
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
        if (!control || (keepLineBreaks && code == u'\n'))
            safe += c;
        else
            safe +=
                QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
    }
    return safe;
}

} // namespace tess::app
