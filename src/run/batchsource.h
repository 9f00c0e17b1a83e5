#pragma once

#include "plan/batchplanner.h"

#include <QString>

#include <optional>

namespace tess::run {

// The window's controls as the split run reads them, as it goes: a change
// made during a run takes effect where the run next reads it.
class SplitControls {
public:
    virtual ~SplitControls() = default;
    // Number of entries in the file list now.
    virtual int listCount() const = 0;
    // Text of the entry at `position` (1 = first); "" when there is none.
    virtual QString listItem(int position) const = 0;
    // The output folder text, used unchanged.
    virtual QString text1() const = 0;
    // The range text.
    virtual QString text2() const = 0;
    // The text of the selected every-N entry (" Split every 10 pages", " Custom").
    virtual QString combo1() const = 0;
    // Which split mode is selected.
    virtual bool option1() const = 0;
    virtual bool option2() const = 0;
    // 1 when "Prompt for password ..." is ticked.
    virtual int check1() const = 0;
    // A front end that knows N as a number (the command line) gives it here,
    // and the every-N entry is then not read.
    virtual std::optional<double> everyN() const { return std::nullopt; }
    // A mode beyond the two above (bookmarks, size, parts) when the front end
    // has one selected; it then wins over both.
    virtual std::optional<plan::SplitMode> otherMode() const { return std::nullopt; }
    // The naming pattern and what pieces keep, read once when a run starts.
    virtual plan::PlanOptions planOptions() const { return {}; }
};

} // namespace tess::run
