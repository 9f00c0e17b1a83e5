#include "app/commandline.h"

#include "app/consoleui.h"
#include "engine/splitrun.h"
#include "engine/texts.h"
#include "filelist/folderscan.h"
#include "filelist/startfiles.h"
#include "util/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace tess::app {

namespace {

enum ExitStatus { Success = 0, SomethingFailed = 1, UsageError = 2 };

const char* const Usage =
    "Usage: tessaline split (--every N | --ranges TEXT) --output DIR [OPTIONS] PATH...\n"
    "       tessaline            (opens the window)\n"
    "       tessaline FILE...    (opens the window with these files and folders listed)\n"
    "\n"
    "Splits every PDF file given, and every matching file in the folders given,\n"
    "into pieces named NAME-0001.pdf, NAME-0002.pdf, ... in the output folder.\n"
    "\n"
    "  --every N             a piece every N pages (N a whole number of at least 1)\n"
    "  --ranges TEXT         one piece per page range, as in \"2-6, 8-10\"\n"
    "  --output DIR          the folder that receives the pieces (must exist)\n"
    "  --ext EXT             extension of the files taken from folders (default pdf;\n"
    "                        * for every file)\n"
    "  --password-file FILE  the first line of FILE is the password of every file\n"
    "  --quiet               no progress; only problems are reported\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "Exit status: 0 every file split and every piece written; 1 a file could not\n"
    "be read or a piece not written; 2 a usage error or a missing output folder.\n";

void write(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int usageError(const QString& problem) {
    write(stderr, QStringLiteral("tessaline: ") + problem + u'\n');
    std::fputs("\n", stderr);
    std::fputs(Usage, stderr);
    return UsageError;
}

struct Parsed {
    BatchOptions batch;
    QStringList paths;
    QString extension = QStringLiteral("pdf");
    bool quiet = false;
    bool everyGiven = false;
    bool rangesGiven = false;
    bool outputGiven = false;
    QString passwordFile;
};

// Reads `--name value` or `--name=value`. Returns false (with `problem` set)
// when the value is missing.
bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString& value,
               QString& problem) {
    const QString& arg = args.at(i);
    if (arg.startsWith(name + u'=')) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        problem = QStringLiteral("option ") + name + QStringLiteral(" needs a value");
        return false;
    }
    value = args.at(++i);
    return true;
}

bool isOption(const QString& arg, const QString& name) {
    return arg == name || arg.startsWith(name + u'=');
}

} // namespace

bool WantsCommandLine(const QStringList& arguments) {
    if (arguments.size() < 2)
        return false;
    // The window takes Qt's options ("-platform ...") and files to list; any
    // other first word is meant for the command line, where a mistyped
    // command gets a plain usage error rather than a window.
    const QString& first = arguments.at(1);
    if (first == QStringLiteral("split") || first == QStringLiteral("--help") ||
        first == QStringLiteral("-h") || first == QStringLiteral("--version"))
        return true;
    return !first.startsWith(u'-') && !filelist::NamesStartFile(first);
}

int RunCommandLine(const QStringList& arguments) {
    const QStringList args = arguments.mid(1);
    if (args.isEmpty() || args.first() == QStringLiteral("--help") ||
        args.first() == QStringLiteral("-h")) {
        std::fputs(Usage, stdout);
        return Success;
    }
    if (args.first() == QStringLiteral("--version")) {
        std::printf("tessaline %s\n", TESSALINE_VERSION);
        return Success;
    }
    if (args.first() != QStringLiteral("split"))
        return usageError(QStringLiteral("unknown command ") + args.first());

    Parsed parsed;
    QString problem;
    bool onlyPaths = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        QString value;
        if (onlyPaths || !arg.startsWith(u'-') || arg == QStringLiteral("-")) {
            parsed.paths.append(arg);
        } else if (arg == QStringLiteral("--")) {
            onlyPaths = true;
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            std::fputs(Usage, stdout);
            return Success;
        } else if (arg == QStringLiteral("--version")) {
            std::printf("tessaline %s\n", TESSALINE_VERSION);
            return Success;
        } else if (arg == QStringLiteral("--quiet") || arg == QStringLiteral("-q")) {
            parsed.quiet = true;
        } else if (isOption(arg, QStringLiteral("--every"))) {
            if (!takeValue(args, i, QStringLiteral("--every"), value, problem))
                return usageError(problem);
            bool ok = false;
            const int n = value.trimmed().toInt(&ok);
            if (!ok || n < 1)
                return usageError(
                    QStringLiteral("--every needs a whole number of at least 1, not \"") + value +
                    u'"');
            parsed.batch.everyN = n;
            parsed.everyGiven = true;
        } else if (isOption(arg, QStringLiteral("--ranges"))) {
            if (!takeValue(args, i, QStringLiteral("--ranges"), value, problem))
                return usageError(problem);
            if (value.trimmed().isEmpty())
                return usageError(
                    QStringLiteral("--ranges needs page ranges such as \"2-6, 8-10\""));
            parsed.batch.ranges = value;
            parsed.rangesGiven = true;
        } else if (isOption(arg, QStringLiteral("--output"))) {
            if (!takeValue(args, i, QStringLiteral("--output"), value, problem))
                return usageError(problem);
            parsed.batch.outputFolder = value;
            parsed.outputGiven = true;
        } else if (isOption(arg, QStringLiteral("--ext"))) {
            if (!takeValue(args, i, QStringLiteral("--ext"), value, problem))
                return usageError(problem);
            // ".pdf" means "pdf": the pattern is "*." followed by the extension.
            while (value.startsWith(u'.'))
                value.remove(0, 1);
            if (value.isEmpty())
                return usageError(QStringLiteral("--ext needs an extension such as pdf, or *"));
            parsed.extension = value;
        } else if (isOption(arg, QStringLiteral("--password-file"))) {
            if (!takeValue(args, i, QStringLiteral("--password-file"), value, problem))
                return usageError(problem);
            parsed.passwordFile = value;
        } else if (isOption(arg, QStringLiteral("--password"))) {
            return usageError(QStringLiteral(
                "passwords are never taken as arguments (other users could read them); use "
                "--password-file FILE"));
        } else {
            return usageError(QStringLiteral("unknown option ") + arg);
        }
    }

    if (parsed.everyGiven == parsed.rangesGiven)
        return usageError(QStringLiteral("give exactly one of --every N and --ranges TEXT"));
    if (!parsed.outputGiven || parsed.batch.outputFolder.isEmpty())
        return usageError(QStringLiteral("--output DIR is required"));
    if (parsed.paths.isEmpty())
        return usageError(QStringLiteral("no PDF file or folder given"));
    if (!util::IsFolder(parsed.batch.outputFolder)) {
        write(stderr, engine::texts::FolderDoesNotExist + u'\n');
        return UsageError;
    }
    if (!parsed.passwordFile.isEmpty()) {
        QFile file(parsed.passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return usageError(QStringLiteral("cannot read the password file ") +
                              parsed.passwordFile);
        QByteArray line = file.readLine();
        // Editors may put a byte-order mark before the first line.
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        parsed.batch.password = QString::fromUtf8(line);
        parsed.batch.hasPassword = !parsed.batch.password.isEmpty();
    }

    ConsoleUi ui(stderr, parsed.quiet, parsed.batch.password);
    for (const QString& path : std::as_const(parsed.paths)) {
        if (util::IsFolder(path)) {
            QString folder = path;
            while (folder.size() > 1 && folder.endsWith(u'/'))
                folder.chop(1);
            parsed.batch.files +=
                filelist::CollectFolderFiles(ui, folder, QStringLiteral("*.") + parsed.extension);
        } else {
            parsed.batch.files.append(path);
        }
    }

    BatchControls controls(parsed.batch);
    engine::SplitRun run(ui, controls);
    run.PushButton2_Click();
    const engine::SplitSummary& summary = run.summary();
    // The scan of a folder argument may have reported too.
    return summary.succeeded() && ui.errorReports() == 0 ? Success : SomethingFailed;
}

} // namespace tess::app
