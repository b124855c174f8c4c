#pragma once

namespace base {

// SIGINT and SIGTERM ask the program to stop: it finishes what it is doing as
// at its time limit, stores its best result and starts nothing new. SIGPIPE is
// ignored, so a closed pipe cannot end the run. A second SIGINT or SIGTERM,
// and SIGHUP, end the process at once with that signal, after removing the
// files of saves in progress (base::TemporaryFile, waiting for a commit in
// progress) and restoring the terminal (base::keyboard).
//
// The signals are held back in every thread and taken by one thread of their
// own, so that none interrupts a thread in the middle of a save.
class Interruption {
public:
    // Call once, first thing in main, before any other thread starts: threads
    // started later inherit the held-back signals.
    static void installHandlers();

    // The signal that asked to stop, 0 while none did.
    static int getSignal();
    static bool isRequested() { return getSignal() != 0; }

    // The exit code of a run stopped by the signal: 128 plus its number.
    static int getExitCode(int a_signal) { return 128 + a_signal; }

    // What a signal does, for callers and tests that stop without a signal.
    static void request(int a_signal);
    static void reset();
};

}  // namespace base
