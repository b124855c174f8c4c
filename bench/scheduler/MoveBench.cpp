// Executing and undoing moves on a list-scheduled 20x5 job shop: a removal
// with its reinsertion, and a route move that takes two operations out and
// puts them back, with its inverse. Checks that the graph comes back exactly
// and that the loop makes no heap allocation ("allocations" must stay 0).
#include <algorithm>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/AllocationCounter.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/RouteMove.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace {

scheduler::Request jobShop(unsigned a_nmbJobs, unsigned a_nmbMachines, unsigned a_seed) {
    // A fixed seed gives both benchmarks the same shop. The standard leaves the algorithms of
    // shuffle and uniform_int_distribution open, so another standard library may yield a different
    // one.
    std::mt19937 random(a_seed);
    std::uniform_int_distribution<int> duration(1, 99);
    scheduler::Request request;
    request.m_scenario.m_resources.resize(a_nmbMachines);
    std::vector<unsigned> machines(a_nmbMachines);
    for (unsigned m = 0; m < a_nmbMachines; ++m) {
        machines[m] = m;
    }
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        // Shuffles the previous job's order in place. It remains a permutation, so each job visits
        // every machine exactly once.
        std::shuffle(machines.begin(), machines.end(), random);
        for (unsigned k = 0; k < a_nmbMachines; ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(duration(random));
            operation.m_resources.emplace_back(machines[k], false);
            // Successors are indices within the job, forming a chain. With five machines,
            // operation 0 points to 1 and so on up to 4, which has no successor.
            if (k + 1 < a_nmbMachines) {
                operation.m_successorOperations = {k + 1};
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

void BM_RemovalAndReinsertion(benchmark::State& a_state) {
    scheduler::Request const request = jobShop(20, 5, 1);
    scheduler::Preprocessor const preprocessor(request);
    scheduler::ConjunctiveGraph cg(preprocessor);
    scheduler::ListScheduler::run(request.m_scenario, cg);
    // A copy, not a reference, because the moves below change the graph in place and the final
    // comparison needs the scheduled state.
    scheduler::BasicConjunctiveGraph::Graph const before = cg.getGraph();
    // Leaves out the two nodes that stand for no operation; 20 jobs of 5 operations leave 100.
    unsigned const nmbOperations = cg.getNmbNodes() - 2;
    unsigned node = 0;
    std::size_t const allocationsBefore = bench::allocationCount().load();
    for (auto _ : a_state) {
        // Cycles through nodes 1 to nmbOperations and skips node 0: from 0 it goes to 1, and from
        // 100 it wraps back to 1.
        node = node % nmbOperations + 1;
        // The removal returns the move that undoes it. Executing that at once restores the graph,
        // so each iteration starts from the same schedule.
        scheduler::InsertionMove const reinsertion = execute(scheduler::RemovalMove(node), cg);
        benchmark::DoNotOptimize(execute(reinsertion, cg));
    }
    // Checked before the graphs are compared, so that only the loop's allocations count.
    bench::expectNoAllocations(a_state, allocationsBefore);
    if (cg.getGraph() != before) {
        a_state.SkipWithError("graph not restored");
    }
}
BENCHMARK(BM_RemovalAndReinsertion);

void BM_RouteMoveAndInverse(benchmark::State& a_state) {
    scheduler::Request const request = jobShop(20, 5, 1);
    scheduler::Preprocessor const preprocessor(request);
    scheduler::ConjunctiveGraph cg(preprocessor);
    scheduler::ListScheduler::run(request.m_scenario, cg);
    // Taken before the moves are prepared, so the final comparison covers the preparation as well
    // as the timed loop.
    scheduler::BasicConjunctiveGraph::Graph const before = cg.getGraph();
    unsigned const nmbOperations = cg.getNmbNodes() - 2;
    // Take out two operations of different jobs and put them back.
    std::vector<scheduler::RouteMove> moves;
    // The last pair must still fit: with 100 operations, node runs from 1 to 95, which gives 95
    // moves.
    for (unsigned node = 1; node + 5 <= nmbOperations; ++node) {
        scheduler::RouteMove removal;
        // Each job has five operations, so node + 5 is the same position in the next job: 3 pairs
        // with 8. The distance must change with the number of machines.
        removal.m_removals = {scheduler::RemovalMove(node), scheduler::RemovalMove(node + 5)};
        scheduler::RouteMove const reinsertion = execute(removal, cg);
        // Adding the insertions that undo the removal makes one move that takes both operations
        // out and puts them back where they were.
        removal.m_insertions = reinsertion.m_insertions;
        // Restores the graph before the next pair is prepared, since its insertions are only right
        // for the original schedule.
        execute(reinsertion, cg);
        moves.push_back(removal);
    }
    std::size_t index = 0;
    std::size_t const allocationsBefore = bench::allocationCount().load();
    for (auto _ : a_state) {
        // The moves were built beforehand, so the loop only picks one and the vector's growth
        // stays out of the count. The first one used is index 1; index 0 follows after the wrap.
        index = (index + 1) % moves.size();
        scheduler::RouteMove const inverse = execute(moves[index], cg);
        benchmark::DoNotOptimize(execute(inverse, cg));
    }
    bench::expectNoAllocations(a_state, allocationsBefore);
    if (cg.getGraph() != before) {
        a_state.SkipWithError("graph not restored");
    }
}
BENCHMARK(BM_RouteMoveAndInverse);

}  // namespace
