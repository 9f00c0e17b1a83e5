// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon into an icon theme folder at build time, from the
// same shapes the window draws: mkicons FOLDER NAME writes
// FOLDER/scalable/apps/NAME.svg and FOLDER/<N>x<N>/apps/NAME.png for every
// size the program draws.
#include "window/appicon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mkicons FOLDER NAME\n", stderr);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const QString name = QFile::decodeName(argv[2]) + u'.';
    const QString svg = folder + QStringLiteral("/scalable/apps/") + name + QStringLiteral("svg");
    if (!writeFile(svg, tess::window::AppIconSvg())) {
        std::fprintf(stderr, "mkicons: cannot write %s\n", qPrintable(svg));
        return 1;
    }
    for (const int size : tess::window::AppIconSizes) {
        const QString png = folder + u'/' + QString::number(size) + u'x' + QString::number(size) +
                            QStringLiteral("/apps/") + name + QStringLiteral("png");
        if (!QDir().mkpath(QFileInfo(png).path()) ||
            !tess::window::AppIconImage(size).save(png, "PNG")) {
            std::fprintf(stderr, "mkicons: cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    return 0;
}
