// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/splitmode.h"

#include <algorithm>
#include <cmath>

namespace tess::plan {

std::optional<qint64> SizeLimitBytes(double units, qint64 unitBytes) {
    const double bytes = units * double(unitBytes);
    // The bounds are checked before rounding, which a huge or odd number
    // would overflow.
    if (!(bytes >= double(LeastSizeLimit) - 0.5 && bytes <= double(MostSizeLimit) + 0.5))
        return std::nullopt;
    return std::clamp<qint64>(std::llround(bytes), LeastSizeLimit, MostSizeLimit);
}

QString SizeText(qint64 bytes) {
    // Under a megabyte the size is whole kilobytes, rounded to nearest and at least 1: 350400
    // bytes give "350 kB" and 400 bytes "1 kB". Otherwise it is megabytes with one decimal, so
    // 2400000 gives "2.4 MB".
    if (bytes < BytesPerMegabyte)
        return QString::number(
                   std::max<qint64>(1, (bytes + BytesPerKilobyte / 2) / BytesPerKilobyte)) +
               QStringLiteral(" kB");
    return QString::number(double(bytes) / BytesPerMegabyte, 'f', 1) + QStringLiteral(" MB");
}

QStringList ExistingPolicyNames() {
    // The order must follow ExistingPolicy's, since a policy's value is used as its index in this
    // list.
    return {QStringLiteral("replace"), QStringLiteral("keep-both"), QStringLiteral("skip"),
            QStringLiteral("fail")};
}

QString ExistingPolicyName(ExistingPolicy policy) {
    return ExistingPolicyNames().at(static_cast<qsizetype>(policy));
}

std::optional<ExistingPolicy> ParseExistingPolicy(const QString& name) {
    // Matching is exact and case-sensitive; an unknown word gives index -1 and so nothing.
    const qsizetype index = ExistingPolicyNames().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<ExistingPolicy>(index);
}

SeparatorOptions AtMarks::separatorOptions() const {
    // With no handling set, the kind's default applies.
    return {kind, handling.value_or(DefaultSeparatorHandling(kind)), blankMin, dropBlank};
}

const GivenFile* Given::find(const QString& input) const {
    // Paths are compared exactly; the first entry with the path wins, and nullptr comes back when
    // none has it.
    for (const auto& [path, file] : files) {
        if (path == input)
            return &file;
    }
    return nullptr;
}

bool NeedsMarks(const SplitMode& mode) {
    return std::holds_alternative<AtMarks>(mode);
}

bool NeedsOutline(const SplitMode& mode) {
    return std::holds_alternative<Bookmarks>(mode);
}

} // namespace tess::plan
