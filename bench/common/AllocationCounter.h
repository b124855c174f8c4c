#pragma once
// Counts global heap allocations. Include in exactly one source file of a
// benchmark program: it replaces the global operator new and delete.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

namespace bench {

inline std::atomic<std::size_t>& allocationCount() {
    static std::atomic<std::size_t> count{0};
    return count;
}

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

void* operator new(std::size_t a_size) {
    bench::allocationCount().fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(a_size == 0 ? 1 : a_size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t a_size) { return operator new(a_size); }
void operator delete(void* a_memory) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory) noexcept { std::free(a_memory); }
void operator delete(void* a_memory, std::size_t) noexcept { std::free(a_memory); }
void operator delete[](void* a_memory, std::size_t) noexcept { std::free(a_memory); }
