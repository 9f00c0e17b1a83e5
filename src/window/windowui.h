// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/ui.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tess::window {

// What the core's procedures need of the window, met with the window's
// dialogs: message boxes with the application title, the input and password
// boxes, the error report, the folder picker and the file dialog, the file
// manager. The busy sign and the progress bar belong to the window, which
// hands them over. Tests answer the dialogs by overriding them.
class WindowUi : public tess::Ui {
public:
    WindowUi() = default;

    // The window the dialogs belong to, its bar, and its busy sign (set and
    // read).
    void attach(QWidget* window, ProgressBar* bar, std::function<void(bool)> setBusy,
                std::function<bool()> isBusy);
    QWidget* window() const { return m_window; }

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString passwordBox(const QString& prompt, const QString& title, bool& forRest) override;
    // The message box with "Open Folder" beside OK, and the whole lists in
    // its details when the text had to cut them.
    void showClosingMessage(const ClosingMessage& message) override;
    void showErrorReport(const QString& text) override;
    QString browseForFolder(const QString& prompt, const QString& startFolder) override;
    QStringList chooseFiles(const QString& title, const QString& filter) override;
    bool openFolder(const QString& folder) override;
    void setBusy(bool busy) override;
    bool isBusy() const override;
    void yield() override;
    ProgressBar* progressBar() override { return m_bar; }

private:
    QPointer<QWidget> m_window;
    ProgressBar* m_bar = nullptr;
    std::function<void(bool)> m_setBusy;
    std::function<bool()> m_isBusy;
};

} // namespace tess::window
