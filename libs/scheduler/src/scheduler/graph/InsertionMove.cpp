/*
 * Splices an unscheduled operation node into the linked chains of the schedule graph: slot 0 is
 * its job's route chain, the higher slots its resource chains. Resource positions come with the
 * move, while the route position is derived from which nodes of the job are scheduled at that
 * moment. The returned move names the same node, so it can be taken out again.
 */
#include "scheduler/graph/InsertionMove.h"

#include <ostream>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

namespace detail {

EdgeHandle getRoutePredecessor(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex) {
    Preprocessor::RouteGraph const& routes = a_cg.getRoutes();
    for (auto const& successor : routes.getOutgoingEdges(a_nodeIndex)) {
        if (a_cg.isScheduled(successor.m_oppositeNode)) {
            return EdgeHandle(successor.m_oppositeNode, 0).getPredecessor(a_cg);
        }
    }

    // The final node has one incoming slot per job, so the predecessor in that slot is the tail of
    // the job's chain.
    unsigned const jobIndex = a_cg.getJobIndex(a_nodeIndex);
    EdgeHandle const lastOfJob = EdgeHandle(a_cg.getFinalNodeIndex(), jobIndex).getPredecessor(a_cg);
    if (a_nodeIndex > lastOfJob.m_nodeIndex) {
        return lastOfJob;
    }

    for (auto const& predecessor : routes.getIncomingEdges(a_nodeIndex)) {
        if (a_cg.isScheduled(predecessor.m_oppositeNode)) {
            return EdgeHandle(predecessor.m_oppositeNode, 0);
        }
    }

    // No direct route neighbour is scheduled here, so unscheduled ones are skipped: with 3 -> 4 ->
    // 5 and only 3 scheduled, node 5 steps over 4 and returns slot 0 of 3.
    unsigned node = a_nodeIndex;
    while (routes.getIncomingEdges(node).size() == 1) {
        node = routes.getIncomingEdges(node).front().m_oppositeNode;
        if (a_cg.isScheduled(node)) {
            return EdgeHandle(node, 0);
        }
    }
    // The walk may only end at the first operation of the route; ending at a
    // join of unscheduled branches means the chains are broken.
    if (!routes.getIncomingEdges(node).empty() && base::AssertionChecker::isEnabled()) {
        base::AssertionChecker::check(false, "Could not find any route predecessor.", __FILE__,
                                      static_cast<long>(__LINE__));
    }
    return EdgeHandle(0, jobIndex);
}

}  // namespace detail

RemovalMove execute(InsertionMove const& a_move, ConjunctiveGraph& a_cg) {
    unsigned const node = a_move.m_nodeIndex;
    unsigned const nmbEdges = a_cg.getOutgoingEdges(node).size();
    BASE_ASSERT(!a_cg.isScheduled(a_move.m_nodeIndex));
    BASE_ASSERT(!a_cg.isArtificial(a_move.m_nodeIndex));
    // The route slot has no entry: a node with three slots needs two positions, and slot 1 reads
    // entry 0.
    BASE_ASSERT(a_move.m_insertionPosition.size() == nmbEdges - 1);
    for (unsigned edgeIndex = 0; edgeIndex < nmbEdges; ++edgeIndex) {
        EdgeHandle const position =
            edgeIndex == 0 ? detail::getRoutePredecessor(a_cg, node) : a_move.m_insertionPosition[edgeIndex - 1];
        EdgeHandle const handle(node, edgeIndex);
        // Must be read before the connects, because linking the position to the node replaces the
        // edge that leads to this successor.
        EdgeHandle const successor = position.getSuccessor(a_cg);
        a_cg.connect(handle, successor);
        a_cg.connect(position, handle);
    }
    return RemovalMove(node);
}

std::ostream& operator<<(std::ostream& a_stream, InsertionMove const& a_move) {
    a_stream << "InsertionMove[" << a_move.m_nodeIndex;
    for (EdgeHandle const& position : a_move.m_insertionPosition) {
        a_stream << ' ' << position;
    }
    return a_stream << ']';
}

}  // namespace scheduler
