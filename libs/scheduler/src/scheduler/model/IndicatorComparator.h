#pragma once

#include <boost/container/small_vector.hpp>

#include "scheduler/model/CriterionImpact.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace scheduler {

// Rates and compares indicators under an objective function: enabled criteria are
// grouped into levels by rank (lowest first), each level is a weighted sum, gains
// enter with negated weight, and levels are compared with the model's tolerance.
// Immutable after construction; no operation allocates for up to three levels.
class IndicatorComparator {
public:
    using Getter = double (*)(Indicators const&);

    // One summand of a level.
    class WeightedGetter {
    public:
        Getter m_getter = nullptr;
        CriterionImpact m_criterionImpact;
    };

    using Level = boost::container::small_vector<WeightedGetter, 3>;
    using Rating = boost::container::small_vector<double, 3>;

    explicit IndicatorComparator(ObjectiveFunction const& a_objectiveFunction);

    // One weighted sum per level, lowest rank first.
    Rating getRating(Indicators const& a_indicators) const;
    // Per level, the sum of the absolute values of its summands: the scale of
    // the rounding in its weighted sum.
    Rating getMagnitudes(Indicators const& a_indicators) const;
    // a strictly better than b.
    bool isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const;
    // The first level is the makespan alone, so that isWorseInMakespan decides
    // against a candidate from its makespan.
    bool ratesMakespanFirst() const;
    // ... and with a positive weight: a longer makespan is worse before anything else is looked at.
    bool ratesShorterMakespanFirst() const;
    // With ratesMakespanFirst(): a schedule of makespan a_makespan is not better than a_rhs, whatever its other criteria.
    bool isWorseInMakespan(base::PointInTime a_makespan, Indicators const& a_rhs) const;
    // Every level equal within the tolerance.
    bool isSame(Indicators const& a_lhs, Indicators const& a_rhs) const;
    // Per level, the summed absolute weights.
    Rating getAbsoluteWeights() const;

    bool dependsOnJobCompletionDates() const;
    bool dependsOnDueDates() const;
    bool dependsOnArtificialEndNode() const;

    static double getWeightedSum(Level const& a_level, Indicators const& a_indicators) {
        double sum = 0.0;
        for (WeightedGetter const& summand : a_level) {
            sum += summand.m_getter(a_indicators) * summand.m_criterionImpact.m_weight;
        }
        return sum;
    }

    static double getMakespan(Indicators const& a_indicators);
    static double getWeightedWaitingRatio(Indicators const& a_indicators);
    static double getTotalWeightedCompletionTime(Indicators const& a_indicators);
    static double getTotalWeightedTardiness(Indicators const& a_indicators);
    static double getMaximumLateness(Indicators const& a_indicators);
    static double getNmbTimeLagViolations(Indicators const& a_indicators);
    static double getTimeLagViolationSeverity(Indicators const& a_indicators);
    static double getTimeLagViolationExceedance(Indicators const& a_indicators);
    static double getTotalScore(Indicators const& a_indicators);
    static double getOverallTargetSatisfaction(Indicators const& a_indicators);

private:
    ObjectiveFunction m_objectiveFunction;
    boost::container::small_vector<Level, 2> m_levels;
};

}  // namespace scheduler
