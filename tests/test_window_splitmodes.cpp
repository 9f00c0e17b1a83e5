// SPDX-License-Identifier: GPL-3.0-or-later
// The window's additions: the third split mode, the options dialog, the
// preview of the batch, the password prompt that serves the rest of a run,
// and their settings. Real PDFs and real settings files; the pieces are
// written by the built-in engine, since nothing here depends on the engine.

#include "testsupport.h"
#include "windowsupport.h"

#include "run/texts.h"
#include "util/settings.h"
#include "window/filelistview.h"
#include "window/form1.h"
#include "window/optionsdialog.h"
#include "window/othermode.h"
#include "window/pagestrip.h"
#include "window/planmodel.h"
#include "window/previewdialog.h"
#include "window/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using tess::util::Setting;
using tess::util::SettingKey;

using tess::window::Form1;
using tess::window::OtherKind;
using tess::window::SizeUnit;
namespace engine = tess::engine;
namespace plan = tess::plan;
namespace run = tess::run;
namespace window = tess::window;
namespace wtexts = tess::window::texts;

namespace {

// The window with its messages recorded and its end recorded; every dialog
// of its own (options, preview, password) is the real one.
class TestForm : public windowsupport::TestWindow {
public:
    TestForm() { recorder().realPasswordBox = true; }
};

// The value stored() returns for an absent key. It lets a test tell "never written" apart from an
// empty stored value.
const QString Missing = QStringLiteral("<missing>");

// The window shown on fresh settings that choose the built-in engine, with a
// folder for inputs and an output folder of its own.
struct Shown {
    // Declared first, so settings go to a temporary file before the form exists and reads them in
    // Form_Load.
    testsupport::TempConfig config;
    QTemporaryDir dir;
    TestForm form;
    // Binds to the form's controls; this is valid because form is declared, and so constructed,
    // before this member.
    const Form1::Controls& c = form.controls();
    QString out = dir.path() + QStringLiteral("/out");

    Shown() {
        QDir().mkpath(out);
        // Stored before Form_Load, so the load reads a configuration that selects the built-in
        // engine.
        tess::util::SaveSetting(SettingKey(Setting::Engine), QStringLiteral("builtin"));
        form.Form_Load();
        form.show();
    }
    // Lists `inputs` and makes the output folder the one to write to.
    void list(const QStringList& inputs) {
        form.fileList().appendMany(inputs);
        c.Text1->setText(out);
    }
    // Writes a test PDF with the given number of pages into the window's own folder and returns
    // its full path.
    QString pdf(const QString& name, int pages) {
        const QString path = dir.path() + u'/' + name;
        testsupport::makePdf(path, pages);
        return path;
    }
};

// Reads the settings file from disk through QSettings in INI format, under the "Tessaline/"
// prefix. It therefore shows what was actually written, not what the window holds in memory.
QString stored(const QString& key) {
    QSettings file(tess::util::SettingsFilePath(), QSettings::IniFormat);
    const QVariant value = file.value(QStringLiteral("Tessaline/") + key);
    return value.isValid() ? value.toString() : Missing;
}

// Runs `inspect` on the next modal dialog of type T once it is shown.
template <typename T> void onNextDialog(std::function<void(T*)> inspect) {
    // A heap timer polls every 10 ms. A click that opens a modal dialog only returns once the
    // dialog closes, so the inspection must run from inside the dialog's own event loop. The timer
    // deletes itself after its first match.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, inspect = std::move(inspect)] {
        // qobject_cast yields null for any other modal widget, so a password prompt open at the
        // same moment is passed over.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before inspect runs. Otherwise event processing inside inspect (QTRY_ macros,
        // qWaitForWindowExposed) could fire the timer again and run inspect a second time.
        poll->stop();
        poll->deleteLater();
        inspect(dialog);
    });
    poll->start(10);
}

// Chooses the third mode as a user does: the kind from its list with the
// keyboard, the value typed over the old one.
void chooseOther(const Form1& form, OtherKind kind, const QString& value) {
    // Key presses move the list one entry at a time until its index equals int(kind). The enum
    // values are taken as the list's row numbers.
    const Form1::Controls& c = form.controls();
    c.OtherCombo->setFocus();
    while (c.OtherCombo->currentIndex() < int(kind))
        QTest::keyClick(c.OtherCombo, Qt::Key_Down);
    while (c.OtherCombo->currentIndex() > int(kind))
        QTest::keyClick(c.OtherCombo, Qt::Key_Up);
    c.OtherValue->setFocus();
    // Select-all then Backspace empties the field first. An empty value, as for blank pages,
    // therefore leaves it empty rather than keeping the old text.
    c.OtherValue->selectAll();
    QTest::keyClick(c.OtherValue, Qt::Key_Backspace);
    QTest::keyClicks(c.OtherValue, value);
}

// Only plain files, sorted by name and given as full paths. QDir::Files without QDir::Hidden
// leaves hidden files out.
QStringList filesIn(const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths.append(folder + u'/' + name);
    return paths;
}

// A mode as text, to compare: "parts 3", "bookmarks 2", "size 2500000".
QString modeText(const std::optional<plan::SplitMode>& mode) {
    // A null optional, meaning ReadOtherMode rejected the value, reads "none".
    if (!mode)
        return QStringLiteral("none");
    if (const auto* parts = std::get_if<plan::Parts>(&*mode))
        return QStringLiteral("parts ") + QString::number(parts->parts);
    if (const auto* marks = std::get_if<plan::Bookmarks>(&*mode))
        return QStringLiteral("bookmarks ") + QString::number(marks->level);
    if (const auto* size = std::get_if<plan::MaxSize>(&*mode))
        return QStringLiteral("size ") + QString::number(size->bytes);
    if (const auto* marks = std::get_if<plan::AtMarks>(&*mode)) {
        // Blank gives "blank", Phrase gives "text", and any other separator kind gives "barcode".
        const QString kind = marks->kind == plan::SeparatorKind::Blank ? QStringLiteral("blank")
                             : marks->kind == plan::SeparatorKind::Phrase
                                 ? QStringLiteral("text")
                                 : QStringLiteral("barcode");
        // The phrase and the expression are appended only when non-empty. For example, a Barcode
        // mark with expression ^SEP-(\d+) and no phrase gives "barcode re ^SEP-(\d+)".
        return kind + (marks->phrase.isEmpty() ? QString() : u' ' + marks->phrase) +
               (marks->expression.isEmpty() ? QString()
                                            : QStringLiteral(" re ") + marks->expression);
    }
    return QStringLiteral("other");
}

} // namespace

class TestWindowSplitModes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placedInFreeSpace();
    void everyNEntries_data();
    void everyNEntries();
    void otherModeValues_data();
    void otherModeValues();
    void equalPartsRun();
    void unusableValueStopsBeforeRun_data();
    void unusableValueStopsBeforeRun();
    void settingsPersist();
    void storedValuesFallBack_data();
    void storedValuesFallBack();
    void patternValidatedLive_data();
    void patternValidatedLive();
    void optionsDialogKeepsItsWidth_data();
    void optionsDialogKeepsItsWidth();
    void runUsesPattern();
    void atPagesWithText();
    void previewListsWhatRunWrites();
    void pageViewIsWhatRunWrites_data();
    void pageViewIsWhatRunWrites();
    void handCutsGoWithTheBatch();
    void pageViewOfLockedAndUnreadableFiles();
    void passwordForRest_data();
    void passwordForRest();

private:
    // The inputs more than one case reads, made once.
    QTemporaryDir m_inputs;
    QString m_report;         // four pages
    QString m_invoices;       // six text pages; "Invoice" opens pages 1 and 3
    QStringList m_lockedPair; // two pages each, password "s3cret"
};

// Builds the inputs several cases share, once for the whole run.
void TestWindowSplitModes::initTestCase() {
    QVERIFY(m_inputs.isValid());
    m_report = m_inputs.filePath(QStringLiteral("report.pdf"));
    testsupport::makePdf(m_report, 4);
    QList<minipdf::Page> pages;
    // Six pages, each with its own width (201 to 206) and one line of text at the same place.
    // "Invoice 1" and "Invoice 3" are on pages 1 and 3, "Terms N" on the others, so a search for
    // "Invoice" marks pages 1 and 3.
    for (int number = 1; number <= 6; ++number) {
        minipdf::Page page;
        page.width = 200.0 + number;
        page.texts.append({72, 700, 12,
                           number == 1 || number == 3 ? QStringLiteral("Invoice %1").arg(number)
                                                      : QStringLiteral("Terms %1").arg(number)});
        pages.append(page);
    }
    m_invoices = m_inputs.filePath(QStringLiteral("s.pdf"));
    QVERIFY(minipdf::writePages(m_invoices, pages));
    // Locked by qpdf: the built-in engine opens them as it opens pdftk's.
    for (const char* name : {"one.pdf", "two.pdf"}) {
        m_lockedPair.append(m_inputs.filePath(QString::fromLatin1(name)));
        QVERIFY(testsupport::makeAes256Pdf(m_lockedPair.last(), 2, QStringLiteral("s3cret")));
    }
}

// The additions overlap no designed control and stay inside the window.
void TestWindowSplitModes::placedInFreeSpace() {
    testsupport::TempConfig config;
    TestForm form;
    form.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Form1::Controls& c = form.controls();
    // The window keeps a fixed size, so the free-space checks below hold against a known layout.
    QCOMPARE(form.size(), QSize(536, 582));
    // Maps each widget's origin into form coordinates, so that controls in different frames can be
    // compared in one space.
    const auto rect = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
    const QList<QWidget*> designed = {
        c.PushButton1, c.PushButton2, c.PushButton3, c.PushButton4, c.PushButton5, c.PushButton6,
        c.PushButton7, c.PushButton8, c.ListView1,   c.Check1,      c.Option1,     c.Option2,
        c.Combo1,      c.Text1,       c.Text2,       c.EngineCombo, c.EngineLabel,
    };
    // Each added control must lie wholly inside the form and overlap none of the designed ones. A
    // failure names the control it overlaps.
    for (QWidget* added :
         {static_cast<QWidget*>(c.Option3), static_cast<QWidget*>(c.OtherCombo),
          static_cast<QWidget*>(c.OtherValue), static_cast<QWidget*>(c.OptionsButton),
          static_cast<QWidget*>(c.PreviewButton)}) {
        QVERIFY(form.rect().contains(rect(added)));
        for (QWidget* other : designed)
            QVERIFY2(!rect(added).intersects(rect(other)), qPrintable(other->objectName()));
    }
    // The third option is one choice with the other two.
    QCOMPARE(c.Option3->parentWidget(), c.Frame4);
    c.Option1->setChecked(true);
    c.Option3->setChecked(true);
    QVERIFY(!c.Option1->isChecked() && !c.Option2->isChecked());
    // The third option is labelled with what it does.
    QCOMPARE(windowsupport::plainCaption(c.Option3->text()), wtexts::OtherModeName);
    // Options sits with the output folder it names pieces for, Preview with
    // "Start Splitting", Stop (during a run) in Preview's place.
    QCOMPARE(c.OptionsButton->parentWidget(), c.Frame3);
    // Same top edge and to the right of Start, so Preview sits on Start's row.
    QCOMPARE(rect(c.PreviewButton).top(), rect(c.PushButton2).top());
    QVERIFY(rect(c.PreviewButton).left() > rect(c.PushButton2).right());
    QCOMPARE(c.StopButton->minimumWidth(), c.PreviewButton->minimumWidth());

    // Every kind shows whole in the closed list, in either size unit.
    QStyleOptionComboBox option;
    // Asks the combo's own style for the width of its edit field when framed. Each entry's text,
    // measured in the combo's font, must fit in that width.
    option.initFrom(c.OtherCombo);
    option.frame = true;
    const QRect field = c.OtherCombo->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c.OtherCombo);
    // Both units are checked, because the size entry's wording changes with the unit.
    for (const SizeUnit unit : {SizeUnit::MB, SizeUnit::KB}) {
        for (const QString& entry : tess::window::OtherKindEntries(unit))
            QVERIFY2(c.OtherCombo->fontMetrics().horizontalAdvance(entry) <= field.width(),
                     qPrintable(entry));
    }
}

// The N the every-N list's entries give, and the mode each chooses.
void TestWindowSplitModes::everyNEntries_data() {
    // N is the fourth blank-separated field. The entries begin with a blank, so " Split every 2
    // pages" splits into "", "Split", "every", "2", "pages", and section 3 is "2".
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("n"); // 0: the custom entry, whose N is asked
    for (const QString& entry : wtexts::Combo1Entries) {
        if (entry == wtexts::CustomEntry)
            continue;
        const QString n = entry.section(u' ', 3, 3);
        QTest::newRow(qPrintable(entry)) << entry << n << n.toDouble();
    }
    QTest::newRow("custom") << wtexts::CustomEntry << QString() << 0.0;
    // Entries that do not follow the pattern give what the rule reads out of them.
    QTest::newRow("short entry") << QStringLiteral(" Split") << QString() << -1.0;
    QTest::newRow("no blank after number")
        << QStringLiteral(" Split every 7") << QStringLiteral("7") << 7.0;
    QTest::newRow("custom in other case") << QStringLiteral(" custom") << QString() << -1.0;
}

// A non-zero n checks both the text read out of the entry and the mode; n == 0 marks the custom
// entry, which must ask for its N.
void TestWindowSplitModes::everyNEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QFETCH(double, n);
    if (n != 0)
        QCOMPARE(window::EveryNText(entry), expected);
    const run::ModeChoice mode = window::ModeOfEntry(entry);
    // Only an entry equal to CustomEntry gives AskEveryN. " custom" in other case is treated as an
    // ordinary entry holding no N.
    if (n == 0)
        QVERIFY(std::holds_alternative<run::AskEveryN>(mode));
    else // an entry that holds no N gives one the plan refuses
        QCOMPARE(mode, run::ModeChoice(plan::SplitMode(plan::EveryN{std::max(n, 0.0)})));
}

void TestWindowSplitModes::otherModeValues_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    // The default "none" means ReadOtherMode returns no mode for that value.
    const auto Mode = [](const char* text = "none") { return QString::fromLatin1(text); };
    const int mb = int(SizeUnit::MB);
    const int kb = int(SizeUnit::KB);
    const int level = int(OtherKind::Bookmarks);
    const int size = int(OtherKind::Size);
    const int parts = int(OtherKind::Parts);
    // Blanks around the value are ignored: " 2 " reads as level 2.
    QTest::newRow("level 2") << level << QStringLiteral(" 2 ") << mb << Mode("bookmarks 2");
    QTest::newRow("level 0") << level << QStringLiteral("0") << mb << Mode();
    QTest::newRow("level 1.5") << level << QStringLiteral("1.5") << mb << Mode();
    QTest::newRow("3 parts") << parts << QStringLiteral("3") << mb << Mode("parts 3");
    QTest::newRow("parts empty") << parts << QString() << mb << Mode();
    QTest::newRow("parts word") << parts << QStringLiteral("three") << mb << Mode();
    // Sizes count in thousands: 2.5 MB is 2 500 000 bytes, and 300 KB is 300 000 bytes.
    QTest::newRow("2.5 MB") << size << QStringLiteral("2.5") << mb << Mode("size 2500000");
    QTest::newRow("300 KB") << size << QStringLiteral("300") << kb << Mode("size 300000");
    QTest::newRow("size 0") << size << QStringLiteral("0") << mb << Mode();
    QTest::newRow("size negative") << size << QStringLiteral("-4") << kb << Mode();
    QTest::newRow("size beyond reason") << size << QStringLiteral("1000000000000") << mb << Mode();
    // The same bounds as the command line's.
    QTest::newRow("level 100") << level << QStringLiteral("100") << mb << Mode("bookmarks 100");
    QTest::newRow("level 101") << level << QStringLiteral("101") << mb << Mode();
    QTest::newRow("100000 parts") << parts << QStringLiteral("100000") << mb
                                  << Mode("parts 100000");
    QTest::newRow("100001 parts") << parts << QStringLiteral("100001") << mb << Mode();
    // The least size is 1000 bytes in either unit (0.001 MB or 1 KB). Anything smaller gives no
    // mode.
    QTest::newRow("least MB") << size << QStringLiteral("0.001") << mb << Mode("size 1000");
    QTest::newRow("below least MB") << size << QStringLiteral("0.0009") << mb << Mode();
    QTest::newRow("least KB") << size << QStringLiteral("1") << kb << Mode("size 1000");
    QTest::newRow("below least KB") << size << QStringLiteral("0.9") << kb << Mode();
    // The most is 100 000 000 000 bytes in either unit: 100 000 MB or 100 000 000 KB. One KB more
    // gives no mode.
    QTest::newRow("most MB") << size << QStringLiteral("100000") << mb << Mode("size 100000000000");
    QTest::newRow("most KB") << size << QStringLiteral("100000000") << kb
                             << Mode("size 100000000000");
    QTest::newRow("beyond most KB") << size << QStringLiteral("100000001") << kb << Mode();
    // The modes that read the pages: blank pages take no value, a text is
    // needed, a barcode's expression may be empty.
    const int blank = int(OtherKind::Blank);
    const int text = int(OtherKind::Phrase);
    const int barcode = int(OtherKind::Barcode);
    QTest::newRow("blank pages") << blank << QString() << mb << Mode("blank");
    QTest::newRow("blank pages, a value ignored")
        << blank << QStringLiteral("x") << mb << Mode("blank");
    QTest::newRow("text") << text << QStringLiteral("Invoice No.") << mb
                          << Mode("text Invoice No.");
    QTest::newRow("text empty") << text << QStringLiteral("  ") << mb << Mode();
    QTest::newRow("every barcode") << barcode << QString() << mb << Mode("barcode");
    QTest::newRow("barcodes matching")
        << barcode << QStringLiteral("^SEP-(\\d+)") << mb << Mode("barcode re ^SEP-(\\d+)");
    QTest::newRow("barcode expression broken") << barcode << QStringLiteral("(a") << mb << Mode();
}

// Turns the row's ints back into the enums and compares the resulting mode through modeText.
void TestWindowSplitModes::otherModeValues() {
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    QCOMPARE(modeText(tess::window::ReadOtherMode(OtherKind(kind), value, SizeUnit(unit))),
             expected);
}

void TestWindowSplitModes::equalPartsRun() {
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    const QString& out = w.out;
    // Ten pages in three parts give pieces of 4, 3 and 3 pages, the first piece taking the page
    // left over.
    w.list({w.pdf(QStringLiteral("report.pdf"), 10)});
    chooseOther(form, OtherKind::Parts, QStringLiteral("3"));
    // Typing the value chose the mode; clearing both others.
    QVERIFY(c.Option3->isChecked());
    QVERIFY(!c.Option1->isChecked() && !c.Option2->isChecked());
    // A real mouse click on Start, so the run goes through the same path a user's click takes.
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);

    QCOMPARE(form.recorder().messages, QStringList{testsupport::doneAll(3, 1, out)});
    // Nothing else in the folder, hidden files included.
    QCOMPARE(testsupport::folderPieces(out),
             QStringList({QStringLiteral("report-0001.pdf:1,2,3,4"),
                          QStringLiteral("report-0002.pdf:5,6,7"),
                          QStringLiteral("report-0003.pdf:8,9,10")}));
    // Preview is back once the run is over, since Stop stands in its place only while a run is
    // going.
    QVERIFY(c.PreviewButton->isEnabled() && c.PreviewButton->isVisible());
    QVERIFY(form.recorder().errorReports.isEmpty());
}

void TestWindowSplitModes::unusableValueStopsBeforeRun_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // The expected messages give each kind's accepted range in full words, the same bounds
    // otherModeValues checks.
    QTest::newRow("level 0") << int(OtherKind::Bookmarks) << QStringLiteral("0")
                             << QStringLiteral("Split at bookmarks: the level must be a whole "
                                               "number from 1 (the top level) to 100, not \"0\".");
    QTest::newRow("size word") << int(OtherKind::Size) << QStringLiteral("big")
                               << QStringLiteral(
                                      "Split by size: the most a piece may hold must be "
                                      "a number of MB from 0.001 to 100000, not \"big\".");
    QTest::newRow("parts 2.5") << int(OtherKind::Parts) << QStringLiteral("2.5")
                               << QStringLiteral(
                                      "Split into equal parts: the number of parts must "
                                      "be a whole number from 1 to 100000, not \"2.5\".");
    QTest::newRow("no text to look for") << int(OtherKind::Phrase) << QString() << wtexts::NoPhrase;
    QTest::newRow("barcode expression broken")
        << int(OtherKind::Barcode) << QStringLiteral("[a")
        << QStringLiteral("Split at pages with a barcode: the regular expression \"[a\" does not "
                          "compile: missing terminating ] for character class at position 3.");
}

void TestWindowSplitModes::unusableValueStopsBeforeRun() {
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    w.list({m_report});
    chooseOther(form, OtherKind(kind), value);
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    // Start stops at the check with this one message, and writes nothing.
    QCOMPARE(form.recorder().messages, QStringList{message});
    QVERIFY(filesIn(w.out).isEmpty());
    // The preview says the same and plans nothing.
    QTest::mouseClick(c.PreviewButton, Qt::LeftButton);
    // Preview shows the same message a second time, and the value field's tooltip holds it too.
    QCOMPARE(form.recorder().messages, QStringList({message, message}));
    QCOMPARE(c.OtherValue->toolTip(), message);
}

void TestWindowSplitModes::settingsPersist() {
    // One temporary configuration outlives both forms, so the second form reads what the first one
    // stored.
    testsupport::TempConfig config;
    {
        TestForm form;
        // Checked straight after Form_Load: loading with fresh settings stores none of the keys
        // the additions own.
        form.Form_Load();
        // Start-up writes none of the new keys.
        for (const QString& key :
             {SettingKey(Setting::Option3), SettingKey(Setting::OtherMode),
              SettingKey(Setting::Parts), SettingKey(Setting::SizeLimit),
              SettingKey(Setting::NamePattern), SettingKey(Setting::KeepBookmarks),
              SettingKey(Setting::SizeUnit)})
            QCOMPARE(stored(key), Missing);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Size is chosen while the unit is still MB, so the value 2.5 is in MB.
        chooseOther(form, OtherKind::Size, QStringLiteral("2.5"));
        // Registered before the click, because the click does not return until the dialog is
        // closed.
        onNextDialog<tess::window::OptionsDialog>([](tess::window::OptionsDialog* dialog) {
            QTest::keyClicks(dialog->patternEdit(), QStringLiteral("{base}_{n:2}"));
            dialog->keepBox()->setFocus();
            QTest::keyClick(dialog->keepBox(), Qt::Key_Space);
            dialog->unitCombo()->setFocus();
            // One step up in the unit list turns MB into KB.
            QTest::keyClick(dialog->unitCombo(), Qt::Key_Up); // MB -> KB
            QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(form.controls().OptionsButton, Qt::LeftButton);
        // 2.5 MB is 2500 KB.
        QCOMPARE(form.controls().OtherValue->text(), QStringLiteral("2500"));
        QCOMPARE(form.controls().OtherCombo->currentText(),
                 wtexts::SizeLimitEntry(QStringLiteral("KB")));
        // Closing the window in this scope leaves the stored options checked just below.
        form.close();
    }
    // Settings store booleans as the words "True" and "False".
    QCOMPARE(stored(SettingKey(Setting::Option3)), QStringLiteral("True"));
    QCOMPARE(stored(SettingKey(Setting::Option1)), QStringLiteral("False"));
    QCOMPARE(stored(SettingKey(Setting::Option2)), QStringLiteral("False"));
    // A second window on the same settings must come back with every choice made above.
    TestForm again;
    again.Form_Load();
    const Form1::Controls& c = again.controls();
    QVERIFY(c.Option3->isChecked());
    QCOMPARE(c.OtherCombo->currentIndex(), int(OtherKind::Size));
    QCOMPARE(c.OtherValue->text(), QStringLiteral("2500"));
    QCOMPARE(again.namePattern(), QStringLiteral("{base}_{n:2}"));
    QVERIFY(again.keepBookmarks());
    QCOMPARE(again.sizeUnit(), SizeUnit::KB);
    // The stored 2500 KB reads back as 2 500 000 bytes.
    QCOMPARE(modeText(again.otherMode()), QStringLiteral("size 2500000"));
    // The name pattern and bookmark choice reach the batch's plan options, not just the window's
    // fields.
    QCOMPARE(again.batch().planOptions().namePattern, QStringLiteral("{base}_{n:2}"));
    QVERIFY(again.batch().planOptions().keepBookmarks);
    // Choosing a designed mode wins at the next start.
    c.Option1->click();
    // The previous window is still open when this one loads. The click on Option1 is therefore
    // stored as it is made, not when the window closes.
    TestForm third;
    third.Form_Load();
    QVERIFY(third.controls().Option1->isChecked());
    QVERIFY(!third.controls().Option3->isChecked());
    QVERIFY(!third.otherMode());
}

void TestWindowSplitModes::storedValuesFallBack_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each row stores one value of the wrong form for its key: an unknown kind, zero parts, an
    // unknown unit, a pattern with a slash, and non-boolean words.
    QTest::newRow("kind") << SettingKey(Setting::OtherMode) << QStringLiteral("chapters");
    QTest::newRow("parts") << SettingKey(Setting::Parts) << QStringLiteral("0");
    QTest::newRow("unit") << SettingKey(Setting::SizeUnit) << QStringLiteral("GB");
    QTest::newRow("pattern") << SettingKey(Setting::NamePattern) << QStringLiteral("a/{n}");
    QTest::newRow("keep") << SettingKey(Setting::KeepBookmarks) << QStringLiteral("perhaps");
    QTest::newRow("option3") << SettingKey(Setting::Option3) << QStringLiteral("sure");
}

// A stored value that cannot be used gives the default, and stays stored.
void TestWindowSplitModes::storedValuesFallBack() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    testsupport::TempConfig config;
    // Both designed options are stored as False, so only Option3's stored value could check an
    // option. A bad Option3 value must then leave no option checked at all.
    tess::util::SaveSetting(SettingKey(Setting::Option1), QStringLiteral("False"));
    tess::util::SaveSetting(SettingKey(Setting::Option2), QStringLiteral("False"));
    tess::util::SaveSetting(key, value);
    TestForm form;
    form.Form_Load();
    const Form1::Controls& c = form.controls();
    // The defaults the window falls back to: the Parts kind with value 2, the MB unit, no pattern
    // and bookmarks not kept.
    QCOMPARE(c.OtherCombo->currentIndex(), int(OtherKind::Parts));
    QCOMPARE(c.OtherValue->text(), QStringLiteral("2"));
    QCOMPARE(form.sizeUnit(), SizeUnit::MB);
    QCOMPARE(c.OtherCombo->itemText(int(OtherKind::Size)),
             wtexts::SizeLimitEntry(QStringLiteral("MB")));
    QCOMPARE(form.namePattern(), QString());
    QVERIFY(!form.keepBookmarks());
    QVERIFY(!c.Option3->isChecked());
    QVERIFY(form.recorder().errorReports.isEmpty());
    // Loading does not rewrite the bad value; it stays in the file as it was.
    QCOMPARE(stored(key), value);
}

void TestWindowSplitModes::patternValidatedLive_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("example"); // "" when the pattern cannot be used
    // An empty pattern means the usual names. Its example, built from a report with a chapter
    // title, shows the default form.
    QTest::newRow("usual names") << QString() << QStringLiteral("report-0001-Introduction.pdf");
    QTest::newRow("two digits") << QStringLiteral("{base}_{n:2}")
                                << QStringLiteral("report_01.pdf");
    QTest::newRow("pages") << QStringLiteral("{base} p{first}-{last}")
                           << QStringLiteral("report p1-5.pdf");
    QTest::newRow("title") << QStringLiteral("{n:1} {title}")
                           << QStringLiteral("1 Introduction.pdf");
    // Each of these four cannot be used: an unknown placeholder, an unclosed brace, a slash, and a
    // leading dot.
    QTest::newRow("unknown") << QStringLiteral("{base}-{page}") << QString();
    QTest::newRow("unclosed") << QStringLiteral("{base") << QString();
    QTest::newRow("slash") << QStringLiteral("out/{n}") << QString();
    QTest::newRow("hidden") << QStringLiteral(".{base}") << QString();
}

void TestWindowSplitModes::optionsDialogKeepsItsWidth_data() {
    QTest::addColumn<QString>("pattern");
    QTest::newRow("usual names") << QString();
    QTest::newRow("long pattern") << QStringLiteral(
        "{base} - {title} - pages {first} to {last} of the quarterly report for the board {n}");
    QTest::newRow("unusable pattern") << QStringLiteral("{base} {unknown placeholder} {n");
    QTest::newRow("one long word") << QString(120, u'x') + QStringLiteral("{n}");
}

// The prose and the example wrap at the dialog's width instead of widening
// it, whatever the pattern.
void TestWindowSplitModes::optionsDialogKeepsItsWidth() {
    QFETCH(QString, pattern);
    // A dialog on its own, with default options and no parent window.
    tess::window::OptionsDialog dialog(nullptr, tess::window::WindowOptions{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int width = dialog.width();
    // The first width is capped, so a wide dialog already fails here, before any pattern is typed.
    QVERIFY2(width <= 600, qPrintable(QString::number(width)));
    dialog.patternEdit()->setText(pattern);
    // adjustSize asks the dialog for its preferred size again after the text changes; a label that
    // did not wrap would widen it here.
    dialog.adjustSize();
    QCOMPARE(dialog.width(), width);
    QVERIFY(dialog.exampleLabel()->wordWrap());
    // The example label is at least as tall as its wrapped text needs at its width, so no wrapped
    // line is cut off.
    QVERIFY(dialog.exampleLabel()->height() >=
            dialog.exampleLabel()->heightForWidth(dialog.exampleLabel()->width()));
}

void TestWindowSplitModes::patternValidatedLive() {
    QFETCH(QString, pattern);
    QFETCH(QString, example);
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    QString shown;
    bool okEnabled = false;
    // The results are copied out inside the callback, because Escape closes the dialog before the
    // click on Options returns.
    onNextDialog<tess::window::OptionsDialog>([&](tess::window::OptionsDialog* dialog) {
        QTest::keyClicks(dialog->patternEdit(), pattern);
        shown = dialog->exampleLabel()->text();
        okEnabled = dialog->buttons()->button(QDialogButtonBox::Ok)->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(form.controls().OptionsButton, Qt::LeftButton);
    // An empty example marks a pattern that cannot be used. The label then begins with the
    // unusable wording and OK stays disabled.
    if (example.isEmpty()) {
        QVERIFY2(shown.startsWith(wtexts::NamePatternUnusable), qPrintable(shown));
        QVERIFY(!okEnabled);
    } else {
        QCOMPARE(shown, wtexts::NameExamplePrefix + example);
        QVERIFY(okEnabled);
    }
    // Cancelled: nothing kept.
    QCOMPARE(stored(SettingKey(Setting::NamePattern)), Missing);
}

void TestWindowSplitModes::runUsesPattern() {
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    const QString& out = w.out;
    // Return in the pattern field accepts the dialog, and the pattern is stored at once, as the
    // next check shows.
    onNextDialog<tess::window::OptionsDialog>([](tess::window::OptionsDialog* dialog) {
        QTest::keyClicks(dialog->patternEdit(), QStringLiteral("{base}_part{n:2}"));
        QTest::keyClick(dialog->patternEdit(), Qt::Key_Return);
    });
    QTest::mouseClick(c.OptionsButton, Qt::LeftButton);
    QCOMPARE(stored(SettingKey(Setting::NamePattern)), QStringLiteral("{base}_part{n:2}"));
    w.list({w.pdf(QStringLiteral("report.pdf"), 3)});
    c.Option1->click();
    // Index 1 of the every-N list splits every 2 pages.
    c.Combo1->setCurrentIndex(1); // every 2 pages
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    QCOMPARE(form.recorder().messages, QStringList{testsupport::doneAll(2, 1, out)});
    // Three pages, two at a time, named through the pattern: "{n:2}" pads the number to two
    // digits.
    QCOMPARE(testsupport::folderPieces(out), QStringList({QStringLiteral("report_part01.pdf:1,2"),
                                                          QStringLiteral("report_part02.pdf:3")}));
}

// The third mode's text kind end to end: the text as a regular expression
// (checked as typed), the options dialog's separator page, the pieces named
// by the expression's group, and every choice kept for the next start.
void TestWindowSplitModes::atPagesWithText() {
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    // Four pages with the invoice lines on pages 1 and 3. The upper-case line on page 3 still
    // starts a piece in the run below, so the search ignores case.
    QList<minipdf::Page> pages;
    for (const QString& line : {QStringLiteral("Invoice No. 7"), QStringLiteral("Terms"),
                                QStringLiteral("INVOICE NO. 8"), QStringLiteral("Terms")}) {
        minipdf::Page page;
        page.width = 200.0 + double(pages.size() + 1);
        page.texts.append({72, 700, 12, line});
        pages.append(page);
    }
    const QString input = w.dir.path() + QStringLiteral("/stack.pdf");
    QVERIFY(minipdf::writePages(input, pages));
    w.list({input});
    // The expression lacks its closing parenthesis. It is finished only after the expression check
    // box is ticked.
    chooseOther(form, OtherKind::Phrase, QStringLiteral("No\\. (\\d+"));
    QVERIFY(c.OtherExpression->isEnabled());
    c.OtherExpression->setFocus();
    // Space ticks the check box, so the value is read as a regular expression and checked as
    // typed.
    QTest::keyClick(c.OtherExpression, Qt::Key_Space);
    // Not yet an expression: shown, and Start says why.
    QVERIFY(c.OtherValue->toolTip().contains(QStringLiteral("does not compile")));
    // Start with a broken expression shows one message and writes nothing.
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    QCOMPARE(form.recorder().messages.size(), 1);
    QVERIFY(form.recorder().messages.first().startsWith(
        QStringLiteral("Split at pages with text: the regular expression \"No\\. (\\d+\" does not "
                       "compile: missing closing parenthesis at position 10")));
    // After the message the focus is back on the value field, where the user can correct it.
    QCOMPARE(QApplication::focusWidget(), c.OtherValue);
    QTest::keyClick(c.OtherValue, Qt::Key_End);
    // The closing parenthesis makes the expression valid, and the tooltip returns to the field's
    // plain name.
    QTest::keyClick(c.OtherValue, u')');
    QCOMPARE(c.OtherValue->toolTip(), wtexts::PhraseValueName);

    // "{match}" takes the text the expression's group caught on the separator page.
    onNextDialog<tess::window::OptionsDialog>([](tess::window::OptionsDialog* dialog) {
        QTest::keyClicks(dialog->patternEdit(), QStringLiteral("invoice-{match}"));
        // Entry 1 of the separator list leaves the separator page out of every piece.
        dialog->separatorCombo()->setCurrentIndex(1); // left out of every piece
        QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(c.OptionsButton, Qt::LeftButton);
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    // With the separators dropped, each piece is the page after its separator, named after the
    // number the group caught: 7 and 8.
    QCOMPARE(testsupport::folderPieces(w.out),
             QStringList({QStringLiteral("invoice-7.pdf:2"), QStringLiteral("invoice-8.pdf:4")}));
    QVERIFY(form.recorder().errorReports.isEmpty());

    // Each choice is stored in its own key. The kind is stored as a word and the separator
    // handling as "drop".
    QCOMPARE(stored(SettingKey(Setting::OtherMode)), QStringLiteral("text"));
    QCOMPARE(stored(SettingKey(Setting::Phrase)), QStringLiteral("No\\. (\\d+)"));
    QCOMPARE(stored(SettingKey(Setting::PhraseExpression)), QStringLiteral("True"));
    QCOMPARE(stored(SettingKey(Setting::SeparatorPage)), QStringLiteral("drop"));
    TestForm again;
    again.Form_Load();
    QCOMPARE(again.controls().OtherCombo->currentIndex(), int(OtherKind::Phrase));
    QCOMPARE(again.controls().OtherValue->text(), QStringLiteral("No\\. (\\d+)"));
    QVERIFY(again.controls().OtherExpression->isChecked());
    // The separator handling comes back from the settings as Drop in the mark options.
    QCOMPARE(again.markOptions().handling, plan::SeparatorHandling::Drop);
    // Blank pages take no value.
    chooseOther(again, OtherKind::Blank, QString());
    // Choosing blank pages disables both the value field and the expression box.
    QVERIFY(!again.controls().OtherValue->isEnabled());
    QVERIFY(!again.controls().OtherExpression->isEnabled());
}

// The preview's outputs are exactly the files the run then writes; a bad
// range entry, a range beyond a file and an unreadable file show as problems.
void TestWindowSplitModes::previewListsWhatRunWrites() {
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    const QString& out = w.out;
    // Ten pages, a file that is not a PDF, and three pages, listed in that order.
    const QString a = w.pdf(QStringLiteral("a.pdf"), 10);
    const QString b = w.pdf(QStringLiteral("b.pdf"), 3);
    const QString bad = w.dir.path() + QStringLiteral("/bad.pdf");
    testsupport::writeBytes(bad, "not a PDF at all");
    w.list({a, bad, b});
    c.Option2->click();
    // A typing mistake is told before the preview plans anything.
    c.Text2->setText(QStringLiteral("1-2, x, 3-5, 9-"));
    // The bad range entry "x" is caught before any planning: one message, and the focus goes to
    // the range field.
    QTest::mouseClick(c.PreviewButton, Qt::LeftButton);
    QCOMPARE(
        form.recorder().messages,
        QStringList{QStringLiteral("'x' is not a page range. Write pages like 2-6, 8-10 or 7.")});
    QCOMPARE(QApplication::focusWidget(), c.Text2);
    form.recorder().messages.clear();
    // With "x" removed, the open range "9-" runs to the last page, so a.pdf gives 1-2, 3-5 and
    // 9-10.
    c.Text2->setText(QStringLiteral("1-2, 3-5, 9-"));

    QList<window::BatchPlanModel::Row> rows;
    QStringList outputs;
    // The rows and outputs are copied out before Escape closes the dialog and its model goes away.
    onNextDialog<tess::window::PreviewDialog>([&](tess::window::PreviewDialog* dialog) {
        rows = dialog->model()->rows();
        outputs = dialog->model()->outputs();
        // The table shows every row of the model.
        QCOMPARE(dialog->model()->rowCount(), dialog->table()->model()->rowCount());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(c.PreviewButton, Qt::LeftButton);
    // Planning writes nothing, and the window is no longer busy once the preview closes.
    QVERIFY(filesIn(out).isEmpty()); // nothing written by the preview
    QVERIFY(!form.ui().isBusy());

    // Returns Missing when no row has that input and piece number, so a missing row fails the
    // comparison.
    const auto problemOf = [&](const QString& input, int piece) {
        for (const auto& row : std::as_const(rows)) {
            if (row.input == input && row.piece == piece)
                return row.problem;
        }
        return Missing;
    };
    QCOMPARE(problemOf(a, 1), QString());
    QCOMPARE(problemOf(a, 2), QString());
    // The same words as the command line's dry run.
    QCOMPARE(problemOf(bad, 0), QStringLiteral("cannot be read (the file is not a PDF)"));
    // The file that is not a PDF has a single row with piece 0. In b.pdf, only three pages long,
    // the pieces from 3-5 and 9- are planned but marked as not written.
    QVERIFY(problemOf(b, 2).startsWith(QStringLiteral("not written: ")));
    QVERIFY(problemOf(b, 3).startsWith(QStringLiteral("not written: ")));

    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    QStringList written = filesIn(out);
    QStringList planned = outputs;
    // The planned paths are cleaned and both lists sorted, so only the set of files is compared,
    // not its order or spelling.
    for (QString& path : planned)
        path = QDir::cleanPath(path);
    planned.sort();
    written.sort();
    QCOMPARE(written, planned);
    // The third range of a.pdf, "9-", ends at its last page, 10.
    QCOMPARE(testsupport::pagesOf(out + QStringLiteral("/a-0003.pdf")), QList<int>({9, 10}));
}

void TestWindowSplitModes::pageViewIsWhatRunWrites_data() {
    // Only the first blank splits the mode from its value, so "ranges 1-2, 5-6" keeps the value
    // "1-2, 5-6" whole.
    QTest::addColumn<QString>("mode");  // "every 2", "ranges TEXT", "parts N", "text PHRASE"
    QTest::addColumn<QString>("keys");  // keys pressed on the strip: "R" right, "S" space, ...
    QTest::addColumn<QString>("shown"); // the pieces under the strip
    QTest::addColumn<QStringList>("written");
    const auto list = [](const char* items) { return QString::fromLatin1(items).split(u' '); };
    // Six pages, every 2 pages, no keys: the pieces are just the mode's cuts.
    QTest::newRow("every 2, as the mode cuts")
        << QStringLiteral("every 2") << QString() << QStringLiteral("Pieces: 1-2, 3-4, 5-6")
        << list("s-0001.pdf:1,2 s-0002.pdf:3,4 s-0003.pdf:5,6");
    // Right then Space makes a cut after page 1, so 1-2 becomes 1 and 2.
    QTest::newRow("every 2, a cut after page 1 added")
        << QStringLiteral("every 2") << QStringLiteral("RS")
        << QStringLiteral("Pieces: 1, 2, 3-4, 5-6")
        << list("s-0001.pdf:1 s-0002.pdf:2 s-0003.pdf:3,4 s-0004.pdf:5,6");
    QTest::newRow("every 2, the cut after page 2 removed, page 5 left out")
        << QStringLiteral("every 2") << QStringLiteral("RRRSRRRRRS")
        << QStringLiteral("Pieces: 1-4, 6") << list("s-0001.pdf:1,2,3,4 s-0002.pdf:6");
    QTest::newRow("a cut beside a page left out cuts again once the page is back")
        << QStringLiteral("every 2") << QStringLiteral("RRRRRSRRSLLLSS")
        << QStringLiteral("Pieces: 1-2, 3, 4-6")
        << list("s-0001.pdf:1,2 s-0002.pdf:3 s-0003.pdf:4,5,6");
    // Pages 3 and 4 are outside both ranges. After the keys, page 3 joins the piece that starts
    // after the cut, while 4 stays out: 3-6 without 4.
    QTest::newRow("ranges with a page outside, given back to the piece after the cut")
        << QStringLiteral("ranges 1-2, 5-6") << QStringLiteral("RRRRS")
        << QStringLiteral("Pieces: 1-2, 3-6 without 4") << list("s-0001.pdf:1,2 s-0002.pdf:3,5,6");
    // Two parts of six pages are 1-3 and 4-6. In the result pages 1 and 5 are left out: page 1
    // shortens the first piece to 2-3, and page 5 shows as "without 5".
    QTest::newRow("two parts, a page inside left out, End and Home")
        << QStringLiteral("parts 2") << QStringLiteral("ELLSHS")
        << QStringLiteral("Pieces: 2-3, 4-6 without 5") << list("s-0001.pdf:2,3 s-0002.pdf:4,6");
    // "Invoice" marks pages 1 and 3, giving 1-2 and 3-6; one cut by hand splits 3-6 into 3-4 and
    // 5-6.
    QTest::newRow("separators: a page with the phrase starts a piece; one more cut")
        << QStringLiteral("text Invoice") << QStringLiteral("RRRRRRRS")
        << QStringLiteral("Pieces: 1-2, 3-4, 5-6")
        << list("s-0001.pdf:1,2 s-0002.pdf:3,4 s-0003.pdf:5,6");
}

// What the page view frames is what the run writes, with cuts made by hand
// on the keyboard alone; the closing message lists the file cut by hand.
void TestWindowSplitModes::pageViewIsWhatRunWrites() {
    QFETCH(QString, mode);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QStringList, written);
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    w.list({m_invoices});
    // Everything after the first blank, for instance "2" from "every 2" or "Invoice" from "text
    // Invoice".
    const QString value = mode.section(u' ', 1);
    if (mode.startsWith(QStringLiteral("every"))) {
        c.Option1->click();
        c.Combo1->setCurrentIndex(
            c.Combo1->findText(QStringLiteral(" Split every %1 pages").arg(value)));
    } else if (mode.startsWith(QStringLiteral("ranges"))) {
        c.Option2->click();
        c.Text2->setText(value);
    } else {
        c.Option3->click();
        // Both the parts and the text modes are chosen through the third option's list.
        chooseOther(form,
                    mode.startsWith(QStringLiteral("parts")) ? OtherKind::Parts : OtherKind::Phrase,
                    value);
    }

    QStringList framed;
    QString under;
    // Starts true, so the check after the click fails if the callback never read the Reset button.
    bool resetBefore = true;
    onNextDialog<tess::window::PreviewDialog>([&](tess::window::PreviewDialog* dialog) {
        // Closed even when a check fails, so that the test goes on.
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        window::PageStrip* strip = dialog->strip();
        QVERIFY(strip->isVisible());
        strip->setFocus();
        resetBefore = dialog->resetButton()->isEnabled();
        // The letters the data rows use for keys. A letter missing from this table would send key
        // code 0.
        const QHash<QChar, Qt::Key> key = {{u'R', Qt::Key_Right},
                                           {u'L', Qt::Key_Left},
                                           {u'S', Qt::Key_Space},
                                           {u'H', Qt::Key_Home},
                                           {u'E', Qt::Key_End}};
        for (const QChar k : keys)
            QTest::keyClick(strip, key.value(k));
        under = dialog->piecesLabel()->text();
        const QStringList labels = strip->labels();
        const QList<plan::SplitPiece> pieces = strip->framedPieces();
        // Each framed piece becomes "label:pages" with its left-out pages skipped. This is the
        // same form folderPieces gives for written files, for example "s-0002.pdf:3,5,6".
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QStringList numbers;
            for (int page = int(pieces.at(i).firstPage); page <= int(pieces.at(i).lastPage);
                 ++page) {
                if (!pieces.at(i).leftOut.contains(page))
                    numbers.append(QString::number(page));
            }
            framed.append(labels.at(i) + u':' + numbers.join(u','));
        }
        // The table says the same.
        QStringList outputs;
        for (const QString& output : dialog->model()->outputs())
            outputs.append(QFileInfo(output).fileName());
        // The table's output file names are the strip's labels, in the same order.
        QCOMPARE(outputs, labels);
        // Reset is enabled exactly when the keys changed the cuts.
        QCOMPARE(dialog->resetButton()->isEnabled(), !keys.isEmpty());
    });
    QTest::mouseClick(c.PreviewButton, Qt::LeftButton);
    // Reset is disabled before any key, when the cuts are still the mode's own.
    QVERIFY(!resetBefore);
    QCOMPARE(under, shown);
    QCOMPARE(framed, written);

    form.recorder().messages.clear();
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    QCOMPARE(testsupport::folderPieces(w.out), written);
    const QString closing = form.recorder().messages.join(u'\n');
    // The closing message names the hand cuts only when there were any. It uses the pieces text
    // without its "Pieces: " prefix, for example "1, 2, 3-4, 5-6".
    QCOMPARE(closing.contains(QStringLiteral("cut by hand in the preview: ") +
                              shown.mid(QStringLiteral("Pieces: ").size())),
             !keys.isEmpty());
}

// Cuts made by hand serve the runs that follow while the list and the mode
// stay; Reset gives the mode's cuts back; a change of the list or the mode
// drops them.
void TestWindowSplitModes::handCutsGoWithTheBatch() {
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    // Two files of four pages each at two pages a piece. Only the first file, the one the preview
    // opens on, gets a cut by hand.
    const QString a = w.pdf(QStringLiteral("a.pdf"), 4);
    const QString b = w.pdf(QStringLiteral("b.pdf"), 4);
    w.list({a, b});
    c.Option1->click();
    c.Combo1->setCurrentIndex(c.Combo1->findText(QStringLiteral(" Split every 2 pages")));
    // Opens the preview of the first file: a click on the gap after page 1
    // cuts there; Reset gives the mode's cuts back.
    const auto preview = [&](bool reset) {
        // With reset false, a click in the gap after page 1 adds a cut. With reset true, the cut
        // must still be there, and Reset takes it away and disables itself.
        onNextDialog<tess::window::PreviewDialog>([reset](tess::window::PreviewDialog* dialog) {
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            window::PageStrip* strip = dialog->strip();
            if (reset) {
                QCOMPARE(dialog->piecesLabel()->text(), QStringLiteral("Pieces: 1, 2, 3-4"));
                QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
                QCOMPARE(dialog->piecesLabel()->text(), QStringLiteral("Pieces: 1-2, 3-4"));
                QVERIFY(!dialog->resetButton()->isEnabled());
                return;
            }
            QCOMPARE(dialog->piecesLabel()->text(), QStringLiteral("Pieces: 1-2, 3-4"));
            // The click lands at the centre of the gap's rectangle, in the strip's viewport
            // coordinates.
            QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->gapRect(1).center());
            QCOMPARE(dialog->piecesLabel()->text(), QStringLiteral("Pieces: 1, 2, 3-4"));
            QVERIFY(dialog->resetButton()->isEnabled());
        });
        QTest::mouseClick(c.PreviewButton, Qt::LeftButton);
    };
    const QStringList byMode = {QStringLiteral("a-0001.pdf:1,2"), QStringLiteral("a-0002.pdf:3,4"),
                                QStringLiteral("b-0001.pdf:1,2"), QStringLiteral("b-0002.pdf:3,4")};
    const QStringList byHand = {QStringLiteral("a-0001.pdf:1"), QStringLiteral("a-0002.pdf:2"),
                                QStringLiteral("a-0003.pdf:3,4"), QStringLiteral("b-0001.pdf:1,2"),
                                QStringLiteral("b-0002.pdf:3,4")};
    // Empties the output folder after each run, so every run's pieces are compared alone.
    const auto runAndClear = [&] {
        QTest::mouseClick(c.PushButton2, Qt::LeftButton);
        const QStringList pieces = testsupport::folderPieces(w.out);
        for (const QString& name : QDir(w.out).entryList(QDir::Files))
            QFile::remove(w.out + u'/' + name);
        return pieces;
    };
    // The hand cut serves two runs in a row, since neither the list nor the mode changed.
    preview(false);
    QCOMPARE(runAndClear(), byHand);
    QCOMPARE(runAndClear(), byHand); // still this batch
    // After Reset the next run is back to the mode's own cuts.
    preview(true);
    QCOMPARE(runAndClear(), byMode);

    // Switching to every 3 pages and back drops the cut, even though the mode ends up as it was.
    preview(false);
    c.Combo1->setCurrentIndex(c.Combo1->findText(QStringLiteral(" Split every 3 pages")));
    c.Combo1->setCurrentIndex(c.Combo1->findText(QStringLiteral(" Split every 2 pages")));
    QCOMPARE(runAndClear(), byMode); // the mode changed in between

    // Adding a file to the list drops the cut as well.
    preview(false);
    form.fileList().appendMany({w.pdf(QStringLiteral("c.pdf"), 2)});
    QCOMPARE(runAndClear(),
             byMode + QStringList{QStringLiteral("c-0001.pdf:1,2")}); // the list changed
}

// A file with a password shows its pages once the password is given, asked
// once for the preview and the run; a file that cannot be read shows why.
void TestWindowSplitModes::pageViewOfLockedAndUnreadableFiles() {
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    const QString locked = w.dir.path() + QStringLiteral("/locked.pdf");
    QVERIFY(testsupport::makeAes256Pdf(locked, 3, QStringLiteral("s3cret")));
    const QString bad = w.dir.path() + QStringLiteral("/bad.pdf");
    testsupport::writeBytes(bad, "not a PDF at all");
    w.list({locked, bad});
    c.Option1->click();
    // One page per piece, so the locked file's three pages show as three pieces.
    c.Combo1->setCurrentIndex(c.Combo1->findText(QStringLiteral(" Split every 1 page")));
    QTest::mouseClick(c.Check1, Qt::LeftButton);

    QTimer answer; // the password prompt, answered as a user does
    // The preview is a modal dialog as well, so it is skipped here. Only the password prompt is
    // answered: typed, ticked for the rest, and accepted with Return.
    connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || qobject_cast<window::PreviewDialog*>(dialog))
            return;
        auto* edit = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(edit, QStringLiteral("s3cret"));
        QTest::mouseClick(dialog->findChild<QCheckBox*>(), Qt::LeftButton); // for the rest
        QTest::keyClick(edit, Qt::Key_Return);
    });
    answer.start(20);
    QString reason;
    int shown = 0;
    // Both timers poll at once: this one handles the preview, the other the password prompt the
    // preview raises for the locked file.
    onNextDialog<tess::window::PreviewDialog>([&](tess::window::PreviewDialog* dialog) {
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        window::PageStrip* strip = dialog->strip();
        QCOMPARE(strip->input(), locked);
        // Thumbnails appear only once the password has opened the file, so this waits for them.
        QTRY_VERIFY_WITH_TIMEOUT(strip->thumbnailsShown() > 0, 10000);
        shown = strip->thumbnailsShown();
        QCOMPARE(dialog->piecesLabel()->text(), QStringLiteral("Pieces: 1, 2, 3"));
        // Switching to the second file, the one that is not a PDF, empties the strip and the
        // pieces label and leaves only the reason.
        dialog->showFile(1);
        QCOMPARE(strip->input(), QString());
        QVERIFY(strip->labels().isEmpty());
        QCOMPARE(dialog->piecesLabel()->text(), QString());
        reason = strip->reason();
    });
    QTest::mouseClick(c.PreviewButton, Qt::LeftButton);
    QVERIFY(shown > 0);
    QCOMPARE(reason, QStringLiteral("cannot be read (the file is not a PDF)"));
    // The preview asked once, and the run below reuses that password.
    QCOMPARE(form.recorder().passwordPrompts, 1);
    // The run that follows asks nothing more.
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    answer.stop();
    QCOMPARE(form.recorder().passwordPrompts, 1);
    // The run writes the locked file's third page as its own piece without another prompt.
    QCOMPARE(testsupport::pagesOf(w.out + QStringLiteral("/locked-0003.pdf")), QList<int>({3}));
}

void TestWindowSplitModes::passwordForRest_data() {
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("prompts");
    // Ticking the box answers both locked files with one prompt; without the tick, each file asks.
    QTest::newRow("ticked: asked once") << true << 1;
    QTest::newRow("not ticked: asked for each") << false << 2;
}

void TestWindowSplitModes::passwordForRest() {
    QFETCH(bool, tick);
    QFETCH(int, prompts);
    Shown w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TestForm& form = w.form;
    const Form1::Controls& c = w.c;
    const QString& out = w.out;
    // Two locked files of two pages each, split at every page, give four pieces in all.
    w.list(m_lockedPair);
    c.Option1->click();
    c.Combo1->setCurrentIndex(0);
    QTest::mouseClick(c.Check1, Qt::LeftButton);

    // Every password prompt is answered as a user does: typed, the box
    // ticked or not, Return.
    QStringList titles;
    QStringList offers;
    QTimer answer;
    // Records each prompt's title and check-box caption before answering it. The caption checked
    // belongs to the first prompt, which every row has.
    connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        titles.append(dialog->windowTitle());
        auto* edit = dialog->findChild<QLineEdit*>();
        auto* box = dialog->findChild<QCheckBox*>();
        // A failed QVERIFY here returns from this lambda only, so the prompt is left unanswered.
        QVERIFY(edit && box);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        offers.append(box->text());
        QTest::keyClicks(edit, QStringLiteral("s3cret"));
        if (tick)
            QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    answer.start(20);
    QTest::mouseClick(c.PushButton2, Qt::LeftButton);
    answer.stop();

    // The prompt count, and the number of prompts seen, both match the row.
    QCOMPARE(form.recorder().passwordPrompts, prompts);
    QCOMPARE(titles.size(), prompts);
    QCOMPARE(titles.first(), run::texts::PasswordTitle);
    QCOMPARE(offers.first(), wtexts::PasswordForRestCaption);
    // After the done text, the closing message lists the locked files, one per line with "\r" as
    // the separator, saying their pieces open without a password.
    QCOMPARE(form.recorder().messages,
             QStringList{testsupport::doneAll(4, 2, out) +
                         QStringLiteral("\r\rThese files have a password; their pieces open "
                                        "without one:\r") +
                         m_lockedPair.join(u'\r')});
    QCOMPARE(testsupport::pagesOf(out + QStringLiteral("/two-0002.pdf")), QList<int>({2}));
    QCOMPARE(filesIn(out).size(), 4);
}

QTEST_MAIN(TestWindowSplitModes)
#include "test_window_splitmodes.moc"
