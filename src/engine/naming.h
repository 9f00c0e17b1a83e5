#pragma once

#include <QString>

// Output naming: each piece is named after its input file with a four-digit
// piece number ("report.pdf", piece 1: "report-0001.pdf").
namespace tess::engine {

inline constexpr int PieceNumberWidth = 4;

// base "-" padded number "." extension, from the file name of `inputPath`
// (the text after its last "/"). A name without any "." gets the extension
// "pdf" ("notes" gives "notes-0001.pdf").
QString MakePieceName(const QString& inputPath, int pieceNumber);

// The name without its last extension; a name whose only "." is its first
// character, or that has none, is returned unchanged.
QString StripExtension(const QString& name);

// The text after the name's last "." (case kept); the whole name when it
// holds no ".".
QString GetExtension(const QString& name);

// Decimal text of `number` with "0"s put in front until it is `width` long.
QString PadNumber(int number, int width);

} // namespace tess::engine
