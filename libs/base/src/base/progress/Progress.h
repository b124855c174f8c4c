#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace base {

namespace detail {
inline std::atomic<std::uint64_t> g_nmbProgressMarks{0};
}  // namespace detail

// The signs that a program still works on its way out, whatever share of a
// processor it gets, and what it is doing: base::Interruption watches them in
// a program asked to stop, and ends one that shows none for a while.
//
// Progress is a mark (a coarse step done: a block written, a job translated
// back, a poll of a search that winds down), an activity begun or ended, a
// thread that works while it does an activity (it uses processor time, or is
// ready to run and waits for a processor, however long a loaded machine makes
// it wait), or the growth of a file being written. A thread that stands in a
// call that does not return shows none of these.
class Progress {
public:
    // A relaxed increment of one counter: cheap, but meant for coarse steps,
    // not for inner loops.
    static void mark() noexcept { detail::g_nmbProgressMarks.fetch_add(1, std::memory_order_relaxed); }

    // While one lives, the thread that made it does the work it names, such as
    // "writing the response to 'response.xml'" (or work it does not name, with
    // ""): that thread working counts as progress. They nest,
    // also across threads; the one begun last that names its work names what
    // the program does. Made and destroyed on one thread. Every thread that
    // works for a run does its work inside one, never a thread that only
    // polls or waits.
    class Activity {
    public:
        explicit Activity(std::string a_description);
        ~Activity();
        Activity(Activity const&) = delete;
        Activity& operator=(Activity const&) = delete;

    private:
        friend class Progress;
        std::string m_description;
        pid_t m_thread;     // the kernel's id of the thread
        clockid_t m_clock;  // the processor time of the thread
        bool m_hasClock;
        std::uint64_t m_serial;
        Activity* m_previous;  // the living ones, newest first
        Activity* m_next;
    };

    // While one lives, the growth of the file open on the descriptor counts
    // as progress: a write that the kernel holds while a slow disk catches up
    // returns no mark for a long time, but the file grows meanwhile. Made once
    // the file is open and destroyed before its descriptor is closed.
    class WrittenFile {
    public:
        explicit WrittenFile(int a_descriptor);
        ~WrittenFile();
        WrittenFile(WrittenFile const&) = delete;
        WrittenFile& operator=(WrittenFile const&) = delete;

    private:
        friend class Progress;
        int m_descriptor;
        std::uint64_t m_serial;
        WrittenFile* m_previous;  // the living ones, newest first
        WrittenFile* m_next;
    };

    // What the program does: the description of the activity begun last of
    // those that live and name their work, or "" when none does.
    static std::string describe();

    // Tells whether the program made progress between two looks. A look
    // allocates nothing once the lists it keeps have grown to the number of
    // activities and files, and never waits for the threads it looks at.
    class Observer {
    public:
        Observer();  // takes the first look
        bool look();

    private:
        struct Reading {
            std::uint64_t serial;  // of the activity or written file
            std::int64_t amount;   // processor time (ns), or size (bytes); -1 where unknown
            std::int64_t waited;   // time ready to run but without a processor (ns); -1 where unknown
        };
        using Readings = std::vector<Reading>;
        std::uint64_t m_nmbMarks;
        Readings m_times;  // of the activities, by serial
        Readings m_sizes;  // of the written files, by serial
        Readings m_newTimes;  // those of a look in progress
        Readings m_newSizes;
    };

private:
    struct Lists;  // of the living activities and written files
};

}  // namespace base
