#pragma once

#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/TemporaryDirectory.h"

namespace testSupport {

// While it lives, programs started by the test run with the clock-step shim
// preloaded: once a program has run for a_afterMilliseconds, its wall clock
// (clock_gettime of the real-time clocks, gettimeofday, time) reads
// a_stepSeconds later (earlier when negative), as after a clock correction;
// its monotonic clock is not touched.
class ClockStepShim {
public:
    ClockStepShim(long long a_stepSeconds, long long a_afterMilliseconds);

    // True once a program has read a stepped wall-clock time.
    bool wasStepSeen() const;

private:
    TemporaryDirectory m_directory;
    ScopedEnvironmentVariable m_preload;
    ScopedEnvironmentVariable m_step;
    ScopedEnvironmentVariable m_after;
    ScopedEnvironmentVariable m_mark;
    ScopedEnvironmentVariable m_asanOptions;
};

}  // namespace testSupport
