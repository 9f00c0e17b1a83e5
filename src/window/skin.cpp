// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/skin.h"

#include "util/errortrap.h"
#include "util/paths.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace tess::window {

namespace {

bool isSkinFile(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && !info.fileName().startsWith(u'.');
}

// The face colour follows the user's scheme: each colour group takes the
// button colour of the same group, and the button's text colour with it, so
// captions stay readable on the face whatever the scheme.
void paintFace(QWidget* widget) {
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Window, palette.brush(group, QPalette::Button));
        palette.setBrush(group, QPalette::WindowText, palette.brush(group, QPalette::ButtonText));
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool takesFaceColour(const QWidget* widget) {
    return qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QRadioButton*>(widget) ||
           qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QLabel*>(widget);
}

} // namespace

QString SkinFilePath() {
    return util::BesideProgram(QStringLiteral("x/o.cjs"));
}

bool ApplySkin(QWidget* window) {
    return ApplySkin(window, SkinFilePath());
}

bool ApplySkin(QWidget* window, const QString& skinFile) {
    if (!window || !isSkinFile(skinFile))
        return false;
    QFile file(skinFile);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(QStringLiteral("Unable to read the skin file ") + skinFile + u':' +
                           u' ' + file.errorString());
    const QString styleSheet = QString::fromUtf8(file.readAll());

    paintFace(window);
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (takesFaceColour(control))
            paintFace(control);
    }
    window->setStyleSheet(styleSheet);
    return true;
}

} // namespace tess::window
