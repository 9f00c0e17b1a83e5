// SPDX-License-Identifier: GPL-3.0-or-later
// The plan file of --plan: any bytes are either refused with a place and a
// reason, or give pieces whose names stay in the output folder, whose pages
// are whole numbers from 1 and whose left-out pages lie inside them.
#include "fuzzsupport.h"
#include "run/planfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tess::run::PlanFileRead read = tess::run::ReadPlanFile(fuzzsupport::Bytes(data, size));
    FUZZ_REQUIRE(read.given.has_value() == read.problem.isEmpty());
    if (!read.given)
        return 0;
    for (const auto& [input, file] : read.given->files) {
        FUZZ_REQUIRE(!input.isEmpty());
        for (qsizetype k = 0; k < file.pieces.size(); ++k) {
            const tess::plan::SplitPiece& piece = file.pieces.at(k);
            FUZZ_REQUIRE(piece.number == k + 1);
            FUZZ_REQUIRE(!piece.name.isEmpty() && !piece.name.contains(u'/'));
            FUZZ_REQUIRE(piece.name != QStringLiteral(".") && piece.name != QStringLiteral(".."));
            FUZZ_REQUIRE(piece.firstPage >= 1 && piece.lastPage >= 1);
            for (int page : piece.leftOut)
                FUZZ_REQUIRE(page >= std::min(piece.firstPage, piece.lastPage) &&
                             page <= std::max(piece.firstPage, piece.lastPage));
        }
    }
    return 0;
}
