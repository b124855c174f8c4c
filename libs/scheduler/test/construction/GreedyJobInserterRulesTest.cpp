/*
 * Checks the static rules behind greedy job insertion without running an insertion: how long the
 * restricted candidate list is, in which order jobs wait, which job a draw removes, and how ties
 * between schedules are broken. The tests feed small requests or plain vectors to
 * GreedyJobInsertionRules and compare the results with tables worked out by hand. The rules build
 * on one another: the permutation puts urgent jobs at the back, and popJob takes from the back.
 * Changing the direction of one therefore means changing the other.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/construction/GreedyJobInsertionRules.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;

// Only the number of jobs and the relative size matter to the caller, so the jobs are identical.
// With a_nmbJobs 0 the request has no job but still its one machine.
Request jobsOnOneMachine(unsigned a_nmbJobs, float a_relativeRclSize) {
    std::vector<Job> jobs;
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        jobs.push_back(chainJob({operation(1, {demand(0)})}));
    }
    Request r = test::request(std::move(jobs), 1);
    r.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = a_relativeRclSize;
    return r;
}

TEST(GreedyJobInserter, RclSizes) {
    struct Case {
        unsigned m_nmbJobs;
        float m_relativeRclSize;
        unsigned m_expected;
    };
    // The size is the relative size times the number of jobs, rounded and never below 1: 7 * 0.3 =
    // 2.1 gives 2, 15 * 0.1 = 1.5 gives 2, and both a factor of 0 and an empty job list give 1.
    std::vector<Case> const cases = {
        {10, 0.1f, 1}, {10, 0.0f, 1}, {10, 1.0f, 10}, {25, 0.1f, 3},  // 2.5 rounds away from zero
        {3, 0.5f, 2},  {0, 0.5f, 1},  {7, 0.3f, 2},   {15, 0.1f, 2},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.m_expected, GreedyJobInsertionRules::getRclSize(jobsOnOneMachine(c.m_nmbJobs, c.m_relativeRclSize)))
            << c.m_nmbJobs << " jobs, " << c.m_relativeRclSize;
    }
}

TEST(GreedyJobInserter, JobKeysOrderTheJobsMostUrgentLast) {
    // An absent due date leaves the job's own default in place, which the expected order treats as
    // key 1 at weight 1.
    auto job = [](int a_duration, boost::optional<int> a_dueDate, double a_weight) {
        Job result = chainJob({operation(a_duration, {demand(0)})});
        if (a_dueDate) {
            result.m_dueDate = base::PointInTime(*a_dueDate);
        }
        result.m_weight = a_weight;
        return result;
    };
    Job withoutOperations;
    // The key is the due date divided by the weight, so 100 / 2.0 = 50 is more urgent than 100 /
    // 1.0 = 100, and 2 / 2.0 = 1 ties with the jobs that have no due date.
    Request const r = test::request({job(3, 100, 1.0),          // key 100
                                     job(3, boost::none, 1.0),  // key 1
                                     job(3, 100, 2.0),          // key 50
                                     withoutOperations,         // never inserted
                                     job(5, boost::none, 1.0),  // key 1, longer route: more urgent than J1
                                     job(3, boost::none, 1.0),  // key 1 as J1: index order
                                     job(3, 2, 2.0)},           // key 1 by due date 2 and weight 2, shortest route
                                    1);
    Preprocessor const preprocessor(r);
    // Read from the back: job 4 wins the tie at key 1 by its longer route, then jobs 1, 5 and 6
    // follow by rising index, then keys 50 and 100. Job 3 has no operations and is missing.
    EXPECT_EQ((std::vector<unsigned>{0, 2, 6, 5, 1, 4}), GreedyJobInsertionRules::computeJobPermutation(preprocessor));
}

TEST(GreedyJobInserter, DrawTakesOneOfTheLastRclEntries) {
    struct Case {
        unsigned m_rclSize;
        int m_draw;
        unsigned m_taken;
        std::vector<unsigned> m_left;
    };
    // The draw modulo the list size counts back from the end, and the last entry fills the gap.
    // For size 3 and draw 5, 5 mod 3 = 2 picks 12 at index 2, and 14 moves there, leaving 10, 11,
    // 14, 13.
    std::vector<Case> const cases = {
        {3, 0, 14, {10, 11, 12, 13}},
        {3, 1, 13, {10, 11, 12, 14}},
        {3, 2, 12, {10, 11, 14, 13}},
        {3, 5, 12, {10, 11, 14, 13}},
        {3, 2147483647, 13, {10, 11, 12, 14}},  // 2147483647 mod 3 = 1
        {1, 12345, 14, {10, 11, 12, 13}},
        {10, 4, 10, {14, 11, 12, 13}},  // the list is shorter than the RCL
    };
    for (Case const& c : cases) {
        // popJob changes the vector in place, so each case starts from a fresh one.
        std::vector<unsigned> jobs = {10, 11, 12, 13, 14};
        EXPECT_EQ(c.m_taken, GreedyJobInsertionRules::popJob(jobs, c.m_rclSize, c.m_draw)) << c.m_draw;
        EXPECT_EQ(c.m_left, jobs) << c.m_draw;
    }
}

TEST(GreedyJobInserter, TieBreakingRanksTheUnusedCriteriaLast) {
    ObjectiveFunction objective;  // makespan alone
    objective.m_totalScore = CriterionImpact(0, 0.0);  // ranked, but disabled by its weight
    ObjectiveFunction const tieBreaking = GreedyJobInsertionRules::getTieBreakingObjectiveFunction(objective);
    // The makespan keeps level 0, while criteria that had no effect land together on the next free
    // level with weight 1.
    EXPECT_EQ(CriterionImpact(0, 1.0), tieBreaking.m_makespan);
    EXPECT_EQ(CriterionImpact(1, 1.0), tieBreaking.m_totalWeightedTardiness);
    EXPECT_EQ(CriterionImpact(1, 1.0), tieBreaking.m_totalScore);

    Indicators a;
    a.m_makespan = base::PointInTime(10);
    a.m_weightedWaitingRatio = a.m_totalWeightedCompletionTime = a.m_totalWeightedTardiness = 0.0;
    a.m_maximumLateness = 0;
    a.m_nmbTimeLagViolations = 0;
    a.m_timeLagViolationSeverity = a.m_timeLagViolationExceedance = 0.0;
    Indicators b = a;
    b.m_totalWeightedCompletionTime = 5.0;
    // Under the plain objective the completion time does not count, so a and b tie; the derived
    // objective must separate them.
    EXPECT_TRUE(IndicatorComparator(objective).isSame(a, b));
    IndicatorComparator const comparator(tieBreaking);
    EXPECT_TRUE(comparator.isBetter(a, b));
    // A gain used as tie-breaker counts negatively: more score is better.
    Indicators c = a;
    c.m_totalScore = 1.0;
    EXPECT_TRUE(comparator.isBetter(c, a));
    // b still has the worse completion time, 5.0 against 0.0, but a makespan of 9 against 10
    // decides on level 0 before the tie-breakers are looked at.
    b.m_makespan = base::PointInTime(9);
    EXPECT_TRUE(comparator.isBetter(b, a));

    // With levels 0 and 1 taken, the tie-breakers go to level 2, so a rating has three entries,
    // one per level.
    ObjectiveFunction twoLevels;
    twoLevels.m_makespan = CriterionImpact(1, 1.0);
    twoLevels.m_maximumLateness = CriterionImpact(0, 3.0);
    ObjectiveFunction const twoLevelsTieBreaking = GreedyJobInsertionRules::getTieBreakingObjectiveFunction(twoLevels);
    EXPECT_EQ(CriterionImpact(0, 3.0), twoLevelsTieBreaking.m_maximumLateness);
    EXPECT_EQ(CriterionImpact(2, 1.0), twoLevelsTieBreaking.m_overallTargetSatisfaction);
    EXPECT_EQ(3u, IndicatorComparator(twoLevelsTieBreaking).getRating(a).size());
}

}  // namespace
}  // namespace scheduler
