// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/batchsource.h"

namespace tess::window {

class Form1;

// The batch as the window's controls hold it, read live: the list, the
// output folder, the password box, the options, and the split mode. This is
// the one place that turns the mode controls into a mode, for "Start
// Splitting" and for "Preview" alike.
class WindowBatch : public run::BatchSource {
public:
    explicit WindowBatch(const Form1& form) : m_form(form) {}

    int fileCount() const override;
    QString file(int position) const override;
    QString outputFolder() const override;
    bool asksPassword() const override;
    // The third mode when it is chosen; else ranges when "Split By Range" is
    // chosen alone; else every N pages, N read from the every-N list's
    // entry, or asked for its custom entry.
    run::ModeChoice mode() const override;
    plan::PlanOptions planOptions() const override;
    // Tick the password box.
    QString passwordHint() const override;

    // Every input of the batch now, in order.
    QStringList files() const;

private:
    const Form1& m_form;
};

} // namespace tess::window
