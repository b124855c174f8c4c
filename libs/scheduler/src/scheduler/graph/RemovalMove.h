#pragma once

#include <iosfwd>

#include "scheduler/graph/InsertionMove.h"

namespace scheduler {

class ConjunctiveGraph;

// Takes a scheduled operation node out of its job's route chain and out of
// every resource chain through it.
class RemovalMove {
public:
    unsigned m_nodeIndex = 0;

    RemovalMove() = default;
    explicit RemovalMove(unsigned a_nodeIndex) : m_nodeIndex(a_nodeIndex) {}

    bool operator==(RemovalMove const& a_other) const { return m_nodeIndex == a_other.m_nodeIndex; }
    bool operator!=(RemovalMove const& a_other) const { return !(*this == a_other); }
};

// Removes the node; the result puts it back behind the same resource
// predecessors (and at the place the route rule finds).
InsertionMove execute(RemovalMove const& a_move, ConjunctiveGraph& a_cg);

// "RemovalMove[<node>]"
std::ostream& operator<<(std::ostream& a_stream, RemovalMove const& a_move);

}  // namespace scheduler
