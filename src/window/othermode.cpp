#include "window/othermode.h"

#include "util/numbers.h"
#include "window/texts.h"

#include <cmath>
#include <limits>

namespace tess::window {

namespace {

// A whole number of at least 1 that fits an int.
std::optional<int> wholeAtLeastOne(const QString& value) {
    const auto number = util::ParseNumber(value);
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max() ||
        std::floor(*number) != *number)
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

QString OtherKindName(OtherKind kind) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return QStringLiteral("bookmarks");
    case OtherKind::Size:
        return QStringLiteral("size");
    case OtherKind::Parts:
        break;
    }
    return QStringLiteral("parts");
}

std::optional<OtherKind> ParseOtherKind(const QString& name) {
    for (const OtherKind kind : {OtherKind::Bookmarks, OtherKind::Size, OtherKind::Parts}) {
        if (name == OtherKindName(kind))
            return kind;
    }
    return std::nullopt;
}

QString SizeUnitName(SizeUnit unit) {
    return unit == SizeUnit::KB ? QStringLiteral("KB") : QStringLiteral("MB");
}

std::optional<SizeUnit> ParseSizeUnit(const QString& name) {
    if (name == SizeUnitName(SizeUnit::KB))
        return SizeUnit::KB;
    if (name == SizeUnitName(SizeUnit::MB))
        return SizeUnit::MB;
    return std::nullopt;
}

qint64 UnitBytes(SizeUnit unit) {
    return unit == SizeUnit::KB ? engine::BytesPerKilobyte : engine::BytesPerMegabyte;
}

QString OtherValueDefault(OtherKind kind) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return QStringLiteral("1");
    case OtherKind::Size:
        return QStringLiteral("10");
    case OtherKind::Parts:
        break;
    }
    return QStringLiteral("2");
}

std::optional<engine::SplitMode> ReadOtherMode(OtherKind kind, const QString& value,
                                               SizeUnit unit) {
    if (kind == OtherKind::Size) {
        const auto number = util::ParseNumber(value);
        // Beyond a petabyte no piece is ever cut; such a limit is a typing slip.
        if (!number || *number <= 0 || *number * double(UnitBytes(unit)) > 1e15)
            return std::nullopt;
        const auto bytes = static_cast<qint64>(std::llround(*number * double(UnitBytes(unit))));
        if (bytes < 1)
            return std::nullopt;
        return engine::MaxSize{bytes};
    }
    const auto whole = wholeAtLeastOne(value);
    if (!whole)
        return std::nullopt;
    if (kind == OtherKind::Bookmarks)
        return engine::Bookmarks{*whole};
    return engine::Parts{*whole};
}

QString ConvertSizeValue(const QString& value, SizeUnit from, SizeUnit to) {
    const auto number = util::ParseNumber(value);
    if (from == to || !number || *number <= 0)
        return value;
    return util::ShortestDecimal(*number * double(UnitBytes(from)) / double(UnitBytes(to)));
}

QStringList OtherKindEntries(SizeUnit unit) {
    return {texts::BookmarkLevelEntry, texts::SizeLimitEntry(SizeUnitName(unit)),
            texts::EqualPartsEntry};
}

QString OtherValueMessage(OtherKind kind, const QString& value, SizeUnit unit) {
    switch (kind) {
    case OtherKind::Bookmarks:
        return texts::BadBookmarkLevel(value);
    case OtherKind::Size:
        return texts::BadSizeLimit(value, SizeUnitName(unit));
    case OtherKind::Parts:
        break;
    }
    return texts::BadParts(value);
}

} // namespace tess::window
