#include "app/commandline.h"
#include "filelist/startfiles.h"
#include "window/appicon.h"
#include "window/form1.h"
#include "window/texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (tess::app::WantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return tess::app::RunCommandLine(app.arguments());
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
    const QStringList files = tess::filelist::StartFiles(QApplication::arguments());
    if (!files.isEmpty())
        QTimer::singleShot(0, &form, [&form, files] { form.ListView1_OLEDragDrop(files); });
    return app.exec();
}
