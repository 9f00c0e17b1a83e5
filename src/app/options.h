#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line's words as typed options, apart from running anything, so
// every rule of the parser is tested as a table.
namespace tess::app {

// The program's exit statuses.
enum ExitCode : int {
    ExitSuccess = 0,     // every file split, every piece written
    ExitFailed = 1,      // a file unreadable, a piece not written, a problem in the plan
    ExitUsage = 2,       // a usage error or a missing output folder
    ExitHangUp = 129,    // stopped by SIGHUP
    ExitInterrupt = 130, // stopped by SIGINT (Ctrl-C)
    ExitTerminate = 143, // stopped by SIGTERM
};

// `tessaline split ...`, as typed.
struct SplitCommand {
    std::optional<int> everyN;          // --every N
    std::optional<QString> ranges;      // --ranges TEXT
    std::optional<int> bookmarkLevel;   // --bookmarks LEVEL
    std::optional<qint64> maxSizeBytes; // --max-size MB, in bytes
    std::optional<int> parts;           // --parts K
    bool keepBookmarks = false;         // --keep-bookmarks
    QString namePattern;                // --name PATTERN; "" for the usual names
    bool json = false;                  // --json: the plan as JSON (a dry run)
    QString outputFolder;
    QStringList paths;
    QString extension = QStringLiteral("pdf");
    QString passwordFile;
    bool quiet = false;
    bool dryRun = false;
    QString engine = QStringLiteral("pdftk"); // --engine pdftk|builtin
    int jobs = 0;                             // --jobs J; 0: one per processor core
    // --timeout SECONDS: the base of the tool's time limit; 0 for no limit,
    // nothing for the engine's own.
    std::optional<int> timeoutSeconds;
};

struct ParsedCommandLine {
    enum class Action { Split, Help, Version, UsageError };
    Action action = Action::UsageError;
    SplitCommand split;
    QString problem; // for UsageError: what is wrong, naming the word
};

// Parses the words after the program's name.
ParsedCommandLine ParseCommandLine(const QStringList& words);

// The help text.
QString UsageText();

// The first line of a password file: a byte-order mark and the line end
// removed, UTF-8. Refused (nothing) when the file cannot be read, is not a
// regular file, or is larger than any password file (so /dev/zero or a FIFO
// never keeps the program reading).
struct PasswordFile {
    std::optional<QString> password;
    QString problem;
};
PasswordFile ReadPasswordFile(const QString& path);

// A text as it may be written to a terminal: control characters (a file name
// may hold escape sequences) are shown as \xNN, except line breaks when
// `keepLineBreaks`.
QString TerminalSafe(const QString& text, bool keepLineBreaks);

} // namespace tess::app
