#include "base/run/Interruption.h"

#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/signalfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/log/core/core.hpp>

#include "base/core/Logger.h"
#include "base/core/stringtools.h"
#include "base/files/TemporaryFile.h"
#include "base/progress/Progress.h"
#include "base/run/keyboard.h"

namespace base {

namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_nmbStoppable{0};
std::atomic<bool> g_resultSaved{false};
// Set once the program is being ended by a signal.
std::atomic<bool> g_endingBySignal{false};

// A stop signal is taken (removed from the pending ones) only under this
// lock, and what it does is decided there, so that the end of the run
// (Interruption::signalAtEnd) finds each signal that arrived before it either
// pending or decided upon. Never destroyed: signals come while the process
// exits.
std::mutex& takingMutex() {
    static std::mutex* const instance = new std::mutex;
    return *instance;
}

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// Takes a stop signal that has arrived, held back as all of them are; 0 when
// none has. Called with takingMutex() held.
int takePending() {
    sigset_t const signals = stopSignals();
    timespec const none{0, 0};
    for (;;) {
        int const signal = ::sigtimedwait(&signals, nullptr, &none);
        if (signal > 0) {
            return signal;
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

// Claims the end of the program by a signal: true for the first caller only,
// which then ends it (endBySignal).
bool claimTheEnd() { return !g_endingBySignal.exchange(true); }

// For a thread that must not go on while the program is ended by a signal.
[[noreturn]] void awaitTheEnd() {
    for (;;) {
        ::pause();
    }
}

// Asks the scheduler for short turns for a thread of the process (0: the
// calling one) that runs seldom and briefly (the signal thread, the
// messengers, every thread as the process ends): on a core shared with busy
// threads, a thread at a low priority whose turns are short is let run within
// milliseconds of waking, where one with the default turns waits for a large
// part of a second each time, though its share of the processor stays as it
// was. Best effort: a system without such turns keeps its own.
void askForShortTurns(pid_t a_thread = 0) {
    // The first version of the system's struct sched_attr, which the C
    // library does not declare.
    struct {
        std::uint32_t size;
        std::uint32_t sched_policy;
        std::uint64_t sched_flags;
        std::int32_t sched_nice;
        std::uint32_t sched_priority;
        std::uint64_t sched_runtime;
        std::uint64_t sched_deadline;
        std::uint64_t sched_period;
    } attributes{};
    attributes.size = sizeof attributes;
    attributes.sched_policy = SCHED_OTHER;
    errno = 0;
    int const nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(a_thread));
    if (errno != 0) {
        return;
    }
    attributes.sched_nice = nice;
    attributes.sched_runtime = 100000;  // ns, the shortest turn asked for
    ::syscall(SYS_sched_setattr, a_thread, &attributes, 0);
}

// Each thread of the process must run once more to end with it.
void askForShortTurnsEverywhere() {
    DIR* const tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return;
    }
    while (dirent const* const task = ::readdir(tasks)) {
        if (task->d_name[0] != '.') {
            askForShortTurns(static_cast<pid_t>(std::atoi(task->d_name)));
        }
    }
    ::closedir(tasks);
}

// Ends the process by the signal, with its default action: the signal is
// let through to the calling thread only, held back everywhere else.
[[noreturn]] void terminateBy(int a_signal) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(a_signal, &defaultAction, nullptr);
    sigset_t signal;
    sigemptyset(&signal);
    sigaddset(&signal, a_signal);
    ::pthread_sigmask(SIG_UNBLOCK, &signal, nullptr);
    askForShortTurnsEverywhere();
    ::raise(a_signal);
    std::_Exit(Interruption::getExitCode(a_signal));
}

using Clock = std::chrono::steady_clock;

// After a first stop signal the program ends by itself; when it has made no
// progress for this long, it is ended as by a second signal.
constexpr Clock::duration GRACE_PERIOD = std::chrono::seconds(5);
constexpr std::chrono::milliseconds SAMPLE_PERIOD{100};
// The last things of a program ended by a signal (its standard output
// written out, why it ends said) are waited for as long as a thread that
// does them is runnable, however long it waits for a processor; one that
// stands in a call (a full pipe, a hung file, a lock) is given up on once it
// has done so for this long.
constexpr Clock::duration MESSAGE_BLOCKED_PERIOD = std::chrono::seconds(1);
// ... and one that never ends, at the latest after this long.
constexpr Clock::duration MESSAGE_PERIOD = std::chrono::seconds(30);
constexpr std::chrono::milliseconds MESSAGE_SAMPLE_PERIOD{20};

// What the watch of a stopping program saw last.
struct Watched {
    Progress::Observer progress;
    Clock::time_point lastProgress = Clock::now();
};

// Looks at the program; true when the grace period has passed without
// progress. Progress is what base::Progress sees (marks, activities begun or
// ended, a thread doing an activity that uses processor time or is ready to
// run and waits for a processor, the growth of a file being written, as while
// a slow disk holds a write) or a save that syncs its file
// (base::TemporaryFile), however little processor time the program gets.
// A program blocked in a call that does not return (the open of a FIFO, a
// write to a full pipe, a hung network file system) shows none of these.
bool madeNoProgressTooLong(Watched& a_watched) {
    Clock::time_point const now = Clock::now();
    if (a_watched.progress.look() || TemporaryFile::isSyncing()) {
        a_watched.lastProgress = now;
    }
    return now - a_watched.lastProgress >= GRACE_PERIOD;
}

// A thread that does one of the last things of a program ended by a signal
// (writes out standard output, says why on standard error or in the log), so
// that one that stands still (a full pipe, a hung file, a lock of the log or
// of standard output) keeps no other from its work nor the program from its
// end. It is started with the handlers and sleeps until then: a thread
// started on a loaded core at a low priority may wait long for its first
// turn, while a sleeper that is woken runs soon. Never destroyed: it may be
// asked while the process exits.
class Messenger {
public:
    void start() {
        try {
            std::thread([this] { run(); }).detach();
            m_started = true;
        } catch (std::exception const&) {
            // No thread: nothing done there.
        }
    }

    // Has the task done on the thread. Once.
    void ask(void (*a_task)()) {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_task = a_task;
        m_asked = true;
        m_changed.notify_all();
    }

    // Waits until the task is done, as long as the thread runs or waits for
    // a processor (see MESSAGE_BLOCKED_PERIOD and MESSAGE_PERIOD).
    void await() {
        if (!m_started) {
            return;
        }
        Clock::time_point const start = Clock::now();
        Clock::time_point lastRunnable = start;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_changed.wait_for(lock, MESSAGE_SAMPLE_PERIOD, [this] { return m_done; })) {
            lock.unlock();
            Clock::time_point const now = Clock::now();
            if (isRunnable()) {
                lastRunnable = now;
            }
            if (now - lastRunnable >= MESSAGE_BLOCKED_PERIOD || now - start >= MESSAGE_PERIOD) {
                return;
            }
            lock.lock();
        }
    }

private:
    void run() {
        m_thread.store(static_cast<pid_t>(::syscall(SYS_gettid)));
        askForShortTurns();
        void (*task)() = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_asked; });
            task = m_task;
        }
        task();
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }

    // Whether the thread runs or waits for a processor (state R), or has not
    // begun yet; false when it sleeps or stands in a call.
    bool isRunnable() const {
        pid_t const thread = m_thread.load();
        if (thread == 0) {
            return true;
        }
        std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
        std::string line;
        std::getline(stat, line);
        // "<tid> (<name>) <state> ...": the name may hold anything.
        std::string::size_type const name = line.rfind(')');
        return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'R';
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;  // asked or done
    void (*m_task)() = nullptr;
    bool m_started = false;  // set before any signal is taken
    bool m_asked = false;
    bool m_done = false;
    std::atomic<pid_t> m_thread{0};
};

// The line on standard error that says why the program is ended.
void writeStoppedLine(std::string const& a_text) {
    std::string const line = stringtools::oneLine(a_text) + "\n";
    [[maybe_unused]] ssize_t const written = ::write(STDERR_FILENO, line.data(), line.size());
}

// The error record that says it, in every sink but those on standard error
// (base::log::writeReportRecord), which have the line.
void writeStoppedRecord(std::string const& a_text) {
    if (log::isSetUp()) {
        log::writeReportRecord(getLogger(), stringtools::oneLine(a_text));
    }
}

// The signal that ends the program, and why it ends (empty: the signal
// stopped it, Interruption::describeStop), set by the thread that ends it
// before it asks the messengers. Never destroyed.
std::atomic<int> g_endSignal{0};
std::string& endReason() {
    static std::string* const instance = new std::string;
    return *instance;
}

std::string whyItEnds() {
    return endReason().empty() ? Interruption::describeStop(g_endSignal.load()) : endReason();
}

// How many destinations have not been told yet.
std::atomic<int> g_nmbUnsaid{2};
// Whether a thread has taken on the line on standard error.
std::atomic<bool> g_lineTaken{false};

// The messenger that says why last ends the program at once: the thread that
// ends it, on a loaded core, may wait long for its turn to see it.
void saidWhyItEnds() {
    if (g_nmbUnsaid.fetch_sub(1) == 1) {
        terminateBy(g_endSignal.load());
    }
}

void sayTheLine() {
    writeStoppedLine(whyItEnds());
    saidWhyItEnds();
}

void sayTheRecord() {
    writeStoppedRecord(whyItEnds());
    saidWhyItEnds();
}

// Writes out what the program printed on standard output and C stdio still
// holds (std::cout passes its text straight on to it), then says the line
// after it (last where both go to one terminal), unless the thread that ends
// the program had it said elsewhere meanwhile.
void writeOutAndSayTheLine() {
    std::fflush(stdout);
    if (!g_lineTaken.exchange(true)) {
        sayTheLine();
    }
}

Messenger& outputMessenger() {
    static Messenger* const instance = new Messenger;
    return *instance;
}

Messenger& lineMessenger() {
    static Messenger* const instance = new Messenger;
    return *instance;
}

Messenger& recordMessenger() {
    static Messenger* const instance = new Messenger;
    return *instance;
}

// Ends the program by the signal, for the thread that claimed its end
// (claimTheEnd): removes the files of saves in progress (waiting for a commit
// in progress), restores the terminal, then has what the program printed
// written out and why it ends said once on each destination: a_why, or that
// the signal stopped it and what it saved (Interruption::describeStop, said
// from the files saved once no save can be completed any more). Where
// standard output stands still, the line is said without it; a messenger
// that stands still is given up on, so that the program ends all the same.
[[noreturn]] void endBySignal(int a_signal, std::string const& a_why) {
    TemporaryFile::removeAllOnSignal();
    keyboard::restoreTerminal();
    g_endSignal.store(a_signal);
    endReason() = a_why;
    recordMessenger().ask(sayTheRecord);
    outputMessenger().ask(writeOutAndSayTheLine);
    outputMessenger().await();
    if (!g_lineTaken.exchange(true)) {
        lineMessenger().ask(sayTheLine);
        lineMessenger().await();
    }
    recordMessenger().await();
    terminateBy(a_signal);
}

// Says once on each destination that the program is ended for making no
// progress and what it was doing, and ends it.
[[noreturn]] void endForNoProgress(int a_signal) {
    std::string const activity = Progress::describe();
    std::string const text =
        std::string("Stopped by ") + Interruption::getSignalName(a_signal) + ": " +
        (activity.empty() ? std::string("the program") : activity) + " made no progress for " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(GRACE_PERIOD).count()) +
        (g_resultSaved.load() ? " s; the result was saved." : " s; the result was not saved.");
    bool claimed = false;
    {
        std::lock_guard<std::mutex> const lock(takingMutex());
        claimed = claimTheEnd();
    }
    if (claimed) {
        endBySignal(a_signal, text);
    }
    awaitTheEnd();
}

// Waits until a stop signal has arrived, for at most the period (-1: for as
// long as it takes). Without a descriptor for the signals, it looks again
// after a sample period.
void awaitSignal(int a_descriptor, int a_milliseconds) {
    if (a_descriptor < 0) {
        std::this_thread::sleep_for(SAMPLE_PERIOD);
        return;
    }
    pollfd signals{a_descriptor, POLLIN, 0};
    ::poll(&signals, 1, a_milliseconds);
}

// The thread of the signals: a_descriptor tells that one has arrived
// (signalfd), without taking it.
void receiveSignals(int a_descriptor) {
    askForShortTurns();
    int first = 0;  // the signal that asked to stop
    std::unique_ptr<Watched> watched;
    for (;;) {
        awaitSignal(a_descriptor, first == 0 ? -1 : static_cast<int>(SAMPLE_PERIOD.count()));
        int signal = 0;
        bool endsAtOnce = false;
        bool claimed = false;
        {
            std::lock_guard<std::mutex> const lock(takingMutex());
            signal = takePending();
            if (signal != 0) {
                int expected = 0;
                endsAtOnce = signal == SIGHUP || g_nmbStoppable.load() == 0 ||
                             !g_signal.compare_exchange_strong(expected, signal);
                claimed = endsAtOnce && claimTheEnd();
            }
        }
        if (claimed) {
            endBySignal(signal, "");
        }
        if (endsAtOnce) {
            awaitTheEnd();
        }
        if (signal != 0) {
            first = signal;
            watched = std::make_unique<Watched>();
        } else if (first != 0 && madeNoProgressTooLong(*watched)) {
            endForNoProgress(first);
        }
    }
}

// The last handler of the exit that a signal may meet (registered with the
// handlers, it runs after those registered later): a signal that has arrived
// by now ends the program with it; the program being ended by one already
// ends by that.
void endAtExit() {
    int signal = 0;
    bool claimed = false;
    {
        std::lock_guard<std::mutex> const lock(takingMutex());
        signal = takePending();
        claimed = signal != 0 && claimTheEnd();
    }
    if (claimed) {
        endBySignal(signal, "");
    }
    if (g_endingBySignal.load()) {
        awaitTheEnd();
    }
}

}  // namespace

void Interruption::installHandlers() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        sigset_t const signals = stopSignals();
        ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        // Tells when one has arrived; without it, the thread looks now and then.
        int const descriptor = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        std::atexit(endAtExit);
        // Never ends: the main thread works for the program until the process
        // ends, also as it exits once main has returned.
        static Progress::Activity const* const mainThread = new Progress::Activity("");
        static_cast<void>(mainThread);
        outputMessenger().start();
        lineMessenger().start();
        recordMessenger().start();
        std::thread(receiveSignals, descriptor).detach();
    });
}

char const* Interruption::getSignalName(int a_signal) {
    switch (a_signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

int Interruption::getSignal() { return g_signal.load(); }

void Interruption::request(int a_signal) {
    int expected = 0;
    g_signal.compare_exchange_strong(expected, a_signal);
}

void Interruption::reset() { g_signal.store(0); }

std::string Interruption::describeStop(int a_signal) {
    std::vector<boost::filesystem::path> const saved = TemporaryFile::getSavedFiles();
    std::string const stopped = std::string("Stopped by ") + getSignalName(a_signal) + "; ";
    if (saved.empty()) {
        return stopped + "nothing was saved.";
    }
    std::string const first = "'" + saved.front().string() + "'";
    if (saved.size() == 1) {
        return stopped + "saved " + first + ".";
    }
    return stopped + "saved " + std::to_string(saved.size()) + " files (" + first + " and " +
           std::to_string(saved.size() - 1) + " more).";
}

int Interruption::signalAtEnd() {
    bool ending = false;
    int signal = 0;
    {
        std::lock_guard<std::mutex> const lock(takingMutex());
        // Arrived as the work ended: the first one stopped the run.
        for (int pending = takePending(); pending != 0; pending = takePending()) {
            int expected = 0;
            g_signal.compare_exchange_strong(expected, pending);
        }
        ending = g_endingBySignal.load();
        signal = g_signal.load();
    }
    if (ending) {
        awaitTheEnd();
    }
    return signal;
}

bool Interruption::removeUnlessEnding(std::function<void()> const& a_removal) {
    std::lock_guard<std::mutex> const lock(takingMutex());
    if (g_endingBySignal.load()) {
        return false;
    }
    a_removal();
    return true;
}

void Interruption::noteResultSaved() { g_resultSaved.store(true); }

Interruption::Stoppable::Stoppable() : m_activity("") {
    if (g_nmbStoppable.fetch_add(1) == 0) {
        g_resultSaved.store(false);
    }
}

Interruption::Stoppable::~Stoppable() { g_nmbStoppable.fetch_sub(1); }

}  // namespace base
