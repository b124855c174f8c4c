#include "base/Interruption.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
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

[[noreturn]] void endBySignal(int a_signal) {
    g_endingBySignal.store(true);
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
// The message of a program ended for making no progress is waited for this
// long at most: its standard error or its log may be what it stands in.
constexpr std::chrono::milliseconds MESSAGE_PERIOD{1000};

// What the watch of a stopping program saw last.
struct Watched {
    Progress::Observer progress;
    Clock::time_point lastProgress = Clock::now();
};

// Looks at the program; true when the grace period has passed without
// progress. Progress is what base::Progress sees (marks, activities begun or
// ended, processor time of a thread doing an activity) or a save that syncs
// its file (base::TemporaryFile), however little processor time the program
// gets. A program blocked in a call that does not return (the open of a FIFO,
// a write to a full pipe, a hung network file system) shows none of these.
bool madeNoProgressTooLong(Watched& a_watched) {
    Clock::time_point const now = Clock::now();
    if (a_watched.progress.look() || TemporaryFile::isSyncing()) {
        a_watched.lastProgress = now;
    }
    return now - a_watched.lastProgress >= GRACE_PERIOD;
}

// Says once, as an error record and on standard error (once where the log
// goes there), that the program is ended and what it was doing. On a thread
// of its own, waited for a while at most.
void sayStopped(int a_signal) {
    std::string const activity = Progress::describe();
    auto const text = std::make_shared<std::string>(
        std::string("Stopped by ") + Interruption::getSignalName(a_signal) + ": " +
        (activity.empty() ? std::string("the program") : activity) + " made no progress for " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(GRACE_PERIOD).count()) +
        (g_resultSaved.load() ? " s; the result was saved." : " s; the result was not saved."));
    auto const said = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread([text, said] {
            try {
                if (log::isSetUp()) {
                    BASE_LOG(getLogger(), error) << *text;
                    boost::log::core::get()->flush();
                }
            } catch (...) {
                // Said on standard error all the same.
            }
            if (!log::reachesStandardError()) {
                std::string const line = *text + "\n";
                [[maybe_unused]] ssize_t const written = ::write(STDERR_FILENO, line.data(), line.size());
            }
            said->store(true);
        }).detach();
    } catch (std::exception const&) {
        return;  // no thread: ended without a word
    }
    Clock::time_point const deadline = Clock::now() + MESSAGE_PERIOD;
    while (!said->load() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void receiveSignals(sigset_t a_signals) {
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
                    sayStopped(first);
                    endBySignal(first);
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
