#pragma once

#include <ostream>
#include <vector>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/RowRange.h"
#include "scheduler/graph/StaticArrayVector.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// A directed graph with a fixed number of incoming and outgoing edge slots per
// node. Every edge is stored twice, once in the source's outgoing row (opposite
// node: the target) and once in the target's incoming row (opposite node: the
// source); keeping the two in step is the owner's job.
template <typename Payload>
class DirectedGraph {
public:
    class Edge {
    public:
        unsigned m_oppositeNode = INVALID_INDEX;
        Payload m_payload;

        Edge() = default;
        Edge(unsigned a_oppositeNode, Payload const& a_payload) : m_oppositeNode(a_oppositeNode), m_payload(a_payload) {}

        Payload const* operator->() const { return &m_payload; }
        Payload* operator->() { return &m_payload; }
        Payload const& operator*() const { return m_payload; }
        Payload& operator*() { return m_payload; }

        bool operator==(Edge const& a_other) const {
            return m_oppositeNode == a_other.m_oppositeNode && m_payload == a_other.m_payload;
        }
        bool operator!=(Edge const& a_other) const { return !(*this == a_other); }

        // "DirectedEdge,  oppositeNode <node>, (<payload>)"
        friend std::ostream& operator<<(std::ostream& a_stream, Edge const& a_edge) {
            return a_stream << "DirectedEdge,  oppositeNode " << a_edge.m_oppositeNode << ", (" << a_edge.m_payload
                            << ")";
        }
    };

    DirectedGraph() = default;
    // Incoming row sizes first. Both lists have one entry per node and, since
    // every edge has two ends, the same sum.
    DirectedGraph(std::vector<unsigned> const& a_nmbInEdges, std::vector<unsigned> const& a_nmbOutEdges,
                  Payload const& a_payload)
        : m_outgoingEdges(a_nmbOutEdges, Edge(INVALID_INDEX, a_payload)),
          m_incomingEdges(a_nmbInEdges, Edge(INVALID_INDEX, a_payload)) {
        BASE_ASSERT(sum(a_nmbInEdges) == sum(a_nmbOutEdges));
        BASE_ASSERT(a_nmbInEdges.size() == a_nmbOutEdges.size());
    }

    unsigned getNmbNodes() const { return m_outgoingEdges.getNmbRows(); }

    RowRange<Edge const> getOutgoingEdges(unsigned a_nodeIndex) const { return m_outgoingEdges[a_nodeIndex]; }
    RowRange<Edge const> getIncomingEdges(unsigned a_nodeIndex) const { return m_incomingEdges[a_nodeIndex]; }
    RowRange<Edge> getMutableOutgoingEdges(unsigned a_nodeIndex) { return m_outgoingEdges[a_nodeIndex]; }
    RowRange<Edge> getMutableIncomingEdges(unsigned a_nodeIndex) { return m_incomingEdges[a_nodeIndex]; }

    bool operator==(DirectedGraph const& a_other) const {
        return m_outgoingEdges == a_other.m_outgoingEdges && m_incomingEdges == a_other.m_incomingEdges;
    }
    bool operator!=(DirectedGraph const& a_other) const { return !(*this == a_other); }

private:
    static unsigned long long sum(std::vector<unsigned> const& a_values) {
        unsigned long long total = 0;
        for (unsigned const value : a_values) {
            total += value;
        }
        return total;
    }

    StaticArrayVector<Edge> m_outgoingEdges;
    StaticArrayVector<Edge> m_incomingEdges;
};

// One line "(<node> --> <target> [<payload>])" per outgoing edge, node by node.
template <typename Payload>
std::ostream& operator<<(std::ostream& a_stream, DirectedGraph<Payload> const& a_graph) {
    for (unsigned node = 0; node < a_graph.getNmbNodes(); ++node) {
        for (auto const& edge : a_graph.getOutgoingEdges(node)) {
            a_stream << "(" << node << " --> " << edge.m_oppositeNode << " [" << edge.m_payload << "]"
                     << ")" << std::endl;
        }
    }
    return a_stream;
}

}  // namespace scheduler
