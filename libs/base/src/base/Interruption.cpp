#include "base/Interruption.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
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
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <boost/log/core/core.hpp>

#include "base/Logging.h"
#include "base/Progress.h"
#include "base/TemporaryFile.h"
#include "base/keyboard.h"

namespace base {

namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_nmbStoppable{0};
std::atomic<bool> g_resultSaved{false};
// Set once the program is being ended by a signal.
std::atomic<bool> g_endingBySignal{false};

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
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

// Called by the thread that ends the program first (the signal thread, or
// the thread that says why last); one that comes later waits for the end.
[[noreturn]] void endBySignal(int a_signal) {
    if (g_endingBySignal.exchange(true)) {
        for (;;) {
            ::pause();
        }
    }
    TemporaryFile::removeAllOnSignal();
    keyboard::restoreTerminal();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(a_signal, &defaultAction, nullptr);
    sigset_t signal;
    sigemptyset(&signal);
    sigaddset(&signal, a_signal);
    ::pthread_sigmask(SIG_UNBLOCK, &signal, nullptr);
    askForShortTurnsEverywhere();
    // Held back everywhere else: delivered to this thread, with the default action.
    ::raise(a_signal);
    std::_Exit(Interruption::getExitCode(a_signal));
}

// An exit that comes while the program is ended by a signal (its main
// thread returning once the save it waited for is complete) waits for that
// end, so that the program always ends by the signal it was sent.
void awaitAnEndBySignal() {
    while (g_endingBySignal.load()) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

using Clock = std::chrono::steady_clock;

// After a first stop signal the program ends by itself; when it has made no
// progress for this long, it is ended as by a second signal.
constexpr Clock::duration GRACE_PERIOD = std::chrono::seconds(5);
constexpr std::chrono::milliseconds SAMPLE_PERIOD{100};
// The message of a program ended for making no progress is waited for as
// long as a thread that writes it is runnable, however long it waits for a
// processor; one that stands in a call (a full pipe, a hung file, a lock) is
// given up on once it has done so for this long.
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

// A thread that says why a program is ended for making no progress on one
// destination, so that one that stands still (a full pipe, a hung file, a
// lock of the log) keeps no other from it. It is started with the handlers
// and sleeps until then: a thread started on a loaded core at a low priority
// may wait long for its first turn, while a sleeper that is woken runs soon.
// Never destroyed: it may be asked while the process exits.
class Messenger {
public:
    explicit Messenger(void (*a_write)(std::string const&)) : m_write(a_write) {}

    void start() {
        try {
            std::thread([this] { run(); }).detach();
            m_started = true;
        } catch (std::exception const&) {
            // No thread: nothing said there.
        }
    }

    // Has the text written, then a_then called on the thread.
    void ask(std::string const& a_text, void (*a_then)()) {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_text = a_text;
        m_then = a_then;
        m_asked = true;
        m_changed.notify_all();
    }

    // Waits until the text is written, as long as the thread runs or waits
    // for a processor (see MESSAGE_BLOCKED_PERIOD and MESSAGE_PERIOD).
    void await() {
        if (!m_started) {
            return;
        }
        Clock::time_point const start = Clock::now();
        Clock::time_point lastRunnable = start;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_changed.wait_for(lock, MESSAGE_SAMPLE_PERIOD, [this] { return m_said; })) {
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
        std::string text;
        void (*then)() = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_asked; });
            text = m_text;
            then = m_then;
        }
        m_write(text);
        {
            std::lock_guard<std::mutex> const lock(m_mutex);
            m_said = true;
            m_changed.notify_all();
        }
        then();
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

    void (*const m_write)(std::string const&);
    std::mutex m_mutex;
    std::condition_variable m_changed;  // asked or said
    std::string m_text;
    void (*m_then)() = nullptr;
    bool m_started = false;  // set before any signal is taken
    bool m_asked = false;
    bool m_said = false;
    std::atomic<pid_t> m_thread{0};
};

// The line on standard error that says why the program is ended.
void writeStoppedLine(std::string const& a_text) {
    std::string const line = a_text + "\n";
    [[maybe_unused]] ssize_t const written = ::write(STDERR_FILENO, line.data(), line.size());
}

// The error record that says it, in every sink but those on standard error
// (base::log::writeReportRecord), which have the line.
void writeStoppedRecord(std::string const& a_text) {
    if (log::isSetUp()) {
        log::writeReportRecord(getLogger(), a_text);
    }
}

Messenger& lineMessenger() {
    static Messenger* const instance = new Messenger(writeStoppedLine);
    return *instance;
}

Messenger& recordMessenger() {
    static Messenger* const instance = new Messenger(writeStoppedRecord);
    return *instance;
}

// The signal that ends a program for making no progress, and how many of its
// messengers have not said why yet.
std::atomic<int> g_noProgressSignal{0};
std::atomic<int> g_nmbUnsaid{2};

// The messenger that says why last ends the program at once: the signal
// thread, on a loaded core, may wait long for its turn to see it.
void saidWhyItEnds() {
    if (g_nmbUnsaid.fetch_sub(1) == 1) {
        endBySignal(g_noProgressSignal.load());
    }
}

// Says once on each destination, as a line on standard error and as an error
// record in the log's other sinks, that the program is ended and what it was
// doing, and ends it.
[[noreturn]] void endForNoProgress(int a_signal) {
    std::string const activity = Progress::describe();
    std::string const text =
        std::string("Stopped by ") + Interruption::getSignalName(a_signal) + ": " +
        (activity.empty() ? std::string("the program") : activity) + " made no progress for " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(GRACE_PERIOD).count()) +
        (g_resultSaved.load() ? " s; the result was saved." : " s; the result was not saved.");
    g_noProgressSignal.store(a_signal);
    lineMessenger().ask(text, saidWhyItEnds);
    recordMessenger().ask(text, saidWhyItEnds);
    lineMessenger().await();
    recordMessenger().await();
    endBySignal(a_signal);
}

void receiveSignals(sigset_t a_signals) {
    askForShortTurns();
    int first = 0;  // the signal that asked to stop
    std::unique_ptr<Watched> watched;
    for (;;) {
        int signal = 0;
        if (first == 0) {
            if (::sigwait(&a_signals, &signal) != 0) {
                continue;
            }
        } else {
            timespec const period{0, std::chrono::nanoseconds(SAMPLE_PERIOD).count()};
            signal = ::sigtimedwait(&a_signals, nullptr, &period);
            if (signal < 0) {
                if (madeNoProgressTooLong(*watched)) {
                    endForNoProgress(first);
                }
                continue;
            }
        }
        int expected = 0;
        if (signal == SIGHUP || g_nmbStoppable.load() == 0 || !g_signal.compare_exchange_strong(expected, signal)) {
            endBySignal(signal);
        }
        first = signal;
        watched = std::make_unique<Watched>();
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
        std::atexit(awaitAnEndBySignal);
        // Never ends: the main thread works for the program until the process
        // ends, also as it exits once main has returned.
        static Progress::Activity const* const mainThread = new Progress::Activity("");
        static_cast<void>(mainThread);
        lineMessenger().start();
        recordMessenger().start();
        std::thread(receiveSignals, signals).detach();
    });
}

char const* Interruption::getSignalName(int a_signal) {
    switch (a_signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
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

void Interruption::noteResultSaved() { g_resultSaved.store(true); }

Interruption::Stoppable::Stoppable() : m_activity("") {
    if (g_nmbStoppable.fetch_add(1) == 0) {
        g_resultSaved.store(false);
    }
}

Interruption::Stoppable::~Stoppable() { g_nmbStoppable.fetch_sub(1); }

}  // namespace base
