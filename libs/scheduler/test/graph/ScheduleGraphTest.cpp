/*
 * These tests pin down the structure of the graph: which edges a node has, how handles walk along
 * chains, and which nodes count as scheduled. Nodes are numbered from 0 for the start, through the
 * operations job by job, to the final node. Appending nodes edits the chains, after which
 * GraphInvariantChecker reports an empty string for a consistent graph and a description
 * otherwise. The last test steps a TopologicalQueue through a finished chain.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/GraphInvariantChecker.h"
#include "scheduler/graph/TopologicalQueue.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using test::appendToChains;
using test::chainJob;
using test::demand;
using test::operation;
using test::request;

// Two jobs on resources 0 and 1: job 0 = nodes 1, 2; job 1 = nodes 3, 4; final node 5.
Request twoJobs() {
    // The release dates 10 and 30 differ so that the edges of the two jobs can be told apart by
    // their durations.
    return request({chainJob({operation(3, {demand(0)}), operation(2, {demand(1)})}, 10),
                    chainJob({operation(4, {demand(0)}), operation(1, {demand(1)})}, 30)},
                   2);
}

// With nothing appended, each job and resource chain runs straight from the start node to the
// final node, and the operations stay outside the order.
TEST(ScheduleGraph, FreshGraphHasNoScheduledOperation) {
    Request const r = twoJobs();
    Preprocessor const p(r);
    ConjunctiveGraph const cg(p);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    for (unsigned node = 1; node <= 4; ++node) {
        EXPECT_FALSE(cg.isScheduled(node));
        EXPECT_TRUE(cg.getEarliestStartDates()[node].isInfinite());
    }
    // The final node has one slot per job, then one per resource, then the anchor. Empty job
    // chains carry the release date as duration.
    auto const finalEdges = cg.getIncomingEdges(5);
    ASSERT_EQ(5u, finalEdges.size());  // 2 jobs, 2 resources, anchor
    EXPECT_EQ(base::Duration(10), finalEdges[0]->getDuration());
    EXPECT_EQ(base::Duration(30), finalEdges[1]->getDuration());
    EXPECT_EQ(0u, finalEdges[2]->getDuration().getSeconds());
    EXPECT_EQ(1u, finalEdges[3]->m_resourceIndex);
    EXPECT_EQ(INVALID_INDEX, finalEdges[4]->m_resourceIndex);
    EXPECT_EQ((std::vector<unsigned>{0, 5}), cg.getTopologicalOrdering());
    // The later of the two releases, max(10, 30).
    EXPECT_EQ(base::PointInTime(30), cg.getEarliestStartDates()[5]);
    std::string const graphViz = getGraphViz(cg);
    // Unscheduled nodes are drawn in grey; a black section would mean that some operation is
    // scheduled.
    EXPECT_NE(std::string::npos, graphViz.find("node [color=grey];\n1;\n"));
    EXPECT_EQ(std::string::npos, graphViz.find("node [color=black]"));
}

TEST(ScheduleGraph, GraphVizOfARequestWithoutOperations) {
    Request const r = request({}, 0);
    Preprocessor const p(r);
    ConjunctiveGraph const cg(p);
    EXPECT_EQ(2u, cg.getNmbNodes());
    // The whole text is compared, so a change of layout or styles in getGraphViz must be repeated
    // here. The single edge is the anchor.
    EXPECT_EQ(
        "digraph G {\ngraph [rankdir=LR];\nnode [shape=diamond];\n0;\n1;\nnode [shape=oval];\n"
        "edge [style=dotted, color=dimgray, weight=1.0];\n"
        "edge [colorscheme=dark26, weight=0.0];\n"
        "edge [style=dashed, color=black];\n0 -> 1 [ label=\"0\" ];\n"
        "{ rank=same; }\n}\n",
        getGraphViz(cg));
}

// At an operation, slot 0 is the route and resource slots follow. At the start and final nodes the
// job slots come first, so resource 1 has slot 2 + 1 = 3.
TEST(ScheduleGraph, HandlesFollowChains) {
    Request const r = twoJobs();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    EXPECT_EQ(EdgeHandle(1, 0), EdgeHandle(cg, 1, INVALID_INDEX));
    EXPECT_EQ(EdgeHandle(1, 1), EdgeHandle(cg, 1, 0));
    EXPECT_EQ(EdgeHandle(0, 3), EdgeHandle(cg, 0, 1));
    // Empty chains lead from the start node's slot to the final node's.
    EXPECT_EQ(EdgeHandle(5, 1), EdgeHandle(0, 1).getSuccessor(cg));
    EXPECT_EQ(EdgeHandle(5, 3), EdgeHandle(0, 3).getSuccessor(cg));
    EXPECT_EQ(EdgeHandle(0, 4), EdgeHandle(5, 4).getPredecessor(cg));

    appendToChains(cg, {1, 2});
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(EdgeHandle(5, 0), EdgeHandle(2, 0).getSuccessor(cg));  // last operation of job 0
    EXPECT_EQ(EdgeHandle(2, 0), EdgeHandle(5, 0).getPredecessor(cg));
    EXPECT_EQ(EdgeHandle(0, 0), EdgeHandle(1, 0).getPredecessor(cg));
    // The slot changes on the way: resource 0 is slot 1 at node 1 but slot 2 at the start node.
    EXPECT_EQ(EdgeHandle(0, 2), EdgeHandle(1, 1).getPredecessor(cg));
    EXPECT_EQ(EdgeHandle(5, 3), EdgeHandle(2, 1).getSuccessor(cg));
    EXPECT_EQ(EdgeHandle(5, 1), EdgeHandle(0, 1).getSuccessor(cg));  // job 1 still empty
}

// Checks the graph after each append, then damages copies to show that the checker does notice
// errors.
TEST(ScheduleGraph, InvariantCheckerFollowsEveryEdit) {
    Request const r = twoJobs();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    for (unsigned node : {1u, 3u, 2u, 4u}) {
        appendToChains(cg, node);
        EXPECT_EQ("", GraphInvariantChecker::check(cg)) << "after node " << node;
    }
    // The order differs from the append order 1, 3, 2, 4, yet respects each route and machine
    // sequence.
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 3, 4, 5}), cg.getTopologicalOrdering());

    // A copy keeps cg intact for the second damage below.
    ConjunctiveGraph halfDisabled(cg);
    halfDisabled.invalidate(EdgeHandle(3, 1));
    EXPECT_NE("", GraphInvariantChecker::check(halfDisabled));

    // Operation 2 behind operation 4 on resource 1 while 4 already follows 2: a cycle.
    ConjunctiveGraph cyclic(cg);
    cyclic.connect(EdgeHandle(4, 1), EdgeHandle(2, 1));
    EXPECT_NE(std::string::npos, GraphInvariantChecker::check(cyclic).find("topological order"));
}

TEST(ScheduleGraph, ScheduledNodeOfAnAlternative) {
    // S -> {X, Y} -> T; X is scheduled.
    Job job;
    // The last argument lists successor positions within the job, counted from 0, so position 1 is
    // node 2.
    job.m_operations = {operation(0, {}, {1, 2}), operation(1, {demand(0)}, {3}), operation(1, {demand(0)}, {3}),
                        operation(0)};
    Request const r = request({job}, 1);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2, 4});
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(2u, cg.getScheduledNode(2));
    // Asking for the unscheduled alternative 3 yields the node scheduled in its place.
    EXPECT_EQ(2u, cg.getScheduledNode(3));
    EXPECT_FALSE(cg.isScheduled(3));
    EXPECT_NE(std::string::npos, getGraphViz(cg).find("node [color=grey];\n3;\n"));
}

// Walks the queue by hand: popping a node settles it and can make its successor ready, while
// setTop overrides that order.
TEST(TopologicalQueue, SetTopMakesANodeNextAndItsSuccessorWaitAgain) {
    // One resource chain 1 -> 2 -> 3 (jobs of one operation each).
    Request const r = request({chainJob({operation(1, {demand(0)})}), chainJob({operation(1, {demand(0)})}),
                               chainJob({operation(1, {demand(0)})})},
                              1);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2, 3});
    TopologicalQueue<ConjunctiveGraph> queue(cg);
    queue.pop();  // node 0
    EXPECT_EQ(1u, queue.top());
    queue.pop();  // node 1: node 2 becomes ready
    EXPECT_TRUE(queue.isSettled(1));
    EXPECT_TRUE(queue.isPending(2));
    EXPECT_FALSE(queue.isSettled(3));
    // Node 3 is put first although it waits; its resource predecessor 2 is not
    // settled, so nothing else changes.
    queue.setTop(3);
    EXPECT_EQ(3u, queue.top());
    EXPECT_TRUE(queue.isPending(2));
    // Popping node 3 must not lose node 2, which was pending before and is next again.
    queue.pop();
    EXPECT_EQ(2u, queue.top());
}

}  // namespace
}  // namespace scheduler
