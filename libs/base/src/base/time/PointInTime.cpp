/*
 * Holds the exceptions, the raising function and the stream operators of PointInTime.
 */
#include "base/time/PointInTime.h"

#include <istream>
#include <ostream>

#include "base/core/raise.h"

namespace base {

PointInTime::OverflowException::OverflowException() : Exception("PointInTime operation caused an overflow") {}

PointInTime::OutOfRangeException::OutOfRangeException()
    : Exception("Date-time outside the range the system holds, 1901-12-13T20:45:52 to 2038-01-19T03:14:07 UTC") {}

std::string PointInTime::persistence_getRootName() { return "PointInTime"; }

void PointInTime::raiseOverflow() { raise<OverflowException>(); }

std::ostream& operator<<(std::ostream& a_stream, PointInTime a_point) {
    // Without this test the infinite point would print as its count, 2147483647.
    if (a_point.isInfinite()) {
        return a_stream << "INF";
    }
    return a_stream << a_point.getSeconds();
}

std::istream& operator>>(std::istream& a_stream, PointInTime& a_point) {
    PointInTime::Rep seconds = 0;
    a_stream >> seconds;
    // The constructor takes the whole range of Rep: a negative count is a moment before 1970, and
    // 2147483647 is the infinite point.
    a_point = PointInTime(seconds);
    return a_stream;
}

}  // namespace base
