/*
 * Builds the evaluator: fixes the indicators the first candidate has to beat and asks the
 * comparator once whether makespan goes first, which lets evaluate() skip rating the jobs. Graph
 * and comparator are kept by reference and must outlive it.
 */
#include "scheduler/move/MoveEvaluator.h"

namespace scheduler {

MoveEvaluator::MoveEvaluator(ConjunctiveGraph& a_cg, IndicatorComparator const& a_indicatorComparator,
                             bool a_startFromCurrentSchedule, bool a_performResequencing, bool a_performReassignment)
    : m_cg(a_cg),
      m_performResequencing(a_performResequencing),
      m_performReassignment(a_performReassignment),
      m_indicatorComparator(a_indicatorComparator),
      m_ratesMakespanFirst(a_indicatorComparator.ratesMakespanFirst()),
      m_bestIndicators(a_startFromCurrentSchedule ? a_cg.computeIndicators() : Indicators()) {}

}  // namespace scheduler
