#pragma once

#include <cstddef>

#include <sys/resource.h>

namespace testSupport {

// Lowers the limit of the process's address space for its life to what it
// maps now and a_headroom more, so that an allocation past it fails at once,
// whatever the machine would lend. A sanitizer's allocator needs far more
// address space (INSTRUMENTED_BUILD): tests skip such limits there.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t a_headroom);
    ~AddressSpaceLimit();
    AddressSpaceLimit(AddressSpaceLimit const&) = delete;
    AddressSpaceLimit& operator=(AddressSpaceLimit const&) = delete;

private:
    rlimit m_previous{};
};

}  // namespace testSupport
