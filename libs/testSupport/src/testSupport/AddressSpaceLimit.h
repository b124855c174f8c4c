#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testSupport {

// Runs a_work in a child process whose address space may grow at most
// a_headroom bytes beyond what this process maps (setrlimit RLIMIT_AS), so
// that a reader that holds more than that fails there, and returns the text
// that a_work returns. A child that fails instead gives a text saying how:
// "exception: <what>" for an exception (std::bad_alloc where memory ran
// out), "signal <n>" for a signal. Under a sanitizer, whose runtime reserves
// far more address space than any limit allows, a_work runs here, without it.
std::string runWithAddressSpaceLimit(std::size_t a_headroom, std::function<std::string()> const& a_work);

}  // namespace testSupport
