// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "window/colours.h"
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
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace tess::window {

namespace {

using tess::util::Setting;

// The design measures in twips; 15 twips make one pixel at 96 dots per inch.
int px(int twips) {
    return qRound(twips / 15.0);
}

// The design's client area, in twips.
constexpr int DesignWidth = 8040;
constexpr int DesignHeight = 8730;
// The room between controls, as the design leaves it, and between the rows
// inside a frame.
const int Spacing = px(90);
const int FrameRowSpacing = px(60);
// The room inside a frame around its controls.
const QMargins FrameMargins(px(150), px(30), px(150), px(60));
// A window frame's title bar and border, as large as desktops draw them,
// allowed for before the window manager tells.
constexpr int TitleAllowance = 40;
constexpr int BorderAllowance = 4;

// The window's controls stand in one column, the design's rows. The gap
// above each gives way, down to nothing, when the window is short of room.
void addGap(QVBoxLayout* column) {
    if (column->count() > 0)
        column->addSpacerItem(
            new QSpacerItem(0, Spacing, QSizePolicy::Minimum, QSizePolicy::Preferred));
}

void addBelow(QVBoxLayout* column, QWidget* widget, int stretch = 0) {
    addGap(column);
    column->addWidget(widget, stretch);
}

void addBelow(QVBoxLayout* column, QLayout* row) {
    addGap(column);
    column->addLayout(row);
}

// Buttons in a row, of one width.
QHBoxLayout* sideBySide(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(Spacing);
    for (QWidget* button : buttons)
        row->addWidget(button, 1);
    return row;
}

// `caption` with its access key marked: the first letter of the first `from`
// in it ("Folder" in "Add All PDF File(s) In Folder" gives Alt+F).
QString withMnemonic(const QString& caption, QStringView from) {
    const qsizetype at = caption.indexOf(from);
    Q_ASSERT(at >= 0);
    QString marked = caption;
    marked.insert(at < 0 ? 0 : at, u'&');
    return marked;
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
      m_ui(ui ? std::move(ui) : std::make_unique<WindowUi>()),
      m_splitRun(m_runUi, m_batch, m_pdftk),
      m_exit(exitFunction ? std::move(exitFunction) : ExitFunction(&Form1::EndProgram)) {
    createControls();
    m_splitRun.setMarker(&m_marker);
    m_ui->attach(
        this, m_controls.ProgressBar1, [this](bool busy) { setBusy(busy); },
        [this] { return isBusy(); });
    setTabOrder();
    connectHandlers();
    m_controls.ListView1->setFocus();
}

Form1::~Form1() = default;

void Form1::createControls() {
    setFont(arialBold(9));
    followPalette();
    setAutoFillBackground(true);
    setMouseTracking(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(120), px(120), px(120), px(120));
    column->setSpacing(0);
    createListButtons();
    createPasswordFrame();
    createSplitFrame();
    createOutputFrame();
    createRunControls();
    // Before start-up restores the split mode, "Split By Range" is chosen.
    m_controls.Option2->setChecked(true);
    fitToScreen();
}

// The design's size, or the screen's room for the window when that is less.
void Form1::fitToScreen() {
    QSize size(px(DesignWidth), px(DesignHeight));
    if (const QScreen* shownOn = screen()) {
        // Before the window is first shown its frame is not known yet: room
        // is left for a title bar and borders.
        QSize frame = frameGeometry().size() - this->size();
        if (frame.isEmpty())
            frame = QSize(2 * BorderAllowance, TitleAllowance + 2 * BorderAllowance);
        size = size.boundedTo(shownOn->availableGeometry().size() - frame);
    }
    resize(size.expandedTo(minimumSizeHint()));
}

QPushButton* Form1::makeButton(QWidget* parent, const QString& caption, QStringView key,
                               const QString& tip) {
    auto* button = new QPushButton(withMnemonic(caption, key), parent);
    button->setFont(arialBold(11.25));
    button->setToolTip(tip);
    button->setAccessibleName(caption);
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

// "Help", the list and the four buttons below it.
void Form1::createListButtons() {
    Controls& c = m_controls;
    c.PushButton3 = makeButton(this, texts::HelpCaption, u"Help", texts::HelpToolTip);

    c.ListView1 = new FileListView(
        m_list, [this] { return isBusy(); }, this);
    c.ListView1->setAccessibleName(texts::ListName);
    // The column appears when start-up creates it.
    c.ListView1->header()->setVisible(false);
    // The list takes whatever room the window has beyond the others' needs.
    c.ListView1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    c.PushButton1 = makeButton(this, texts::AddFilesCaption, u"Add", texts::AddFilesToolTip);
    c.PushButton4 = makeButton(this, texts::AddFolderCaption, u"Folder", texts::AddFolderToolTip);
    c.PushButton6 = makeButton(this, texts::ClearListCaption, u"Clear", texts::ClearListToolTip);
    c.PushButton5 = makeButton(this, texts::SamplesCaption, u"Load", texts::SamplesToolTip);

    auto* column = static_cast<QVBoxLayout*>(layout());
    addBelow(column, c.PushButton3);
    addBelow(column, c.ListView1, 1);
    addBelow(column, sideBySide({c.PushButton1, c.PushButton4}));
    addBelow(column, sideBySide({c.PushButton6, c.PushButton5}));
}

// "Password Option".
void Form1::createPasswordFrame() {
    Controls& c = m_controls;
    c.Frame1 = makeFrame(texts::PasswordFrameCaption);
    c.Check1 = new QCheckBox(withMnemonic(texts::PasswordCheckCaption, u"password"), c.Frame1);
    c.Check1->setToolTip(texts::PasswordCheckToolTip);
    c.Check1->setAccessibleName(texts::PasswordCheckCaption);
    auto* row = new QHBoxLayout(c.Frame1);
    row->setContentsMargins(FrameMargins);
    row->addWidget(c.Check1);
    addBelow(static_cast<QVBoxLayout*>(layout()), c.Frame1);
}

// "Split Options": the designed two modes, each box below its option and
// indented, the engine right of the first, and the third mode in a row of its
// own below them.
void Form1::createSplitFrame() {
    Controls& c = m_controls;
    c.Frame4 = makeFrame(texts::SplitFrameCaption);
    c.Option1 = new QRadioButton(withMnemonic(texts::FixedNumberCaption, u"Number"), c.Frame4);
    c.Option1->setToolTip(texts::FixedNumberToolTip);
    c.Option1->setAccessibleName(texts::FixedNumberCaption);
    c.Combo1 = new QComboBox(c.Frame4);
    c.Combo1->setEditable(false);
    c.Combo1->setMaxVisibleItems(texts::Combo1Entries.size());
    c.Combo1->setToolTip(texts::Combo1ToolTip);
    c.Combo1->setAccessibleName(texts::Combo1Name);
    c.Option2 = new QRadioButton(withMnemonic(texts::RangeCaption, u"Range"), c.Frame4);
    c.Option2->setToolTip(texts::RangeToolTip);
    c.Option2->setAccessibleName(texts::RangeCaption);
    c.Text2 = new QLineEdit(texts::Text2Initial, c.Frame4);
    c.Text2->setToolTip(texts::Text2ToolTip);
    c.Text2->setAccessibleName(texts::Text2Name);
    c.PushButton8 = makeButton(c.Frame4, texts::RangeHelpCaption, u"What", texts::RangeHelpToolTip);

    c.EngineLabel = new QLabel(withMnemonic(texts::EngineCaption, u"Engine"), c.Frame4);
    c.EngineLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.EngineCombo = new QComboBox(c.Frame4);
    c.EngineCombo->addItems(texts::EngineEntries);
    c.EngineCombo->setToolTip(texts::EngineToolTip);
    c.EngineCombo->setAccessibleName(texts::EngineName);
    c.EngineLabel->setBuddy(c.EngineCombo);

    c.Option3 = new QRadioButton(withMnemonic(texts::OtherModeName, u"Bookmarks"), c.Frame4);
    c.Option3->setAccessibleName(texts::OtherModeName);
    c.Option3->setToolTip(texts::OtherModeToolTip);
    c.OtherCombo = new QComboBox(c.Frame4);
    c.OtherCombo->addItems(OtherKindEntries(m_sizeUnit));
    c.OtherCombo->setCurrentIndex(int(OtherKind::Parts));
    c.OtherCombo->setToolTip(texts::OtherModeToolTip);
    c.OtherCombo->setAccessibleName(texts::OtherModeName);
    c.OtherValue = new QLineEdit(OtherValueDefault(OtherKind::Parts), c.Frame4);
    c.OtherValue->setAccessibleName(texts::OtherValueName);
    c.OtherValue->setToolTip(texts::OtherValueName);
    c.OtherExpression = new QCheckBox(texts::ExpressionCaption, c.Frame4);
    c.OtherExpression->setToolTip(texts::ExpressionToolTip);
    c.OtherExpression->setAccessibleName(texts::ExpressionToolTip);

    // Columns: the options' indent, the boxes, and the controls on the right.
    auto* grid = new QGridLayout(c.Frame4);
    grid->setContentsMargins(FrameMargins);
    grid->setHorizontalSpacing(Spacing);
    grid->setVerticalSpacing(FrameRowSpacing);
    grid->setColumnMinimumWidth(0, px(240) - Spacing);
    grid->setColumnStretch(1, 1);
    auto* engine = new QHBoxLayout;
    engine->setSpacing(Spacing);
    engine->addWidget(c.EngineLabel);
    engine->addWidget(c.EngineCombo, 1);
    auto* other = new QHBoxLayout;
    other->setSpacing(Spacing);
    other->addWidget(c.OtherCombo, 1);
    grid->addWidget(c.Option1, 0, 0, 1, 2);
    grid->addLayout(engine, 0, 2);
    grid->addWidget(c.Combo1, 1, 1, 1, 2);
    grid->addWidget(c.Option2, 2, 0, 1, 2);
    grid->addWidget(c.Text2, 3, 1);
    grid->addWidget(c.PushButton8, 3, 2);
    grid->addWidget(c.Option3, 4, 0, 1, 2);
    grid->addLayout(other, 4, 2);
    // The value on a row of its own, as the range text is: a text sought
    // needs the room.
    grid->addWidget(c.OtherValue, 5, 1);
    grid->addWidget(c.OtherExpression, 5, 2);
    addBelow(static_cast<QVBoxLayout*>(layout()), c.Frame4);
}

// "Save Results To This Folder": the folder text, its "..." and "Options...",
// which says how the pieces saved there are named.
void Form1::createOutputFrame() {
    Controls& c = m_controls;
    c.Frame3 = makeFrame(withMnemonic(texts::OutputFrameCaption, u"der"));
    c.Text1 = new QLineEdit(texts::Text1Initial, c.Frame3);
    c.Text1->setToolTip(texts::Text1ToolTip);
    c.Text1->setAccessibleName(texts::Text1Name);
    c.PushButton7 = makeButton(c.Frame3, texts::BrowseCaption, u".", texts::BrowseToolTip);
    c.PushButton7->setAccessibleName(texts::BrowseName);
    c.PushButton7->setMinimumWidth(px(720));
    c.OptionsButton =
        makeButton(c.Frame3, texts::OptionsCaption, u"Options", texts::OptionsToolTip);
    auto* row = new QHBoxLayout(c.Frame3);
    row->setContentsMargins(FrameMargins);
    row->setSpacing(Spacing);
    row->addWidget(c.Text1, 1);
    row->addWidget(c.PushButton7);
    row->addWidget(c.OptionsButton);
    addBelow(static_cast<QVBoxLayout*>(layout()), c.Frame3);
}

// "Start Splitting" with "Preview" beside it, which Stop replaces during a
// run, and the bar.
void Form1::createRunControls() {
    Controls& c = m_controls;
    c.PushButton2 = makeButton(this, texts::StartCaption, u"Start", texts::StartToolTip);
    c.PreviewButton = makeButton(this, texts::PreviewCaption, u"view", texts::PreviewToolTip);
    c.StopButton = makeButton(this, texts::StopCaption, u"top", texts::StopToolTip);
    c.StopButton->hide();
    const int width =
        std::max(c.PreviewButton->sizeHint().width(), c.StopButton->sizeHint().width());
    c.PreviewButton->setMinimumWidth(width);
    c.StopButton->setMinimumWidth(width);
    c.ProgressBar1 = new CaptionProgressBar(this);

    auto* row = new QHBoxLayout;
    row->setSpacing(Spacing);
    row->addWidget(c.PushButton2, 1);
    row->addWidget(c.PreviewButton);
    row->addWidget(c.StopButton);
    auto* column = static_cast<QVBoxLayout*>(layout());
    addBelow(column, row);
    addBelow(column, c.ProgressBar1);
}

void Form1::setTabOrder() {
    const Controls& c = m_controls;
    // The design's order; each addition right after the control it sits
    // beside.
    const QList<QWidget*> order = {
        c.ListView1,     c.Check1,      c.PushButton1,     c.PushButton4, c.PushButton2,
        c.PreviewButton, c.StopButton,  c.PushButton3,     c.PushButton5, c.PushButton6,
        c.Text1,         c.PushButton7, c.OptionsButton,   c.Option1,     c.EngineCombo,
        c.Option2,       c.Text2,       c.Combo1,          c.PushButton8, c.Option3,
        c.OtherCombo,    c.OtherValue,  c.OtherExpression,
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form1::connectHandlers() {
    const Controls& c = m_controls;
    connect(c.PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(c.PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(c.StopButton, &QPushButton::clicked, this, &Form1::StopButton_Click);
    connect(c.EngineCombo, &QComboBox::currentIndexChanged, this, &Form1::EngineCombo_Click);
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
    connect(c.OtherExpression, &QCheckBox::toggled, this, &Form1::OtherExpression_Click);
    // Choosing a kind or typing a value chooses the mode.
    const auto chooseOther = [this] { m_controls.Option3->setChecked(true); };
    connect(c.OtherCombo, &QComboBox::activated, this, chooseOther);
    connect(c.OtherValue, &QLineEdit::textEdited, this, chooseOther);
    connect(c.OptionsButton, &QPushButton::clicked, this, &Form1::OptionsButton_Click);
    connect(c.PreviewButton, &QPushButton::clicked, this, &Form1::PreviewButton_Click);
    connect(c.Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(c.Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(c.ListView1, &FileListView::filesDropped, this, &Form1::ListView1_OLEDragDrop);
    // An N typed for a preview serves only the batch it was typed for.
    const auto forgetPreviewN = [this] {
        m_previewEveryN.reset();
        m_splitRun.givePasswords({});
        m_handCuts.clear();
    };
    connect(m_list, &QAbstractItemModel::rowsInserted, this, forgetPreviewN);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, forgetPreviewN);
    connect(m_list, &QAbstractItemModel::modelReset, this, forgetPreviewN);
    connect(c.Combo1, &QComboBox::currentIndexChanged, this, forgetPreviewN);
    for (QRadioButton* option : {c.Option1, c.Option2, c.Option3})
        connect(option, &QRadioButton::toggled, this, forgetPreviewN);
    // Moving over the list undoes the hand of the buttons, as the background does.
    connect(c.ListView1, &FileListView::pointerMoved, this, &Form1::Form_MouseMove);
    // An option's access key also takes the focus to the box it reads.
    for (QRadioButton* option : {c.Option1, c.Option2, c.Option3})
        option->installEventFilter(this);
    addShortcuts();
}

void Form1::addShortcuts() {
    const auto add = [this](const QKeySequence& keys, auto handler) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, handler);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { m_controls.PushButton1->click(); });
    // A text box keeps Delete and Ctrl+Z for its own text.
    add(QKeySequence(Qt::Key_Delete), [this] { m_controls.ListView1->removeSelected(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoRemoval(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { m_controls.PushButton2->click(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { m_controls.PushButton2->click(); });
    add(QKeySequence(Qt::Key_Escape), [this] { StopButton_Click(); });
    add(QKeySequence(Qt::Key_F1), [this] { m_controls.PushButton3->click(); });
}

// The box an option's choice is read from, which its access key focuses.
QWidget* Form1::boxOfOption(QObject* option) const {
    const Controls& c = m_controls;
    if (option == c.Option1)
        return c.Combo1;
    if (option == c.Option2)
        return c.Text2;
    if (option == c.Option3)
        return c.OtherCombo;
    return nullptr;
}

// ---------------------------------------------------------------- start-up

void Form1::Form_Load() {
    Controls& c = m_controls;
    Trap trap(*m_ui, Procedure::StartUp);
    trap.step(100, [&] { m_skinned = ApplySkin(this); });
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
    restoreMarkOptions();
    {
        const QSignalBlocker quiet(c.OtherExpression);
        c.OtherExpression->setChecked(
            util::ReadBoolSetting(Setting::PhraseExpression).value_or(false));
    }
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

// The options dialog's part of the modes that read the pages; a stored
// value out of bounds gives the default.
void Form1::restoreMarkOptions() {
    plan::AtMarks& marks = m_markOptions;
    marks = plan::AtMarks{};
    const QString separator = util::ReadChoiceSetting(Setting::SeparatorPage);
    if (separator == QStringLiteral("drop"))
        marks.handling = plan::SeparatorHandling::Drop;
    else if (separator == QStringLiteral("first"))
        marks.handling = plan::SeparatorHandling::First;
    else if (separator == QStringLiteral("last"))
        marks.handling = plan::SeparatorHandling::Last;
    const auto ink = util::ParseNumber(util::ReadSetting(Setting::BlankInk));
    if (ink && *ink >= 0 && *ink <= plan::MostBlankInkPercent)
        marks.blankInkPercent = *ink;
    const auto least = util::ParseNumber(util::ReadSetting(Setting::BlankMin));
    if (least && *least >= plan::LeastBlankMin && *least <= plan::MostBlankMin &&
        std::floor(*least) == *least)
        marks.blankMin = int(*least);
    marks.dropBlank = util::ReadBoolSetting(Setting::DropBlank).value_or(false);
    const QString languages = util::ReadSetting(Setting::OcrLanguages).trimmed();
    if (!languages.isEmpty())
        marks.ocrLanguages = languages;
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

std::optional<util::Setting> otherValueSetting(OtherKind kind) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return Setting::BookmarkLevel;
    case OtherKind::Size:
        return Setting::SizeLimit;
    case OtherKind::Blank:
        return std::nullopt;
    case OtherKind::Phrase:
        return Setting::Phrase;
    case OtherKind::Barcode:
        return Setting::BarcodeMatch;
    case OtherKind::Parts:
        break;
    }
    return Setting::Parts;
}

QString otherValueName(OtherKind kind) {
    switch (kind) {
    case OtherKind::Blank:
        return texts::BlankValueName;
    case OtherKind::Phrase:
        return texts::PhraseValueName;
    case OtherKind::Barcode:
        return texts::BarcodeValueName;
    default:
        return texts::OtherValueName;
    }
}

} // namespace

OtherKind Form1::otherKind() const {
    const int index = m_controls.OtherCombo->currentIndex();
    for (const OtherKind kind : OtherKinds) {
        if (index == int(kind))
            return kind;
    }
    return OtherKind::Parts;
}

bool Form1::otherExpression() const {
    return otherKind() == OtherKind::Phrase && m_controls.OtherExpression->isChecked();
}

QString Form1::storedOtherValue(OtherKind kind) const {
    const std::optional<util::Setting> setting = otherValueSetting(kind);
    if (!setting)
        return QString();
    const QString stored = util::ReadSetting(*setting);
    // A text sought is kept as typed, even one that does not compile yet.
    if (kind == OtherKind::Phrase || kind == OtherKind::Barcode)
        return stored;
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
    if (const std::optional<util::Setting> setting = otherValueSetting(otherKind()))
        util::WriteSetting(*setting, m_controls.OtherValue->text());
    showOtherValidity();
}

void Form1::OtherExpression_Click() {
    util::WriteSetting(Setting::PhraseExpression, m_controls.OtherExpression->isChecked());
    showOtherValidity();
}

// A value that cannot be used shows in red, the reason in its tip. Blank
// pages take no value, and only a text sought may be an expression.
void Form1::showOtherValidity() {
    QLineEdit* value = m_controls.OtherValue;
    const OtherKind kind = otherKind();
    value->setEnabled(OtherKindTakesValue(kind));
    m_controls.OtherExpression->setEnabled(kind == OtherKind::Phrase);
    const bool good = ReadOtherMode(kind, value->text(), m_sizeUnit, otherExpression()).has_value();
    ShowAsProblem(value, QPalette::Text, !good);
    value->setToolTip(good ? otherValueName(kind)
                           : OtherValueMessage(kind, value->text(), m_sizeUnit, otherExpression()));
}

// False, after telling the user, when the third mode is chosen with a value
// it cannot use.
bool Form1::checkOtherValue() {
    QLineEdit* value = m_controls.OtherValue;
    if (!m_controls.Option3->isChecked() ||
        ReadOtherMode(otherKind(), value->text(), m_sizeUnit, otherExpression()))
        return true;
    m_ui->showMessage(OtherValueMessage(otherKind(), value->text(), m_sizeUnit, otherExpression()));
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
    m_notice.runStarted();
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
    if (m_previewEngine) {
        m_previewEngine->stop();
        m_previewStop = true;
    }
    m_splitRun.stop();
}

void Form1::OptionsButton_Click() {
    WindowOptions options;
    options.pattern = m_namePattern;
    options.keepBookmarks = m_keepBookmarks;
    options.unit = m_sizeUnit;
    options.existing = m_existing;
    options.keepEncryption = m_keepEncryption;
    options.marks = m_markOptions;
    OptionsDialog dialog(this, options);
    if (dialog.exec() != QDialog::Accepted)
        return;
    storeMarkOptions(dialog.options().marks);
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

    // Planned as the mode cuts; the dialog lays the cuts by hand over it.
    plan::PlanOptions options = m_batch.planOptions();
    const QHash<QString, plan::PageCuts> byHand = std::exchange(options.byHand, {});

    engine::SplitEngine& planner = chosenEngine();
    m_previewEngine = &planner;
    planner.resetStop();
    m_controls.PreviewButton->setEnabled(false);
    m_controls.PushButton2->setEnabled(false);
    setBusy(true);
    // Each file's password, asked as the run asks it; what was typed serves
    // the run that follows while the list stays as it is.
    run::PasswordBook passwords;
    QHash<QString, QString> opened; // the password each file was read with
    const bool ask = m_batch.asksPassword();
    const std::function<QString(const QString&)> passwordOf = [&](const QString& input) {
        const QString password =
            ask ? run::AskFilePassword(*m_ui, planner, input, passwords) : QString();
        opened.insert(input, password);
        return password;
    };
    m_previewStop = false;
    run::PlanTools tools{planner, &m_marker, &m_previewStop, {}};
    tools.progress = [this](const QString& file, int page, int pages) {
        m_controls.ProgressBar1->setText(
            run::texts::ReadingPage(page, pages, util::GetFileName(file)));
    };
    const QList<run::PlannedFile> batch =
        run::PlanBatch(tools, inputs, *mode, m_batch.outputFolder(), passwordOf, options);
    m_controls.ProgressBar1->setText(tess::texts::ProgressBarAtRest);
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
    options.byHand = byHand;
    PreviewDialog dialog(this, {batch, *mode, options, opened});
    dialog.exec();
    m_handCuts = dialog.handCuts();
    m_handCutsMode = *mode;
}

QHash<QString, plan::PageCuts> Form1::handCuts() const {
    if (m_handCuts.isEmpty() || !m_handCutsMode)
        return {};
    const run::ModeChoice choice = m_batch.mode();
    const auto* mode = std::get_if<plan::SplitMode>(&choice);
    return mode && *mode == *m_handCutsMode ? m_handCuts : QHash<QString, plan::PageCuts>();
}

void Form1::EngineCombo_Click() {
    util::WriteSetting(Setting::Engine,
                       tess::engine::EngineName(EngineAt(m_controls.EngineCombo->currentIndex())));
}

bool Form1::SplitBusy() const {
    return m_splitRun.busy();
}

// The engine chosen, as Help names it: pdftk with the tool it runs, or the
// built-in engine with its library's version.
QString Form1::engineInUse() {
    if (m_controls.EngineCombo->currentIndex() == EngineIndex(tess::engine::EngineKind::Builtin))
        return texts::BuiltinEngine.arg(tess::engine::QpdfEngine::qpdfVersion());
    const QString tool = QStandardPaths::findExecutable(m_pdftk.pdftk().tool());
    return tool.isEmpty() ? texts::PdftkEngineMissing : texts::PdftkEngineAt.arg(tool);
}

void Form1::PushButton3_Click() {
    Trap trap(*m_ui, Procedure::Help);
    trap.step(100, [&] {
        m_ui->showMessage(texts::HelpMessagePrefix + tess::texts::ContactPage +
                          QStringLiteral("\r\n\r\n") +
                          texts::HelpAbout(QStringLiteral(TESSALINE_VERSION), engineInUse()) +
                          QStringLiteral("\r\n\r\n") + texts::HelpHowTo);
    });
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

void Form1::UndoRemoval() {
    // The run reads the list as it goes: it changes only when idle.
    if (isBusy())
        return;
    const int position = m_list->undoRemoval();
    if (position == 0)
        return;
    FileListView* list = m_controls.ListView1;
    const QModelIndex restored = m_list->index(position - 1);
    list->selectionModel()->setCurrentIndex(restored, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    list->scrollTo(restored);
}

void Form1::PushButton7_Click() {
    Trap trap(*m_ui, Procedure::ChooseOutputFolder);
    QString chosen;
    trap.step(100, [&] {
        m_lastFolder = util::ReadSetting(Setting::LastFolder);
        // The picker opens where the pieces go now; at the last folder
        // scanned when the box names no folder.
        const QString output = m_controls.Text1->text();
        const QString start = util::IsFolder(output) ? output : m_lastFolder;
        chosen = m_ui->browseForFolder(tess::texts::SelectFolderPrompt, start);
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

bool Form1::event(QEvent* event) {
    const bool done = QWidget::event(event);
    // The user's scheme changed while the window is open.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        followPalette();
        showOtherValidity();
    }
    return done;
}

// The design's white background with dark captions is a light scheme's page
// colour and its text: taken from the scheme, so captions stay readable. A
// dark scheme keeps its own window colour, against which its darker boxes and
// the marks of options stand out. A skin paints its own face over either.
void Form1::followPalette() {
    if (m_skinned)
        return;
    const QPalette scheme = QApplication::palette(this);
    if (scheme.color(QPalette::Base).lightnessF() < 0.5) {
        setPalette(QPalette());
        return;
    }
    QPalette own;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        own.setBrush(group, QPalette::Window, scheme.brush(group, QPalette::Base));
        own.setBrush(group, QPalette::WindowText, scheme.brush(group, QPalette::Text));
    }
    setPalette(own);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a control that passes them on are not the background's.
    if (!childAt(event->position().toPoint()))
        Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        if (QWidget* box = boxOfOption(watched)) {
            static_cast<QRadioButton*>(watched)->setChecked(true);
            box->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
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

void Form1::storeMarkOptions(const plan::AtMarks& marks) {
    m_markOptions = marks;
    static const QStringList handlings{QStringLiteral("drop"), QStringLiteral("first"),
                                       QStringLiteral("last")};
    util::WriteSetting(Setting::SeparatorPage, marks.handling ? handlings.at(int(*marks.handling))
                                                              : QStringLiteral("default"));
    util::WriteSetting(Setting::BlankInk, util::ShortestDecimal(marks.blankInkPercent));
    util::WriteSetting(Setting::BlankMin, QString::number(marks.blankMin));
    util::WriteSetting(Setting::DropBlank, marks.dropBlank);
    util::WriteSetting(Setting::OcrLanguages, marks.ocrLanguages);
}

std::optional<tess::plan::SplitMode> Form1::otherMode() const {
    if (!m_controls.Option3->isChecked())
        return std::nullopt;
    const OtherKind kind = otherKind();
    if (auto mode =
            ReadOtherMode(kind, m_controls.OtherValue->text(), m_sizeUnit, otherExpression())) {
        // The kind and the text sought are the window's, the rest the
        // options dialog's.
        if (auto* marks = std::get_if<plan::AtMarks>(&*mode)) {
            plan::AtMarks chosen = m_markOptions;
            chosen.kind = marks->kind;
            chosen.phrase = marks->phrase;
            chosen.expression = marks->expression;
            *marks = chosen;
        }
        return mode;
    }
    // Made unusable during a run: the value the run was started with.
    if (m_checkedOther)
        return m_checkedOther;
    return ReadOtherMode(kind, OtherValueDefault(kind), m_sizeUnit);
}

} // namespace tess::window
