#include "app/commandline.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (tess::app::WantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return tess::app::RunCommandLine(app.arguments());
    }
    QCoreApplication app(argc, argv);
    return 0;
}
