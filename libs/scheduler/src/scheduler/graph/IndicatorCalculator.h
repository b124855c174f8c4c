#pragma once

#include <vector>

#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/Indicators.h"

namespace scheduler {

class ConjunctiveGraph;

// Aggregates of the rating that stand apart from the graph.
class IndicatorCalculator {
public:
    // The rating over earliest (a_earliest or a_utopia or no time lags) or
    // latest start dates, summed afresh over every job, node and time lag;
    // a_utopia leaves score and target satisfaction 0.
    static Indicators computeIndicators(ConjunctiveGraph const& a_cg, bool a_utopia, bool a_earliest);
    // The share of an operation starting at a_start inside the scheduling
    // horizon, by which its score and target volumes count. An operation that
    // starts only at infinity (its resource never becomes available for it)
    // never runs: none of it counts.
    static long double computeHorizonShare(base::PointInTime a_start, base::Duration a_duration,
                                           base::Interval const& a_horizon) {
        if (a_start.isInfinite()) {
            return 0.0L;
        }
        return base::Interval(a_start, a_duration).getRelativeOverlap(a_horizon);
    }
    // Scores weighted by the share of each operation inside the scheduling horizon.
    static double computeTotalScore(ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_startDates);
    // Volume per target over the given start dates, into a_volumes.
    static void computeScheduledTargetVolumes(ConjunctiveGraph const& a_cg,
                                              std::vector<base::PointInTime> const& a_startDates,
                                              std::vector<double>& a_volumes);
    // The overall target satisfaction over the given start dates: the weighted
    // geometric mean of the completion rates when alpha is zero, otherwise the
    // weighted power mean with exponent alpha. Without targets 1.0 for alpha
    // zero, else 0.0.
    static double computeTargetSatisfactionIndicator(ConjunctiveGraph const& a_cg,
                                                     std::vector<base::PointInTime> const& a_startDates);
    // The same from the scheduled volume of each target.
    static double computeTargetSatisfactionIndicator(ConjunctiveGraph const& a_cg, std::vector<double> const& a_volumes);
    // Completion rate of one target: scheduled plus initial volume over the
    // requested volume, at most 1.
    static double computeCompletionRate(double a_scheduledVolume, double a_initialVolume, double a_requestedVolume);
};

}  // namespace scheduler
