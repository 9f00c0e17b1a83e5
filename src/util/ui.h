// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// The progress bar as the split run and the runner see it: a caption painted
// on the bar and a position from 0 to 100.
class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

// The message that ends a split run: its text, every list cut to a few
// lines; the same with every line, for a pane of details; the folder the
// pieces went to; and whether the run succeeded.
struct ClosingMessage {
    QString text;
    QString details;
    QString folder;
    bool succeeded = true;
};

// What the core's procedures need of the window. The main window implements
// it with dialogs and cursors, the command line with the console, and tests
// with a recorder; so no core code ever touches a widget.
class Ui {
public:
    virtual ~Ui() = default;

    // Message box with an OK button only, no icon, the application title.
    // Returns when the user has closed it. CR and CR LF are line breaks.
    virtual void showMessage(const QString& text) = 0;

    // Yes/No question, no icon, the application title. True for Yes.
    virtual bool askYesNo(const QString& text) = 0;

    // Input box. An empty title means the application title. Gives the typed
    // text, or the empty text when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;

    // The password prompt: an input box whose text is not shown, which also
    // offers to use the password for the rest of the run (`forRest` tells
    // whether the user took that).
    virtual QString passwordBox(const QString& prompt, const QString& title, bool& forRest) {
        forRest = false;
        return inputBox(prompt, title, QString());
    }
    // The message that ends a split run. A window offers the whole lists and
    // a button that opens the folder; by default it is a message box.
    virtual void showClosingMessage(const ClosingMessage& message) { showMessage(message.text); }

    // The error report box: warning icon, title "Application Error", OK.
    virtual void showErrorReport(const QString& text) = 0;

    // Folder picker: the chosen folder without a final "/" (except "/"), or
    // "" when cancelled.
    virtual QString browseForFolder(const QString& prompt, const QString& startFolder) = 0;

    // The "Add PDF File(s)" file dialog: several existing or typed files,
    // with the given title and filter ("PDF Files (*.pdf)"). Gives the chosen
    // full paths in the dialog's order; an empty list when cancelled.
    virtual QStringList chooseFiles(const QString& title, const QString& filter) = 0;

    // Opens a folder in the desktop's file manager. False when there is none
    // to open it with; the caller tells the user.
    virtual bool openFolder(const QString& folder) = 0;

    // The busy sign (the wait pointer). Removal and clearing of the file list
    // and the hover pointers read it.
    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;

    // Let the window repaint and take input.
    virtual void yield() = 0;

    // The window's progress bar; may be null when there is none.
    virtual ProgressBar* progressBar() = 0;
};

} // namespace tess
