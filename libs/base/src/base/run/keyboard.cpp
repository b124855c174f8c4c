#include "base/run/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace base::keyboard {

namespace {

// Read by the signal handlers, so plain data that is set before they are
// installed.
struct termios g_savedSettings {};
volatile std::sig_atomic_t g_terminalSwitched = 0;

constexpr int RESTORED_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGTERM};

enum class InputKind { Unknown, Terminal, Other };

struct State {
    InputKind kind = InputKind::Unknown;
    bool handlersInstalled = false;
    bool endOfInput = false;
    bool hasLookahead = false;
    char lookahead = '\0';
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

// SIGTTOU is held back, so that a process that has been moved to the
// background is not stopped by restoring on its way out.
void restoreTerminal() {
    if (g_terminalSwitched != 0) {
        sigset_t held;
        sigset_t previous;
        sigemptyset(&held);
        sigaddset(&held, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &held, &previous);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedSettings);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        g_terminalSwitched = 0;
    }
}

namespace {

void restoreAtExit() { restoreTerminal(); }

void restoreOnSignal(int a_signal) {
    restoreTerminal();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(a_signal, &defaultAction, nullptr);
    // Delivered with the default action once this handler returns.
    ::raise(a_signal);
}

void installRestoreHandlers() {
    std::atexit(restoreAtExit);
    for (int const signalNumber : RESTORED_SIGNALS) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;  // ignored, or the program's own handler
        }
        struct sigaction action {};
        action.sa_handler = restoreOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

// A terminal that is not the controlling one has no job control: reading it
// and changing its settings never stop the process.
bool isForeground() {
    pid_t const foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == ::getpgrp();
}

// Switches a terminal in the foreground to unbuffered input without echo,
// once. Returns false while the process is in the background.
bool prepareTerminal(State& a_state) {
    if (g_terminalSwitched != 0) {
        return true;
    }
    if (!isForeground()) {
        return false;
    }
    struct termios settings {};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) {
        return true;  // read it as it is
    }
    g_savedSettings = settings;
    settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (!a_state.handlersInstalled) {
        installRestoreHandlers();
        a_state.handlersInstalled = true;
    }
    g_terminalSwitched = 1;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) {
        g_terminalSwitched = 0;
    }
    return true;
}

// Whether input may be read now: always for other input, for a terminal only
// in the foreground (a read in the background would stop the process).
bool prepare(State& a_state) {
    if (a_state.kind == InputKind::Unknown) {
        a_state.kind = ::isatty(STDIN_FILENO) != 0 ? InputKind::Terminal : InputKind::Other;
    }
    return a_state.kind == InputKind::Other || prepareTerminal(a_state);
}

// Reads one byte into the lookahead; waits for it. Marks the end of the input
// (also when it cannot be read).
void readByte(State& a_state) {
    for (;;) {
        char byte = '\0';
        ssize_t const count = ::read(STDIN_FILENO, &byte, 1);
        if (count == 1) {
            a_state.lookahead = byte;
            a_state.hasLookahead = true;
            return;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Input shared with a process that made it non-blocking.
            struct pollfd input {};
            input.fd = STDIN_FILENO;
            input.events = POLLIN;
            ::poll(&input, 1, -1);
            continue;
        }
        a_state.endOfInput = true;
        return;
    }
}

}  // namespace

bool wasKeyPressed() {
    State& current = state();
    if (current.hasLookahead) {
        return true;
    }
    if (current.endOfInput || !prepare(current)) {
        return false;
    }
    struct pollfd input {};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    if (::poll(&input, 1, 0) <= 0) {
        return false;
    }
    // Readable, at the end of the input or broken: the read does not wait.
    readByte(current);
    return current.hasLookahead;
}

char getCharacter() {
    State& current = state();
    if (!current.hasLookahead && !current.endOfInput) {
        prepare(current);
        readByte(current);
    }
    if (!current.hasLookahead) {
        return '\0';
    }
    current.hasLookahead = false;
    return current.lookahead;
}

}  // namespace base::keyboard
