/*
 * Executes moves on a schedule graph and checks that each returned inverse takes the graph back to
 * where it was. A request passes through the Preprocessor into a ConjunctiveGraph, and
 * appendToChains, ListScheduler or an insertion then schedules its operations. Moves change that
 * one graph in place, so an inverse fits only the state its own move left behind. Where whole
 * graphs are compared, a copy made before the first move is the reference.
 * GraphInvariantChecker::check returns an empty text for a consistent graph, which is why its
 * result is compared with "". Printing and equality of moves are covered without a graph.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../construction/RandomRequests.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/GraphInvariantChecker.h"
#include "scheduler/graph/Move.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using test::appendToChains;
using test::chainJob;
using test::demand;
using test::operation;
using test::request;

// Streams the value through its operator<<, so the comparison covers exactly what a move shows
// when it is streamed into a failure message.
template <typename T>
std::string text(T const& a_value) {
    std::ostringstream stream;
    stream << a_value;
    return stream.str();
}

// Keeps both lists in the order given, and that order is part of the value: RouteMoveInverse
// compares the removals element by element and expects an inverse that runs through the nodes
// backwards.
RouteMove routeMove(std::vector<unsigned> a_removedNodes, std::vector<InsertionMove> a_insertions) {
    RouteMove move;
    for (unsigned const node : a_removedNodes) {
        move.m_removals.push_back(RemovalMove(node));
    }
    for (InsertionMove const& insertion : a_insertions) {
        move.m_insertions.push_back(insertion);
    }
    return move;
}

// Each entry of a RouteMove is followed by a blank, so a filled list ends in one, as in "5 7 ,",
// while an empty list shows just the blank after its colon. A Move prints as whatever it holds,
// and a default Move prints as NopMove.
TEST(Moves, PrintForms) {
    InsertionMove const insertion(5, {EdgeHandle(3, 1), EdgeHandle(0, 7)});
    struct Case {
        std::string m_text;
        std::string m_expected;
    };
    std::vector<Case> const cases = {
        {text(insertion), "InsertionMove[5 E(3, 1) E(0, 7)]"},
        {text(InsertionMove()), "InsertionMove[0]"},
        {text(RemovalMove(5)), "RemovalMove[5]"},
        {text(NopMove()), "NopMove"},
        {text(RouteMove()), "[RM removals: , insertions: ]"},
        {text(routeMove({5, 7}, {InsertionMove(5, {EdgeHandle(3, 1)})})),
         "[RM removals: 5 7 , insertions: InsertionMove[5 E(3, 1)] ]"},
        {text(Move()), "NopMove"},
        {text(Move(RemovalMove(5))), "RemovalMove[5]"},
        {text(Move(insertion)), "InsertionMove[5 E(3, 1) E(0, 7)]"},
        {text(Move(routeMove({4}, {}))), "[RM removals: 4 , insertions: ]"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.m_expected, c.m_text);
    }
}

// The place of an edge handle in the list decides which resource slot it serves: the first is the
// predecessor for slot 1, the second for slot 2. The same two handles in another order are
// therefore a different insertion, as is a shorter list or another node.
TEST(Moves, Equality) {
    InsertionMove const move(5, {EdgeHandle(3, 1), EdgeHandle(0, 7)});
    EXPECT_EQ(move, InsertionMove(5, {EdgeHandle(3, 1), EdgeHandle(0, 7)}));
    EXPECT_NE(move, InsertionMove(5, {EdgeHandle(0, 7), EdgeHandle(3, 1)}));
    EXPECT_NE(move, InsertionMove(5, {EdgeHandle(3, 1)}));
    EXPECT_NE(move, InsertionMove(6, {EdgeHandle(3, 1), EdgeHandle(0, 7)}));
    EXPECT_EQ(RemovalMove(3), RemovalMove(3));
    EXPECT_NE(RemovalMove(3), RemovalMove(4));
}

// Job 0: nodes 1 (R0), 2 (no resource), 3 (R1, R0); job 1: nodes 4 (R1), 5 (R0); final node 6.
Request threeOperationJob() {
    // Slot 0 of an operation node is its route edge and the demands follow in the order listed, so
    // node 3 has R1 in slot 1 and R0 in slot 2. Start node 0 has its two job slots first, which
    // makes R0 its slot 2 and R1 its slot 3. Tests that spell out EdgeHandle values rely on this
    // numbering; reordering demands or adding a job shifts it.
    Request r = request({chainJob({operation(3, {demand(0)}), operation(2), operation(4, {demand(1), demand(0)})}, 5),
                         chainJob({operation(1, {demand(1)}), operation(6, {demand(0)})})},
                        2);
    return r;
}

TEST(Moves, RemovalAndReinsertionRestoreTheGraph) {
    test::ThrowingAssertions const assertions;
    Request const r = threeOperationJob();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    // This order gives R0 the chain 1, 5, 3 and R1 the chain 4, 3, while node 2 stands on the
    // route of job 0 alone.
    appendToChains(cg, {1, 4, 2, 5, 3});
    ASSERT_EQ("", GraphInvariantChecker::check(cg));
    BasicConjunctiveGraph::Graph const before = cg.getGraph();
    // Start dates are derived from the edges, so they are compared separately to show that they
    // too return to their old values.
    std::vector<base::PointInTime> const dates = cg.getEarliestStartDates();

    InsertionMove const reinsertion = execute(RemovalMove(3), cg);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_FALSE(cg.isScheduled(3));
    // Slot 1 sits in R1's chain behind node 4, slot 2 in R0's chain behind node 5.
    EXPECT_EQ(InsertionMove(3, {EdgeHandle(4, 1), EdgeHandle(5, 1)}), reinsertion);
    EXPECT_EQ(RemovalMove(3), execute(reinsertion, cg));
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(before, cg.getGraph());
    EXPECT_EQ(dates, cg.getEarliestStartDates());

    // An operation without resources: only the route chain changes.
    InsertionMove const routeOnly = execute(RemovalMove(2), cg);
    EXPECT_EQ(InsertionMove(2, {}), routeOnly);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(EdgeHandle(3, 0), EdgeHandle(1, 0).getSuccessor(cg));
    execute(routeOnly, cg);
    EXPECT_EQ(before, cg.getGraph());

    // Taking out the whole job and putting it back in reverse removal order.
    InsertionMove const first = execute(RemovalMove(1), cg);
    InsertionMove const second = execute(RemovalMove(2), cg);
    InsertionMove const third = execute(RemovalMove(3), cg);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(EdgeHandle(6, 0), EdgeHandle(0, 0).getSuccessor(cg));  // empty route chain of job 0
    // Each inverse describes the graph as it was right after its own removal. Node 3 left last,
    // when nodes 1 and 2 were already out, so it has to come back first.
    for (InsertionMove const* move : {&third, &second, &first}) {
        execute(*move, cg);
        EXPECT_EQ("", GraphInvariantChecker::check(cg));
    }
    EXPECT_EQ(before, cg.getGraph());
}

// With one job and one resource, start node 0 has the job in slot 0 and the resource in slot 1,
// and node 2 is the final node. The insertion names a resource predecessor only; the place on the
// route between nodes 0 and 2 is found by execute. With nothing in front of it, node 1 starts at
// the release date 7.
TEST(Moves, InsertingTheOnlyOperationOfAJob) {
    test::ThrowingAssertions const assertions;
    Request const r = request({chainJob({operation(3, {demand(0)})}, 7)}, 1);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    // Behind the start node in the resource chain; the route position is the head of the job's chain.
    RemovalMove const undo = execute(InsertionMove(1, {EdgeHandle(0, 1)}), cg);
    EXPECT_EQ(RemovalMove(1), undo);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(EdgeHandle(1, 0), EdgeHandle(0, 0).getSuccessor(cg));
    EXPECT_EQ(EdgeHandle(2, 0), EdgeHandle(1, 0).getSuccessor(cg));
    EXPECT_EQ(base::PointInTime(7), cg.getEarliestStartDates()[1]);
    EXPECT_EQ(InsertionMove(1, {EdgeHandle(0, 1)}), execute(undo, cg));
    EXPECT_FALSE(cg.isScheduled(1));
}

// A route with parallel branches: 1 -> {2, 3} -> 4; nodes 1 and 4 on
// resource 0, the branches on resources 1 and 2; final node 5.
TEST(Moves, ParallelBranchesKeepTheChainsConsistent) {
    test::ThrowingAssertions const assertions;
    Job job;
    job.m_operations = {operation(1, {demand(0)}, {1, 2}), operation(2, {demand(1)}, {3}),
                        operation(3, {demand(2)}, {3}), operation(1, {demand(0)})};
    Request const r = request({job}, 3);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2, 3, 4});
    ASSERT_EQ("", GraphInvariantChecker::check(cg));
    BasicConjunctiveGraph::Graph const before = cg.getGraph();
    // The reference copy is not renewed inside the loop, so changes of the route order carry over
    // to the next node. Reinserting node 2 turns the route 1, 2, 3, 4 into 1, 3, 2, 4, and
    // reinserting node 3 turns it back.
    for (unsigned node = 1; node <= 4; ++node) {
        InsertionMove const reinsertion = execute(RemovalMove(node), cg);
        EXPECT_EQ("", GraphInvariantChecker::check(cg)) << node;
        execute(reinsertion, cg);
        EXPECT_EQ("", GraphInvariantChecker::check(cg)) << node;
        // The resource chains are restored exactly; the route chain may put a
        // branch node in front of its sibling instead of behind it.
        for (unsigned other = 1; other <= 5; ++other) {
            auto const expected = before.getIncomingEdges(other);
            auto const actual = cg.getGraph().getIncomingEdges(other);
            // Slot 0 is the route slot, whose order may differ here, so the comparison starts at
            // slot 1. The resource index then leaves out further slots that belong to no resource.
            for (unsigned slot = 1; slot < expected.size(); ++slot) {
                if (expected[slot]->m_resourceIndex != INVALID_INDEX) {
                    EXPECT_EQ(expected[slot], actual[slot]) << node << ", " << other << ", " << slot;
                }
            }
        }
    }
    // Node 2 taken out and put back lands in front of its successor 4, behind its sibling 3.
    execute(execute(RemovalMove(2), cg), cg);
    EXPECT_EQ(EdgeHandle(2, 0), EdgeHandle(3, 0).getSuccessor(cg));
}

TEST(Moves, RouteMoveInverse) {
    test::ThrowingAssertions const assertions;
    Request const r = threeOperationJob();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 4, 2, 5, 3});
    BasicConjunctiveGraph::Graph const before = cg.getGraph();

    // Take nodes 4 and 5 out and put 5 in front of 1 on R0, then 4 behind 5's old R1 predecessor (start).
    RouteMove const move = routeMove({4, 5}, {InsertionMove(4, {EdgeHandle(0, 2 + 1)}),
                                              InsertionMove(5, {EdgeHandle(0, 2)})});
    // Removals run before insertions, and the insertions run in list order, here node 4 and then
    // node 5. The inverse goes backwards: it removes 5 before 4, and reinserts 5 before 4 because
    // 4 was the first to be taken out.
    RouteMove const inverse = execute(move, cg);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(EdgeHandle(5, 1), EdgeHandle(0, 2).getSuccessor(cg));
    ASSERT_EQ(2u, inverse.m_removals.size());
    EXPECT_EQ(RemovalMove(5), inverse.m_removals[0]);
    EXPECT_EQ(RemovalMove(4), inverse.m_removals[1]);
    ASSERT_EQ(2u, inverse.m_insertions.size());
    EXPECT_EQ(5u, inverse.m_insertions[0].m_nodeIndex);
    EXPECT_EQ(4u, inverse.m_insertions[1].m_nodeIndex);

    RouteMove const again = execute(inverse, cg);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(before, cg.getGraph());
    // Undoing the inverse gives a move with the original removals 4, 5 in their original order.
    // The insertions are not compared.
    EXPECT_EQ(move.m_removals, again.m_removals);

    RouteMove const empty;
    EXPECT_EQ(RouteMove(), execute(empty, cg));
    EXPECT_EQ(before, cg.getGraph());
}

TEST(Moves, TypeErasedMoves) {
    test::ThrowingAssertions const assertions;
    Request const r = threeOperationJob();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 4, 2, 5, 3});
    BasicConjunctiveGraph::Graph const before = cg.getGraph();

    Move const nop;
    EXPECT_TRUE(nop.isNop());
    Move const nopInverse = execute(nop, cg);
    EXPECT_TRUE(nopInverse.isNop());
    EXPECT_EQ(before, cg.getGraph());

    // Taking node 5 out leaves R0 with the chain 1, 3, so its inverse points to slot 1 of node 1.
    // The vector mixes an insertion with a route move, and it is run from the back because the
    // second move was made on a graph that already lacked node 5.
    std::vector<Move> undo;
    undo.push_back(execute(Move(RemovalMove(5)), cg));
    undo.push_back(execute(Move(routeMove({3}, {})), cg));
    EXPECT_FALSE(undo.front().isNop());
    EXPECT_EQ("InsertionMove[5 E(1, 1)]", text(undo.front()));
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        execute(*it, cg);
        EXPECT_EQ("", GraphInvariantChecker::check(cg));
    }
    EXPECT_EQ(before, cg.getGraph());

    Move held(RemovalMove(2));
    Move taken(std::move(held));
    EXPECT_FALSE(held.isNop());  // moved-from holds nothing
    EXPECT_EQ("RemovalMove[2]", text(taken));
}

// Every scheduled operation of list schedules of random requests, taken out
// and put back at once: the graph is restored exactly.
TEST(Moves, RandomRemovalsAreUndoneExactly) {
    test::ThrowingAssertions const assertions;
    for (unsigned seed = 0; seed < 60; ++seed) {
        Request const r = test::randomRequest(seed);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        ListScheduler::run(r.m_scenario, cg);
        ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed;
        BasicConjunctiveGraph::Graph const before = cg.getGraph();
        // The first and the last node are the start and final nodes, not operations, so the loop
        // runs from 1 to getNmbNodes() - 2. ASSERT ends the test at the first difference, since
        // every later node would otherwise be compared on a graph that has already drifted from
        // the copy.
        for (unsigned node = 1; node + 1 < cg.getNmbNodes(); ++node) {
            InsertionMove const reinsertion = execute(RemovalMove(node), cg);
            ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", node " << node;
            execute(reinsertion, cg);
            ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", node " << node;
            ASSERT_EQ(before, cg.getGraph()) << "seed " << seed << ", node " << node;
        }
    }
}

}  // namespace
}  // namespace scheduler
