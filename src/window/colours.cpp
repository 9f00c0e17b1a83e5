// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/colours.h"

#include <QWidget>

namespace tess::window {

namespace {

// A background counts as dark when its lightness is under 0.5, so one at exactly 0.5 gets the deep
// red meant for light schemes.
bool isDark(const QPalette& palette, QPalette::ColorRole background) {
    return palette.color(background).lightnessF() < 0.5;
}

} // namespace

QColor ProblemColour(const QPalette& palette, QPalette::ColorRole background) {
    return isDark(palette, background) ? QColor(0xff, 0x80, 0x80) : QColor(0xb0, 0x00, 0x00);
}

QColor NoteColour(const QPalette& palette, QPalette::ColorRole background) {
    return isDark(palette, background) ? QColor(0xe0, 0xa0, 0x40) : QColor(0x8a, 0x4b, 0x00);
}

void ShowAsProblem(QWidget* widget, QPalette::ColorRole role, bool problem) {
    // Without a palette of its own the widget follows its window's scheme.
    widget->setPalette(QPalette());
    if (!problem)
        return;
    // Text is judged against Base, as in a box; every other role is judged against Window.
    const QPalette::ColorRole background =
        role == QPalette::Text ? QPalette::Base : QPalette::Window;
    QPalette own;
    // The palette was just reset, so this reads the inherited scheme's background rather than an
    // earlier problem palette.
    own.setColor(role, ProblemColour(widget->palette(), background));
    widget->setPalette(own);
}

} // namespace tess::window
