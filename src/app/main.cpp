// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "filelist/startfiles.h"
#include "util/paths.h"
#include "window/appicon.h"
#include "window/form1.h"
#include "window/texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void printError(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// True when Qt may find a display: a platform named outright (in the
// environment or by Qt's option "-platform NAME"), or an X11 or Wayland
// session to connect to.
bool DisplayNamed(const QStringList& arguments) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QStringLiteral("-platform") ||
            arguments.at(i) == QStringLiteral("--platform"))
            return true;
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QtMessageHandler previousHandler = nullptr;

// While the window system is opened, a platform that cannot start ends the
// program with a plain message instead of Qt's abort.
void OpeningDisplayHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) {
        printError(tess::window::texts::DisplayFailed);
        ::_exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The arguments as Qt gives them, with each path whose name is not valid
// UTF-8 (which Qt reads with U+FFFD in place of the bad bytes, and could not
// open again) given as a stand-in path that finds the file.
QStringList FindableArguments(const QStringList& given, int argc, char** argv) {
    QHash<QString, QString> standIns;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        struct stat st;
        if (!tess::util::IsLossyName(bytes) || ::stat(argv[i], &st) != 0)
            continue;
        const QString standIn = tess::util::StandInPath(bytes);
        if (!standIn.isEmpty())
            standIns.insert(QFile::decodeName(bytes), standIn);
    }
    QStringList arguments = given;
    for (QString& argument : arguments)
        argument = standIns.value(argument, argument);
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (tess::app::WantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return tess::app::RunCommandLine(FindableArguments(app.arguments(), argc, argv));
    }

    if (!DisplayNamed(arguments)) {
        printError(tess::window::texts::NoDisplay);
        return 1;
    }
    previousHandler = qInstallMessageHandler(OpeningDisplayHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);

    QApplication::setWindowIcon(tess::window::AppIcon());
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSALINE_APP_ID));
    tess::window::Form1 form;
    form.Form_Load();
    form.show();
    // Files given at start (what a file manager passes) are taken as a drop
    // on the list, once the window shows, so a large folder tree fills it in
    // view.
    const QStringList files =
        tess::filelist::StartFiles(FindableArguments(QApplication::arguments(), argc, argv));
    if (!files.isEmpty())
        QTimer::singleShot(0, &form, [&form, files] { form.ListView1_OLEDragDrop(files); });
    return app.exec();
}
