// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/enginekind.h"
#include "plan/splitmode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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
    std::optional<plan::SplitMode> mode; // exactly one MODE option
    plan::PlanOptions planOptions;       // --name PATTERN, --keep-bookmarks
    bool json = false;                   // --json: the plan as JSON (a dry run)
    QString outputFolder;
    QStringList paths;
    QString extension = QStringLiteral("pdf");
    QString passwordFile;
    QString reportFile; // --report FILE: what the run did, as JSON
    QString planFile;   // --plan FILE: the pieces to write, in place of MODE and PATH
    bool quiet = false;
    bool dryRun = false;
    engine::EngineKind engine = engine::EngineKind::Pdftk; // --engine pdftk|builtin
    int jobs = 0;                                          // --jobs J; 0: one per processor core
    // --timeout SECONDS: the base of the tool's time limit; 0 for no limit,
    // nothing for the engine's own.
    std::optional<int> timeoutSeconds;
    // The separator modes' settings, gathered whatever their order; the
    // mode given takes them once the words are read.
    plan::AtMarks atMarks;
};

// What an option takes after it.
enum class ValueKind {
    None,      // a flag
    Count,     // a whole number from `least` to `most`
    Megabytes, // a number of megabytes within the size bounds of the modes
    Text,      // any text the option's check accepts
    Folder,    // a folder
    File,      // a file
    Choice,    // one of `choices`
};

// One option of `tessaline split`: everything the parser, the help, the
// manual page and the completion need to know of it. A new option is one
// more row of SplitOptions().
struct OptionSpec {
    QString name;      // "--every"
    QString shortName; // "-q"; "" for none
    QString valueName; // "N" in the help; "" for a flag
    ValueKind kind = ValueKind::None;
    bool mode = false; // one of the MODE options, of which exactly one is given
    int least = 0;     // the bounds of a Count
    int most = 0;      // 0: as large as a whole number goes
    QStringList choices;
    // How a Count is named when it is refused ("a whole number of at least
    // 1"); "" to name its bounds.
    QString needs;
    QString help; // the help's lines, separated by "\n"
    // The modes this option serves ("--at-blank"); empty for every mode.
    // Given with another mode it is a usage error.
    QStringList forModes;
    // Stores the checked value in the command (the value as typed for
    // Text, Folder, File and Choice; the number's text for Count and
    // Megabytes); gives the problem when the option's own rule refuses it.
    std::function<std::optional<QString>(SplitCommand&, const QString& value)> store;
};

// The options of `tessaline split`, modes first, in the order --help lists
// them (without --help and --version).
const QList<OptionSpec>& SplitOptions();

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
