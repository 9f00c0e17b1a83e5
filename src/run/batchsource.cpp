// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/batchsource.h"

namespace tess::run {

QString FixedBatch::file(int position) const {
    // Positions count from 1, so position 1 reads files.at(0); anything outside 1..size gives an
    // empty string.
    if (position < 1 || position > files.size())
        return QString();
    return files.at(position - 1);
}

} // namespace tess::run
