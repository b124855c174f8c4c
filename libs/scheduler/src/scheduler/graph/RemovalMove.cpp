/*
 * Takes a node out by joining its neighbours in each slot, the route included, and collects the
 * old predecessors as the position for the inverse insertion.
 */
#include "scheduler/graph/RemovalMove.h"

#include <ostream>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

InsertionMove execute(RemovalMove const& a_move, ConjunctiveGraph& a_cg) {
    unsigned const node = a_move.m_nodeIndex;
    unsigned const nmb = a_cg.getOutgoingEdges(node).size();
    BASE_ASSERT(a_cg.isScheduled(a_move.m_nodeIndex));
    BASE_ASSERT(!a_cg.isArtificial(a_move.m_nodeIndex));
    BASE_ASSERT(nmb > 0);
    InsertionMove inverse;
    inverse.m_nodeIndex = node;
    // The guard keeps the unsigned subtraction from wrapping at zero.
    inverse.m_insertionPosition.reserve(nmb > 0 ? nmb - 1 : 0);
    for (unsigned edgeIndex = 0; edgeIndex < nmb; ++edgeIndex) {
        EdgeHandle const handle(node, edgeIndex);
        // Both neighbours are read before connect and invalidate change the links. Slot 0 is
        // relinked but not recorded, so three slots give two entries, for slots 1 and 2.
        EdgeHandle const predecessor = handle.getPredecessor(a_cg);
        EdgeHandle const successor = handle.getSuccessor(a_cg);
        a_cg.connect(predecessor, successor);
        if (edgeIndex >= 1) {
            inverse.m_insertionPosition.push_back(predecessor);
        }
        a_cg.invalidate(handle);
    }
    return inverse;
}

std::ostream& operator<<(std::ostream& a_stream, RemovalMove const& a_move) {
    return a_stream << "RemovalMove[" << a_move.m_nodeIndex << ']';
}

}  // namespace scheduler
