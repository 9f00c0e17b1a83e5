// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/apptitle.h"

#include "util/texts.h"

namespace tess::util {

namespace {

// Holds the application title in a function-local string, first the product name; SetAppTitle
// overwrites it with CutTitle's result, which AppTitle returns.
QString& storedTitle() {
    static QString title = texts::ProductName;
    return title;
}

QString cutAtLastBlank(const QString& text) {
    const qsizetype blank = text.lastIndexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

} // namespace

QString CutTitle(const QString& name) {
    QString title = cutAtLastBlank(name);
    // Cut once before testing, so even a short name loses its last word.
    while (title.size() > AppTitleMaxLength && title.contains(u' '))
        title = cutAtLastBlank(title);
    return title;
}

void SetAppTitle() {
    storedTitle() = CutTitle(texts::ProductName);
}

QString AppTitle() {
    return storedTitle();
}

} // namespace tess::util
