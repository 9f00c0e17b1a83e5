// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the split benchmarks share: a window with nobody in front of it.

#include "util/ui.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace splitbench {

// The window interface with nobody in front of it: messages go to standard
// error, questions are declined, the bar only keeps its state.
class NullUi : public tess::Ui, public tess::ProgressBar {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    bool askYesNo(const QString&) override { return false; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    void showErrorReport(const QString& text) override {
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
    }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
    void setBusy(bool busy) override { m_busy = busy; }
    bool isBusy() const override { return m_busy; }
    void yield() override { QCoreApplication::processEvents(); }
    tess::ProgressBar* progressBar() override { return this; }

    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }

    QStringList messages;

private:
    bool m_busy = false;
    QString m_text;
    int m_value = 0;
};

} // namespace splitbench
