// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qpdf/trimresources.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>
#include <vector>

namespace tess::engine {

using qpdfwork::Watch;

namespace {

// A longer name ends the scan: no resource is named like that, and the names
// of a page must stay few enough to hold.
constexpr size_t MaxNameBytes = 1024;
constexpr size_t MaxNamesBytes = 4 * 1024 * 1024;
// Forms drawn by forms drawn by ...: deeper than this keeps the page whole.
constexpr int MaxFormDepth = 32;

bool endsName(unsigned char c) {
    switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "/F#31" as qpdf names the key: "/F1".
std::string decodedName(const std::string& raw) {
    std::string name;
    name.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '#' && i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 &&
            hexDigit(raw[i + 2]) >= 0) {
            name += char(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            i += 2;
        } else {
            name += raw[i];
        }
    }
    return name;
}

// Thrown from inside qpdf's pipeline, which turns it into a failed decode.
struct ScanEnded : std::runtime_error {
    ScanEnded() : std::runtime_error("scan ended") {}
};

// Gathers every name token of decoded content as it streams past: in
// operands, strings, comments or inline images alike, so the set holds at
// least every name the content uses. Counts the bytes against the budget.
class NameScanner final : public Pipeline {
public:
    NameScanner(Watch& watch, qint64& budget, std::set<std::string>& names)
        : Pipeline("names", nullptr), m_watch(watch), m_budget(budget), m_names(names) {}

    void write(unsigned char const* data, size_t len) override {
        if (m_watch.mustEnd()) {
            m_interrupted = true;
            throw ScanEnded();
        }
        if (qint64(len) > m_budget) {
            m_overBudget = true;
            throw ScanEnded();
        }
        m_budget -= qint64(len);
        for (size_t i = 0; i < len; ++i) {
            const unsigned char c = data[i];
            if (m_inName && !endsName(c)) {
                if (m_name.size() >= MaxNameBytes) {
                    m_overBudget = true;
                    throw ScanEnded();
                }
                m_name += char(c);
                continue;
            }
            if (m_inName)
                endName();
            if (c == '/') {
                m_inName = true;
                m_name.assign(1, '/');
            }
        }
    }

    // Called at the end of each stream of a page's content. A name cut there
    // counts as it stands and, should the next stream carry it on, whole.
    void finish() override {
        if (m_inName)
            add(m_name);
    }

    void endName() {
        if (m_inName)
            add(m_name);
        m_inName = false;
    }

    bool interrupted() const { return m_interrupted; }
    bool overBudget() const { return m_overBudget; }

private:
    void add(const std::string& raw) {
        for (const std::string& name : {raw, decodedName(raw)}) {
            if (m_names.insert(name).second)
                m_bytes += name.size();
        }
        if (m_bytes > MaxNamesBytes) {
            m_overBudget = true;
            throw ScanEnded();
        }
    }

    Watch& m_watch;
    qint64& m_budget;
    std::set<std::string>& m_names;
    size_t m_bytes = 0;
    bool m_inName = false;
    std::string m_name;
    bool m_interrupted = false;
    bool m_overBudget = false;
};

} // namespace

struct ResourceTrimmer::Scan {
    Watch& watch;
    qint64 budget;
    int depth = 0;
    std::set<QPDFObjGen> open; // forms being scanned, to tell a loop
};

// Every name in `content` (a stream, or an array of streams as a page's
// content may be); nothing when it cannot be decoded within the budget.
std::optional<ResourceTrimmer::Names> ResourceTrimmer::contentNames(QPDFObjectHandle content,
                                                                    Scan& scan) {
    std::vector<QPDFObjectHandle> streams;
    if (content.isStream())
        streams.push_back(content);
    else if (content.isArray())
        streams = content.getArrayAsVector();
    Names names;
    NameScanner scanner(scan.watch, scan.budget, names);
    for (QPDFObjectHandle& stream : streams) {
        if (!stream.isStream())
            continue;
        bool decoded = false;
        bool whole = false;
        try {
            whole = stream.pipeStreamData(&scanner, &decoded, 0, qpdf_dl_specialized, true, false);
        } catch (const std::exception&) {
            whole = false;
        }
        if (scanner.interrupted())
            scan.watch.check();
        // Content that stays encoded (an unknown filter) names nothing we
        // could read.
        if (!whole || !decoded || scanner.overBudget())
            return std::nullopt;
    }
    try {
        scanner.endName();
    } catch (const ScanEnded&) {
        return std::nullopt;
    }
    return names;
}

// Trims `resources`, the resources of `owner` (a page, or a form's
// dictionary), to the names its content uses, `used`, and to what the forms
// and glyph procedures those name use in turn. Returns the names used here
// that these resources do not hold, for whatever draws `owner`; nothing when
// something could not be scanned, and then `owner` is left as it was.
std::optional<ResourceTrimmer::Names> ResourceTrimmer::trimLevel(QPDFObjectHandle owner,
                                                                 QPDFObjectHandle resources,
                                                                 Names used, Scan& scan) {
    if (!resources.isDictionary())
        return used;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    std::vector<std::string> queue(used.begin(), used.end());
    while (!queue.empty()) {
        scan.watch.check();
        const std::string name = queue.back();
        queue.pop_back();
        std::optional<Names> more;
        if (xobjects.isDictionary() && xobjects.hasKey(name)) {
            QPDFObjectHandle xobject = xobjects.getKey(name);
            if (xobject.isStream() && !xobject.isImage(false) && !(more = formNames(xobject, scan)))
                return std::nullopt;
        }
        if (fonts.isDictionary() && fonts.hasKey(name)) {
            QPDFObjectHandle font = fonts.getKey(name);
            if (font.isDictionary() && font.getKey("/Subtype").isNameAndEquals("/Type3") &&
                !font.getKey("/Resources").isDictionary()) {
                std::optional<Names> glyphs = glyphNames(font, scan);
                if (!glyphs)
                    return std::nullopt;
                more = more ? *more : Names();
                more->insert(glyphs->begin(), glyphs->end());
            }
        }
        if (!more)
            continue;
        for (const std::string& found : *more) {
            if (used.insert(found).second)
                queue.push_back(found);
        }
    }

    QPDFObjectHandle trimmed; // a copy of `resources`, made once something goes
    Names unresolved = used;
    for (const char* kind : {"/Font", "/XObject"}) {
        QPDFObjectHandle held = resources.getKey(kind);
        if (!held.isDictionary())
            continue;
        QPDFObjectHandle kept = QPDFObjectHandle::newDictionary();
        bool dropped = false;
        for (const auto& [key, value] : held.ditems()) {
            unresolved.erase(key);
            if (used.contains(key))
                kept.replaceKey(key, value);
            else
                dropped = true;
        }
        if (!dropped)
            continue;
        if (!trimmed.isInitialized())
            trimmed = resources.shallowCopy();
        trimmed.replaceKey(kind, kept);
    }
    if (trimmed.isInitialized())
        owner.replaceKey("/Resources", trimmed);
    return unresolved;
}

// The names a form leaves to whatever draws it: all its names when it has no
// resources of its own, else those its resources do not hold. Trims its own
// resources on the way, once.
std::optional<ResourceTrimmer::Names> ResourceTrimmer::formNames(QPDFObjectHandle form,
                                                                 Scan& scan) {
    const QPDFObjGen id = form.getObjGen();
    if (const auto known = m_forms.find(id); known != m_forms.end())
        return known->second;
    if (scan.depth >= MaxFormDepth || scan.open.contains(id))
        return std::nullopt;
    scan.open.insert(id);
    ++scan.depth;
    std::optional<Names> left = contentNames(form, scan);
    if (left) {
        QPDFObjectHandle dict = form.getDict();
        left = trimLevel(dict, dict.getKey("/Resources"), std::move(*left), scan);
    }
    --scan.depth;
    scan.open.erase(id);
    m_forms[id] = left;
    return left;
}

// The names the glyph procedures of a Type 3 font without resources of its
// own use: they are looked up in the page's.
std::optional<ResourceTrimmer::Names> ResourceTrimmer::glyphNames(QPDFObjectHandle font,
                                                                  Scan& scan) {
    const QPDFObjGen id = font.getObjGen();
    if (const auto known = m_glyphs.find(id); known != m_glyphs.end())
        return known->second;
    std::optional<Names> names = Names();
    QPDFObjectHandle procedures = font.getKey("/CharProcs");
    if (procedures.isDictionary()) {
        for (const auto& [glyph, procedure] : procedures.ditems()) {
            std::optional<Names> used = contentNames(procedure, scan);
            if (!used) {
                names.reset();
                break;
            }
            names->insert(used->begin(), used->end());
        }
    }
    if (font.isIndirect())
        m_glyphs[id] = names;
    return names;
}

void ResourceTrimmer::trimPage(QPDFObjectHandle page, Watch& watch) {
    const QPDFObjGen id = page.getObjGen();
    if (m_pages.contains(id))
        return;
    Scan scan{watch, m_budget, 0, {}};
    std::optional<Names> used = contentNames(page.getKey("/Contents"), scan);
    if (!used || !trimLevel(page, page.getKey("/Resources"), std::move(*used), scan))
        ++m_keptWhole;
    m_pages.insert(id);
}

} // namespace tess::engine
