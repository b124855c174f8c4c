// The start dates a graph keeps up to date after each edit equal those of a
// full forward pass, and its dynamic order follows every edge, over many
// random moves, undos, rearrangements and dispatches on random requests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../construction/RandomRequests.h"
#include "../move/NeighbourhoodRequests.h"
#include "../search/JobShopFixture.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"

namespace scheduler {
namespace {

// Compares the graph's dates with a full pass on a copy whose caches are dropped.
::testing::AssertionResult datesEqualFullPass(ConjunctiveGraph const& a_cg) {
    std::vector<base::PointInTime> const incremental = a_cg.getEarliestStartDates();
    ConjunctiveGraph fresh(a_cg);
    fresh.invalidateCache();
    std::vector<base::PointInTime> const full = fresh.getEarliestStartDates();
    for (unsigned node = 0; node < full.size(); ++node) {
        if (incremental[node] != full[node]) {
            return ::testing::AssertionFailure() << "node " << node << ": incremental " << incremental[node]
                                                 << ", full pass " << full[node];
        }
        if (a_cg.getRemainingCapacity(node) != fresh.getRemainingCapacity(node)) {
            return ::testing::AssertionFailure() << "batch capacity of node " << node;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult orderFollowsEdges(ConjunctiveGraph const& a_cg) {
    std::vector<unsigned> const& order = a_cg.getDynamicOrdering();
    unsigned nmbPlaced = 0;
    for (unsigned position = 0; position < order.size(); ++position) {
        unsigned const node = order[position];
        if (node == INVALID_INDEX) {
            continue;
        }
        ++nmbPlaced;
        if (a_cg.getDynamicPosition(node) != position) {
            return ::testing::AssertionFailure() << "position of node " << node;
        }
        if (!a_cg.isScheduled(node)) {
            continue;
        }
        for (auto const& edge : a_cg.getOutgoingEdges(node)) {
            unsigned const target = a_cg.getDynamicPosition(edge.m_oppositeNode);
            if (target == INVALID_INDEX || target <= position) {
                return ::testing::AssertionFailure() << "edge " << node << " -> " << edge.m_oppositeNode
                                                     << " against the order";
            }
        }
    }
    for (unsigned node = 0; node < a_cg.getNmbNodes(); ++node) {
        if (a_cg.isScheduled(node) && a_cg.getDynamicPosition(node) == INVALID_INDEX) {
            return ::testing::AssertionFailure() << "scheduled node " << node << " without a place";
        }
    }
    return nmbPlaced <= a_cg.getNmbNodes() ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << nmbPlaced << " nodes placed";
}

struct Case {
    std::string m_name;
    Request (*m_make)(unsigned);
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

Request neighbourhood(unsigned a_seed) { return test::randomNeighbourhoodRequest(a_seed, 6); }
Request setups(unsigned a_seed) { return test::randomRequest(a_seed); }
Request jobShop(unsigned a_seed) { return test::randomJobShop(6, 4, a_seed); }
// Enough jobs for the final node's date to come from its max-tree over the slots.
Request manyJobs(unsigned a_seed) { return test::randomJobShop(1030, 2, a_seed); }

class IncrementalDates : public ::testing::TestWithParam<Case> {};

TEST_P(IncrementalDates, EqualAFullPassAfterEveryDispatchMoveAndUndo) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Request const request = GetParam().m_make(seed);
        Preprocessor const preprocessor(request);
        ConjunctiveGraph cg(preprocessor);
        // Dispatching: every step appends at chain tails.
        cg.getEarliestStartDates();
        ConjunctiveGraph dispatched(cg);
        ListScheduler::run(request.m_scenario, dispatched);
        ASSERT_TRUE(datesEqualFullPass(dispatched)) << "seed " << seed;
        for (unsigned node = 1; node + 1 < cg.getNmbNodes(); ++node) {
            if (dispatched.isScheduled(node)) {
                test::appendToChains(cg, node);
                ASSERT_TRUE(datesEqualFullPass(cg)) << "seed " << seed << ", appended " << node;
            }
        }
        ASSERT_TRUE(orderFollowsEdges(cg)) << "seed " << seed;

        BoostRandomNumberProvider random(static_cast<int>(seed));
        unsigned const nmbMoves = cg.getMovableNodes().empty() ? 0 : 150;
        for (unsigned step = 0; step < nmbMoves; ++step) {
            bool const resequence = random.generateInteger() % 2 == 0;
            bool const reassign = random.generateInteger() % 2 == 0;
            bool const keep = random.generateInteger() % 3 == 0;
            // Every other move is journaled: its undo puts the recorded dates back.
            if (step % 2 == 0) {
                cg.beginDateJournal();
            }
            {
                auto environment = MoveEnvironment<RouteMove>::fromExecuted(cg, performRandomMove(random, cg),
                                                                            resequence, reassign);
                ASSERT_TRUE(datesEqualFullPass(cg)) << "seed " << seed << ", move " << step;
                ASSERT_TRUE(orderFollowsEdges(cg)) << "seed " << seed << ", move " << step;
                if (keep) {
                    environment.commit();
                }
            }
            ASSERT_TRUE(datesEqualFullPass(cg)) << "seed " << seed << ", after move " << step;
            ASSERT_TRUE(orderFollowsEdges(cg)) << "seed " << seed << ", after move " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RandomRequests, IncrementalDates,
                         ::testing::Values(Case{"neighbourhood", &neighbourhood}, Case{"setups", &setups},
                                           Case{"jobShop", &jobShop}, Case{"manyJobs", &manyJobs}),
                         [](::testing::TestParamInfo<Case> const& a_info) { return a_info.param.m_name; });

}  // namespace
}  // namespace scheduler
