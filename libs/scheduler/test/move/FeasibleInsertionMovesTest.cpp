#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "NeighbourhoodRequests.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/GraphInvariantChecker.h"
#include "scheduler/move/getFeasibleInsertionMoves.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"

namespace scheduler {
namespace {

using test::appendToChains;
using test::chainJob;
using test::demand;
using test::operation;
using test::request;

// Every feasible insertion of every node of a taken-out component keeps the
// graph consistent and acyclic, and its inverse restores the graph exactly;
// random moves carry the schedule from state to state.
TEST(FeasibleInsertionMoves, RandomRequestsKeepTheGraphConsistent) {
    test::ThrowingAssertions const assertions;
    unsigned nmbCheckedMoves = 0;
    for (unsigned seed = 0; seed < 80; ++seed) {
        Request const r = test::randomNeighbourhoodRequest(seed);
        r.assertValid();
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        ListScheduler::run(r.m_scenario, cg);
        ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed;
        if (cg.getMovableNodes().empty()) {
            continue;
        }
        BoostRandomNumberProvider random(static_cast<int>(seed));
        for (unsigned step = 0; step < 25; ++step) {
            // Take out a random movable component and try every position of its last node.
            std::vector<unsigned> const& movable = cg.getMovableNodes();
            unsigned const node = cg.getScheduledNode(movable[static_cast<unsigned>(random.generateInteger()) % movable.size()]);
            RouteMove takeOut;
            for (unsigned const n : cg.getMovableComponent(node)) {
                takeOut.m_removals.push_back(RemovalMove(n));
            }
            RouteMove const putBack = execute(takeOut, cg);
            ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", step " << step;
            std::vector<std::string> const before = test::scheduleEdges(cg);
            unsigned const last = cg.getMovableComponent(node).back();
            for (InsertionMove const& insertion : getFeasibleInsertionMoves(cg, last)) {
                RemovalMove const inverse = execute(insertion, cg);
                ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", " << insertion;
                execute(inverse, cg);
                ASSERT_EQ(before, test::scheduleEdges(cg)) << "seed " << seed << ", " << insertion;
                ++nmbCheckedMoves;
            }
            execute(putBack, cg);
            ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", step " << step;

            std::vector<std::string> const beforeRandomMove = test::scheduleEdges(cg);
            RouteMove const undo = performRandomMove(random, cg);
            ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", step " << step;
            if (step % 3 == 0) {
                execute(undo, cg);
                ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed << ", step " << step;
                ASSERT_EQ(beforeRandomMove, test::scheduleEdges(cg)) << "seed " << seed << ", step " << step;
            }
        }
    }
    EXPECT_GT(nmbCheckedMoves, 500u);
}

TEST(FeasibleInsertionMoves, NodeWithoutResourcesHasOneMoveWithoutPositions) {
    Request const r = request({chainJob({operation(2)})}, 1);
    Preprocessor const p(r);
    ConjunctiveGraph const cg(p);
    InsertionMoves const moves = getFeasibleInsertionMoves(cg, 1);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(InsertionMove(1, {}), moves[0]);
}

// One resource, three scheduled operations of other jobs; the new node may
// go anywhere in the chain, lowest position first.
TEST(FeasibleInsertionMoves, PositionsInIncreasingSpanOrder) {
    Request const r = request({chainJob({operation(2, {demand(0)})}), chainJob({operation(3, {demand(0)})}),
                               chainJob({operation(4, {demand(0)})}), chainJob({operation(1, {demand(0)})})},
                              1);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2, 3});
    unsigned const resourceSlotOfStart = 4;  // four job slots, then the resource
    InsertionMoves const moves = getFeasibleInsertionMoves(cg, 4);
    std::vector<InsertionMove> const expected = {
        InsertionMove(4, {EdgeHandle(0, resourceSlotOfStart)}), InsertionMove(4, {EdgeHandle(1, 1)}),
        InsertionMove(4, {EdgeHandle(2, 1)}), InsertionMove(4, {EdgeHandle(3, 1)})};
    EXPECT_EQ(expected, std::vector<InsertionMove>(moves.begin(), moves.end()));
}

// Route B (acquires R0), C, D (releases R0): another job's operation E on R0
// never stands between B and D, and D's own reinsertion finds no place.
TEST(FeasibleInsertionMoves, AcquiredResourceIsNotOffered) {
    Request const r = request({chainJob({operation(2, {demand(0, true)}), operation(3, {demand(1)}),
                                         operation(1, {demand(0)}), operation(1)}),
                               chainJob({operation(4, {demand(0)})})},
                              2);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    unsigned const b = 1, c = 2, d = 3, last = 4, e = 5;
    appendToChains(cg, {b, c, d, last});
    // E goes in front of B or behind D, never between them.
    InsertionMoves const moves = getFeasibleInsertionMoves(cg, e);
    unsigned const resourceSlotOfStart = 2;
    std::vector<InsertionMove> const expected = {InsertionMove(e, {EdgeHandle(0, resourceSlotOfStart)}),
                                                 InsertionMove(e, {EdgeHandle(d, 1)})};
    EXPECT_EQ(expected, std::vector<InsertionMove>(moves.begin(), moves.end()));
    // The release finds no place while its acquirer is scheduled.
    execute(RemovalMove(d), cg);
    EXPECT_TRUE(getFeasibleInsertionMoves(cg, d).empty());
    // The acquirer goes directly in front of its scheduled release.
    execute(InsertionMove(d, {EdgeHandle(b, 1)}), cg);
    execute(RemovalMove(b), cg);
    InsertionMoves const acquirerMoves = getFeasibleInsertionMoves(cg, b);
    ASSERT_EQ(1u, acquirerMoves.size());
    EXPECT_EQ(InsertionMove(b, {EdgeHandle(0, resourceSlotOfStart)}), acquirerMoves[0]);
}

// Job 0: X on R0 then Y on R1; job 1: P on R1 then Q on R0. With P, Q, Y
// scheduled, X may stand in front of or behind Q on R0.
TEST(FeasibleInsertionMoves, CrossingJobsKeepTheGraphAcyclic) {
    Request const r = request({chainJob({operation(1, {demand(0)}), operation(1, {demand(1)})}),
                               chainJob({operation(1, {demand(1)}), operation(1, {demand(0)})})},
                              2);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    unsigned const x = 1, y = 2, pNode = 3, q = 4;
    appendToChains(cg, {pNode, q, y});
    InsertionMoves const moves = getFeasibleInsertionMoves(cg, x);
    EXPECT_EQ(2u, moves.size());
    for (InsertionMove const& move : moves) {
        RemovalMove const inverse = execute(move, cg);
        EXPECT_EQ("", GraphInvariantChecker::check(cg)) << move;
        execute(inverse, cg);
    }
}

}  // namespace
}  // namespace scheduler
