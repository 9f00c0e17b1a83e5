// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/clock.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace tess::util {

namespace {

// Keeps the clock's speed factor in one atomic, read lazily from the environment on first use and
// overridable by SetClockSpeed; RealMilliseconds divides program time by it.
constexpr int FastestSpeed = 1000;
std::atomic<int> g_speed = 0; // 0: not read from the environment yet

} // namespace

int ClockSpeed() {
    int speed = g_speed.load(std::memory_order_relaxed);
    if (speed == 0) {
        bool ok = false;
        const int given = qEnvironmentVariableIntValue("TESSALINE_CLOCK_SPEED", &ok);
        // Anything but 2 to 1000 means real time, and storing it stops later rereads.
        speed = ok && given >= 2 && given <= FastestSpeed ? given : 1;
        g_speed.store(speed, std::memory_order_relaxed);
    }
    return speed;
}

void SetClockSpeed(int speed) {
    g_speed.store(std::clamp(speed, 1, FastestSpeed), std::memory_order_relaxed);
}

qint64 RealMilliseconds(qint64 programMs) {
    if (programMs <= 0)
        return programMs;
    // At speed 1000, 5 ms divides to 0, raised here to 1.
    return std::max<qint64>(1, programMs / ClockSpeed());
}

} // namespace tess::util
