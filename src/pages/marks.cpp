// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/marks.h"

#include "plan/separators.h"

#include "pages/document.h"
#include "pages/ocr.h"

#include <algorithm>

namespace tess::pages {

namespace {

using Kind = plan::Problem::Kind;

// A null pointer means no stop can be asked for; the flag is loaded on every call, so a stop set
// by another thread is seen before the next page.
bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// With at least one capture group the answer is group 1, which is empty when that group took no
// part; without groups `whole` is returned, which callers pass as the whole match or the code's
// full text.
QString matchOf(const QRegularExpressionMatch& match, const QString& whole) {
    return match.regularExpression().captureCount() >= 1 ? match.captured(1) : whole;
}

// Reads one page for the query. Keeps what the file needs across pages: the
// OCR engine, whether any page had text to search, whether a page matched.
class PageReader {
public:
    // The expression is built once per file: through PhraseExpression for the Phrase kind, and
    // otherwise through BarcodeExpression, even for Blank, where it is never used.
    PageReader(Document& document, const MarkQuery& query, const std::atomic<bool>* stop)
        : m_document(document), m_query(query), m_stop(stop),
          m_expression(query.kind == MarkKind::Phrase ? plan::PhraseExpression(query.expression)
                                                      : plan::BarcodeExpression(query.expression)) {
    }

    // The mark of `page`; nothing once a stop ended the reading.
    std::optional<plan::PageMark> read(int page) {
        plan::PageMark mark;
        QString layer;             // the page's own text, when read
        std::optional<bool> blank; // when already judged
        switch (m_query.kind) {
        case MarkKind::Blank:
            // Blank mode judges ink alone and returns at once, so `matched` stays false and the
            // blank step after the switch is never reached.
            mark.blank = m_document.judgeBlank(page, m_query.blankInkPercent).blank;
            return mark;
        case MarkKind::Phrase: {
            layer = m_document.text(page);
            QString text = layer;
            // Only pages whose own text layer has nothing to search go to OCR, and only when an
            // engine loaded; otherwise `text` stays the layer, possibly empty.
            if (!HasText(layer)) {
                if (OcrEngine* engine = ocr()) {
                    // A sheet without ink has nothing to read; judging it
                    // costs a fraction of reading it.
                    const double ink = std::min(m_query.blankInkPercent, DefaultBlankInkPercent);
                    // A verdict of blank is kept in `blank`, so the step after the switch does not
                    // judge the page a second time.
                    if (m_document.judgeBlank(page, ink).blank) {
                        blank = true;
                    } else {
                        const OcrText read = m_document.readByOcr(page, *engine, m_stop);
                        // A stopped reading gives no mark for the page, and FindMarks then ends
                        // the file with Stopped.
                        if (read.stopped)
                            return std::nullopt;
                        text = read.text;
                        mark.ocr = true;
                    }
                }
            }
            // Once an engine has loaded, every later page counts as searched even when OCR read
            // nothing, so NoText is only reported when no page had text and no engine loaded.
            m_searched = m_searched || m_ocr || HasText(layer);
            // An empty expression means the plain phrase is sought; a phrase match gives empty
            // match text, while an expression match gives its capture or its whole match.
            const std::optional<QString> found = m_query.expression.isEmpty()
                                                     ? FindPhrase(text, m_query.phrase)
                                                     : FindExpression(text, m_expression);
            mark.matched = found.has_value();
            mark.match = found.value_or(QString());
            break;
        }
        case MarkKind::Barcode: {
            // Only the first matching code in the list the document gives names the page.
            const std::optional<QString> found =
                FindBarcode(m_document.barcodes(page), m_expression);
            mark.matched = found.has_value();
            mark.match = found.value_or(QString());
            break;
        }
        }
        // Blank pages matter before the first match (they make no piece of
        // their own) and, when asked, everywhere (to be left out).
        if (!mark.matched && (!m_matched || m_query.blankEverywhere)) {
            // Phrase pages with text of their own are never called blank, whatever their ink. For
            // example, once page 2 has matched, a non-matching page 5 is judged only when
            // blankEverywhere is set.
            if (!blank)
                blank = !(m_query.kind == MarkKind::Phrase && HasText(layer)) &&
                        m_document.judgeBlank(page, m_query.blankInkPercent).blank;
            mark.blank = *blank;
        }
        // m_matched never goes back to false within a file, so every page after the first match
        // skips blank judging unless blankEverywhere is set.
        m_matched = m_matched || mark.matched;
        return mark;
    }

    // A phrase was sought and no page had text, of its own or by OCR.
    bool nothingToSearch() const { return m_query.kind == MarkKind::Phrase && !m_searched; }

private:
    // The engine is looked up at most once per file: if it fails to load, m_ocr stays null and it
    // is not retried, so every text-less page is searched as empty text.
    OcrEngine* ocr() {
        if (!m_ocrTried && m_query.ocr) {
            m_ocrTried = true;
            OcrEngine& engine = ThreadOcrEngine(m_query.ocrLanguages);
            if (engine.isReady())
                m_ocr = &engine;
        }
        return m_ocr;
    }

    Document& m_document;
    // Held by reference: the document and the query must outlive the reader, which FindMarks
    // ensures by keeping all three in one scope.
    const MarkQuery& m_query;
    const std::atomic<bool>* m_stop;
    const QRegularExpression m_expression;
    OcrEngine* m_ocr = nullptr;
    bool m_ocrTried = false;
    bool m_searched = false;
    bool m_matched = false;
};

} // namespace

// A mark's index is its page less one, so the pages returned count from 1; after a stop, only the
// pages actually read are listed.
QList<int> FileMarks::ocrPages() const {
    QList<int> pages;
    for (qsizetype i = 0; i < marks.size(); ++i)
        if (marks.at(i).ocr)
            pages.append(int(i + 1));
    return pages;
}

FileMarks FindMarks(const QString& input, const QString& password, const MarkQuery& query,
                    const std::atomic<bool>* stop, const PageProgress& progress) {
    FileMarks result;
    try {
        // One document is made and destroyed within each call, so no document is shared between
        // files.
        Document document;
        document.setJpegShortcut(query.jpegShortcut);
        result.problem = document.open(input, password);
        // When the open fails, the result carries that problem, no marks and a page count of 0.
        if (result.problem)
            return result;
        result.pageCount = document.pageCount();
        PageReader reader(document, query, stop);
        for (int page = 1; page <= result.pageCount; ++page) {
            // The stop is checked before `progress`, so every page that is announced is then
            // either read or stopped during OCR.
            if (stopped(stop)) {
                result.problem = {Kind::Stopped, {}};
                return result;
            }
            if (progress)
                progress(page, result.pageCount);
            const std::optional<plan::PageMark> mark = reader.read(page);
            if (!mark) {
                result.problem = {Kind::Stopped, {}};
                return result;
            }
            result.marks.append(*mark);
        }
        // NoText is set only after all pages were read, and the marks are still returned alongside
        // it.
        if (reader.nothingToSearch())
            result.problem = {Kind::NoText, {}};
    } catch (const std::exception& e) {
        // The libraries below may throw on what they cannot read (qpdf does).
        result.problem = {Kind::Damaged, QString::fromLocal8Bit(e.what())};
    }
    return result;
}

// simplified() trims both ends and turns each inner run of white space into one space; for
// example, "  a\n\n b " becomes "a b".
QString SearchText(const QString& pageText) {
    return pageText.simplified();
}

std::optional<QString> FindPhrase(const QString& pageText, const QString& phrase) {
    const QString sought = SearchText(phrase);
    // Because both sides are simplified, a phrase broken across lines on the page still matches;
    // an empty or all-white-space phrase never matches.
    if (sought.isEmpty() || !SearchText(pageText).contains(sought, Qt::CaseInsensitive))
        return std::nullopt;
    return QString();
}

std::optional<QString> FindExpression(const QString& pageText,
                                      const QRegularExpression& expression) {
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(SearchText(pageText));
    if (!match.hasMatch())
        return std::nullopt;
    return matchOf(match, match.captured(0));
}

std::optional<QString> FindBarcode(const QList<Barcode>& codes,
                                   const QRegularExpression& expression) {
    for (const Barcode& code : codes) {
        // The empty-pattern test comes before the validity test, so an empty pattern always takes
        // the first code, whatever its text.
        if (expression.pattern().isEmpty())
            return code.text;
        // An invalid pattern ends the search at the first code, so later codes are not tried.
        if (!expression.isValid())
            return std::nullopt;
        const QRegularExpressionMatch match = expression.match(code.text);
        if (match.hasMatch())
            return matchOf(match, code.text);
    }
    // This is also what a page with no codes at all returns.
    return std::nullopt;
}

} // namespace tess::pages
