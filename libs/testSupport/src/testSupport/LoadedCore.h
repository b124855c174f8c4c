#pragma once

#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <thread>
#include <vector>

namespace testSupport {

// A processor core that threads of the test keep busy at the test's own
// priority while it lives. A thread taken onto it runs there at the lowest
// priority (nice 19), while its threads that stand in a call stay as they are
// (no signal wakes them), with a share that the core is made with:
// - Share::Small: beside one busy thread, each taken thread gets about 1.5 %
//   of the core, as on a machine whose cores are all busy;
// - Share::Starved: beside 32 busy threads, a taken thread that is ready to
//   run gets a turn of a few milliseconds about every 9 s (on an 8-core
//   machine with nothing else running), far longer than a stopping program's
//   grace period, as on a machine far busier than that.
// A test that runs at a lower priority itself (nice) gets as many more busy
// threads as keep the share, up to 512; where that takes more (a test at
// nice 19 that starves), taken threads run at the idle policy (SCHED_IDLE)
// besides. holds() tells whether the share could be made.
//
// Each core is loaded by one test at a time, across the test programs that
// run side by side: a lock per core (a file in the temporary folder) is held
// while it lives. It takes a free one of the cores the process may use, the
// last first, and waits for one when none is free.
class LoadedCore {
public:
    enum class Share { Small, Starved };

    explicit LoadedCore(Share a_share = Share::Small);
    ~LoadedCore();
    LoadedCore(LoadedCore const&) = delete;
    LoadedCore& operator=(LoadedCore const&) = delete;

    // Moves every thread of the process onto the core at the lowest priority
    // (but the file-call shim's "shim-writeback", which stands for the
    // kernel); the threads it starts later inherit both.
    void take(pid_t a_process) const;
    // Moves one thread (the kernel's id: the id of a process is that of its
    // main thread) onto the core at the lowest priority; the threads it
    // starts later inherit both.
    void takeThread(pid_t a_thread) const;
    // Lets every thread of the process run on any core the test may use
    // again, still at the lowest priority (an unprivileged test cannot raise
    // it, nor leave the idle policy): as on a machine whose cores are all busy.
    static void release(pid_t a_process);

    // Whether the busy threads outweigh a taken thread as the share asks;
    // false where the test runs at a priority so low (SCHED_IDLE) that the
    // busy threads it may start cannot.
    bool holds() const { return m_holds; }
    // How many times the weight of a taken thread the busy threads have.
    double weightRatio() const { return m_ratio; }
    // The cores the process may use: a test that needs a loaded core for
    // each of several things at once, and one for itself, skips with fewer.
    static int nmbUsableCores();

    // Where other work shares the core (busy loops of the machine beside the
    // tests), the busy threads get part of it only, and a taken thread as
    // much less than its share: slowdownSince() tells how many times slower
    // than with the core to themselves its threads ran since loadNow() was
    // read (1 at the least), from the processor time the busy threads got.
    struct Reading {
        double wallSeconds;
        double busySeconds;
    };
    Reading loadNow() const;
    double slowdownSince(Reading const& a_before) const;

private:
    int m_core = 0;
    int m_lock = -1;  // the open lock file of the core; negative where there is none
    bool m_idle = false;  // taken threads run at the idle policy
    bool m_holds = true;
    double m_ratio = 0;
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_busy;
    std::vector<clockid_t> m_busyClocks;  // their processor times, where known
};

}  // namespace testSupport
