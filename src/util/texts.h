// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Texts shared across the program. Area-specific messages live beside their
// code (engine/texts.h and so on); tests quote the same constants.
namespace tess::texts {

inline const QString ProductName = QStringLiteral("Tessaline");
inline const QString SupportAddress = QStringLiteral("support@marrowgate.example");
inline const QString ContactPage = QStringLiteral("https://marrowgate.example/contact/");
inline const QString ProgressBarAtRest = QStringLiteral("Progress Bar");
inline const QString ErrorReportTitle = QStringLiteral("Application Error");
inline const QString SelectFolderPrompt = QStringLiteral("Please select folder:");
// Opens the bar's captions while the tool works: the runner's waiting count
// and the split run's piece count.
inline const QString PleaseWait = QStringLiteral("Please wait.. ");

// A message's CR LF pairs and lone CRs as "\n" line breaks, as a window or a
// terminal shows them; the system's own texts keep their CRs.
inline QString WithLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace tess::texts
