#pragma once

#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <thread>

namespace testSupport {

// A processor core that a thread of the test keeps busy at the default
// priority while it lives. A process taken onto it runs there at the lowest
// priority (nice 19): each of its threads gets about 1.5 % of the core, as on
// a machine whose cores are all busy, while its threads that stand in a call
// stay as they are (no signal wakes them).
//
// Each core is loaded by one test at a time, across the test programs that
// run side by side: a lock per core (a file in the temporary folder) is held
// while it lives. It takes a free one of the cores the process may use, the
// last first, and waits for one when none is free.
class LoadedCore {
public:
    LoadedCore();
    ~LoadedCore();
    LoadedCore(LoadedCore const&) = delete;
    LoadedCore& operator=(LoadedCore const&) = delete;

    // Moves every thread of the process onto the core at the lowest priority;
    // the threads it starts later inherit both.
    void take(pid_t a_process) const;

    // Where other work shares the core (busy loops of the machine beside the
    // tests), the busy thread gets part of it only, and a taken thread as
    // much less than its 1.5 %: slowdownSince() tells how many times slower
    // than with the core to themselves its threads ran since loadNow() was
    // read (1 at the least), from the processor time the busy thread got.
    struct Reading {
        double wallSeconds;
        double busySeconds;
    };
    Reading loadNow() const;
    double slowdownSince(Reading const& a_before) const;

private:
    int m_core = 0;
    int m_lock = -1;  // the open lock file of the core; negative where there is none
    std::atomic<bool> m_done{false};
    std::thread m_busy;
    clockid_t m_busyClock{};  // its processor time
    bool m_hasBusyClock = false;
};

}  // namespace testSupport
