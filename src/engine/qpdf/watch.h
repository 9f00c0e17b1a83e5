// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/splitengine.h"
#include "util/clock.h"

#include <qpdf/InputSource.hh>

#include <atomic>
#include <memory>
#include <string>

// Keeps the built-in engine's work on a file answerable: every phase (opening,
// reading the page tree and the outline, trimming resources, measuring,
// writing) asks a Watch at least every 100 ms of work whether to go on.
namespace tess::engine::qpdfwork {

// Thrown where the work may end: between pages, objects and outline items,
// and from the reads of the input file. Neither derives from std::exception,
// so the places where qpdf turns errors into warnings and carries on let
// them through.
struct StopRequested {};
struct TimeLimitReached {};

// One call of the engine on one file: a stop asked on `stop`, or more than
// `limitMs` milliseconds of work (0: no limit), ends it; `tick` (may be
// empty) is called about every 100 ms.
class Watch {
public:
    Watch(const std::atomic_bool& stop, qint64 limitMs, Tick tick = {});

    // Throws StopRequested or TimeLimitReached when the work must end.
    void check();
    // True when check() would throw; for code that qpdf calls from inside a
    // pipeline, where only a std::exception may be thrown.
    bool mustEnd();

    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    const std::atomic_bool& m_stop;
    const qint64 m_limitMs;
    const Tick m_tick; // a copy: a caller may hand over a temporary
    util::Stopwatch m_clock;
    qint64 m_ticks = 0;
};

// qpdf's reader of a file, asking the Watch set on it before every read, so
// that opening a file, repairing it or resolving its objects ends as soon as
// a stop is asked. Without a Watch it reads as the file reader does.
class WatchedInput final : public InputSource {
public:
    explicit WatchedInput(std::shared_ptr<InputSource> file);

    // The Watch of the call under way; null between calls.
    void setWatch(Watch* watch) { m_watch = watch; }

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    std::shared_ptr<InputSource> m_file;
    Watch* m_watch = nullptr;
};

// Sets a Watch on an input for as long as it lives.
class WatchScope {
public:
    WatchScope(WatchedInput* input, Watch& watch) : m_input(input) {
        if (m_input)
            m_input->setWatch(&watch);
    }
    ~WatchScope() {
        if (m_input)
            m_input->setWatch(nullptr);
    }
    WatchScope(const WatchScope&) = delete;
    WatchScope& operator=(const WatchScope&) = delete;

private:
    WatchedInput* m_input;
};

} // namespace tess::engine::qpdfwork
