#pragma once

#include <QString>

#include <optional>

namespace tess {
class Trap;
class Ui;
} // namespace tess

// Choosing N for "Split By Fixed Number": read out of the chosen entry, or
// asked of the user once per run for the custom entry.
namespace tess::run {

// The every-N text of the chosen `Combo1` entry. For the custom entry the
// run's every-N text is used when it already holds a usable N; otherwise the
// user is asked ("Enter every x page:", default "10", the application title)
// until the answer is a whole number of at least 1 or empty. For a fixed entry
// the N is read out of the entry text (" Split every 5 pages" gives "5").
// The result is also stored in `everyN`. std::nullopt means the user
// cancelled: the run ends. When `trap` is given, the steps record their line
// numbers in it.
std::optional<QString> ChooseEveryN(Ui& ui, const QString& entry, QString& everyN,
                                    Trap* trap = nullptr);

} // namespace tess::run
