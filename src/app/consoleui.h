// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/ui.h"

#include <QStringList>

#include <cstdio>

namespace tess::app {

// The window interface on a terminal: captions as progress on standard error
// (a live line on a terminal; otherwise a line per caption, the file and the
// piece, without the runner's count of waiting ticks), messages on
// standard error with their CRs as line breaks, and no questions: the password
// prompt is answered from the password file, every other question is
// declined. No control character of a file name reaches the terminal.
class ConsoleUi : public Ui, public ProgressBar {
public:
    ConsoleUi(std::FILE* out, bool quiet, const QString& password);

    void showMessage(const QString& text) override;
    // Nothing when quiet and the run succeeded.
    void showClosingMessage(const ClosingMessage& message) override;
    bool askYesNo(const QString& text) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    void showErrorReport(const QString& text) override;
    QString browseForFolder(const QString& prompt, const QString& startFolder) override;
    QStringList chooseFiles(const QString& title, const QString& filter) override;
    bool openFolder(const QString& folder) override;
    void setBusy(bool busy) override { m_busy = busy; }
    bool isBusy() const override { return m_busy; }
    void yield() override;
    ProgressBar* progressBar() override { return this; }

    QString text() const override { return m_caption; }
    void setText(const QString& text) override;
    int value() const override { return m_value; }
    void setValue(int value) override;

    int errorReports() const { return m_errorReports; }

private:
    void print(const QString& line);
    void drawLiveLine();
    void endLiveLine();

    std::FILE* m_out;
    bool m_quiet;
    bool m_live;
    bool m_lineOpen = false;
    QString m_password;
    QString m_caption = QStringLiteral("Progress Bar");
    QString m_lastPrinted;
    int m_value = 0;
    bool m_busy = false;
    int m_errorReports = 0;
};

} // namespace tess::app
