// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/splitengine.h"

namespace tess::engine {

using plan::Problem;

SplitEngine::PasswordCheck SplitEngine::checkPassword(const QString& input,
                                                      const QString& password) {
    const PageCount count = pageCount(input, password);
    if (count.ok())
        return PasswordCheck::Opens;
    const Problem::Kind kind = count.problem.kind;
    if (kind != Problem::Kind::WrongPassword && kind != Problem::Kind::NeedsPassword)
        return PasswordCheck::Unknown;
    // A file with only an owner password opens with none at all.
    if (!password.isEmpty() && pageCount(input, QString()).ok())
        return PasswordCheck::OpensWithout;
    return PasswordCheck::Wrong;
}

} // namespace tess::engine
