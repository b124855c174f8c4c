// The main of the Google Benchmark programs.
#include "common/runBenchmarks.h"

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
