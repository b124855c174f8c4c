#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace calvora {

// Reads the clock that times the workbench's durations and time limits. It is
// monotonic, so a step of the wall clock neither ends a limit early nor
// prolongs it; tests give clocks that move only when told.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// The clock given, or the steady clock when none is.
inline MonotonicClock steadyClockUnless(MonotonicClock a_clock) {
    if (a_clock) {
        return a_clock;
    }
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace calvora
