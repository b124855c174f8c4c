#pragma once

#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"

namespace scheduler {

// Reads the time axis forwards (start dates moving later) or backwards (start
// dates moving earlier), so that one algorithm serves both passes. "Leading"
// is the end of an operation that the axis meets first, "near" and "far" the
// bounds of a period in the order the axis meets them.
template <bool Forward>
class TimeDirection {
public:
    static bool before(base::PointInTime a_lhs, base::PointInTime a_rhs) {
        return Forward ? a_lhs < a_rhs : a_rhs < a_lhs;
    }
    static base::PointInTime leading(base::PointInTime a_start, base::Duration a_duration) {
        return Forward ? a_start : a_start + a_duration;
    }
    static base::PointInTime trailing(base::PointInTime a_start, base::Duration a_duration) {
        return Forward ? a_start + a_duration : a_start;
    }
    static base::PointInTime nearBound(base::Interval const& a_period) {
        return Forward ? a_period.getBegin() : a_period.getEnd();
    }
    static base::PointInTime farBound(base::Interval const& a_period) {
        return Forward ? a_period.getEnd() : a_period.getBegin();
    }
    // The start that puts the operation directly past the period.
    static base::PointInTime startPast(base::Interval const& a_period, base::Duration a_duration) {
        return Forward ? a_period.getEnd() : a_period.getBegin() - a_duration;
    }
};

// Moves an operation's start date out of unavailability periods along the
// direction. The periods come in the direction's order (by begin ascending
// forwards, by end descending backwards). A period the operation has already
// passed is skipped; one it clears entirely ends the adjustment; one it
// overlaps moves it past the period. Periods are half-open, so an operation
// may end at a period's begin or start at its end.
template <bool Forward, typename Periods>
void adjustStartDateForUnavailabilities(Periods const& a_periods, base::PointInTime& a_startDate,
                                        base::Duration a_duration) {
    using Direction = TimeDirection<Forward>;
    for (base::Interval const& period : a_periods) {
        base::PointInTime const leading = Direction::leading(a_startDate, a_duration);
        if (!Direction::before(leading, Direction::farBound(period))) {
            continue;
        }
        if (Direction::before(leading, Direction::nearBound(period)) &&
            !Direction::before(Direction::nearBound(period), Direction::trailing(a_startDate, a_duration))) {
            break;
        }
        a_startDate = Direction::startPast(period, a_duration);
    }
}

}  // namespace scheduler
