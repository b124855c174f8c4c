#pragma once

#include <limits>
#include <vector>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// A maximum time lag as a constraint from the start date of one node to that of
// another (node 0, time 0, for a lag from a fixed date).
class PrecomputedMaxTimeLag {
public:
    unsigned m_startNodeIndex = INVALID_INDEX;
    unsigned m_endNodeIndex = INVALID_INDEX;
    base::Duration m_maximumDuration = base::Duration::infinity();   // largest lag without violation
    base::Duration m_ultimateDuration = base::Duration::infinity();  // from here on the full cost applies
    double m_violationCost = std::numeric_limits<double>::infinity();

    // The lag's duration over the start dates: infinite where its end node
    // starts only at infinity (it never comes, even after a start at infinity).
    base::Duration computeDuration(std::vector<base::PointInTime> const& a_dates) const {
        base::PointInTime const end = a_dates[m_endNodeIndex];
        return end.isInfinite() ? base::Duration::infinity() : end - a_dates[m_startNodeIndex];
    }
    bool isViolated(base::Duration a_duration) const { return a_duration > m_maximumDuration; }
    // 0 up to the maximum, rising quadratically to the cost at the ultimate duration, the cost beyond.
    double computeViolationSeverity(base::Duration a_duration) const;
    // 0 up to the ultimate duration, then the squared excess times the cost.
    double computeViolationExceedance(base::Duration a_duration) const;
};

}  // namespace scheduler
