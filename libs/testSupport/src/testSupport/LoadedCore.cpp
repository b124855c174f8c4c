#include "testSupport/LoadedCore.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <string>

#include <boost/filesystem/operations.hpp>

namespace testSupport {

namespace {

cpu_set_t only(int a_core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(a_core, &set);
    return set;
}

}  // namespace

LoadedCore::LoadedCore() {
    // The last core this process may use.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &allowed)) {
                m_core = core;
            }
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
}

LoadedCore::~LoadedCore() {
    m_done.store(true);
    m_busy.join();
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

}  // namespace testSupport
