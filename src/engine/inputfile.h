#pragma once

#include "engine/problem.h"

#include <QString>

namespace tess::engine {

// What can be told of an input before any engine opens it: that it is there,
// is a regular file (a FIFO or a device would keep a reader waiting for ever),
// can be opened, and starts like a PDF (the "%PDF-" signature within its first
// 1024 bytes, where readers look for it). No problem when all holds.
Problem InspectInput(const QString& path);

} // namespace tess::engine
