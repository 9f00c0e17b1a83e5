// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "minipdf.h"
#include "util/ui.h"

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// Points XDG_CONFIG_HOME at a fresh temporary folder for its lifetime, so the
// settings store starts empty and the real user's settings are never touched.
class TempConfig {
public:
    TempConfig();
    ~TempConfig();
    QString folder() const { return m_dir.path(); }
    // The settings file the store writes (may not exist yet).
    QString settingsFile() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// A progress bar that records every caption and position it is given.
class RecordingBar : public tess::ProgressBar {
public:
    QString text() const override { return m_text; }
    void setText(const QString& text) override;
    int value() const override { return m_value; }
    void setValue(int value) override;

    QStringList texts;  // every caption set, in order
    QList<int> values;  // every position set, in order
    QStringList events; // "text:<caption>" and "value:<n>" interleaved, in order

private:
    QString m_text = QStringLiteral("Progress Bar");
    int m_value = 0;
};

// A scripted window: records what the core shows and answers its questions
// from queues (an empty queue answers "" / No / cancel).
class FakeUi : public tess::Ui {
public:
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    // Asked like an input box (recorded in `prompts`); ticks "for the rest"
    // as `forRestAnswers` say, in order (not ticked once they run out).
    QString passwordBox(const QString& prompt, const QString& title, bool& forRest) override;
    void showErrorReport(const QString& text) override;
    QString browseForFolder(const QString& prompt, const QString& startFolder) override;
    QStringList chooseFiles(const QString& title, const QString& filter) override;
    bool openFolder(const QString& folder) override;
    void setBusy(bool busy) override;
    bool isBusy() const override { return m_busy; }
    void yield() override;
    tess::ProgressBar* progressBar() override { return hasBar ? &bar : nullptr; }

    // Answers, taken from the front.
    QStringList inputAnswers;
    QList<bool> forRestAnswers;
    QList<bool> yesNoAnswers;
    QStringList folderAnswers;
    QList<QStringList> fileAnswers; // chooseFiles results; empty queue = cancel
    bool folderOpens = true;        // what openFolder answers

    // What was shown, in order.
    QStringList messages;
    QStringList errorReports;
    struct Prompt {
        QString prompt, title, defaultText;
    };
    QList<Prompt> prompts;
    QStringList questions;
    QList<QPair<QString, QString>> folderPrompts; // prompt, start folder
    QList<QPair<QString, QString>> fileDialogs;   // title, filter
    QStringList openedFolders;
    QList<bool> busyChanges;
    int yields = 0;

    // Called on every yield (for example to press a button during a run).
    std::function<void()> onYield;

    bool hasBar = true;
    RecordingBar bar;

private:
    bool m_busy = false;
};

// The closing message of a run that wrote every one of its `pieces`, from
// `files` files, into `folder`.
QString doneAll(int pieces, int files, const QString& folder);

// Every name in `folder`, hidden ones too, sorted, each with the pages the
// piece holds as the original page numbers they show: "name:1,2,3".
QStringList folderPieces(const QString& folder);

// Writes a PDF of `pages` pages (page k is 200 + k points wide).
void makePdf(const QString& path, int pages, const QString& title = QString());

// Writes a PDF of `pages` pages with `outline` as its bookmarks.
void makePdfWithOutline(const QString& path, int pages, const QList<minipdf::OutlineItem>& outline,
                        const QString& title = QString());

// Writes a PDF of `pages` pages and then sets its document information and
// bookmarks with pdftk's own update_info from `info` (pdftk's info format;
// "&#10;" in a value is a line break).
bool makePdfWithInfo(const QString& path, int pages, const QByteArray& info);

// The report pdftk's data_dump writes for a plain file of `pages` pages:
// the count, then a page record for every page. For stand-ins of the tool.
QByteArray toolReport(int pages);

// The same report written by a shell stand-in: a snippet of sh that prints
// it for the page count held in the shell variable named `variable`.
QByteArray toolReportScript(const QByteArray& variable);

// Makes an encrypted copy of a new `pages`-page PDF with pdftk's own
// user_pw. Fails the calling test when pdftk cannot do it.
bool makeEncryptedPdf(const QString& path, int pages, const QString& userPassword);

// Makes a copy of a new `pages`-page PDF encrypted with AES-256 by qpdf's
// command line (an encryption pdftk cannot open).
bool makeAes256Pdf(const QString& path, int pages, const QString& userPassword);

// The original page numbers a PDF holds, in order, read with qpdf's library
// from the widths of a file made by makePdf (page k is 200 + k points wide);
// empty when the file cannot be read or qpdf has to repair it.
QList<int> pagesOf(const QString& pdfPath);

// True while the process `pid` runs (an ended one that nobody has reaped yet
// does not count).
bool processRuns(qint64 pid);

// Writes `bytes` to the file at `path`, replacing what was there.
void writeBytes(const QString& path, const QByteArray& bytes);

// Writes an executable shell script at `path`.
void writeScript(const QString& path, const QByteArray& body);

// Reads a whole file as UTF-8 text ("" when missing).
QString readText(const QString& path);

// Reads a whole file as bytes ("<missing>" when it cannot be read).
QByteArray readBytes(const QString& path);

// The built program, as CTest names it (TESSALINE_EXE); fails the calling
// test when it is not there.
QString builtProgram();

// The words of a line split at single spaces ("--every 2 --output /tmp").
QStringList words(const char* line);

// What a finished program did: its exit status (-1 when it crashed or did not
// end within the time given) and what it wrote.
struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` in `environment`, standard input closed,
// and waits up to `timeoutMs` for it to end (killing it after that).
Finished
runProgram(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
           int timeoutMs = 300000);

// Runs the built program (builtProgram()) with `arguments` as runProgram does,
// with no display at all: the command line must never need one.
Finished runTessaline(const QStringList& arguments,
                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// A stand-in for pdftk, for what the real tool cannot show on demand: the
// exact arguments and input it is given, a slow, failing or hung child. It is
// the executable `pdftk` in a folder of its own, steered by files there, so a
// test can change its behaviour while the program under test runs it:
// "data_dump" writes the report of a plain file of pages() pages (or the
// report set by setReport) to the file after "output"; any other operation
// writes a small PDF there, or runs the shell given to setPiece with `$out`
// set to that file.
// Puts a folder at the front of this process's PATH for the lifetime of the
// object (a stand-in tool found before the real one).
class PathFront {
public:
    explicit PathFront(const QString& folder);
    ~PathFront();
    PathFront(const PathFront&) = delete;
    PathFront& operator=(const PathFront&) = delete;

private:
    QByteArray m_previous;
};

class StandInPdftk {
public:
    // Made (with its folder) at `folder`, answering for a 1-page file.
    explicit StandInPdftk(const QString& folder);

    QString folder() const { return m_folder; }
    QString program() const; // folder()/pdftk
    // `base` with folder() first on PATH, for a child that must find it.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    void setPages(int pages);
    void setReport(const QByteArray& report);
    // Shell run for each piece instead of writing one; `$out` is the piece.
    void setPiece(const QByteArray& shell);
    // Seconds each piece (each page count) takes before it is written.
    void setDelay(double seconds);
    void setDumpDelay(double seconds);
    // Pieces fail: exit status 1, nothing written.
    void setFailing(bool failing);
    // The next piece writes its output path to writingFile() and then waits
    // (up to 30 s) for release() before it writes.
    void hold();
    void release();
    QString writingFile() const;

    struct Call {
        QStringList arguments;
        QByteArray input; // standard input, exactly as given
    };
    // Every call so far, in order.
    QList<Call> calls() const;
    void clearCalls();

private:
    QString file(const char* name) const;
    QString m_folder;
};

} // namespace testsupport
