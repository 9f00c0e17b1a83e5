#include "window/form1.h"

#include "engine/enginekind.h"
#include "filelist/addfiles.h"
#include "filelist/folderscan.h"
#include "filelist/samples.h"
#include "plan/naming.h"
#include "plan/texts.h"
#include "run/batchplan.h"
#include "run/everyn.h"
#include "run/passwords.h"
#include "run/texts.h"
#include "util/apptitle.h"
#include "util/errortrap.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/texts.h"
#include "window/filelistview.h"
#include "window/folderpicker.h"
#include "window/optionsdialog.h"
#include "window/passwordbox.h"
#include "window/previewdialog.h"
#include "window/progressbar.h"
#include "window/skin.h"
#include "window/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace tess::window {

namespace {

using tess::util::Setting;

// Positions are designed in twips; 15 twips make one pixel at 96 dots per inch.
int px(int twips) {
    return qRound(twips / 15.0);
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

QFont arialBold(double pointSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

// The hand pointer's picture, beside the program.
const QString HandPictureName = QStringLiteral("HAND-M.CUR");

// The hot spot of the first picture of a .cur file (bytes 10 to 13 of the
// file, little-endian); the centre when the file does not give one.
QPoint cursorHotSpot(const QByteArray& bytes, const QSize& size) {
    if (bytes.size() >= 14 && bytes[2] == 2 && bytes[3] == 0) {
        const auto word = [&](int at) {
            return int(quint8(bytes[at])) | (int(quint8(bytes[at + 1])) << 8);
        };
        return QPoint(word(10), word(12));
    }
    return QPoint(size.width() / 2, size.height() / 2);
}

// A stored Boolean for an option button, or the start-up's failure.
bool storedBool(Setting setting) {
    const auto value = util::ReadBoolSetting(setting);
    if (!value)
        throw RuntimeError(texts::TypeMismatch);
    return *value;
}

// The engine list's entries by the index the window keeps: pdftk first.
int EngineIndex(tess::engine::EngineKind kind) {
    return kind == tess::engine::EngineKind::Builtin ? 1 : 0;
}
tess::engine::EngineKind EngineAt(int index) {
    return index == 1 ? tess::engine::EngineKind::Builtin : tess::engine::EngineKind::Pdftk;
}

} // namespace

Form1::Form1(QWidget* parent, ExitFunction exitFunction, std::unique_ptr<WindowUi> ui)
    : QWidget(parent), m_list(new tess::filelist::FileListModel(this)),
      m_ui(ui ? std::move(ui) : std::make_unique<WindowUi>()), m_splitRun(*m_ui, m_batch, m_pdftk),
      m_exit(exitFunction ? std::move(exitFunction) : ExitFunction(&Form1::EndProgram)) {
    createControls();
    m_ui->attach(
        this, m_controls.ProgressBar1, [this](bool busy) { setBusy(busy); },
        [this] { return isBusy(); });
    setTabOrder();
    connectHandlers();
    m_controls.ListView1->setFocus();
}

Form1::~Form1() = default;

void Form1::createControls() {
    setFixedSize(px(8040), px(8730));
    // Nothing moves with the window's size, so it offers no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(arialBold(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    // Captions on the white background stay dark, also under a dark scheme
    // whose own text colour is light.
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    setMouseTracking(true);

    createListButtons();
    createPasswordFrame();
    createSplitFrame();
    createOutputFrame();
    createRunControls();
    // Before start-up restores the split mode, "Split By Range" is chosen.
    m_controls.Option2->setChecked(true);
}

QPushButton* Form1::makeButton(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setFont(arialBold(11.25));
    button->setMouseTracking(true);
    button->installEventFilter(this);
    return button;
}

QGroupBox* Form1::makeFrame(const QString& caption) {
    auto* frame = new QGroupBox(caption, this);
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    return frame;
}

namespace {

// A small button added in free space beside the designed controls.
QToolButton* makeToolButton(QWidget* parent, const QString& caption, const QString& tip) {
    auto* tool = new QToolButton(parent);
    tool->setText(caption);
    tool->setFont(arialBold(9));
    tool->setToolTip(tip);
    return tool;
}

} // namespace

// "Help", the list and the four buttons below it.
void Form1::createListButtons() {
    Controls& c = m_controls;
    c.PushButton3 = makeButton(this, texts::HelpCaption);
    place(c.PushButton3, 120, 120, 7800, 405);

    c.ListView1 = new FileListView(
        m_list, [this] { return isBusy(); }, this);
    // The column appears when start-up creates it.
    c.ListView1->header()->setVisible(false);
    place(c.ListView1, 120, 630, 7800, 2300);

    c.PushButton1 = makeButton(this, texts::AddFilesCaption);
    place(c.PushButton1, 120, 3010, 3840, 405);
    c.PushButton4 = makeButton(this, texts::AddFolderCaption);
    place(c.PushButton4, 4080, 3010, 3840, 405);
    c.PushButton6 = makeButton(this, texts::ClearListCaption);
    place(c.PushButton6, 120, 3520, 3840, 405);
    c.PushButton5 = makeButton(this, texts::SamplesCaption);
    place(c.PushButton5, 4080, 3520, 3840, 405);
}

// "Password Option", with "Options..." in its free space.
void Form1::createPasswordFrame() {
    Controls& c = m_controls;
    c.Frame1 = makeFrame(texts::PasswordFrameCaption);
    place(c.Frame1, 120, 3975, 7800, 735);
    c.Check1 = new QCheckBox(texts::PasswordCheckCaption, c.Frame1);
    place(c.Check1, 240, 300, 6375, 255);
    c.OptionsButton = makeToolButton(c.Frame1, texts::OptionsCaption, texts::OptionsToolTip);
    place(c.OptionsButton, 6690, 285, 990, 300);
}

// "Split Options": the designed two modes, the engine and the third mode.
void Form1::createSplitFrame() {
    Controls& c = m_controls;
    c.Frame4 = makeFrame(texts::SplitFrameCaption);
    place(c.Frame4, 120, 4770, 7800, 1905);
    c.Option1 = new QRadioButton(texts::FixedNumberCaption, c.Frame4);
    place(c.Option1, 240, 300, 4215, 240);
    c.Combo1 = new QComboBox(c.Frame4);
    c.Combo1->setEditable(false);
    c.Combo1->setMaxVisibleItems(texts::Combo1Entries.size());
    place(c.Combo1, 480, 600, 6840, 345);
    c.Option2 = new QRadioButton(texts::RangeCaption, c.Frame4);
    place(c.Option2, 240, 1100, 4215, 240);
    c.Text2 = new QLineEdit(texts::Text2Initial, c.Frame4);
    place(c.Text2, 480, 1400, 4320, 345);
    c.PushButton8 = makeButton(c.Frame4, texts::RangeHelpCaption);
    place(c.PushButton8, 4920, 1395, 2370, 345);

    // The engine choice sits in the free space right of "Split By Fixed
    // Number", so every designed control keeps its place.
    c.EngineLabel = new QLabel(texts::EngineCaption, c.Frame4);
    place(c.EngineLabel, 4560, 285, 780, 270);
    c.EngineLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.EngineCombo = new QComboBox(c.Frame4);
    c.EngineCombo->addItems(texts::EngineEntries);
    c.EngineCombo->setToolTip(texts::EngineToolTip);
    c.EngineLabel->setBuddy(c.EngineCombo);
    place(c.EngineCombo, 5400, 255, 1920, 300);

    // The third mode sits right of "Split By Range", in the same exclusive
    // choice; its kind list reads as its caption.
    c.Option3 = new QRadioButton(c.Frame4);
    c.Option3->setAccessibleName(texts::OtherModeName);
    c.Option3->setToolTip(texts::OtherModeToolTip);
    place(c.Option3, 4560, 1100, 270, 240);
    c.OtherCombo = new QComboBox(c.Frame4);
    c.OtherCombo->addItems(OtherKindEntries(m_sizeUnit));
    c.OtherCombo->setCurrentIndex(int(OtherKind::Parts));
    c.OtherCombo->setToolTip(texts::OtherModeToolTip);
    c.OtherCombo->setAccessibleName(texts::OtherModeName);
    place(c.OtherCombo, 4830, 1070, 1830, 300);
    c.OtherValue = new QLineEdit(OtherValueDefault(OtherKind::Parts), c.Frame4);
    c.OtherValue->setAccessibleName(texts::OtherValueName);
    c.OtherValue->setToolTip(texts::OtherValueName);
    place(c.OtherValue, 6720, 1070, 600, 300);
}

// "Save Results To This Folder": the folder text and its "...".
void Form1::createOutputFrame() {
    Controls& c = m_controls;
    c.Frame3 = makeFrame(texts::OutputFrameCaption);
    place(c.Frame3, 120, 6740, 7800, 825);
    c.Text1 = new QLineEdit(texts::Text1Initial, c.Frame3);
    place(c.Text1, 240, 300, 6495, 345);
    c.PushButton7 = makeButton(c.Frame3, texts::BrowseCaption);
    place(c.PushButton7, 6840, 300, 720, 345);
}

// "Start Splitting", the bar, and over the bar's right end "Preview" at rest
// and Stop during a run, so every designed control keeps its place.
void Form1::createRunControls() {
    Controls& c = m_controls;
    c.PushButton2 = makeButton(this, texts::StartCaption);
    place(c.PushButton2, 120, 7680, 7800, 405);
    c.ProgressBar1 = new CaptionProgressBar(this);
    place(c.ProgressBar1, 120, 8200, 7800, 405);

    c.StopButton = makeToolButton(this, texts::StopCaption, texts::StopToolTip);
    c.StopButton->setFocusPolicy(Qt::NoFocus);
    place(c.StopButton, 120 + 7800 - 900 - 30, 8200 + 30, 900, 405 - 60);
    c.StopButton->hide();
    c.PreviewButton = makeToolButton(this, texts::PreviewCaption, texts::PreviewToolTip);
    c.PreviewButton->setGeometry(c.StopButton->geometry());
}

void Form1::setTabOrder() {
    const Controls& c = m_controls;
    const QList<QWidget*> order = {
        c.ListView1,
        c.Check1,
        c.PushButton1,
        c.PushButton4,
        c.PushButton2,
        c.PushButton3,
        c.PushButton5,
        c.PushButton6,
        c.Text1,
        c.PushButton7,
        c.Option1,
        c.Option2,
        c.Text2,
        c.Combo1,
        c.PushButton8,
        // The additions follow the designed order.
        c.Option3,
        c.OtherCombo,
        c.OtherValue,
        c.OptionsButton,
        c.PreviewButton,
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form1::connectHandlers() {
    const Controls& c = m_controls;
    connect(c.PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(c.PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(c.StopButton, &QToolButton::clicked, this, &Form1::StopButton_Click);
    connect(c.EngineCombo, &QComboBox::currentIndexChanged, this, &Form1::EngineCombo_Click);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &Form1::StopButton_Click);
    connect(c.PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(c.PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(c.PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(c.PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(c.PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(c.PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(c.Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    connect(c.Option1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option1_Click();
    });
    connect(c.Option2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option2_Click();
    });
    connect(c.Option3, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option3_Click();
    });
    connect(c.OtherCombo, &QComboBox::currentIndexChanged, this, &Form1::OtherCombo_Click);
    connect(c.OtherValue, &QLineEdit::textChanged, this, &Form1::OtherValue_Change);
    // Choosing a kind or typing a value chooses the mode, since its option
    // has no caption of its own to click.
    const auto chooseOther = [this] { m_controls.Option3->setChecked(true); };
    connect(c.OtherCombo, &QComboBox::activated, this, chooseOther);
    connect(c.OtherValue, &QLineEdit::textEdited, this, chooseOther);
    connect(c.OptionsButton, &QToolButton::clicked, this, &Form1::OptionsButton_Click);
    connect(c.PreviewButton, &QToolButton::clicked, this, &Form1::PreviewButton_Click);
    connect(c.Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(c.Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(c.ListView1, &FileListView::filesDropped, this, &Form1::ListView1_OLEDragDrop);
    // An N typed for a preview serves only the batch it was typed for.
    const auto forgetPreviewN = [this] {
        m_previewEveryN.reset();
        m_splitRun.givePasswords({});
    };
    connect(m_list, &QAbstractItemModel::rowsInserted, this, forgetPreviewN);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, forgetPreviewN);
    connect(m_list, &QAbstractItemModel::modelReset, this, forgetPreviewN);
    connect(c.Combo1, &QComboBox::currentIndexChanged, this, forgetPreviewN);
    for (QRadioButton* option : {c.Option1, c.Option2, c.Option3})
        connect(option, &QRadioButton::toggled, this, forgetPreviewN);
    // Moving over the list undoes the hand of the buttons, as the background does.
    connect(c.ListView1, &FileListView::pointerMoved, this, &Form1::Form_MouseMove);
}

// ---------------------------------------------------------------- start-up

void Form1::Form_Load() {
    Controls& c = m_controls;
    Trap trap(*m_ui, Procedure::StartUp);
    trap.step(100, [&] { ApplySkin(this); });
    bool handPicture = false;
    trap.step(104, [&] { handPicture = util::FileExists(util::BesideProgram(HandPictureName)); });
    if (handPicture)
        trap.step(106, [&] { loadHandPointer(); });
    const auto recordSamples = [&] {
        if (util::ReadSetting(Setting::Snapshot).isEmpty())
            tess::filelist::RecordSampleFiles(*m_ui);
    };
    trap.step(108, recordSamples);
    trap.step(124, recordSamples);
    trap.step(126, [&] {
        setWindowTitle(texts::WindowCaption);
        setWindowIcon(QApplication::windowIcon());
        util::SetAppTitle();
    });
    trap.step(128, [&] { c.ListView1->header()->setVisible(true); });
    trap.step(130, [&] { c.ListView1->setColumnWidth(0, px(7000)); });
    for (qsizetype i = 0; i < texts::Combo1Entries.size(); ++i) {
        trap.step(132 + 2 * int(i), [&] {
            // Adding entries selects none; only line 164 chooses one.
            const QSignalBlocker quiet(c.Combo1);
            c.Combo1->addItem(texts::Combo1Entries[i]);
            c.Combo1->setCurrentIndex(-1);
        });
    }
    trap.step(164, [&] {
        const QString stored = util::ReadSetting(Setting::Combo1);
        const auto index = util::ReadInt16(stored);
        if (!index)
            throw RuntimeError(util::ReadsAsNumber(stored) ? texts::Overflow : texts::TypeMismatch);
        if (*index < -1 || *index >= c.Combo1->count())
            throw RuntimeError(texts::InvalidPropertyValue);
        c.Combo1->setCurrentIndex(*index);
    });
    trap.step(166, [&] { c.Text1->setText(util::ReadSetting(Setting::Text1)); });
    trap.step(168, [&] { c.Text2->setText(util::ReadSetting(Setting::Text2)); });
    trap.step(170, [&] { setOption(c.Option1, storedBool(Setting::Option1)); });
    trap.step(172, [&] { setOption(c.Option2, storedBool(Setting::Option2)); });
    // Read without writing it back: a missing key stays missing.
    const QSignalBlocker quiet(c.EngineCombo);
    c.EngineCombo->setCurrentIndex(
        EngineIndex(tess::engine::ParseEngineName(util::ReadChoiceSetting(Setting::Engine))
                        .value_or(tess::engine::EngineKind::Pdftk)));
    restoreAdditions();
}

// The additions' settings, read without writing them back; a stored value
// that cannot be used gives the default.
void Form1::restoreAdditions() {
    Controls& c = m_controls;
    m_sizeUnit = ParseSizeUnit(util::ReadChoiceSetting(Setting::SizeUnit)).value_or(SizeUnit::MB);
    m_namePattern = util::ReadSetting(Setting::NamePattern);
    if (!tess::plan::NamePatternError(m_namePattern).isEmpty())
        m_namePattern.clear();
    m_keepBookmarks = util::ReadBoolSetting(Setting::KeepBookmarks).value_or(false);
    m_keepEncryption = util::ReadBoolSetting(Setting::KeepEncryption).value_or(false);
    m_existing = plan::ParseExistingPolicy(util::ReadChoiceSetting(Setting::Existing))
                     .value_or(plan::ExistingPolicy::Replace);
    {
        const QSignalBlocker quiet(c.OtherCombo);
        c.OtherCombo->setItemText(int(OtherKind::Size),
                                  OtherKindEntries(m_sizeUnit)[int(OtherKind::Size)]);
        c.OtherCombo->setCurrentIndex(
            int(ParseOtherKind(util::ReadChoiceSetting(Setting::OtherMode))
                    .value_or(OtherKind::Parts)));
    }
    {
        const QSignalBlocker quiet(c.OtherValue);
        c.OtherValue->setText(storedOtherValue(otherKind()));
    }
    // The third mode only when neither designed mode was restored.
    if (util::ReadBoolSetting(Setting::Option3).value_or(false) && !c.Option1->isChecked() &&
        !c.Option2->isChecked()) {
        const QSignalBlocker quiet(c.Option3);
        c.Option3->setChecked(true);
    }
    showOtherValidity();
}

void Form1::loadHandPointer() {
    QFile file(util::BesideProgram(HandPictureName));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        throw RuntimeError(texts::InvalidPicture);
    const QPoint hotSpot = cursorHotSpot(bytes, picture.size());
    m_hand = QCursor(picture, hotSpot.x(), hotSpot.y());
    if (m_pointer == HandPointer)
        setCursor(m_hand);
}

// Selecting a button runs its handler (which writes both keys); clearing one
// selects nothing and writes nothing, and may leave neither selected.
void Form1::setOption(QRadioButton* option, bool value) {
    if (value) {
        option->setChecked(true);
        return;
    }
    if (!option->isChecked())
        return;
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

// ---------------------------------------------------------------- settings

void Form1::Combo1_Click() {
    util::WriteSetting(Setting::Combo1, QString::number(m_controls.Combo1->currentIndex()));
}

void Form1::writeOptions() {
    util::WriteSetting(Setting::Option1, m_controls.Option1->isChecked());
    util::WriteSetting(Setting::Option2, m_controls.Option2->isChecked());
}

void Form1::Option1_Click() {
    writeOptions();
}

void Form1::Option2_Click() {
    writeOptions();
}

void Form1::Option3_Click() {
    writeOptions();
    util::WriteSetting(Setting::Option3, true);
}

namespace {

util::Setting otherValueSetting(OtherKind kind) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return Setting::BookmarkLevel;
    case OtherKind::Size:
        return Setting::SizeLimit;
    case OtherKind::Parts:
        break;
    }
    return Setting::Parts;
}

} // namespace

OtherKind Form1::otherKind() const {
    const int index = m_controls.OtherCombo->currentIndex();
    return index == int(OtherKind::Bookmarks) ? OtherKind::Bookmarks
           : index == int(OtherKind::Size)    ? OtherKind::Size
                                              : OtherKind::Parts;
}

QString Form1::storedOtherValue(OtherKind kind) const {
    const QString stored = util::ReadSetting(otherValueSetting(kind));
    return ReadOtherMode(kind, stored, m_sizeUnit) ? stored : OtherValueDefault(kind);
}

void Form1::OtherCombo_Click() {
    const OtherKind kind = otherKind();
    util::WriteSetting(Setting::OtherMode, OtherKindName(kind));
    const QSignalBlocker quiet(m_controls.OtherValue);
    m_controls.OtherValue->setText(storedOtherValue(kind));
    showOtherValidity();
}

void Form1::OtherValue_Change() {
    util::WriteSetting(otherValueSetting(otherKind()), m_controls.OtherValue->text());
    showOtherValidity();
}

// A value that cannot be used shows in red, the reason in its tip.
void Form1::showOtherValidity() {
    QLineEdit* value = m_controls.OtherValue;
    const bool good = ReadOtherMode(otherKind(), value->text(), m_sizeUnit).has_value();
    QPalette palette = value->palette();
    palette.setColor(QPalette::Text, good ? QColor(Qt::black) : QColor(0xb0, 0x00, 0x00));
    value->setPalette(palette);
    value->setToolTip(good ? texts::OtherValueName
                           : OtherValueMessage(otherKind(), value->text(), m_sizeUnit));
}

// False, after telling the user, when the third mode is chosen with a value
// it cannot use.
bool Form1::checkOtherValue() {
    QLineEdit* value = m_controls.OtherValue;
    if (!m_controls.Option3->isChecked() || ReadOtherMode(otherKind(), value->text(), m_sizeUnit))
        return true;
    m_ui->showMessage(OtherValueMessage(otherKind(), value->text(), m_sizeUnit));
    value->setFocus();
    value->selectAll();
    return false;
}

void Form1::Text1_Change() {
    util::WriteSetting(Setting::Text1, m_controls.Text1->text());
}

// The range text is kept between runs as the output folder is.
void Form1::Text2_Change() {
    util::WriteSetting(Setting::Text2, m_controls.Text2->text());
}

// ---------------------------------------------------------------- buttons

void Form1::PushButton1_Click() {
    tess::filelist::AddChosenFiles(*m_ui, *m_list);
}

tess::engine::SplitEngine& Form1::chosenEngine() {
    if (m_controls.EngineCombo->currentIndex() == 1)
        return m_builtin;
    return m_pdftk;
}

void Form1::PushButton2_Click() {
    if (m_splitRun.busy() || m_previewEngine)
        return; // a press during a run does nothing
    if (!checkOtherValue() || !checkEveryNEntry())
        return;
    m_checkedOther = otherMode();
    m_splitRun.setEngine(chosenEngine());
    m_controls.PreviewButton->setEnabled(false);
    m_controls.PreviewButton->hide();
    m_controls.StopButton->show();
    m_controls.StopButton->raise();
    m_splitRun.start();
    m_controls.StopButton->hide();
    m_controls.PreviewButton->setEnabled(true);
    m_controls.PreviewButton->show();
    // An N typed for the preview served this run; the next one asks again.
    m_previewEveryN.reset();
    switch (m_splitRun.summary().end) {
    case run::SplitSummary::End::NoFolder:
    case run::SplitSummary::End::NotWritable:
        focusControl(run::BatchCheck::Field::OutputFolder);
        break;
    case run::SplitSummary::End::BadMode:
        focusControl(run::BatchCheck::Field::Mode);
        break;
    default:
        break;
    }
}

// The box the user fixes a problem in, focused with its text selected.
void Form1::focusControl(run::BatchCheck::Field field) {
    QLineEdit* box = nullptr;
    if (field == run::BatchCheck::Field::OutputFolder)
        box = m_controls.Text1;
    else if (field == run::BatchCheck::Field::Mode && m_controls.Option3->isChecked())
        box = m_controls.OtherValue;
    else if (field == run::BatchCheck::Field::Mode && m_controls.Option2->isChecked())
        box = m_controls.Text2;
    if (box) {
        box->setFocus();
        box->selectAll();
    } else if (field == run::BatchCheck::Field::Mode) {
        m_controls.Combo1->setFocus();
    }
}

// False, after telling the user, when every N pages is chosen and the list
// of N has no entry chosen.
bool Form1::checkEveryNEntry() {
    const bool everyN = !m_controls.Option3->isChecked() &&
                        !(m_controls.Option2->isChecked() && !m_controls.Option1->isChecked());
    if (!everyN || m_controls.Combo1->currentIndex() >= 0)
        return true;
    m_ui->showMessage(texts::ChooseEveryN);
    m_controls.Combo1->setFocus();
    return false;
}

void Form1::StopButton_Click() {
    if (m_previewEngine)
        m_previewEngine->stop();
    m_splitRun.stop();
}

void Form1::OptionsButton_Click() {
    OptionsDialog dialog(this, m_namePattern, m_keepBookmarks, m_sizeUnit, m_existing,
                         m_keepEncryption);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_keepEncryption = dialog.keepEncryption();
    util::WriteSetting(Setting::KeepEncryption, m_keepEncryption);
    m_existing = dialog.existing();
    util::WriteSetting(Setting::Existing, plan::ExistingPolicyName(m_existing));
    m_namePattern = dialog.pattern();
    util::WriteSetting(Setting::NamePattern, m_namePattern);
    m_keepBookmarks = dialog.keepBookmarks();
    util::WriteSetting(Setting::KeepBookmarks, m_keepBookmarks);
    const SizeUnit unit = dialog.unit();
    if (unit == m_sizeUnit)
        return;
    // The size limit keeps its meaning: 2 MB becomes 2000 KB.
    const QString size = ConvertSizeValue(storedOtherValue(OtherKind::Size), m_sizeUnit, unit);
    m_sizeUnit = unit;
    util::WriteSetting(Setting::SizeUnit, SizeUnitName(unit));
    util::WriteSetting(Setting::SizeLimit, size);
    m_controls.OtherCombo->setItemText(int(OtherKind::Size),
                                       OtherKindEntries(unit)[int(OtherKind::Size)]);
    if (otherKind() == OtherKind::Size) {
        const QSignalBlocker quiet(m_controls.OtherValue);
        m_controls.OtherValue->setText(size);
    }
    showOtherValidity();
}

// The mode as the run would choose it, N asked now for the custom entry;
// that N serves the next run while the list and the mode stay as they are.
std::optional<plan::SplitMode> Form1::previewMode() {
    const run::ModeChoice choice = m_batch.mode();
    if (const auto* mode = std::get_if<plan::SplitMode>(&choice))
        return *mode;
    QString everyN;
    const std::optional<double> n = run::AskEveryNValue(*m_ui, everyN);
    if (!n)
        return std::nullopt;
    m_previewEveryN = *n;
    return plan::EveryN{*n};
}

void Form1::PreviewButton_Click() {
    namespace engine = tess::engine;
    if (m_splitRun.busy() || m_previewEngine || !checkOtherValue() || !checkEveryNEntry())
        return;
    if (const run::BatchCheck check = run::CheckBatch(m_batch)) {
        m_ui->showMessage(check.message);
        focusControl(check.field);
        return;
    }
    const std::optional<plan::SplitMode> mode = previewMode();
    if (!mode)
        return;
    const QStringList inputs = m_batch.files();

    engine::SplitEngine& planner = chosenEngine();
    m_previewEngine = &planner;
    planner.resetStop();
    m_controls.PreviewButton->setEnabled(false);
    m_controls.PushButton2->setEnabled(false);
    setBusy(true);
    // Each file's password, asked as the run asks it; what was typed serves
    // the run that follows while the list stays as it is.
    run::PasswordBook passwords;
    const bool ask = m_batch.asksPassword();
    const std::function<QString(const QString&)> passwordOf = [&](const QString& input) {
        return ask ? run::AskFilePassword(*m_ui, planner, input, passwords) : QString();
    };
    const QList<run::PlannedFile> batch = run::PlanBatch(
        planner, inputs, *mode, m_batch.outputFolder(), passwordOf, m_batch.planOptions());
    m_splitRun.givePasswords(passwords);
    for (const QString& input : inputs)
        planner.releaseFile(input);
    setBusy(false);
    m_controls.PushButton2->setEnabled(true);
    m_controls.PreviewButton->setEnabled(true);
    m_previewEngine = nullptr;
    const bool stopped = std::any_of(batch.cbegin(), batch.cend(), [](const auto& file) {
        return file.unreadable.kind == plan::Problem::Kind::Stopped ||
               file.plan.problem.kind == plan::Problem::Kind::Stopped;
    });
    if (stopped)
        return;
    PreviewDialog dialog(this, batch);
    dialog.exec();
}

void Form1::EngineCombo_Click() {
    util::WriteSetting(Setting::Engine,
                       tess::engine::EngineName(EngineAt(m_controls.EngineCombo->currentIndex())));
}

bool Form1::SplitBusy() const {
    return m_splitRun.busy();
}

void Form1::PushButton3_Click() {
    Trap trap(*m_ui, Procedure::Help);
    trap.step(100, [&] { m_ui->showMessage(texts::HelpMessagePrefix + tess::texts::ContactPage); });
}

void Form1::ListView1_OLEDragDrop(const QStringList& droppedPaths) {
    tess::filelist::AddDroppedPaths(*m_ui, *m_list, droppedPaths);
}

void Form1::PushButton4_Click() {
    tess::filelist::AddFolderFiles(*m_ui, *m_list, m_lastFolder);
}

void Form1::PushButton5_Click() {
    tess::filelist::AddSampleFiles(*m_ui, *m_list);
}

void Form1::PushButton6_Click() {
    tess::filelist::ClearFileList(*m_ui, *m_list);
}

void Form1::PushButton7_Click() {
    Trap trap(*m_ui, Procedure::ChooseOutputFolder);
    QString chosen;
    trap.step(100, [&] {
        m_lastFolder = util::ReadSetting(Setting::LastFolder);
        chosen = m_ui->browseForFolder(tess::texts::SelectFolderPrompt, m_lastFolder);
    });
    trap.enter(102);
    if (chosen.isEmpty())
        return;
    bool endsInSeparator = false;
    trap.step(104, [&] {
        util::WriteSetting(Setting::LastFolderDot, chosen);
        endsInSeparator = chosen.endsWith(u'/');
    });
    if (!endsInSeparator)
        trap.step(106, [&] { m_controls.Text1->setText(chosen + u'/'); });
    else
        trap.step(108, [&] { m_controls.Text1->setText(chosen); });
}

void Form1::PushButton8_Click() {
    Trap trap(*m_ui, Procedure::RangeHelp);
    trap.step(100, [&] { m_ui->showMessage(texts::RangeHelpMessage); });
}

// ---------------------------------------------------------------- pointers

void Form1::setPointer(int pointer) {
    m_pointer = pointer;
    switch (pointer) {
    case BusyPointer:
        setCursor(Qt::WaitCursor);
        break;
    case HandPointer:
        setCursor(m_hand);
        break;
    default:
        unsetCursor();
        break;
    }
}

void Form1::PushButton_MouseMove() {
    if (m_pointer != BusyPointer)
        setPointer(HandPointer);
}

void Form1::Form_MouseMove() {
    if (m_pointer != BusyPointer)
        setPointer(DefaultPointer);
}

void Form1::changeEvent(QEvent* event) {
    // A window manager that maximizes despite the fixed size (on a
    // double-click of the title, say) gets the window back at its own size.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        setWindowState(windowState() & ~Qt::WindowMaximized);
    QWidget::changeEvent(event);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a control that passes them on are not the background's.
    if (!childAt(event->position().toPoint()))
        Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Return and Enter press a focused button, as Space does.
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        if (qobject_cast<QPushButton*>(watched)) {
            PushButton_MouseMove();
        } else if (auto* frame = qobject_cast<QGroupBox*>(watched)) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!frame->childAt(move->position().toPoint()))
                Form_MouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the end

void Form1::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void Form1::Form_Unload() {
    // Work done inside this program ends with it: stop it, so no partial
    // piece is left behind. A pdftk child finishes its piece on its own.
    if (m_splitRun.busy())
        m_splitRun.abandon();
    m_exit(0);
}

void Form1::EndProgram(int status) {
    const QString working = util::PrivateTempFolder();
    if (!working.isEmpty())
        QDir(working).removeRecursively();
    std::fflush(stdout);
    std::fflush(stderr);
    // No destructor may run: a QProcess going out of scope would kill the
    // pdftk child in the middle of a piece.
    ::_exit(status);
}

// ---------------------------------------------------------------- busy sign

void Form1::setBusy(bool busy) {
    setPointer(busy ? BusyPointer : DefaultPointer);
}

bool Form1::isBusy() const {
    return m_pointer == BusyPointer;
}

// ---------------------------------------------------------------- the mode

std::optional<tess::plan::SplitMode> Form1::otherMode() const {
    if (!m_controls.Option3->isChecked())
        return std::nullopt;
    const OtherKind kind = otherKind();
    if (auto mode = ReadOtherMode(kind, m_controls.OtherValue->text(), m_sizeUnit))
        return mode;
    // Made unusable during a run: the value the run was started with.
    if (m_checkedOther)
        return m_checkedOther;
    return ReadOtherMode(kind, OtherValueDefault(kind), m_sizeUnit);
}

} // namespace tess::window
