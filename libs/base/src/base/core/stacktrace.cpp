#include "base/core/stacktrace.h"

#include <sstream>

#include <boost/stacktrace.hpp>

namespace base::stacktrace {

namespace {

std::string toString(boost::stacktrace::stacktrace const& a_trace) {
    std::ostringstream text;
    if (a_trace.size() > 0) {
        text << a_trace;
    }
    return text.str();
}

}  // namespace

std::string toString() { return toString(boost::stacktrace::stacktrace()); }

std::size_t capture(void const** a_frames, std::size_t a_maxFrames) noexcept {
    if (a_maxFrames < 2) {
        return 0;
    }
    // The dump ends with a null frame, which it counts; the first frame
    // skipped is this function's.
    std::size_t const nmbStored = boost::stacktrace::safe_dump_to(1, a_frames, a_maxFrames * sizeof(void const*));
    return nmbStored > 0 ? nmbStored - 1 : 0;
}

std::string toString(void const* const* a_frames, std::size_t a_nmbFrames) {
    return toString(boost::stacktrace::stacktrace::from_dump(a_frames, a_nmbFrames * sizeof(void const*)));
}

}  // namespace base::stacktrace
