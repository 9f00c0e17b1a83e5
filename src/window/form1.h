// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/fallback.h"
#include "filelist/filelistmodel.h"
#include "pages/marker.h"
#include "run/checks.h"
#include "run/splitrun.h"
#include "window/donenotice.h"
#include "window/othermode.h"
#include "window/windowbatch.h"
#include "window/windowui.h"

#include <QCursor>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tess {
class Trap;
}

namespace tess::window {

class CaptionProgressBar;
class FileListView;

// The main window: every control of the program, the start-up sequence
// (Form_Load), the settings written at every change, the handlers of its
// buttons, the hover pointers and the end of the program. The controls are
// the state: the split run reads them live through the window's batch
// (WindowBatch), and the core's procedures reach the user through the
// window's dialogs (WindowUi).
class Form1 : public QWidget {
    Q_OBJECT

public:
    // Ends the program with a status. The default (EndProgram) leaves at once
    // without unwinding, so a pdftk child under way is not killed and
    // finishes the piece it is writing.
    using ExitFunction = std::function<void(int)>;

    // Window pointer shapes.
    enum Pointer { DefaultPointer = 0, BusyPointer = 11, HandPointer = 99 };

    // The controls, by their names.
    struct Controls {
        QPushButton* PushButton1 = nullptr; // "Add PDF File(s)"
        QPushButton* PushButton2 = nullptr; // "Start Splitting"
        QPushButton* PushButton3 = nullptr; // "Help"
        QPushButton* PushButton4 = nullptr; // "Add All PDF File(s) In Folder"
        QPushButton* PushButton5 = nullptr; // "Load Sample/Example Files"
        QPushButton* PushButton6 = nullptr; // "Clear List"
        QPushButton* PushButton7 = nullptr; // "..."
        QPushButton* PushButton8 = nullptr; // "What is this feature?"
        FileListView* ListView1 = nullptr;
        QGroupBox* Frame1 = nullptr;
        QGroupBox* Frame3 = nullptr;
        QGroupBox* Frame4 = nullptr;
        QCheckBox* Check1 = nullptr;
        QRadioButton* Option1 = nullptr;
        QRadioButton* Option2 = nullptr;
        QComboBox* Combo1 = nullptr;
        QLineEdit* Text1 = nullptr;
        QLineEdit* Text2 = nullptr;
        CaptionProgressBar* ProgressBar1 = nullptr;
        // In the place of "Preview" while a run is under way.
        QPushButton* StopButton = nullptr;
        // Which engine splits, beside "Split By Fixed Number".
        QLabel* EngineLabel = nullptr;
        QComboBox* EngineCombo = nullptr;
        // The third split mode, below "Split By Range": its option, the kind
        // (bookmark level, size limit, equal parts) and the value.
        QRadioButton* Option3 = nullptr;
        QComboBox* OtherCombo = nullptr;
        QLineEdit* OtherValue = nullptr;
        QCheckBox* OtherExpression = nullptr; // the text sought is a regular expression
        // "Options..." right of the output folder's "...".
        QPushButton* OptionsButton = nullptr;
        // "Preview" right of "Start Splitting"; Stop takes its place during a
        // run.
        QPushButton* PreviewButton = nullptr;
    };

    // `ui` answers the core's questions; the window's own dialogs when null.
    explicit Form1(QWidget* parent = nullptr, ExitFunction exitFunction = {},
                   std::unique_ptr<WindowUi> ui = nullptr);
    ~Form1() override;

    // The start-up sequence; run once before the window is first shown.
    // Failures are reported and the sequence goes on.
    void Form_Load();

    const Controls& controls() const { return m_controls; }
    tess::filelist::FileListModel& fileList() { return *m_list; }
    const tess::filelist::FileListModel& fileList() const { return *m_list; }
    WindowUi& ui() { return *m_ui; }
    const WindowBatch& batch() const { return m_batch; }
    // The window-wide last folder shared by both folder pickers.
    const QString& lastFolder() const { return m_lastFolder; }
    // The window's pointer (DefaultPointer, BusyPointer or HandPointer).
    int mousePointer() const { return m_pointer; }
    bool SplitBusy() const;

    // Handlers.
    void Combo1_Click();
    void Option1_Click();
    void Option2_Click();
    void Text1_Change();
    void Text2_Change();
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    // Ctrl+Z: puts back what the latest Delete or "Clear List" took.
    void UndoRemoval();
    void PushButton7_Click();
    void PushButton8_Click();
    // Stop (or Escape) during a run.
    void StopButton_Click();
    // A new engine chosen: kept in the settings at once.
    void EngineCombo_Click();
    // The third mode: chosen, its kind changed, its value changed; each is
    // kept in the settings at once.
    void Option3_Click();
    void OtherCombo_Click();
    void OtherValue_Change();
    void OtherExpression_Click();
    // "Options...": the naming pattern, bookmarks kept, the size unit.
    void OptionsButton_Click();
    // "Preview": the plan of the whole batch, nothing written.
    void PreviewButton_Click();
    void PushButton_MouseMove();
    void Form_MouseMove();
    void ListView1_OLEDragDrop(const QStringList& droppedPaths);
    void Form_Unload();

    // The desktop notice of a long run's end.
    DoneNotice& doneNotice() { return m_notice; }

    // The N typed for the last preview, if it still serves.
    std::optional<double> previewEveryN() const { return m_previewEveryN; }
    // The files cut by hand in the preview, while the list and the mode
    // stay as they were then; else none.
    QHash<QString, plan::PageCuts> handCuts() const;

    // The third mode as chosen: nothing when it is not; when its value
    // cannot be used (made so during a run), the value the run was started
    // with.
    std::optional<tess::plan::SplitMode> otherMode() const;

    // The options of the options dialog, as the window holds them.
    const QString& namePattern() const { return m_namePattern; }
    bool keepBookmarks() const { return m_keepBookmarks; }
    SizeUnit sizeUnit() const { return m_sizeUnit; }
    tess::plan::ExistingPolicy existing() const { return m_existing; }
    bool keepEncryption() const { return m_keepEncryption; }
    const tess::plan::AtMarks& markOptions() const { return m_markOptions; }

    // The program's end: removes the private working folder and leaves the
    // process at once with `status`, running no destructor.
    static void EndProgram(int status);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createListButtons();
    void createPasswordFrame();
    void createSplitFrame();
    void createOutputFrame();
    void createRunControls();
    void fitToScreen();
    void followPalette();
    // A push button showing `caption`, the first letter of `key` in it its
    // access key.
    QPushButton* makeButton(QWidget* parent, const QString& caption, QStringView key,
                            const QString& tip);
    QGroupBox* makeFrame(const QString& caption);
    void addShortcuts();
    QWidget* boxOfOption(QObject* option) const;
    QString engineInUse();
    void restoreDesignedSettings(Trap& trap);
    void setTabOrder();
    void connectHandlers();
    void setPointer(int pointer);
    void loadHandPointer();
    void setOption(QRadioButton* option, bool value);
    void writeOptions();
    OtherKind otherKind() const;
    bool otherExpression() const;
    void restoreMarkOptions();
    void storeMarkOptions(const tess::plan::AtMarks& marks);
    QString storedOtherValue(OtherKind kind) const;
    void showOtherValidity();
    bool checkOtherValue();
    tess::engine::SplitEngine& chosenEngine();
    bool isBusy() const;
    bool checkEveryNEntry();
    void focusControl(tess::run::BatchCheck::Field field);
    void setBusy(bool busy);
    // The mode of a preview: nothing when the user cancelled the N prompt.
    std::optional<tess::plan::SplitMode> previewMode();
    void restoreAdditions();

    Controls m_controls;
    tess::filelist::FileListModel* m_list = nullptr;
    std::unique_ptr<WindowUi> m_ui;
    DoneNotice m_notice{this};
    NoticeUi m_runUi{*m_ui, m_notice};
    WindowBatch m_batch{*this};
    tess::engine::PdftkWithFallback m_pdftk;
    tess::pages::Marker m_marker;
    std::atomic<bool> m_previewStop = false;
    tess::engine::QpdfEngine m_builtin;
    tess::run::SplitRun m_splitRun;
    ExitFunction m_exit;
    QString m_lastFolder;
    int m_pointer = DefaultPointer;
    bool m_skinned = false;
    QString m_namePattern;
    bool m_keepBookmarks = false;
    SizeUnit m_sizeUnit = SizeUnit::MB;
    tess::plan::ExistingPolicy m_existing = tess::plan::ExistingPolicy::Replace;
    bool m_keepEncryption = false;
    tess::plan::AtMarks m_markOptions; // the options dialog's part of the modes reading pages
    // The third mode as checked when the run began: what a value made
    // unusable during the run stands for.
    std::optional<tess::plan::SplitMode> m_checkedOther;
    // The N typed for the last preview, while the list and the mode are
    // unchanged.
    std::optional<double> m_previewEveryN;
    QHash<QString, plan::PageCuts> m_handCuts;
    std::optional<plan::SplitMode> m_handCutsMode; // the mode they were cut in
    // The engine of the preview under way, if any.
    tess::engine::SplitEngine* m_previewEngine = nullptr;
    QCursor m_hand{Qt::PointingHandCursor};
};

} // namespace tess::window
