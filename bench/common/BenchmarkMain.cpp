// The main of the Google Benchmark programs.
#include "base/run/StandardOutput.h"
#include "common/runBenchmarks.h"

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    return base::StandardOutput::checkAtEnd(bench::runBenchmarks(argc, argv));
}
