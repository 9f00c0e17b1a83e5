// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/splitrun.h"

#include "engine/piecefile.h"
#include "engine/splitengine.h"
#include "run/batchplan.h"
#include "run/batchsource.h"
#include "run/checks.h"
#include "run/everyn.h"
#include "run/marksahead.h"
#include "run/passwords.h"
#include "run/texts.h"
#include "runner/runner.h"
#include "util/errortrap.h"
#include "util/paths.h"
#include "util/texts.h"
#include "util/ui.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tess::run {

using engine::FailedPieceProblem;
using engine::PageCount;
using engine::PartFile;
using engine::PartFolder;
using engine::PieceJob;
using engine::PieceOutcome;
using engine::SplitEngine;
using engine::Tick;

using plan::BatchPlanner;
using plan::EveryN;
using plan::FilePlan;
using plan::PlannedPiece;
using plan::PlanOptions;
using plan::Problem;
using plan::SizeText;
using plan::SplitMode;

namespace {

// The key of an output folder as the run holds it: that of its pieces.
QString FolderKey(const QString& folder) {
    return OutputFolderOf(util::JoinPath(folder, QStringLiteral("piece")));
}

// Problems of writing that a lost folder may be behind.
bool MayBeTheFolder(Problem::Kind kind) {
    return kind == Problem::Kind::WriteFailed || kind == Problem::Kind::ReadOnlyFolder ||
           kind == Problem::Kind::FolderGone;
}

// Clears the busy flag however the run ends.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

SplitRun::SplitRun(Ui& ui, BatchSource& batch, SplitEngine& engine)
    : m_ui(ui), m_batch(batch), m_engine(&engine) {}

SplitRun::~SplitRun() {
    if (m_pool)
        m_pool->waitForDone();
}

void SplitRun::setEngine(SplitEngine& engine) {
    if (!m_busy)
        m_engine = &engine;
}

template <typename Work> bool SplitRun::step(Trap& trap, int line, Work&& work) {
    if (trap.step(line, std::forward<Work>(work)))
        return true;
    ++m_summary.errorReports;
    return false;
}

void SplitRun::stop() {
    if (!m_busy)
        return;
    m_stopRequested = true;
    m_engine->stop();
}

void SplitRun::start() {
    Trap trap(m_ui, Procedure::StartSplitting);
    trap.enter(100);
    if (m_busy)
        return;
    trap.enter(102);
    const BusyFlag busy(m_busy);
    m_summary = SplitSummary();
    m_writtenBy.clear();
    // Passwords typed for a preview serve this run only.
    m_passwords = std::exchange(m_givenPasswords, PasswordBook());
    m_everyN.clear();
    m_stopRequested = false;
    m_engine->resetStop();
    m_partFolders.clear();
    run(trap);
    // The folders are let go of, and with them every descriptor of the run.
    m_partFolders.clear();
    trap.enter(246);
}

void SplitRun::run(Trap& trap) {
    for (const auto& [path, why] : m_batch.gatheringNotes()) {
        m_summary.notedPaths.append(path);
        m_summary.notedWhy.append(why);
    }
    bool empty = false;
    step(trap, 104, [&] { empty = m_batch.fileCount() == 0; });
    if (empty) {
        m_summary.end = SplitSummary::End::NoFiles;
        step(trap, 244, [&] { m_ui.showMessage(texts::NoFilesAdded); });
        return;
    }
    bool folder = false;
    step(trap, 106, [&] { folder = util::IsFolder(m_batch.outputFolder()); });
    if (!folder) {
        m_summary.end = SplitSummary::End::NoFolder;
        step(trap, 242, [&] { m_ui.showMessage(texts::FolderDoesNotExist); });
        return;
    }
    // What would fail every file is told once, before anything starts.
    std::optional<QString> refused;
    SplitSummary::End refusal = SplitSummary::End::NotWritable;
    step(trap, 106, [&] {
        refused = FolderProblem(m_batch.outputFolder());
        if (!refused) {
            refused = ModeProblem(m_batch.mode());
            refusal = SplitSummary::End::BadMode;
        }
    });
    if (refused) {
        m_summary.end = refusal;
        step(trap, 242, [&] { m_ui.showMessage(*refused); });
        return;
    }

    int fileCount = 0;
    step(trap, 108, [&] { fileCount = m_batch.fileCount(); });
    // Every input of the batch, as listed when the run starts: no piece may
    // ever replace one of them.
    QStringList inputs;
    for (int position = 1; position <= fileCount; ++position)
        inputs.append(m_batch.file(position));
    PlanOptions options;
    step(trap, 108, [&] { options = m_batch.planOptions(); });
    BatchPlanner planner(inputs, options);
    m_summary.end = SplitSummary::End::Finished;
    m_summary.folder = m_batch.outputFolder();
    // What ended runs left in the folder goes before anything is written.
    step(trap, 108, [&] { partFolder(FolderKey(m_summary.folder)); });
    m_summary.filesListed = fileCount;
    m_fileCount = fileCount;
    m_filesFinished = 0;
    if (m_marker && workers() > 1)
        m_ahead = std::make_unique<MarksAhead>(
            *m_marker, workers(),
            [this](const QString& input, int page, int pages) { heardPage(input, page, pages); });
    for (int position = 1; position <= fileCount; ++position) {
        if (m_stopRequested || !splitFile(trap, position, planner))
            break;
    }
    // Nothing more is read ahead, nor heard of, once the files are planned.
    m_ahead.reset();
    collectWorkers();
    if (m_stopRequested)
        m_summary.end = SplitSummary::End::Stopped;
    finish(trap);
}

// One file of the batch. False when the run must leave the file loop.
bool SplitRun::splitFile(Trap& trap, int position, BatchPlanner& planner) {
    // Entries removed during the run: the loop ends with the list.
    if (position > m_batch.fileCount())
        return false;
    QString input;
    if (!step(trap, 110, [&] { input = m_batch.file(position); }))
        return true;
    showFile(trap, position, input);
    if (m_stopRequested)
        return false;
    // Nothing of a file is read whose pieces would go to a folder lost
    // during the run.
    QString folder;
    step(trap, 118, [&] { folder = FolderKey(m_batch.outputFolder()); });
    if (const Problem lost = lostFolder(folder)) {
        noteNotTried(folder, lost, 0, 1);
        return true;
    }
    step(trap, 118, [&] { m_ui.setBusy(true); });
    const QString password = askPassword(trap, input);
    if (m_stopRequested)
        return false;
    const std::optional<SplitMode> mode = chooseMode(trap);
    if (!mode) {
        m_summary.end = SplitSummary::End::Cancelled;
        return false;
    }
    // Options changed during the run to ones that give no pieces.
    if (ModeProblem(*mode)) {
        m_summary.unsplitFiles.append(input);
        m_summary.unsplitWhy.append({Problem::Kind::ModeChanged, {}});
        return true;
    }
    step(trap, 142, [&] { readAhead(position, input, *mode); });
    PageCount count;
    if (!countPages(trap, input, password, count))
        return !m_stopRequested && count.problem.kind != Problem::Kind::Stopped;
    trap.enter(160);

    // A plan that cannot be made gives no pieces: nothing is ever written
    // with bounds the user did not ask for.
    FilePlan plan;
    step(trap, 162, [&] {
        PlanTools tools{*m_engine, m_ahead ? m_ahead.get() : m_marker, &m_stopRequested, {}};
        tools.progress = [this](const QString& file, int page, int pages) {
            heardPage(file, page, pages);
        };
        plan =
            PlanFile(tools, planner, input, count.pages, password, *mode, m_batch.outputFolder());
    });
    if (m_stopRequested || plan.problem.kind == Problem::Kind::Stopped) {
        m_engine->releaseFile(input);
        return false;
    }
    if (!takePlan(plan, count)) {
        m_engine->releaseFile(input);
        return true;
    }
    trap.enter(172);
    if (m_engine->inProcess()) {
        submitFile(trap, plan, password);
        return true;
    }
    for (qsizetype k = 0; k < plan.pieces.size(); ++k) {
        if (m_stopRequested)
            break;
        const Problem::Kind ended = writePiece(trap, password, plan, k, planner);
        trap.enter(224);
        if (ended == Problem::Kind::FileTimedOut) {
            noteTimedOut(input);
            break;
        }
    }
    m_engine->releaseFile(input);
    return true;
}

// The bar shows the file's share of the batch and its name.
void SplitRun::showFile(Trap& trap, int position, const QString& input) {
    step(trap, 112, [&] {
        // Whole-number arithmetic: the 29th of 100 files is at 29, not 28.999...
        // Files split on workers count when they are finished.
        const int value = static_cast<int>(
            qint64(m_engine->inProcess() ? m_filesFinished : position) * 100 / m_batch.fileCount());
        if (ProgressBar* bar = m_ui.progressBar())
            bar->setValue(value);
    });
    step(trap, 114, [&] {
        if (ProgressBar* bar = m_ui.progressBar())
            bar->setText(texts::Processing + util::GetFileName(input));
    });
    step(trap, 116, [&] { m_ui.yield(); });
}

// While the file at `position` is planned, the pages of the files after it
// are read on the workers, for the same mode: with N jobs, N files at once.
void SplitRun::readAhead(int position, const QString& input, const SplitMode& mode) {
    const auto* marks = std::get_if<plan::AtMarks>(&mode);
    if (!m_ahead || !marks)
        return;
    QStringList next;
    const int last = std::min(m_batch.fileCount(), position + workers() - 1);
    for (int later = position + 1; later <= last; ++later)
        next.append(m_batch.file(later));
    m_ahead->readAhead(input, next, *marks);
}

// A page about to be read, of the file planned or of one read ahead: the
// bar says the one heard of last.
void SplitRun::heardPage(const QString& input, int page, int pages) {
    if (ProgressBar* bar = m_ui.progressBar())
        bar->setText(texts::ReadingPage(page, pages, util::GetFileName(input)));
}

int SplitRun::workers() const {
    return m_jobs > 0 ? m_jobs : QThread::idealThreadCount();
}

// The file's password: "" unless the batch asks for passwords; the one the
// user gave for the rest of the run, if any.
QString SplitRun::askPassword(Trap& trap, const QString& input) {
    trap.enter(136);
    bool ask = false;
    step(trap, 138, [&] { ask = m_batch.asksPassword(); });
    if (!ask)
        return QString();
    QString password;
    step(trap, 140,
         [&] { password = AskFilePassword(m_ui, *m_engine, input, m_passwords, &trap); });
    return password;
}

// The mode of this file; nothing when the user cancelled the N prompt.
std::optional<SplitMode> SplitRun::chooseMode(Trap& trap) {
    ModeChoice choice = SplitMode(EveryN{});
    step(trap, 142, [&] { choice = m_batch.mode(); });
    if (const auto* mode = std::get_if<SplitMode>(&choice))
        return *mode;
    std::optional<double> n;
    step(trap, 144, [&] { n = AskEveryNValue(m_ui, m_everyN, &trap); });
    if (!n)
        return std::nullopt;
    return EveryN{*n};
}

// The page count; false, after telling the user, when the file cannot be
// read (or the count was stopped).
bool SplitRun::countPages(Trap& trap, const QString& input, const QString& password,
                          PageCount& count) {
    step(trap, 156,
         [&] { RunEngineWork(*m_engine, [&] { count = m_engine->pageCount(input, password); }); });
    if (count.problem.kind == Problem::Kind::Stopped)
        return false;
    trap.enter(158);
    if (count.pages >= 1)
        return true;
    m_engine->releaseFile(input);
    m_summary.unreadableFiles.append(input);
    if (count.problem.kind == Problem::Kind::NeedsPassword && !m_batch.asksPassword())
        count.problem.detail = m_batch.passwordHint();
    m_summary.unreadableWhy.append(count.problem);
    FileRecord unread;
    unread.plan.input = input;
    unread.unreadable = count.problem ? count.problem : Problem{Problem::Kind::Damaged, {}};
    m_summary.files.append(unread);
    step(trap, 226, [&] { m_ui.showMessage(UnreadableMessage(input, count.problem)); });
    trap.enter(228);
    return false;
}

// Notes what the plan says of the file as a whole; false when it gives no
// pieces.
bool SplitRun::takePlan(const FilePlan& plan, const PageCount& count) {
    m_summary.files.append({plan, {}});
    if (plan.problem && plan.pieces.isEmpty()) {
        m_summary.unsplitFiles.append(plan.input);
        m_summary.unsplitWhy.append(plan.problem);
        return false;
    }
    if (plan.problem) {
        m_summary.notedPaths.append(plan.input);
        m_summary.notedWhy.append(plan.problem);
    }
    ++m_summary.filesDone;
    m_summary.piecesPlanned += static_cast<int>(
        std::count_if(plan.pieces.cbegin(), plan.pieces.cend(),
                      [](const PlannedPiece& piece) { return piece.bounds.isValid(); }));
    if (count.byFallback) {
        m_summary.builtinFiles.append(plan.input);
        m_summary.builtinWhy.append(count.fallbackReason);
    }
    // Split as read; a failure all the same, for the user to look at.
    if (count.repaired) {
        m_summary.notedPaths.append(plan.input);
        m_summary.notedWhy.append(count.repaired);
    }
    if (count.encrypted && !plan.options.keepEncryption)
        m_summary.unencryptedFiles.append(plan.input);
    for (const Problem& note : plan.notes) {
        m_summary.cutNotedFiles.append(plan.input);
        m_summary.cutNotedWhy.append(note);
    }
    return true;
}

Problem::Kind SplitRun::writePiece(Trap& trap, const QString& password, FilePlan& plan,
                                   qsizetype index, BatchPlanner& planner) {
    ProgressBar* bar = m_ui.progressBar();
    const int pieceCount = static_cast<int>(plan.pieces.size());
    step(trap, 174, [&] {
        if (bar)
            bar->setText(texts::PieceCaption(static_cast<int>(index + 1), pieceCount));
    });
    if (!reportBadEntry(trap, plan.pieces.at(index)))
        return Problem::Kind::None;
    // The output folder is read for every piece: a change made during a file
    // moves the rest of its pieces, checked anew.
    if (!step(trap, 190, [&] {
            const QString folder = m_batch.outputFolder();
            if (folder != plan.folder)
                planner.moveRest(plan, index, folder);
        }))
        return Problem::Kind::None;
    const PlannedPiece& piece = plan.pieces.at(index);
    if (!piece.write) {
        noteMissing(plan.input, piece.output, piece.problem);
        return Problem::Kind::None;
    }
    std::shared_ptr<PartFolder> folder;
    step(trap, 190, [&] { folder = partFolder(OutputFolderOf(piece.output)); });
    if (!folder)
        return Problem::Kind::None;
    if (const Problem lost = folder->lost()) {
        noteResult(piece, plan.input, PieceResult{lost, false, 0, true, {}});
        return Problem::Kind::None;
    }

    step(trap, 192, [&] { util::RemoveFile(piece.output); });
    if (m_stopRequested) {
        noteMissing(plan.input, piece.output, {Problem::Kind::Stopped, {}});
        return Problem::Kind::None;
    }
    const QString caption = bar ? bar->text() : QString();
    const int startValue = bar ? bar->value() : 0;
    const int fileCount = m_batch.fileCount();
    Tick tick;
    if (bar)
        tick = [&](qint64 cycle) {
            if (const auto text = runner::WaitingCaption(caption, cycle))
                bar->setText(*text);
            if (const auto value = runner::WaitingPosition(cycle, startValue, fileCount))
                bar->setValue(*value);
        };
    PieceResult result;
    step(trap, 214,
         [&] { result = WritePlannedPiece(*m_engine, *folder, plan, piece, password, tick); });
    if (bar && result.started)
        bar->setText(caption.isEmpty() ? tess::texts::ProgressBarAtRest : caption);
    noteResult(piece, plan.input, result);
    return result.problem.kind;
}

// An entry that gives no piece is reported as a run-time error, and nothing
// is written for it. False for such an entry.
bool SplitRun::reportBadEntry(Trap& trap, const PlannedPiece& piece) {
    return step(trap, 176, [&] {
        if (!piece.bounds.isValid())
            throw RuntimeError(piece.bounds.error);
    });
}

QString OutputFolderOf(const QString& output) {
    const qsizetype slash = output.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : output.left(slash);
}

PieceResult WritePlannedPiece(SplitEngine& engine, PartFolder& folder, const FilePlan& plan,
                              const PlannedPiece& piece, const QString& password,
                              const Tick& tick) {
    PieceResult result;
    if ((result.problem = folder.lost())) {
        result.notTried = true;
        return result;
    }
    PartFile part = PartFile::make(folder);
    if (part.path().isEmpty()) {
        result.problem = part.problem();
        return result;
    }
    PieceJob job;
    job.input = plan.input;
    job.password = password;
    job.firstPage = piece.bounds.firstPage;
    job.lastPage = piece.bounds.lastPage;
    job.leftOut = piece.bounds.leftOut;
    job.writePath = part.path();
    job.writeFd = part.fd();
    job.finalPath = piece.output;
    job.pageCount = plan.pages;
    job.keepBookmarks = plan.options.keepBookmarks;
    job.keepEncryption = plan.options.keepEncryption;
    job.sizeLimit = piece.sizeLimit;
    const PieceOutcome outcome = engine.writePiece(job, tick);
    result.started = outcome.started;
    Problem why = outcome.problem;
    if (!why && !outcome.landed)
        why = part.land(folder, util::GetFileName(piece.output));
    if (why) {
        // Judged while the part is still there: a folder lost or full is the
        // likeliest cause of a failure the engine could not name.
        if (MayBeTheFolder(why.kind)) {
            const bool unnamed = why.kind == Problem::Kind::WriteFailed && why.detail.isEmpty();
            if (const Problem lost = folder.check())
                why = lost;
            else if (unnamed)
                why = FailedPieceProblem(folder, piece.problem ? piece.problem : why);
        }
        part.discard(folder, &result.partLeft);
        result.problem = why;
        return result;
    }
    // A piece is there when its file is, whole: the engine's word alone is not
    // enough.
    const QFileInfo written(piece.output);
    if (!written.isFile() || written.size() == 0)
        result.problem = {Problem::Kind::WriteFailed, {}};
    else if (piece.sizeLimit > 0 && written.size() > piece.sizeLimit)
        result.oversize = written.size();
    return result;
}

void SplitRun::noteResult(const PlannedPiece& piece, const QString& input,
                          const PieceResult& result) {
    if (!result.partLeft.isEmpty())
        m_summary.partsLeft.append(result.partLeft);
    if (result.notTried) {
        noteNotTried(OutputFolderOf(piece.output), result.problem, 1, 0);
        m_summary.pieceResults.insert(PieceKey(input, piece.output), result.problem);
        return;
    }
    if (result.problem) {
        noteMissing(input, piece.output, result.problem);
        return;
    }
    m_summary.pieceResults.insert(PieceKey(input, piece.output), {});
    if (piece.problem.kind == Problem::Kind::LargerThanLimit) {
        m_summary.notedPaths.append(piece.output);
        m_summary.notedWhy.append(piece.problem);
    } else if (result.oversize > 0) {
        m_summary.notedPaths.append(piece.output);
        m_summary.notedWhy.append({Problem::Kind::LargerThanLimit, SizeText(result.oversize)});
    }
    m_summary.writtenPieces.append(piece.output);
    m_writtenBy[input].append(piece.output);
    if (piece.replacesExisting)
        m_summary.replacedExisting.append(piece.output);
    if (piece.problem.kind == Problem::Kind::ReplacesOtherPieces)
        noteReplacement(piece.problem.detail, input, piece.output);
}

// The pieces of one file, written on a worker while the window's thread plans
// the next files.
struct SplitRun::FileJob {
    FilePlan plan;
    std::shared_ptr<PartFolder> folder; // the folder of its pieces
    QString password;
    QList<std::optional<PieceResult>> results; // by piece; empty when not tried
    bool finished = false;                     // set on the window's thread
};

void SplitRun::submitFile(Trap& trap, const FilePlan& plan, const QString& password) {
    auto job = std::make_shared<FileJob>();
    job->plan = plan;
    job->password = password;
    job->results.resize(plan.pieces.size());
    job->folder = partFolder(FolderKey(plan.folder));
    bool replaces = false;
    // What the plan itself decides is settled here, in piece order, as a run
    // on this thread would report it.
    for (qsizetype k = 0; k < plan.pieces.size(); ++k) {
        const PlannedPiece& piece = plan.pieces.at(k);
        if (!reportBadEntry(trap, piece))
            continue;
        if (!piece.write) {
            job->results[k] = PieceResult();
            job->results[k]->problem = piece.problem;
            continue;
        }
        if (piece.problem.kind == Problem::Kind::ReplacesOtherPieces)
            replaces = true;
    }
    // Pieces that replace those of an earlier file must land after them.
    if (replaces)
        waitForWorkers();
    if (!m_pool) {
        m_pool = std::make_unique<QThreadPool>();
        m_waker = std::make_unique<QObject>();
    }
    m_pool->setMaxThreadCount(workers());
    m_jobsUnderWay.append(job);
    SplitEngine* engine = m_engine;
    const std::atomic<bool>* stopped = &m_stopRequested;
    QObject* waker = m_waker.get();
    m_pool->start([job, engine, stopped, waker, this] {
        for (qsizetype k = 0; k < job->plan.pieces.size() && !*stopped; ++k) {
            const PlannedPiece& piece = job->plan.pieces.at(k);
            if (!piece.write || job->results.at(k))
                continue;
            // A lost folder: the rest is counted as not tried, and nothing done.
            if (!job->folder->lost())
                util::RemoveFileNow(piece.output);
            job->results[k] =
                WritePlannedPiece(*engine, *job->folder, job->plan, piece, job->password, {});
            const Problem::Kind ended = job->results[k]->problem.kind;
            // The rest of a file that outlasted its time is not tried.
            if (ended == Problem::Kind::Stopped || ended == Problem::Kind::FileTimedOut)
                break;
        }
        engine->releaseFile(job->plan.input);
        QMetaObject::invokeMethod(
            waker,
            [job, this] {
                job->finished = true;
                ++m_filesFinished;
                if (ProgressBar* bar = m_ui.progressBar())
                    bar->setValue(
                        static_cast<int>(qint64(m_filesFinished) * 100 / qMax(1, m_fileCount)));
            },
            Qt::QueuedConnection);
    });
}

void SplitRun::waitForWorkers() {
    const auto running = [this] {
        return std::any_of(m_jobsUnderWay.cbegin(), m_jobsUnderWay.cend(),
                           [](const std::shared_ptr<FileJob>& job) { return !job->finished; });
    };
    while (running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void SplitRun::collectWorkers() {
    waitForWorkers();
    for (const std::shared_ptr<FileJob>& job : std::as_const(m_jobsUnderWay)) {
        for (qsizetype k = 0; k < job->plan.pieces.size(); ++k) {
            if (const std::optional<PieceResult>& result = job->results.at(k)) {
                noteResult(job->plan.pieces.at(k), job->plan.input, *result);
                if (result->problem.kind == Problem::Kind::FileTimedOut)
                    noteTimedOut(job->plan.input);
            }
        }
    }
    m_jobsUnderWay.clear();
}

// A file that outlasted its time limit: named once; what was written of it
// stays and is listed.
void SplitRun::noteTimedOut(const QString& input) {
    m_summary.notedPaths.append(input);
    m_summary.notedWhy.append(m_summary.missingWhy.value(m_summary.missingWhy.size() - 1));
}

void SplitRun::abandon() {
    stop();
    if (m_pool)
        m_pool->waitForDone();
}

void SplitRun::noteMissing(const QString& input, const QString& output, const Problem& why) {
    m_summary.missingPieces.append(output);
    m_summary.missingWhy.append(why);
    m_summary.pieceResults.insert(PieceKey(input, output),
                                  why ? why : Problem{Problem::Kind::WriteFailed, {}});
}

std::shared_ptr<PartFolder> SplitRun::partFolder(const QString& folder) {
    std::shared_ptr<PartFolder>& held = m_partFolders[folder];
    if (!held) {
        held = std::make_shared<PartFolder>(folder);
        if (const int removed = held->removeAbandonedParts()) {
            m_summary.notedPaths.append(folder);
            m_summary.notedWhy.append({Problem::Kind::LeftoverParts, QString::number(removed)});
        }
    }
    return held;
}

Problem SplitRun::lostFolder(const QString& folder) const {
    const std::shared_ptr<PartFolder> held = m_partFolders.value(folder);
    return held ? held->lost() : Problem();
}

void SplitRun::noteNotTried(const QString& folder, const Problem& why, int pieces, int files) {
    auto lost = std::find_if(m_summary.lostFolders.begin(), m_summary.lostFolders.end(),
                             [&](const LostFolder& one) { return one.folder == folder; });
    if (lost == m_summary.lostFolders.end()) {
        m_summary.lostFolders.append({folder, why, 0, 0});
        lost = m_summary.lostFolders.end() - 1;
    }
    lost->piecesNotTried += pieces;
    lost->filesNotTried += files;
}

void SplitRun::noteReplacement(const QString& earlier, const QString& later, const QString& piece) {
    for (Replacement& replaced : m_summary.replacements) {
        if (replaced.earlierInput == earlier && replaced.laterInput == later) {
            replaced.pieces.append(piece);
            return;
        }
    }
    m_summary.replacements.append({earlier, later, {piece}, 0});
}

void SplitRun::finish(Trap& trap) {
    // What is left of each earlier input beside the pieces that replaced some
    // of its own.
    QStringList replacedPieces;
    for (const Replacement& replaced : std::as_const(m_summary.replacements))
        replacedPieces += replaced.pieces;
    for (Replacement& replaced : m_summary.replacements) {
        const QStringList own = m_writtenBy.value(replaced.earlierInput);
        replaced.remaining =
            static_cast<int>(std::count_if(own.cbegin(), own.cend(), [&](const QString& piece) {
                return !replacedPieces.contains(piece);
            }));
    }
    ProgressBar* bar = m_ui.progressBar();
    step(trap, 234, [&] { m_ui.setBusy(false); });
    step(trap, 236, [&] {
        if (bar)
            bar->setValue(0);
    });
    step(trap, 238, [&] {
        if (bar)
            bar->setText(tess::texts::ProgressBarAtRest);
    });
    step(trap, 240, [&] { m_ui.showClosingMessage(MakeClosingMessage(m_summary)); });
}

} // namespace tess::run
