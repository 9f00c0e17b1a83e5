#include "run/everyn.h"

#include "plan/pieces.h"
#include "run/texts.h"
#include "util/errortrap.h"
#include "util/ui.h"

namespace tess::run {

using plan::EveryNValue;

namespace {

void enter(Trap* trap, int line) {
    if (trap)
        trap->enter(line);
}

} // namespace

std::optional<QString> ChooseEveryN(Ui& ui, const QString& entry, QString& everyN, Trap* trap) {
    enter(trap, 144);
    if (entry.contains(texts::CustomEntry)) {
        for (;;) {
            enter(trap, 146);
            if (EveryNValue(everyN))
                return everyN;
            enter(trap, 148);
            everyN = ui.inputBox(texts::CustomPrompt, QString(), texts::CustomDefault);
            enter(trap, 150);
            if (everyN.isEmpty())
                return std::nullopt;
        }
    }
    enter(trap, 152);
    const QString rest = entry.mid(13);
    enter(trap, 154);
    everyN = rest.left(rest.indexOf(u' ') < 0 ? rest.size() : rest.indexOf(u' '));
    return everyN;
}

} // namespace tess::run
