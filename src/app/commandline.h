// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace tess::app {

// True when the arguments ask for the command-line front end rather than
// the window.
bool WantsCommandLine(const QStringList& arguments);

// Runs `tessaline split ...` (or --help/--version) without any window.
// Returns the process exit status.
int RunCommandLine(const QStringList& arguments);

} // namespace tess::app
