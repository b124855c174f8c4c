// Preloaded into a program under test (LD_PRELOAD): steps its wall clock once
// it has run for a while, as a clock correction would, while the monotonic
// clocks go on unchanged. Wall-clock readings are clock_gettime of the
// real-time clocks, gettimeofday, time and timespec_get.
//   CLOCK_STEP_AFTER_MS  milliseconds after the program was loaded (on the
//                        monotonic clock) from which the wall clock is stepped
//   CLOCK_STEP_SECONDS   the step in seconds; negative steps back
//   CLOCK_STEP_MARK      file created when the program first reads a stepped
//                        time, so that a test sees the step took effect

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

using ClockGettime = int (*)(clockid_t, struct timespec*);
using Gettimeofday = int (*)(struct timeval*, void*);

ClockGettime g_realClockGettime = nullptr;
Gettimeofday g_realGettimeofday = nullptr;
long long g_stepAtNanoseconds = 0;  // on the monotonic clock
long long g_stepSeconds = 0;
char const* g_mark = nullptr;
int g_marked = 0;

int realClockGettime(clockid_t a_clock, struct timespec* a_time) {
    if (g_realClockGettime != nullptr) {
        return g_realClockGettime(a_clock, a_time);
    }
    // Called before this library was set up (by another library's start-up).
    return static_cast<int>(syscall(SYS_clock_gettime, a_clock, a_time));
}

long long nanoseconds(struct timespec const& a_time) {
    return static_cast<long long>(a_time.tv_sec) * 1000000000LL + a_time.tv_nsec;
}

// The step to add to a wall-clock reading now: 0 before the moment.
long long currentStep() {
    if (g_stepSeconds == 0) {
        return 0;
    }
    struct timespec now;
    if (realClockGettime(CLOCK_MONOTONIC, &now) != 0 || nanoseconds(now) < g_stepAtNanoseconds) {
        return 0;
    }
    if (g_mark != nullptr && __atomic_exchange_n(&g_marked, 1, __ATOMIC_SEQ_CST) == 0) {
        int const descriptor = open(g_mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    return g_stepSeconds;
}

bool isWallClock(clockid_t a_clock) {
    return a_clock == CLOCK_REALTIME || a_clock == CLOCK_REALTIME_COARSE || a_clock == CLOCK_TAI ||
           a_clock == CLOCK_REALTIME_ALARM;
}

__attribute__((constructor)) void setUp() {
    g_realClockGettime = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
    g_realGettimeofday = reinterpret_cast<Gettimeofday>(dlsym(RTLD_NEXT, "gettimeofday"));
    char const* const after = getenv("CLOCK_STEP_AFTER_MS");
    char const* const step = getenv("CLOCK_STEP_SECONDS");
    g_mark = getenv("CLOCK_STEP_MARK");
    struct timespec now;
    if (after == nullptr || step == nullptr || realClockGettime(CLOCK_MONOTONIC, &now) != 0) {
        return;
    }
    g_stepAtNanoseconds = nanoseconds(now) + strtoll(after, nullptr, 10) * 1000000LL;
    g_stepSeconds = strtoll(step, nullptr, 10);
}

}  // namespace

extern "C" int clock_gettime(clockid_t a_clock, struct timespec* a_time) {
    int const result = realClockGettime(a_clock, a_time);
    if (result == 0 && isWallClock(a_clock)) {
        a_time->tv_sec += currentStep();
    }
    return result;
}

extern "C" int gettimeofday(struct timeval* a_time, void* a_zone) {
    int const result = g_realGettimeofday != nullptr
                           ? g_realGettimeofday(a_time, a_zone)
                           : static_cast<int>(syscall(SYS_gettimeofday, a_time, a_zone));
    if (result == 0) {
        a_time->tv_sec += currentStep();
    }
    return result;
}

extern "C" time_t time(time_t* a_result) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (a_result != nullptr) {
        *a_result = now.tv_sec;
    }
    return now.tv_sec;
}

extern "C" int timespec_get(struct timespec* a_time, int a_base) {
    if (a_base != TIME_UTC || clock_gettime(CLOCK_REALTIME, a_time) != 0) {
        return 0;
    }
    return a_base;
}
