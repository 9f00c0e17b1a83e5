// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/facts.h"
#include "plan/problem.h"
#include "plan/splitmode.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// The seam between the run and what reads the pages themselves (src/pages):
// the marks of the separator modes, page by page.
namespace tess::run {

// The marks of one file: one a page, or why there are none.
struct PageMarks {
    QList<plan::PageMark> marks;
    plan::Problem problem;
};

// Called before each page is read: the page from 1 and the file's pages.
using PageProgress = std::function<void(int page, int pages)>;

class PageMarker {
public:
    virtual ~PageMarker() = default;

    // Reads the pages of `input` (opened with `password`) as `mode` asks, on
    // the calling thread; ends early with Problem::Stopped once `stop` is
    // set (may be null), polling it at least every second of work. Called
    // from several threads at once, one file on each.
    virtual PageMarks marks(const QString& input, const QString& password,
                            const plan::AtMarks& mode, const std::atomic<bool>* stop,
                            const PageProgress& progress) = 0;
};

} // namespace tess::run
