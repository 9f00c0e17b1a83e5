// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the main window as a user first sees it, for the screenshots of
// the README and the AppStream file: windowshot OUTPUT.png [--dark] [ENTRY...]
// Each ENTRY is listed in the file list as it is (the files need not exist).
// --dark gives the application a dark colour scheme first. Run it on a real
// display or under Xvfb (tools/screenshots.sh); QT_SCALE_FACTOR sets the
// scale. The settings are the ones of XDG_CONFIG_HOME, which the script
// points at a fresh folder.

#include "window/appicon.h"
#include "window/filelistview.h"
#include "window/form1.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {

// The dark scheme Fusion users know: grey faces, near-black pages, light text.
QPalette darkScheme() {
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35), page(0x1e, 0x1e, 0x1e), text(0xe8, 0xe8, 0xe8);
    dark.setColor(QPalette::Window, face);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, page);
    dark.setColor(QPalette::AlternateBase, face);
    dark.setColor(QPalette::ToolTipBase, page);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, face);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Midlight, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xf0));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first().startsWith(u'-')) {
        std::fputs("usage: windowshot OUTPUT.png [--dark] [ENTRY...]\n", stderr);
        return 2;
    }
    const QString output = arguments.takeFirst();
    if (arguments.value(0) == QStringLiteral("--dark")) {
        arguments.removeFirst();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkScheme());
    }
    QApplication::setWindowIcon(tess::window::AppIcon());

    tess::window::Form1 form(nullptr, [](int) {});
    form.Form_Load();
    form.fileList().appendMany(arguments);
    form.show();
    int status = 1;
    // Once the window is drawn: the first entry chosen, as after a click.
    QTimer::singleShot(500, &form, [&] {
        const auto* list = form.controls().ListView1;
        if (list->model()->rowCount() > 0)
            form.controls().ListView1->setCurrentIndex(list->model()->index(0, 0));
        QTimer::singleShot(300, &form, [&] {
            status = form.grab().save(output) ? 0 : 1;
            if (status != 0)
                std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            app.quit();
        });
    });
    app.exec();
    return status;
}
