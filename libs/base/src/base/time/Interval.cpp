/*
 * Computes how much of one interval another covers, and supplies the raising function for the
 * header's checks and the shared widest interval.
 */
#include "base/time/Interval.h"

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"

namespace base {

Interval::OverflowException::OverflowException() : Exception("Interval operation caused an overflow") {}

void Interval::raiseOverflow() { raise<OverflowException>(); }

long double Interval::getRelativeOverlap(Interval const& a_other) const {
    // Two endless intervals count as fully overlapping, wherever they begin.
    if (m_end.isInfinite() && a_other.m_end.isInfinite()) {
        return 1.0L;
    }
    if (isEmpty() || a_other.isEmpty()) {
        return 0.0L;
    }
    Duration const length = m_end - m_begin;
    // A finite part of an endless interval is a share of 0.
    if (length.isInfinite()) {
        return 0.0L;
    }
    // The end is exclusive, so [0, 5) and [5, 9) do not overlap.
    if (!(m_begin < a_other.m_end) || !(a_other.m_begin < m_end)) {
        return 0.0L;
    }
    if (!(m_begin < a_other.m_begin) && !(a_other.m_end < m_end)) {
        return 1.0L;
    }
    // For [0, 10) against [5, 20) the common part is 5 to 10, so the result is 5 / 10 = 0.5.
    PointInTime const laterBegin = m_begin < a_other.m_begin ? a_other.m_begin : m_begin;
    PointInTime const earlierEnd = m_end < a_other.m_end ? m_end : a_other.m_end;
    long double const result = static_cast<long double>((earlierEnd - laterBegin).getSeconds()) /
                               static_cast<long double>(length.getSeconds());
    // No overlap and full cover have returned above, so the share lies strictly between 0 and 1.
    BASE_ASSERT(0.0 < result && result < 1.0);
    return result;
}

}  // namespace base

base::Interval const& std::numeric_limits<base::Interval>::infinity() {
    // Built on the first call. The lowest count is a finite point, so the constructor accepts it
    // as a begin.
    static base::Interval const interval(base::PointInTime(std::numeric_limits<base::PointInTime::Rep>::min()),
                                         base::PointInTime::infinity());
    return interval;
}
