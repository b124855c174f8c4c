/*
 * Adds a run's counters to the shared statistics and then assigns a fresh object, so a second call
 * in a row adds only zeros.
 */
#include "scheduler/solver/PendingStatistics.h"

#include "scheduler/model/Statistics.h"

namespace scheduler {

void PendingStatistics::update(Statistics& a_statistics) {
    a_statistics.m_nmbEvaluatedMoves += m_nmbEvaluatedMoves;
    a_statistics.m_nmbImprovingMoves += m_nmbImprovingMoves;
    a_statistics.m_nmbMonotonicMoves += m_nmbMonotonicMoves;
    a_statistics.m_nmbDeterioratingMoves += m_nmbDeterioratingMoves;
    a_statistics.m_nmbConstructedSolutions += m_nmbConstructedSolutions;
    *this = PendingStatistics();
}

}  // namespace scheduler
