#pragma once

#include <iosfwd>

#include <boost/container/small_vector.hpp>

#include "scheduler/graph/EdgeHandle.h"

namespace scheduler {

class ConjunctiveGraph;
class RemovalMove;

// Puts an unscheduled operation node into its job's route chain and into one
// chosen position of each of its resource chains. Position i - 1 serves the
// node's slot i and means "directly behind that handle's node in its chain";
// the route position is found when the move is executed.
class InsertionMove {
public:
    using Positions = boost::container::small_vector<EdgeHandle, 2>;

    unsigned m_nodeIndex = 0;
    Positions m_insertionPosition;

    InsertionMove() = default;
    InsertionMove(unsigned a_nodeIndex, Positions const& a_insertionPosition)
        : m_nodeIndex(a_nodeIndex), m_insertionPosition(a_insertionPosition) {}

    // Same node and the same positions in the same order.
    bool operator==(InsertionMove const& a_other) const {
        return m_nodeIndex == a_other.m_nodeIndex && m_insertionPosition == a_other.m_insertionPosition;
    }
    bool operator!=(InsertionMove const& a_other) const { return !(*this == a_other); }
};

// Inserts the node; the result takes it out again.
RemovalMove execute(InsertionMove const& a_move, ConjunctiveGraph& a_cg);

// "InsertionMove[<node> E(<node>, <edge>) ...]"
std::ostream& operator<<(std::ostream& a_stream, InsertionMove const& a_move);

namespace detail {

// The place in its job's route chain where an unscheduled operation node goes:
// in front of its first scheduled route successor; else behind the job's last
// scheduled node when that has a smaller index; else behind a scheduled route
// predecessor, found directly or along a single-predecessor path; else at the
// head of the chain. For the move module's own use (insertion and the
// feasible insertion positions).
EdgeHandle getRoutePredecessor(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex);

}  // namespace detail

}  // namespace scheduler

#include "scheduler/graph/RemovalMove.h"
