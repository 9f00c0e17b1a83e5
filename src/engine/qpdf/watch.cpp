// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qpdf/watch.h"

namespace tess::engine::qpdfwork {

Watch::Watch(const std::atomic_bool& stop, qint64 limitMs, Tick tick)
    : m_stop(stop), m_limitMs(limitMs), m_tick(std::move(tick)) {
    m_clock.start();
}

// Checks in this order: a stop, then the time limit, then a tick. Ticks count whole 100 ms steps,
// one per call: at 250 ms with none given yet, tick(1) is called; at 260 ms, tick(2) catches up.
bool Watch::mustEnd() {
    if (m_stop.load(std::memory_order_relaxed))
        return true;
    const qint64 elapsed = m_clock.elapsed();
    if (m_limitMs > 0 && elapsed > m_limitMs)
        return true;
    if (m_tick && elapsed >= (m_ticks + 1) * 100)
        m_tick(++m_ticks);
    return false;
}

void Watch::check() {
    if (!mustEnd())
        return;
    // The stop is read again, so a stop asked after the limit passed still throws StopRequested.
    if (m_stop.load(std::memory_order_relaxed))
        throw StopRequested{};
    throw TimeLimitReached{};
}

WatchedInput::WatchedInput(std::shared_ptr<InputSource> file) : m_file(std::move(file)) {}

qpdf_offset_t WatchedInput::findAndSkipNextEOL() {
    if (m_watch)
        m_watch->check();
    return m_file->findAndSkipNextEOL();
}

std::string const& WatchedInput::getName() const {
    return m_file->getName();
}

qpdf_offset_t WatchedInput::tell() {
    return m_file->tell();
}

void WatchedInput::seek(qpdf_offset_t offset, int whence) {
    m_file->seek(offset, whence);
}

void WatchedInput::rewind() {
    m_file->rewind();
}

size_t WatchedInput::read(char* buffer, size_t length) {
    if (m_watch)
        m_watch->check();
    const size_t got = m_file->read(buffer, length);
    // Copies the inner reader's last offset onto this wrapper, since qpdf asks the wrapper for it.
    setLastOffset(m_file->getLastOffset());
    return got;
}

void WatchedInput::unreadCh(char ch) {
    m_file->unreadCh(ch);
}

} // namespace tess::engine::qpdfwork
