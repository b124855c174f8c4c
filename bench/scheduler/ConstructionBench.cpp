// First complete schedule of large job shops in the Taillard layout (n jobs
// through m machines in random order, durations 1 to 99): the whole scheduling
// call with one construction and no local search, as the batch runner makes
// it, by list scheduling (2000x20, 5000x20) and by greedy job insertion (which
// rates every feasible position of each step that may still win and is far
// slower: 50x20 to 2000x20). Each result is checked:
// every operation scheduled, the response consistent with the request, the
// makespan at least the largest machine load and equal to the recorded one
// (the third argument of each case).
#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/JobShop.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

namespace {

scheduler::Request makeRequest(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    scheduler::Request request = bench::makeJobShop(a_nmbJobs, a_nmbMachines);
    request.m_parameters.m_startDatePolicy = scheduler::Parameters::StartDatePolicy::Earliest;
    request.m_parameters.m_performHillClimbing = false;
    request.m_parameters.m_performSimulatedAnnealing = false;
    request.m_parameters.m_nmbInitialSolutions = 1;
    request.m_parameters.m_maxNmbThreads = 1;
    return request;
}

void check(scheduler::Request const& a_request, scheduler::Response const& a_response, int a_recordedMakespan) {
    std::vector<int> loads(a_request.m_scenario.m_resources.size(), 0);
    if (a_response.m_jobs.size() != a_request.m_scenario.m_jobs.size()) {
        throw std::runtime_error("not every job scheduled");
    }
    for (unsigned j = 0; j < a_request.m_scenario.m_jobs.size(); ++j) {
        scheduler::Job const& job = a_request.m_scenario.m_jobs[j];
        if (a_response.m_jobs[j].m_operations.size() != job.m_operations.size()) {
            throw std::runtime_error("not every operation scheduled");
        }
        for (scheduler::Operation const& operation : job.m_operations) {
            loads[operation.m_resources.front().m_resourceIndex] += operation.m_processingDuration.getSeconds();
        }
    }
    if (a_response.m_indicators.m_makespan.getSeconds() < *std::max_element(loads.begin(), loads.end())) {
        throw std::runtime_error("makespan below the largest machine load");
    }
    if (!a_response.m_statistics.m_completedComputation) {
        throw std::runtime_error("computation not completed");
    }
    int const makespan = a_response.m_indicators.m_makespan.getSeconds();
    if (makespan != a_recordedMakespan) {
        throw std::runtime_error("makespan " + std::to_string(makespan) + " instead of the recorded " +
                                 std::to_string(a_recordedMakespan));
    }
}

void firstSchedule(benchmark::State& a_state, scheduler::ConstructionHeuristicParameters::Method a_method) {
    scheduler::Request request =
        makeRequest(static_cast<unsigned>(a_state.range(0)), static_cast<unsigned>(a_state.range(1)));
    request.m_parameters.m_constructionHeuristicParameters.m_method = a_method;
    std::string error;
    for (auto _ : a_state) {
        scheduler::Response const response = scheduler::schedule(request);
        a_state.PauseTiming();
        try {
            check(request, response, static_cast<int>(a_state.range(2)));
        } catch (std::exception const& a_exception) {
            error = a_exception.what();
        }
        a_state.ResumeTiming();
        a_state.counters["makespan"] = response.m_indicators.m_makespan.getSeconds();
    }
    if (!error.empty()) {
        a_state.SkipWithError(error.c_str());
    }
}

void listScheduling(benchmark::State& a_state) {
    firstSchedule(a_state, scheduler::ConstructionHeuristicParameters::Method::ListScheduling);
}
void greedyInsertion(benchmark::State& a_state) {
    firstSchedule(a_state, scheduler::ConstructionHeuristicParameters::Method::GreedyJobInsertions);
}

// Jobs, machines, recorded makespan.
BENCHMARK(listScheduling)
    ->Args({2000, 20, 102910})
    ->Args({5000, 20, 254443})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(greedyInsertion)
    ->Args({50, 20, 4081})
    ->Args({100, 20, 6713})
    ->Args({500, 20, 27804})
    ->Args({1000, 20, 53811})
    ->Args({2000, 20, 105024})
    ->Args({1000, 20, 53811})
    ->Args({2000, 20, 105024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
