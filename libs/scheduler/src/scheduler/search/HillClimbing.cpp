/*
 * Improves a constructed solution in one of two ways, chosen by the strategy in run. The
 * stochastic way builds a history and a limit and hands control to LocalSearch::run, which calls
 * back shouldContinue and shouldAccept. The deterministic way evaluates the route moves of
 * critical nodes, executes the best one found and starts again from the changed graph. Both modify
 * the solution's graph in place and pass accepted states to the solution through update.
 */
#include "scheduler/search/HillClimbing.h"

#include <utility>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/RowRange.h"
#include "scheduler/model/Logging.h"
#include "scheduler/move/InsertionPositionFinder.h"
#include "scheduler/move/MoveEvaluator.h"
#include "scheduler/search/LateAcceptanceLimits.h"
#include "scheduler/search/emitRearrangements.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {

using Strategy = HillClimbingParameters::Strategy;

void HillClimbing::run(Solution& a_solution, HillClimbingParameters const& a_parameters, unsigned a_runNumber,
                       unsigned a_seed) {
    BASE_ASSERT(a_solution.isConstructionCompleted());
    // The deterministic strategies use neither the run number nor the seed.
    if (a_parameters.m_strategy != Strategy::Stochastic) {
        runDeterministic(a_solution, a_parameters);
        return;
    }
    BASE_LOG(getLogger(), info) << "Starting late acceptance hill climbing.";
    LateAcceptanceLimits const limits = LateAcceptanceLimits::compute(a_parameters, a_runNumber);
    BASE_LOG(getLogger(), info) << "historyLength =  " << limits.m_historyLength;
    BASE_LOG(getLogger(), info) << "maxNmbOfNonimprovingMoves =  " << limits.m_maxNmbOfNonimprovingMoves;
    std::vector<Indicators> history = buildLateAcceptanceHistory(
        a_solution.m_cg.computeIndicators(), a_solution.getBestIndicatorsHistory(), limits.m_historyLength);
    HillClimbing search(a_solution, a_parameters, std::move(history), limits.m_maxNmbOfNonimprovingMoves, a_seed);
    // The qualified name is needed: the static run of this class hides the inherited run without
    // arguments.
    search.LocalSearch::run();
}

namespace {

// A neighbourhood can be long at fab size: the stop is asked between parts
// of it. Evaluating the parts one after the other is evaluating the whole.
void evaluateUntilStopped(MoveEvaluator& a_evaluator, std::vector<RouteMove> const& a_moves,
                          ConjunctiveGraph const& a_cg) {
    constexpr std::size_t partSize = 16;
    RouteMove const* const end = a_moves.data() + a_moves.size();
    for (RouteMove const* part = a_moves.data(); part != end;) {
        // The remaining distance is compared before partSize is added, so no pointer beyond the
        // end is formed. 40 moves are evaluated in parts of 16, 16 and 8.
        RouteMove const* const partEnd = end - part > static_cast<std::ptrdiff_t>(partSize) ? part + partSize : end;
        a_evaluator.evaluate(RowRange<RouteMove const>(part, partEnd));
        part = partEnd;
        // The stop is not asked after the last part, as nothing is left to skip. On a stop the
        // evaluator keeps the results of the parts already evaluated.
        if (part != end && a_cg.isStopRequested(partSize * a_cg.getNmbNodes())) {
            return;
        }
    }
}

}  // namespace

void HillClimbing::runDeterministic(Solution& a_solution, HillClimbingParameters const& a_parameters) {
    BASE_ASSERT(a_parameters.m_strategy != Strategy::Stochastic);
    ConjunctiveGraph& cg = a_solution.m_cg;
    bool const firstImprovement = a_parameters.m_strategy == Strategy::FirstImprovement;
    while (a_solution.shouldContinueComputation()) {
        // A new evaluator for each round, since the previous best move and improvement flag belong
        // to a graph that has changed since.
        MoveEvaluator evaluator(cg, cg.getIndicatorComparator(), true, a_parameters.m_performResequencing,
                                a_parameters.m_performReassignment);
        evaluator.setUseFirstImprovement(firstImprovement);
        for (unsigned const node : cg.getMovableNodes()) {
            // First improvement is tested between nodes here, so the nodes after the one that
            // brought the improvement are skipped in this round.
            if (!a_solution.shouldContinueComputation() || (firstImprovement && evaluator.foundImprovement())) {
                break;
            }
            if (cg.isCritical(cg.getScheduledNode(node))) {
                evaluateUntilStopped(evaluator, getFeasibleRouteMoves(cg, node), cg);
            }
        }
        // Counted before the exit below, so the last round, which finds nothing, is included in
        // the statistics.
        a_solution.m_pendingStatistics.m_nmbEvaluatedMoves += evaluator.getNmbEvaluatedMoves();
        BASE_LOG(getLogger(), trace) << "Deterministic hill climbing: Evaluated " << evaluator.getNmbEvaluatedMoves()
                                     << " moves";
        // Reached at a local optimum, or after a stop that came before an improvement was found.
        // An improvement found before a stop is still executed below.
        if (!evaluator.foundImprovement()) {
            return;
        }
        execute(evaluator.getBest(), cg);
        // The rearrangement follows the executed move and changes the graph again, so the
        // indicators for update are computed only after it.
        std::vector<Move> const rearrangement =
            cg.rearrange(a_parameters.m_performResequencing, a_parameters.m_performReassignment);
        emitRearrangements(a_solution, rearrangement);
        a_solution.update(cg.computeIndicators());
    }
}

// The parameters are kept by reference and must outlive the search, while the history is moved
// into the buffer.
HillClimbing::HillClimbing(Solution& a_solution, HillClimbingParameters const& a_parameters,
                           std::vector<Indicators> a_history, unsigned a_maxNmbOfNonimprovingMoves, unsigned a_seed)
    : LocalSearch(a_solution, a_seed),
      m_parameters(a_parameters),
      m_maxNmbOfNonimprovingMoves(a_maxNmbOfNonimprovingMoves),
      m_lahcBuffer(a_solution.m_cg.getIndicatorComparator(), std::move(a_history)) {}

bool HillClimbing::shouldContinue() {
    // The base loop resets the counter on a strict improvement over the previous schedule. A limit
    // of 0 ends the search before its first move.
    return m_solution.shouldContinueComputation() && getNmbConsecutiveNonImprovingMoves() < m_maxNmbOfNonimprovingMoves;
}

bool HillClimbing::shouldAccept(Indicators const& a_candidate) {
    // m_previousIndicators is set by LocalSearch::run before the first call and describes the last
    // accepted schedule.
    return m_lahcBuffer.shouldAccept(m_previousIndicators, a_candidate);
}

// The node must be movable. Removals come from the component of the node scheduled now, insertions
// from the component of a_nodeIndex itself; where the two differ, a move exchanges one for the
// other.
std::vector<RouteMove> getFeasibleRouteMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex) {
    BASE_ASSERT(a_cg.isMovable(a_nodeIndex));
    RouteMove::Removals removals;
    for (unsigned const node : a_cg.getMovableComponent(a_cg.getScheduledNode(a_nodeIndex))) {
        removals.emplace_back(node);
    }
    RowRange<unsigned const> const component = a_cg.getMovableComponent(a_nodeIndex);
    std::vector<unsigned> const nodesToInsert(component.begin(), component.end());
    return InsertionPositionFinder::find(a_cg, nodesToInsert, removals);
}

}  // namespace scheduler
