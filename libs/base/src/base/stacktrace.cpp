/*
 * Captures the caller's stack with Boost.Stacktrace and streams it into a string, empty without
 * frames.
 */
#include "base/stacktrace.h"

#include <sstream>

#include <boost/stacktrace.hpp>

namespace base::stacktrace {

std::string toString() {
    boost::stacktrace::stacktrace const trace;
    std::ostringstream text;
    if (trace.size() > 0) {
        text << trace;
    }
    return text.str();
}

}  // namespace base::stacktrace
