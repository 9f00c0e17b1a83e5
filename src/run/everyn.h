// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace tess {
class Trap;
class Ui;
} // namespace tess

// The N of "every N pages" when the user is asked for it, once per run.
namespace tess::run {

// The N the run's every-N text `everyN` holds when it is a whole number of
// at least 1 (the user answered earlier in this run); otherwise the user is
// asked ("Enter every x page:", default "10", the application title) until
// the answer is such a number or empty, and the answer is kept in `everyN`.
// After an answer that is refused the prompt says why, above its question.
// Nothing when the user cancelled: the run ends. When `trap` is given, the
// steps record their line numbers in it.
std::optional<double> AskEveryNValue(Ui& ui, QString& everyN, Trap* trap = nullptr);

} // namespace tess::run
