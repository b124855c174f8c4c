#pragma once
// Keeps the live and the peak heap size: every allocation adds its usable
// size. Include in exactly one source file of a program: it replaces the global
// operator new and delete with malloc/free. To measure a peak, store the live
// size as the peak, run, and subtract it from the peak then.
#include <malloc.h>

#include <atomic>
#include <cstddef>

#include "common/ReplacedOperatorNew.h"

namespace bench {

inline std::atomic<std::size_t>& liveHeapBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

inline std::atomic<std::size_t>& peakHeapBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

void noteAllocation(void* a_memory) noexcept {
    std::size_t const size = malloc_usable_size(a_memory);
    std::size_t const live = liveHeapBytes().fetch_add(size) + size;
    std::size_t peak = peakHeapBytes().load();
    while (live > peak && !peakHeapBytes().compare_exchange_weak(peak, live)) {
    }
}

void noteRelease(void* a_memory) noexcept { liveHeapBytes().fetch_sub(malloc_usable_size(a_memory)); }

}  // namespace bench
