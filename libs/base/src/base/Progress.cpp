#include "base/Progress.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace base {

namespace {

// The living activities and written files, each newest first. Never
// destroyed: activities may end while the process exits.
struct Activities {
    std::mutex mutex;
    Progress::Activity* newest = nullptr;
    Progress::WrittenFile* newestFile = nullptr;
    std::uint64_t nmbBegun = 0;  // activities and written files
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

// The size of the file open on the descriptor as this system knows it, -1
// when it cannot be told. A network file system's server is not asked: its
// answer may never come.
std::int64_t sizeOf(int a_descriptor) {
    struct statx status {};
    if (::statx(a_descriptor, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_SIZE, &status) == 0) {
        return (status.stx_mask & STATX_SIZE) != 0 ? static_cast<std::int64_t>(status.stx_size) : -1;
    }
    struct stat old {};
    return errno == ENOSYS && ::fstat(a_descriptor, &old) == 0 ? static_cast<std::int64_t>(old.st_size) : -1;
}

// Whether a reading of an entry seen in both looks grew; both sorted by serial.
bool anyGrew(std::vector<std::pair<std::uint64_t, std::int64_t>> const& a_last,
             std::vector<std::pair<std::uint64_t, std::int64_t>> const& a_now) {
    for (auto last = a_last.begin(), now = a_now.begin(); last != a_last.end() && now != a_now.end();) {
        if (last->first < now->first) {
            ++last;
        } else if (now->first < last->first) {
            ++now;
        } else if (now->second > last->second) {
            return true;
        } else {
            ++last;
            ++now;
        }
    }
    return false;
}

}  // namespace

// Adds entries to and removes them from the lists of living ones, with the
// mutex held; each entry gets the next serial.
struct Progress::Lists {
    template <class Entry>
    static void enter(Entry* a_entry, Entry*& a_newest, std::uint64_t& a_nmbBegun) {
        a_entry->m_serial = ++a_nmbBegun;
        a_entry->m_previous = a_newest;
        if (a_entry->m_previous != nullptr) {
            a_entry->m_previous->m_next = a_entry;
        }
        a_newest = a_entry;
    }

    template <class Entry>
    static void leave(Entry* a_entry, Entry*& a_newest) {
        if (a_entry->m_next != nullptr) {
            a_entry->m_next->m_previous = a_entry->m_previous;
        } else {
            a_newest = a_entry->m_previous;
        }
        if (a_entry->m_previous != nullptr) {
            a_entry->m_previous->m_next = a_entry->m_next;
        }
    }
};

Progress::Activity::Activity(std::string a_description)
    : m_description(std::move(a_description)), m_clock(), m_previous(nullptr), m_next(nullptr) {
    m_hasClock = ::pthread_getcpuclockid(::pthread_self(), &m_clock) == 0;
    Activities& all = activities();
    {
        std::lock_guard<std::mutex> const lock(all.mutex);
        Lists::enter(this, all.newest, all.nmbBegun);
    }
    mark();
}

Progress::Activity::~Activity() {
    Activities& all = activities();
    {
        std::lock_guard<std::mutex> const lock(all.mutex);
        Lists::leave(this, all.newest);
    }
    mark();
}

Progress::WrittenFile::WrittenFile(int a_descriptor)
    : m_descriptor(a_descriptor), m_serial(0), m_previous(nullptr), m_next(nullptr) {
    Activities& all = activities();
    std::lock_guard<std::mutex> const lock(all.mutex);
    Lists::enter(this, all.newestFile, all.nmbBegun);
}

Progress::WrittenFile::~WrittenFile() {
    Activities& all = activities();
    std::lock_guard<std::mutex> const lock(all.mutex);
    Lists::leave(this, all.newestFile);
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
    Readings times;
    Readings sizes;
    {
        Activities& all = activities();
        // Held while the clocks and sizes are read: a thread whose activity
        // is listed has not ended, a listed descriptor is not closed.
        std::lock_guard<std::mutex> const lock(all.mutex);
        for (Activity const* activity = all.newest; activity != nullptr; activity = activity->m_previous) {
            if (activity->m_hasClock) {
                times.emplace_back(activity->m_serial, nanoseconds(activity->m_clock));
            }
        }
        for (WrittenFile const* file = all.newestFile; file != nullptr; file = file->m_previous) {
            sizes.emplace_back(file->m_serial, sizeOf(file->m_descriptor));
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(sizes.begin(), sizes.end());
    // Activities begin and end with a mark: only the times of those seen
    // last time are compared, and so are the sizes of files.
    bool const advanced = nmbMarks != m_nmbMarks || anyGrew(m_times, times) || anyGrew(m_sizes, sizes);
    m_nmbMarks = nmbMarks;
    m_times = std::move(times);
    m_sizes = std::move(sizes);
    return advanced;
}

}  // namespace base
