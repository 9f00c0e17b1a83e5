// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/errortrap.h"
#include "window/skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small main window: frames holding option buttons, a check box, labels,
// and controls the skin's colour pass must leave alone.
struct Window {
    // Builds a two-level tree for the skin to walk. The two option buttons and a label sit inside
    // the group box, and everything else hangs directly under root. This way the colour pass is
    // checked on nested captions as well as on top-level ones.
    Window() {
        auto* layout = new QVBoxLayout(&root);
        frame = new QGroupBox(QStringLiteral("Split options"), &root);
        auto* frameLayout = new QVBoxLayout(frame);
        option1 = new QRadioButton(QStringLiteral("Split By Fixed Number"), frame);
        option2 = new QRadioButton(QStringLiteral("Split By Range"), frame);
        innerLabel = new QLabel(QStringLiteral("Pages:"), frame);
        frameLayout->addWidget(option1);
        frameLayout->addWidget(option2);
        frameLayout->addWidget(innerLabel);
        check = new QCheckBox(QStringLiteral("Prompt for password"), &root);
        label = new QLabel(QStringLiteral("Output folder"), &root);
        button = new QPushButton(QStringLiteral("Start Splitting"), &root);
        edit = new QLineEdit(&root);
        combo = new QComboBox(&root);
        bar = new QProgressBar(&root);
        for (QWidget* w :
             std::initializer_list<QWidget*>{frame, check, label, button, edit, combo, bar})
            layout->addWidget(w);
    }
    // The widgets the skinned cases expect to paint with the face colour: root itself, the group
    // box, the three controls inside it, the check box and the outer label.
    QList<QWidget*> faced() const {
        return {&root, frame, option1, option2, innerLabel, check, label};
    }
    // The widgets that must come out of ApplySkin with no palette of their own; the tests check
    // this through Qt::WA_SetPalette.
    QList<QWidget*> untouched() const { return {button, edit, combo, bar}; }

    // mutable because faced() is const but hands out &root as a non-const QWidget*.
    mutable QWidget root;
    QGroupBox* frame;
    QRadioButton* option1;
    QRadioButton* option2;
    QLabel* innerLabel;
    QCheckBox* check;
    QLabel* label;
    QPushButton* button;
    QLineEdit* edit;
    QComboBox* combo;
    QProgressBar* bar;
};

// QVERIFY needs a void function. On a failed open it records the failure and returns from this
// helper only, so the calling test keeps going.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Written into the skin file; skinnedWhenFilePresent expects root's style sheet to equal these
// bytes exactly.
const QByteArray StyleSheet = "QPushButton { font-weight: bold; }";

} // namespace

class TestWindowSkin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void skinnedWhenFilePresent();
    void faceColourFollowsScheme();
    void notSkinned_data();
    void notSkinned();
    void unreadableFileIsAnError();
    void defaultPathBesideProgram();

private:
    // Saved in init and restored in cleanup, because faceColourFollowsScheme replaces the
    // application palette for the whole process.
    QPalette m_appPalette;
};

void TestWindowSkin::init() {
    m_appPalette = QApplication::palette();
}

void TestWindowSkin::cleanup() {
    QApplication::setPalette(m_appPalette);
}

void TestWindowSkin::skinnedWhenFilePresent() {
    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("o.cjs"));
    writeFile(skin, StyleSheet);
    Window window;
    // Taken before ApplySkin, so the comparison below is against the colour scheme's face and not
    // against whatever the skin leaves on root.
    const QColor face = window.root.palette().color(QPalette::Button);

    tess::window::ApplySkin(&window.root, skin);

    for (QWidget* w : window.faced()) {
        QVERIFY2(w->autoFillBackground(), w->metaObject()->className());
        QCOMPARE(w->palette().color(QPalette::Window), face);
    }
    for (QWidget* w : window.untouched())
        QVERIFY2(!w->testAttribute(Qt::WA_SetPalette), w->metaObject()->className());
    QCOMPARE(window.root.styleSheet(), QString::fromUtf8(StyleSheet));
}

void TestWindowSkin::faceColourFollowsScheme() {
    // Button and Window get different colours, so the check below can only pass if the face comes
    // from the Button role. ButtonText and WindowText differ for the same reason.
    QPalette scheme = QApplication::palette();
    scheme.setColor(QPalette::Button, QColor(0x33, 0x66, 0x99));
    scheme.setColor(QPalette::Window, QColor(0xee, 0xee, 0xee));
    scheme.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xf0));
    scheme.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QApplication::setPalette(scheme);

    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("o.cjs"));
    // An empty file still counts as a skin: the colour pass runs even though there is no style
    // sheet to set.
    writeFile(skin, QByteArray());
    Window window;
    // The window's own dark captions, as the main window sets them.
    QPalette own = window.root.palette();
    own.setColor(QPalette::WindowText, Qt::black);
    // Root gets black captions of its own before skinning. The check below then shows that the
    // skin replaces them with the scheme's ButtonText.
    window.root.setPalette(own);
    tess::window::ApplySkin(&window.root, skin);
    for (QWidget* w : window.faced()) {
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
        // Captions on the face take the face's own text colour.
        QCOMPARE(w->palette().color(QPalette::WindowText), QColor(0xff, 0xff, 0xf0));
    }
}

// Four paths that must leave the window as it was: nothing at the path, a file with a leading dot,
// a folder at the path, and an empty path.
void TestWindowSkin::notSkinned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("make");
    QTest::addColumn<bool>("folder");
    QTest::newRow("missing") << QStringLiteral("o.cjs") << false << false;
    QTest::newRow("hidden") << QStringLiteral(".o.cjs") << true << false;
    QTest::newRow("a folder") << QStringLiteral("o.cjs") << false << true;
    QTest::newRow("no path") << QString() << false << false;
}

void TestWindowSkin::notSkinned() {
    QFETCH(QString, name);
    QFETCH(bool, make);
    QFETCH(bool, folder);
    QTemporaryDir dir;
    // The "no path" row passes an empty string straight to ApplySkin.
    const QString skin = name.isEmpty() ? QString() : dir.filePath(name);
    if (make)
        writeFile(skin, StyleSheet);
    if (folder)
        QVERIFY(QDir(dir.path()).mkdir(name));
    Window window;
    tess::window::ApplySkin(&window.root, skin);
    for (QWidget* w : window.faced()) {
        QVERIFY(!w->autoFillBackground());
        QVERIFY(!w->testAttribute(Qt::WA_SetPalette));
    }
    QVERIFY(window.root.styleSheet().isEmpty());
}

void TestWindowSkin::unreadableFileIsAnError() {
    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("o.cjs"));
    writeFile(skin, StyleSheet);
    // Leaves only the owner's write right, so an ordinary user cannot open the file for reading.
    QFile::setPermissions(skin, QFileDevice::WriteOwner);
    QFile probe(skin);
    // The probe opening anyway means the process can read the file despite its rights, so the
    // error path cannot be reached here.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    Window window;
    // The failure surfaces as tess::RuntimeError, and no style sheet is set before it.
    QVERIFY_THROWS_EXCEPTION(tess::RuntimeError, tess::window::ApplySkin(&window.root, skin));
    QVERIFY(window.root.styleSheet().isEmpty());
}

void TestWindowSkin::defaultPathBesideProgram() {
    // The default skin path is a fixed relative name under the program's own folder.
    QCOMPARE(tess::window::SkinFilePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/x/o.cjs"));
    // No skin is laid beside the test program: the window keeps its look.
    Window window;
    // Called without a path, ApplySkin falls back to the default path checked just above.
    tess::window::ApplySkin(&window.root);
    QVERIFY(window.root.styleSheet().isEmpty());
    QVERIFY(!window.root.autoFillBackground());
}

QTEST_MAIN(TestWindowSkin)
#include "test_window_skin.moc"
