/*
 * Turns an objective function into sorted levels of weighted getters and uses them to rate and
 * compare the indicators of schedules. The constructor does the filtering, sorting and grouping
 * once; the rating and comparison methods then walk the same levels in the same order, so entry i
 * of a rating, of the magnitudes and of the absolute weights belongs to the same level. A lower
 * sum is better on each level, because gains were given negative weights. The dependsOn methods
 * ask the stored objective function instead of the levels.
 */
#include "scheduler/model/IndicatorComparator.h"

#include <algorithm>
#include <cmath>

#include "scheduler/model/realEquality.h"

namespace scheduler {

// Example: makespan (rank 0, weight 2), total score (rank 0, weight 1) and tardiness (rank 3,
// weight 1) give two levels, {2 * makespan, -1 * score} and {1 * tardiness}. Unused ranks between
// them leave no empty level.
IndicatorComparator::IndicatorComparator(ObjectiveFunction const& a_objectiveFunction)
    : m_objectiveFunction(a_objectiveFunction) {
    struct Criterion {
        CriterionImpact ObjectiveFunction::*m_impact;
        Getter m_getter;
        bool m_isGain;
    };
    // Pairs each member of the objective function with the getter for its value. A new criterion
    // needs an entry here, or it is ignored in ratings; a wrong m_isGain would reverse its
    // direction.
    static constexpr Criterion criteria[] = {
        {&ObjectiveFunction::m_makespan, &getMakespan, false},
        {&ObjectiveFunction::m_weightedWaitingRatio, &getWeightedWaitingRatio, false},
        {&ObjectiveFunction::m_totalWeightedCompletionTime, &getTotalWeightedCompletionTime, false},
        {&ObjectiveFunction::m_totalWeightedTardiness, &getTotalWeightedTardiness, false},
        {&ObjectiveFunction::m_maximumLateness, &getMaximumLateness, false},
        {&ObjectiveFunction::m_nmbTimeLagViolations, &getNmbTimeLagViolations, false},
        {&ObjectiveFunction::m_timeLagViolationSeverity, &getTimeLagViolationSeverity, false},
        {&ObjectiveFunction::m_timeLagViolationExceedance, &getTimeLagViolationExceedance, false},
        {&ObjectiveFunction::m_totalScore, &getTotalScore, true},
        {&ObjectiveFunction::m_overallTargetSatisfaction, &getOverallTargetSatisfaction, true},
    };

    boost::container::small_vector<WeightedGetter, 10> summands;
    for (Criterion const& criterion : criteria) {
        // A copy, since the sign flip below must not reach m_objectiveFunction: isEnabled()
        // requires a weight above 0. For the same reason the disabled test has to come before the
        // flip.
        CriterionImpact impact = m_objectiveFunction.*criterion.m_impact;
        if (impact.isDisabled()) {
            continue;
        }
        if (criterion.m_isGain) {
            impact.m_weight = -impact.m_weight;
        }
        summands.push_back(WeightedGetter{criterion.m_getter, impact});
    }
    // The stable sort keeps the table order among equal ranks, so the summands of a level are
    // added in a fixed order and rounding is reproducible.
    std::stable_sort(summands.begin(), summands.end(), [](WeightedGetter const& a_lhs, WeightedGetter const& a_rhs) {
        return a_lhs.m_criterionImpact.m_rank < a_rhs.m_criterionImpact.m_rank;
    });
    for (WeightedGetter const& summand : summands) {
        // Equal ranks are adjacent after sorting, so a look at the last level is enough to decide
        // whether a new one starts.
        if (m_levels.empty() || m_levels.back().front().m_criterionImpact.m_rank != summand.m_criterionImpact.m_rank) {
            m_levels.emplace_back();
        }
        m_levels.back().push_back(summand);
    }
}

IndicatorComparator::Rating IndicatorComparator::getRating(Indicators const& a_indicators) const {
    Rating rating;
    for (Level const& level : m_levels) {
        rating.push_back(getWeightedSum(level, a_indicators));
    }
    return rating;
}

IndicatorComparator::Rating IndicatorComparator::getMagnitudes(Indicators const& a_indicators) const {
    Rating magnitudes;
    for (Level const& level : m_levels) {
        double sum = 0.0;
        for (WeightedGetter const& summand : level) {
            // Absolute values keep gains and costs from cancelling: summands 1000 and -999.5 have
            // the weighted sum 0.5 but the magnitude 1999.5.
            sum += std::fabs(summand.m_getter(a_indicators) * summand.m_criterionImpact.m_weight);
        }
        magnitudes.push_back(sum);
    }
    return magnitudes;
}

// The first level whose sums differ beyond the tolerance decides, and later ones are not looked
// at: sums (10, 5) beat (10, 7) on the second level. Without levels neither side is better.
bool IndicatorComparator::isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const {
    for (Level const& level : m_levels) {
        double const lhsSum = getWeightedSum(level, a_lhs);
        double const rhsSum = getWeightedSum(level, a_rhs);
        if (!isEqual(lhsSum, rhsSum)) {
            return lhsSum < rhsSum;
        }
    }
    return false;
}

bool IndicatorComparator::ratesMakespanFirst() const {
    // A second summand on the first level could offset a longer makespan, hence the size test. The
    // criterion is recognized by the address of its getter.
    return !m_levels.empty() && m_levels.front().size() == 1 && m_levels.front().front().m_getter == &getMakespan;
}

bool IndicatorComparator::ratesShorterMakespanFirst() const {
    return ratesMakespanFirst() && m_levels.front().front().m_criterionImpact.m_weight > 0.0;
}

// Only the makespan of lhs is filled in; the other members keep their worst-schedule defaults,
// which does no harm because the first level reads the makespan alone. There must be a first
// level, as front() is undefined on an empty list. A difference within the tolerance gives false,
// since later levels may still decide.
bool IndicatorComparator::isWorseInMakespan(base::PointInTime a_makespan, Indicators const& a_rhs) const {
    Indicators lhs;
    lhs.m_makespan = a_makespan;
    Level const& level = m_levels.front();
    double const lhsSum = getWeightedSum(level, lhs);
    double const rhsSum = getWeightedSum(level, a_rhs);
    return !isEqual(lhsSum, rhsSum) && rhsSum < lhsSum;
}

bool IndicatorComparator::isSame(Indicators const& a_lhs, Indicators const& a_rhs) const {
    for (Level const& level : m_levels) {
        if (!isEqual(getWeightedSum(level, a_lhs), getWeightedSum(level, a_rhs))) {
            return false;
        }
    }
    return true;
}

IndicatorComparator::Rating IndicatorComparator::getAbsoluteWeights() const {
    Rating weights;
    for (Level const& level : m_levels) {
        double sum = 0.0;
        for (WeightedGetter const& summand : level) {
            // Gains carry negative weights here, so weights 2 and -2 on one level add up to 4, not
            // 0.
            sum += std::fabs(summand.m_criterionImpact.m_weight);
        }
        weights.push_back(sum);
    }
    return weights;
}

bool IndicatorComparator::dependsOnJobCompletionDates() const {
    return m_objectiveFunction.m_totalWeightedCompletionTime.isEnabled() ||
           m_objectiveFunction.m_weightedWaitingRatio.isEnabled();
}

bool IndicatorComparator::dependsOnDueDates() const {
    return m_objectiveFunction.m_maximumLateness.isEnabled() || m_objectiveFunction.m_totalWeightedTardiness.isEnabled();
}

bool IndicatorComparator::dependsOnArtificialEndNode() const { return m_objectiveFunction.m_makespan.isEnabled(); }

// The getters share one signature so that the table can hold them as plain function pointers. The
// makespan counts in seconds, so its weight applies per second.
double IndicatorComparator::getMakespan(Indicators const& a_indicators) {
    return static_cast<double>(a_indicators.m_makespan.getSeconds());
}
double IndicatorComparator::getWeightedWaitingRatio(Indicators const& a_indicators) {
    return a_indicators.m_weightedWaitingRatio;
}
double IndicatorComparator::getTotalWeightedCompletionTime(Indicators const& a_indicators) {
    return a_indicators.m_totalWeightedCompletionTime;
}
double IndicatorComparator::getTotalWeightedTardiness(Indicators const& a_indicators) {
    return a_indicators.m_totalWeightedTardiness;
}
// 32-bit integers such as this one and the violation count convert to double exactly.
double IndicatorComparator::getMaximumLateness(Indicators const& a_indicators) {
    return static_cast<double>(a_indicators.m_maximumLateness);
}
double IndicatorComparator::getNmbTimeLagViolations(Indicators const& a_indicators) {
    return static_cast<double>(a_indicators.m_nmbTimeLagViolations);
}
double IndicatorComparator::getTimeLagViolationSeverity(Indicators const& a_indicators) {
    return a_indicators.m_timeLagViolationSeverity;
}
double IndicatorComparator::getTimeLagViolationExceedance(Indicators const& a_indicators) {
    return a_indicators.m_timeLagViolationExceedance;
}
// Returned with its own sign; the negated weight from the constructor is what makes a higher score
// lower the level's sum.
double IndicatorComparator::getTotalScore(Indicators const& a_indicators) { return a_indicators.m_totalScore; }
double IndicatorComparator::getOverallTargetSatisfaction(Indicators const& a_indicators) {
    return a_indicators.m_overallTargetSatisfaction;
}

}  // namespace scheduler

