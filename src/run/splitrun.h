// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/piecefile.h"
#include "engine/splitengine.h"
#include "plan/batchplanner.h"
#include "plan/problem.h"
#include "run/pagemarker.h"
#include "run/passwords.h"
#include "run/summary.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class QObject;
class QThreadPool;

namespace tess {
class Trap;
class Ui;
} // namespace tess

// The split run behind "Start Splitting": every file of the list, one after
// the other, planned and then cut into pieces by the engine.
namespace tess::run {

class BatchSource;
class MarksAhead;

// How writing one planned piece went.
struct PieceResult {
    plan::Problem problem; // none when the piece stands whole under its name
    bool started = false;
    qint64 oversize = 0;   // the written size when over the piece's limit
    bool notTried = false; // its folder was lost before it was begun
    QString partLeft;      // its temporary file, when that could not be removed
};

// Writes one planned piece whole: under a hidden temporary name in
// `folder`, the piece's output folder, renamed into place once the engine
// reports it complete; whatever fails leaves no file behind, or names what
// it could not remove. Nothing is tried in a folder that is lost. Touches
// nothing of the window, so it runs on any thread the engine allows.
PieceResult WritePlannedPiece(engine::SplitEngine& engine, engine::PartFolder& folder,
                              const plan::FilePlan& plan, const plan::PlannedPiece& piece,
                              const QString& password, const engine::Tick& tick);

// The output folder of the piece written at `output`.
QString OutputFolderOf(const QString& output);

// One front end's split run. It reads the batch as it goes (a change made
// during a run takes effect where the run next reads it), talks to the user
// through `ui`, works through `engine`, and reports run-time errors through
// the error trap of "Start Splitting", going on with the next step. Each
// file is planned before its first piece is written; a piece that would
// replace an input of the batch is never written.
class SplitRun {
public:
    SplitRun(Ui& ui, BatchSource& batch, engine::SplitEngine& engine);
    ~SplitRun();

    // Splits the batch. Returns when the run has ended; does nothing while a
    // run is under way (a press during a run's waits).
    void start();

    // True from the start of a run until it ends.
    bool busy() const { return m_busy; }

    // Stops the run under way: the piece being written is abandoned (its
    // tool ended, its partial file removed) and no further piece is begun.
    // The closing message says the run was stopped.
    void stop();

    // The engine of the next run; ignored while a run is under way.
    void setEngine(engine::SplitEngine& engine);

    // How many files an in-process engine splits at once, on worker threads,
    // and how many files' pages are read at once for the modes that cut
    // where the pages say so (0: one per processor core). The pieces, their
    // names and the closing message are those of one file at a time.
    void setJobs(int jobs) { m_jobs = jobs; }

    // What reads the pages for the modes that cut where the pages say so;
    // without one such files are not split.
    void setMarker(PageMarker* marker) { m_marker = marker; }

    // Stops the run and waits until no worker writes any more (the window is
    // closing): every partial piece is removed.
    void abandon();

    // Passwords typed before the run (for a preview): they serve the next
    // run, which asks for the rest.
    void givePasswords(const PasswordBook& passwords) { m_givenPasswords = passwords; }

    // The last run's result; a press refused during a run leaves it alone.
    const SplitSummary& summary() const { return m_summary; }

private:
    void run(Trap& trap);
    bool splitFile(Trap& trap, int position, plan::BatchPlanner& planner);
    void showFile(Trap& trap, int position, const QString& input);
    void readAhead(int position, const QString& input, const plan::SplitMode& mode);
    void heardPage(const QString& input, int page, int pages);
    int workers() const;
    QString askPassword(Trap& trap, const QString& input);
    std::optional<plan::SplitMode> chooseMode(Trap& trap);
    bool countPages(Trap& trap, const QString& input, const QString& password,
                    engine::PageCount& count);
    bool takePlan(const plan::FilePlan& plan, const engine::PageCount& count);
    // The kind of the piece's problem: FileTimedOut ends the file.
    plan::Problem::Kind writePiece(Trap& trap, const QString& password, plan::FilePlan& plan,
                                   qsizetype index, plan::BatchPlanner& planner);
    bool reportBadEntry(Trap& trap, const plan::PlannedPiece& piece);
    struct FileJob;
    void submitFile(Trap& trap, const plan::FilePlan& plan, const QString& password);
    void waitForWorkers();
    void collectWorkers();
    void noteTimedOut(const QString& input);
    void noteMissing(const QString& input, const QString& output, const plan::Problem& why);
    void noteResult(const plan::PlannedPiece& piece, const QString& input,
                    const PieceResult& result);
    void noteReplacement(const QString& earlier, const QString& later, const QString& piece);
    // The output folder `folder` held open for this run; opened, and rid of
    // what ended runs left there, on first use.
    std::shared_ptr<engine::PartFolder> partFolder(const QString& folder);
    // A folder of this run that is lost (none if it was never opened).
    plan::Problem lostFolder(const QString& folder) const;
    void noteNotTried(const QString& folder, const plan::Problem& why, int pieces, int files);
    void finish(Trap& trap);
    template <typename Work> bool step(Trap& trap, int line, Work&& work);

    Ui& m_ui;
    BatchSource& m_batch;
    engine::SplitEngine* m_engine;
    PageMarker* m_marker = nullptr;
    bool m_busy = false;
    std::atomic<bool> m_stopRequested = false;
    int m_jobs = 0;
    int m_fileCount = 0;
    int m_filesFinished = 0;
    std::unique_ptr<QThreadPool> m_pool;
    std::unique_ptr<QObject> m_waker;    // receives the workers' ends on this thread
    std::unique_ptr<MarksAhead> m_ahead; // reads the next files' pages, during a run
    QList<std::shared_ptr<FileJob>> m_jobsUnderWay;
    SplitSummary m_summary;
    QHash<QString, QStringList> m_writtenBy; // input -> pieces written this run
    QHash<QString, std::shared_ptr<engine::PartFolder>> m_partFolders; // by OutputFolderOf
    PasswordBook m_passwords;      // what the user typed in this run
    PasswordBook m_givenPasswords; // typed for a preview, for the next run
    QString m_everyN;              // the N the user typed in this run
};

} // namespace tess::run
