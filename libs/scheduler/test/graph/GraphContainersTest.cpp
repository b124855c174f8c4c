/*
 * Pins down the storage layout of the row container, the edge slots a directed graph allocates
 * from per-node counts, and the exact text that handles, edges and graphs print. A graph is built
 * with its slots unconnected, so the tests set an opposite node by hand before they read or print
 * a connection.
 */
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/graph/DirectedGraph.h"
#include "scheduler/graph/Edge.h"
#include "scheduler/graph/EdgeHandle.h"
#include "scheduler/graph/EmptyEdge.h"
#include "scheduler/graph/StaticArrayVector.h"

namespace scheduler {
namespace {

TEST(StaticArrayVector, RowsLiveBackToBack) {
    StaticArrayVector<int> rows({2, 0, 3}, 7);
    // Row i spans offsets i to i + 1, so sizes 2, 0, 3 give 0, 2, 2, 5 and the empty row repeats
    // an offset.
    EXPECT_EQ((std::vector<unsigned>{0, 2, 2, 5}), rows.getOffsets());
    EXPECT_EQ(5u, rows.getElements().size());
    EXPECT_EQ(3u, rows.getNmbRows());
    EXPECT_TRUE(rows[1].empty());
    // Lands at element 2 + 1 = 3 of the shared storage.
    rows[2][1] = 4;
    rows[0][0] = 1;
    EXPECT_EQ((std::vector<int>{1, 7, 7, 4, 7}), rows.getElements());
    EXPECT_EQ(3u, rows[2].size());
    StaticArrayVector<int> const empty;
    EXPECT_EQ(0u, empty.getNmbRows());
}

TEST(DirectedGraph, EdgesStartWithoutOppositeNode) {
    // Incoming counts come first, then outgoing ones: node 0 has no incoming edge and one
    // outgoing.
    DirectedGraph<EmptyEdge> graph({0, 1, 1}, {1, 1, 0}, EmptyEdge());
    EXPECT_EQ(3u, graph.getNmbNodes());
    for (unsigned node = 0; node < 3; ++node) {
        for (auto const& edge : graph.getOutgoingEdges(node)) EXPECT_EQ(INVALID_INDEX, edge.m_oppositeNode);
        for (auto const& edge : graph.getIncomingEdges(node)) EXPECT_EQ(INVALID_INDEX, edge.m_oppositeNode);
    }
    graph.getMutableOutgoingEdges(0)[0].m_oppositeNode = 1;
    EXPECT_EQ(1u, graph.getOutgoingEdges(0)[0].m_oppositeNode);
}

TEST(DirectedGraph, UnequalEdgeCountsFailTheAssertion) {
    test::ThrowingAssertions const assertions;
    // One incoming slot against two outgoing ones.
    EXPECT_THROW(DirectedGraph<EmptyEdge>({0, 1}, {2, 0}, EmptyEdge()), base::AssertionFailedException);
}

TEST(GraphTexts, EdgeHandleEdgeAndGraph) {
    std::ostringstream stream;
    stream << EdgeHandle() << " " << EdgeHandle(3, 1);
    EXPECT_EQ("E(4294967295, 4294967295) E(3, 1)", stream.str());

    DirectedGraph<Edge> graph({0, 1}, {1, 0}, Edge(base::Duration(5), 2));
    graph.getMutableOutgoingEdges(0)[0].m_oppositeNode = 1;
    std::ostringstream edgeText;
    edgeText << graph.getOutgoingEdges(0)[0] << "|" << Edge(base::Duration::infinity(), INVALID_INDEX);
    EXPECT_EQ("DirectedEdge,  oppositeNode 1, (duration(5), resource(2))|duration(INF), resource(INVALID_INDEX)",
              edgeText.str());
    std::ostringstream graphText;
    graphText << graph;
    // Node 1's incoming slot is still unconnected, yet the edge prints once, from its outgoing
    // side.
    EXPECT_EQ("(0 --> 1 [duration(5), resource(2)])\n", graphText.str());
}

}  // namespace
}  // namespace scheduler
