// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/numbers.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace tess::util {

std::optional<double> ParseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed.at(i) == u'+' || trimmed.at(i) == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // A sign or a point alone, such as "+" or ".", has no digit and gives nothing.
    if (!digits)
        return std::nullopt;
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale is. The finite check
    // rejects a result that comes out infinite.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // -0.5 rounds to -0, which casts to 0.
    const double rounded = std::nearbyint(value); // default mode: ties to even
    // The range is checked on the double, because casting an out-of-range double to int is
    // undefined.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

QString ShortestDecimal(double value) {
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Whole values below 1e15 go through qint64, so 5.0 prints as "5". Larger whole values take
    // the 'f' shortest form.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace tess::util
