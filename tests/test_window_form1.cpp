// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, the start-up against prepared settings, the
// settings written at every change, the output-folder and help buttons, the
// hover pointers, the message boxes, and the end of the program (also during
// a run, in a child copy of this test program that really ends).

#include "testsupport.h"
#include "windowsupport.h"

#include "engine/qpdf/qpdfengine.h"
#include "filelist/filelistmodel.h"
#include "filelist/texts.h"
#include "run/texts.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/texts.h"
#include "window/filelistview.h"
#include "window/form1.h"
#include "window/othermode.h"
#include "window/progressbar.h"
#include "window/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

using tess::util::Setting;
using tess::util::SettingKey;

using tess::window::Form1;
using testsupport::builtProgram;
namespace wtexts = tess::window::texts;

namespace {

using windowsupport::RecordingUi;
using windowsupport::TestWindow;

using Settings = QList<QPair<QString, QString>>;

// Marks a key the settings file does not hold. Compared with stored(), it tells an absent key from
// one held empty. For example, the "Text1 empty" row expects "" for Text1, while the "empty store"
// row expects this marker for LastFolder.
const QString Missing = QStringLiteral("<missing>");

// The value the settings file holds for `key`, read straight from the file;
// Missing when it holds none.
QString stored(const QString& key) {
    // A new QSettings on the file's path is made at each call. It reads what is on disk at that
    // moment, apart from the program's own settings object. Keys sit under the program's group
    // prefix.
    QSettings file(tess::util::SettingsFilePath(), QSettings::IniFormat);
    const QVariant value = file.value(QStringLiteral("Tessaline/") + key);
    return value.isValid() ? value.toString() : Missing;
}

// The report start-up shows for a failure at `line`, as the user reads it.
QString formLoadReport(int line, const QString& description) {
    // The description comes first, then "\r\n" and the place with its number, then "\r\r" and the
    // support request. messageBoxes shows how a shown box turns these separators into one and two
    // line breaks.
    return description + QStringLiteral("\r\nin Quorvex2021/08/31.Form1.Form_Load at line ") +
           QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to "
                          "support@marrowgate.example");
}

// Answers the next modal box with `answer` and hands it to `inspect` first.
void onNextModal(std::function<void(QWidget*)> inspect) {
    // A zero timer fires in the first event loop to run after this call. When the caller then
    // opens a modal box, that is the box's own loop. Without an active modal the QVERIFY fails and
    // returns from the lambda only. Moving `inspect` into the capture keeps it alive after this
    // function returns.
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        inspect(modal);
    });
}

// --- the child program that closes its window during a run -------------

const char* const CloseDuringRunArgument = "--close-during-run";

// Builds the window as the program does (with the real end), starts a run on
// one file, and closes the window as soon as the tool has begun the piece
// (the stand-in tool in the folder's "bin" says so in its file "writing").
int CloseDuringRun(int argc, char** argv) {
    // Runs in the child process started by closingDuringRunLeavesWholePiece. argv[2] is the
    // temporary root that the parent made, holding "in", "out" and "bin".
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // Built without a replacement end, so closing the window really ends this process.
    Form1 form;
    form.Form_Load();
    form.show();
    // One input file, the "out" folder and the every-1-page entry make a run of a single piece.
    form.fileList().append(folder + QStringLiteral("/in/report.pdf"));
    form.controls().Text1->setText(folder + QStringLiteral("/out"));
    form.controls().Option1->setChecked(true);
    form.controls().Combo1->setCurrentIndex(0);
    QTimer poll;
    // Polling every 20 ms for the tool's "writing" file closes the window only once the tool is
    // inside the piece. The parent then checks that the process ended without waiting for it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFile::exists(folder + QStringLiteral("/bin/writing")))
            form.close();
    });
    poll.start(20);
    // Start is clicked from inside app.exec(), not before it. The poll timer keeps running while
    // the run is under way.
    QTimer::singleShot(0, form.controls().PushButton2, &QPushButton::click);
    app.exec();
    return 3; // only reached when closing did not end the program
}

} // namespace

class TestWindowForm1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void fontsSizeAndEntries();
    void focusOrderAndStartFocus();

    void startUp_data();
    void startUp();

    void settingsWrittenAtEveryChange();
    void outputFolderButton_data();
    void outputFolderButton();
    void helpMessages_data();
    void helpMessages();

    void hoverPointers();
    void busyPointerStays();
    void handPicture_data();
    void handPicture();

    void messageBoxes();
    void closingMessageOpensFolder_data();
    void closingMessageOpensFolder();
    void progressBarCaption();
    void captionsReadableUnderDarkScheme();
    void batchReadLive();

    void buttonsReachTheirHandlers();
    void startSplittingRunsTheBatch();
    void badRangeFocusesItsBox_data();
    void badRangeFocusesItsBox();

    void engineRestored_data();
    void engineRestored();
    void builtinEngineChosenAndUsed();
    void stopDuringRun_data();
    void stopDuringRun();
    void closingEndsProgram();
    void closingDuringRunLeavesWholePiece();
    void programStartsAndRestores();
    void programWithoutDisplaySaysSo();

    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void listTakesTheRoom();
    void longPathsElideInTheMiddle();
    void accessKeysTipsAndNames();
    void accessKeysReachTheirBoxes_data();
    void accessKeysReachTheirBoxes();
    void keyboardShortcuts();
    void undoClearAndRemove();
    void helpSaysWhatHelps();
    void badValueReadsInEitherScheme();

private:
    // The test's window, started: made on the test's own settings and
    // started (Form_Load) at the first call, so that what a test stores, or
    // puts beside the program, before that call is what start-up finds.
    TestWindow& started();

    std::optional<testsupport::TempConfig> m_config;
    std::unique_ptr<TestWindow> m_form;
};

// Every test has a settings store of its own, empty at first.
void TestWindowForm1::init() {
    // emplace replaces any store left from before, so what start-up finds is only what this test
    // saved.
    m_config.emplace();
}

void TestWindowForm1::cleanup() {
    // The window is destroyed before the settings store it was made on.
    m_form.reset();
    m_config.reset();
}

TestWindow& TestWindowForm1::started() {
    // Made and started on the first call only. Later calls in the same test return the same
    // window, so Form_Load runs once per test.
    if (!m_form) {
        m_form = std::make_unique<TestWindow>();
        m_form->Form_Load();
    }
    return *m_form;
}

// ---------------------------------------------------------------- layout

namespace {

// One control of the design, with the name used by controlsByName and the caption captionOf should
// report.
struct DesignedControl {
    const char* name;
    QString caption;
    QRect twips; // left, top, width, height in the window
};

// The design's controls, their captions and places.
QList<DesignedControl> designedControls() {
    QList<DesignedControl> rows;
    // Children of a frame are given as the frame's left and top plus an offset. For example,
    // Check1 starts at 120 + 240 = 360 and 3975 + 300 = 4275. That lies within Frame1, which spans
    // tops 3975 to 4709, so controlsAsDesigned expects Check1 inside Frame1 on screen.
    const auto row = [&](const char* name, const QString& caption, int l, int t, int w, int h) {
        rows.append({name, caption, QRect(l, t, w, h)});
    };
    row("PushButton3", wtexts::HelpCaption, 120, 120, 7800, 405);
    row("ListView1", QString(), 120, 630, 7800, 2300);
    row("PushButton1", wtexts::AddFilesCaption, 120, 3010, 3840, 405);
    row("PushButton4", wtexts::AddFolderCaption, 4080, 3010, 3840, 405);
    row("PushButton6", wtexts::ClearListCaption, 120, 3520, 3840, 405);
    row("PushButton5", wtexts::SamplesCaption, 4080, 3520, 3840, 405);
    row("Frame1", wtexts::PasswordFrameCaption, 120, 3975, 7800, 735);
    row("Check1", wtexts::PasswordCheckCaption, 120 + 240, 3975 + 300, 6375, 255);
    row("Frame4", wtexts::SplitFrameCaption, 120, 4770, 7800, 1905);
    row("Option1", wtexts::FixedNumberCaption, 120 + 240, 4770 + 300, 4215, 240);
    row("Combo1", QString(), 120 + 480, 4770 + 600, 6840, 345);
    row("Option2", wtexts::RangeCaption, 120 + 240, 4770 + 1100, 4215, 240);
    row("Text2", wtexts::Text2Initial, 120 + 480, 4770 + 1400, 4320, 345);
    row("PushButton8", wtexts::RangeHelpCaption, 120 + 4920, 4770 + 1395, 2370, 345);
    row("Frame3", wtexts::OutputFrameCaption, 120, 6740, 7800, 825);
    row("Text1", wtexts::Text1Initial, 120 + 240, 6740 + 300, 6495, 345);
    row("PushButton7", wtexts::BrowseCaption, 120 + 6840, 6740 + 300, 720, 345);
    row("PushButton2", wtexts::StartCaption, 120, 7680, 7800, 405);
    // The bar's design caption is its text at rest, the same text progressBarCaption reads before
    // any run.
    row("ProgressBar1", tess::texts::ProgressBarAtRest, 120, 8200, 7800, 405);
    return rows;
}

// Names in the same order as designedControls.
QStringList designedNames() {
    QStringList names;
    for (const DesignedControl& row : designedControls())
        names.append(QString::fromLatin1(row.name));
    return names;
}

// An unknown name gives an empty rectangle. Callers ask only for names taken from
// designedControls.
QRect designedTwips(const QString& name) {
    for (const DesignedControl& row : designedControls()) {
        if (name == QLatin1String(row.name))
            return row.twips;
    }
    return {};
}

} // namespace

void TestWindowForm1::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    // One data row for each designed control, named after it.
    for (const DesignedControl& row : designedControls())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.caption << row.twips;
}

namespace {

// Every control of the window by its name.
QHash<QString, QWidget*> controlsByName(const Form1& form) {
    // Holds the designed controls and the ones added to them, such as Preview, Stop, Options, the
    // engine and the third mode. Tab-order, fitting and access-key checks then see every control,
    // while controlsAsDesigned walks only designedNames.
    const Form1::Controls& c = form.controls();
    return {
        {QStringLiteral("PushButton1"), c.PushButton1},
        {QStringLiteral("PushButton2"), c.PushButton2},
        {QStringLiteral("PushButton3"), c.PushButton3},
        {QStringLiteral("PushButton4"), c.PushButton4},
        {QStringLiteral("PushButton5"), c.PushButton5},
        {QStringLiteral("PushButton6"), c.PushButton6},
        {QStringLiteral("PushButton7"), c.PushButton7},
        {QStringLiteral("PushButton8"), c.PushButton8},
        {QStringLiteral("ListView1"), c.ListView1},
        {QStringLiteral("Frame1"), c.Frame1},
        {QStringLiteral("Frame3"), c.Frame3},
        {QStringLiteral("Frame4"), c.Frame4},
        {QStringLiteral("Check1"), c.Check1},
        {QStringLiteral("Option1"), c.Option1},
        {QStringLiteral("Option2"), c.Option2},
        {QStringLiteral("Combo1"), c.Combo1},
        {QStringLiteral("Text1"), c.Text1},
        {QStringLiteral("Text2"), c.Text2},
        {QStringLiteral("ProgressBar1"), c.ProgressBar1},
        {QStringLiteral("PreviewButton"), c.PreviewButton},
        {QStringLiteral("StopButton"), c.StopButton},
        {QStringLiteral("OptionsButton"), c.OptionsButton},
        {QStringLiteral("EngineCombo"), c.EngineCombo},
        {QStringLiteral("Option3"), c.Option3},
        {QStringLiteral("OtherCombo"), c.OtherCombo},
        {QStringLiteral("OtherValue"), c.OtherValue},
        {QStringLiteral("OtherExpression"), c.OtherExpression},
    };
}

QWidget* control(const Form1& form, const QString& name) {
    // An unknown name gives nullptr.
    return controlsByName(form).value(name);
}

// The name of a control of the window; its class for any other widget.
QString controlName(const Form1& form, QWidget* widget) {
    // A widget that is not a control has no key, so its name is empty. A null widget returns that
    // empty name before its class is looked up. Any other unnamed widget shows as its class name,
    // so a focus order that lands on an inner widget fails with a readable entry.
    const QString name = controlsByName(form).key(widget);
    if (!name.isEmpty() || !widget)
        return name;
    return QString::fromLatin1(widget->metaObject()->className());
}

QString captionOf(QWidget* widget) {
    using windowsupport::plainCaption;
    // Buttons and frames give their caption through plainCaption, edits and the bar give their
    // text as it is, and anything else gives the empty text. That last case covers the list and
    // Combo1, whose design captions are empty.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return plainCaption(button->text());
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return plainCaption(frame->title());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* bar = qobject_cast<tess::window::CaptionProgressBar*>(widget))
        return bar->text();
    return QString();
}

} // namespace

// The design's arrangement, kept by the layout at the design's size: what
// the design puts above, left of or inside another control stays there.
void TestWindowForm1::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    TestWindow form;
    // The design's size in pixels, the same size windowFitsTheScreen expects a screen with room to
    // open the window at.
    form.resize(536, 582);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* widget = control(form, name);
    QVERIFY(widget);
    QCOMPARE(captionOf(widget), caption);
    // Maps each widget's origin into the window's coordinates, so controls nested in frames
    // compare in one space with the rest.
    const auto placed = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
    const QRect actual = placed(widget);
    QVERIFY2(form.rect().contains(actual), qPrintable(name));
    const QRect& mine = twips;
    for (const QString& otherName : designedNames()) {
        if (otherName == name)
            continue;
        QWidget* other = control(form, otherName);
        const QRect theirs = designedTwips(otherName);
        const QRect there = placed(other);
        const QString pair = name + QStringLiteral(" / ") + otherName;
        // The first relation that holds between the two design rectangles decides what is checked
        // on screen: inside, around, above, below, left or right. Design rectangles that overlap
        // without one containing the other check nothing. QRect's bottom and right are the last
        // pixel inside it. Example: Option1 ends at 5070 + 240 - 1 = 5309 and Combo1 starts at
        // 5370, so Option1 must show above Combo1.
        if (mine.contains(theirs))
            QVERIFY2(actual.contains(there), qPrintable(pair + QStringLiteral(": inside")));
        else if (theirs.contains(mine))
            QVERIFY2(there.contains(actual), qPrintable(pair + QStringLiteral(": around")));
        else if (mine.bottom() < theirs.top())
            QVERIFY2(actual.bottom() < there.top(), qPrintable(pair + QStringLiteral(": above")));
        else if (theirs.bottom() < mine.top())
            QVERIFY2(there.bottom() < actual.top(), qPrintable(pair + QStringLiteral(": below")));
        else if (mine.right() < theirs.left())
            QVERIFY2(actual.right() < there.left(), qPrintable(pair + QStringLiteral(": left")));
        else if (theirs.right() < mine.left())
            QVERIFY2(there.right() < actual.left(), qPrintable(pair + QStringLiteral(": right")));
    }
    // Nothing is squeezed below what it needs to show its caption.
    QVERIFY(actual.height() >= widget->minimumSizeHint().height());
    QVERIFY(actual.width() >= widget->minimumSizeHint().width());
}

// A window of its own, not started(), so the state before Form_Load can be read first.
void TestWindowForm1::fontsSizeAndEntries() {
    TestWindow form;
    QCOMPARE(form.font().family(), QStringLiteral("Arial"));
    QCOMPARE(form.font().pointSizeF(), 9.0);
    QVERIFY(form.font().bold());
    // Every push button, the added ones too, uses the design's button font.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        QCOMPARE(button->font().pointSizeF(), 11.25);
        QVERIFY(button->font().bold());
    }
    QCOMPARE(form.controls().Check1->font().pointSizeF(), 9.0);
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.controls().ListView1->toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                            "line to right and out of window to reveal full names."));
    // Before start-up: range mode chosen, no column, no entries.
    QVERIFY(form.controls().Option2->isChecked());
    QVERIFY(!form.controls().Option1->isChecked());
    QVERIFY(!form.controls().Check1->isChecked());
    QCOMPARE(form.controls().Combo1->count(), 0);
    QCOMPARE(form.controls().ProgressBar1->value(), 0);

    // Start-up fills Combo1 with the sixteen entries below. Index 15 is " Custom", and index 5 is
    // the "every 10 pages" entry that an empty store selects.
    form.Form_Load();
    QCOMPARE(form.windowTitle(), QStringLiteral("Tessaline"));
    QVERIFY(!form.controls().Combo1->isEditable());
    QStringList entries;
    for (int i = 0; i < form.controls().Combo1->count(); ++i)
        entries.append(form.controls().Combo1->itemText(i));
    QCOMPARE(entries, QStringList({
                          QStringLiteral(" Split every 1 page"),
                          QStringLiteral(" Split every 2 pages"),
                          QStringLiteral(" Split every 3 pages"),
                          QStringLiteral(" Split every 4 pages"),
                          QStringLiteral(" Split every 5 pages"),
                          QStringLiteral(" Split every 10 pages"),
                          QStringLiteral(" Split every 15 pages"),
                          QStringLiteral(" Split every 20 pages"),
                          QStringLiteral(" Split every 25 pages"),
                          QStringLiteral(" Split every 30 pages"),
                          QStringLiteral(" Split every 35 pages"),
                          QStringLiteral(" Split every 40 pages"),
                          QStringLiteral(" Split every 45 pages"),
                          QStringLiteral(" Split every 50 pages"),
                          QStringLiteral(" Split every 100 pages"),
                          QStringLiteral(" Custom"),
                      }));
    auto* list = form.controls().ListView1;
    QVERIFY(!list->header()->isHidden());
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("PDF File(s)"));
    // 7000 twips, and wider in a wider list.
    QCOMPARE(list->columnWidth(0), std::max(467, list->viewport()->width()));
    QCOMPARE(form.fileList().count(), 0);
}

void TestWindowForm1::focusOrderAndStartFocus() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The list takes the focus when the started window first shows.
    QCOMPARE(QApplication::focusWidget(), form.controls().ListView1);

    // The design's order, each addition right after the control it sits
    // beside: Preview (and Stop in its place during a run) beside "Start
    // Splitting", "Options..." beside "...", the engine beside "Split By
    // Fixed Number", the third mode's row after the range's.
    const QStringList expected = {
        QStringLiteral("ListView1"),       QStringLiteral("Check1"),
        QStringLiteral("PushButton1"),     QStringLiteral("PushButton4"),
        QStringLiteral("PushButton2"),     QStringLiteral("PreviewButton"),
        QStringLiteral("StopButton"),      QStringLiteral("PushButton3"),
        QStringLiteral("PushButton5"),     QStringLiteral("PushButton6"),
        QStringLiteral("Text1"),           QStringLiteral("PushButton7"),
        QStringLiteral("OptionsButton"),   QStringLiteral("Option1"),
        QStringLiteral("EngineCombo"),     QStringLiteral("Option2"),
        QStringLiteral("Text2"),           QStringLiteral("Combo1"),
        QStringLiteral("PushButton8"),     QStringLiteral("Option3"),
        QStringLiteral("OtherCombo"),      QStringLiteral("OtherValue"),
        QStringLiteral("OtherExpression"),
    };
    QHash<QWidget*, QString> names;
    // Only widgets that accept Tab focus are named. Other widgets in the focus chain are passed
    // over.
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->focusPolicy() & Qt::TabFocus)
            names.insert(widget, controlName(form, widget));
    }
    QStringList chain;
    QWidget* widget = form.controls().ListView1;
    // Follows nextInFocusChain from the list until it comes back around. The cap of 40 stops the
    // walk if the chain never returns to the list. Hidden widgets such as Stop are still in the
    // chain, so they appear here.
    do {
        if (names.contains(widget))
            chain.append(names.value(widget));
        widget = widget->nextInFocusChain();
    } while (widget != form.controls().ListView1 && chain.size() < 40);
    // Every control that takes focus by Tab is in the list.
    QCOMPARE(chain, expected);

    // Tab walks it as listed (Stop is there only during a run; "Regular
    // expression" only while the third mode looks for a text).
    form.controls().OtherCombo->setCurrentIndex(int(tess::window::OtherKind::Phrase));
    // Starts with the list, then adds one entry per Tab, expected.size() - 1 = 22 presses in all.
    QStringList walked{controlName(form, QApplication::focusWidget())};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(controlName(form, QApplication::focusWidget()));
    }
    // Tab enters the split modes at the chosen one, as it does every
    // exclusive choice (the arrow keys move between them).
    QVERIFY(form.controls().Option1->isChecked());
    QStringList shown = expected;
    for (const QString& skipped :
         {QStringLiteral("StopButton"), QStringLiteral("Option2"), QStringLiteral("Option3")})
        shown.removeAll(skipped);
    walked.resize(shown.size());
    QCOMPARE(walked, shown);
}

// ---------------------------------------------------------------- start-up

void TestWindowForm1::startUp_data() {
    // Each row gives the settings saved before start-up, what the controls then show, the reports
    // in their order, and what the store holds afterwards.
    QTest::addColumn<Settings>("prepared");
    QTest::addColumn<QString>("combo"); // the shown entry ("" = none)
    QTest::addColumn<int>("option");    // 1, 2 or 0 for neither
    QTest::addColumn<QString>("text1"); // "<desktop>" for the desktop folder
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QStringList>("reports");  // the error reports, in order
    QTest::addColumn<Settings>("storedAfter"); // "<missing>" for a missing key

    const QString desktop = QStringLiteral("<desktop>");
    // Pairs a key with its value for the Settings lists.
    const auto s = [](const char* key, const QString& value) {
        return QPair<QString, QString>(QString::fromLatin1(key), value);
    };
    const QString every10 = QStringLiteral(" Split every 10 pages");
    const QString ranges = QStringLiteral("5-6,9-10");

    // An empty store writes its defaults. These are Combo1 index "5" (" Split every 10 pages": the
    // entries for 1, 2, 3, 4, 5 and 10 pages are indexes 0 to 5), Option1 "True", Option2 "False",
    // the desktop folder and the default ranges. Neither folder key is written.
    QTest::newRow("empty store") << Settings{} << every10 << 1 << desktop << ranges << QStringList()
                                 << Settings{s("Combo1", QStringLiteral("5")),
                                             s("Option1", QStringLiteral("True")),
                                             s("Option2", QStringLiteral("False")),
                                             s("Text1", desktop),
                                             s("Text2", ranges),
                                             s("LastFolder", Missing),
                                             s("LastFolderDot", Missing)};
    // When both options are True, Option1 is chosen, and Option2 is written back as "False".
    QTest::newRow("True True") << Settings{s("Option1", QStringLiteral("True")),
                                           s("Option2", QStringLiteral("True"))}
                               << every10 << 1 << desktop << ranges << QStringList()
                               << Settings{s("Option1", QStringLiteral("True")),
                                           s("Option2", QStringLiteral("False"))};
    QTest::newRow("False True") << Settings{s("Option1", QStringLiteral("False")),
                                            s("Option2", QStringLiteral("True"))}
                                << every10 << 2 << desktop << ranges << QStringList()
                                << Settings{s("Option1", QStringLiteral("False")),
                                            s("Option2", QStringLiteral("True"))};
    // When both are False, neither option is checked and both keys stay as they were.
    QTest::newRow("False False") << Settings{s("Option1", QStringLiteral("False")),
                                             s("Option2", QStringLiteral("False"))}
                                 << every10 << 0 << desktop << ranges << QStringList()
                                 << Settings{s("Option1", QStringLiteral("False")),
                                             s("Option2", QStringLiteral("False"))};
    // "0" reads as false and "-1" as true, so Option2 is chosen and the numbers are kept as
    // stored.
    QTest::newRow("numbers for options")
        << Settings{s("Option1", QStringLiteral("0")), s("Option2", QStringLiteral("-1"))}
        << every10 << 2 << desktop << ranges << QStringList()
        << Settings{s("Option1", QStringLiteral("0")), s("Option2", QStringLiteral("-1"))};
    // An option that is not a Boolean is reported as a type mismatch at its own place, 170.
    // Option2 is still checked from its own key, and the store is left unchanged.
    QTest::newRow("option not a Boolean")
        << Settings{s("Option1", QStringLiteral("maybe")), s("Option2", QStringLiteral("True"))}
        << every10 << 2 << desktop << ranges
        << QStringList{formLoadReport(170, QStringLiteral("Type mismatch"))}
        << Settings{s("Option1", QStringLiteral("maybe")), s("Option2", QStringLiteral("True"))};
    // Index 15 is the last entry, " Custom". Index 16 is one past it and gives "Invalid property
    // value" at 164. Index -1 selects nothing without a report.
    QTest::newRow("Combo1 15 is Custom")
        << Settings{s("Combo1", QStringLiteral("15"))} << QStringLiteral(" Custom") << 1 << desktop
        << ranges << QStringList() << Settings{s("Combo1", QStringLiteral("15"))};
    QTest::newRow("Combo1 0") << Settings{s("Combo1", QStringLiteral("0"))}
                              << QStringLiteral(" Split every 1 page") << 1 << desktop << ranges
                              << QStringList() << Settings{s("Combo1", QStringLiteral("0"))};
    QTest::newRow("Combo1 16 is reported")
        << Settings{s("Combo1", QStringLiteral("16"))} << QString() << 1 << desktop << ranges
        << QStringList{formLoadReport(164, QStringLiteral("Invalid property value"))}
        << Settings{s("Combo1", QStringLiteral("16"))};
    QTest::newRow("Combo1 -1 selects nothing")
        << Settings{s("Combo1", QStringLiteral("-1"))} << QString() << 1 << desktop << ranges
        << QStringList() << Settings{s("Combo1", QStringLiteral("-1"))};
    // Text that is no number is reported as a type mismatch. A number above the 16-bit range, such
    // as 40000, is reported as an overflow. In both cases nothing is selected.
    QTest::newRow("Combo1 not a number")
        << Settings{s("Combo1", QStringLiteral("ten"))} << QString() << 1 << desktop << ranges
        << QStringList{formLoadReport(164, QStringLiteral("Type mismatch"))}
        << Settings{s("Combo1", QStringLiteral("ten"))};
    QTest::newRow("Combo1 beyond 16 bits")
        << Settings{s("Combo1", QStringLiteral("40000"))} << QString() << 1 << desktop << ranges
        << QStringList{formLoadReport(164, QStringLiteral("Overflow"))}
        << Settings{s("Combo1", QStringLiteral("40000"))};
    // Two failures, each reported with its own line, and the steps between
    // and after them still done.
    QTest::newRow("two failures")
        << Settings{s("Combo1", QStringLiteral("16")), s("Option1", QStringLiteral("maybe")),
                    s("Option2", QStringLiteral("True")), s("Text2", QStringLiteral("2-3"))}
        << QString() << 2 << desktop << QStringLiteral("2-3")
        << QStringList{formLoadReport(164, QStringLiteral("Invalid property value")),
                       formLoadReport(170, QStringLiteral("Type mismatch"))}
        << Settings{s("Combo1", QStringLiteral("16")), s("Option1", QStringLiteral("maybe")),
                    s("Option2", QStringLiteral("True")), s("Text2", QStringLiteral("2-3"))};
    // A Text1 held empty stays empty. Only a missing key gets the desktop folder.
    QTest::newRow("Text1 empty") << Settings{s("Text1", QString())} << every10 << 1 << QString()
                                 << ranges << QStringList() << Settings{s("Text1", QString())};
    QTest::newRow("Text1 and Text2 kept")
        << Settings{s("Text1", QStringLiteral("/data/out/")), s("Text2", QStringLiteral("1-3, 7"))}
        << every10 << 1 << QStringLiteral("/data/out/") << QStringLiteral("1-3, 7") << QStringList()
        << Settings{s("Text1", QStringLiteral("/data/out/")), s("Text2", QStringLiteral("1-3, 7"))};
}

void TestWindowForm1::startUp() {
    QFETCH(Settings, prepared);
    QFETCH(QString, combo);
    QFETCH(int, option);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QStringList, reports);
    QFETCH(Settings, storedAfter);

    // Saved before started(), so Form_Load finds them.
    for (const auto& [key, value] : prepared)
        tess::util::SaveSetting(key, value);
    const QString desktop = tess::util::GetDesktopFolder();
    // Puts this machine's desktop folder in place of the row's "<desktop>".
    const auto expand = [&](const QString& text) {
        return text == QStringLiteral("<desktop>") ? desktop : text;
    };

    TestWindow& form = started();
    const Form1::Controls& c = form.controls();

    QCOMPARE(form.recorder().errorReports, reports);
    // Reported before the window shows.
    QCOMPARE(form.recorder().visibleAtReport, QList<bool>(reports.size(), false));
    // With no selection the row expects the empty text, not whatever currentText gives at index
    // -1.
    QCOMPARE(c.Combo1->currentIndex() < 0 ? QString() : c.Combo1->currentText(), combo);
    QCOMPARE(c.Option1->isChecked(), option == 1);
    QCOMPARE(c.Option2->isChecked(), option == 2);
    QCOMPARE(c.Text1->text(), expand(text1));
    QCOMPARE(c.Text2->text(), text2);
    QVERIFY(!c.Check1->isChecked());
    QCOMPARE(form.fileList().count(), 0);

    for (const auto& [key, value] : storedAfter)
        QCOMPARE(stored(key), expand(value));
    // The sample list is recorded at every start-up that finds none stored.
    QVERIFY(stored(SettingKey(Setting::Snapshot)) != Missing);
    // Start-up never writes the password box.
    QCOMPARE(stored(QStringLiteral("Check1")), Missing);
}

// ---------------------------------------------------------------- handlers

void TestWindowForm1::settingsWrittenAtEveryChange() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Form1::Controls& c = form.controls();

    // The every-N list, chosen by the user with the keyboard.
    c.Combo1->setFocus();
    QTest::keyClick(c.Combo1, Qt::Key_Down);
    QCOMPARE(c.Combo1->currentText(), QStringLiteral(" Split every 15 pages"));
    QCOMPARE(stored(SettingKey(Setting::Combo1)), QStringLiteral("6"));
    QTest::keyClick(c.Combo1, Qt::Key_End);
    QCOMPARE(stored(SettingKey(Setting::Combo1)), QStringLiteral("15"));

    // The split mode: both keys on every click, exactly one "True".
    QTest::mouseClick(c.Option2, Qt::LeftButton, {}, QPoint(6, c.Option2->height() / 2));
    QVERIFY(c.Option2->isChecked() && !c.Option1->isChecked());
    // A click on either option writes both keys, one "True" and the other "False".
    QCOMPARE(stored(SettingKey(Setting::Option1)), QStringLiteral("False"));
    QCOMPARE(stored(SettingKey(Setting::Option2)), QStringLiteral("True"));
    QTest::mouseClick(c.Option1, Qt::LeftButton, {}, QPoint(6, c.Option1->height() / 2));
    QCOMPARE(stored(SettingKey(Setting::Option1)), QStringLiteral("True"));
    QCOMPARE(stored(SettingKey(Setting::Option2)), QStringLiteral("False"));

    // The output folder: every keystroke, the empty box too.
    c.Text1->setFocus();
    // Ctrl+A and Backspace empty the box. The empty text is stored as "", not as the Missing
    // marker.
    QTest::keyClick(c.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c.Text1, Qt::Key_Backspace);
    QCOMPARE(stored(SettingKey(Setting::Text1)), QString());
    QTest::keyClick(c.Text1, Qt::Key_Slash);
    QCOMPARE(stored(SettingKey(Setting::Text1)), QStringLiteral("/"));
    QTest::keyClicks(c.Text1, QStringLiteral("out"));
    QCOMPARE(stored(SettingKey(Setting::Text1)), QStringLiteral("/out"));

    // The range text is kept as well.
    c.Text2->setFocus();
    // Typing at the end of the default "5-6,9-10" is stored at once.
    QTest::keyClick(c.Text2, Qt::Key_End);
    QTest::keyClicks(c.Text2, QStringLiteral(",12"));
    QCOMPARE(stored(SettingKey(Setting::Text2)), QStringLiteral("5-6,9-10,12"));

    // The password box is never kept.
    QTest::mouseClick(c.Check1, Qt::LeftButton, {}, QPoint(6, c.Check1->height() / 2));
    QVERIFY(c.Check1->isChecked());
    QVERIFY(form.batch().asksPassword());
    QCOMPARE(stored(QStringLiteral("Check1")), Missing);

    // And the next start shows what was chosen.
    TestWindow next;
    next.Form_Load();
    QCOMPARE(next.controls().Combo1->currentText(), QStringLiteral(" Custom"));
    QVERIFY(next.controls().Option1->isChecked());
    QCOMPARE(next.controls().Text1->text(), QStringLiteral("/out"));
    QCOMPARE(next.controls().Text2->text(), QStringLiteral("5-6,9-10,12"));
    QVERIFY(!next.controls().Check1->isChecked());
    QVERIFY(next.recorder().errorReports.isEmpty());
}

void TestWindowForm1::outputFolderButton_data() {
    // Text1 is set before start-up. "<temp>" is replaced by a temporary folder that exists.
    QTest::addColumn<QString>("before"); // Text1 at start; <temp> a folder that exists
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("text1");         // Text1 and "Text1" afterwards
    QTest::addColumn<QString>("lastFolderDot"); // "<missing>" when not written
    QTest::addColumn<QString>("start");         // where the picker opens

    // An output folder that is not there: the picker opens at the folder of
    // the last scan.
    const QString gone = QStringLiteral("/before/");
    const QString scanned = QStringLiteral("/scanned");
    // A cancel leaves Text1 as it was and writes no LastFolderDot.
    QTest::newRow("cancelled") << gone << QString() << gone << Missing << scanned;
    // The chosen folder goes into Text1 with a final "/" added, and into LastFolderDot as the
    // picker gave it. "/" gets no second separator, and trailing blanks are kept.
    QTest::newRow("folder") << gone << QStringLiteral("/data/Out") << QStringLiteral("/data/Out/")
                            << QStringLiteral("/data/Out") << scanned;
    QTest::newRow("root") << gone << QStringLiteral("/") << QStringLiteral("/")
                          << QStringLiteral("/") << scanned;
    QTest::newRow("blanks kept") << gone << QStringLiteral("/data/My Out ")
                                 << QStringLiteral("/data/My Out /")
                                 << QStringLiteral("/data/My Out ") << scanned;
    // An output folder that is there: the picker opens at it, as typed.
    const QString temp = QStringLiteral("<temp>");
    // An output folder that exists is where the picker opens, written as Text1 holds it, final "/"
    // included.
    QTest::newRow("at the output folder")
        << temp + u'/' << QStringLiteral("/data/Out") << QStringLiteral("/data/Out/")
        << QStringLiteral("/data/Out") << temp + u'/';
    QTest::newRow("at the output folder, cancelled")
        << temp << QString() << temp << Missing << temp;
}

void TestWindowForm1::outputFolderButton() {
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(QString, text1);
    QFETCH(QString, lastFolderDot);
    QFETCH(QString, start);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Replaces every "<temp>" in a row's text with this test's temporary folder.
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("<temp>"), temp.path());
    };

    // Both saved before started(), so start-up reads them.
    tess::util::SaveSetting(SettingKey(Setting::Text1), expand(before));
    tess::util::SaveSetting(SettingKey(Setting::LastFolder), QStringLiteral("/scanned"));
    TestWindow& form = started();
    // The recorder answers the one folder prompt this click opens.
    form.recorder().folderAnswers = {answer};
    QTest::mouseClick(form.controls().PushButton7, Qt::LeftButton);

    QCOMPARE(form.recorder().folderPrompts.size(), 1);
    QCOMPARE(form.recorder().folderPrompts[0].first, QStringLiteral("Please select folder:"));
    QCOMPARE(form.recorder().folderPrompts[0].second, expand(start));
    text1 = expand(text1);
    // Choosing an output folder leaves LastFolder alone, both in the window and in the store.
    QCOMPARE(form.lastFolder(), QStringLiteral("/scanned"));
    QCOMPARE(form.controls().Text1->text(), text1);
    QCOMPARE(stored(SettingKey(Setting::Text1)), text1);
    QCOMPARE(stored(SettingKey(Setting::LastFolderDot)), lastFolderDot);
    QCOMPARE(stored(SettingKey(Setting::LastFolder)), QStringLiteral("/scanned"));
    QVERIFY(form.recorder().errorReports.isEmpty());
}

void TestWindowForm1::helpMessages_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // "\r\r" separates the paragraphs of the design's messages.
    const QString cr = QStringLiteral("\r\r");
    // Help: the contact line first, then what helps (helpSaysWhatHelps).
    QTest::newRow("Help") << QStringLiteral("PushButton3")
                          << QStringLiteral("Questions? Please contact Team Marrowgate at "
                                            "https://marrowgate.example/contact/");
    QTest::newRow("What is this feature?")
        << QStringLiteral("PushButton8")
        << QStringLiteral("This feature will allow you to do custom splits.") + cr +
               QStringLiteral("For example, if you type this into the text box:") + cr +
               QStringLiteral("2-6, 8-10") + cr +
               QStringLiteral("This software will create 2 pdf files.") + cr +
               QStringLiteral("The first output PDF file will contain pages 2, 3, 4, 5, 6 and the "
                              "second will contain pages 8, 9, 10.");
}

void TestWindowForm1::helpMessages() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    TestWindow& form = started();
    QTest::mouseClick(control(form, button), Qt::LeftButton);
    QCOMPARE(form.recorder().messages.size(), 1);
    const QString shown = form.recorder().messages.first();
    // The design's message whole; Help adds its paragraphs after an empty line.
    QCOMPARE(shown.left(message.size()), message);
    if (shown.size() > message.size())
        QVERIFY(shown.mid(message.size()).startsWith(QStringLiteral("\r\n\r\n")));
}

// ---------------------------------------------------------------- pointers

void TestWindowForm1::hoverPointers() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    // Without a point, the move goes to the widget's centre. processEvents lets the hover handling
    // run before the pointer is read.
    const auto moveTo = [&](QWidget* widget, QPoint at = QPoint(-1, -1)) {
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        QTest::mouseMove(widget, at);
        QCoreApplication::processEvents();
    };
    // Checks both the window's pointer number and the cursor shape it set.
    const auto expectPointer = [&](int pointer, Qt::CursorShape shape, const char* where) {
        QVERIFY2(form.mousePointer() == pointer, where);
        QVERIFY2(form.cursor().shape() == shape, where);
    };

    // For each button, the move starts from the window's background, which resets the pointer to
    // the arrow. The button must then turn it into the hand.
    for (QPushButton* button : {c.PushButton1, c.PushButton2, c.PushButton3, c.PushButton4,
                                c.PushButton5, c.PushButton6, c.PushButton7, c.PushButton8}) {
        moveTo(&form, QPoint(2, 2));
        expectPointer(Form1::DefaultPointer, Qt::ArrowCursor, "background");
        moveTo(button);
        expectPointer(Form1::HandPointer, Qt::PointingHandCursor, qPrintable(button->text()));
    }
    // Option buttons, boxes and the bar have no handler: the hand stays.
    moveTo(c.Option1);
    expectPointer(Form1::HandPointer, Qt::PointingHandCursor, "option button");
    moveTo(c.Text2);
    expectPointer(Form1::HandPointer, Qt::PointingHandCursor, "range box");
    moveTo(c.ProgressBar1);
    expectPointer(Form1::HandPointer, Qt::PointingHandCursor, "progress bar");
    // The frames' own area and the list reset it.
    for (QGroupBox* frame : {c.Frame1, c.Frame3, c.Frame4}) {
        moveTo(c.PushButton2);
        moveTo(frame, QPoint(frame->width() - 4, frame->height() - 4));
        expectPointer(Form1::DefaultPointer, Qt::ArrowCursor, qPrintable(frame->title()));
    }
    moveTo(c.PushButton2);
    moveTo(c.ListView1->viewport());
    expectPointer(Form1::DefaultPointer, Qt::ArrowCursor, "list");
}

void TestWindowForm1::busyPointerStays() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    // While busy, every hover gives the wait cursor, even over controls that would set the hand or
    // the arrow.
    form.ui().setBusy(true);
    QVERIFY(form.ui().isBusy());
    for (QWidget* widget : std::initializer_list<QWidget*>{
             c.PushButton1, c.PushButton7, c.Frame1, c.Frame4, &form, c.ListView1->viewport()}) {
        // A point 3 pixels in from the bottom-left, inside each widget. The window itself uses (2,
        // 2).
        QTest::mouseMove(widget, widget == &form ? QPoint(2, 2) : QPoint(3, widget->height() - 3));
        QCoreApplication::processEvents();
        QCOMPARE(form.mousePointer(), int(Form1::BusyPointer));
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    }
    // The list refuses removal and clearing while busy.
    form.fileList().append(QStringLiteral("/a.pdf"));
    QTest::mouseClick(c.PushButton6, Qt::LeftButton);
    QCOMPARE(form.fileList().count(), 1);
    form.ui().setBusy(false);
    QCOMPARE(form.mousePointer(), int(Form1::DefaultPointer));
    QTest::mouseClick(c.PushButton6, Qt::LeftButton);
    QCOMPARE(form.fileList().count(), 0);
}

// A 16 x 16 pointer picture in the .cur format, hot spot at (3, 1).
QByteArray cursorFile() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Byte counts used both in the header's sizes and in the two loops below. A change to the
    // picture's size must change all of them together.
    const quint32 pixels = 16 * 16 * 4, mask = 16 * 4;
    out << quint16(0) << quint16(2) << quint16(1);             // a cursor, one picture
    out << quint8(16) << quint8(16) << quint8(0) << quint8(0); // size, colours
    out << quint16(3) << quint16(1) << quint32(40 + pixels + mask) << quint32(22);
    out << quint32(40) << qint32(16) << qint32(32) << quint16(1) << quint16(32) << quint32(0)
        << quint32(pixels + mask) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (quint32 i = 0; i < 16 * 16; ++i)
        out << quint32(0xff202020);
    for (quint32 i = 0; i < mask; ++i)
        out << quint8(0);
    return bytes;
}

void TestWindowForm1::handPicture_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("hotSpot");
    // A readable cursor file becomes a bitmap cursor with the file's hot spot. Anything else is
    // reported as "Invalid picture" at 106, and the pointing hand is used instead.
    QTest::newRow("cursor file") << cursorFile() << QStringList() << int(Qt::BitmapCursor)
                                 << QPoint(3, 1);
    QTest::newRow("not a picture")
        << QByteArray("not a picture")
        << QStringList{formLoadReport(106, QStringLiteral("Invalid picture"))}
        << int(Qt::PointingHandCursor) << QPoint();
}

// The hand of the buttons is the picture beside the program when it loads.
void TestWindowForm1::handPicture() {
    QFETCH(QByteArray, picture);
    QFETCH(QStringList, reports);
    QFETCH(int, shape);
    QFETCH(QPoint, hotSpot);
    // The file sits beside the program, where start-up looks for the hand.
    const QString path = tess::util::BesideProgram(QStringLiteral("HAND-M.CUR"));
    // No such file may exist yet, because the guard below removes whatever is at this path.
    QVERIFY(!QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();
    // Removes the file however the test ends, failures included.
    const auto removed = qScopeGuard([&] { QFile::remove(path); });

    // Started only after the file is written, so Form_Load loads it.
    TestWindow& form = started();
    QCOMPARE(form.recorder().errorReports, reports);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The background first resets the pointer, so the move onto the button sets the hand again.
    QTest::mouseMove(&form, QPoint(2, 2));
    QTest::mouseMove(form.controls().PushButton1);
    QCoreApplication::processEvents();
    QCOMPARE(form.mousePointer(), int(Form1::HandPointer));
    QCOMPARE(int(form.cursor().shape()), shape);
    if (shape == Qt::BitmapCursor) {
        QCOMPARE(form.cursor().hotSpot(), hotSpot);
        QCOMPARE(form.cursor().pixmap().size(), QSize(16, 16));
    }
}

// ---------------------------------------------------------------- boxes

void TestWindowForm1::messageBoxes() {
    // A window whose end does nothing, so a close cannot end this process.
    Form1 form(nullptr, [](int) {});
    form.Form_Load();

    // Title, text, icon and buttons of the next box, which is then closed with OK.
    QString seen;
    // The handler is armed before each blocking call. Its zero timer then fires inside the box's
    // own loop.
    const auto describeNextBox = [&] {
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            // Title, text, icon and buttons are joined with '|', so one comparison checks them
            // all.
            seen = box->windowTitle() + u'|' + box->text() + u'|' + QString::number(box->icon()) +
                   u'|' + QString::number(box->standardButtons());
            box->button(QMessageBox::Ok)->click();
        });
    };
    describeNextBox();
    form.ui().showMessage(QStringLiteral("one\r\rtwo\r\nthree"));
    // In a plain message "\r\r" shows as an empty line and "\r\n" as one line break, under the
    // application's title, with no icon and only OK.
    QCOMPARE(seen, QStringLiteral("Tessaline|one\n\ntwo\nthree|%1|%2")
                       .arg(int(QMessageBox::NoIcon))
                       .arg(int(QMessageBox::Ok)));
    describeNextBox();
    form.ui().showErrorReport(QStringLiteral("Overflow\r\nin X at line 100\r\rPlease"));
    // An error report has its own title and the warning icon.
    QCOMPARE(seen, QStringLiteral("Application Error|Overflow\nin X at line 100\n\nPlease|%1|%2")
                       .arg(int(QMessageBox::Warning))
                       .arg(int(QMessageBox::Ok)));

    // A question offers Yes and No, and No gives false.
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!form.ui().askYesNo(QStringLiteral("Open?")));

    // Input boxes: the application title when given none, the typed text,
    // the empty text on cancel, and a password never shown as typed.
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tessaline"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Enter:\n\n(hint)"));
        QCOMPARE(dialog->textValue(), QStringLiteral("pdf"));
        QCOMPARE(dialog->textEchoMode(), QLineEdit::Normal);
        dialog->setTextValue(QStringLiteral("txt"));
        dialog->accept();
    });
    QCOMPARE(
        form.ui().inputBox(QStringLiteral("Enter:\r\r(hint)"), QString(), QStringLiteral("pdf")),
        QStringLiteral("txt"));
    // A given title is used, and the echo mode is Password. Rejecting returns the empty text even
    // though something was typed.
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Input Password"));
        QCOMPARE(dialog->textEchoMode(), QLineEdit::Password);
        dialog->setTextValue(QStringLiteral("secret"));
        dialog->reject();
    });
    QCOMPARE(form.ui().inputBox(QStringLiteral("Password?"), QStringLiteral("Input Password"),
                                QString()),
             QString());
}

void TestWindowForm1::closingMessageOpensFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("clickOpen");
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("said"); // the message after it, if any
    const QString out = QStringLiteral("/home/ann/Pieces");
    // The rows cover opening, opening without a file manager, OK alone, and a message with no
    // folder, where no Open Folder button appears.
    QTest::newRow("Open Folder opens the output folder")
        << out << true << true << QStringList{out} << QString();
    QTest::newRow("no file manager: where the pieces are")
        << out << true << false << QStringList{out}
        << QStringLiteral("There is no file manager to open the folder with. The pieces are "
                          "in:\n\n/home/ann/Pieces");
    QTest::newRow("OK opens nothing") << out << false << true << QStringList() << QString();
    QTest::newRow("nothing written: no button")
        << QString() << false << true << QStringList() << QString();
}

// The closing message offers "Open Folder" when pieces were written, and
// says where they are when no file manager opens it.
void TestWindowForm1::closingMessageOpensFolder() {
    QFETCH(QString, folder);
    QFETCH(bool, clickOpen);
    QFETCH(bool, fileManager);
    QFETCH(QStringList, opened);
    QFETCH(QString, said);
    // openFolder is replaced to record the path and report success or failure, so no file manager
    // is started.
    struct FolderUi : tess::window::WindowUi {
        QStringList opened;
        bool works = true;
        bool openFolder(const QString& path) override {
            opened.append(path);
            return works;
        }
    } ui;
    ui.works = fileManager;
    bool hadButton = false;
    QString after;
    // Finds the Open Folder button by its caption. It is null when the box has none.
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QAbstractButton* open = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == tess::window::texts::OpenFolderCaption)
                open = button;
        }
        hadButton = open != nullptr;
        // The follow-up box opens after the click below. Armed first, its zero timer fires inside
        // that box's loop.
        if (!said.isEmpty())
            onNextModal([&](QWidget* next) {
                auto* message = qobject_cast<QMessageBox*>(next);
                QVERIFY(message);
                after = message->text();
                message->button(QMessageBox::Ok)->click();
            });
        (clickOpen && open ? open : box->button(QMessageBox::Ok))->click();
    });
    ui.showClosingMessage({QStringLiteral("Done."), QStringLiteral("Done."), folder, true});
    // The button exists exactly when a folder was given.
    QCOMPARE(hadButton, !folder.isEmpty());
    QCOMPARE(ui.opened, opened);
    QCOMPARE(after, said);
}

void TestWindowForm1::progressBarCaption() {
    Form1 form(nullptr, [](int) {});
    // The interface's progress bar is the window's ProgressBar1 itself.
    tess::ProgressBar* bar = form.ui().progressBar();
    QCOMPARE(bar, static_cast<tess::ProgressBar*>(form.controls().ProgressBar1));
    QCOMPARE(bar->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(bar->value(), 0);
    bar->setText(QStringLiteral("Processing: 100% report.pdf"));
    bar->setValue(33);
    QCOMPARE(bar->text(), QStringLiteral("Processing: 100% report.pdf"));
    QCOMPARE(static_cast<QProgressBar*>(form.controls().ProgressBar1)->text(),
             QStringLiteral("Processing: 100% report.pdf"));
    QCOMPARE(bar->value(), 33);
    // Values are held to 0..100, so 250 reads as 100 and -5 as 0.
    bar->setValue(250);
    QCOMPARE(bar->value(), 100);
    bar->setValue(-5);
    QCOMPARE(bar->value(), 0);
    // The caption shows at 0 too.
    QCOMPARE(static_cast<QProgressBar*>(form.controls().ProgressBar1)->text(),
             QStringLiteral("Processing: 100% report.pdf"));
}

namespace {

// `from` made dark: dark faces and pages, light text.
QPalette darkScheme(const QPalette& from) {
    // Starts from `from`, so roles not set here keep their colours.
    QPalette dark = from;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        dark.setColor(role, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    return dark;
}

} // namespace

// A dark colour scheme gives light text: the window's own captions and
// background follow it, so they stay readable.
void TestWindowForm1::captionsReadableUnderDarkScheme() {
    const QPalette before = QApplication::palette();
    // The application palette is put back however the test ends.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    const QPalette dark = darkScheme(before);
    QApplication::setPalette(dark);

    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    for (QWidget* widget : std::initializer_list<QWidget*>{&form, c.Frame1, c.Check1, c.Frame4,
                                                           c.Option1, c.Option2, c.Frame3}) {
        const QPalette palette = widget->palette();
        // Lightness runs from 0 to 255, and more than half of that must lie between text and
        // background. The scheme's grey 0x35 has lightness 53 and its text 0xf0 has 240, a gap of
        // 187.
        const int gap = qAbs(palette.color(QPalette::Window).lightness() -
                             palette.color(QPalette::WindowText).lightness());
        QVERIFY2(gap > 128, widget->metaObject()->className());
    }
    // The design's white is a light scheme's page colour; a dark scheme keeps
    // its own window colours.
    QCOMPARE(form.palette().color(QPalette::Window), dark.color(QPalette::Window));
    QCOMPARE(form.palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
}

void TestWindowForm1::batchReadLive() {
    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    // The batch reads the controls at each call, so every change below shows in it at once.
    const tess::window::WindowBatch& batch = form.batch();
    QCOMPARE(batch.fileCount(), 0);
    // Files are counted from 1. A position with no file gives the empty text.
    QCOMPARE(batch.file(1), QString());
    form.fileList().appendMany({QStringLiteral("/a.pdf"), QStringLiteral("/b c.pdf")});
    QCOMPARE(batch.fileCount(), 2);
    QCOMPARE(batch.file(2), QStringLiteral("/b c.pdf"));
    QCOMPARE(batch.file(3), QString());
    c.Text1->setText(QStringLiteral("/out//"));
    // The output folder is passed on as typed, doubled separators included.
    QCOMPARE(batch.outputFolder(), QStringLiteral("/out//"));
    c.Text2->setText(QStringLiteral(" 2-6, 8-10"));
    // Index 15, " Custom", makes the run ask for N. Index 4 is the fifth entry, every 5 pages.
    c.Combo1->setCurrentIndex(15);
    QVERIFY(c.Option1->isChecked() && !c.Option2->isChecked());
    QCOMPARE(batch.mode(), tess::run::ModeChoice(tess::run::AskEveryN{}));
    c.Combo1->setCurrentIndex(4);
    QCOMPARE(batch.mode(), tess::run::ModeChoice(tess::plan::SplitMode(tess::plan::EveryN{5})));
    // The ranges are passed on as the box holds them, leading blank included.
    c.Option2->setChecked(true);
    QCOMPARE(batch.mode(),
             tess::run::ModeChoice(tess::plan::SplitMode(tess::plan::Ranges{c.Text2->text()})));
    // With neither designed mode chosen the run splits by fixed number.
    c.Option2->setAutoExclusive(false);
    c.Option2->setChecked(false);
    c.Option2->setAutoExclusive(true);
    QVERIFY(!c.Option1->isChecked() && !c.Option2->isChecked());
    QCOMPARE(batch.mode(), tess::run::ModeChoice(tess::plan::SplitMode(tess::plan::EveryN{5})));
    QVERIFY(!batch.asksPassword());
    c.Check1->setChecked(true);
    QVERIFY(batch.asksPassword());
}

// ---------------------------------------------------------------- wiring

void TestWindowForm1::buttonsReachTheirHandlers() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    QVERIFY(QDir(folder).mkpath(QStringLiteral("sub")));
    // One file at the top of the folder and one in a subfolder, so the folder scan must go into
    // subfolders.
    testsupport::makePdf(folder + QStringLiteral("/a.pdf"), 1);
    testsupport::makePdf(folder + QStringLiteral("/sub/b.pdf"), 1);

    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    tess::filelist::FileListModel& list = form.fileList();

    // "Add PDF File(s)": the dialog's title and filter, its answer appended.
    form.recorder().fileAnswers = {{QStringLiteral("/x/one.pdf")}};
    QTest::mouseClick(c.PushButton1, Qt::LeftButton);
    QCOMPARE(form.recorder().fileDialogs.size(), 1);
    QCOMPARE(form.recorder().fileDialogs[0].first,
             QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files"));
    QCOMPARE(form.recorder().fileDialogs[0].second, QStringLiteral("PDF Files (*.pdf)"));
    QCOMPARE(list.texts(), QStringList({QStringLiteral("/x/one.pdf")}));

    // "Add All PDF File(s) In Folder": the tree of the picked folder; the
    // folder becomes the last folder that "..." opens at too.
    form.recorder().inputAnswers = {QStringLiteral("pdf")};
    form.recorder().folderAnswers = {folder};
    QTest::mouseClick(c.PushButton4, Qt::LeftButton);
    // The folder's own file comes before the one in its subfolder, after the file added before.
    QCOMPARE(list.texts(),
             QStringList({QStringLiteral("/x/one.pdf"), folder + QStringLiteral("/a.pdf"),
                          folder + QStringLiteral("/sub/b.pdf")}));
    QCOMPARE(form.lastFolder(), folder);
    // The pointer is back to the default after the scan.
    QCOMPARE(form.mousePointer(), int(Form1::DefaultPointer));
    // "..." opens at that folder while the output folder is not there.
    c.Text1->setText(folder + QStringLiteral("/not there/"));
    form.recorder().folderAnswers = {QString()};
    QTest::mouseClick(c.PushButton7, Qt::LeftButton);
    QCOMPARE(form.recorder().folderPrompts.last().second, folder);

    // A drop on the list: a file as it is, a folder by its tree.
    Q_EMIT c.ListView1->filesDropped(
        {QStringLiteral("/y/~lock.pdf"), folder + u'/' + QStringLiteral("sub")});
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.text(4), QStringLiteral("/y/~lock.pdf"));
    QCOMPARE(list.text(5), folder + QStringLiteral("/sub/b.pdf"));

    // "Load Sample/Example Files" asks to open the sample folder.
    QTest::mouseClick(c.PushButton5, Qt::LeftButton);
    QCOMPARE(form.recorder().questions.size(), 1);
    QCOMPARE(form.recorder().openedFolders,
             QStringList({tess::util::ProgramFolder() + QStringLiteral("/Samples")}));

    // "Clear List".
    QTest::mouseClick(c.PushButton6, Qt::LeftButton);
    QCOMPARE(list.count(), 0);
    QVERIFY(form.recorder().errorReports.isEmpty());
}

void TestWindowForm1::badRangeFocusesItsBox_data() {
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<QString>("message");
    const QString howTo = QStringLiteral(" Write pages like 2-6, 8-10 or 7.");
    QTest::newRow("letters") << QStringLiteral("abc")
                             << QStringLiteral("'abc' is not a page range.") + howTo;
    QTest::newRow("two commas") << QStringLiteral("1,,3")
                                << QStringLiteral("'1,,3' has an empty range between two commas "
                                                  "or at an end.") +
                                       howTo;
    QTest::newRow("page zero") << QStringLiteral("0-3")
                               << QStringLiteral("'0-3': page numbers start at 1.") + howTo;
}

// A range typed wrong is told once, by Start and by Preview alike, with the
// box focused and its text selected; nothing is read or written.
void TestWindowForm1::badRangeFocusesItsBox() {
    QFETCH(QString, ranges);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString in = dir.path() + QStringLiteral("/report.pdf");
    testsupport::makePdf(in, 3);
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Form1::Controls& c = form.controls();
    form.fileList().append(in);
    c.Text1->setText(dir.path());
    // Chooses the ranges mode, so Start and Preview read Text2.
    c.Option2->click();
    c.Text2->setText(ranges);
    for (QPushButton* button : {c.PushButton2, c.PreviewButton}) {
        form.recorder().messages.clear();
        // The focus moves away before each click, so the focus found on Text2 afterwards comes
        // from the handler.
        c.ListView1->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.recorder().messages, QStringList{message});
        QCOMPARE(QApplication::focusWidget(), c.Text2);
        QCOMPARE(c.Text2->selectedText(), ranges);
    }
    QVERIFY(form.recorder().errorReports.isEmpty());
    // Only the input file is in the folder, so neither button wrote anything.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

void TestWindowForm1::startSplittingRunsTheBatch() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.path() + QStringLiteral("/report.pdf");
    testsupport::makePdf(in, 3);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));

    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    form.fileList().append(in);
    c.Text1->setText(dir.path() + QStringLiteral("/out/"));
    // Index 0 splits every page, so the 3 pages give 3 pieces.
    c.Combo1->setCurrentIndex(0);

    // Watch the window while the run waits for pdftk.
    QStringList captions;
    bool busyShown = false;
    int ticks = 0;
    bool pressedDuringRun = false;
    QTimer watch;
    // The run keeps the event loop going, so this timer fires during it. Captions are recorded
    // each time they change, without repeats.
    connect(&watch, &QTimer::timeout, [&] {
        const QString caption = c.ProgressBar1->text();
        if (captions.isEmpty() || captions.last() != caption)
            captions.append(caption);
        busyShown = busyShown || (form.ui().isBusy() && form.cursor().shape() == Qt::WaitCursor);
        // A second press during the run starts nothing; hovering keeps the
        // busy pointer.
        if (++ticks == 5 && form.ui().isBusy()) {
            QTest::mouseMove(c.PushButton3);
            QCOMPARE(form.mousePointer(), int(Form1::BusyPointer));
            c.PushButton2->click();
            pressedDuringRun = true;
        }
    });
    watch.start(10);
    // The click returns only after the run ends.
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);

    // Exactly one closing message, so the second press started no second run.
    QCOMPARE(form.recorder().messages,
             QStringList{testsupport::doneAll(3, 1, dir.path() + QStringLiteral("/out/"))});
    QVERIFY(busyShown);
    QVERIFY(pressedDuringRun);
    QVERIFY(captions.contains(QStringLiteral("Processing: report.pdf")));
    QVERIFY(captions.contains(QStringLiteral("Please wait.. 3 of 3")));
    QCOMPARE(c.ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(c.ProgressBar1->value(), 0);
    QCOMPARE(form.mousePointer(), int(Form1::DefaultPointer));
    QVERIFY(!form.SplitBusy());
    for (int piece = 1; piece <= 3; ++piece) {
        // Pieces are named after the input with a four-digit number from 0001, one page each.
        const QString out = dir.path() + QStringLiteral("/out/report-000%1.pdf").arg(piece);
        QCOMPARE(testsupport::pagesOf(out), QList<int>({piece}));
    }
    QVERIFY(form.recorder().errorReports.isEmpty());
}

// ---------------------------------------------------------------- fitting

namespace {

const char* const FitCheckArgument = "--fit-check";

// The window as the program opens it on the child's screen: what the window
// manager would see (its size and least size), and every control checked
// there and at the least size: inside the window, not squeezed below what it
// needs, overlapping no other control. Problems go to stderr; the exit
// status is their count.
int FitCheck(int argc, char** argv) {
    QApplication app(argc, argv);
    // The child uses its own settings store, so it reads none of the parent's.
    testsupport::TempConfig config;
    Form1 form(nullptr, [](int) {});
    form.Form_Load();
    form.show();
    // 100 tells a window that never showed from a count of problems.
    if (!QTest::qWaitForWindowExposed(&form))
        return 100;
    const QSize room = form.screen()->availableGeometry().size();
    // The frame is the window's outer size less its inner size, the room the decorations take.
    const QSize frame = form.frameGeometry().size() - form.size();
    // This line is what windowFitsTheScreen parses for the opened and least sizes.
    std::printf("opened %dx%d least %dx%d\n", form.width(), form.height(),
                form.minimumSize().width(), form.minimumSize().height());
    int problems = 0;
    const auto problem = [&](const QString& what) {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        ++problems;
    };
    if (form.minimumSize().isEmpty())
        problem(QStringLiteral("no least size"));
    // The window with its frame must fit in the screen's available room.
    if (!form.frameGeometry().size().boundedTo(room).isValid() ||
        form.width() + frame.width() > room.width() ||
        form.height() + frame.height() > room.height())
        problem(QStringLiteral("the window is larger than the screen's room"));
    if (form.minimumSize().width() + frame.width() > room.width() ||
        form.minimumSize().height() + frame.height() > room.height())
        problem(QStringLiteral("the least size is larger than the screen's room"));

    const auto checkControls = [&](const char* when) {
        QCoreApplication::processEvents();
        const QHash<QString, QWidget*> controls = controlsByName(form);
        for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
            QWidget* widget = it.value();
            // Hidden controls, such as Stop when no run is under way, are not checked.
            if (!widget->isVisible())
                continue;
            const QRect placed(widget->mapTo(&form, QPoint(0, 0)), widget->size());
            const QString name = it.key() + QStringLiteral(" (") + QLatin1String(when) + u')';
            if (!form.rect().contains(placed))
                problem(name + QStringLiteral(" lies outside the window"));
            if (widget->height() < widget->minimumSizeHint().height() ||
                widget->width() < widget->minimumSizeHint().width())
                problem(name + QStringLiteral(" is squeezed"));
            for (auto other = controls.cbegin(); other != controls.cend(); ++other) {
                QWidget* them = other.value();
                // Frames contain their children, so ancestors are not counted as overlaps.
                // Comparing the names checks each pair of controls once, from the earlier name to
                // the later one.
                if (them == widget || !them->isVisible() || them->isAncestorOf(widget) ||
                    widget->isAncestorOf(them) || it.key() > other.key())
                    continue;
                const QRect there(them->mapTo(&form, QPoint(0, 0)), them->size());
                if (placed.intersects(there))
                    problem(name + QStringLiteral(" overlaps ") + other.key());
            }
        }
    };
    checkControls("opened");
    // The same checks are repeated at the least size the window allows.
    form.resize(form.minimumSize());
    checkControls("least");
    return problems;
}

} // namespace

void TestWindowForm1::windowFitsTheScreen_data() {
    // Rows with an empty opened size check only that the window fits, at whatever size the screen
    // allows.
    QTest::addColumn<QSize>("screen"); // logical pixels
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("opened"); // empty: as the screen allows
    // A screen with room opens the window at the design's size.
    QTest::newRow("1920x1080 at 1") << QSize(1920, 1080) << 1.0 << QSize(536, 582);
    QTest::newRow("1280x800 at 2") << QSize(1280, 800) << 2.0 << QSize(536, 582);
    // A small screen, or a scaled one (a 1080-line screen at 2 is 960x540):
    // smaller, and every control still in it.
    QTest::newRow("960x540 at 1") << QSize(960, 540) << 1.0 << QSize();
    QTest::newRow("960x540 at 1.5") << QSize(960, 540) << 1.5 << QSize();
    QTest::newRow("960x540 at 2") << QSize(960, 540) << 2.0 << QSize();
}

// Each screen in a child copy of this program, on the offscreen platform
// given that screen.
void TestWindowForm1::windowFitsTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QSize, opened);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString configFile = dir.filePath(QStringLiteral("screen.json"));
    // The offscreen platform reads this file's "screens" array for the screen's size and scale.
    const QJsonObject screenConfig{{QStringLiteral("name"), QStringLiteral("test")},
                                   {QStringLiteral("width"), screen.width()},
                                   {QStringLiteral("height"), screen.height()},
                                   {QStringLiteral("dpr"), scale}};
    testsupport::writeBytes(
        configFile,
        QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screenConfig}}}).toJson());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + configFile);
    // The child's settings land in the temporary folder, not the user's.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    child.setProcessEnvironment(env);
    // The same program, which main sends to FitCheck by this argument.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(FitCheckArgument)});
    QVERIFY(child.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString problems = QString::fromLocal8Bit(child.readAllStandardError());
    // Exit code 0 means FitCheck found no problems. Otherwise its output and the problems are
    // shown with the failure.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(said + problems));
    // The least size leaves the window usable on a 960x540 screen.
    const QRegularExpressionMatch sizes =
        QRegularExpression(QStringLiteral("opened (\\d+)x(\\d+) least (\\d+)x(\\d+)")).match(said);
    QVERIFY2(sizes.hasMatch(), qPrintable(said));
    const QSize least(sizes.captured(3).toInt(), sizes.captured(4).toInt());
    // The least size must stay within 900x480, so the window still fits on a 960x540 screen with
    // room for its frame.
    QVERIFY2(least.width() <= 900 && least.height() <= 480, qPrintable(said));
    // Only rows with a size compare the opened size.
    if (opened.isValid())
        QCOMPARE(QSize(sizes.captured(1).toInt(), sizes.captured(2).toInt()), opened);
}

// The window grows with its screen: the list takes the room, the rest keeps
// its size.
void TestWindowForm1::listTakesTheRoom() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    // The window can change size and be maximized.
    QVERIFY(form.minimumSize() != form.maximumSize());
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QSize listBefore = c.ListView1->size();
    const QSize startBefore = c.PushButton2->size();
    const int frameBefore = c.Frame4->height();
    // QTRY waits for the layout to apply the new size. All of the extra 300 by 200 pixels must go
    // to the list, and the button and frame keep their heights.
    form.resize(form.width() + 300, form.height() + 200);
    QTRY_COMPARE(c.ListView1->height(), listBefore.height() + 200);
    QCOMPARE(c.ListView1->width(), listBefore.width() + 300);
    QCOMPARE(c.PushButton2->height(), startBefore.height());
    QCOMPARE(c.Frame4->height(), frameBefore);
    // The column of paths fills the wider list.
    QCOMPARE(c.ListView1->columnWidth(0), c.ListView1->viewport()->width());
}

// A long path shows its beginning and its file name, and its tooltip gives it
// whole; in a wider window more of it shows.
void TestWindowForm1::longPathsElideInTheMiddle() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tess::window::FileListView* list = form.controls().ListView1;
    const QString longPath = QStringLiteral(
        "/home/ann/Documents/Projects/2024/Quarterly reports for the board/Scanned originals/"
        "final versions/report-march.pdf");
    form.fileList().appendMany({longPath, QStringLiteral("/in/short.pdf")});
    // Eliding in the middle keeps both the beginning of the path and the file name.
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    const QRect first = list->visualRect(form.fileList().index(0));
    const QRect second = list->visualRect(form.fileList().index(1));
    // The long path is wider than its row, so it is elided. Its tooltip gives the whole path. The
    // short path, shown whole, has the list's own tooltip.
    QVERIFY(list->fontMetrics().horizontalAdvance(longPath) > first.width());
    QCOMPARE(list->toolTipAt(first.center()), longPath);
    QCOMPARE(list->toolTipAt(second.center()), tess::filelist::texts::ListToolTip);

    // Wide enough, it shows whole and has the list's tooltip again.
    form.resize(list->fontMetrics().horizontalAdvance(longPath) + 120, form.height());
    QTRY_COMPARE(list->toolTipAt(list->visualRect(form.fileList().index(0)).center()),
                 tess::filelist::texts::ListToolTip);
}

// ---------------------------------------------------------------- keyboard

// Every button and box can be reached with Alt and a letter of its own, says
// what it does in its tooltip, and has a name for screen readers.
void TestWindowForm1::accessKeysTipsAndNames() {
    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    QHash<QString, QString> keys; // access key -> control
    // The access key is the character after the first '&', upper-cased. A null character means the
    // text has no '&', or its '&' is last.
    const auto accessKey = [](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
    };
    // Fails when a control has no access key or its key is already taken. The map records who took
    // each key.
    const auto takeKey = [&](const QString& name, const QString& text) {
        const QChar key = accessKey(text);
        QVERIFY2(!key.isNull(), qPrintable(name + QStringLiteral(" has no access key")));
        QVERIFY2(!keys.contains(key),
                 qPrintable(name + QStringLiteral(" shares its key with ") + keys.value(key)));
        keys.insert(key, name);
    };
    const QHash<QString, QWidget*> controls = controlsByName(form);
    // Every button's caption must give a key of its own. Frames, the bar and the list are exempt
    // from the tooltip and screen-reader name checks.
    for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
        QWidget* widget = it.value();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            takeKey(it.key(), button->text());
        if (qobject_cast<QGroupBox*>(widget) || widget == c.ProgressBar1 || widget == c.ListView1)
            continue;
        QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(it.key()));
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(it.key()));
    }
    // The boxes: the output folder by its frame, the engine by its label.
    takeKey(QStringLiteral("Frame3"), c.Frame3->title());
    takeKey(QStringLiteral("EngineLabel"), c.EngineLabel->text());
    QCOMPARE(c.EngineLabel->buddy(), c.EngineCombo);
    // A button's name for a screen reader is its caption as the design writes it.
    QCOMPARE(c.PushButton2->accessibleName(), wtexts::StartCaption);
    // The "..." button has a spoken name in place of its caption.
    QCOMPARE(c.PushButton7->accessibleName(), QStringLiteral("Choose output folder"));
}

void TestWindowForm1::accessKeysReachTheirBoxes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("option"); // chosen afterwards; 0 when unchanged
    // "option" is the split mode chosen afterwards: 1, 2 or 3 for Option1, Option2 or Option3, and
    // 0 when the key leaves the mode alone.
    QTest::newRow("Alt+N: every N pages, its list")
        << int(Qt::Key_N) << QStringLiteral("Combo1") << 1;
    QTest::newRow("Alt+R: ranges, their box") << int(Qt::Key_R) << QStringLiteral("Text2") << 2;
    QTest::newRow("Alt+B: the third mode, its kind")
        << int(Qt::Key_B) << QStringLiteral("OtherCombo") << 3;
    QTest::newRow("Alt+D: the output folder") << int(Qt::Key_D) << QStringLiteral("Text1") << 0;
    QTest::newRow("Alt+E: the engine") << int(Qt::Key_E) << QStringLiteral("EngineCombo") << 0;
    QTest::newRow("Alt+P: the password box") << int(Qt::Key_P) << QStringLiteral("Check1") << 0;
}

void TestWindowForm1::accessKeysReachTheirBoxes() {
    QFETCH(int, key);
    QFETCH(QString, focused);
    QFETCH(int, option);
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Form1::Controls& c = form.controls();
    // Option1 is checked first, so Alt+R and Alt+B must show a change.
    c.Option1->setChecked(true);
    c.ListView1->setFocus();
    QTest::keyClick(&form, Qt::Key(key), Qt::AltModifier);
    // QTRY allows for the focus to move after the key event has been handled.
    QTRY_COMPARE(controlName(form, QApplication::focusWidget()), focused);
    if (option != 0) {
        QRadioButton* const options[] = {c.Option1, c.Option2, c.Option3};
        QTRY_VERIFY(options[option - 1]->isChecked());
        // Choosing a mode writes Option1 at once, "True" only when the mode is Option1.
        QCOMPARE(stored(SettingKey(Setting::Option1)),
                 option == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

// Ctrl+O adds files, Delete removes, Ctrl+Z undoes, Ctrl+Return starts, F1 is
// Help; a text box keeps Delete and Ctrl+Z for its own text.
void TestWindowForm1::keyboardShortcuts() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Form1::Controls& c = form.controls();
    tess::filelist::FileListModel& list = form.fileList();
    RecordingUi& ui = form.recorder();

    // Ctrl+O opens the file dialog, and both answered files are appended.
    ui.fileAnswers = {{QStringLiteral("/x/one.pdf"), QStringLiteral("/x/two.pdf")}};
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(ui.fileDialogs.size(), 1);
    QCOMPARE(list.texts(),
             (QStringList{QStringLiteral("/x/one.pdf"), QStringLiteral("/x/two.pdf")}));

    // Delete removes the selected file, from wherever the focus is but a box.
    c.ListView1->setCurrentIndex(list.index(0));
    c.Check1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(list.texts(), QStringList{QStringLiteral("/x/two.pdf")});
    c.Text2->setFocus();
    c.Text2->setCursorPosition(0);
    // In a text box Delete edits the text: at position 0 it removes the "5" of "5-6,9-10". The
    // list stays as it was.
    QTest::keyClick(c.Text2, Qt::Key_Delete);
    QCOMPARE(c.Text2->text(), QStringLiteral("-6,9-10"));
    QCOMPARE(list.count(), 1);
    // Ctrl+Z in the box undoes the typing, elsewhere the removal.
    QTest::keyClick(c.Text2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c.Text2->text(), QStringLiteral("5-6,9-10"));
    QCOMPARE(list.count(), 1);
    c.ListView1->setFocus();
    // Ctrl+Z on the list brings back the removed file at its place and selects it. Positions are
    // counted from 1.
    QTest::keyClick(c.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.texts(),
             (QStringList{QStringLiteral("/x/one.pdf"), QStringLiteral("/x/two.pdf")}));
    QCOMPARE(c.ListView1->selectedPosition(), 1);

    // F1 is Help.
    QTest::keyClick(c.ListView1, Qt::Key_F1);
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY(ui.messages.last().startsWith(wtexts::HelpMessagePrefix));

    // Ctrl+Return starts, as "Start Splitting" does: here the output folder
    // is not there, and the run says so.
    c.Text1->setText(QStringLiteral("/no/such/folder/"));
    QTest::keyClick(c.Text2, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ui.messages.size(), 2);
    QCOMPARE(ui.messages.last(), tess::run::texts::FolderDoesNotExist);
    // Ctrl with the keypad's Enter starts too, so a third message comes.
    QTest::keyClick(c.ListView1, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(ui.messages.size(), 3);
}

// "Clear List" and Delete can be taken back, one step after the other, also
// after files were added since; not while a run reads the list.
void TestWindowForm1::undoClearAndRemove() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Form1::Controls& c = form.controls();
    tess::filelist::FileListModel& list = form.fileList();
    const QStringList abc = {QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf"),
                             QStringLiteral("/c.pdf")};
    list.appendMany(abc);

    // Nothing to undo yet: nothing changes.
    form.UndoRemoval();
    QCOMPARE(list.texts(), abc);

    // Removes "/b.pdf", then clears the two files left, then adds "/d.pdf". The undo steps below
    // reverse the removals in the opposite order.
    c.ListView1->setCurrentIndex(list.index(1));
    c.ListView1->setFocus();
    QTest::keyClick(c.ListView1, Qt::Key_Delete);
    QTest::mouseClick(c.PushButton6, Qt::LeftButton);
    QCOMPARE(list.count(), 0);
    list.append(QStringLiteral("/d.pdf"));

    // The cleared files come back before the one added since...
    QTest::keyClick(c.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.texts(), (QStringList{QStringLiteral("/a.pdf"), QStringLiteral("/c.pdf"),
                                        QStringLiteral("/d.pdf")}));
    // ...and the removed one in its place.
    QTest::keyClick(c.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.texts(), abc + QStringList{QStringLiteral("/d.pdf")});
    QCOMPARE(c.ListView1->selectedPosition(), 2);
    // The third undo has nothing left to take back, so all four stay.
    QTest::keyClick(c.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.count(), 4);

    // While busy, neither clearing nor its undo changes the list.
    QTest::mouseClick(c.PushButton6, Qt::LeftButton);
    QCOMPARE(list.count(), 0);
    form.ui().setBusy(true);
    QTest::keyClick(c.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.count(), 0);
    form.ui().setBusy(false);
    QTest::keyClick(c.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.count(), 4);
}

// After the design's contact line: the version, the engine in use and how to
// split, with the range syntax and the keys.
void TestWindowForm1::helpSaysWhatHelps() {
    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    QTest::mouseClick(c.PushButton3, Qt::LeftButton);
    const QString pdftkHelp = form.recorder().messages.value(0);
    // The help starts with the design's message and the contact page, then an empty line, then the
    // program's name and version on a line of their own.
    QVERIFY(pdftkHelp.startsWith(wtexts::HelpMessagePrefix + tess::texts::ContactPage +
                                 QStringLiteral("\r\n\r\nTessaline " TESSALINE_VERSION "\r\n")));
    // pdftk must be on PATH here, and the help names the path where it was found.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftk"));
    QVERIFY(!tool.isEmpty());
    QVERIFY2(pdftkHelp.contains(QStringLiteral("Engine in use: pdftk (") + tool + u')'),
             qPrintable(pdftkHelp));
    for (const QString& part :
         {QStringLiteral("every N pages"), QStringLiteral("2-6, 8-10"), QStringLiteral("\"end\""),
          QStringLiteral("Ctrl+O"), QStringLiteral("Delete"), QStringLiteral("Ctrl+Z"),
          QStringLiteral("Ctrl+Return"), QStringLiteral("Esc"), QStringLiteral("F1")})
        QVERIFY2(pdftkHelp.contains(part), qPrintable(part));

    // The second engine entry is the built-in one, and the help then names the qpdf version in
    // use.
    c.EngineCombo->setCurrentIndex(1);
    QTest::mouseClick(c.PushButton3, Qt::LeftButton);
    QVERIFY2(form.recorder().messages.value(1).contains(
                 QStringLiteral("Engine in use: built-in (qpdf ") +
                 tess::engine::QpdfEngine::qpdfVersion() + u')'),
             qPrintable(form.recorder().messages.value(1)));
}

// The red of a value the third mode cannot use reads on the box in a light
// and in a dark scheme, and follows a scheme changed while the window is open.
void TestWindowForm1::badValueReadsInEitherScheme() {
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    // "x" is a value the third mode cannot use, so the box shows it in red.
    c.OtherValue->setText(QStringLiteral("x"));
    // The relative-luminance contrast ratio runs from 1 for equal colours to 21 for black on
    // white: (1 + 0.05) / (0 + 0.05) = 21. At least 4.5 is asked of the red on the box's
    // background.
    const auto contrast = [](const QColor& a, const QColor& b) {
        const auto luminance = [](const QColor& colour) {
            const auto linear = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
                   0.0722 * linear(colour.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const auto shownText = [&] { return c.OtherValue->palette().color(QPalette::Text); };
    const auto shownBase = [&] { return c.OtherValue->palette().color(QPalette::Base); };
    // Red shows as a red channel more than 60 above the green.
    QVERIFY(shownText().red() > shownText().green() + 60);
    QVERIFY2(contrast(shownText(), shownBase()) >= 4.5, "light scheme");

    const QPalette dark = darkScheme(before);
    // The scheme changes while the window is open. QTRY waits for the new palette to reach the
    // window before the box is read.
    QApplication::setPalette(dark);
    QTRY_COMPARE(form.palette().color(QPalette::Window), dark.color(QPalette::Window));
    QCOMPARE(shownBase(), dark.color(QPalette::Base));
    QVERIFY(shownText().red() > shownText().green() + 60);
    QVERIFY2(contrast(shownText(), shownBase()) >= 4.5, "dark scheme");

    // A usable value again takes the scheme's own text colour.
    c.OtherValue->setText(QStringLiteral("3"));
    QCOMPARE(shownText(), dark.color(QPalette::Text));
}

// ---------------------------------------------------------------- the end

void TestWindowForm1::engineRestored_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    // A missing or unknown engine shows the first entry, pdftk.
    QTest::newRow("missing") << Missing << 0;
    QTest::newRow("pdftk") << QStringLiteral("pdftk") << 0;
    QTest::newRow("builtin") << QStringLiteral("builtin") << 1;
    QTest::newRow("unknown") << QStringLiteral("fast") << 0;
}

void TestWindowForm1::engineRestored() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    // Nothing is saved for the missing row, so start-up finds no key.
    if (stored != Missing)
        tess::util::SaveSetting(SettingKey(Setting::Engine), stored);
    TestWindow& form = started();
    const Form1::Controls& c = form.controls();
    QCOMPARE(c.EngineCombo->currentIndex(), index);
    QCOMPARE(c.EngineCombo->itemText(0), QStringLiteral("pdftk"));
    // Start-up reads the choice and writes nothing back.
    QCOMPARE(::stored(SettingKey(Setting::Engine)), stored);
    // It sits right of "Split By Fixed Number", inside its frame.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // geometry() is in the parent's coordinates. With the engine inside Frame4, its left and
    // bottom are compared directly with Option1 and Combo1.
    QCOMPARE(c.EngineCombo->parentWidget(), c.Frame4);
    QVERIFY(c.EngineCombo->geometry().left() >= c.Option1->geometry().right());
    QVERIFY(c.EngineCombo->geometry().bottom() < c.Combo1->geometry().top());
}

void TestWindowForm1::builtinEngineChosenAndUsed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.path() + QStringLiteral("/locked.pdf");
    // Four pages under the password "pw". Two-page pieces give two files, and the second holds
    // pages 3 and 4.
    QVERIFY(testsupport::makeAes256Pdf(in, 4, QStringLiteral("pw")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    // Chosen as a user does, with the keyboard on the list.
    c.EngineCombo->setFocus();
    // Down moves from pdftk to the built-in engine, and the store gets "builtin" at once.
    QTest::keyClick(c.EngineCombo, Qt::Key_Down);
    QCOMPARE(c.EngineCombo->currentIndex(), 1);
    QCOMPARE(stored(SettingKey(Setting::Engine)), QStringLiteral("builtin"));

    form.fileList().append(in);
    c.Text1->setText(dir.path() + QStringLiteral("/out"));
    c.Option1->click();
    c.Combo1->setCurrentIndex(1); // every 2 pages
    // The checked box makes the run ask for the password, which the recorder answers with "pw".
    c.Check1->setChecked(true);
    form.recorder().inputAnswers = {QStringLiteral("pw")};
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);

    // The pieces open without the file's password, and the message says so.
    QCOMPARE(form.recorder().messages,
             QStringList{testsupport::doneAll(2, 1, dir.path() + QStringLiteral("/out")) +
                         QStringLiteral("\r\rThese files have a password; their pieces open "
                                        "without one:\r") +
                         dir.path() + QStringLiteral("/locked.pdf")});
    QCOMPARE(testsupport::pagesOf(dir.path() + QStringLiteral("/out/locked-0002.pdf")),
             QList<int>({3, 4}));
    QCOMPARE(c.ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QVERIFY(!form.SplitBusy());

    // Up moves back to pdftk and writes it.
    QTest::keyClick(c.EngineCombo, Qt::Key_Up);
    QCOMPARE(stored(SettingKey(Setting::Engine)), QStringLiteral("pdftk"));
}

void TestWindowForm1::stopDuringRun_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Stop over the bar") << false;
    QTest::newRow("Escape") << true;
}

// A piece that takes its time (the tool holds it until it is ended): Stop
// shows over the bar's right end only while the run is under way, and ends
// the piece without leaving a file.
void TestWindowForm1::stopDuringRun() {
    QFETCH(bool, escape);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.path() + QStringLiteral("/big.pdf");
    const QString out = dir.path() + QStringLiteral("/out");
    testsupport::makePdf(in, 3000);
    QVERIFY(QDir().mkpath(out));
    testsupport::StandInPdftk tool(dir.path() + QStringLiteral("/bin"));
    tool.setPages(3000);
    tool.hold();
    const testsupport::PathFront toolFirst(tool.folder());

    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    QVERIFY(c.StopButton->isHidden());
    // Where Preview stands before the run, for comparing with Stop during it.
    const QRect previewPlace = c.PreviewButton->geometry();
    // Idle, neither does anything.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.recorder().messages.isEmpty());

    form.fileList().append(in);
    c.Text1->setText(out);
    c.Option2->click();
    c.Text2->setText(QStringLiteral("1-3000"));
    bool stopped = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        // A hidden working file in the output folder means the piece is under way. Stop is pressed
        // once, at that point.
        if (stopped || QDir(out)
                           .entryList({QStringLiteral(".tessaline-*")}, QDir::Files | QDir::Hidden)
                           .isEmpty())
            return;
        stopped = true;
        // Stop stands where Preview stood, beside "Start Splitting".
        QVERIFY(c.StopButton->isVisible());
        QVERIFY(c.PreviewButton->isHidden());
        QCOMPARE(c.StopButton->geometry(), previewPlace);
        // Escape is pressed in the range box, so it stops the run even from a text box.
        if (escape)
            QTest::keyClick(c.Text2, Qt::Key_Escape);
        else
            QTest::mouseClick(c.StopButton, Qt::LeftButton);
    });
    watch.start(5);
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);

    QVERIFY(stopped);
    QCOMPARE(form.recorder().messages.size(), 1);
    QVERIFY2(form.recorder().messages.first().startsWith(
                 QStringLiteral("Stopped. 0 pieces were written")),
             qPrintable(form.recorder().messages.first()));
    // Nothing is left in the output folder, hidden files included.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(c.StopButton->isHidden());
    QVERIFY(!form.SplitBusy());
}

void TestWindowForm1::closingEndsProgram() {
    TestWindow& form = started();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Read before the close, to show that the end writes nothing.
    const auto before = stored(SettingKey(Setting::Text1));
    form.close();
    // The test window records the end's code, 0, in place of ending.
    QCOMPARE(form.exits, QList<int>({0}));
    // Nothing is written at the end.
    QCOMPARE(stored(SettingKey(Setting::Text1)), before);
}

// The child program builds the real window with the real end and the real
// runner, starts a run, and closes the window while a stand-in pdftk (found
// on PATH) is writing a piece. The program must be gone at once, and the
// piece must still appear, whole, when the tool finishes on its own.
void TestWindowForm1::closingDuringRunLeavesWholePiece() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir(root).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("in")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("out")));
    // The child gets "config" for its settings and "tmp" for its temporary files, both through its
    // environment, so both land in the temporary root.
    QVERIFY(QDir(root).mkpath(QStringLiteral("config")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("tmp")));
    testsupport::makePdf(root + QStringLiteral("/in/report.pdf"), 1);
    // The piece is held until the program has gone, then written in two
    // steps under a name of the tool's own, as pdftk does.
    testsupport::StandInPdftk tool(root + QStringLiteral("/bin"));
    // The piece is first written to "$out.part" in two steps, then renamed to its final name.
    tool.setPiece("printf 'first half,' > \"$out.part\"\n"
                  "printf 'second half\\n' >> \"$out.part\"\n"
                  "mv \"$out.part\" \"$out\"");
    tool.hold();

    QProcess child;
    QProcessEnvironment env = tool.environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // The child's output shows in this test's own output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(CloseDuringRunArgument), root});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForFinished(20000), "the program did not end when its window closed");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Exit code 0, not the 3 that CloseDuringRun returns when closing did not end the program.
    QCOMPARE(child.exitCode(), 0);

    const QString piece = root + QStringLiteral("/out/report-0001.pdf");
    // The tool had begun the piece, yet the piece was not there when the program ended, so the
    // program did not wait for the tool.
    QVERIFY(QFile::exists(tool.writingFile()));
    QVERIFY2(!QFile::exists(piece), "the program waited for the tool instead of ending at once");
    // The private working folder went with the program.
    QCOMPARE(QDir(root + QStringLiteral("/tmp"))
                 .entryList({QStringLiteral("tessaline-*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());

    tool.release();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(piece), 15000);
    QCOMPARE(testsupport::readText(piece), QStringLiteral("first half,second half\n"));
    // The piece was written under a temporary name, and nothing of it is left.
    QCOMPARE(QDir(root + QStringLiteral("/out"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("report-0001.pdf")});
}

// The built program, started as a user starts it: it restores and writes the
// settings of a first start, sample list included.
void TestWindowForm1::programStartsAndRestores() {
    const QString exe = builtProgram();
    // A failure inside builtProgram returns only from it, so the test ends here when it failed.
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(exe, {});
    QVERIFY(program.waitForStarted());

    // The settings file under the new config folder, read fresh at each call through its own
    // QSettings.
    const QString file = home.path() + QStringLiteral("/config/Marrowgate.ini");
    const auto value = [&](const QString& key) {
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("Tessaline/") + key);
    };
    QElapsedTimer waited;
    waited.start();
    // Waits up to 15 seconds for start-up to write Option2, then reads the other keys.
    while (!value(SettingKey(Setting::Option2)).isValid() && waited.elapsed() < 15000)
        QTest::qWait(100);
    // Read before the kill, so a program that ended on its own is told from one that was stopped.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(running, "the program ended by itself");
    QCOMPARE(value(SettingKey(Setting::Combo1)).toString(), QStringLiteral("5"));
    QCOMPARE(value(SettingKey(Setting::Option1)).toString(), QStringLiteral("True"));
    QCOMPARE(value(SettingKey(Setting::Option2)).toString(), QStringLiteral("False"));
    // A new home without a desktop folder: the output folder is the home.
    QCOMPARE(value(SettingKey(Setting::Text1)).toString(), home.path() + u'/');
    QVERIFY2(!value(SettingKey(Setting::Snapshot)).toString().isEmpty(),
             "the samples beside the program were not recorded");
}

void TestWindowForm1::programWithoutDisplaySaysSo() {
    const QString exe = builtProgram();
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform chosen, no window can open.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.start(exe, {});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("there is no display")), qPrintable(said));
    // The program ended with code 1 and a message before writing any settings.
    QVERIFY(QDir(home.path()).isEmpty());
}

int main(int argc, char** argv) {
    // The child modes come first. The close-during-run mode also needs the folder in argv[2]. Each
    // child mode makes its own QApplication.
    if (argc >= 3 && qstrcmp(argv[1], CloseDuringRunArgument) == 0)
        return CloseDuringRun(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], FitCheckArgument) == 0)
        return FitCheck(argc, argv);
    // Any other start runs the tests, with the QApplication they need made here.
    QApplication app(argc, argv);
    TestWindowForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_form1.moc"
