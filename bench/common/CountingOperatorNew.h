#pragma once
// Counts global heap allocations. Include in exactly one source file of a
// program: it replaces the global operator new and delete with malloc/free.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<std::size_t>& allocationCount() {
    static std::atomic<std::size_t> count{0};
    return count;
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
