#pragma once

#include <ostream>
#include <vector>

#include <boost/range/iterator_range.hpp>

namespace scheduler {

// Read-only view of a graph with every edge reversed: incoming edges are the
// graph's outgoing ones and the topological order is read from the back.
template <class Graph>
class ReversedGraph {
public:
    using Ordering = boost::iterator_range<std::vector<unsigned>::const_reverse_iterator>;

    explicit ReversedGraph(Graph const& a_graph) : m_graph(a_graph) {}

    unsigned getNmbNodes() const { return m_graph.getNmbNodes(); }
    auto getIncomingEdges(unsigned a_nodeIndex) const { return m_graph.getOutgoingEdges(a_nodeIndex); }
    auto getOutgoingEdges(unsigned a_nodeIndex) const { return m_graph.getIncomingEdges(a_nodeIndex); }
    Ordering getTopologicalOrdering() const {
        std::vector<unsigned> const& ordering = m_graph.getTopologicalOrdering();
        return Ordering(ordering.rbegin(), ordering.rend());
    }
    // The graph's dynamic order read from the back.
    unsigned getOrderSize() const { return m_graph.getOrderSize(); }
    unsigned getOrderPosition(unsigned a_nodeIndex) const {
        return getOrderSize() - 1 - m_graph.getDynamicPosition(a_nodeIndex);
    }
    unsigned getNodeAtOrderPosition(unsigned a_position) const {
        return m_graph.getNodeAtOrderPosition(getOrderSize() - 1 - a_position);
    }
    auto& getMoveScratch() const { return m_graph.getMoveScratch(); }
    Graph const& getGraph() const { return m_graph; }

private:
    Graph const& m_graph;
};

// "ReversedGraph(<the graph's text>)"
template <class Graph>
std::ostream& operator<<(std::ostream& a_stream, ReversedGraph<Graph> const& a_graph) {
    return a_stream << "ReversedGraph(" << a_graph.getGraph() << ")";
}

}  // namespace scheduler
