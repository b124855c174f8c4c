#pragma once

#include <string>

namespace base::stacktrace {

// The call stack of the calling thread as text, one numbered line per frame;
// empty when no frame could be captured.
std::string toString();

}  // namespace base::stacktrace
