// Evaluated moves per second of the local search's inner loop on random job
// shops of 15x15, 50x20 and 100x20: a random route move, the rearrangement pass, the
// rating and the undo, as a rejected iteration does them. Reports the heap
// allocations per evaluated move once the scratch memory is warm.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Logging.h"
#include "common/AllocationCounter.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Request.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"

namespace {

using scheduler::ConjunctiveGraph;

scheduler::Request makeJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    std::mt19937 generator(20240601 + a_nmbJobs * 1000 + a_nmbMachines);
    std::uniform_int_distribution<int> duration(1, 99);
    scheduler::Request request;
    request.m_scenario.m_resources.resize(a_nmbMachines);
    for (unsigned m = 0; m < a_nmbMachines; ++m) {
        request.m_scenario.m_resources[m].m_identifier = "M" + std::to_string(m);
    }
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        std::vector<unsigned> machines(a_nmbMachines);
        std::iota(machines.begin(), machines.end(), 0u);
        std::shuffle(machines.begin(), machines.end(), generator);
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned k = 0; k < a_nmbMachines; ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(duration(generator));
            operation.m_resources = {scheduler::ResourceDemand(machines[k], false)};
            if (k + 1 < a_nmbMachines) {
                operation.m_successorOperations = {k + 1};
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

void randomMoves(benchmark::State& a_state) {
    // Records at warning and above only, as without a settings file.
    base::log::setup(L"no-such-log.ini");
    scheduler::Request const request =
        makeJobShop(static_cast<unsigned>(a_state.range(0)), static_cast<unsigned>(a_state.range(1)));
    scheduler::Preprocessor const preprocessor(request);
    ConjunctiveGraph cg(preprocessor);
    scheduler::ListScheduler::run(request.m_scenario, cg);
    scheduler::BoostRandomNumberProvider random(1);
    auto iterate = [&]() {
        auto environment = scheduler::MoveEnvironment<scheduler::RouteMove>::fromExecuted(
            cg, scheduler::performRandomMove(random, cg), true, true);
        benchmark::DoNotOptimize(cg.computeIndicators());
    };
    for (int warmUp = 0; warmUp < 2000; ++warmUp) {
        iterate();
    }
    std::size_t const before = bench::allocationCount().load();
    std::int64_t nmbMoves = 0;
    for (auto _ : a_state) {
        iterate();
        ++nmbMoves;
    }
    std::size_t const allocations = bench::allocationCount().load() - before;
    a_state.counters["movesPerSecond"] = benchmark::Counter(static_cast<double>(nmbMoves), benchmark::Counter::kIsRate);
    a_state.counters["allocationsPerMove"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(nmbMoves, 1));
}

BENCHMARK(randomMoves)->Args({15, 15})->Args({50, 20})->Args({100, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
