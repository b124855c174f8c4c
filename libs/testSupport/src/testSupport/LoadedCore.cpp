#include "testSupport/LoadedCore.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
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

}  // namespace

LoadedCore::LoadedCore() {
    // The cores this process may use, the last first.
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
    m_busy = std::thread([this] {
        cpu_set_t const set = only(m_core);
        ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
        volatile unsigned long sum = 0;
        while (!m_done.load(std::memory_order_relaxed)) {
            sum = sum + 1;
        }
    });
    m_hasBusyClock = ::pthread_getcpuclockid(m_busy.native_handle(), &m_busyClock) == 0;
}

LoadedCore::~LoadedCore() {
    m_done.store(true);
    m_busy.join();
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

void LoadedCore::take(pid_t a_process) const {
    cpu_set_t const set = only(m_core);
    boost::filesystem::path const tasks("/proc/" + std::to_string(a_process) + "/task");
    // Twice: a thread started meanwhile by one not yet moved.
    for (int pass = 0; pass < 2; ++pass) {
        boost::system::error_code error;
        for (boost::filesystem::directory_iterator task(tasks, error), end; !error && task != end;
             task.increment(error)) {
            pid_t const thread = static_cast<pid_t>(std::stol(task->path().filename().string()));
            ::sched_setaffinity(thread, sizeof set, &set);
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), 19);
        }
    }
}

LoadedCore::Reading LoadedCore::loadNow() const {
    Reading reading{std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(), 0.0};
    timespec time{};
    if (m_hasBusyClock && ::clock_gettime(m_busyClock, &time) == 0) {
        reading.busySeconds = static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }
    return reading;
}

double LoadedCore::slowdownSince(Reading const& a_before) const {
    Reading const now = loadNow();
    double const busy = now.busySeconds - a_before.busySeconds;
    double const wall = now.wallSeconds - a_before.wallSeconds;
    return busy > 0 && wall > 0 ? std::max(1.0, wall / busy) : 1.0;
}

}  // namespace testSupport
