// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tess::window {

// The skin file beside the program: "x/o.cjs", a Qt style sheet.
QString SkinFilePath();

// When the skin file is there (a regular file whose name does not begin with
// "."), gives the window and its frames, option buttons, check boxes and
// labels the palette's button (face) colour as their background, then applies
// the file's text to the window as its style sheet. Without the file the
// window keeps its look. True when the skin was applied. Throws RuntimeError
// when the file is there but cannot be read.
bool ApplySkin(QWidget* window);
bool ApplySkin(QWidget* window, const QString& skinFile);

} // namespace tess::window
