#pragma once

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/Move.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/move/MoveEnvironment.h"

namespace scheduler {

// Tries candidate moves on a graph one by one (execute, rearrange, rate,
// undo) and keeps the first of the strictly best ones. In first-improvement
// mode evaluation stops at the first candidate that beats the indicators to
// beat, and later calls do nothing.
class MoveEvaluator {
public:
    // With a_startFromCurrentSchedule the candidates must beat the graph's
    // current indicators, otherwise the worst indicators.
    MoveEvaluator(ConjunctiveGraph& a_cg, IndicatorComparator const& a_indicatorComparator,
                  bool a_startFromCurrentSchedule, bool a_performResequencing, bool a_performReassignment);
    MoveEvaluator(MoveEvaluator const&) = delete;
    MoveEvaluator& operator=(MoveEvaluator const&) = delete;

    void setUseFirstImprovement(bool a_useFirstImprovement) { m_useFirstImprovement = a_useFirstImprovement; }

    // The candidates must have been made for the graph as it is now; it is
    // back in that state afterwards.
    template <class Container>
    void evaluate(Container const& a_candidates) {
        if (m_useFirstImprovement && m_foundImprovement) {
            return;
        }
        for (auto const& candidate : a_candidates) {
            using Undo = decltype(execute(candidate, m_cg));
            MoveEnvironment<Undo> environment(m_cg, candidate, m_performResequencing, m_performReassignment);
            ++m_nmbEvaluatedMoves;
            if (m_ratesMakespanFirst) {
                // A worse makespan decides: the jobs need not be rated.
                base::PointInTime const makespan = m_cg.computeMakespan();
                if (!makespan.isInfinite() && m_indicatorComparator.isWorseInMakespan(makespan, m_bestIndicators)) {
                    continue;
                }
            }
            Indicators indicators = m_cg.computeIndicators();
            if (m_indicatorComparator.isBetter(indicators, m_bestIndicators)) {
                m_bestIndicators = std::move(indicators);
                m_best = Move(candidate);
                m_foundImprovement = true;
                if (m_useFirstImprovement) {
                    return;
                }
            }
        }
    }

    Move const& getBest() const { return m_best; }
    Indicators const& getBestIndicators() const { return m_bestIndicators; }
    unsigned getNmbEvaluatedMoves() const { return m_nmbEvaluatedMoves; }
    bool foundImprovement() const { return m_foundImprovement; }

private:
    ConjunctiveGraph& m_cg;
    bool m_performResequencing;
    bool m_performReassignment;
    bool m_useFirstImprovement = false;
    IndicatorComparator const& m_indicatorComparator;
    bool m_ratesMakespanFirst;
    Move m_best;
    Indicators m_bestIndicators;
    unsigned m_nmbEvaluatedMoves = 0;
    bool m_foundImprovement = false;
};

}  // namespace scheduler
