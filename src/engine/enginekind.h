// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Which engine splits: pdftk (the default) or the built-in one on qpdf's
// library, as named in the settings ("Engine") and on the command line.
namespace tess::engine {

enum class EngineKind { Pdftk, Builtin };

// "pdftk" or "builtin"; nothing for any other word.
std::optional<EngineKind> ParseEngineName(const QString& name);

QString EngineName(EngineKind kind);

} // namespace tess::engine
