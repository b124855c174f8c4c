/*
 * Reads the clock at construction and restart and subtracts that start from a fresh reading at
 * each query; 2,999,999 ns count as 2 ms.
 */
#include "calvora/shell/SimpleTimer.h"

namespace calvora {

SimpleTimer::SimpleTimer(MonotonicClock a_clock)
    : m_clock(steadyClockUnless(std::move(a_clock))), m_startTime(m_clock()) {}

void SimpleTimer::restart() { m_startTime = m_clock(); }

std::int64_t SimpleTimer::elapsedMilliSeconds() const {
    auto const nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(m_clock() - m_startTime);
    return static_cast<std::int64_t>(nanoseconds.count()) / 1000000;
}

}  // namespace calvora
