/*
 * Lists the places where an unscheduled node can enter the chains of its resources. Its route
 * neighbours and the already scheduled partners of its acquisitions and releases bound it from
 * both sides. Reachability turns these bounds into a start and a terminal position per resource,
 * and an iterator walks from one to the other, each stop giving one move.
 */
#include "scheduler/move/getFeasibleInsertionMoves.h"

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Logging.h"
#include "scheduler/move/MaximumPrefixIterator.h"
#include "scheduler/move/ReversedGraph.h"
#include "scheduler/move/calculateReachableResourceNodes.h"

namespace scheduler {

namespace {

// Entry i of both lists belongs to the same resource. A chain on which the search found no node
// would show up as INVALID_INDEX and fail the assertion.
MaximumPrefixIterator::Prefix toPrefix(ConjunctiveGraph const& a_cg, NodeList const& a_reachable,
                                       NodeList const& a_resources) {
    MaximumPrefixIterator::Prefix prefix;
    for (unsigned i = 0; i < a_reachable.size(); ++i) {
        BASE_ASSERT(a_cg.isValid(a_reachable[i]));
        prefix.push_back(EdgeHandle(a_cg, a_reachable[i], a_resources[i]));
    }
    return prefix;
}

}  // namespace

InsertionMoves getFeasibleInsertionMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex) {
    InsertionMoves result;
    getFeasibleInsertionMoves(a_cg, a_nodeIndex, result);
    return result;
}

void getFeasibleInsertionMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex, InsertionMoves& a_result) {
    BASE_ASSERT(a_cg.isValid(a_nodeIndex));
    BASE_ASSERT(!a_cg.isScheduled(a_nodeIndex));
    BASE_ASSERT(!a_cg.isArtificial(a_nodeIndex));
    a_result.clear();
    NodeList resources;
    // Edge 0 is the route edge; the resource edges follow from index 1 in the order of the
    // operation's demands.
    for (auto const& edge : a_cg.getOutgoingEdges(a_nodeIndex).dropFront(1)) {
        resources.push_back(edge->m_resourceIndex);
    }
    // Without resources there is no chain to join: the single move has no positions.
    if (resources.empty()) {
        a_result.emplace_back(a_nodeIndex, InsertionMove::Positions());
        return;
    }
    EdgeHandle const routePredecessor = detail::getRoutePredecessor(a_cg, a_nodeIndex);
    EdgeHandle const routeSuccessor = routePredecessor.getSuccessor(a_cg);

    // The node goes behind these nodes: its route predecessor, and the node in
    // front of each scheduled release of a resource it acquires.
    NodeList lowerSources{routePredecessor.m_nodeIndex};
    for (EdgeHandle const& release : a_cg.getReleasesOfAcquisitionsAt(a_nodeIndex)) {
        if (a_cg.isScheduled(release.m_nodeIndex)) {
            lowerSources.push_back(a_cg.getIncomingEdges(release.m_nodeIndex)[release.m_edgeIndex].m_oppositeNode);
        }
    }
    // And in front of these: its route successor, and the node behind each
    // scheduled acquisition released at the node.
    NodeList upperSources{routeSuccessor.m_nodeIndex};
    for (EdgeHandle const& acquisition : a_cg.getAcquisitionsOfReleasesAt(a_nodeIndex)) {
        if (a_cg.isScheduled(acquisition.m_nodeIndex)) {
            upperSources.push_back(
                a_cg.getOutgoingEdges(acquisition.m_nodeIndex)[acquisition.m_edgeIndex].m_oppositeNode);
        }
    }

    // The first node of each chain reached from the upper sources is the furthest limit: behind
    // it, the new node would close a cycle.
    MaximumPrefixIterator::Prefix const terminalPrefix =
        toPrefix(a_cg, calculateReachableResourceNodes(a_cg, resources, upperSources), resources);
    // Searched backwards, this gives the last node of each chain that still leads to a lower
    // source. Inserting in front of it would close a cycle.
    MaximumPrefixIterator::Prefix const startPrefix = toPrefix(
        a_cg, calculateReachableResourceNodes(ReversedGraph<ConjunctiveGraph>(a_cg), resources, lowerSources),
        resources);
    for (MaximumPrefixIterator iterator(a_cg, startPrefix, terminalPrefix); iterator.isValid(); iterator.advance()) {
        a_result.emplace_back(a_nodeIndex, iterator.getCurrentPrefix());
    }
    BASE_LOG(getLogger(), trace) << "Found " << a_result.size() << " feasible insertion moves.";
}

}  // namespace scheduler
