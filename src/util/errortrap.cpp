// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/errortrap.h"

#include "util/texts.h"
#include "util/ui.h"

namespace tess {

// Builds and shows the error report of a trapped procedure: LocationText maps each Procedure to a
// fixed location string, ErrorReportText joins description, location, line and the screenshot
// request, and ReportError hands the text to the window. Trap::report feeds them the trap's
// procedure and its last recorded line. RuntimeError's what() is the UTF-8 of its description,
// built second because m_description is declared first.
RuntimeError::RuntimeError(QString description)
    : m_description(std::move(description)), m_what(m_description.toUtf8()) {}

QString LocationText(Procedure procedure) {
    const auto form = [](const char* name) -> QString {
        return QStringLiteral("in Quorvex2021/08/31.Form1.") + QLatin1String(name) +
               QStringLiteral(" ");
    };
    switch (procedure) {
    case Procedure::StartUp:
        return form("Form_Load");
    case Procedure::AddFiles:
        return form("PushButton1_Click");
    case Procedure::StartSplitting:
        return form("PushButton2_Click");
    case Procedure::Help:
        return form("PushButton3_Click");
    case Procedure::AddFolder:
        return form("PushButton4_Click");
    case Procedure::LoadSamples:
        return form("PushButton5_Click");
    case Procedure::ClearList:
        return form("PushButton6_Click");
    case Procedure::ChooseOutputFolder:
        return form("PushButton7_Click");
    case Procedure::RangeHelp:
        return form("PushButton8_Click");
    case Procedure::WalkFolders:
        return QStringLiteral("in Ledgerwick2021/08/31.AddFolder.GetSubDirectories2016 ");
    }
    // Reached only for a value outside the enumerators, such as a cast integer, and gives an empty
    // location.
    return QString();
}

QString ErrorReportText(const QString& location, int line, const QString& description) {
    // Each location ends in a blank, so "at line" follows it directly; CR LF comes after the
    // description but CR CR before the request.
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + texts::SupportAddress;
}

void ReportError(Ui& ui, const QString& location, int line, const QString& description) {
    ui.showErrorReport(ErrorReportText(location, line, description));
}

Trap::Trap(Ui& ui, Procedure procedure) : m_ui(ui), m_procedure(procedure) {}

QString Trap::UnknownErrorDescription() {
    return QStringLiteral("Unknown error");
}

void Trap::report(const QString& description) {
    ReportError(m_ui, LocationText(m_procedure), m_line, description);
}

} // namespace tess
