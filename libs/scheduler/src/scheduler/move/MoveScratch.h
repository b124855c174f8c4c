#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/PointInTime.h"
#include "scheduler/move/InsertionMove.h"

namespace scheduler {

using InsertionMoves = boost::container::small_vector<InsertionMove, 4>;

// Scratch memory of the neighbourhood code. A graph keeps one and every move
// on that graph reuses it, so a warm search loop does not allocate. It holds
// no state: a copy starts empty and an assignment keeps the target's memory,
// so copying a graph (the keeper does so under its lock) copies none of it.
class MoveScratch {
public:
    MoveScratch() = default;
    MoveScratch(MoveScratch const&) {}
    MoveScratch& operator=(MoveScratch const&) { return *this; }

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
