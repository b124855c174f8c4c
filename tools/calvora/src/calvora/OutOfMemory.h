#pragma once

#include <cstddef>
#include <new>
#include <string>

namespace calvora {

// Exhausted memory as the workbench's allocations raise it: a std::bad_alloc
// ("std::bad_alloc") that holds the call stack where the allocation failed,
// taken without allocating, so that the code that catches it can write its
// record with that stack trace (logInternalError, refusals.h). While a
// CalvoraApp lives, handler is the new-handler of the process.
class OutOfMemory : public std::bad_alloc {
public:
    OutOfMemory() noexcept;

    // The call stack where the allocation failed, as base::stacktrace writes it.
    std::string getStackTrace() const;

    // The new-handler: throws OutOfMemory.
    [[noreturn]] static void handler();

private:
    static constexpr std::size_t MAX_FRAMES = 64;
    void const* m_frames[MAX_FRAMES] = {};
    std::size_t m_nmbFrames = 0;
};

}  // namespace calvora
