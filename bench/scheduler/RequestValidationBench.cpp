// Validating large requests: jobs of 20 operations (a fork, acquire and release
// demands, batch families, a time lag), from 1,250 to 10,000 jobs. The time per
// job should stay about constant (complexity close to O(N)). Also one job whose
// step has from 1,000 to 64,000 alternatives, each with its own batch family:
// again close to O(N).
#include <benchmark/benchmark.h>

#include "scheduler/model/Request.h"

namespace {

using base::Duration;
using base::PointInTime;

scheduler::Operation makeOperation(int a_duration, std::vector<unsigned> a_successors,
                                   std::vector<scheduler::ResourceDemand> a_resources) {
    scheduler::Operation operation;
    operation.m_processingDuration = Duration(a_duration);
    // The vectors are taken by value and moved on, so a caller that passes temporaries or moves
    // its own pays for no second copy.
    operation.m_successorOperations = std::move(a_successors);
    operation.m_resources = std::move(a_resources);
    return operation;
}

// 0 forks into 1 and 2, joined by 3; a chain 4..18 in which 5 acquires a resource
// that 7 releases; 19 is final. Operation 1 carries a batch family.
scheduler::Job makeJob(unsigned a_index, unsigned a_nmbResources) {
    scheduler::Job job;
    job.m_identifier = "J" + std::to_string(a_index);
    // Release dates repeat every 100 jobs and stay within 0 to 99 however large the request is.
    job.m_releaseDate = PointInTime(static_cast<int>(a_index % 100));
    job.m_operations.push_back(makeOperation(0, {1, 2}, {}));
    job.m_operations.push_back(makeOperation(10, {3}, {scheduler::ResourceDemand(0, false)}));
    job.m_operations.push_back(makeOperation(12, {3}, {scheduler::ResourceDemand(1, false)}));
    job.m_operations.back().m_rank = a_index;
    for (unsigned i = 3; i < 19; ++i) {
        unsigned const resource = (a_index + i) % a_nmbResources;
        std::vector<scheduler::ResourceDemand> demands;
        // Operations 3 and 4 demand no resource; from 5 to 18 each has exactly one. Only operation
        // 5 sets the flag that marks its demand as acquiring.
        if (i != 3 && i != 4) {
            demands.emplace_back(resource, i == 5);
        }
        if (i == 7) {
            // Operation 7 must name the resource that operation 5 acquired, not the one its own
            // index gives. For job 48 of 50 resources, operation 5 takes (48 + 5) % 50 = 3, and 7
            // is changed from 5 to 3. The front element exists because 7 is among the operations
            // with a demand.
            demands.front().m_resourceIndex = (a_index + 5) % a_nmbResources;
        }
        job.m_operations.push_back(makeOperation(static_cast<int>(i), {i + 1}, std::move(demands)));
    }
    job.m_operations.push_back(makeOperation(0, {}, {}));
    // Index 0 is the only valid one, as makeRequest creates a single batch family.
    job.m_operations[1].m_batchFamilyIndex = 0;
    scheduler::MaximumTimeLag lag;
    // The lag spans the neighbours 3 and 4, which follow each other in the chain; its ultimate
    // duration of 200 lies above the maximum of 100.
    lag.m_startOperationIndex = 3;
    lag.m_endOperationIndex = 4;
    lag.m_maximumDuration = Duration(100);
    lag.m_ultimateDuration = Duration(200);
    job.m_maximumTimeLags.push_back(lag);
    return job;
}

scheduler::Request makeRequest(unsigned a_nmbJobs) {
    scheduler::Request request;
    unsigned const nmbResources = 50;
    request.m_scenario.m_resources.resize(nmbResources);
    request.m_scenario.m_batchFamilies.resize(1);
    request.m_scenario.m_jobs.reserve(a_nmbJobs);
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        request.m_scenario.m_jobs.push_back(makeJob(j, nmbResources));
    }
    return request;
}

void ValidateRequest(benchmark::State& a_state) {
    scheduler::Request const request = makeRequest(static_cast<unsigned>(a_state.range(0)));
    // Checks the request once before timing, so an invalid one shows up here and not within the
    // measurement.
    request.assertValid();
    for (auto _ : a_state) {
        request.assertValid();
    }
    // N is the number of jobs, which the complexity fit uses. Each job has 20 operations, so
    // fitting over operations would give the same order.
    a_state.SetComplexityN(a_state.range(0));
    a_state.SetItemsProcessed(a_state.iterations() * a_state.range(0));
}
// Range fills in powers of the multiplier between its ends, so the sizes are 1250, 2048, 4096,
// 8192 and 10000, not doublings of 1250. Complexity() without an argument picks the best fitting
// order itself.
BENCHMARK(ValidateRequest)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity();

scheduler::Request makeAlternativesRequest(unsigned a_nmbAlternatives) {
    scheduler::Request request;
    request.m_scenario.m_resources.resize(1);
    // One family per alternative, so the number of families grows with N as well.
    request.m_scenario.m_batchFamilies.resize(a_nmbAlternatives);
    scheduler::Job job;
    job.m_identifier = "J";
    std::vector<unsigned> alternatives;
    for (unsigned i = 1; i <= a_nmbAlternatives; ++i) {
        alternatives.push_back(i);
    }
    // Operation 0 lists all alternatives, 1 to N, as its successors.
    job.m_operations.push_back(makeOperation(0, alternatives, {}));
    for (unsigned i = 1; i <= a_nmbAlternatives; ++i) {
        // Every alternative leads to the same final operation N + 1, and all use the one resource.
        // For N = 1000 that is index 1001 in a job of 1002 operations.
        job.m_operations.push_back(makeOperation(5, {a_nmbAlternatives + 1}, {scheduler::ResourceDemand(0, false)}));
        // Operations count from 1 but families from 0, so operation N gets family N - 1, the last
        // one created.
        job.m_operations.back().m_batchFamilyIndex = i - 1;
    }
    job.m_operations.push_back(makeOperation(0, {}, {}));
    request.m_scenario.m_jobs.push_back(std::move(job));
    return request;
}

void ValidateStepWithManyAlternatives(benchmark::State& a_state) {
    scheduler::Request const request = makeAlternativesRequest(static_cast<unsigned>(a_state.range(0)));
    request.assertValid();
    for (auto _ : a_state) {
        request.assertValid();
    }
    a_state.SetComplexityN(a_state.range(0));
    a_state.SetItemsProcessed(a_state.iterations() * a_state.range(0));
}
// The sizes are 1000, 1024, 4096, 16384 and 64000: the ends of the range and the powers of 4
// between them.
BENCHMARK(ValidateStepWithManyAlternatives)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
