// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace tess::util {

// The number a text holds when it "reads as a number": optional blanks or
// other white space around an optional sign, digits and at most one decimal
// point (at least one digit). Anything else gives nothing.
std::optional<double> ParseNumber(const QString& text);
inline bool ReadsAsNumber(const QString& text) {
    return ParseNumber(text).has_value();
}

// Nearest whole number, ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values outside the 32-bit range give nothing.
std::optional<int> RoundHalfEven(double value);

// The shortest decimal form of a number: 5 for 5.0, 2.5 for 2.5.
QString ShortestDecimal(double value);

} // namespace tess::util
