/*
 * Runs a split from its button. It checks the file list and the output folder, then, for each
 * listed file, gets a password and the every-N answer when needed, reads the page count, plans the
 * pieces and runs the tool once per piece. It ends by resetting the progress bar and reporting
 * missing pieces. Each action goes through step, which hands it to the Trap with its number and
 * counts a failed one in m_summary. That summary is reset per click and records how the run ended
 * and which files and pieces were read, written or missed.
 */
#include "engine/splitrun.h"

#include "engine/naming.h"
#include "engine/pagecount.h"
#include "engine/splitcontrols.h"
#include "engine/texts.h"
#include "util/errortrap.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/texts.h"
#include "util/ui.h"

#include <algorithm>

namespace tess::engine {

namespace {

// How many missing pieces the closing message names before it counts the rest.
constexpr int MissingPiecesShown = 10;

// The run's children have no windows; the style is kept for the record.
constexpr int HiddenWindow = 0;

// Clears the busy flag however the run ends.
class BusyFlag {
public:
    // The flag is set on construction and cleared by the destructor, so it is cleared even when
    // run returns early or throws.
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

runner::Command PieceCommand(const QString& input, double firstPage, double lastPage,
                             const QString& output, const QString& password) {
    const QString range = util::ShortestDecimal(firstPage) + u'-' + util::ShortestDecimal(lastPage);
    return ToolCommand(
        input, password,
        {QStringLiteral("cat"), range, QStringLiteral("output"), ToolFileArgument(output)});
}

QString DoneMessage(const QStringList& missingPieces) {
    if (missingPieces.isEmpty())
        return texts::Done;
    // Lines are joined with carriage returns; with 13 missing pieces the first 10 paths are
    // listed, then AndMore(3).
    QString message = texts::Done + QStringLiteral("\r\r") + texts::SomePiecesMissing;
    for (const QString& path :
         missingPieces.first(std::min<qsizetype>(missingPieces.size(), MissingPiecesShown)))
        message += u'\r' + path;
    if (missingPieces.size() > MissingPiecesShown)
        message +=
            u'\r' + texts::AndMore(static_cast<int>(missingPieces.size()) - MissingPiecesShown);
    return message;
}

SplitRun::SplitRun(Ui& ui, SplitControls& controls) : m_ui(ui), m_controls(controls) {}

// True when the work completed; on failure one error report is counted and the caller decides
// whether to skip what depends on it.
template <typename Work> bool SplitRun::step(Trap& trap, int line, Work&& work) {
    if (trap.step(line, std::forward<Work>(work)))
        return true;
    ++m_summary.errorReports;
    return false;
}

void SplitRun::PushButton2_Click() {
    Trap trap(m_ui, Procedure::PushButton2Click);
    trap.enter(100);
    // A click that arrives while a run is under way returns without starting another.
    if (m_splitBusy)
        return;
    trap.enter(102);
    const BusyFlag busy(m_splitBusy);
    m_summary = SplitSummary();
    run(trap);
    trap.enter(246);
}

void SplitRun::run(Trap& trap) {
    bool empty = false;
    step(trap, 104, [&] { empty = m_controls.listCount() == 0; });
    if (empty) {
        m_summary.end = SplitSummary::End::NoFiles;
        step(trap, 244, [&] { m_ui.showMessage(texts::NoFilesAdded); });
        return;
    }
    bool folder = false;
    step(trap, 106, [&] { folder = util::IsFolder(m_controls.text1()); });
    if (!folder) {
        m_summary.end = SplitSummary::End::NoFolder;
        step(trap, 242, [&] { m_ui.showMessage(texts::FolderDoesNotExist); });
        return;
    }

    // A failed read leaves 0 files, so the loop is skipped but finish still resets the bar and
    // shows the message.
    int fileCount = 0;
    step(trap, 108, [&] { fileCount = m_controls.listCount(); });
    QString everyN; // belongs to this run only
    m_summary.end = SplitSummary::End::Finished;
    // Only a shrunken list or a cancelled N prompt leaves the loop; finish runs after it either
    // way.
    for (int position = 1; position <= fileCount; ++position) {
        if (!splitFile(trap, position, everyN))
            break;
    }
    finish(trap);
}

// One file of the list. False when the run must leave the file loop.
bool SplitRun::splitFile(Trap& trap, int position, QString& everyN) {
    // Entries removed during the run: the loop ends with the list.
    if (position > m_controls.listCount())
        return false;
    QString input;
    // A file whose entry cannot be read is skipped, and the run moves on to the next position.
    if (!step(trap, 110, [&] { input = m_controls.listItem(position); }))
        return true;
    step(trap, 112, [&] {
        // Whole-number arithmetic: the 29th of 100 files is at 29, not 28.999...
        const int value = static_cast<int>(qint64(position) * 100 / m_controls.listCount());
        if (ProgressBar* bar = m_ui.progressBar())
            bar->setValue(value);
    });
    step(trap, 114, [&] {
        if (ProgressBar* bar = m_ui.progressBar())
            bar->setText(texts::Processing + util::GetFileName(input));
    });
    step(trap, 116, [&] { m_ui.yield(); });
    step(trap, 118, [&] { m_ui.setBusy(true); });

    QString password;
    trap.enter(136);
    bool askPassword = false;
    // Only check1 equal to 1 prompts; otherwise the file is opened with an empty password.
    step(trap, 138, [&] { askPassword = m_controls.check1() == 1; });
    if (askPassword)
        step(trap, 140, [&] {
            password = m_ui.inputBox(texts::PasswordPrompt(input), texts::PasswordTitle, QString());
        });

    // With neither mode selected the run splits by fixed number.
    bool byRange = false;
    step(trap, 142, [&] { byRange = m_controls.option2() && !m_controls.option1(); });
    if (!byRange) {
        bool cancelled = false;
        step(trap, 142, [&] {
            // If the step itself fails, cancelled stays false and the file goes on, so the plan
            // step below may then fail in ReadEveryN instead.
            cancelled = !ChooseEveryN(m_ui, m_controls.combo1(), everyN, &trap).has_value();
        });
        if (cancelled) {
            m_summary.end = SplitSummary::End::Cancelled;
            return false;
        }
    }

    int pageCount = 0;
    step(trap, 156, [&] { pageCount = GetPageCount(input, password); });
    trap.enter(158);
    if (pageCount < 1) {
        m_summary.unreadableFiles.append(input);
        step(trap, 226, [&] { m_ui.showMessage(texts::UnableToRead(input)); });
        trap.enter(228);
        return true;
    }
    trap.enter(160);

    // A plan that cannot be made gives no pieces: nothing is ever written
    // with bounds the user did not ask for.
    Plan plan;
    step(trap, 162, [&] {
        plan = byRange ? PlanRanges(m_controls.text2()) : PlanEveryN(pageCount, ReadEveryN(everyN));
    });
    // Counted once the page count is read, even when the plan step failed and the loop below
    // writes nothing.
    ++m_summary.filesDone;
    trap.enter(172);
    for (qsizetype k = 0; k < plan.size(); ++k) {
        writePiece(trap, input, password, static_cast<int>(k + 1), static_cast<int>(plan.size()),
                   plan.at(k));
        trap.enter(224);
    }
    return true;
}

void SplitRun::writePiece(Trap& trap, const QString& input, const QString& password, int piece,
                          int pieceCount, const SplitPiece& bounds) {
    ProgressBar* bar = m_ui.progressBar();
    step(trap, 174, [&] {
        if (bar)
            bar->setText(texts::PieceCaption(piece, pieceCount));
    });
    // An entry that gives no piece is reported here, and nothing is written
    // for it.
    if (!step(trap, 176, [&] {
            // Throwing inside the step hands the entry's message to the trap and counts an error
            // report; such a piece joins neither the written nor the missing list.
            if (!bounds.isValid())
                throw RuntimeError(bounds.error);
        }))
        return;
    QString output;
    if (!step(trap, 190,
              [&] { output = m_controls.text1() + u'/' + MakePieceName(input, bounds.number); }))
        return;
    // Removing any earlier file first keeps an old one from passing the existence check below; the
    // step's result is not checked, so the piece is still attempted.
    step(trap, 192, [&] { util::RemoveFile(output); });
    runner::Command command;
    if (!step(trap, 206, [&] {
            command = PieceCommand(input, bounds.firstPage, bounds.lastPage, output, password);
        }))
        return;
    // Stays -1 when the step fails, so the piece is then counted as missing.
    int status = -1;
    step(trap, 214, [&] {
        status =
            runner::RunAndWaitProgress(command, HiddenWindow, bar, bar ? bar->text() : QString(),
                                       bar ? bar->value() : 0, m_controls.listCount());
    });
    // The tool's word alone is not enough: a piece is there when the file is.
    if (status == 0 && util::FileExists(output))
        m_summary.writtenPieces.append(output);
    else
        m_summary.missingPieces.append(output);
}

void SplitRun::finish(Trap& trap) {
    ProgressBar* bar = m_ui.progressBar();
    // Each reset is its own step, so one failing does not skip the others or the closing message.
    step(trap, 234, [&] { m_ui.setBusy(false); });
    step(trap, 236, [&] {
        if (bar)
            bar->setValue(0);
    });
    step(trap, 238, [&] {
        if (bar)
            bar->setText(tess::texts::ProgressBarAtRest);
    });
    step(trap, 240, [&] { m_ui.showMessage(DoneMessage(m_summary.missingPieces)); });
}

} // namespace tess::engine
