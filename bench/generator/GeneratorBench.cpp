// Generating one large random request: 5,000 jobs of 5 stages with 5 parallel
// chains of 3 operations, no batching, fixed seed. Reports the time, the peak
// heap use and the operations generated; each run checks the job count and
// validates the request outside the measured time.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "common/PeakHeapCounter.h"
#include "generator/RandomRequestGenerator.h"

using generator::RandomRequestGenerator;
using generator::RandomRequestGeneratorConfiguration;

namespace {

constexpr unsigned NMB_JOBS = 5000;
constexpr std::uint32_t SEED = 20261214;

// The workbench's defaults with the sizes above.
RandomRequestGeneratorConfiguration makeConfiguration() {
    RandomRequestGeneratorConfiguration configuration = RandomRequestGeneratorConfiguration::makeDefault();
    configuration.m_nmbJobs = {NMB_JOBS, NMB_JOBS};
    configuration.m_batchingProbability = 0.0;
    configuration.m_nmbOperationChains = {5, 5};
    configuration.m_nmbParallelOperationChains = {5, 5};
    configuration.m_operationChainLength = {3, 3};
    return configuration;
}

void GenerateRequest(benchmark::State& a_state) {
    RandomRequestGeneratorConfiguration const configuration = makeConfiguration();
    std::size_t peakAboveStart = 0;
    std::size_t nmbOperations = 0;
    for (auto _ : a_state) {
        std::size_t const start = bench::liveHeapBytes().load();
        bench::peakHeapBytes().store(start);
        scheduler::Request request = RandomRequestGenerator::generate(configuration, SEED);
        peakAboveStart = bench::peakHeapBytes().load() - start;
        a_state.PauseTiming();
        nmbOperations = 0;
        for (scheduler::Job const& job : request.m_scenario.m_jobs) {
            nmbOperations += job.m_operations.size();
        }
        if (request.m_scenario.m_jobs.size() != NMB_JOBS) {
            a_state.SkipWithError("wrong job count");
        }
        try {
            request.assertValid();
        } catch (std::exception const& exception) {
            a_state.SkipWithError(exception.what());
        }
        a_state.ResumeTiming();
    }
    a_state.counters["peakMiB"] = static_cast<double>(peakAboveStart) / (1024.0 * 1024.0);
    a_state.counters["operations"] = static_cast<double>(nmbOperations);
    a_state.SetItemsProcessed(static_cast<std::int64_t>(a_state.iterations() * nmbOperations));
}
BENCHMARK(GenerateRequest)->Unit(benchmark::kMillisecond);

}  // namespace
