/*
 * Compares run statistics at two levels, the stricter one built on the other.
 */
#include "scheduler/model/Statistics.h"

namespace scheduler {

// Adds only the improvement count to the comparison below, so a new counter belongs there unless
// it varies with thread timing.
bool Statistics::operator==(Statistics const& a_other) const {
    return m_nmbImprovements == a_other.m_nmbImprovements && isEqualExceptParallelism(a_other);
}

bool Statistics::isEqualExceptParallelism(Statistics const& a_other) const {
    return m_nmbEvaluatedMoves == a_other.m_nmbEvaluatedMoves &&
           m_nmbImprovingMoves == a_other.m_nmbImprovingMoves &&
           m_nmbMonotonicMoves == a_other.m_nmbMonotonicMoves &&
           m_nmbDeterioratingMoves == a_other.m_nmbDeterioratingMoves &&
           m_nmbConstructedSolutions == a_other.m_nmbConstructedSolutions &&
           m_completedComputation == a_other.m_completedComputation;
}

}  // namespace scheduler
