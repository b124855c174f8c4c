#pragma once
// Counts global heap allocations in a benchmark program. Include in exactly
// one source file: it replaces the global operator new and delete.
#include <cstddef>

#include <benchmark/benchmark.h>

#include "common/CountingOperatorNew.h"

namespace bench {

// Reports the allocations made since a_before as a counter and fails the
// benchmark when there were any.
inline void expectNoAllocations(benchmark::State& a_state, std::size_t a_before) {
    std::size_t const count = allocationCount().load() - a_before;
    a_state.counters["allocations"] = static_cast<double>(count);
    if (count != 0) {
        a_state.SkipWithError("heap allocation in the measured loop");
    }
}

}  // namespace bench
