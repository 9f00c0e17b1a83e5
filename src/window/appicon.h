// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace tess::window {

// The program's icon, drawn from one set of shapes: at run time for the
// window, and at build time for the desktop's icon theme (PNG at every size
// and a scalable SVG), so every copy shows the same picture: a page cut in
// two by a dashed line.

// The pixel sizes the icon is drawn at, smallest first.
inline const QList<int> AppIconSizes = {16, 24, 32, 48, 64, 128, 256};

// The picture at `size` x `size` pixels on a transparent ground.
QImage AppIconImage(int size);

// The picture as an SVG document on the 64 x 64 grid.
QByteArray AppIconSvg();

// The icon at every size of AppIconSizes.
QIcon AppIcon();

} // namespace tess::window
