#pragma once

#include <chrono>
#include <cstdint>

namespace calvora {

// Wall-clock stopwatch in whole milliseconds.
class SimpleTimer {
public:
    SimpleTimer();

    void restart();
    // Whole milliseconds since construction or the last restart (system
    // clock, nanoseconds divided by 1,000,000, fraction dropped); negative
    // only when the clock was set back.
    std::int64_t elapsedMilliSeconds() const;

private:
    std::chrono::system_clock::time_point m_startTime;
};

}  // namespace calvora
