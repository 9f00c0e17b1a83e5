// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a new user meets it in the first minute: a window that
// cannot be maximized, Return on a button, the help box's link, message box
// titles, and "Yes" to open the samples' folder where no file manager is
// installed.

#include "testsupport.h"
#include "windowsupport.h"

#include "filelist/samples.h"
#include "util/paths.h"
#include "util/settings.h"
#include "window/form1.h"
#include "window/texts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

using tess::window::Form1;
namespace wtexts = tess::window::texts;

namespace {

// The window with its boxes recorded; folders open in the desktop's own way.
class RecordingForm : public windowsupport::TestWindow {
public:
    RecordingForm() { recorder().realOpenFolder = true; }
};

// Hands the next modal box to `inspect`, which must close it.
void onNextModal(std::function<void(QWidget*)> inspect) {
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        inspect(modal);
    });
}

// Receives the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

class TestWindowDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowResizesAndMaximizes();
    void returnPressesFocusedButton_data();
    void returnPressesFocusedButton();
    void helpAddressIsOneLink();
    void titlesAreNeverCut_data();
    void titlesAreNeverCut();
    void samplesFolderWithoutFileManager_data();
    void samplesFolderWithoutFileManager();
};

// ---------------------------------------------------------------- the window

// The window's controls follow its size, so the title bar offers to
// maximize it, and a maximized window fills the screen's room.
void TestWindowDesktop::windowResizesAndMaximizes() {
    testsupport::TempConfig config;
    RecordingForm form;
    form.Form_Load();
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(form.minimumSize().width() < form.maximumSize().width());
    QVERIFY(form.minimumSize().height() < form.maximumSize().height());
    const QSize size = form.size();
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.width() > size.width() && form.height() > size.height());
}

void TestWindowDesktop::returnPressesFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int none = Qt::NoModifier;
    QTest::newRow("Help, Return") << QStringLiteral("Help") << int(Qt::Key_Return) << none;
    QTest::newRow("Help, Enter on the keypad")
        << QStringLiteral("Help") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Help, Space as before") << QStringLiteral("Help") << int(Qt::Key_Space) << none;
    QTest::newRow("range help in its frame, Return")
        << QStringLiteral("What is this feature?") << int(Qt::Key_Return) << none;
    QTest::newRow("output folder's ..., Return")
        << QStringLiteral("...") << int(Qt::Key_Return) << none;
}

void TestWindowDesktop::returnPressesFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    testsupport::TempConfig config;
    RecordingForm form;
    form.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QPushButton* target = nullptr;
    for (QPushButton* candidate : form.findChildren<QPushButton*>()) {
        if (windowsupport::plainCaption(candidate->text()) == button)
            target = candidate;
    }
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.recorder().messages.size() + form.recorder().folderPrompts.size(), 1);
    // Held down, the key presses the button once.
    QTest::keyPress(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    QCoreApplication::sendEvent(target, &repeat);
    QTest::keyRelease(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.recorder().messages.size() + form.recorder().folderPrompts.size(), 2);
}

// The contact page in the help box is one link that the browser opens, not
// text broken over two lines.
void TestWindowDesktop::helpAddressIsOneLink() {
    testsupport::TempConfig config;
    Form1 form(nullptr, [](int) {});
    form.Form_Load();
    const QString address = QStringLiteral("https://marrowgate.example/contact/");
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const auto unset =
        qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });

    bool inspected = false;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        const auto close = qScopeGuard([&] { box->button(QMessageBox::Ok)->click(); });
        QCOMPARE(box->textFormat(), Qt::RichText);
        QCOMPARE(box->text().count(QStringLiteral("<a href=")), 1);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);

        // The text reads as the message does.
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(label->font());
        document.setHtml(label->text());
        QString plain = document.toPlainText();
        plain.remove(QChar(0x2060));
        // The design's line first, whole; the rest of Help follows it.
        QCOMPARE(plain.section(u'\n', 0, 0), wtexts::HelpMessagePrefix + address);

        // Laid out at the label's width, the address stays on one line.
        document.setTextWidth(label->contentsRect().width());
        document.size(); // lays the text out
        const QTextBlock block = document.begin();
        QString blockText = block.text();
        const qsizetype start = blockText.indexOf(QStringLiteral("https:"));
        QVERIFY(start >= 0);
        const qsizetype end = blockText.indexOf(QStringLiteral("contact/"), start) + 7;
        QTextLayout* layout = block.layout();
        QCOMPARE(layout->lineForTextPosition(int(start)).lineNumber(),
                 layout->lineForTextPosition(int(end)).lineNumber());

        // Tab reaches the link from the keyboard, and Return opens it.
        label->setFocus();
        QTest::keyClick(label, Qt::Key_Tab);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(browser.opened, QList<QUrl>({QUrl(address)}));
        inspected = true;
    });
    QTest::mouseClick(form.controls().PushButton3, Qt::LeftButton);
    QVERIFY(inspected);
}

void TestWindowDesktop::titlesAreNeverCut_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("message") << QStringLiteral("message") << QStringLiteral("Tessaline");
    QTest::newRow("question") << QStringLiteral("question") << QStringLiteral("Tessaline");
    QTest::newRow("error report") << QStringLiteral("error") << QStringLiteral("Application Error");
}

// A one-word message makes a narrow box; its title still fits, beside the
// title bar's buttons.
void TestWindowDesktop::titlesAreNeverCut() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    testsupport::TempConfig config;
    Form1 form(nullptr, [](int) {});
    form.Form_Load();
    int width = 0;
    int needed = 0;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), title);
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The title in a bold face, and three buttons of a line's height.
        needed = metrics.horizontalAdvance(title) + 3 * metrics.height();
        width = box->width();
        box->buttons().first()->click();
    });
    if (kind == QStringLiteral("message"))
        form.ui().showMessage(QStringLiteral("Done."));
    else if (kind == QStringLiteral("question"))
        form.ui().askYesNo(QStringLiteral("Go?"));
    else
        form.ui().showErrorReport(QStringLiteral("x"));
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void TestWindowDesktop::samplesFolderWithoutFileManager_data() {
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("a file manager opens the folder") << true;
    QTest::newRow("no file manager") << false;
}

// "Yes" to opening the samples' folder: the desktop is asked to open it, and
// when nothing can (the offscreen platform has no file manager), the user is
// told where the samples are instead of nothing happening.
void TestWindowDesktop::samplesFolderWithoutFileManager() {
    QFETCH(bool, fileManager);
    testsupport::TempConfig config;
    UrlCatcher fileManagerApp;
    if (fileManager)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &fileManagerApp, "open");
    const auto unset =
        qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });

    RecordingForm form;
    form.Form_Load();
    QTest::mouseClick(form.controls().PushButton5, Qt::LeftButton);
    QCOMPARE(form.recorder().questions, QStringList{tess::filelist::OpenSamplesQuestion});
    const QString folder = tess::util::ProgramFolder() + QStringLiteral("/Samples");
    if (fileManager) {
        QCOMPARE(fileManagerApp.opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
        QCOMPARE(form.recorder().messages, QStringList());
    } else {
        QCOMPARE(form.recorder().messages,
                 QStringList{tess::filelist::NoFileManagerMessage(folder)});
    }
}

QTEST_MAIN(TestWindowDesktop)
#include "test_window_desktop.moc"
