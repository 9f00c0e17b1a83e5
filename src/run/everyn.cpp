// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/everyn.h"

#include "plan/pieces.h"
#include "plan/texts.h"
#include "run/texts.h"
#include "util/errortrap.h"
#include "util/ui.h"

namespace tess::run {

namespace {

// With no trap the step is not recorded, so the asking works the same without one.
void enter(Trap* trap, int line) {
    if (trap)
        trap->enter(line);
}

} // namespace

// A text given earlier in the run and still valid returns at once without asking; one refused
// before starts the prompt with the reason.
std::optional<double> AskEveryNValue(Ui& ui, QString& everyN, Trap* trap) {
    // An answer already given in this run and refused says why it was.
    QString prompt = everyN.isEmpty() ? texts::CustomPrompt
                                      : plan::texts::NotAnEveryN(everyN) + QStringLiteral("\r\n") +
                                            texts::CustomPrompt;
    for (;;) {
        enter(trap, 146);
        if (const std::optional<double> n = plan::EveryNValue(everyN))
            return n;
        enter(trap, 148);
        everyN = ui.inputBox(prompt, QString(), texts::CustomDefault);
        // The next round's prompt is built before the answer is checked; it is shown only if the
        // check at the top of the loop refuses the answer.
        prompt = plan::texts::NotAnEveryN(everyN) + QStringLiteral("\r\n") + texts::CustomPrompt;
        enter(trap, 150);
        // An empty answer (a cancel) ends the run; any other answer goes back to the top to be
        // checked.
        if (everyN.isEmpty())
            return std::nullopt;
    }
}

} // namespace tess::run
