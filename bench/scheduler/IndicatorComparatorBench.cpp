// Rating and comparing indicators, the engine's hottest comparison. The global
// allocation functions are replaced to count heap allocations; the counter
// "allocationsPerCall" must stay 0 for up to three levels.
#include <cstddef>

#include <benchmark/benchmark.h>

#include "common/CountingOperatorNew.h"
#include "scheduler/model/IndicatorComparator.h"

namespace {

using scheduler::CriterionImpact;
using scheduler::IndicatorComparator;
using scheduler::Indicators;
using scheduler::ObjectiveFunction;

// Three levels: makespan; tardiness and total score; lateness.
ObjectiveFunction makeObjective() {
    ObjectiveFunction objective;
    // Tardiness and total score share level 1 and so count together, while lateness stands alone
    // on level 2. The makespan is not set here: its first level comes from what a default
    // ObjectiveFunction already holds.
    objective.m_totalWeightedTardiness = CriterionImpact(1, 2.0);
    objective.m_totalScore = CriterionImpact(1, 0.5);
    objective.m_maximumLateness = CriterionImpact(2, 1.0);
    return objective;
}

Indicators makeIndicators(int a_makespan, double a_tardiness) {
    Indicators indicators;
    indicators.m_makespan = base::PointInTime(a_makespan);
    indicators.m_totalWeightedTardiness = a_tardiness;
    // Score and lateness are the same for both callers' values, so two results differ only by the
    // arguments until a benchmark changes a field itself.
    indicators.m_totalScore = 3.0;
    indicators.m_maximumLateness = 12;
    return indicators;
}

void reportAllocations(benchmark::State& a_state, std::size_t a_before) {
    // Must run after the timed loop, when iterations() holds the full count. Dividing by it turns
    // the total into a mean: 500 allocations in 1000 iterations would show as 0.5.
    a_state.counters["allocationsPerCall"] =
        static_cast<double>(bench::allocationCount().load() - a_before) / static_cast<double>(a_state.iterations());
}

void IsBetterDecidedOnLastLevel(benchmark::State& a_state) {
    IndicatorComparator const comparator(makeObjective());
    Indicators const a = makeIndicators(100, 5.0);
    Indicators b = a;
    // Makespan 100, tardiness 5.0 and score 3.0 stay equal, so only the lateness, 12 against 13,
    // on the third level tells the two apart.
    b.m_maximumLateness = 13;
    // Read after the comparator and the indicators are built, so that their own allocations are
    // not counted.
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(comparator.isBetter(a, b));
    }
    reportAllocations(a_state, before);
}
BENCHMARK(IsBetterDecidedOnLastLevel);

void IsBetterDecidedOnFirstLevel(benchmark::State& a_state) {
    IndicatorComparator const comparator(makeObjective());
    Indicators const a = makeIndicators(100, 5.0);
    // Makespan 100 against 101 already differs on the first level; the other figures are equal.
    Indicators const b = makeIndicators(101, 5.0);
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(comparator.isBetter(a, b));
    }
    reportAllocations(a_state, before);
}
BENCHMARK(IsBetterDecidedOnFirstLevel);

void GetRating(benchmark::State& a_state) {
    IndicatorComparator const comparator(makeObjective());
    Indicators const a = makeIndicators(100, 5.0);
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        auto rating = comparator.getRating(a);
        // The rating is built and destroyed within each iteration, so heap memory taken for it
        // would show in the counter.
        benchmark::DoNotOptimize(rating.data());
    }
    reportAllocations(a_state, before);
}
BENCHMARK(GetRating);

}  // namespace
