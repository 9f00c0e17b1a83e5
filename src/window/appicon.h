#pragma once

#include <QIcon>

namespace tess::window {

// The program's icon, drawn at run time so no picture file has to ship: a
// page cut in two by a dashed line. Sizes 16 to 256 pixels.
QIcon AppIcon();

} // namespace tess::window
