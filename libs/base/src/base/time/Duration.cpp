/*
 * Holds the parts of Duration that need not be inline: its exceptions, the two raising functions
 * that the header's arithmetic and constructor call, and the stream operators.
 */
#include "base/time/Duration.h"

#include <istream>
#include <ostream>

#include "base/core/raise.h"
#include "base/core/stringtools.h"

namespace base {

Duration::OverflowException::OverflowException() : Exception("Duration caused an overflow") {}

Duration::OverflowException::OverflowException(std::int64_t a_value)
    : Exception(stringtools::concat("Invalid Duration: ", a_value)) {}

std::string Duration::persistence_getRootName() { return "Duration"; }

void Duration::raiseInvalid(std::int64_t a_value) { raise<OverflowException>(a_value); }

void Duration::raiseOverflow() { raise<OverflowException>(); }

std::ostream& operator<<(std::ostream& a_stream, Duration a_duration) {
    if (a_duration.isInfinite()) {
        return a_stream << "INF";
    }
    return a_stream << a_duration.getSeconds();
}

std::istream& operator>>(std::istream& a_stream, Duration& a_duration) {
    Duration::Rep seconds = 0;
    a_stream >> seconds;
    // The constructor raises on a negative count before the assignment happens. A count of
    // 2147483647 becomes the infinite duration.
    a_duration = Duration(seconds);
    return a_stream;
}

}  // namespace base
