#include "base/Progress.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>

namespace base {

namespace {

// The living activities, newest first. Never destroyed: activities may end
// while the process exits.
struct Activities {
    std::mutex mutex;
    Progress::Activity* newest = nullptr;
    std::uint64_t nmbBegun = 0;
};

Activities& activities() {
    static Activities* const instance = new Activities;
    return *instance;
}

std::int64_t nanoseconds(clockid_t a_clock) {
    timespec time{};
    if (::clock_gettime(a_clock, &time) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

Progress::Activity::Activity(std::string a_description)
    : m_description(std::move(a_description)), m_clock(), m_previous(nullptr), m_next(nullptr) {
    m_hasClock = ::pthread_getcpuclockid(::pthread_self(), &m_clock) == 0;
    Activities& all = activities();
    {
        std::lock_guard<std::mutex> const lock(all.mutex);
        m_serial = ++all.nmbBegun;
        m_previous = all.newest;
        if (m_previous != nullptr) {
            m_previous->m_next = this;
        }
        all.newest = this;
    }
    mark();
}

Progress::Activity::~Activity() {
    Activities& all = activities();
    {
        std::lock_guard<std::mutex> const lock(all.mutex);
        if (m_next != nullptr) {
            m_next->m_previous = m_previous;
        } else {
            all.newest = m_previous;
        }
        if (m_previous != nullptr) {
            m_previous->m_next = m_next;
        }
    }
    mark();
}

std::string Progress::describe() {
    Activities& all = activities();
    std::lock_guard<std::mutex> const lock(all.mutex);
    for (Activity const* activity = all.newest; activity != nullptr; activity = activity->m_previous) {
        if (!activity->m_description.empty()) {
            return activity->m_description;
        }
    }
    return std::string();
}

Progress::Observer::Observer() : m_nmbMarks(0) { look(); }

bool Progress::Observer::look() {
    std::uint64_t const nmbMarks = detail::g_nmbProgressMarks.load(std::memory_order_relaxed);
    std::vector<std::pair<std::uint64_t, std::int64_t>> times;
    {
        Activities& all = activities();
        // Held while the clocks are read: a thread whose activity is listed
        // has not ended.
        std::lock_guard<std::mutex> const lock(all.mutex);
        for (Activity const* activity = all.newest; activity != nullptr; activity = activity->m_previous) {
            if (activity->m_hasClock) {
                times.emplace_back(activity->m_serial, nanoseconds(activity->m_clock));
            }
        }
    }
    std::sort(times.begin(), times.end());
    // Activities begin and end with a mark: only the times of those seen
    // last time are compared.
    bool advanced = nmbMarks != m_nmbMarks;
    for (auto last = m_times.begin(), now = times.begin(); !advanced && last != m_times.end() && now != times.end();) {
        if (last->first < now->first) {
            ++last;
        } else if (now->first < last->first) {
            ++now;
        } else {
            advanced = now->second > last->second;
            ++last;
            ++now;
        }
    }
    m_nmbMarks = nmbMarks;
    m_times = std::move(times);
    return advanced;
}

}  // namespace base
