#include "base/Interruption.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/TemporaryFile.h"
#include "base/keyboard.h"

namespace base {

namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_nmbStoppable{0};

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

[[noreturn]] void endBySignal(int a_signal) {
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

using Clock = std::chrono::steady_clock;

// After a first stop signal the program ends by itself; when it has shown no
// sign of work for this long, it is ended as by a second signal.
constexpr Clock::duration GRACE_PERIOD = std::chrono::seconds(5);
constexpr std::chrono::milliseconds SAMPLE_PERIOD{100};
// Processor time of at least a tenth of the time passed counts as work:
// threads that only poll or wait use far less.
constexpr int WORK_SHARE_DIVISOR = 10;

std::chrono::nanoseconds processorTime() {
    timespec time {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// What the watch of a stopping program saw last.
struct WorkSample {
    Clock::time_point sampled = Clock::now();
    Clock::time_point lastWork = sampled;
    std::chrono::nanoseconds usedProcessorTime = processorTime();
    std::uint64_t nmbBytesSaved = TemporaryFile::getNmbBytesWritten();
};

// Takes a sample; true when the grace period has passed without work. Work
// is processor time (a search that finishes its step, a response translated
// back) or a save that writes or syncs its file (base::TemporaryFile). A
// program blocked in a call that does not return (the open of a FIFO, a
// write to a full pipe, a hung network file system) shows none of these.
bool isIdleTooLong(WorkSample& a_last) {
    Clock::time_point const now = Clock::now();
    std::chrono::nanoseconds const time = processorTime();
    std::uint64_t const nmbBytesSaved = TemporaryFile::getNmbBytesWritten();
    if ((time - a_last.usedProcessorTime) * WORK_SHARE_DIVISOR >= now - a_last.sampled ||
        nmbBytesSaved != a_last.nmbBytesSaved || TemporaryFile::isSyncing()) {
        a_last.lastWork = now;
    }
    a_last.sampled = now;
    a_last.usedProcessorTime = time;
    a_last.nmbBytesSaved = nmbBytesSaved;
    return now - a_last.lastWork >= GRACE_PERIOD;
}

void receiveSignals(sigset_t a_signals) {
    int first = 0;  // the signal that asked to stop
    WorkSample watched;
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
                if (isIdleTooLong(watched)) {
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
        watched = WorkSample();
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
        std::thread(receiveSignals, signals).detach();
    });
}

int Interruption::getSignal() { return g_signal.load(); }

void Interruption::request(int a_signal) {
    int expected = 0;
    g_signal.compare_exchange_strong(expected, a_signal);
}

void Interruption::reset() { g_signal.store(0); }

Interruption::Stoppable::Stoppable() { g_nmbStoppable.fetch_add(1); }

Interruption::Stoppable::~Stoppable() { g_nmbStoppable.fetch_sub(1); }

}  // namespace base
