#pragma once

#include <QString>

namespace minipdf {

// Writes a valid PDF of `pages` pages to `path`. Page k (from 1) is
// 200 + k points wide and shows the text "<title> page k", so a tool's
// per-page media report tells which original page a piece holds.
// Returns false when the file cannot be written.
bool writePdf(const QString& path, int pages, const QString& title = QString());

} // namespace minipdf
