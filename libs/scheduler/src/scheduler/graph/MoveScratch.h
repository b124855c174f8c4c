#pragma once

#include <cstdint>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/time/PointInTime.h"
#include "scheduler/graph/InsertionMove.h"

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

    // Reachability flags per node: set where the entry equals the current stamp.
    std::vector<unsigned> m_reachedStamps;
    unsigned m_reachedStamp = 0;
    // One bit per place of the order: the nodes reached but not visited yet.
    std::vector<std::uint64_t> m_reachedPlaces;
    // A fresh stamp: no node reached.
    unsigned nextReachedStamp(unsigned a_nmbNodes) { return nextStamp(m_reachedStamps, m_reachedStamp, a_nmbNodes); }

    // Span memo per node, valid where m_spanStamps holds the current stamp;
    // infinite means not computed.
    std::vector<base::PointInTime> m_spans;
    std::vector<unsigned> m_spanStamps;
    unsigned m_spanStamp = 0;
    unsigned nextSpanStamp(unsigned a_nmbNodes) { return nextStamp(m_spanStamps, m_spanStamp, a_nmbNodes); }
    std::vector<SpanTask> m_spanStack;
    // The insertion candidates of the node a random move places next.
    InsertionMoves m_insertionCandidates;

private:
    static unsigned nextStamp(std::vector<unsigned>& a_stamps, unsigned& a_stamp, unsigned a_nmbNodes) {
        if (a_stamps.size() != a_nmbNodes || ++a_stamp == 0) {
            a_stamps.assign(a_nmbNodes, 0);
            a_stamp = 1;
        }
        return a_stamp;
    }
};

}  // namespace scheduler
