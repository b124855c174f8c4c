#pragma once

#include <iosfwd>

#include "scheduler/model/indices.h"

namespace scheduler {

class BasicConjunctiveGraph;

// Names one edge slot of a schedule-graph node: for an operation node slot k is
// both incoming and outgoing edge k, for the start node an outgoing slot, for
// the final node an incoming slot. As an insertion position it means "directly
// behind m_nodeIndex in the chain of slot m_edgeIndex".
class EdgeHandle {
public:
    unsigned m_nodeIndex = INVALID_INDEX;
    unsigned m_edgeIndex = INVALID_INDEX;

    EdgeHandle() = default;
    EdgeHandle(unsigned a_nodeIndex, unsigned a_edgeIndex) : m_nodeIndex(a_nodeIndex), m_edgeIndex(a_edgeIndex) {}
    // The node's slot of the resource: searched in the start node's outgoing row,
    // in every other node's incoming row. INVALID_INDEX finds an operation's
    // route slot 0.
    EdgeHandle(BasicConjunctiveGraph const& a_cg, unsigned a_nodeIndex, unsigned a_resourceIndex);

    // The slot that follows this one in its chain.
    EdgeHandle getSuccessor(BasicConjunctiveGraph const& a_cg) const;
    // The slot in front of this one in its chain.
    EdgeHandle getPredecessor(BasicConjunctiveGraph const& a_cg) const;

    bool operator==(EdgeHandle const& a_other) const {
        return m_nodeIndex == a_other.m_nodeIndex && m_edgeIndex == a_other.m_edgeIndex;
    }
    bool operator!=(EdgeHandle const& a_other) const { return !(*this == a_other); }
};

// "E(<node>, <edge>)"
std::ostream& operator<<(std::ostream& a_stream, EdgeHandle const& a_edgeHandle);

}  // namespace scheduler
