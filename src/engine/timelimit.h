// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tess::engine {

// How long work on one file may take before it is ended as hung: one run of
// pdftk (a FIFO it blocks on, a tool that never returns), or the built-in
// engine's whole work on a file (a small file that unpacks to gigabytes).
// Either reads the whole file, so the limit grows with the file: `base` plus
// `perPage` for each of its pages, counting at least one page for every
// `bytesPerPage` bytes (a page count is not known before the file is read).
struct ToolTimeLimit {
    qint64 baseMilliseconds = 120'000; // 0: no limit at all
    qint64 perPageMilliseconds = 50;
    qint64 bytesPerPage = 64;

    // The limit in milliseconds for `input` of `pages` pages (0 when not
    // known yet); 0 when there is no limit.
    qint64 forFile(const QString& input, int pages) const;
};

} // namespace tess::engine
