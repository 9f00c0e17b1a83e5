// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/pagemarker.h"

// The page marker of the run, on the page reader: one document for each call
// and one OCR engine for each thread that calls it, nothing shared between
// calls, so several threads may call it at once.
namespace tess::pages {

class Marker : public run::PageMarker {
public:
    run::PageMarks marks(const QString& input, const QString& password, const plan::AtMarks& mode,
                         const std::atomic<bool>* stop, const run::PageProgress& progress) override;
};

} // namespace tess::pages
