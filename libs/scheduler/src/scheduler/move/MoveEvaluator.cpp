#include "scheduler/move/MoveEvaluator.h"

namespace scheduler {

MoveEvaluator::MoveEvaluator(ConjunctiveGraph& a_cg, IndicatorComparator const& a_indicatorComparator,
                             bool a_startFromCurrentSchedule, bool a_performResequencing, bool a_performReassignment)
    : m_cg(a_cg),
      m_performResequencing(a_performResequencing),
      m_performReassignment(a_performReassignment),
      m_indicatorComparator(a_indicatorComparator),
      m_ratesMakespanFirst(a_indicatorComparator.ratesMakespanFirst()),
      m_bestIndicators(a_startFromCurrentSchedule ? a_cg.computeIndicators() : Indicators()) {
    updateWorseMakespan();
}

void MoveEvaluator::updateWorseMakespan() {
    m_worseMakespan = base::PointInTime::infinity();
    base::PointInTime const best = m_bestIndicators.m_makespan;
    if (!m_ratesMakespanFirst || best.isInfinite() || best.getSeconds() < 0 ||
        best.getSeconds() + 1 >= base::PointInTime::INFINITE_SECONDS) {
        return;
    }
    // With the best makespan b >= 0, a weighted sum worse at b + 1 has a
    // positive weight, and the difference to b only grows from there while
    // the tolerance stays that of b: every later makespan is worse too.
    base::PointInTime const next(best.getSeconds() + 1);
    if (m_indicatorComparator.isWorseInMakespan(next, m_bestIndicators)) {
        m_worseMakespan = next;
    }
}

}  // namespace scheduler
