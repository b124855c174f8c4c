/*
 * Changes the graph in two phases, removals and then insertions, and records the reverting move of
 * each step. Reverting has to start with the latest step, so each recorded list is reversed before
 * it is used.
 */
#include "scheduler/search/performRandomMove.h"

#include <algorithm>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/getFeasibleInsertionMoves.h"
#include "scheduler/search/RandomNumberProvider.h"

namespace scheduler {

namespace {

unsigned draw(RandomNumberProvider& a_randomNumberProvider, unsigned a_size) {
    // The cast comes first, so a negative integer cannot give a negative index. The result lies in
    // 0 to a_size - 1, as 17 % 5 gives 2; a_size must not be 0.
    return static_cast<unsigned>(a_randomNumberProvider.generateInteger()) % a_size;
}

}  // namespace

RouteMove performRandomMove(RandomNumberProvider& a_randomNumberProvider, ConjunctiveGraph& a_cg) {
    std::vector<unsigned> const& movableNodes = a_cg.getMovableNodes();
    BASE_ASSERT(!movableNodes.empty());
    unsigned const node = movableNodes[draw(a_randomNumberProvider, static_cast<unsigned>(movableNodes.size()))];
    unsigned const scheduledNode = a_cg.getScheduledNode(node);

    RouteMove undo;
    for (unsigned const n : a_cg.getMovableComponent(scheduledNode)) {
        BASE_ASSERT(!a_cg.isArtificial(n));
        undo.m_insertions.push_back(execute(RemovalMove(n), a_cg));
    }
    // Removing A, B, C records their insertions in that order; reversed, C goes back first, into
    // the graph it was taken from.
    std::reverse(undo.m_insertions.begin(), undo.m_insertions.end());

    InsertionMoves& candidates = a_cg.getMoveScratch().m_insertionCandidates;
    auto const component = a_cg.getMovableComponent(node);
    for (auto it = component.end(); it != component.begin();) {
        --it;
        getFeasibleInsertionMoves(a_cg, *it, candidates);
        if (candidates.empty()) {
            std::reverse(undo.m_removals.begin(), undo.m_removals.end());
            execute(undo, a_cg);
            return RouteMove();
        }
        undo.m_removals.push_back(
            execute(candidates[draw(a_randomNumberProvider, static_cast<unsigned>(candidates.size()))], a_cg));
    }
    std::reverse(undo.m_removals.begin(), undo.m_removals.end());
    return undo;
}

}  // namespace scheduler
