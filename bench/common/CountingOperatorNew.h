#pragma once
// Counts global heap allocations. Include in exactly one source file of a
// program: it replaces the global operator new and delete with malloc/free.
#include <atomic>
#include <cstddef>

#include "common/ReplacedOperatorNew.h"

namespace bench {

inline std::atomic<std::size_t>& allocationCount() {
    static std::atomic<std::size_t> count{0};
    return count;
}

void noteAllocation(void*) noexcept { allocationCount().fetch_add(1, std::memory_order_relaxed); }
void noteRelease(void*) noexcept {}

}  // namespace bench
