/*
 * Finds edge slots and steps along the chains of a schedule graph, one edge at a time. The
 * constructor turns a node and a resource into a slot number; getSuccessor and getPredecessor read
 * the edge in their own slot and use that constructor for the slot at its other end. Route edges
 * that reach the start or final node are handled apart, because there the resource cannot tell the
 * job slots from each other.
 */
#include "scheduler/graph/EdgeHandle.h"

#include <ostream>

#include "scheduler/graph/BasicConjunctiveGraph.h"

namespace scheduler {

EdgeHandle::EdgeHandle(BasicConjunctiveGraph const& a_cg, unsigned a_nodeIndex, unsigned a_resourceIndex)
    : m_nodeIndex(a_nodeIndex) {
    BASE_ASSERT(a_cg.isValid(a_nodeIndex));
    // With 3 jobs, resource 1 has slot 3 + 1 = 4 in both rows.
    if (a_cg.isArtificial(a_nodeIndex) && a_resourceIndex < a_cg.getNmbResources()) {
        // The start and final node rows hold the job slots, then one slot per resource.
        m_edgeIndex = a_cg.getNmbJobs() + a_resourceIndex;
        return;
    }
    auto const range = a_nodeIndex == 0 ? a_cg.getOutgoingEdges(a_nodeIndex) : a_cg.getIncomingEdges(a_nodeIndex);
    // A plain scan: a row holds a few slots only.
    m_edgeIndex = INVALID_INDEX;
    for (auto const* edge = range.begin(); edge != range.end(); ++edge) {
        if ((*edge)->m_resourceIndex == a_resourceIndex) {
            m_edgeIndex = static_cast<unsigned>(edge - range.begin());
            break;
        }
    }
    BASE_ASSERT(m_edgeIndex != INVALID_INDEX);
}

EdgeHandle EdgeHandle::getSuccessor(BasicConjunctiveGraph const& a_cg) const {
    EdgeHandle const& a_edgeHandle = *this;
    BASE_ASSERT(a_edgeHandle.m_edgeIndex < a_cg.getOutgoingEdges(a_edgeHandle.m_nodeIndex).size());
    auto const& edge = a_cg.getOutgoingEdges(m_nodeIndex)[m_edgeIndex];
    unsigned const oppositeNode = edge.m_oppositeNode;
    BASE_ASSERT(a_cg.isValid(oppositeNode));
    BASE_ASSERT(a_cg.isScheduled(oppositeNode));
    if (!a_cg.isArtificial(oppositeNode) || edge->m_resourceIndex != INVALID_INDEX) {
        return EdgeHandle(a_cg, oppositeNode, edge->m_resourceIndex);
    }
    // A job's last operation arrives at the final node in the slot of its job, not in its own
    // route slot 0.
    if (!a_cg.isArtificial(m_nodeIndex)) {
        return EdgeHandle(oppositeNode, a_cg.getJobIndex(m_nodeIndex));
    }
    // An edge straight from the start to the final node, as in a job chain without operations, has
    // the same slot number at both ends.
    return EdgeHandle(oppositeNode, m_edgeIndex);
}

EdgeHandle EdgeHandle::getPredecessor(BasicConjunctiveGraph const& a_cg) const {
    EdgeHandle const& a_edgeHandle = *this;
    BASE_ASSERT(a_edgeHandle.m_edgeIndex < a_cg.getIncomingEdges(a_edgeHandle.m_nodeIndex).size());
    auto const& edge = a_cg.getIncomingEdges(m_nodeIndex)[m_edgeIndex];
    unsigned const oppositeNode = edge.m_oppositeNode;
    BASE_ASSERT(a_cg.isValid(oppositeNode));
    if (oppositeNode != 0 || edge->m_resourceIndex != INVALID_INDEX) {
        return EdgeHandle(a_cg, oppositeNode, edge->m_resourceIndex);
    }
    // The job's first operation: its chain left the start node through the slot of the job.
    if (!a_cg.isArtificial(m_nodeIndex)) {
        return EdgeHandle(0, a_cg.getJobIndex(m_nodeIndex));
    }
    return EdgeHandle(0, m_edgeIndex);
}

std::ostream& operator<<(std::ostream& a_stream, EdgeHandle const& a_edgeHandle) {
    return a_stream << "E(" << a_edgeHandle.m_nodeIndex << ", " << a_edgeHandle.m_edgeIndex << ")";
}

}  // namespace scheduler
