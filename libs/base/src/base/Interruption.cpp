#include "base/Interruption.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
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

void receiveSignals(sigset_t a_signals) {
    for (;;) {
        int signal = 0;
        if (::sigwait(&a_signals, &signal) != 0) {
            continue;
        }
        int expected = 0;
        if (signal == SIGHUP || g_nmbStoppable.load() == 0 || !g_signal.compare_exchange_strong(expected, signal)) {
            endBySignal(signal);
        }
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
