#include "run/everyn.h"

#include "plan/pieces.h"
#include "run/texts.h"
#include "util/errortrap.h"
#include "util/ui.h"

namespace tess::run {

namespace {

void enter(Trap* trap, int line) {
    if (trap)
        trap->enter(line);
}

} // namespace

std::optional<double> AskEveryNValue(Ui& ui, QString& everyN, Trap* trap) {
    for (;;) {
        enter(trap, 146);
        if (const std::optional<double> n = plan::EveryNValue(everyN))
            return n;
        enter(trap, 148);
        everyN = ui.inputBox(texts::CustomPrompt, QString(), texts::CustomDefault);
        enter(trap, 150);
        if (everyN.isEmpty())
            return std::nullopt;
    }
}

} // namespace tess::run
