// Reading a generated ZQ XML directory of 5,000 lots with 20 route steps and
// two tools per step: time and peak resident memory of zqAdapter::read.
#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "common/memoryUsage.h"
#include "zqAdapter/read.h"
#include "zqGenerator/FabGenerator.h"

namespace {

namespace fs = boost::filesystem;

// The generated directory, written once and removed at exit.
class GeneratedFab {
public:
    GeneratedFab() : m_path(fs::temp_directory_path() / fs::unique_path("zqReadBench-%%%%-%%%%")) {
        zqGenerator::FabGenerator::Settings settings;
        settings.nmbLots = 5000;
        settings.nmbSteps = 20;
        zqGenerator::FabGenerator::generate(m_path, settings);
    }
    ~GeneratedFab() {
        boost::system::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    fs::path const& path() const { return m_path; }

private:
    fs::path m_path;
};

GeneratedFab const& fab() {
    static GeneratedFab const generated;
    return generated;
}

void BM_ZqRead(benchmark::State& a_state) {
    fs::path const& directory = fab().path();
    std::uintmax_t bytes = 0;
    for (fs::directory_iterator it(directory), end; it != end; ++it) {
        bytes += fs::file_size(it->path());
    }
    bench::resetPeakResident();
    long const before = bench::peakResidentKiB();
    std::size_t processabilities = 0;
    for (auto _ : a_state) {
        zqAdapter::Request request = zqAdapter::read(directory);
        processabilities = request.processabilities.size();
        benchmark::DoNotOptimize(request);
    }
    a_state.counters["lots"] = 5000;
    a_state.counters["processabilities"] = static_cast<double>(processabilities);
    a_state.counters["inputMiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    a_state.counters["peakRssMiB"] = static_cast<double>(bench::peakResidentKiB()) / 1024.0;
    a_state.counters["peakRssGrowthMiB"] = static_cast<double>(bench::peakResidentKiB() - before) / 1024.0;
}

BENCHMARK(BM_ZqRead)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
