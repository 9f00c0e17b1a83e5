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

} // namespace tess::texts
