// Greedy insertion does not date the candidates whose bound loses: no trial
// beats its bound on any criterion, the path lengths kept from step to step
// equal a fresh computation, and each step chooses the move that dating every
// candidate chooses, over greedy constructions of random requests.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/GreedyPieces.h"
#include "../construction/RandomRequests.h"
#include "../move/NeighbourhoodRequests.h"
#include "../search/JobShopFixture.h"
#include "scheduler/construction/GreedyJobInsertionRules.h"
#include "scheduler/construction/InsertionBound.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/move/MoveEvaluator.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

// Moves are compared by their printed form, so a failed comparison shows both moves in readable
// text.
std::string text(Move const& a_move) {
    std::ostringstream stream;
    stream << a_move;
    return stream.str();
}

// One source of random requests: m_make builds the request for a seed, and m_name becomes the
// suffix of the test's name.
struct BoundCase {
    std::string m_name;
    Request (*m_make)(unsigned);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoundCase. Without it a failing case would be printed as raw bytes.
void PrintTo(BoundCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// These wrappers give the builders one signature, so that their addresses fit BoundCase::m_make;
// fixed sizes such as 12 jobs on 4 machines are settled here.
Request requestWithSetups(unsigned a_seed) { return test::randomRequest(a_seed); }
Request requestWithAlternatives(unsigned a_seed) { return test::randomNeighbourhoodRequest(a_seed, 6); }
Request jobShopRequest(unsigned a_seed) { return test::randomJobShop(12, 4, a_seed); }
Request ratedRequestWithSetups(unsigned a_seed) { return test::withEveryCriterion(requestWithSetups(a_seed), a_seed); }
Request ratedRequestWithAlternatives(unsigned a_seed) {
    return test::withEveryCriterion(requestWithAlternatives(a_seed), a_seed);
}
Request ratedJobShopRequest(unsigned a_seed) { return test::withEveryCriterion(jobShopRequest(a_seed), a_seed); }
// Pieces that start only at infinity, behind resources that went down for good.
Request downForGoodRequest(unsigned a_seed) {
    return test::withResourcesDownForGood(requestWithSetups(a_seed), a_seed);
}
Request ratedDownForGoodRequest(unsigned a_seed) {
    return test::withEveryCriterion(downForGoodRequest(a_seed), a_seed);
}
// Completion, score and target satisfaction summed on the first level, as a fab site rates them.
Request gainsFirstRequest(unsigned a_seed) {
    Request request = ratedRequestWithSetups(a_seed);
    ObjectiveFunction& objective = request.m_objectiveFunction;
    // Only the objective is replaced; the rest of the rated request stays. Starting from the
    // undefined objective keeps criteria not named below from taking part.
    objective = getUndefinedObjectiveFunction();
    objective.m_totalWeightedCompletionTime = CriterionImpact(0, 1.0);
    objective.m_totalScore = CriterionImpact(0, 2.0);
    objective.m_overallTargetSatisfaction = CriterionImpact(0, 3.0);
    objective.m_makespan = CriterionImpact(1, 1.0);
    return request;
}

// No cost of the trial below the bound's, no gain above it (within 1e-9 relative).
::testing::AssertionResult notBeaten(Indicators const& a_bound, Indicators const& a_trial) {
    // The tolerance grows with the larger operand but does not fall below 1e-9: values near
    // 1000000 may differ by about 0.001, values near 0 by 1e-9. It absorbs rounding when the same
    // sum is formed in a different order.
    auto atMost = [](double a_lhs, double a_rhs) {
        return a_lhs <= a_rhs + 1e-9 * std::max({1.0, std::fabs(a_lhs), std::fabs(a_rhs)});
    };
    // Makespan, lateness and the number of violations are compared exactly, the floating-point
    // criteria with the tolerance. For the two gains the arguments are swapped, because there the
    // bound has to be the larger value.
    bool const holds =
        !(a_trial.m_makespan < a_bound.m_makespan) && a_bound.m_maximumLateness <= a_trial.m_maximumLateness &&
        a_bound.m_nmbTimeLagViolations <= a_trial.m_nmbTimeLagViolations &&
        atMost(a_bound.m_weightedWaitingRatio, a_trial.m_weightedWaitingRatio) &&
        atMost(a_bound.m_totalWeightedCompletionTime, a_trial.m_totalWeightedCompletionTime) &&
        atMost(a_bound.m_totalWeightedTardiness, a_trial.m_totalWeightedTardiness) &&
        atMost(a_bound.m_timeLagViolationSeverity, a_trial.m_timeLagViolationSeverity) &&
        atMost(a_bound.m_timeLagViolationExceedance, a_trial.m_timeLagViolationExceedance) &&
        atMost(a_trial.m_totalScore, a_bound.m_totalScore) &&
        atMost(a_trial.m_overallTargetSatisfaction, a_bound.m_overallTargetSatisfaction);
    if (holds) {
        return ::testing::AssertionSuccess();
    }
    // Both sets of indicators are printed, since the combined condition does not tell which
    // criterion failed.
    return ::testing::AssertionFailure() << "bound " << a_bound << "\ntrial " << a_trial;
}

class InsertionBoundCase : public ::testing::TestWithParam<BoundCase> {};

// Every step makes three checks before moving on: each bound against its trial, the chosen move
// against a full evaluation, and the updated path lengths against freshly computed ones.
TEST_P(InsertionBoundCase, NeverBeatenByATrialAndKeepsTheBestMove) {
    // The counters guard against a test that passes without testing: if no request were
    // applicable, no bound computed or no candidate skipped, the loops would find nothing wrong.
    unsigned nmbApplicable = 0;
    unsigned nmbBounded = 0;
    unsigned nmbSkipped = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Request const request = GetParam().m_make(seed);
        Preprocessor const preprocessor(request);
        ConjunctiveGraph cg(preprocessor);
        IndicatorComparator const comparator(
            GreedyJobInsertionRules::getTieBreakingObjectiveFunction(request.m_objectiveFunction));
        if (!InsertionBound::isApplicable(cg)) {
            continue;
        }
        ++nmbApplicable;
        // Lives through the whole construction of one request, because the path lengths it carries
        // from step to step are part of what is tested.
        InsertionBound bound(cg, comparator);
        // Each job in index order, piece by piece as greedy insertion takes them.
        ASSERT_NO_FATAL_FAILURE(test::forEachGreedyStep(cg, [&](unsigned, std::vector<RouteMove> const& candidates) {
            for (RouteMove const& candidate : candidates) {
                // The bounds read the dates before the trial: prepared again after each one.
                bound.prepare(cg);
                Indicators candidateBound;
                // No bound is available for this candidate, so there is nothing to compare with a
                // trial.
                if (!bound.computeBound(cg, candidate, candidateBound)) {
                    continue;
                }
                ++nmbBounded;
                // The candidate is in the graph while this object lives, so the indicators must be
                // computed inside this scope. It ends with the loop body, before the next
                // candidate is tried.
                MoveEnvironment<RouteMove> trial(cg, candidate, false, false);
                // A failure here leaves only the lambda; forEachGreedyStep then sees the fatal
                // failure and returns, and ASSERT_NO_FATAL_FAILURE ends the test.
                ASSERT_TRUE(notBeaten(candidateBound, cg.computeIndicators()))
                    << "seed " << seed << ", " << Move(candidate);
            }
            std::size_t chosen = 0;
            ASSERT_TRUE(bound.findBest(cg, candidates, [] { return true; }, chosen));
            ASSERT_LT(chosen, candidates.size());
            // The reference: it evaluates the full candidate list without using bounds, so a
            // wrongly skipped winner shows up as a different move.
            MoveEvaluator all(cg, comparator, false, false, false);
            all.evaluate(candidates);
            ASSERT_EQ(text(all.getBest()), text(Move(candidates[chosen]))) << "seed " << seed;
            // Candidates that were decided by their bound alone: 10 candidates with 4 trials add
            // 6.
            nmbSkipped += static_cast<unsigned>(candidates.size()) - bound.getNmbTrials();
            // The move is executed first and the bound is told afterwards, so that it updates its
            // path lengths from the changed graph. It receives the candidate list and not the move
            // that was taken.
            execute(all.getBest(), cg);
            bound.noteExecutedOneOf(candidates);
            // A new object has no history, so its lengths come from the current graph alone and
            // expose any error that the stepwise updates have gathered.
            InsertionBound fresh(cg, comparator);
            ASSERT_EQ(fresh.getTailLengths(cg), bound.getTailLengths(cg)) << "seed " << seed;
        }));
    }
    // At least 11 of the 30 seeds must give a request to which the bound applies.
    EXPECT_GT(nmbApplicable, 10u);
    EXPECT_GT(nmbBounded, 0u);
    EXPECT_GT(nmbSkipped, 0u);
}

// The lambda turns m_name into the last part of the test's name, so the names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RandomRequests, InsertionBoundCase,
                         ::testing::Values(BoundCase{"setups", &requestWithSetups},
                                           BoundCase{"alternatives", &requestWithAlternatives},
                                           BoundCase{"jobShop", &jobShopRequest},
                                           BoundCase{"ratedSetups", &ratedRequestWithSetups},
                                           BoundCase{"ratedAlternatives", &ratedRequestWithAlternatives},
                                           BoundCase{"ratedJobShop", &ratedJobShopRequest},
                                           BoundCase{"gainsFirst", &gainsFirstRequest},
                                           BoundCase{"downForGood", &downForGoodRequest},
                                           BoundCase{"ratedDownForGood", &ratedDownForGoodRequest}),
                         [](::testing::TestParamInfo<BoundCase> const& a_info) { return a_info.param.m_name; });

TEST(InsertionBound, AppliesOnlyWhereNoBatchCanForm) {
    Request const plain = test::randomJobShop(3, 2, 1);
    Request withBatches = plain;
    // A family with nothing but an identifier, used by no operation, is already enough to rule the
    // bound out.
    withBatches.m_scenario.m_batchFamilies.emplace_back();
    withBatches.m_scenario.m_batchFamilies.back().m_identifier = "B";
    // The cast gives both list entries the same pointer type; without it the element type of the
    // braced list could not be deduced. Comparing addresses then tells which request is expected
    // to be applicable.
    for (Request const* request : {&plain, static_cast<Request const*>(&withBatches)}) {
        Preprocessor const preprocessor(*request);
        ConjunctiveGraph const cg(preprocessor);
        EXPECT_EQ(request == &plain, InsertionBound::isApplicable(cg));
    }
}

}  // namespace
}  // namespace scheduler
