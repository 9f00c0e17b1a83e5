// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

// The program's own timing: the 100 ms ticks of a wait, the time before a
// wait is shown on the bar, time limits, how long a run took. It is real time
// unless the environment variable TESSALINE_CLOCK_SPEED holds a whole number
// from 2 to 1000: then all of it runs that many times faster, so that a test
// sees minutes pass in a fraction of a second. Only this clock reads that
// variable, once; a test in this process sets the pace with SetClockSpeed.
namespace tess::util {

// How many times faster than real time the program's clock runs (1: real).
int ClockSpeed();
// Sets the pace from now on (1: real time; at most 1000).
void SetClockSpeed(int speed);

// The real milliseconds that `programMs` of the program's time take; at
// least 1 for a positive time.
qint64 RealMilliseconds(qint64 programMs);

// Measures the program's time from start(), as QElapsedTimer measures real
// time.
class Stopwatch {
public:
    void start() { m_timer.start(); }
    void invalidate() { m_timer.invalidate(); }
    bool isValid() const { return m_timer.isValid(); }
    qint64 elapsed() const { return m_timer.elapsed() * ClockSpeed(); }

private:
    QElapsedTimer m_timer;
};

} // namespace tess::util
