// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/pdftk/pdftkengine.h"
#include "engine/qpdf/qpdfengine.h"

#include <QSet>
#include <QString>

// The default engine: pdftk, with the built-in engine beside it for what
// pdftk cannot do.
namespace tess::engine {

namespace fallbacktexts {
// Why a file pdftk cannot open is split by the built-in engine.
inline const QString CannotOpen = QStringLiteral("pdftk cannot open its encryption");
} // namespace fallbacktexts

// pdftk, and for a file pdftk cannot open because of its encryption but the
// built-in engine opens with the same password, the built-in engine: the
// user gets the pieces instead of a false "password protected". So too for a
// file whose pieces pdftk would make lose what the built-in engine keeps (a
// form whose values the viewer draws, hidden layers, page labels:
// QpdfEngine::pdftkWouldLose). The count of such a file comes from the
// built-in engine, with byFallback and the reason. The built-in
// engine also measures every piece and writes every piece that keeps its
// bookmarks or its encryption, which pdftk cannot, and reads every outline the plans use (in
// pdftk's report a bookmark's title could pass for more bookmarks). Its work
// is done off the window's thread while the event loop runs, and its pieces
// are landed by the run.
class PdftkWithFallback : public SplitEngine {
public:
    explicit PdftkWithFallback(QString tool = util::ToolPath());

    PageCount pageCount(const QString& input, const QString& password) override;
    PieceOutcome writePiece(const PieceJob& job, const Tick& tick) override;
    Outline outline(const QString& input, const QString& password) override;
    plan::PieceSize measurePiece(const PieceJob& job) override;
    // Answered by the built-in reader, off the window's thread.
    PasswordCheck checkPassword(const QString& input, const QString& password) override;
    void releaseFile(const QString& input) override;
    void stop() override;
    void resetStop() override;

    // The time limit of one pdftk run and of the built-in engine's work on
    // a file.
    void setTimeLimit(const ToolTimeLimit& limit);

    PdftkEngine& pdftk() { return m_pdftk; }
    QpdfEngine& builtin() { return m_builtin; }

private:
    PdftkEngine m_pdftk;
    QpdfEngine m_builtin;
    QSet<QString> m_onBuiltin; // inputs the built-in engine reads
};

} // namespace tess::engine
