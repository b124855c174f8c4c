#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>

namespace testSupport {

// The scheduler's account of the threads of a process, or of one thread of
// it (/proc/<pid>/task/<tid>/schedstat and the thread's state), looked at
// now and then: whether they worked between two looks, and how long they
// waited for a processor while ready to run. A thread's wait is counted once
// it gets the processor again, and only while the thread lives: look often,
// and once more when the process has ended but is not yet collected (its main
// thread's account stays readable until then).
class ThreadTurns {
public:
    // All threads of the process, or only a_thread (the kernel's id) of it.
    explicit ThreadTurns(pid_t a_process, pid_t a_thread = 0);

    // Reads the account again. True when, since the last look, a thread ran,
    // began or ended, or is now ready to run (waiting for a processor or on
    // one) or in a call that the kernel completes by itself (a disk's read or
    // write); false when all of them slept or were stopped throughout.
    bool look();
    // Whether at the last look every thread was stopped (by a signal or a
    // tracer, as a sanitizer's leak check at exit holds them while it scans
    // the memory), which no thread of a program does by itself.
    bool stopped() const { return m_stopped; }
    // How long the threads seen waited for a processor while ready to run,
    // from the first look (the making) to the last, in seconds: the waits of
    // the threads that were there at the making from then on, and those of
    // threads begun later from their beginning.
    double waitedSeconds() const;
    // Whether the system keeps the account: false where the waits are not
    // known (waitedSeconds() is then 0).
    bool known() const { return m_known; }

private:
    struct Account {
        std::uint64_t ticks = 0;   // processor time in clock ticks (stat)
        std::uint64_t ran = 0;     // ns on a processor (schedstat, where kept)
        std::uint64_t waited = 0;  // ns ready to run without one
        std::uint64_t turns = 0;
        bool operator!=(Account const& a_other) const {
            return ticks != a_other.ticks || ran != a_other.ran || waited != a_other.waited ||
                   turns != a_other.turns;
        }
    };
    struct Thread {
        Account first;
        Account last;
        bool accounted = false;  // the system keeps its schedstat
        bool seen = false;       // at the last look
    };

    pid_t m_process;
    pid_t m_thread;
    bool m_known = false;
    bool m_stopped = false;
    std::map<pid_t, Thread> m_threads;
};

}  // namespace testSupport
