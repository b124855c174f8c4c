// One forward pass plus rating on job shops of Taillard's sizes, built as the
// Taillard reader builds them: each job a chain of operations, each operation
// one resource demand. Reports the time per node and checks that the passes
// allocate nothing once the graph's scratch memory is warm, and that the
// makespan is stable and not below the trivial lower bound.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/AllocationCounter.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Request.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace {

using scheduler::ConjunctiveGraph;
using scheduler::EdgeHandle;
using scheduler::Request;

constexpr std::uint32_t seed = 20240601;

struct JobShop {
    Request request;
    std::int64_t lowerBound = 0;  // largest machine load or job length
};

JobShop makeJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    std::mt19937 generator(seed + a_nmbJobs * 1000 + a_nmbMachines);
    std::uniform_int_distribution<int> duration(1, 99);
    JobShop shop;
    shop.request.m_scenario.m_resources.resize(a_nmbMachines);
    std::vector<std::int64_t> machineLoads(a_nmbMachines, 0);
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        std::vector<unsigned> machines(a_nmbMachines);
        std::iota(machines.begin(), machines.end(), 0u);
        std::shuffle(machines.begin(), machines.end(), generator);
        scheduler::Job job;
        std::int64_t jobLength = 0;
        for (unsigned k = 0; k < a_nmbMachines; ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(duration(generator));
            operation.m_resources = {scheduler::ResourceDemand(machines[k], false)};
            if (k + 1 < a_nmbMachines) {
                operation.m_successorOperations = {k + 1};
            }
            jobLength += operation.m_processingDuration.getSeconds();
            machineLoads[machines[k]] += operation.m_processingDuration.getSeconds();
            job.m_operations.push_back(operation);
        }
        shop.lowerBound = std::max(shop.lowerBound, jobLength);
        shop.request.m_scenario.m_jobs.push_back(job);
    }
    shop.lowerBound = std::max(shop.lowerBound, *std::max_element(machineLoads.begin(), machineLoads.end()));
    return shop;
}

// Dispatches operation k of every job before operation k + 1 of any job, each
// at the tail of its chains: an acyclic, complete schedule.
void dispatch(ConjunctiveGraph& a_cg, unsigned a_nmbJobs, unsigned a_nmbMachines) {
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    for (unsigned k = 0; k < a_nmbMachines; ++k) {
        for (unsigned j = 0; j < a_nmbJobs; ++j) {
            unsigned const node = a_cg.getNodeIndex(scheduler::OperationHandle(j, k));
            EdgeHandle const routeTail(finalNode, j);
            EdgeHandle const routePredecessor = routeTail.getPredecessor(a_cg);
            a_cg.connect(EdgeHandle(node, 0), routeTail);
            a_cg.connect(routePredecessor, EdgeHandle(node, 0));
            EdgeHandle const resourceTail(finalNode, a_nmbJobs + a_cg.getResourceDemands(node)[0].m_resourceIndex);
            EdgeHandle const resourcePredecessor = resourceTail.getPredecessor(a_cg);
            a_cg.connect(EdgeHandle(node, 1), resourceTail);
            a_cg.connect(resourcePredecessor, EdgeHandle(node, 1));
        }
    }
}

template <typename Pass>
void runOnJobShop(benchmark::State& a_state, Pass a_pass) {
    unsigned const nmbJobs = static_cast<unsigned>(a_state.range(0));
    unsigned const nmbMachines = static_cast<unsigned>(a_state.range(1));
    JobShop const shop = makeJobShop(nmbJobs, nmbMachines);
    scheduler::Preprocessor const preprocessor(shop.request);
    ConjunctiveGraph cg(preprocessor);
    dispatch(cg, nmbJobs, nmbMachines);
    base::PointInTime const makespan = a_pass(cg);  // warm-up: sizes the scratch memory
    if (makespan.getSeconds() < shop.lowerBound) {
        a_state.SkipWithError("makespan below the lower bound");
        return;
    }
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        cg.invalidateCache();
        base::PointInTime const result = a_pass(cg);
        benchmark::DoNotOptimize(result);
        if (result != makespan) {
            a_state.SkipWithError("makespan changed between passes");
            break;
        }
    }
    bench::expectNoAllocations(a_state, before);
    // Seconds per node, printed with an SI prefix (n for nanoseconds).
    a_state.counters["time_per_node"] = benchmark::Counter(
        cg.getNmbNodes(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    a_state.counters["makespan"] = makespan.getSeconds();
    a_state.counters["lower_bound"] = static_cast<double>(shop.lowerBound);
    a_state.counters["seed"] = seed;
}

// The engine's inner loop: forward pass and rating under the default policy.
void ForwardPassAndRating(benchmark::State& a_state) {
    runOnJobShop(a_state, [](ConjunctiveGraph const& a_cg) { return a_cg.computeIndicators().m_makespan; });
}
BENCHMARK(ForwardPassAndRating)->Args({15, 15})->Args({50, 20});

// Forward and backward pass with the critical nodes, as critical-path moves need them.
void ForwardBackwardAndCriticalNodes(benchmark::State& a_state) {
    runOnJobShop(a_state, [](ConjunctiveGraph const& a_cg) {
        benchmark::DoNotOptimize(a_cg.isCritical(1));
        return a_cg.getLatestStartDates()[a_cg.getFinalNodeIndex()];
    });
}
BENCHMARK(ForwardBackwardAndCriticalNodes)->Args({15, 15})->Args({50, 20});

}  // namespace
