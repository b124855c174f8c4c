/*
 * Runs the loop of random move, rating, and acceptance or undo, while derived classes supply the
 * hooks that start, stop, judge and cool the search. At the top of each iteration
 * m_previousIndicators must match the graph. A move stays only if its environment is committed;
 * otherwise the environment takes it back when it is destroyed.
 */
#include "scheduler/search/LocalSearch.h"

#include <cstdint>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/Logging.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/emitRearrangements.h"
#include "scheduler/search/performRandomMove.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {

LocalSearch::LocalSearch(Solution& a_solution, unsigned int a_seed)
    : m_solution(a_solution),
      m_randomNumberProvider(std::make_unique<BoostRandomNumberProvider>(static_cast<std::int32_t>(a_seed))) {}

LocalSearch::~LocalSearch() = default;

bool LocalSearch::isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const {
    return m_solution.m_cg.getIndicatorComparator().isBetter(a_lhs, a_rhs);
}

void LocalSearch::run() {
    ConjunctiveGraph& cg = m_solution.m_cg;
    if (cg.getMovableNodes().empty()) {
        return;
    }
    // Runs before the indicators are taken, as a variant may move nodes in the graph here and undo
    // them again.
    initialize();
    m_previousIndicators = cg.computeIndicators();
    BASE_LOG(getLogger(), info) << "LocalSearch: Indicators of initial solution: " << m_previousIndicators;
    while (shouldContinue()) {
        // Fails if undoing a rejected move did not restore the indicators exactly.
        BASE_ASSERT(m_previousIndicators == m_solution.m_cg.computeIndicators());
        LocalSearchParameters const& parameters = getParameters();
        // A rejected move is undone with the dates it changed put back.
        cg.beginDateJournal();
        auto environment = MoveEnvironment<RouteMove>::fromExecuted(
            cg, performRandomMove(*m_randomNumberProvider, cg), parameters.m_performResequencing,
            parameters.m_performReassignment);
        // Counted before the verdict and reset only by a strict improvement over the previous
        // schedule, so accepted equal or worse candidates also use up the limit.
        ++m_nmbConsecutiveNonImprovingMoves;
        Indicators candidate = cg.computeIndicators();
        if (shouldAccept(candidate)) {
            environment.commit();
            if (isBetter(candidate, m_previousIndicators)) {
                m_nmbConsecutiveNonImprovingMoves = 0;
            }
            m_previousIndicators = std::move(candidate);
            emitRearrangements(m_solution, environment.getRearrangementUndoMoves());
            m_solution.update(m_previousIndicators);
        }
        ++m_solution.m_pendingStatistics.m_nmbEvaluatedMoves;
        // The environment is still alive here: after a rejection the graph still holds the
        // rejected move, which is undone only at the end of the loop body.
        onIterationCompleted();
    }
}

}  // namespace scheduler
