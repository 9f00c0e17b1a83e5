// SPDX-License-Identifier: GPL-3.0-or-later
// Naming patterns and bookmark titles, both outside input: a pattern the
// check lets through never names a piece outside the output folder, hidden,
// or with a control character; a title in a name is cut to keep the name
// within the limit; no pattern gives the usual names exactly.
#include "fuzzsupport.h"
#include "plan/naming.h"
#include "plan/pieces.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString Text(FuzzedDataProvider& input, size_t length) {
    const std::string bytes = input.ConsumeRandomLengthString(length);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool HasControl(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

void CheckTitle(const QString& title) {
    const QString safe = tess::plan::SafeTitle(title);
    FUZZ_REQUIRE(!safe.contains(u'/') && !safe.contains(u'\\') && !HasControl(safe));
    FUZZ_REQUIRE(!safe.startsWith(u'.') && !safe.startsWith(u' ') && !safe.endsWith(u' '));
    FUZZ_REQUIRE(tess::plan::SafeTitle(safe) == safe);
}

void CheckName(const QString& pattern, const QString& input, const tess::plan::SplitPiece& piece,
               int limit) {
    const QString name = tess::plan::MakePatternName(pattern, input, piece, limit);
    if (pattern.isEmpty() && piece.title.isEmpty())
        FUZZ_REQUIRE(name == tess::plan::MakePieceName(input, piece.number));
    if (!tess::plan::NamePatternError(pattern).isEmpty())
        return;
    FUZZ_REQUIRE(!name.contains(u'/') && !name.isEmpty());
    // A control character can only come from the input's own name.
    FUZZ_REQUIRE(!HasControl(name) || HasControl(input));
    if (!pattern.isEmpty() || !input.section(u'/', -1).startsWith(u'.'))
        FUZZ_REQUIRE(!name.startsWith(u'.'));
    // The title gives way to the limit: a name over it is over without the
    // title too.
    tess::plan::SplitPiece untitled = piece;
    untitled.title.clear();
    const QString bare = tess::plan::MakePatternName(pattern, input, untitled, limit);
    FUZZ_REQUIRE(name.toUtf8().size() <= limit || bare.toUtf8().size() + 1 >= limit);
    // What is cut is the title, at a character: the name stays valid text.
    FUZZ_REQUIRE(QString::fromUtf8(name.toUtf8()) == name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int limit = input.ConsumeIntegralInRange<int>(1, 300);
    tess::plan::SplitPiece piece;
    piece.number = input.ConsumeIntegralInRange<int>(1, 100000);
    piece.firstPage = input.ConsumeIntegralInRange<int>(1, 20000);
    piece.lastPage = input.ConsumeIntegralInRange<int>(1, 20000);
    const QString pattern = Text(input, 200);
    QString inputName = Text(input, 120).remove(u'/');
    if (inputName.isEmpty())
        inputName = QStringLiteral("report.pdf");
    piece.title = Text(input, 600);
    CheckTitle(piece.title);
    CheckName(pattern, QStringLiteral("/in/") + inputName, piece, limit);
    CheckName(QString(), QStringLiteral("/in/") + inputName, piece, limit);
    return 0;
}
