#include "base/progress/Progress.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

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

// Reads a small file of /proc of this process into the buffer, ended by a
// zero; its length, -1 when it cannot be read. The kernel makes it up as it is
// read: no call waits for the thread it tells of.
ssize_t readProcFile(char const* a_path, char (&a_buffer)[256]) {
    int const descriptor = ::open(a_path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    ssize_t length;
    do {
        length = ::read(descriptor, a_buffer, sizeof a_buffer - 1);
    } while (length < 0 && errno == EINTR);
    ::close(descriptor);
    a_buffer[length > 0 ? length : 0] = '\0';
    return length;
}

// The time the thread has spent ready to run but waiting for a processor (ns),
// the second figure of its schedstat; -1 when it cannot be told. The kernel
// adds a wait to it once the thread gets a processor, not while it waits.
std::int64_t waitedForAProcessor(pid_t a_thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(a_thread));
    char text[256];
    if (readProcFile(path, text) <= 0) {
        return -1;
    }
    char const* figure = std::strchr(text, ' ');
    if (figure == nullptr || *++figure < '0' || *figure > '9') {
        return -1;
    }
    std::int64_t waited = 0;
    for (; *figure >= '0' && *figure <= '9'; ++figure) {
        waited = waited * 10 + (*figure - '0');
    }
    return waited;
}

// Whether the thread runs or is ready to run, waiting for a processor (state
// R); false when it sleeps, stands in a call, or cannot be told.
bool isRunnable(pid_t a_thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(a_thread));
    char text[256];
    ssize_t const length = readProcFile(path, text);
    // "<id> (<name>) <state> ...": the name may hold anything, the rest no ')'.
    char const* const name = length > 0 ? static_cast<char const*>(::memrchr(text, ')', length)) : nullptr;
    return name != nullptr && name + 2 < text + length && name[2] == 'R';
}

// Whether a reading of an entry seen in both looks grew; both sorted by serial.
template <class Reading>
bool anyGrew(std::vector<Reading> const& a_last, std::vector<Reading> const& a_now) {
    for (auto last = a_last.begin(), now = a_now.begin(); last != a_last.end() && now != a_now.end();) {
        if (last->serial < now->serial) {
            ++last;
        } else if (now->serial < last->serial) {
            ++now;
        } else if ((last->amount >= 0 && now->amount > last->amount) ||
                   (last->waited >= 0 && now->waited > last->waited)) {
            return true;
        } else {
            ++last;
            ++now;
        }
    }
    return false;
}

template <class Reading>
bool bySerial(Reading const& a_left, Reading const& a_right) {
    return a_left.serial < a_right.serial;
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
    : m_description(std::move(a_description)), m_thread(::gettid()), m_clock(), m_previous(nullptr), m_next(nullptr) {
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
    bool runnable = false;  // a thread doing an activity runs or waits for a processor
    m_newTimes.clear();
    m_newSizes.clear();
    {
        Activities& all = activities();
        // Held while the threads and files are looked at: a thread whose
        // activity is listed has not ended (its id is no other thread's), a
        // listed descriptor is not closed.
        std::lock_guard<std::mutex> const lock(all.mutex);
        for (Activity const* activity = all.newest; activity != nullptr; activity = activity->m_previous) {
            m_newTimes.push_back({activity->m_serial, activity->m_hasClock ? nanoseconds(activity->m_clock) : -1,
                                  waitedForAProcessor(activity->m_thread)});
            // A wait is counted only once it ends: one in progress shows as the state.
            runnable = runnable || (nmbMarks == m_nmbMarks && isRunnable(activity->m_thread));
        }
        for (WrittenFile const* file = all.newestFile; file != nullptr; file = file->m_previous) {
            m_newSizes.push_back({file->m_serial, sizeOf(file->m_descriptor), -1});
        }
    }
    std::sort(m_newTimes.begin(), m_newTimes.end(), bySerial<Reading>);
    std::sort(m_newSizes.begin(), m_newSizes.end(), bySerial<Reading>);
    // Activities begin and end with a mark: only the times of those seen
    // last time are compared, and so are the sizes of files.
    bool const advanced = nmbMarks != m_nmbMarks || runnable || anyGrew(m_times, m_newTimes) ||
                          anyGrew(m_sizes, m_newSizes);
    m_nmbMarks = nmbMarks;
    std::swap(m_times, m_newTimes);
    std::swap(m_sizes, m_newSizes);
    return advanced;
}

}  // namespace base
