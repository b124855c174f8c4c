#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/PointInTime.h"
#include "scheduler/move/InsertionMove.h"

namespace scheduler {

using InsertionMoves = boost::container::small_vector<InsertionMove, 4>;

// Scratch memory of the neighbourhood code. A graph keeps one and every move
// on that graph reuses it, so a warm search loop does not allocate.
class MoveScratch {
public:
    // An open node of the span computation: the node and whether its predecessors were queued already.
    struct SpanTask {
        unsigned m_nodeIndex;
        bool m_expanded;
    };

    // Reachability flags per node.
    std::vector<unsigned char> m_reached;
    // Span memo per node; infinite means not computed.
    std::vector<base::PointInTime> m_spans;
    std::vector<SpanTask> m_spanStack;
    // The insertion candidates of the node a random move places next.
    InsertionMoves m_insertionCandidates;
};

}  // namespace scheduler
