// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/consoleui.h"

#include "app/options.h"
#include "run/texts.h"
#include "util/texts.h"

#include <QCoreApplication>

#include <algorithm>

#include <unistd.h>

namespace tess::app {

namespace {

// A page read after a file's first: off a terminal only a file's first page
// is said, or a scan of 400 pages would give 400 lines (files read at once
// each said once).
bool IsNextPageRead(const QString& text) {
    return text.startsWith(run::texts::ReadingPagePrefix) &&
           !text.startsWith(run::texts::ReadingPagePrefix + QStringLiteral("1 of "));
}

// The runner's count of waiting ticks ("<caption>, Please wait.. 12", or
// without a caption "Please wait.. 12"): it changes every 100 ms, so off a
// terminal it would be a line every 100 ms and says nothing a log needs.
bool IsTickCount(const QString& text, const QString& caption) {
    const QString withCaption = caption + QStringLiteral(", ") + texts::PleaseWait;
    for (const QString& prefix : {withCaption, texts::PleaseWait}) {
        if (text.size() > prefix.size() && text.startsWith(prefix) &&
            std::all_of(text.cbegin() + prefix.size(), text.cend(),
                        [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return true;
    }
    return false;
}

} // namespace

ConsoleUi::ConsoleUi(std::FILE* out, bool quiet, const QString& password)
    : m_out(out), m_quiet(quiet), m_live(::isatty(fileno(out)) != 0), m_password(password) {}

void ConsoleUi::print(const QString& line) {
    endLiveLine();
    std::fputs(TerminalSafe(line, true).toLocal8Bit().constData(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void ConsoleUi::showMessage(const QString& text) {
    print(texts::WithLineBreaks(text));
}

void ConsoleUi::showClosingMessage(const ClosingMessage& message) {
    // A run that went well is good news: nothing to say when asked to be
    // quiet. Everything else reports a problem and is always shown.
    if (m_quiet && message.succeeded)
        return;
    showMessage(message.text);
}

bool ConsoleUi::askYesNo(const QString&) {
    return false;
}

QString ConsoleUi::inputBox(const QString&, const QString& title, const QString&) {
    if (title == run::texts::PasswordTitle)
        return m_password;
    return QString();
}

void ConsoleUi::showErrorReport(const QString& text) {
    ++m_errorReports;
    print(texts::WithLineBreaks(text));
}

QString ConsoleUi::browseForFolder(const QString&, const QString&) {
    return QString();
}

QStringList ConsoleUi::chooseFiles(const QString&, const QString&) {
    return {};
}

bool ConsoleUi::openFolder(const QString&) {
    return false;
}

void ConsoleUi::yield() {
    QCoreApplication::processEvents();
}

void ConsoleUi::setText(const QString& text) {
    m_caption = text;
    if (m_quiet)
        return;
    if (m_live) {
        drawLiveLine();
    } else if (text != m_lastPrinted && text != texts::ProgressBarAtRest &&
               !IsTickCount(text, m_lastPrinted) && !IsNextPageRead(text)) {
        m_lastPrinted = text;
        print(text);
    }
}

void ConsoleUi::setValue(int value) {
    m_value = qBound(0, value, 100);
    if (!m_quiet && m_live)
        drawLiveLine();
}

void ConsoleUi::drawLiveLine() {
    if (m_caption == texts::ProgressBarAtRest) {
        endLiveLine();
        return;
    }
    const int width = 24;
    const int filled = m_value * width / 100;
    const QString bar = QString(filled, u'#') + QString(width - filled, u'-');
    const QString line = QStringLiteral("[") + bar + QStringLiteral("] ") +
                         QString::number(m_value).rightJustified(3) + QStringLiteral("% ") +
                         m_caption;
    // Carriage return and erase-to-end keep the progress on one line.
    std::fputs("\r\033[K", m_out);
    std::fputs(TerminalSafe(line, false).toLocal8Bit().constData(), m_out);
    std::fflush(m_out);
    m_lineOpen = true;
}

void ConsoleUi::endLiveLine() {
    if (!m_lineOpen)
        return;
    std::fputs("\r\033[K", m_out);
    m_lineOpen = false;
}

} // namespace tess::app
