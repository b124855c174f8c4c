#pragma once

#include <chrono>
#include <cstdint>

#include "calvora/shell/MonotonicClock.h"

namespace calvora {

// Stopwatch in whole milliseconds, on the monotonic clock.
class SimpleTimer {
public:
    // The clock (the steady clock when empty) times the stopwatch.
    explicit SimpleTimer(MonotonicClock a_clock = nullptr);

    void restart();
    // Whole milliseconds since construction or the last restart (nanoseconds
    // divided by 1,000,000, fraction dropped); never negative.
    std::int64_t elapsedMilliSeconds() const;

private:
    MonotonicClock m_clock;
    std::chrono::steady_clock::time_point m_startTime;
};

}  // namespace calvora
