// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/enginekind.h"

namespace tess::engine {

namespace {
const QString PdftkName = QStringLiteral("pdftk");
const QString BuiltinName = QStringLiteral("builtin");
} // namespace

std::optional<EngineKind> ParseEngineName(const QString& name) {
    if (name == PdftkName)
        return EngineKind::Pdftk;
    if (name == BuiltinName)
        return EngineKind::Builtin;
    // The match is exact and case-sensitive, so "PDFTK" or " pdftk" gives nothing.
    return std::nullopt;
}

QString EngineName(EngineKind kind) {
    // Any kind other than Builtin gives "pdftk", so ParseEngineName(EngineName(k)) returns k for
    // both kinds.
    return kind == EngineKind::Builtin ? BuiltinName : PdftkName;
}

} // namespace tess::engine
