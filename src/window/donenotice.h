// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/clock.h"
#include "util/ui.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tess::window {

// Tells the desktop that a long split run has ended while the user was busy
// elsewhere: a notification through the freedesktop notification service on
// the session bus. Nothing is sent when the bus has no such service, running
// or to be started on demand.
class DoneNotice {
public:
    // How long a run must have taken to be worth a notification.
    static constexpr qint64 LeastRunMs = 60 * 1000;

    explicit DoneNotice(QWidget* window) : m_window(window) {}

    // At the start of a run.
    void runStarted() { m_clock.start(); }

    // At the end of the run, before its closing message shows: notifies when
    // the run took longer than the least run time and the window is not the
    // active one. True when a notification was sent.
    bool runEnded(const ClosingMessage& message);

    // The least run time in place of LeastRunMs (for tests).
    void setLeastRunMs(qint64 ms) { m_leastRunMs = ms; }

    // The rule: a run longer than `leastMs` that ends while its window is
    // not active.
    static bool Wanted(qint64 elapsedMs, qint64 leastMs, bool windowActive);

    // What the notification says: the closing message's first paragraph (its
    // first line and the line of counts).
    static QString Body(const QString& closingText);

    // Sends a notification with `summary` and `body` to the session bus's
    // notification service, running or started by the bus on demand. False
    // when there is no bus or no such service.
    static bool Send(const QString& summary, const QString& body);

private:
    QPointer<QWidget> m_window;
    tess::util::Stopwatch m_clock;
    qint64 m_leastRunMs = LeastRunMs;
};

// The split run's Ui: the window's own, with the desktop told first when a
// long run ends while the user is elsewhere.
class NoticeUi : public tess::Ui {
public:
    NoticeUi(tess::Ui& ui, DoneNotice& notice) : m_ui(ui), m_notice(notice) {}

    void showClosingMessage(const ClosingMessage& message) override {
        m_notice.runEnded(message);
        m_ui.showClosingMessage(message);
    }
    void showMessage(const QString& text) override { m_ui.showMessage(text); }
    bool askYesNo(const QString& text) override { return m_ui.askYesNo(text); }
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        return m_ui.inputBox(prompt, title, defaultText);
    }
    QString passwordBox(const QString& prompt, const QString& title, bool& forRest) override {
        return m_ui.passwordBox(prompt, title, forRest);
    }
    void showErrorReport(const QString& text) override { m_ui.showErrorReport(text); }
    QString browseForFolder(const QString& prompt, const QString& startFolder) override {
        return m_ui.browseForFolder(prompt, startFolder);
    }
    QStringList chooseFiles(const QString& title, const QString& filter) override {
        return m_ui.chooseFiles(title, filter);
    }
    bool openFolder(const QString& folder) override { return m_ui.openFolder(folder); }
    void setBusy(bool busy) override { m_ui.setBusy(busy); }
    bool isBusy() const override { return m_ui.isBusy(); }
    void yield() override { m_ui.yield(); }
    ProgressBar* progressBar() override { return m_ui.progressBar(); }

private:
    tess::Ui& m_ui;
    DoneNotice& m_notice;
};

} // namespace tess::window
