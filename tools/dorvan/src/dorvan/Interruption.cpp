#include "dorvan/Interruption.h"

#include <atomic>
#include <csignal>

namespace dorvan {

namespace {

// Written by the handler: lock-free, so safe in a signal handler.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int a_signal) {
    int expected = 0;
    g_signal.compare_exchange_strong(expected, a_signal);
}

}  // namespace

void Interruption::installHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep file work intact; the handler is reset so
    // that a second signal ends the process at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int Interruption::getSignal() { return g_signal.load(); }

void Interruption::request(int a_signal) { onStopSignal(a_signal); }

void Interruption::reset() { g_signal.store(0); }

}  // namespace dorvan
