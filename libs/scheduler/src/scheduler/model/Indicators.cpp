/*
 * Compares the criterion values of two schedules member by member and prints them as one line of
 * labelled values.
 */
#include "scheduler/model/Indicators.h"

#include <ostream>

#include "scheduler/model/realEquality.h"

namespace scheduler {

// Weights and ranks play no part here, so this is stricter than IndicatorComparator::isSame: two
// schedules that differ only in a disabled criterion are the same there but unequal here. A new
// member has to be added to this chain, or differences in it go unnoticed.
bool Indicators::operator==(Indicators const& a_other) const {
    return m_makespan == a_other.m_makespan && isEqual(m_weightedWaitingRatio, a_other.m_weightedWaitingRatio) &&
           isEqual(m_totalWeightedCompletionTime, a_other.m_totalWeightedCompletionTime) &&
           isEqual(m_totalWeightedTardiness, a_other.m_totalWeightedTardiness) &&
           m_maximumLateness == a_other.m_maximumLateness &&
           m_nmbTimeLagViolations == a_other.m_nmbTimeLagViolations &&
           isEqual(m_timeLagViolationSeverity, a_other.m_timeLagViolationSeverity) &&
           isEqual(m_timeLagViolationExceedance, a_other.m_timeLagViolationExceedance) &&
           isEqual(m_totalScore, a_other.m_totalScore) &&
           isEqual(m_overallTargetSatisfaction, a_other.m_overallTargetSatisfaction);
}

std::ostream& operator<<(std::ostream& a_stream, Indicators const& a_indicators) {
    return a_stream << "makespan: " << a_indicators.m_makespan
                    << " weightedWaitingRatio: " << a_indicators.m_weightedWaitingRatio
                    << " totalWeightedCompletionTime: " << a_indicators.m_totalWeightedCompletionTime
                    << " totalWeightedTardiness: " << a_indicators.m_totalWeightedTardiness
                    << " maximumLateness: " << a_indicators.m_maximumLateness
                    << " nmbTimeLagViolations: " << a_indicators.m_nmbTimeLagViolations
                    << " timeLagViolationSeverity: " << a_indicators.m_timeLagViolationSeverity
                    << " timeLagViolationExceedance: " << a_indicators.m_timeLagViolationExceedance
                    << " totalScore: " << a_indicators.m_totalScore
                    << " overallTargetSatisfaction: " << a_indicators.m_overallTargetSatisfaction;
}

}  // namespace scheduler
