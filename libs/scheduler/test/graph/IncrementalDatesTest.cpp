// The start dates a graph keeps up to date after each edit equal those of a
// full forward and backward pass, its dynamic order follows every edge, and
// the rating it keeps equals a rating summed afresh, over many random moves,
// undos, rearrangements, dispatches and greedy insertion steps on random
// requests, also where resources go down for good and operations start
// only at infinity.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../common/GreedyPieces.h"
#include "../construction/RandomRequests.h"
#include "../move/NeighbourhoodRequests.h"
#include "../search/JobShopFixture.h"
#include "scheduler/construction/GreedyJobInsertionRules.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/move/MoveEvaluator.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"
#include "testSupport/instrumentedBuild.h"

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

::testing::AssertionResult latestDatesEqualFullPass(ConjunctiveGraph const& a_cg) {
    std::vector<base::PointInTime> const incremental = a_cg.getLatestStartDates();
    ConjunctiveGraph fresh(a_cg);
    fresh.invalidateCache();
    std::vector<base::PointInTime> const& full = fresh.getLatestStartDates();
    for (unsigned node = 0; node < full.size(); ++node) {
        if (incremental[node] != full[node]) {
            return ::testing::AssertionFailure() << "latest start date of node " << node << ": incremental "
                                                 << incremental[node] << ", full pass " << full[node];
        }
    }
    return ::testing::AssertionSuccess();
}

// Equal within 1e-9 relative (absolute below 1).
bool isNear(double a_lhs, double a_rhs) {
    return a_lhs == a_rhs || std::fabs(a_lhs - a_rhs) <= 1e-9 * std::max({1.0, std::fabs(a_lhs), std::fabs(a_rhs)});
}

::testing::AssertionResult ratingEqualsFreshSum(ConjunctiveGraph const& a_cg, bool a_earliest) {
    Indicators const kept = a_cg.computeIndicators(false, a_earliest);
    Indicators const fresh = a_cg.computeIndicatorsAfresh(false, a_earliest);
    bool const equal = kept.m_makespan == fresh.m_makespan && kept.m_maximumLateness == fresh.m_maximumLateness &&
                       kept.m_nmbTimeLagViolations == fresh.m_nmbTimeLagViolations &&
                       isNear(kept.m_weightedWaitingRatio, fresh.m_weightedWaitingRatio) &&
                       isNear(kept.m_totalWeightedCompletionTime, fresh.m_totalWeightedCompletionTime) &&
                       isNear(kept.m_totalWeightedTardiness, fresh.m_totalWeightedTardiness) &&
                       isNear(kept.m_timeLagViolationSeverity, fresh.m_timeLagViolationSeverity) &&
                       isNear(kept.m_timeLagViolationExceedance, fresh.m_timeLagViolationExceedance) &&
                       isNear(kept.m_totalScore, fresh.m_totalScore) &&
                       isNear(kept.m_overallTargetSatisfaction, fresh.m_overallTargetSatisfaction);
    if (!equal) {
        return ::testing::AssertionFailure() << (a_earliest ? "earliest" : "latest") << " rating kept: " << kept
                                             << "\nsummed afresh: " << fresh;
    }
    // The kept sums hold their terms exactly: a rating built anew from every
    // term reads the same to the last bit.
    ConjunctiveGraph rebuilt(a_cg);
    rebuilt.invalidateCache();
    Indicators const anew = rebuilt.computeIndicators(false, a_earliest);
    if (!(kept == anew)) {
        return ::testing::AssertionFailure() << (a_earliest ? "earliest" : "latest") << " rating kept: " << kept
                                             << "\nbuilt anew: " << anew;
    }
    return ::testing::AssertionSuccess();
}

// The rating the start-date policy asks for.
::testing::AssertionResult ratingEqualsFreshSum(ConjunctiveGraph const& a_cg) {
    switch (a_cg.getParameters().m_startDatePolicy) {
        case Parameters::StartDatePolicy::Earliest:
            return ratingEqualsFreshSum(a_cg, true);
        case Parameters::StartDatePolicy::Latest:
            return ratingEqualsFreshSum(a_cg, false);
        case Parameters::StartDatePolicy::ELBest:
            break;
    }
    ::testing::AssertionResult const earliest = ratingEqualsFreshSum(a_cg, true);
    return earliest ? ratingEqualsFreshSum(a_cg, false) : earliest;
}

::testing::AssertionResult everythingEqualsAFreshComputation(ConjunctiveGraph const& a_cg) {
    ::testing::AssertionResult result = datesEqualFullPass(a_cg);
    if (result) {
        result = latestDatesEqualFullPass(a_cg);
    }
    if (result) {
        result = ratingEqualsFreshSum(a_cg);
    }
    return result;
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
    // Some operations start only at infinity, behind a resource that went down for good.
    bool m_reachesInfinity = false;
    // Of a thousand jobs or more: fewer seeds in an instrumented build.
    bool m_large = false;
};

unsigned nmbSeeds(Case const& a_case) { return a_case.m_large && testSupport::INSTRUMENTED_BUILD ? 2 : 12; }

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

Request neighbourhood(unsigned a_seed) { return test::randomNeighbourhoodRequest(a_seed, 6); }
Request setups(unsigned a_seed) { return test::randomRequest(a_seed); }
Request jobShop(unsigned a_seed) { return test::randomJobShop(6, 4, a_seed); }
// Enough jobs for the final node's date to come from its max-tree over the slots.
Request manyJobs(unsigned a_seed) { return test::randomJobShop(1030, 2, a_seed); }
Request ratedNeighbourhood(unsigned a_seed) { return test::withEveryCriterion(neighbourhood(a_seed), a_seed); }
Request ratedSetups(unsigned a_seed) { return test::withEveryCriterion(setups(a_seed), a_seed); }
Request ratedJobShop(unsigned a_seed) { return test::withEveryCriterion(jobShop(a_seed), a_seed); }
Request downForGood(unsigned a_seed) { return test::withResourcesDownForGood(setups(a_seed), a_seed); }
Request ratedDownForGood(unsigned a_seed) { return test::withEveryCriterion(downForGood(a_seed), a_seed); }
Request neighbourhoodDownForGood(unsigned a_seed) {
    return test::withResourcesDownForGood(neighbourhood(a_seed), a_seed);
}
Request ratedNeighbourhoodDownForGood(unsigned a_seed) {
    return test::withEveryCriterion(neighbourhoodDownForGood(a_seed), a_seed);
}

// Whether some scheduled operation starts at infinity.
bool hasOperationAtInfinity(ConjunctiveGraph const& a_cg) {
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    for (unsigned node = 1; node + 1 < a_cg.getNmbNodes(); ++node) {
        if (a_cg.isScheduled(node) && esd[node].isInfinite()) {
            return true;
        }
    }
    return false;
}

class IncrementalDates : public ::testing::TestWithParam<Case> {};

TEST_P(IncrementalDates, EqualAFullPassAfterEveryDispatchMoveAndUndo) {
    unsigned nmbAtInfinity = 0;
    for (unsigned seed = 1; seed <= nmbSeeds(GetParam()); ++seed) {
        Request const request = GetParam().m_make(seed);
        Preprocessor const preprocessor(request);
        ConjunctiveGraph cg(preprocessor);
        // Dispatching: every step appends at chain tails.
        cg.getEarliestStartDates();
        ConjunctiveGraph dispatched(cg);
        ListScheduler::run(request.m_scenario, dispatched);
        ASSERT_TRUE(everythingEqualsAFreshComputation(dispatched)) << "seed " << seed;
        nmbAtInfinity += hasOperationAtInfinity(dispatched) ? 1 : 0;
        for (unsigned node = 1; node + 1 < cg.getNmbNodes(); ++node) {
            if (dispatched.isScheduled(node)) {
                test::appendToChains(cg, node);
                ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "seed " << seed << ", appended " << node;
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
                ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "seed " << seed << ", move " << step;
                ASSERT_TRUE(orderFollowsEdges(cg)) << "seed " << seed << ", move " << step;
                if (keep) {
                    environment.commit();
                }
            }
            ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "seed " << seed << ", after move " << step;
            ASSERT_TRUE(orderFollowsEdges(cg)) << "seed " << seed << ", after move " << step;
        }
    }
    if (GetParam().m_reachesInfinity) {
        EXPECT_GE(nmbAtInfinity, 3u);
    }
}

// As the local search rates its trials: each move is journaled and rated,
// then kept or undone, with nothing rated in between. The rating, read on a
// copy so that the graph's own rating is not brought up to date, equals one
// built anew from every term.
TEST_P(IncrementalDates, RatingOfRatedAndUndoneTrialsEqualsOneBuiltAnew) {
    for (unsigned seed = 1; seed <= nmbSeeds(GetParam()); ++seed) {
        Request const request = GetParam().m_make(seed);
        Preprocessor const preprocessor(request);
        ConjunctiveGraph cg(preprocessor);
        ListScheduler::run(request.m_scenario, cg);
        if (cg.getMovableNodes().empty()) {
            continue;
        }
        cg.computeIndicators();
        BoostRandomNumberProvider random(static_cast<int>(seed));
        for (unsigned step = 0; step < 200; ++step) {
            bool const keep = random.generateInteger() % 4 == 0;
            cg.beginDateJournal();
            {
                auto environment =
                    MoveEnvironment<RouteMove>::fromExecuted(cg, performRandomMove(random, cg), false, false);
                cg.computeIndicators();
                if (keep) {
                    environment.commit();
                }
            }
            ConjunctiveGraph kept(cg);
            ConjunctiveGraph rebuilt(cg);
            rebuilt.invalidateCache();
            ASSERT_EQ(kept.computeIndicators(), rebuilt.computeIndicators()) << "seed " << seed << ", move " << step;
        }
    }
}

TEST_P(IncrementalDates, EqualAFreshComputationAfterEveryGreedyInsertionTrial) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Request const request = GetParam().m_make(seed);
        if (request.m_scenario.m_jobs.size() > 100) {
            continue;
        }
        Preprocessor const preprocessor(request);
        ConjunctiveGraph cg(preprocessor);
        IndicatorComparator const comparator(
            GreedyJobInsertionRules::getTieBreakingObjectiveFunction(request.m_objectiveFunction));
        // Piece by piece, as greedy insertion takes a job.
        auto const step = [&](unsigned job, std::vector<RouteMove> const& candidates) {
            for (RouteMove const& candidate : candidates) {
                MoveEnvironment<RouteMove> trial(cg, candidate, false, false);
                ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "seed " << seed << ", " << Move(candidate);
            }
            MoveEvaluator evaluator(cg, comparator, false, false, false);
            evaluator.evaluate(candidates);
            execute(evaluator.getBest(), cg);
            ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "seed " << seed << ", job " << job;
        };
        ASSERT_NO_FATAL_FAILURE(test::forEachGreedyStep(cg, step));
    }
}

// An operation on two resources whose batch each of two operations joins, one
// per resource, with different room behind them: the backward pass settles it
// with whichever it meets first, so its latest start date depends on the order
// among equal dates, and every query takes the full pass.
TEST(IncrementalDates, BatchWithTwoSuccessorsTakesTheFullPass) {
    auto member = [](std::vector<ResourceDemand> a_demands) {
        Operation result = test::operation(5, std::move(a_demands));
        result.m_batchFamilyIndex = 0;
        return result;
    };
    // Nodes: 1, 2 | 3, 4, 5 | 6, 7 | 8, 9, 10. Node 3 on resources 0 and 1 is
    // joined by 6 on 0 and by 8 on 1; the jobs of 3 and 8 end behind 1 on
    // resource 2, so they have room that the job of 6 has not.
    Request request = test::request(
        {test::chainJob({test::operation(20, {test::demand(2)}), test::operation(1)}),
         test::chainJob({member({test::demand(0), test::demand(1)}), test::operation(3), test::operation(1, {test::demand(2)})}),
         test::chainJob({member({test::demand(0)}), test::operation(2)}),
         test::chainJob({member({test::demand(1)}), test::operation(3), test::operation(1, {test::demand(2)})})},
        3);
    request.m_scenario.m_batchFamilies.emplace_back();
    request.m_scenario.m_batchFamilies.back().m_identifier = "B";
    Preprocessor const preprocessor(request);
    ConjunctiveGraph cg(preprocessor);
    for (unsigned node = 1; node + 1 < cg.getNmbNodes(); ++node) {
        test::appendToChains(cg, node);
        ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "appended " << node;
    }
    std::vector<base::PointInTime> const& esd = cg.getEarliestStartDates();
    ASSERT_EQ(esd[3], esd[6]);
    ASSERT_EQ(esd[3], esd[8]);
    // Take each operation out and put it back: the batches break and form again.
    for (unsigned node = 1; node + 1 < cg.getNmbNodes(); ++node) {
        InsertionMove const back = execute(RemovalMove(node), cg);
        ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "removed " << node;
        execute(back, cg);
        ASSERT_TRUE(everythingEqualsAFreshComputation(cg)) << "put back " << node;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomRequests, IncrementalDates,
                         ::testing::Values(Case{"neighbourhood", &neighbourhood}, Case{"setups", &setups},
                                           Case{"jobShop", &jobShop}, Case{"manyJobs", &manyJobs, false, true},
                                           Case{"ratedNeighbourhood", &ratedNeighbourhood},
                                           Case{"ratedSetups", &ratedSetups}, Case{"ratedJobShop", &ratedJobShop},
                                           Case{"downForGood", &downForGood, true},
                                           Case{"ratedDownForGood", &ratedDownForGood, true},
                                           Case{"neighbourhoodDownForGood", &neighbourhoodDownForGood, true},
                                           Case{"ratedNeighbourhoodDownForGood", &ratedNeighbourhoodDownForGood, true}),
                         [](::testing::TestParamInfo<Case> const& a_info) { return a_info.param.m_name; });

}  // namespace
}  // namespace scheduler
