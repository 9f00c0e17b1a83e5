// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/timelimit.h"

#include <QFileInfo>

#include <algorithm>

namespace tess::engine {

qint64 ToolTimeLimit::forFile(const QString& input, int pages) const {
    if (baseMilliseconds <= 0)
        return 0;
    const qint64 bytes = QFileInfo(input).size();
    // A 6400-byte file at 64 bytes per page counts 100 pages even when `pages` is 0: 120000 + 100
    // × 50 = 125000 ms.
    const qint64 counted = std::max<qint64>(pages, bytesPerPage > 0 ? bytes / bytesPerPage : 0);
    return baseMilliseconds + counted * perPageMilliseconds;
}

} // namespace tess::engine
