#include "base/Interruption.h"

#include <atomic>
#include <csignal>

#include "base/TemporaryFile.h"
#include "base/keyboard.h"

namespace base {

namespace {

// Written by the handler: lock-free, so safe in a signal handler.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int a_signal) {
    int expected = 0;
    if (g_signal.compare_exchange_strong(expected, a_signal)) {
        return;
    }
    // The second one: clean up and end with the signal's default action.
    TemporaryFile::removeAllOnSignal();
    keyboard::restoreTerminal();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(a_signal, &defaultAction, nullptr);
    ::raise(a_signal);
}

}  // namespace

void Interruption::installHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep file work intact.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int Interruption::getSignal() { return g_signal.load(); }

void Interruption::request(int a_signal) {
    int expected = 0;
    g_signal.compare_exchange_strong(expected, a_signal);
}

void Interruption::reset() { g_signal.store(0); }

}  // namespace base
