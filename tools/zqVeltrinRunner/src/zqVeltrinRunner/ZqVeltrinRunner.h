#pragma once

#include "zqVeltrinRunner/RunRequest.h"

namespace zqVeltrinRunner {

// The Veltrin runner: command line, licence output, and the computation with
// its console loop (s: save and continue, x: save and exit).
class ZqVeltrinRunner {
public:
    // The exit code of a run that ended without saving anything: no solution
    // within the solving duration, stopped by the key x before the first one,
    // or a computation that failed before it. The output directory is left
    // untouched.
    static constexpr int NOTHING_SAVED = 3;

    // Configures logging from "log.ini", parses the arguments and prints the
    // licence notices or computes. Returns 128 plus the signal's number when
    // SIGINT or SIGTERM stopped the computation (base::Interruption, after
    // the final save), otherwise what compute returns; other failures are
    // exceptions.
    int run(int a_argc, char const* const a_argv[]);
    void parseArguments(int a_argc, char const* const a_argv[]);
    // Returns NOTHING_SAVED when no save wrote the files, otherwise 1 when
    // the computation task failed (after the final save) and 0 when it ran
    // without a failure.
    int compute();

private:
    RunRequest m_runRequest;
    bool m_license = false;
};

}  // namespace zqVeltrinRunner
