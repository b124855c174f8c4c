#include "testSupport/ThreadTurns.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

namespace testSupport {

namespace {

// The threads' ids below /proc/<pid>/task.
std::vector<pid_t> threadsOf(pid_t a_process) {
    std::vector<pid_t> threads;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator task("/proc/" + std::to_string(a_process) + "/task", error), end;
         !error && task != end; task.increment(error)) {
        threads.push_back(static_cast<pid_t>(std::stol(task->path().filename().string())));
    }
    return threads;
}

// The state letter of /proc/<pid>/task/<tid>/stat ("<tid> (<name>) <state> ...",
// the name may hold anything); '\0' where it cannot be read.
char stateOf(std::string const& a_task) {
    std::ifstream stat(a_task + "/stat");
    std::string line;
    std::getline(stat, line);
    std::string::size_type const name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : '\0';
}

}  // namespace

ThreadTurns::ThreadTurns(pid_t a_process, pid_t a_thread) : m_process(a_process), m_thread(a_thread) {
    look();
    for (auto& [id, thread] : m_threads) {
        thread.first = thread.last;
        m_known = true;
    }
}

bool ThreadTurns::look() {
    bool worked = false;
    std::vector<pid_t> const threads = m_thread != 0 ? std::vector<pid_t>{m_thread} : threadsOf(m_process);
    std::set<pid_t> seen;
    for (pid_t const id : threads) {
        std::string const task = "/proc/" + std::to_string(m_process) + "/task/" + std::to_string(id);
        std::ifstream schedstat(task + "/schedstat");
        Account account;
        if (!(schedstat >> account.ran >> account.waited >> account.turns)) {
            continue;  // ended meanwhile, or no account kept
        }
        char const state = stateOf(task);
        worked = worked || state == 'R' || state == 'D';
        auto const known = m_threads.find(id);
        worked = worked || known == m_threads.end() || known->second.last != account;
        Thread& thread = m_threads[id];
        thread.last = account;
        thread.seen = true;
        seen.insert(id);
    }
    for (auto& [id, thread] : m_threads) {
        if (thread.seen && seen.count(id) == 0) {
            thread.seen = false;
            worked = true;  // it ended
        }
    }
    return worked;
}

double ThreadTurns::waitedSeconds() const {
    std::uint64_t waited = 0;
    for (auto const& [id, thread] : m_threads) {
        waited += thread.last.waited - thread.first.waited;
    }
    return static_cast<double>(waited) * 1e-9;
}

}  // namespace testSupport
