#pragma once

#include "zqVeltrinRunner/RunRequest.h"

namespace zqVeltrinRunner {

// The Veltrin runner: command line, licence output, and the computation with
// its console loop (s: save and continue, x: save and exit).
class ZqVeltrinRunner {
public:
    // Configures logging from "log.ini", parses the arguments and prints the
    // licence notices or computes. Returns 0, 1 when the computation task
    // failed (after the final save), or 128 plus the signal's number when
    // SIGINT or SIGTERM stopped it (base::Interruption, after the final save);
    // other failures are exceptions.
    int run(int a_argc, char const* const a_argv[]);
    void parseArguments(int a_argc, char const* const a_argv[]);
    // True when the computation ran without a failure of its task.
    bool compute();

private:
    RunRequest m_runRequest;
    bool m_license = false;
};

}  // namespace zqVeltrinRunner
