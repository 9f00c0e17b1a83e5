// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/startfiles.h"

#include <QDir>
#include <QFileInfo>

namespace tess::filelist {

bool NamesStartFile(const QString& word) {
    // Because of short-circuit order, only a word without "/" that does not end in ".pdf" reaches
    // the file system through QFileInfo::exists.
    return word.contains(u'/') || word.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
           QFileInfo::exists(word);
}

QStringList StartFiles(const QStringList& arguments) {
    QStringList paths;
    bool onlyPaths = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // Only the first "--" switches modes. A later "--" is then kept as a path, and so is a
        // word like "-x.pdf" after it.
        if (!onlyPaths && word == QStringLiteral("--")) {
            onlyPaths = true;
            continue;
        }
        // Empty words are always dropped. A relative word such as "a/../b.pdf" in /home/u is
        // stored as /home/u/b.pdf, while an absolute word is kept unchanged.
        if (word.isEmpty() || (!onlyPaths && word.startsWith(u'-')))
            continue;
        // The list holds full paths, as a drop gives them.
        paths.append(QDir::isAbsolutePath(word)
                         ? word
                         : QDir::cleanPath(QDir::current().absoluteFilePath(word)));
    }
    return paths;
}

} // namespace tess::filelist
