// Translating a generated ZQ XML directory of 5,000 lots with 20 route steps
// and two tools per step: time and peak resident memory of setRequest, the
// number of operations and the memory of the operation assignment.
#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "common/memoryUsage.h"
#include "zqAdapter/TransformationImpl.h"
#include "zqAdapter/read.h"
#include "zqGenerator/FabGenerator.h"

namespace {

namespace fs = boost::filesystem;

// The request read from a generated directory, made once.
zqAdapter::Request const& fabRequest() {
    static zqAdapter::Request const request = [] {
        fs::path const directory = fs::temp_directory_path() / fs::unique_path("zqTranslateBench-%%%%-%%%%");
        zqGenerator::FabGenerator::Settings settings;
        settings.nmbLots = 5000;
        settings.nmbSteps = 20;
        zqGenerator::FabGenerator::generate(directory, settings);
        zqAdapter::Request read = zqAdapter::read(directory);
        fs::remove_all(directory);
        return read;
    }();
    return request;
}

// Heap bytes of one key beyond the object itself (strings longer than the
// small-string buffer).
std::size_t heapBytes(std::string const& a_text) {
    return a_text.capacity() > 15 ? a_text.capacity() + 1 : 0;
}

void BM_ZqTranslate(benchmark::State& a_state) {
    zqAdapter::Request const& request = fabRequest();
    bench::resetPeakResident();
    long const before = bench::peakResidentKiB();
    std::size_t operations = 0;
    std::size_t assignmentBytes = 0;
    for (auto _ : a_state) {
        a_state.PauseTiming();
        zqAdapter::Request copy = request;
        a_state.ResumeTiming();
        zqAdapter::TransformationImpl const impl(zqAdapter::Parameters(), std::move(copy));
        a_state.PauseTiming();
        operations = 0;
        assignmentBytes = 0;
        for (auto const& job : impl.getOperationAssignment()) {
            operations += job.size();
            assignmentBytes += sizeof(job) + job.capacity() * sizeof(zqAdapter::LotRouteStepToolID);
            for (auto const& key : job) {
                assignmentBytes += heapBytes(key.m_lotRouteStepID.m_lotID) +
                                   heapBytes(key.m_lotRouteStepID.m_routeStepID) + heapBytes(key.m_toolID);
            }
        }
        a_state.ResumeTiming();
    }
    a_state.counters["operations"] = static_cast<double>(operations);
    a_state.counters["assignmentBytesPerOperation"] =
        operations == 0 ? 0.0 : static_cast<double>(assignmentBytes) / static_cast<double>(operations);
    a_state.counters["peakRssMiB"] = static_cast<double>(bench::peakResidentKiB()) / 1024.0;
    a_state.counters["peakRssGrowthMiB"] = static_cast<double>(bench::peakResidentKiB() - before) / 1024.0;
}

BENCHMARK(BM_ZqTranslate)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
