#include "testSupport/LoadedCore.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

namespace testSupport {

namespace {

cpu_set_t only(int a_core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(a_core, &set);
    return set;
}

// Opens the lock file of the core and takes its lock if it is free: the open
// file, -1 while another holds it, NO_LOCK_FILE where there can be no lock
// file (the core is taken without one).
constexpr int NO_LOCK_FILE = -2;

int lockCore(int a_core) {
    boost::system::error_code error;
    boost::filesystem::path const file =
        boost::filesystem::temp_directory_path(error) / ("loaded-core-" + std::to_string(a_core) + ".lock");
    int const descriptor = error ? -1 : ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return NO_LOCK_FILE;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// The scheduler's weight of a thread at each nice value from 0 to 19: its
// share of a core is its weight over the sum of the weights of the threads
// ready to run there.
constexpr int WEIGHTS[] = {1024, 820, 655, 526, 423, 335, 272, 215, 172, 137,
                           110,  87,  70,  56,  45,  36,  29,  23,  18,  15};
constexpr int LOWEST_WEIGHT = WEIGHTS[19];  // nice 19
constexpr int IDLE_WEIGHT = 3;              // SCHED_IDLE

// The weight of the calling thread, which the busy threads it starts inherit.
int ownWeight() {
    if (::sched_getscheduler(0) == SCHED_IDLE) {
        return IDLE_WEIGHT;
    }
    errno = 0;
    int const nice = ::getpriority(PRIO_PROCESS, 0);
    return errno != 0 || nice <= 0 ? WEIGHTS[0] : WEIGHTS[std::min(nice, 19)];
}

// How many times the weight of a taken thread the busy threads have together:
// as one busy thread at the default priority beside one at the lowest (a
// share of about 1.5 %), and as 32 of them (a thread at the lowest priority
// gets a turn of a clock tick or so, 4 ms, and waits about 9 s for the next).
constexpr double SMALL_RATIO = 1024.0 / LOWEST_WEIGHT;
constexpr double STARVED_RATIO = 32 * 1024.0 / LOWEST_WEIGHT;

// At most this many busy threads per core; a test that runs at a low
// priority itself needs many of them to outweigh a taken thread.
constexpr int MAX_NMB_BUSY = 512;

// The cores this process may use, the last first.
std::vector<int> usableCores() {
    std::vector<int> cores;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int core = CPU_SETSIZE - 1; core >= 0; --core) {
            if (CPU_ISSET(core, &allowed)) {
                cores.push_back(core);
            }
        }
    }
    if (cores.empty()) {
        cores.push_back(0);
    }
    return cores;
}

}  // namespace

int LoadedCore::nmbUsableCores() { return static_cast<int>(usableCores().size()); }

LoadedCore::LoadedCore(Share a_share) {
    std::vector<int> const cores = usableCores();
    while (m_lock == -1) {
        for (int const core : cores) {
            if ((m_lock = lockCore(core)) != -1) {
                m_core = core;
                break;
            }
        }
        if (m_lock == -1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The busy threads run at the priority of the test, which may be the
    // lowest already (a test run by nice): as many of them as outweigh a
    // taken thread at the lowest priority as the share asks, or one at the
    // idle policy where that takes too many.
    double const ratio = a_share == Share::Starved ? STARVED_RATIO : SMALL_RATIO;
    int const busyWeight = ownWeight();
    auto const nmbFor = [ratio, busyWeight](int a_takenWeight) {
        return static_cast<int>(std::ceil(ratio * a_takenWeight / busyWeight));
    };
    int nmbBusy = nmbFor(LOWEST_WEIGHT);
    if (nmbBusy > MAX_NMB_BUSY) {
        m_idle = true;
        nmbBusy = nmbFor(IDLE_WEIGHT);
    }
    int const takenWeight = m_idle ? IDLE_WEIGHT : LOWEST_WEIGHT;
    nmbBusy = std::min(nmbBusy, MAX_NMB_BUSY);
    m_ratio = static_cast<double>(nmbBusy) * busyWeight / takenWeight;
    m_holds = m_ratio >= ratio * 0.99;
    for (int i = 0; i < nmbBusy; ++i) {
        m_busy.emplace_back([this] {
            cpu_set_t const set = only(m_core);
            ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
            volatile unsigned long sum = 0;
            while (!m_done.load(std::memory_order_relaxed)) {
                sum = sum + 1;
            }
        });
        clockid_t clock{};
        if (::pthread_getcpuclockid(m_busy.back().native_handle(), &clock) == 0) {
            m_busyClocks.push_back(clock);
        }
    }
}

LoadedCore::~LoadedCore() {
    m_done.store(true);
    for (std::thread& busy : m_busy) {
        busy.join();
    }
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

namespace {

// Calls a_move for every thread of the process, twice: a thread started
// meanwhile by one not yet moved.
template <class Move>
void forEachThread(pid_t a_process, Move const& a_move) {
    boost::filesystem::path const tasks("/proc/" + std::to_string(a_process) + "/task");
    for (int pass = 0; pass < 2; ++pass) {
        boost::system::error_code error;
        for (boost::filesystem::directory_iterator task(tasks, error), end; !error && task != end;
             task.increment(error)) {
            a_move(static_cast<pid_t>(std::stol(task->path().filename().string())));
        }
    }
}

}  // namespace

void LoadedCore::take(pid_t a_process) const {
    forEachThread(a_process, [this, a_process](pid_t a_thread) {
        // The file-call shim's thread that stands for the kernel's writing.
        std::ifstream name("/proc/" + std::to_string(a_process) + "/task/" + std::to_string(a_thread) + "/comm");
        std::string line;
        if (!std::getline(name, line) || line != "shim-writeback") {
            takeThread(a_thread);
        }
    });
}

void LoadedCore::release(pid_t a_process) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    forEachThread(a_process, [&allowed](pid_t a_thread) {
        ::sched_setaffinity(a_thread, sizeof allowed, &allowed);
        // Back to the normal policy at the lowest priority where the test may.
        if (::sched_getscheduler(a_thread) == SCHED_IDLE) {
            sched_param const none{};
            ::sched_setscheduler(a_thread, SCHED_OTHER, &none);
        }
    });
}

void LoadedCore::takeThread(pid_t a_thread) const {
    // 0 would be the calling thread, of the test.
    if (a_thread <= 0) {
        throw std::invalid_argument("LoadedCore::takeThread: no thread id (" + std::to_string(a_thread) + ")");
    }
    cpu_set_t const set = only(m_core);
    ::sched_setaffinity(a_thread, sizeof set, &set);
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(a_thread), 19);
    if (m_idle) {
        sched_param const none{};
        ::sched_setscheduler(a_thread, SCHED_IDLE, &none);
    }
}

LoadedCore::Reading LoadedCore::loadNow() const {
    Reading reading{std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(), 0.0};
    for (clockid_t const clock : m_busyClocks) {
        timespec time{};
        if (::clock_gettime(clock, &time) == 0) {
            reading.busySeconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
        }
    }
    return reading;
}

double LoadedCore::slowdownSince(Reading const& a_before) const {
    // With the core to themselves, the busy threads together get all of it.
    Reading const now = loadNow();
    double const busy = now.busySeconds - a_before.busySeconds;
    double const wall = now.wallSeconds - a_before.wallSeconds;
    return busy > 0 && wall > 0 ? std::max(1.0, wall / busy) : 1.0;
}

}  // namespace testSupport
