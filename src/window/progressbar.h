// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/ui.h"

#include <QProgressBar>

namespace tess::window {

// The window's progress bar: a position from 0 to 100 with a caption of the
// program's own painted on it ("Progress Bar" at rest, "Processing: ...",
// "Please wait.. 2 of 5"), in place of the percentage a bar shows by itself.
class CaptionProgressBar : public QProgressBar, public tess::ProgressBar {
    Q_OBJECT

public:
    explicit CaptionProgressBar(QWidget* parent = nullptr);

    // The caption painted on the bar.
    QString text() const override;
    void setText(const QString& text) override;
    // The position; values outside 0 to 100 are held at the nearer end.
    int value() const override;
    void setValue(int value) override;

private:
    QString m_caption;
};

} // namespace tess::window
