#pragma once

// What the split benchmarks share: a window with nobody in front of it and
// controls as plain fields.

#include "run/batchsource.h"
#include "util/ui.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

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

struct Controls : tess::run::SplitControls {
    int listCount() const override { return static_cast<int>(files.size()); }
    QString listItem(int position) const override { return files.value(position - 1); }
    QString text1() const override { return outputFolder; }
    QString text2() const override { return ranges; }
    QString combo1() const override { return QString(); }
    std::optional<double> everyN() const override { return n; }
    bool option1() const override { return ranges.isEmpty(); }
    bool option2() const override { return !ranges.isEmpty(); }
    int check1() const override { return 0; }

    QStringList files;
    QString outputFolder;
    double n = 1;   // pages per piece, unless...
    QString ranges; // ...ranges are given
};

} // namespace splitbench
