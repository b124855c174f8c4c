// A generated Veltrin site of 5,000 lots, 50,000 processabilities, 300 tools,
// 3,000 masks and 500 frozen lots, written once to a temporary directory:
// time and peak heap of the steps of a site run.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/log/core/core.hpp>

#include "common/PeakHeapCounter.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/schedule.h"
#include "veltrinGenerator/SiteGenerator.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace {

namespace fs = boost::filesystem;


constexpr unsigned NMB_LOTS = 5000;
constexpr unsigned NMB_TOOLS_PER_LOT = 10;
constexpr unsigned NMB_FROZEN_LOTS = 500;

// The site, written on first use and removed when the program ends.
class GeneratedSite {
public:
    GeneratedSite() : m_root(fs::temp_directory_path() / fs::unique_path("veltrin-bench-%%%%-%%%%")) {
        veltrinGenerator::SiteGenerator::Settings settings;
        settings.nmbLots = NMB_LOTS;
        settings.nmbToolsPerLot = NMB_TOOLS_PER_LOT;
        settings.nmbFrozenLots = NMB_FROZEN_LOTS;
        veltrinGenerator::SiteGenerator::generate(m_root, settings);
    }
    ~GeneratedSite() {
        boost::system::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path configuration() const { return veltrinGenerator::SiteGenerator::configurationFile(m_root); }

private:
    fs::path m_root;
};

GeneratedSite const& site() {
    static GeneratedSite const generated;
    return generated;
}

// Measures one step; the heap peak above the start is reported as "peakMiB".
template <typename Step>
void measure(benchmark::State& a_state, Step&& a_step) {
    boost::log::core::get()->set_logging_enabled(false);
    std::size_t peakAboveStart = 0;
    for (auto _ : a_state) {
        std::size_t const start = bench::liveHeapBytes().load();
        bench::peakHeapBytes().store(start);
        a_step(a_state);
        peakAboveStart = bench::peakHeapBytes().load() - start;
    }
    a_state.counters["peakMiB"] = static_cast<double>(peakAboveStart) / (1024.0 * 1024.0);
}

void ReadSite(benchmark::State& a_state) {
    fs::path const configuration = site().configuration();
    measure(a_state, [&](benchmark::State& a_measured) {
        zqVeltrinAdapter::Request const request = zqVeltrinAdapter::read(configuration);
        a_measured.PauseTiming();
        if (request.m_lots.size() != NMB_LOTS || request.m_processabilities.size() != NMB_LOTS * NMB_TOOLS_PER_LOT ||
            request.m_frozenLots.size() != NMB_FROZEN_LOTS) {
            a_measured.SkipWithError("wrong site data");
        }
        a_measured.ResumeTiming();
    });
}
BENCHMARK(ReadSite)->Unit(benchmark::kMillisecond);

// Preprocessing, frozen lots and the translation into a scheduling request
// (the peak includes the copy of the site data handed over).
void SetRequest(benchmark::State& a_state) {
    boost::log::core::get()->set_logging_enabled(false);
    zqVeltrinAdapter::Request const siteData = zqVeltrinAdapter::read(site().configuration());
    std::size_t nmbJobs = 0;
    std::size_t nmbOperations = 0;
    measure(a_state, [&](benchmark::State& a_measured) {
        a_measured.PauseTiming();
        zqVeltrinAdapter::Request copy = siteData;
        zqVeltrinAdapter::Transformation transformation;
        a_measured.ResumeTiming();
        transformation.setRequest(std::move(copy));
        a_measured.PauseTiming();
        auto const& jobs = transformation.getSchedulerRequest().m_scenario.m_jobs;
        nmbJobs = jobs.size();
        nmbOperations = 0;
        for (auto const& job : jobs) {
            nmbOperations += job.m_operations.size();
        }
        a_measured.ResumeTiming();
    });
    a_state.counters["jobs"] = static_cast<double>(nmbJobs);
    a_state.counters["operations"] = static_cast<double>(nmbOperations);
}
BENCHMARK(SetRequest)->Unit(benchmark::kMillisecond);

// One save as the runner makes it: translating a response and writing both
// files. The runner's first save holds up every engine worker meanwhile.
void SaveResponse(benchmark::State& a_state) {
    boost::log::core::get()->set_logging_enabled(false);
    zqVeltrinAdapter::Transformation transformation;
    transformation.setRequest(zqVeltrinAdapter::read(site().configuration()));
    // A quick list-scheduling run gives a response of the same scenario.
    scheduler::Request request = transformation.getSchedulerRequest();
    request.m_parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    request.m_parameters.m_performHillClimbing = false;
    request.m_parameters.m_performSimulatedAnnealing = false;
    request.m_parameters.m_nmbInitialSolutions = 1;
    scheduler::VoidCallbacks callbacks;
    scheduler::Response const response = scheduler::schedule(request, callbacks);
    measure(a_state, [&](benchmark::State& a_measured) {
        transformation.setSchedulerResponse(request, response);
        transformation.writeResponse();
        if (!transformation.isResponseAvailable()) {
            a_measured.SkipWithError("response not taken");
        }
    });
    a_state.counters["lotSteps"] =
        static_cast<double>(transformation.getResponse().m_outputLotRouteStepCompleteList.size());
}
BENCHMARK(SaveResponse)->Unit(benchmark::kMillisecond);

}  // namespace
