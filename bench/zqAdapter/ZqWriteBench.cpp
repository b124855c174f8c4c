// Writing the ZQ XML response file of a generated directory of 500 and 5,000
// lots with 20 route steps and two tools per step, scheduled by the adapter's
// own list scheduling: time and peak resident memory of zqAdapter::write, and
// the size of the file.
#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "common/GeneratedFab.h"
#include "common/TimeLimit.h"
#include "common/memoryUsage.h"
#include "scheduler/schedule.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"
#include "zqAdapter/write.h"

namespace {

namespace fs = boost::filesystem;

zqAdapter::Response scheduledFab(unsigned a_nmbLots) {
    bench::GeneratedFab const fab(a_nmbLots);
    zqAdapter::Transformation transformation;
    transformation.setRequest(zqAdapter::Parameters(), zqAdapter::read(fab.path()));
    scheduler::Request const& request = transformation.getSchedulerRequest();
    bench::TimeLimit limit(600.0);
    transformation.setSchedulerResponse(request, scheduler::schedule(request, limit));
    return transformation.getResponse();
}

void BM_ZqWrite(benchmark::State& a_state) {
    auto const lots = static_cast<unsigned>(a_state.range(0));
    zqAdapter::Response const response = scheduledFab(lots);
    fs::path const file = fs::temp_directory_path() / fs::unique_path("zqWriteBench-%%%%-%%%%.ZQResponse.xml");
    bench::resetPeakResident();
    long const before = bench::peakResidentKiB();
    for (auto _ : a_state) {
        zqAdapter::write(response, file);
    }
    a_state.counters["lots"] = lots;
    a_state.counters["outputSteps"] = static_cast<double>(response.m_outputLotRouteSteps.size());
    a_state.counters["fileMiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    a_state.counters["peakRssMiB"] = static_cast<double>(bench::peakResidentKiB()) / 1024.0;
    a_state.counters["peakRssGrowthMiB"] = static_cast<double>(bench::peakResidentKiB() - before) / 1024.0;
    fs::remove(file);
}

BENCHMARK(BM_ZqWrite)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
