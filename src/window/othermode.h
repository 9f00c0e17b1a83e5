// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/splitmode.h"
#include "run/batchsource.h"

#include <QString>
#include <QStringList>

#include <optional>

// The window's third split mode: its kind (at bookmarks of a level, pieces
// under a size, equal parts, at blank pages, at pages with text, at pages
// with a barcode), the value typed for it, and the size unit of the options
// dialog. Pure texts and numbers, so the rules are tested
// without widgets.
namespace tess::window {

// By the index the kind list keeps.
enum class OtherKind { Bookmarks = 0, Size = 1, Parts = 2, Blank = 3, Phrase = 4, Barcode = 5 };
inline constexpr OtherKind OtherKinds[] = {OtherKind::Bookmarks, OtherKind::Size,
                                           OtherKind::Parts,     OtherKind::Blank,
                                           OtherKind::Phrase,    OtherKind::Barcode};
enum class SizeUnit { KB, MB };

// The names the settings store keeps ("bookmarks", "size", "parts",
// "blank", "text", "barcode"; "KB", "MB"), and back; nothing for any other
// text.
QString OtherKindName(OtherKind kind);
std::optional<OtherKind> ParseOtherKind(const QString& name);
QString SizeUnitName(SizeUnit unit);
std::optional<SizeUnit> ParseSizeUnit(const QString& name);

// 1000 for KB, 1,000,000 for MB.
qint64 UnitBytes(SizeUnit unit);

// The value a kind starts with: level 1, 10 (in the unit), 2 parts; nothing
// for the kinds that read the pages.
QString OtherValueDefault(OtherKind kind);

// True for the kinds whose value box takes a value: blank pages take none.
bool OtherKindTakesValue(OtherKind kind);

// The mode `value` gives for `kind`: a whole number of at least 1 for a
// bookmark level and for parts, a number above 0 for a size (in `unit`,
// rounded to whole bytes, at least one); for text, the text sought (a
// regular expression that compiles when `expression`); for barcodes, an
// expression their text must match, or nothing for every code. The modes
// that read the pages come with their default options. Nothing when the
// value is not one.
std::optional<plan::SplitMode> ReadOtherMode(OtherKind kind, const QString& value, SizeUnit unit,
                                             bool expression = false);

// The size value `value` (in `from`) given in `to`; `value` unchanged when it
// is not a size.
QString ConvertSizeValue(const QString& value, SizeUnit from, SizeUnit to);

// The entries of the kind list, by index, for `unit`.
QStringList OtherKindEntries(SizeUnit unit);

// What is wrong with `value` for `kind`, as the message says it.
QString OtherValueMessage(OtherKind kind, const QString& value, SizeUnit unit,
                          bool expression = false);

// The every-N list: the N an entry text holds, as the text from its 14th
// character up to the next blank (" Split every 5 pages" gives "5"), and the
// mode an entry chooses: every N pages, or N asked of the user for the custom
// entry (" Custom").
QString EveryNText(const QString& entry);
run::ModeChoice ModeOfEntry(const QString& entry);

} // namespace tess::window
