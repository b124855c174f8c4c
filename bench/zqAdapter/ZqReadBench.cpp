// Reading a generated ZQ XML directory of 500 and 5,000 lots with 20 route
// steps and two tools per step: time and peak resident memory of
// zqAdapter::read.
#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "common/GeneratedFab.h"
#include "common/memoryUsage.h"
#include "zqAdapter/read.h"

namespace {

namespace fs = boost::filesystem;

// The directory is generated before the loop, and its file sizes are summed there too, so the
// measured time holds neither.
void BM_ZqRead(benchmark::State& a_state) {
    auto const lots = static_cast<unsigned>(a_state.range(0));
    bench::GeneratedFab const fab(lots);
    std::uintmax_t bytes = 0;
    for (fs::directory_iterator it(fab.path()), end; it != end; ++it) {
        bytes += fs::file_size(it->path());
    }
    // Resetting only after the generation keeps its memory out of the peak. The value read right
    // after is the baseline: a peak of 300 MiB over a baseline of 100 MiB is reported as a growth
    // of 200.
    bench::resetPeakResident();
    long const before = bench::peakResidentKiB();
    std::size_t processabilities = 0;
    for (auto _ : a_state) {
        // The request dies at the end of each iteration, so freeing it is timed as well.
        zqAdapter::Request request = zqAdapter::read(fab.path());
        processabilities = request.processabilities.size();
        benchmark::DoNotOptimize(request);
    }
    a_state.counters["lots"] = lots;
    a_state.counters["processabilities"] = static_cast<double>(processabilities);
    a_state.counters["inputMiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    a_state.counters["peakRssMiB"] = static_cast<double>(bench::peakResidentKiB()) / 1024.0;
    a_state.counters["peakRssGrowthMiB"] = static_cast<double>(bench::peakResidentKiB() - before) / 1024.0;
}

BENCHMARK(BM_ZqRead)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
