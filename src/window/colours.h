// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace tess::window {

// The colour of what cannot be used or would not be written: a red that
// reads on the palette's `background`, light or dark.
QColor ProblemColour(const QPalette& palette, QPalette::ColorRole background);

// The colour of a note worth knowing: a brown, or an amber on a dark
// background.
QColor NoteColour(const QPalette& palette, QPalette::ColorRole background);

// Shows `widget`'s text of `role` (Text on a box's Base, WindowText on a
// label's Window) in the problem colour, or as the user's scheme has it.
void ShowAsProblem(QWidget* widget, QPalette::ColorRole role, bool problem);

} // namespace tess::window
