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

#include "common/AllocationCounter.h"
#include "common/JobShop.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Request.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"

namespace {

using scheduler::ConjunctiveGraph;

void randomMoves(benchmark::State& a_state) {
    scheduler::Request const request =
        bench::makeJobShop(static_cast<unsigned>(a_state.range(0)), static_cast<unsigned>(a_state.range(1)));
    scheduler::Preprocessor const preprocessor(request);
    ConjunctiveGraph cg(preprocessor);
    scheduler::ListScheduler::run(request.m_scenario, cg);
    scheduler::BoostRandomNumberProvider random(1);
    auto iterate = [&]() {
        cg.beginDateJournal();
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
