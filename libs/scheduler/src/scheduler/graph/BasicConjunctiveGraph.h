#pragma once

#include <iosfwd>
#include <string>

#include "scheduler/graph/DirectedGraph.h"
#include "scheduler/graph/Edge.h"
#include "scheduler/graph/EdgeHandle.h"
#include "scheduler/preprocessing/PreprocessorDelegate.h"

namespace scheduler {

// The schedule graph of one (partial) schedule: node 0 is the start node, the
// operations follow, the last node is the final node. Every job and every
// resource is a chain of edges from the start node to the final node; an
// edge's duration is the minimum distance between the start dates of its ends.
//
// Slot layout, equal in an operation's incoming and outgoing row: slot 0 is
// the route slot, slot k+1 belongs to the operation's k-th resource demand.
// The start node's outgoing row and the final node's incoming row hold J job
// slots, R resource slots (head and tail of each resource chain) and the
// anchor slot, in this order.
class BasicConjunctiveGraph : public PreprocessorDelegate {
public:
    using Graph = DirectedGraph<Edge>;
    using GraphEdge = Graph::Edge;

    // The empty schedule of the request: no operation scheduled, the start node
    // linked to the final node by the job edges (release dates), the resource
    // edges and the anchor (both duration 0).
    explicit BasicConjunctiveGraph(Preprocessor const& a_preprocessor);

    unsigned getFinalNodeIndex() const { return getNmbNodes() - 1; }
    bool isValid(unsigned a_nodeIndex) const { return a_nodeIndex < getNmbNodes(); }
    bool isArtificial(unsigned a_nodeIndex) const { return a_nodeIndex == 0 || a_nodeIndex == getFinalNodeIndex(); }
    // Artificial, or the incoming route slot is enabled.
    bool isScheduled(unsigned a_nodeIndex) const {
        if (isArtificial(a_nodeIndex)) {
            return true;
        }
        auto const inEdges = getIncomingEdges(a_nodeIndex);
        BASE_ASSERT(!inEdges.empty());
        return !inEdges.empty() && inEdges.front()->isEnabled();
    }
    // The node that currently stands in the place of a movable node: itself when
    // scheduled, otherwise the alternative scheduled behind its route predecessor.
    unsigned getScheduledNode(unsigned a_nodeIndex) const;

    RowRange<GraphEdge const> getIncomingEdges(unsigned a_nodeIndex) const { return m_graph.getIncomingEdges(a_nodeIndex); }
    RowRange<GraphEdge const> getOutgoingEdges(unsigned a_nodeIndex) const { return m_graph.getOutgoingEdges(a_nodeIndex); }
    Graph const& getGraph() const { return m_graph; }

    // Job index of an operation node.
    unsigned getJobIndex(unsigned a_nodeIndex) const { return getNodeData(a_nodeIndex).m_jobIndex; }
    base::Duration getProcessingDuration(unsigned a_nodeIndex) const {
        return getNodeData(a_nodeIndex).m_processingDuration;
    }

protected:
    RowRange<GraphEdge> getMutableIncomingEdges(unsigned a_nodeIndex) { return m_graph.getMutableIncomingEdges(a_nodeIndex); }
    RowRange<GraphEdge> getMutableOutgoingEdges(unsigned a_nodeIndex) { return m_graph.getMutableOutgoingEdges(a_nodeIndex); }

    Graph m_graph;
};

// One line per outgoing edge, as the directed graph writes it.
std::ostream& operator<<(std::ostream& a_stream, BasicConjunctiveGraph const& a_graph);

// GraphViz dot text of the graph: route edges dotted, job edges dashed,
// resource edges coloured by resource, unscheduled operations grey.
std::string getGraphViz(BasicConjunctiveGraph const& a_graph);

}  // namespace scheduler
