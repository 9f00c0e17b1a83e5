#pragma once

#include "engine/splitplan.h"
#include "runner/runner.h"

#include <QString>
#include <QStringList>

namespace tess {
class Trap;
class Ui;
} // namespace tess

// The split run behind "Start Splitting": every file of the list, one after
// the other, cut into pieces by pdftk, one run of the tool per piece.
namespace tess::engine {

class SplitControls;

// The tool's arguments for one piece (ToolCommand): [input, "cat",
// "first-last", "output", output] and no input; with a password ["A=" input,
// "input_pw", "PROMPT", "cat", ...] and the password and a line feed on
// standard input. Paths are given as ToolFileArgument gives them; bounds in
// their shortest decimal form.
runner::Command PieceCommand(const QString& input, double firstPage, double lastPage,
                             const QString& output, const QString& password);

// The message that closes a run: "Done." when every piece was written;
// otherwise "Done.", CR CR, "Some pieces could not be written:" and the
// missing output paths one per line (CR), at most ten, then
// "... and N more".
QString DoneMessage(const QStringList& missingPieces);

// What the last run came to, for a front end that reports it by itself.
struct SplitSummary {
    enum class End {
        NotRun,    // no run has started yet
        NoFiles,   // "No files added."
        NoFolder,  // "Folder does not exist. ..."
        Cancelled, // the custom N prompt was cancelled
        Finished,  // every file was worked on
    };
    End end = End::NotRun;
    QStringList unreadableFiles; // files whose page count was below 1
    QStringList writtenPieces;   // output paths the tool wrote
    QStringList missingPieces;   // output paths the tool did not write
    int errorReports = 0;        // error reports shown during the run
    int filesDone = 0;           // files that reached their pieces

    bool succeeded() const {
        return end == End::Finished && unreadableFiles.isEmpty() && missingPieces.isEmpty() &&
               errorReports == 0;
    }
};

// One window's split run. It reads the controls as it goes (a change made
// during a run takes effect where the run next reads it), talks to the user
// through `ui`, and reports run-time errors through the error trap of
// "PushButton2_Click", going on with the next step. A piece counts as written
// when the tool ended with status 0 and the output file exists.
class SplitRun {
public:
    SplitRun(Ui& ui, SplitControls& controls);

    // "Start Splitting". Returns when the run has ended; does nothing while a
    // run is under way (a press during a run's waits).
    void PushButton2_Click();

    // True from the start of a run until it ends.
    bool SplitBusy() const { return m_splitBusy; }

    // The last run's result; a press refused during a run leaves it alone.
    const SplitSummary& summary() const { return m_summary; }

private:
    void run(Trap& trap);
    bool splitFile(Trap& trap, int position, QString& everyN);
    void writePiece(Trap& trap, const QString& input, const QString& password, int piece,
                    int pieceCount, const SplitPiece& bounds);
    void finish(Trap& trap);
    template <typename Work> bool step(Trap& trap, int line, Work&& work);

    Ui& m_ui;
    SplitControls& m_controls;
    bool m_splitBusy = false;
    SplitSummary m_summary;
};

} // namespace tess::engine
