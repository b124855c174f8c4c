/*
 * Checks the bounds that Preprocessor derives from a request before any schedule exists. Each test
 * builds a small Request, constructs a Preprocessor from it and reads getUtopiaIndicators. The
 * expected values follow from job routes, start dates and due dates alone, so they can be worked
 * out by hand from the durations in the test.
 */
#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;
using test::request;

Operation scored(Operation a_operation, double a_score) {
    a_operation.m_score = a_score;
    return a_operation;
}

// Route-only start dates: the resource that both jobs share delays nothing.
TEST(UtopiaIndicators, IgnoreResourceSequences) {
    Request r = request({chainJob({operation(3, {demand(0)}), operation(2, {demand(1)})}),
                         chainJob({operation(4, {demand(0)})}, 2)},
                        2);
    r.m_scenario.m_jobs[1].m_dueDate = base::PointInTime(5);
    // If resources counted, this date would push both jobs past second 50, far from the expected
    // makespan of 6.
    r.m_scenario.m_resources[0].m_availabilityDate = base::PointInTime(50);
    Preprocessor const p(r);
    Indicators const& utopia = p.getUtopiaIndicators();
    // Job 0 ends at 3 + 2 = 5. Job 1 may start at 2 and ends at 2 + 4 = 6, one second after its
    // due date of 5.
    EXPECT_EQ(base::PointInTime(6), utopia.m_makespan);
    EXPECT_EQ(1, utopia.m_maximumLateness);
    EXPECT_DOUBLE_EQ(1.0, utopia.m_totalWeightedTardiness);
    EXPECT_DOUBLE_EQ(5.0 + 6.0, utopia.m_totalWeightedCompletionTime);
    EXPECT_EQ(0u, utopia.m_nmbTimeLagViolations);
    EXPECT_DOUBLE_EQ(0.0, utopia.m_totalScore);
    EXPECT_DOUBLE_EQ(0.0, utopia.m_overallTargetSatisfaction);
}

TEST(UtopiaIndicators, NoJobs) {
    Request const r = request({}, 1);
    Preprocessor const p(r);
    EXPECT_EQ(base::PointInTime(0), p.getUtopiaIndicators().m_makespan);
    EXPECT_DOUBLE_EQ(1.0, p.getUtopiaIndicators().m_weightedWaitingRatio);
}

// The total score is the sum over the jobs of the best route's score sum.
TEST(UtopiaIndicators, TotalScoreOfTheBestRoutes) {
    // Job 0: 0 -> {1, 2} -> 3 with scores 1, 5, 2, 1: best route 1 + 5 + 1.
    Job branching;
    // The best-scoring branch is also the slow one, 9 seconds against 1, so a route chosen by
    // duration would give 4 instead of 7.
    branching.m_operations = {scored(operation(1, {}, {1, 2}), 1.0), scored(operation(9, {}, {3}), 5.0),
                              scored(operation(1, {}, {3}), 2.0), scored(operation(1), 1.0)};
    Request const r = request({branching, chainJob({scored(operation(2), 0.5), scored(operation(2), 0.25)})}, 0);
    Preprocessor const p(r);
    EXPECT_DOUBLE_EQ(7.0 + 0.75, p.getUtopiaIndicators().m_totalScore);
}

// Counterpart to the 0.0 expected above, where the request has no targets.
TEST(UtopiaIndicators, TargetSatisfactionWithTargets) {
    Request r = request({chainJob({operation(2)})}, 0);
    Target target;
    target.m_identifier = "T0";
    r.m_scenario.m_targetDemand.m_targets.push_back(target);
    TargetContribution contribution;
    contribution.m_targetIndex = 0;
    contribution.m_volume = 1.0;
    r.m_scenario.m_jobs[0].m_operations[0].m_targetContributions.push_back(contribution);
    Preprocessor const p(r);
    EXPECT_DOUBLE_EQ(1.0, p.getUtopiaIndicators().m_overallTargetSatisfaction);
}

}  // namespace
}  // namespace scheduler
