/*
 * Builds the edge rows of an empty schedule, finds the scheduled alternative of an operation and
 * writes the graph as text. An edge is stored twice, in the outgoing row of its source and the
 * incoming row of its target, and both copies must agree. The constructor therefore fixes the row
 * sizes first, fills the start node's row, copies it to the final node and sets the release dates
 * in both.
 */
#include "scheduler/graph/BasicConjunctiveGraph.h"

#include <ostream>
#include <sstream>
#include <vector>

namespace scheduler {

namespace {

// With 3 jobs and 2 resources the start node gets 3 + 2 + 1 = 6 slots, and an operation with 2
// demands gets 3. The final node keeps 0, as nothing leaves it.
std::vector<unsigned> computeOutgoingRowSizes(PreprocessorDelegate const& a_delegate) {
    unsigned const nmbNodes = a_delegate.getNmbNodes();
    std::vector<unsigned> sizes(nmbNodes, 0);
    sizes.front() = a_delegate.getNmbJobs() + a_delegate.getNmbResources() + 1;
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        sizes[node] = a_delegate.getNmbRequiredResources(node) + 1;
    }
    return sizes;
}

std::vector<unsigned> computeIncomingRowSizes(std::vector<unsigned> a_outgoingRowSizes) {
    // Only the two artificial nodes differ between the directions: sizes 6, 3, 3, 0 become 0, 3,
    // 3, 6. The parameter is a copy, so the caller's sizes stay as they are.
    std::swap(a_outgoingRowSizes.front(), a_outgoingRowSizes.back());
    return a_outgoingRowSizes;
}

}  // namespace

// The base class is initialized before m_graph, so the size functions can already query *this.
// Edges begin with an infinite duration, which leaves the operations unscheduled.
BasicConjunctiveGraph::BasicConjunctiveGraph(Preprocessor const& a_preprocessor)
    : PreprocessorDelegate(a_preprocessor),
      m_graph(computeIncomingRowSizes(computeOutgoingRowSizes(*this)), computeOutgoingRowSizes(*this),
              Edge(base::Duration::infinity(), INVALID_INDEX)) {
    unsigned const nmbJobs = getNmbJobs();
    unsigned const finalNode = getFinalNodeIndex();

    auto startEdges = getMutableOutgoingEdges(0);
    for (unsigned slot = 0; slot < startEdges.size(); ++slot) {
        // With 3 jobs and 2 resources, slots 3 and 4 get resources 0 and 1, while job slots 0 to 2
        // and anchor slot 5 get none.
        unsigned const resource = slot >= nmbJobs && slot + 1 < startEdges.size() ? slot - nmbJobs : INVALID_INDEX;
        startEdges[slot] = GraphEdge(finalNode, Edge(base::Duration(0), resource));
    }

    for (unsigned node = 1; node < finalNode; ++node) {
        std::vector<ResourceDemand> const& demands = getResourceDemands(node);
        auto inEdges = getMutableIncomingEdges(node);
        auto outEdges = getMutableOutgoingEdges(node);
        for (unsigned k = 0; k < demands.size(); ++k) {
            BASE_ASSERT(k + 1 < inEdges.size());
            BASE_ASSERT(k + 1 < outEdges.size());
            // Only the resource is entered and the duration stays infinite.
            // ConjunctiveGraph::connect later changes the opposite node and duration but keeps
            // this index, from which it looks up the resource.
            inEdges[k + 1]->m_resourceIndex = demands[k].m_resourceIndex;
            outEdges[k + 1]->m_resourceIndex = demands[k].m_resourceIndex;
        }
    }

    auto finalEdges = getMutableIncomingEdges(finalNode);
    for (unsigned slot = 0; slot < finalEdges.size(); ++slot) {
        // Both rows share one slot layout, so the payload can be copied slot by slot with the
        // start node as the opposite end.
        finalEdges[slot] = GraphEdge(0, startEdges[slot].m_payload);
    }

    for (unsigned job = 0; job < nmbJobs; ++job) {
        base::PointInTime const releaseDate = getJobData(job).m_releaseDate;
        base::Duration const duration =
            releaseDate.isInfinite() ? base::Duration::infinity() : base::Duration(releaseDate.getSeconds());
        startEdges[job]->m_duration = duration;
        finalEdges[job]->m_duration = duration;
    }
}

unsigned BasicConjunctiveGraph::getScheduledNode(unsigned a_nodeIndex) const {
    BASE_ASSERT(isMovable(a_nodeIndex));
    if (isArtificial(a_nodeIndex) || isScheduled(a_nodeIndex)) {
        return a_nodeIndex;
    }
    // The alternatives of an operation follow the same route predecessor, whose slot 0 points to
    // the one in use. If 5 and 6 both follow 4 and 6 is scheduled, asking for 5 gives 6. The
    // predecessor must be scheduled itself for its slot to be meaningful.
    auto const routePredecessors = getRoutes().getIncomingEdges(a_nodeIndex);
    BASE_ASSERT(!routePredecessors.empty());
    unsigned const predecessor = routePredecessors.front().m_oppositeNode;
    return getOutgoingEdges(predecessor).front().m_oppositeNode;
}

std::ostream& operator<<(std::ostream& a_stream, BasicConjunctiveGraph const& a_graph) {
    return a_stream << a_graph.getGraph();
}

std::string getGraphViz(BasicConjunctiveGraph const& a_graph) {
    std::ostringstream stream;
    unsigned const nmbNodes = a_graph.getNmbNodes();
    unsigned const finalNode = nmbNodes - 1;
    stream << "digraph G {\n"
           << "graph [rankdir=LR];\n"
           << "node [shape=diamond];\n"
           << "0;\n"
           << finalNode << ";\n"
           << "node [shape=oval];\n";
    for (unsigned node = 1; node < finalNode; ++node) {
        stream << (a_graph.isScheduled(node) ? "node [color=black];\n" : "node [color=grey];\n") << node << ";\n";
    }
    stream << "edge [style=dotted, color=dimgray, weight=1.0];\n";
    Preprocessor::RouteGraph const& routes = a_graph.getRoutes();
    for (unsigned node = 0; node < nmbNodes; ++node) {
        for (auto const& edge : routes.getOutgoingEdges(node)) {
            stream << node << " -> " << edge.m_oppositeNode << ";\n";
        }
    }
    stream << "edge [colorscheme=dark26, weight=0.0];\n";
    for (unsigned node = 0; node < nmbNodes; ++node) {
        // Rows of unscheduled operations are left out, since their slots may still name neighbours
        // from before they were disabled.
        if (!a_graph.isArtificial(node) && !a_graph.isScheduled(node)) {
            continue;
        }
        for (auto const& edge : a_graph.getOutgoingEdges(node)) {
            if (edge->m_resourceIndex == INVALID_INDEX) {
                stream << "edge [style=dashed, color=black];\n";
            } else {
                // The dark26 scheme numbers its six colours from 1, so resources 0 and 6 share
                // colour 1.
                stream << "edge [style=solid, color=" << edge->m_resourceIndex % 6 + 1 << "];\n";
            }
            stream << node << " -> " << edge.m_oppositeNode << " [ label=\"" << edge->getDuration() << "\" ];\n";
        }
    }
    // Puts the operations without a route successor into one column, as the graph is laid out from
    // left to right.
    stream << "{ rank=same; ";
    for (unsigned node = 1; node < finalNode; ++node) {
        if (routes.getOutgoingEdges(node).empty()) {
            stream << node << " ";
        }
    }
    stream << "}\n"
           << "}\n";
    return stream.str();
}

}  // namespace scheduler
