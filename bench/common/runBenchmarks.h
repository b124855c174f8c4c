#pragma once

#include <benchmark/benchmark.h>

#include "base/log/Logging.h"

namespace bench {

// Logs records of warning and above on standard error, as a program does
// without a settings file, whatever "log.ini" the working directory holds:
// the libraries' info records (the engine's dump of the whole schedule graph,
// for one) would flood the output and be timed with the code under measure.
// Then runs the benchmarks the command line selects.
inline int runBenchmarks(int& a_argc, char** a_argv) {
    base::log::setup(L"");
    benchmark::Initialize(&a_argc, a_argv);
    if (benchmark::ReportUnrecognizedArguments(a_argc, a_argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
