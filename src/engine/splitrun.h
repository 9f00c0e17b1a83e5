#pragma once

#include "engine/plan.h"
#include "engine/problem.h"
#include "engine/splitengine.h"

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
namespace tess::engine {

class SplitControls;
class SplitEngine;

// How writing one planned piece went.
struct PieceResult {
    Problem problem; // none when the piece stands whole under its name
    bool started = false;
    qint64 oversize = 0; // the written size when over the piece's limit
};

// Writes one planned piece whole: under a hidden temporary name beside its
// output, renamed into place once the engine reports it complete; whatever
// fails leaves no file behind. Touches nothing of the window, so it runs on
// any thread the engine allows.
PieceResult WritePlannedPiece(SplitEngine& engine, const FilePlan& plan, const PlannedPiece& piece,
                              const QString& password, const Tick& tick);

// Pieces of one input that a later input of the same name replaced.
struct Replacement {
    QString earlierInput;
    QString laterInput;
    QStringList pieces; // the earlier input's pieces that were replaced
    int remaining = 0;  // the earlier input's pieces still in place beside them
};

// What the last run came to, for a front end that reports it by itself.
struct SplitSummary {
    enum class End {
        NotRun,    // no run has started yet
        NoFiles,   // "No files added."
        NoFolder,  // "Folder does not exist. ..."
        Cancelled, // the custom N prompt was cancelled
        Stopped,   // the user stopped the run
        Finished,  // every file was worked on
    };
    End end = End::NotRun;
    QStringList unreadableFiles;  // files whose page count was below 1
    QList<Problem> unreadableWhy; // the reason of each, in the same order
    QStringList writtenPieces;    // output paths written whole
    QStringList missingPieces;    // output paths not written
    QList<Problem> missingWhy;    // the reason of each, in the same order
    QList<Replacement> replacements;
    QStringList builtinFiles;  // split by the built-in engine in place of pdftk
    QStringList unsplitFiles;  // readable files that gave no pieces
    QList<Problem> unsplitWhy; // the reason of each, in the same order
    QStringList notedPaths;    // files and pieces written with something to know
    QList<Problem> notedWhy;   // what, in the same order
    int errorReports = 0;      // error reports shown during the run
    int filesDone = 0;         // files that reached their pieces

    bool succeeded() const {
        return end == End::Finished && unreadableFiles.isEmpty() && missingPieces.isEmpty() &&
               replacements.isEmpty() && unsplitFiles.isEmpty() && notedPaths.isEmpty() &&
               errorReports == 0;
    }
};

// The message that closes a run: "Done." (or, for a stopped run, how many
// pieces were written), then, each after an empty line, the pieces not
// written with their reasons (at most ten, then "... and N more"), and the
// pieces that a later input of the same name replaced, the files that gave
// no pieces and what else there is to know (a page over the size asked for).
QString DoneMessage(const SplitSummary& summary);

// The "Unable to read: " message of a file, with a line that gives the
// reason when it is known.
QString UnreadableMessage(const QString& input, const Problem& why);

// One window's split run. It reads the controls as it goes (a change made
// during a run takes effect where the run next reads it), talks to the user
// through `ui`, works through `engine`, and reports run-time errors through
// the error trap of "PushButton2_Click", going on with the next step. Each
// file is planned before its first piece is written; a piece that would
// replace an input of the batch is never written.
class SplitRun {
public:
    SplitRun(Ui& ui, SplitControls& controls, SplitEngine& engine);
    ~SplitRun();

    // "Start Splitting". Returns when the run has ended; does nothing while a
    // run is under way (a press during a run's waits).
    void PushButton2_Click();

    // True from the start of a run until it ends.
    bool SplitBusy() const { return m_splitBusy; }

    // Stops the run under way: the piece being written is abandoned (its
    // tool ended, its partial file removed) and no further piece is begun.
    // The closing message says the run was stopped.
    void stop();

    // The engine of the next run; ignored while a run is under way.
    void setEngine(SplitEngine& engine);

    // How many files an in-process engine splits at once, on worker threads
    // (0: one per processor core). The pieces, their names and the closing
    // message are those of one file at a time.
    void setJobs(int jobs) { m_jobs = jobs; }

    // Stops the run and waits until no worker writes any more (the window is
    // closing): every partial piece is removed.
    void abandon();

    // The last run's result; a press refused during a run leaves it alone.
    const SplitSummary& summary() const { return m_summary; }

private:
    void run(Trap& trap);
    bool splitFile(Trap& trap, int position, QString& everyN, BatchPlanner& planner);
    void writePiece(Trap& trap, const QString& password, FilePlan& plan, qsizetype index,
                    BatchPlanner& planner);
    bool reportBadEntry(Trap& trap, const PlannedPiece& piece);
    struct FileJob;
    void submitFile(Trap& trap, const FilePlan& plan, const QString& password);
    void waitForWorkers();
    void collectWorkers();
    void noteMissing(const QString& output, const Problem& why);
    void noteResult(const PlannedPiece& piece, const QString& input, const PieceResult& result);
    void noteReplacement(const QString& earlier, const QString& later, const QString& piece);
    void finish(Trap& trap);
    template <typename Work> bool step(Trap& trap, int line, Work&& work);

    Ui& m_ui;
    SplitControls& m_controls;
    SplitEngine* m_engine;
    bool m_splitBusy = false;
    std::atomic<bool> m_stopRequested = false;
    int m_jobs = 0;
    int m_fileCount = 0;
    int m_filesFinished = 0;
    std::unique_ptr<QThreadPool> m_pool;
    std::unique_ptr<QObject> m_waker; // receives the workers' ends on this thread
    QList<std::shared_ptr<FileJob>> m_jobsUnderWay;
    SplitSummary m_summary;
    QHash<QString, QStringList> m_writtenBy;  // input -> pieces written this run
    std::optional<QString> m_passwordForRest; // the user's password for every file left
};

} // namespace tess::engine
