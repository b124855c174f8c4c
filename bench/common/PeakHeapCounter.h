#pragma once
// Keeps the live and the peak heap size: every allocation adds its usable
// size. Include in exactly one source file of a program: it replaces the global
// operator new and delete with malloc/free. To measure a peak, store the live
// size as the peak, run, and subtract it from the peak then.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<std::size_t>& liveHeapBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

inline std::atomic<std::size_t>& peakHeapBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

}  // namespace bench

void* operator new(std::size_t a_size) {
    void* memory = std::malloc(a_size == 0 ? 1 : a_size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    std::size_t const size = malloc_usable_size(memory);
    std::size_t const live = bench::liveHeapBytes().fetch_add(size) + size;
    std::size_t peak = bench::peakHeapBytes().load();
    while (live > peak && !bench::peakHeapBytes().compare_exchange_weak(peak, live)) {
    }
    return memory;
}
void* operator new[](std::size_t a_size) { return operator new(a_size); }
void operator delete(void* a_memory) noexcept {
    if (a_memory != nullptr) {
        bench::liveHeapBytes().fetch_sub(malloc_usable_size(a_memory));
        std::free(a_memory);
    }
}
void operator delete[](void* a_memory) noexcept { operator delete(a_memory); }
void operator delete(void* a_memory, std::size_t) noexcept { operator delete(a_memory); }
void operator delete[](void* a_memory, std::size_t) noexcept { operator delete(a_memory); }
