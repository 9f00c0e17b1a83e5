// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Output naming: each piece is named after its input file with a four-digit
// piece number ("report.pdf", piece 1: "report-0001.pdf"), a piece that
// starts at a bookmark with its title after the number
// ("report-0002-Introduction.pdf"), or by a naming pattern of the user's.
namespace tess::plan {

struct SplitPiece;

inline constexpr int PieceNumberWidth = 4;

// The longest file name in bytes that the file systems in use take.
inline constexpr int NameLimitBytes = 255;

// base "-" padded number "." extension, from the file name of `inputPath`
// (the text after its last "/"). A name without any "." gets the extension
// "pdf" ("notes" gives "notes-0001.pdf").
QString MakePieceName(const QString& inputPath, int pieceNumber);

// The name of `piece` of `inputPath`: by `pattern` when it is not empty,
// else as MakePieceName gives it, with "-" and the piece's title before the
// extension when it has one. A pattern holds text and the placeholders
// {base} (the input's name without its extension), {n} (the piece number
// with four digits; {n:W} with W from 1 to 9), {first} and {last} (its
// pages), {title} (its bookmark's title; a "-", "_", "." or blank just
// before it goes too when there is none) and {match} (what its first page
// said in a separator mode, at most 120 bytes of it; the piece number with
// four digits when it said nothing). The extension follows as in
// MakePieceName. A title is made safe for a file name and cut to keep the
// name within `limitBytes` of UTF-8.
QString MakePatternName(const QString& pattern, const QString& inputPath, const SplitPiece& piece,
                        int limitBytes);

// Why `pattern` cannot name pieces ("" when it can): an unknown or unclosed
// placeholder, a "/", or a name that starts with ".".
QString NamePatternError(const QString& pattern);

// The title as part of a file name: line breaks, tabs and other control
// characters become blanks, "/" and "\" become "-", runs of blanks one blank,
// and blanks and dots at either end go.
QString SafeTitle(const QString& title);

// The name of the `copy`-th piece of that name when the first is taken:
// "-" and the number before the extension ("report-0001-2.pdf").
QString NumberedCopyName(const QString& name, int copy);

// The name without its last extension; a name whose only "." is its first
// character, or that has none, is returned unchanged.
QString StripExtension(const QString& name);

// The text after the name's last "." (case kept); the whole name when it
// holds no ".".
QString GetExtension(const QString& name);

// The extension a piece of the input named `name` takes: its input's (case
// kept), or "pdf" for a name without one.
QString PieceExtension(const QString& name);

// Decimal text of `number` with "0"s put in front until it is `width` long.
QString PadNumber(int number, int width);

} // namespace tess::plan
