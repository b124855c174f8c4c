/*
 * Compares successive snapshots of /proc to tell whether threads worked and how long they waited
 * for a processor. The constructor takes the first snapshot as the baseline, each look() replaces
 * the last one, and waitedSeconds() sums the differences. Threads that ended stay in m_threads, so
 * their waits still count.
 */
#include "testSupport/ThreadTurns.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

namespace testSupport {

namespace {

// The threads' ids below /proc/<pid>/task.
std::vector<pid_t> threadsOf(pid_t a_process) {
    std::vector<pid_t> threads;
    boost::system::error_code error;
    // A process that is gone sets the error, which ends the loop with the threads found so far.
    for (boost::filesystem::directory_iterator task("/proc/" + std::to_string(a_process) + "/task", error), end;
         !error && task != end; task.increment(error)) {
        threads.push_back(static_cast<pid_t>(std::stol(task->path().filename().string())));
    }
    return threads;
}

// What /proc/<pid>/task/<tid>/stat tells of the thread: its state letter
// ('\0' where it cannot be read) and its processor time in clock ticks.
// "<tid> (<name>) <state> ... <utime> <stime> ...": the name may hold anything.
struct Stat {
    char state = '\0';
    std::uint64_t ticks = 0;
};

Stat statOf(std::string const& a_task) {
    std::ifstream file(a_task + "/stat");
    std::string line;
    std::getline(file, line);
    // The last ")" ends the name even if the name has one itself: in "7 (a) b) S 1" the state is
    // the S two places after it.
    std::string::size_type const name = line.rfind(')');
    Stat stat;
    if (name == std::string::npos || name + 2 >= line.size()) {
        return stat;
    }
    std::istringstream fields(line.substr(name + 2));
    std::string skipped;
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    fields >> stat.state;
    // utime and stime are the 14th and 15th fields, the state the 3rd.
    for (int field = 4; field < 14 && fields >> skipped; ++field) {
    }
    if (fields >> user >> system) {
        stat.ticks = user + system;
    }
    return stat;
}

}  // namespace

ThreadTurns::ThreadTurns(pid_t a_process, pid_t a_thread) : m_process(a_process), m_thread(a_thread) {
    look();
    // Only threads present now get a baseline. One found later keeps a zero first account, so its
    // waits count from its beginning.
    for (auto& [id, thread] : m_threads) {
        thread.first = thread.last;
        m_known = m_known || thread.accounted;
    }
}

bool ThreadTurns::look() {
    bool worked = false;
    bool stopped = true;
    bool anyThread = false;
    std::vector<pid_t> const threads = m_thread != 0 ? std::vector<pid_t>{m_thread} : threadsOf(m_process);
    std::set<pid_t> seen;
    for (pid_t const id : threads) {
        std::string const task = "/proc/" + std::to_string(m_process) + "/task/" + std::to_string(id);
        Stat const stat = statOf(task);
        if (stat.state == '\0') {
            continue;  // ended meanwhile
        }
        Account account;
        account.ticks = stat.ticks;
        std::ifstream schedstat(task + "/schedstat");
        // Where schedstat cannot be read, changes show only in the ticks and the state.
        bool const accounted = static_cast<bool>(schedstat >> account.ran >> account.waited >> account.turns);
        worked = worked || stat.state == 'R' || stat.state == 'D';
        stopped = stopped && (stat.state == 't' || stat.state == 'T');
        anyThread = true;
        // Looked up before m_threads[id] below inserts the thread, or a new one would not be
        // noticed.
        auto const known = m_threads.find(id);
        worked = worked || known == m_threads.end() || known->second.last != account;
        Thread& thread = m_threads[id];
        thread.last = account;
        thread.accounted = accounted;
        thread.seen = true;
        seen.insert(id);
    }
    for (auto& [id, thread] : m_threads) {
        // Clearing seen makes an ended thread count as work in one look only.
        if (thread.seen && seen.count(id) == 0) {
            thread.seen = false;
            worked = true;  // it ended
        }
    }
    // Without anyThread, a process with no readable thread would pass as stopped.
    m_stopped = stopped && anyThread;
    return worked;
}

double ThreadTurns::waitedSeconds() const {
    std::uint64_t waited = 0;
    for (auto const& [id, thread] : m_threads) {
        // In nanoseconds: from 2000000000 at first to 5000000000 at last adds 3 s.
        waited += thread.last.waited - thread.first.waited;
    }
    return static_cast<double>(waited) * 1e-9;
}

}  // namespace testSupport
