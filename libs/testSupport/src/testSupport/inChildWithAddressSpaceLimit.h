#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testSupport {

// Runs a_call in a child process (a fork of the test) whose address space may
// grow by a_headroom bytes at most (RLIMIT_AS): an allocation past that fails
// there at once, whatever the machine would lend. Returns the text a_call
// returned, the text of the exception it threw ("std::bad_alloc" for memory it
// could not get), or how the child ended otherwise. In a build under a
// sanitizer, whose allocator reserves far more address space, the child runs
// without the limit.
std::string inChildWithAddressSpaceLimit(std::size_t a_headroom, std::function<std::string()> const& a_call);

}  // namespace testSupport
