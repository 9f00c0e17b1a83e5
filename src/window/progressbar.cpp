// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/progressbar.h"

#include "util/texts.h"

#include <algorithm>

namespace tess::window {

CaptionProgressBar::CaptionProgressBar(QWidget* parent)
    : QProgressBar(parent), m_caption(tess::texts::ProgressBarAtRest) {
    setRange(0, 100);
    // A bar below its minimum paints no text at all, so it starts at 0.
    QProgressBar::setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

QString CaptionProgressBar::text() const {
    return m_caption;
}

void CaptionProgressBar::setText(const QString& text) {
    if (text == m_caption)
        return;
    m_caption = text;
    update();
}

int CaptionProgressBar::value() const {
    return QProgressBar::value();
}

void CaptionProgressBar::setValue(int value) {
    QProgressBar::setValue(std::clamp(value, minimum(), maximum()));
}

} // namespace tess::window
