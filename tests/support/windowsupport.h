// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window suites share: the window's dialogs answered from queues
// and recorded, and a window on settings of its own.

#include "testsupport.h"
#include "window/form1.h"
#include "window/windowui.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

namespace windowsupport {

// A caption as the design writes it: a widget's text without the "&" that
// marks its access key ("&&" stands for one "&"). Every test compares a
// control's caption through this.
inline QString plainCaption(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

// The window's dialogs recorded instead of shown, their answers taken from
// queues (an empty queue answers "" or cancel); Yes/No is answered Yes. The
// password prompt is the real one when `realPasswordBox` is set, the file
// manager when `realOpenFolder` is.
class RecordingUi : public tess::window::WindowUi {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    // Recorded as its text among the messages, and whole.
    void showClosingMessage(const tess::ClosingMessage& message) override {
        closingMessages.append(message);
        showMessage(message.text);
    }
    void showErrorReport(const QString& text) override {
        errorReports.append(text);
        visibleAtReport.append(window() && window()->isVisible());
    }
    QString browseForFolder(const QString& prompt, const QString& startFolder) override {
        folderPrompts.append({prompt, startFolder});
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    QStringList chooseFiles(const QString& title, const QString& filter) override {
        fileDialogs.append({title, filter});
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }
    QString inputBox(const QString& prompt, const QString&, const QString&) override {
        prompts.append(prompt);
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    QString passwordBox(const QString& prompt, const QString& title, bool& forRest) override {
        ++passwordPrompts;
        if (realPasswordBox)
            return WindowUi::passwordBox(prompt, title, forRest);
        forRest = false;
        return inputBox(prompt, title, QString());
    }
    bool askYesNo(const QString& text) override {
        questions.append(text);
        return true;
    }
    bool openFolder(const QString& folder) override {
        openedFolders.append(folder);
        return realOpenFolder ? WindowUi::openFolder(folder) : true;
    }

    bool realPasswordBox = false;
    bool realOpenFolder = false; // the desktop's file manager is asked
    QStringList messages;
    QList<tess::ClosingMessage> closingMessages;
    QStringList errorReports;
    QList<bool> visibleAtReport;
    QList<QPair<QString, QString>> folderPrompts; // prompt, start folder
    QStringList folderAnswers;
    QList<QPair<QString, QString>> fileDialogs; // title, filter
    QList<QStringList> fileAnswers;
    QStringList prompts;
    QStringList inputAnswers;
    QStringList questions;
    QStringList openedFolders;
    int passwordPrompts = 0;
};

// The main window with a RecordingUi, its end recorded instead of ending
// the program.
class TestWindow : public tess::window::Form1 {
public:
    explicit TestWindow(std::unique_ptr<RecordingUi> ui = std::make_unique<RecordingUi>())
        : TestWindow(ui.get(), std::move(ui)) {}

    RecordingUi& recorder() { return *m_recorder; }
    QList<int> exits;

private:
    TestWindow(RecordingUi* recorder, std::unique_ptr<RecordingUi>&& ui)
        : Form1(
              nullptr, [this](int status) { exits.append(status); }, std::move(ui)),
          m_recorder(recorder) {}

    RecordingUi* m_recorder;
};

} // namespace windowsupport
