// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tess::window {

// The password prompt: the input box's title and prompt, the typed text
// masked. With `forRest` given, a check box offers to use the password for
// the remaining files of the run, and `forRest` tells whether it was ticked.
// Gives the typed text, or "" when the user cancels (and `forRest` false).
QString AskPassword(QWidget* parent, const QString& prompt, const QString& title, bool* forRest);

} // namespace tess::window
