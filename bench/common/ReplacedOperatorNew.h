#pragma once
// Replaces every global allocation and deallocation function (plain, array,
// nothrow, sized and aligned forms) with malloc/free, so that whatever a form
// allocates, any form may release it. The including program defines the two
// hooks below, which see each block after it is allocated and before it is
// freed. Include (through one of the counters that define the hooks) in
// exactly one source file of a program.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

// Called with every block the replaced functions allocate.
void noteAllocation(void* a_memory) noexcept;
// Called with every non-null block before it is freed.
void noteRelease(void* a_memory) noexcept;

namespace replaced {

// The standard operator new's loop: asks the new handler for memory until the
// allocation succeeds; nullptr when there is no handler (a_nothrow) or
// throws std::bad_alloc.
inline void* allocate(std::size_t a_size, std::size_t a_alignment, bool a_nothrow) {
    std::size_t const size = a_size == 0 ? 1 : a_size;
    for (;;) {
        void* memory = nullptr;
        if (a_alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            memory = std::malloc(size);
        } else if (posix_memalign(&memory, a_alignment, size) != 0) {
            memory = nullptr;
        }
        if (memory != nullptr) {
            noteAllocation(memory);
            return memory;
        }
        std::new_handler const handler = std::get_new_handler();
        if (handler == nullptr) {
            if (a_nothrow) {
                return nullptr;
            }
            throw std::bad_alloc();
        }
        if (a_nothrow) {
            try {
                handler();
            } catch (...) {
                return nullptr;
            }
        } else {
            handler();
        }
    }
}

inline void release(void* a_memory) noexcept {
    if (a_memory != nullptr) {
        noteRelease(a_memory);
        std::free(a_memory);
    }
}

inline std::size_t alignment(std::align_val_t a_alignment) { return static_cast<std::size_t>(a_alignment); }

}  // namespace replaced
}  // namespace bench

// gcc cannot see that these replacements pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t a_size) { return bench::replaced::allocate(a_size, 0, false); }
void* operator new[](std::size_t a_size) { return bench::replaced::allocate(a_size, 0, false); }
void* operator new(std::size_t a_size, std::nothrow_t const&) noexcept {
    return bench::replaced::allocate(a_size, 0, true);
}
void* operator new[](std::size_t a_size, std::nothrow_t const&) noexcept {
    return bench::replaced::allocate(a_size, 0, true);
}
void* operator new(std::size_t a_size, std::align_val_t a_alignment) {
    return bench::replaced::allocate(a_size, bench::replaced::alignment(a_alignment), false);
}
void* operator new[](std::size_t a_size, std::align_val_t a_alignment) {
    return bench::replaced::allocate(a_size, bench::replaced::alignment(a_alignment), false);
}
void* operator new(std::size_t a_size, std::align_val_t a_alignment, std::nothrow_t const&) noexcept {
    return bench::replaced::allocate(a_size, bench::replaced::alignment(a_alignment), true);
}
void* operator new[](std::size_t a_size, std::align_val_t a_alignment, std::nothrow_t const&) noexcept {
    return bench::replaced::allocate(a_size, bench::replaced::alignment(a_alignment), true);
}

void operator delete(void* a_memory) noexcept { bench::replaced::release(a_memory); }
void operator delete[](void* a_memory) noexcept { bench::replaced::release(a_memory); }
void operator delete(void* a_memory, std::size_t) noexcept { bench::replaced::release(a_memory); }
void operator delete[](void* a_memory, std::size_t) noexcept { bench::replaced::release(a_memory); }
void operator delete(void* a_memory, std::nothrow_t const&) noexcept { bench::replaced::release(a_memory); }
void operator delete[](void* a_memory, std::nothrow_t const&) noexcept { bench::replaced::release(a_memory); }
void operator delete(void* a_memory, std::align_val_t) noexcept { bench::replaced::release(a_memory); }
void operator delete[](void* a_memory, std::align_val_t) noexcept { bench::replaced::release(a_memory); }
void operator delete(void* a_memory, std::size_t, std::align_val_t) noexcept { bench::replaced::release(a_memory); }
void operator delete[](void* a_memory, std::size_t, std::align_val_t) noexcept { bench::replaced::release(a_memory); }
void operator delete(void* a_memory, std::align_val_t, std::nothrow_t const&) noexcept {
    bench::replaced::release(a_memory);
}
void operator delete[](void* a_memory, std::align_val_t, std::nothrow_t const&) noexcept {
    bench::replaced::release(a_memory);
}

#pragma GCC diagnostic pop
