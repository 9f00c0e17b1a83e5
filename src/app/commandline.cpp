// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "app/consoleui.h"
#include "app/options.h"
#include "engine/enginekind.h"
#include "engine/fallback.h"
#include "filelist/folderscan.h"
#include "filelist/startfiles.h"
#include "pages/marker.h"
#include "pages/ocr.h"
#include "plan/batchplanner.h"
#include "run/batchplan.h"
#include "run/batchsource.h"
#include "run/checks.h"
#include "run/describe.h"
#include "run/planfile.h"
#include "run/splitrun.h"
#include "run/texts.h"
#include "util/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tess::app {

namespace {

void write(std::FILE* stream, const QString& text) {
    std::fputs(TerminalSafe(text, true).toLocal8Bit().constData(), stream);
}

// The problem first, then only the lines of the usage that say how to call
// the program: the whole help would bury the problem.
int usageError(const QString& problem) {
    write(stderr, QStringLiteral("tessaline: ") + problem + u'\n');
    const QString usage = UsageText();
    const qsizetype synopsisEnd = usage.indexOf(QStringLiteral("\n\n"));
    std::fputs("\n", stderr);
    std::fputs(usage.left(synopsisEnd + 1).toLatin1().constData(), stderr);
    std::fputs("Run \"tessaline --help\" for the modes and options.\n", stderr);
    return ExitUsage;
}

// SIGINT, SIGTERM and SIGHUP stop the run: the handler only notes the signal
// and wakes the event loop through a pipe; the run then ends its child,
// removes the partial piece and reports what was done.
int SignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t CaughtSignal = 0;

extern "C" void OnStopSignal(int number) {
    const int saved = errno;
    if (CaughtSignal == 0)
        CaughtSignal = number;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop) {
        if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onStop] {
            char drain[16];
            while (::read(SignalPipe[0], drain, sizeof drain) > 0) {
            }
            onStop();
        });
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(number, &action, nullptr);
    }
    ~StopSignals() {
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            std::signal(number, SIG_DFL);
        m_notifier.reset();
        for (int& fd : SignalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

int ExitForSignal(int number) {
    switch (number) {
    case SIGHUP:
        return ExitHangUp;
    case SIGTERM:
        return ExitTerminate;
    default:
        return ExitInterrupt;
    }
}

// Writes a report to `path`, whole or not at all; false,
// after saying why, when it cannot.
bool WriteReport(const QString& path, const QByteArray& json) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(json) >= 0 && file.commit())
        return true;
    write(stderr, QStringLiteral("tessaline: the report cannot be written to ") + path +
                      QStringLiteral(": ") + file.errorString() + u'\n');
    return false;
}

// Flushes standard output; false, after saying why, when what was written
// there did not all arrive (a full disk, a closed pipe).
bool StandardOutputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    write(stderr, QStringLiteral("tessaline: the plan cannot be written to standard output: ") +
                      QString::fromLocal8Bit(std::strerror(error)) + u'\n');
    return false;
}

// Why the report cannot go to `report`: it is an input of the batch, the
// plan file or the password file, which it would replace. "" when it can.
QString ReportProblem(const QString& report, const QStringList& inputs,
                      const SplitCommand& command) {
    using plan::SameFile;
    const QString named = QStringLiteral("--report ") + report + QStringLiteral(": ");
    for (const QString& input : inputs) {
        if (SameFile(report, input))
            return named + QStringLiteral("is the input ") + input +
                   QStringLiteral(", which the report would replace");
    }
    if (!command.planFile.isEmpty() && SameFile(report, command.planFile))
        return named + QStringLiteral("is the plan file, which the report would replace");
    if (!command.passwordFile.isEmpty() && SameFile(report, command.passwordFile))
        return named + QStringLiteral("is the password file, which the report would replace");
    return QString();
}

// The plan of the whole batch, as lines of text or as JSON, on standard
// output (and as JSON in the report file); no piece is written.
int DryRun(engine::SplitEngine& engine, run::PageMarker& marker, const run::FixedBatch& batch,
           const QString& password, const SplitCommand& command) {
    run::PlanTools tools{engine, &marker, nullptr, {}};
    const QList<run::PlannedFile> plan = run::PlanBatch(
        tools, batch.files, std::get<plan::SplitMode>(batch.choice), batch.folder,
        [&password](const QString&) { return password; }, batch.options);
    const bool json = command.json;
    if (!command.reportFile.isEmpty() &&
        !WriteReport(command.reportFile, run::DescribeBatchJson(plan, batch.notes)))
        return ExitFailed;
    if (json) {
        const QByteArray text = run::DescribeBatchJson(plan, batch.notes);
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    } else {
        for (const QString& line : run::DescribeBatch(plan, batch.notes))
            write(stdout, line + u'\n');
    }
    if (!StandardOutputWritten())
        return ExitFailed;
    return run::HasProblems(plan) || !batch.notes.isEmpty() ? ExitFailed : ExitSuccess;
}

// Reads the plan file at `path` into `plan`; what is wrong with it, naming
// the file and the place, or "".
QString ReadPlan(const QString& path, run::PlanFileRead& plan) {
    QFile file(path);
    const QString named = QStringLiteral("--plan ") + path + QStringLiteral(": ");
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return named + QStringLiteral("cannot be read");
    if (file.size() > run::PlanFileLimit)
        return named + QStringLiteral("too large to be a plan");
    plan = run::ReadPlanFile(file.read(run::PlanFileLimit));
    return plan.given ? QString() : named + plan.problem;
}

// Why the OCR languages asked for cannot be read, naming those installed.
std::optional<QString> OcrLanguageProblem(const plan::SplitMode& mode) {
    const auto* marks = std::get_if<plan::AtMarks>(&mode);
    if (!marks || marks->kind != plan::SeparatorKind::Phrase || !marks->ocr)
        return std::nullopt;
    const QStringList missing = pages::MissingOcrLanguages(marks->ocrLanguages);
    if (missing.isEmpty())
        return std::nullopt;
    const QStringList installed = pages::InstalledOcrLanguages();
    return QStringLiteral("--ocr-lang: ") + missing.join(QStringLiteral(", ")) +
           (missing.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
           QStringLiteral(" not installed; installed: ") +
           (installed.isEmpty() ? QStringLiteral("none") : installed.join(QStringLiteral(", ")));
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
    const ParsedCommandLine parsed = ParseCommandLine(arguments.mid(1));
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
        std::fputs(UsageText().toLatin1().constData(), stdout);
        return ExitSuccess;
    case ParsedCommandLine::Action::Version:
        std::printf("tessaline %s\n", TESSALINE_VERSION);
        return ExitSuccess;
    case ParsedCommandLine::Action::UsageError:
        return usageError(parsed.problem);
    case ParsedCommandLine::Action::Split:
        break;
    }
    SplitCommand command = parsed.split;
    if (!command.planFile.isEmpty()) {
        run::PlanFileRead plan;
        if (const QString problem = ReadPlan(command.planFile, plan); !problem.isEmpty())
            return usageError(problem);
        command.mode = *plan.given;
        for (const auto& [input, file] : std::as_const(plan.given->files))
            command.paths.append(input);
        if (command.outputFolder.isEmpty())
            command.outputFolder = plan.folder;
        if (command.outputFolder.isEmpty())
            return usageError(
                QStringLiteral("--plan ") + command.planFile +
                QStringLiteral(": the plan names no output folder; give --output DIR"));
    }
    if (const std::optional<QString> problem = OcrLanguageProblem(*command.mode))
        return usageError(*problem);
    if (!util::IsFolder(command.outputFolder)) {
        write(stderr, run::texts::FolderDoesNotExist + u'\n');
        return ExitUsage;
    }
    if (const std::optional<QString> problem = run::FolderProblem(command.outputFolder)) {
        write(stderr, *problem + u'\n');
        return ExitUsage;
    }
    run::FixedBatch batch;
    batch.folder = command.outputFolder;
    batch.hint = QStringLiteral("give it with --password-file FILE");
    batch.choice = *command.mode;
    batch.options = command.planOptions;
    QString password;
    if (!command.passwordFile.isEmpty()) {
        const PasswordFile file = ReadPasswordFile(command.passwordFile);
        if (!file.password)
            return usageError(file.problem);
        password = *file.password;
        batch.askPassword = !password.isEmpty();
    }

    ConsoleUi ui(stderr, command.quiet, password);
    for (const QString& path : command.paths) {
        // A plan's inputs are files, each as the plan names it.
        if (util::IsFolder(path) && command.planFile.isEmpty()) {
            QString folder = path;
            while (folder.size() > 1 && folder.endsWith(u'/'))
                folder.chop(1);
            QStringList skipped;
            batch.files += filelist::CollectFolderFiles(
                ui, folder, QStringLiteral("*.") + command.extension, &skipped);
            for (const QString& left : std::as_const(skipped))
                batch.notes.append({left, {plan::Problem::Kind::FolderLeftOut, {}}});
        } else {
            batch.files.append(path);
        }
    }

    if (!command.reportFile.isEmpty()) {
        if (const QString problem = ReportProblem(command.reportFile, batch.files, command);
            !problem.isEmpty())
            return usageError(problem);
    }
    // No piece may replace what the run itself reads or writes.
    for (const QString& file : {command.planFile, command.passwordFile, command.reportFile}) {
        if (!file.isEmpty())
            batch.options.runFiles.append(file);
    }

    engine::PdftkWithFallback pdftk;
    engine::QpdfEngine builtin;
    engine::SplitEngine& engine = command.engine == engine::EngineKind::Builtin
                                      ? static_cast<engine::SplitEngine&>(builtin)
                                      : pdftk;
    if (command.timeoutSeconds) {
        engine::ToolTimeLimit limit = builtin.timeLimit();
        limit.baseMilliseconds = qint64{*command.timeoutSeconds} * 1000;
        pdftk.setTimeLimit(limit);
        builtin.setTimeLimit(limit);
    }
    pages::Marker marker;
    if (command.dryRun)
        return DryRun(engine, marker, batch, password, command);

    run::SplitRun run(ui, batch, engine);
    run.setJobs(command.jobs);
    run.setMarker(&marker);
    CaughtSignal = 0;
    const StopSignals signals([&run] { run.stop(); });
    run.start();
    const bool reported = command.reportFile.isEmpty() ||
                          WriteReport(command.reportFile, run::DescribeRunJson(run.summary()));
    if (CaughtSignal != 0)
        return ExitForSignal(CaughtSignal);
    if (!reported)
        return ExitFailed;
    const run::SplitSummary& summary = run.summary();
    // The scan of a folder argument may have reported too.
    return summary.succeeded() && ui.errorReports() == 0 ? ExitSuccess : ExitFailed;
}

} // namespace tess::app
