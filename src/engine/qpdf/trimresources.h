// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/qpdf/watch.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QtGlobal>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace tess::engine {

// Drops from a page's resources the fonts and images (/Font and /XObject
// entries) that its content never names, as qpdf's own split does for pages
// that share one resource dictionary, so that a page's piece does not carry
// every other page's fonts and images. Forms the page draws are trimmed the
// same way, and names a form leaves to its page are kept there.
//
// Unlike qpdf's own trimming, the content is scanned as it is decoded,
// never held whole: at most `budget` bytes of decoded content per page
// (content, forms and glyph procedures together). A page whose content goes
// beyond that, does not decode, or nests forms too deep keeps its resources
// whole: its piece is then larger, never wrong. Every name token the content
// holds counts as used, wherever it stands, so nothing the page draws is
// ever dropped.
//
// The trimmer changes the document it is given and remembers what it has
// scanned; one trimmer per opened document, used by one thread at a time.
class ResourceTrimmer {
public:
    static constexpr qint64 DefaultBudget = 64 * 1024 * 1024;

    explicit ResourceTrimmer(qint64 budget = DefaultBudget) : m_budget(budget) {}

    // Trims `page` once; later calls for the same page do nothing. Throws
    // what `watch` throws when the work must end (the page is then left
    // untrimmed and may be trimmed by a later call).
    void trimPage(QPDFObjectHandle page, qpdfwork::Watch& watch);

    // Pages trimmed so far, and of those the ones that kept their resources
    // whole.
    int pagesTrimmed() const { return int(m_pages.size()); }
    int pagesKeptWhole() const { return m_keptWhole; }

private:
    using Names = std::set<std::string>;
    struct Scan;

    std::optional<Names> contentNames(QPDFObjectHandle content, Scan& scan);
    std::optional<Names> trimLevel(QPDFObjectHandle owner, QPDFObjectHandle resources, Names used,
                                   Scan& scan);
    std::optional<Names> formNames(QPDFObjectHandle form, Scan& scan);
    std::optional<Names> glyphNames(QPDFObjectHandle font, Scan& scan);

    const qint64 m_budget;
    std::set<QPDFObjGen> m_pages;
    int m_keptWhole = 0;
    // What a form or a Type 3 font without resources of its own leaves to
    // whatever draws it; nothing when it could not be scanned.
    std::map<QPDFObjGen, std::optional<Names>> m_forms;
    std::map<QPDFObjGen, std::optional<Names>> m_glyphs;
};

} // namespace tess::engine
