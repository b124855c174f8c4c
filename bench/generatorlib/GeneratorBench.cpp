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
#include "calvora/RandomRequestGenerator.h"

namespace {

// Both ends of the configured job range and the count check in GenerateRequest use this one
// constant, so a new size changes the two together.
constexpr unsigned NMB_JOBS = 5000;
// Each iteration passes the same seed, so the runs do equal work and the counts of the last one
// can stand for all of them.
constexpr std::uint32_t SEED = 20261214;

// The workbench's defaults with the sizes above.
RandomRequestGeneratorConfiguration makeConfiguration() {
    using base::Duration;
    using base::PointInTime;
    // The pairs in braces are a lower and an upper bound; equal bounds pin a value.
    RandomRequestGeneratorConfiguration configuration;
    configuration.m_nmbResources = {8, 10};
    configuration.m_nmbResourcesPerOperation = {1, 2};
    // Pinned, because the benchmark accepts exactly NMB_JOBS jobs and a real range would make that
    // check fail.
    configuration.m_nmbJobs = {NMB_JOBS, NMB_JOBS};
    configuration.m_jobWeight = {5.0, 15.0};
    configuration.m_jobNmbItems = {1, 25};
    configuration.m_nmbBatchFamilies = {5, 10};
    configuration.m_maxNmbJobsPerBatch = {2, 10};
    configuration.m_maxNmbItemsPerBatch = {50, 100};
    configuration.m_batchingProbability = 0.0;
    configuration.m_nmbSetupFamilies = {5, 10};
    configuration.m_setupDuration = {Duration(5), Duration(10)};
    configuration.m_setupDurationBetweenSameFamily = {Duration(0), Duration(0)};
    configuration.m_setupProbability = 0.5;
    // Together with the chain length below, the pinned sizes give 5 x 5 x 3 = 75 operations per
    // job, or 375,000 for 5,000 jobs. Changing one of them changes the workload and makes earlier
    // figures incomparable.
    configuration.m_nmbOperationChains = {5, 5};
    configuration.m_nmbParallelOperationChains = {5, 5};
    configuration.m_operationChainLength = {3, 3};
    configuration.m_processingDuration = {Duration(15), Duration(25)};
    configuration.m_operationScore = {1.0, 4.0};
    configuration.m_jobInitiationDate = {PointInTime(0), PointInTime(50)};
    configuration.m_jobReleaseDate = {Duration(20), Duration(60)};
    configuration.m_resourceAvailabilityDate = {PointInTime(0), PointInTime(50)};
    configuration.m_nmbUnavailabilityPeriods = {1, 2};
    configuration.m_unavailabilityPeriodDuration = {Duration(30), Duration(50)};
    configuration.m_durationBetweenUnavailabilities = {Duration(25), Duration(75)};
    // Infinite at both ends, so no finite horizon is requested.
    configuration.m_horizonDuration = {Duration::infinity(), Duration::infinity()};
    configuration.m_dueDateFactor = {1.25, 1.5};
    configuration.m_timeLagProbability = 0.1;
    configuration.m_timeLagsNmbPerOperation = {1, 2};
    configuration.m_timeLagViolationCost = {1.0, 5.0};
    configuration.m_timeLagOffset = {Duration(10), Duration(20)};
    configuration.m_timeLagMaximumFactor = {1.0, 2.0};
    configuration.m_timeLagUltimateFactor = {0.0, 2.0};
    configuration.m_nmbTargets = {5, 8};
    configuration.m_nmbTargetsPerOperation = {1, 3};
    configuration.m_targetAlpha = {-5.0, 5.0};
    configuration.m_volumePerTargetContribution = {10.0, 40.0};
    configuration.m_targetRequestedVolume = {1000.0, 3000.0};
    configuration.m_targetContributionUniformForSameJob = true;
    return configuration;
}

void GenerateRequest(benchmark::State& a_state) {
    // Built once before the loop, so that setting it up costs no measured time.
    RandomRequestGeneratorConfiguration const configuration = makeConfiguration();
    std::size_t peakAboveStart = 0;
    std::size_t nmbOperations = 0;
    for (auto _ : a_state) {
        // Whatever is already live is the baseline. The peak is lowered to it before generating,
        // as a higher peak from earlier work would otherwise be reported again. With 10 MiB live
        // at the start and a peak of 250 MiB, the result is 240 MiB.
        std::size_t const start = bench::liveHeapBytes().load();
        bench::peakHeapBytes().store(start);
        scheduler::Request request = RandomRequestGenerator::generate(configuration, SEED);
        // Read before the checks below, whose own allocations could raise the peak.
        peakAboveStart = bench::peakHeapBytes().load() - start;
        a_state.PauseTiming();
        // Reset each time, so that the count is that of one request and not a sum over the
        // iterations.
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
    // The peak is overwritten in each iteration, so this is the last one's value.
    a_state.counters["peakMiB"] = static_cast<double>(peakAboveStart) / (1024.0 * 1024.0);
    a_state.counters["operations"] = static_cast<double>(nmbOperations);
    // The library expects the total over all iterations, from which it derives the items per
    // second.
    a_state.SetItemsProcessed(static_cast<std::int64_t>(a_state.iterations() * nmbOperations));
}
BENCHMARK(GenerateRequest)->Unit(benchmark::kMillisecond);

}  // namespace
