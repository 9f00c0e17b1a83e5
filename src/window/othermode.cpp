// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/othermode.h"

#include "plan/pieces.h"
#include "plan/separators.h"
#include "util/numbers.h"
#include "window/texts.h"

#include <cmath>

namespace tess::window {

namespace {

// A whole number from 1 to most.
std::optional<int> wholeFromOne(const QString& value, int most) {
    // Rejects an unparsable value, one outside 1 to most, and any fraction. "2.5" floors to 2,
    // which differs from 2.5, so it gives nothing, while "3" gives 3.
    const auto number = util::ParseNumber(value);
    if (!number || *number < 1 || *number > most || std::floor(*number) != *number)
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

// A value outside the listed cases falls out of the switch, as Parts does, so it is named "parts"
// too.
QString OtherKindName(OtherKind kind) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return QStringLiteral("bookmarks");
    case OtherKind::Size:
        return QStringLiteral("size");
    case OtherKind::Blank:
        return QStringLiteral("blank");
    case OtherKind::Phrase:
        return QStringLiteral("text");
    case OtherKind::Barcode:
        return QStringLiteral("barcode");
    case OtherKind::Parts:
        break;
    }
    return QStringLiteral("parts");
}

// Tries each name OtherKindName gives, so the two stay in step. The match is exact and
// case-sensitive, so "Text" or " text" gives nothing.
std::optional<OtherKind> ParseOtherKind(const QString& name) {
    for (const OtherKind kind : OtherKinds) {
        if (name == OtherKindName(kind))
            return kind;
    }
    return std::nullopt;
}

QString SizeUnitName(SizeUnit unit) {
    return unit == SizeUnit::KB ? QStringLiteral("KB") : QStringLiteral("MB");
}

// Exact, case-sensitive match against the two names, so "kb" gives nothing.
std::optional<SizeUnit> ParseSizeUnit(const QString& name) {
    if (name == SizeUnitName(SizeUnit::KB))
        return SizeUnit::KB;
    if (name == SizeUnitName(SizeUnit::MB))
        return SizeUnit::MB;
    return std::nullopt;
}

qint64 UnitBytes(SizeUnit unit) {
    return unit == SizeUnit::KB ? plan::BytesPerKilobyte : plan::BytesPerMegabyte;
}

// Parts leaves the switch by its break and takes the final "2". The kinds that read the pages
// start empty.
QString OtherValueDefault(OtherKind kind) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return QStringLiteral("1");
    case OtherKind::Size:
        return QStringLiteral("10");
    case OtherKind::Blank:
    case OtherKind::Phrase:
    case OtherKind::Barcode:
        return QString();
    case OtherKind::Parts:
        break;
    }
    return QStringLiteral("2");
}

bool OtherKindTakesValue(OtherKind kind) {
    return kind != OtherKind::Blank;
}

// Checked in order. Blank pages need no value. Text must hold more than blanks, and then either
// compile as a pattern (stored as the expression) or be kept untrimmed as the phrase. Parts is
// read last.
std::optional<plan::SplitMode> ReadOtherMode(OtherKind kind, const QString& value, SizeUnit unit,
                                             bool expression) {
    if (kind == OtherKind::Blank)
        return plan::AtMarks{};
    if (kind == OtherKind::Phrase) {
        plan::AtMarks marks;
        marks.kind = plan::SeparatorKind::Phrase;
        if (value.trimmed().isEmpty())
            return std::nullopt;
        if (expression) {
            if (!plan::PhraseExpression(value).isValid())
                return std::nullopt;
            marks.expression = value;
        } else {
            marks.phrase = value;
        }
        return marks;
    }
    if (kind == OtherKind::Barcode) {
        plan::AtMarks marks;
        marks.kind = plan::SeparatorKind::Barcode;
        // An empty value is kept as an empty expression rather than refused; only a non-empty one
        // must compile.
        if (!value.isEmpty() && !plan::BarcodeExpression(value).isValid())
            return std::nullopt;
        marks.expression = value;
        return marks;
    }
    if (kind == OtherKind::Size) {
        const auto number = util::ParseNumber(value);
        if (!number)
            return std::nullopt;
        // The number and the unit's byte count go to plan::SizeLimitBytes, and its empty result
        // refuses the value.
        if (const auto bytes = plan::SizeLimitBytes(*number, UnitBytes(unit)))
            return plan::MaxSize{*bytes};
        return std::nullopt;
    }
    if (kind == OtherKind::Bookmarks) {
        if (const auto level = wholeFromOne(value, plan::MostBookmarkLevel))
            return plan::Bookmarks{*level};
        return std::nullopt;
    }
    if (const auto parts = wholeFromOne(value, plan::MostParts))
        return plan::Parts{*parts};
    return std::nullopt;
}

// Leaves the text as typed when the units match or it is no positive number. Otherwise it scales
// by the ratio of the two units' byte counts, so with a megabyte of 1000 kilobytes, "1500" in KB
// becomes "1.5" in MB.
QString ConvertSizeValue(const QString& value, SizeUnit from, SizeUnit to) {
    const auto number = util::ParseNumber(value);
    if (from == to || !number || *number <= 0)
        return value;
    return util::ShortestDecimal(*number * double(UnitBytes(from)) / double(UnitBytes(to)));
}

// The order must follow OtherKind's values, since the list is read by index. The size entry names
// the current unit.
QStringList OtherKindEntries(SizeUnit unit) {
    return {texts::BookmarkLevelEntry, texts::SizeLimitEntry(SizeUnitName(unit)),
            texts::EqualPartsEntry,    texts::BlankPagesEntry,
            texts::PhraseEntry,        texts::BarcodeEntry};
}

// For bookmarks, size and parts the message is built from the value whatever it holds. Text and
// barcodes give "" once the value passes.
QString OtherValueMessage(OtherKind kind, const QString& value, SizeUnit unit, bool expression) {
    switch (kind) {
    case OtherKind::Blank:
        return QString();
    case OtherKind::Phrase: {
        if (value.trimmed().isEmpty())
            return texts::NoPhrase;
        const QRegularExpression re = plan::PhraseExpression(value);
        // A literal phrase only has to be non-blank. patternErrorOffset counts from 0, so 1 is
        // added for the position shown.
        return expression && !re.isValid()
                   ? texts::BadExpression(texts::PhraseMode, value, re.errorString(),
                                          int(re.patternErrorOffset()) + 1)
                   : QString();
    }
    case OtherKind::Barcode: {
        const QRegularExpression re = plan::BarcodeExpression(value);
        return re.isValid() ? QString()
                            : texts::BadExpression(texts::BarcodeMode, value, re.errorString(),
                                                   int(re.patternErrorOffset()) + 1);
    }
    case OtherKind::Bookmarks:
        return texts::BadBookmarkLevel(value, plan::MostBookmarkLevel);
    case OtherKind::Size:
        // The allowed range is stated in the chosen unit: the byte limits divided by that unit's
        // byte count.
        return texts::BadSizeLimit(
            value, SizeUnitName(unit),
            util::ShortestDecimal(double(plan::LeastSizeLimit) / double(UnitBytes(unit))),
            util::ShortestDecimal(double(plan::MostSizeLimit) / double(UnitBytes(unit))));
    case OtherKind::Parts:
        break;
    }
    return texts::BadParts(value, plan::MostParts);
}

QString EveryNText(const QString& entry) {
    // Skips the first 13 characters. In " Split every 5 pages", index 13 is "5", and the rest "5
    // pages" has its blank at 1, giving "5". Text with no blank after N is kept whole, and a
    // shorter entry gives "".
    const QString rest = entry.mid(13);
    const qsizetype blank = rest.indexOf(u' ');
    return blank < 0 ? rest : rest.left(blank);
}

run::ModeChoice ModeOfEntry(const QString& entry) {
    // The custom entry is found by containing its text, checked before any N is read.
    if (entry.contains(texts::CustomEntry))
        return run::AskEveryN{};
    // An entry that holds no N gives 0, which the plan refuses.
    return plan::SplitMode(plan::EveryN{plan::EveryNValue(EveryNText(entry)).value_or(0)});
}

} // namespace tess::window
