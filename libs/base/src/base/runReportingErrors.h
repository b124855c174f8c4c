#pragma once

#include <functional>

namespace base {

// Runs the body of a command-line program and returns its exit code. An
// exception it raises is printed to standard error, its text on a line of its
// own, and ends it with exit code 1; anything thrown that is no std::exception
// prints "Unknown error." and gives 2. A run that SIGINT or SIGTERM asked to
// stop (base::Interruption) ends with 128 plus the signal's number, also when
// the body failed afterwards.
int runReportingErrors(std::function<int()> const& a_body);

}  // namespace base
