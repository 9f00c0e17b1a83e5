// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// PDF files made to stress a reader: small on disk, costly to read naively.
// For the tests and the benchmarks of the built-in engine's bounds.
namespace hostilepdf {

// Writes `pages` pages that share one resource dictionary naming a font and
// an image for every page (/F<k> and /Im<k>), each page drawing only its
// own; page k is 200 + k points wide and shows "Shared page k". The content
// of each page listed in `bloated` (from 1) is a Flate stream that inflates
// to `inflatedBytes` bytes: its drawing, then blanks, about a thousand
// times smaller packed. False when the file cannot be written.
bool writeSharedResources(const QString& path, int pages, const QList<int>& bloated,
                          qint64 inflatedBytes);

// Writes a 2-page PDF whose first page dictionary also holds an array nested
// `depth` deep; readers give up on such nesting, and qpdf repairs the page
// as an empty object.
bool writeDeepArray(const QString& path, int depth);

} // namespace hostilepdf
