// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fallback.h"

#include "runner/runner.h"

namespace tess::engine {

using plan::PieceSize;
using plan::Problem;

PdftkWithFallback::PdftkWithFallback(QString tool) : m_pdftk(std::move(tool)) {}

void PdftkWithFallback::setTimeLimit(const ToolTimeLimit& limit) {
    m_pdftk.setTimeLimit(limit);
    m_builtin.setTimeLimit(limit);
}

PageCount PdftkWithFallback::pageCount(const QString& input, const QString& password) {
    PageCount count = m_pdftk.pageCount(input, password);
    if (count.ok()) {
        // The built-in reader tells what pdftk does not: whether the file is
        // encrypted or damaged, and what pdftk's pieces would lose of it.
        PageCount builtin;
        QString loses;
        runner::WaitForWork([&] {
            builtin = m_builtin.pageCount(input, password);
            if (builtin.ok())
                loses = m_builtin.pdftkWouldLose(input, password);
        });
        count.encrypted = builtin.encrypted;
        count.repaired = builtin.repaired;
        if (loses.isEmpty() || !builtin.ok())
            return count;
        m_onBuiltin.insert(input);
        builtin.byFallback = true;
        builtin.fallbackReason = {Problem::Kind::BuiltinInstead, loses};
        return builtin;
    }
    if (count.problem.kind != Problem::Kind::UnsupportedEncryption)
        return count;
    PageCount builtin;
    runner::WaitForWork([&] { builtin = m_builtin.pageCount(input, password); });
    if (!builtin.ok()) {
        m_builtin.releaseFile(input);
        // The built-in engine knows better why the file does not open (a
        // wrong password, for one).
        if (builtin.problem.kind == Problem::Kind::WrongPassword ||
            builtin.problem.kind == Problem::Kind::NeedsPassword)
            count.problem = builtin.problem;
        return count;
    }
    m_onBuiltin.insert(input);
    builtin.byFallback = true;
    builtin.fallbackReason = {Problem::Kind::BuiltinInstead, fallbacktexts::CannotOpen};
    return builtin;
}

PieceOutcome PdftkWithFallback::writePiece(const PieceJob& job, const Tick& tick) {
    // Pieces sized or keeping bookmarks or encryption come from the built-in
    // engine: it measured them, and pdftk keeps neither.
    if (!m_onBuiltin.contains(job.input) && !job.keepBookmarks && !job.keepEncryption &&
        job.sizeLimit == 0)
        return m_pdftk.writePiece(job, tick);
    PieceJob inProcess = job;
    inProcess.finalPath.clear(); // the run lands it
    PieceOutcome outcome;
    runner::WaitForWork([&] { outcome = m_builtin.writePiece(inProcess, {}); });
    return outcome;
}

Outline PdftkWithFallback::outline(const QString& input, const QString& password) {
    // Not from pdftk's report: a bookmark's title could forge lines of it.
    Outline outline;
    runner::WaitForWork([&] { outline = m_builtin.outline(input, password); });
    return outline;
}

PieceSize PdftkWithFallback::measurePiece(const PieceJob& job) {
    PieceSize size;
    runner::WaitForWork([&] { size = m_builtin.measurePiece(job); });
    return size;
}

SplitEngine::PasswordCheck PdftkWithFallback::checkPassword(const QString& input,
                                                            const QString& password) {
    PasswordCheck check = PasswordCheck::Unknown;
    runner::WaitForWork([&] { check = m_builtin.checkPassword(input, password); });
    return check;
}

void PdftkWithFallback::releaseFile(const QString& input) {
    m_pdftk.releaseFile(input);
    m_onBuiltin.remove(input);
    // Measured and bookmarked pieces open the file there too.
    m_builtin.releaseFile(input);
}

void PdftkWithFallback::stop() {
    m_pdftk.stop();
    m_builtin.stop();
}

void PdftkWithFallback::resetStop() {
    m_pdftk.resetStop();
    m_builtin.resetStop();
}

} // namespace tess::engine
