#pragma once

namespace dorvan {

// SIGINT and SIGTERM ask the run to stop: the computation in progress ends as
// at its time limit, its best schedule is stored, and no further request is
// started. SIGPIPE is ignored, so a closed log pipe cannot end the run.
class Interruption {
public:
    // Installs the handlers. A second SIGINT or SIGTERM ends the process at once.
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

}  // namespace dorvan
