// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/passwords.h"

#include "engine/splitengine.h"
#include "run/batchplan.h"
#include "run/texts.h"
#include "util/errortrap.h"
#include "util/ui.h"

namespace tess::run {

using engine::SplitEngine;
using Check = SplitEngine::PasswordCheck;

namespace {

Check CheckPassword(SplitEngine& engine, const QString& input, const QString& password) {
    Check check = Check::Unknown;
    RunEngineWork(engine, [&] { check = engine.checkPassword(input, password); });
    return check;
}

// The password to hand on for an answer the engine judged.
QString Usable(const QString& password, Check check) {
    return check == Check::OpensWithout ? QString() : password;
}

} // namespace

QString AskFilePassword(Ui& ui, SplitEngine& engine, const QString& input, PasswordBook& book,
                        Trap* trap) {
    // A password already given serves when it opens the file.
    for (const std::optional<QString>& known :
         {book.byFile.contains(input) ? std::optional<QString>(book.byFile.value(input))
                                      : std::nullopt,
          book.forRest}) {
        if (!known)
            continue;
        const Check check = CheckPassword(engine, input, *known);
        if (check != Check::Wrong)
            return Usable(*known, check);
    }
    QString prompt = texts::PasswordPrompt(input);
    QString password;
    for (int tries = 1; tries <= PasswordTries; ++tries) {
        if (trap)
            trap->enter(140);
        bool forRest = false;
        password = ui.passwordBox(prompt, texts::PasswordTitle, forRest);
        if (password.isEmpty())
            return password;
        const Check check = CheckPassword(engine, input, password);
        if (check != Check::Wrong) {
            book.byFile.insert(input, password);
            if (forRest)
                book.forRest = password;
            return Usable(password, check);
        }
        prompt = texts::PasswordWrong + QStringLiteral("\r\n") + texts::PasswordPrompt(input);
    }
    // Given up: the file is reported with the password that does not open it.
    return password;
}

} // namespace tess::run
