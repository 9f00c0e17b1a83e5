// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace tess {

class Ui;

// A run-time failure of a step, with the description the error report quotes.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(QString description);
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

// The procedures that carry an error trap.
enum class Procedure {
    StartUp,            // the window's start-up
    AddFiles,           // "Add PDF File(s)"
    StartSplitting,     // "Start Splitting"
    Help,               // "Help"
    AddFolder,          // "Add All PDF File(s) In Folder"
    LoadSamples,        // "Load Sample/Example Files"
    ClearList,          // "Clear List"
    ChooseOutputFolder, // the output folder's "..."
    RangeHelp,          // "What is this feature?"
    WalkFolders,        // the walk of a folder tree
};

// The fixed location text that names a trapped procedure in the report.
QString LocationText(Procedure procedure);

// The report's text: description, CR LF, location, "at line N", CR CR and the
// request to e-mail a screenshot to the support address.
QString ErrorReportText(const QString& location, int line, const QString& description);

// Shows the error report through the window and returns when it is closed.
void ReportError(Ui& ui, const QString& location, int line, const QString& description);

// The error trap of one call of a trapped procedure. Each step records its
// line number and runs; a failure is reported with that line and the caller
// goes on with the next step. The trap stays armed after a report.
class Trap {
public:
    Trap(Ui& ui, Procedure procedure);

    // Runs `work` as the step numbered `line`. Returns false when it failed
    // (and the failure has been reported).
    template <typename Work> bool step(int line, Work&& work) {
        m_line = line;
        try {
            std::forward<Work>(work)();
            return true;
        } catch (const RuntimeError& error) {
            report(error.description());
        } catch (const std::exception& error) {
            report(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            // Whatever a step throws is its failure: report it and go on.
            report(UnknownErrorDescription());
        }
        return false;
    }

    // Records a line without work (a step that cannot fail).
    void enter(int line) { m_line = line; }
    int currentLine() const { return m_line; }
    void report(const QString& description);

private:
    static QString UnknownErrorDescription();

    Ui& m_ui;
    Procedure m_procedure;
    int m_line = 0;
};

} // namespace tess
