#pragma once

#include <iostream>

#include "zqVeltrinRunner/FailureReport.h"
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
    // the final save), otherwise what compute returns, or 1 after a failure
    // that ends the run (bad options, a missing file, bad site data, a busy
    // output directory). Every failure is reported once: one record in the
    // log, its text once on the error stream.
    int run(int a_argc, char const* const a_argv[]);
    void parseArguments(int a_argc, char const* const a_argv[]);
    // Returns 1 when a save failed or the engine refused the request built
    // from the site data (bad site data), NOTHING_SAVED when no save wrote
    // the files, otherwise 1 when the computation task failed (after the
    // final save) and 0 when it ran without a failure. Failures of saves and
    // of the computation are reported as they happen; those of reading leave
    // it.
    int compute();

private:
    RunRequest m_runRequest;
    bool m_license = false;
    FailureReport m_failures{std::cerr};
};

}  // namespace zqVeltrinRunner
