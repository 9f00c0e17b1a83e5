// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application title: what message and input boxes show when they are
// given no title of their own.
namespace tess::util {

inline constexpr int AppTitleMaxLength = 40;

// Cuts `name` at its last blank, at least once and then until it is at most
// 40 characters long. A text without a blank cannot be cut and stays whole:
// "Tessaline" stays "Tessaline", "A Very Long Name" gives "A Very Long".
QString CutTitle(const QString& name);

// Sets the application title from the product name (CutTitle of "Tessaline").
void SetAppTitle();

// The application title; the product name until SetAppTitle has run.
QString AppTitle();

} // namespace tess::util
