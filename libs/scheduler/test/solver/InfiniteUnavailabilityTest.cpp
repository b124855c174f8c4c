// A resource that goes down for good (an unavailability period ending at the
// infinite point): the operations that can only run there start at infinity.
// Every construction and search schedules around them, leaves them out of the
// response and rates their jobs as ending at infinity.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/schedule.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;

constexpr double infinite = 2147483647.0;  // an infinite date or duration in a rating

// R0 is down from 10 on for good, R1 never. J0 (5 s on R0) fits in front of
// it. J1 (20 s on R0, then an empty operation that ends a maximum time lag
// from time 0) does not, nor does the second operation of J2 (4 s on R1,
// then 8 s on R0). Every operation with resources scores 1 inside the
// horizon [0, 100); J0 and J1 contribute to one target; all jobs are due at 30.
Request downForGood() {
    Operation j1End = operation(0);
    Request r = test::request({chainJob({operation(5, {demand(0)})}), chainJob({operation(20, {demand(0)}), j1End}),
                               chainJob({operation(4, {demand(1)}), operation(8, {demand(0)})})},
                              2);
    Scenario& scenario = r.m_scenario;
    UnavailabilityPeriod period;
    period.m_identifier = "down";
    period.m_interval = base::Interval(base::PointInTime(10), base::PointInTime::infinity());
    scenario.m_resources[0].m_unavailabilityPeriods.push_back(period);
    scenario.m_schedulingHorizon = base::Interval(base::PointInTime(0), base::PointInTime(100));
    for (Job& job : scenario.m_jobs) {
        job.m_dueDate = base::PointInTime(30);
        for (Operation& op : job.m_operations) {
            op.m_score = op.m_resources.empty() ? 0.0 : 1.0;
        }
    }
    Target target;
    target.m_identifier = "T";
    target.m_requestedVolume = 10.0;
    scenario.m_targetDemand.m_targets.push_back(target);
    scenario.m_jobs[0].m_operations[0].m_targetContributions.emplace_back(0, 3.0);
    scenario.m_jobs[1].m_operations[0].m_targetContributions.emplace_back(0, 4.0);
    MaximumTimeLag lag;
    lag.m_startDate = base::PointInTime(0);
    lag.m_endOperationIndex = 1;
    lag.m_maximumDuration = base::Duration(100);
    lag.m_ultimateDuration = base::Duration(200);
    lag.m_violationCost = 2.0;
    scenario.m_jobs[1].m_maximumTimeLags.push_back(lag);
    r.m_objectiveFunction = ObjectiveFunction::Builder()
                                .addCriterion(&ObjectiveFunction::m_totalWeightedCompletionTime, 1.0)
                                .addCriterion(&ObjectiveFunction::m_totalScore, 1.0)
                                .build();
    return r;
}

std::string describe(Response const& a_response) {
    std::ostringstream text;
    for (ScheduledJob const& job : a_response.m_jobs) {
        text << "|";
        for (ScheduledOperation const& op : job.m_operations) {
            text << " " << op.m_originalIndex << "@" << op.m_processingInterval.getBegin() << "-"
                 << op.m_processingInterval.getEnd();
        }
    }
    return text.str();
}

TEST(InfiniteUnavailability, EveryConstructionAndSearchUnderEveryPolicySchedulesAroundIt) {
    test::ThrowingAssertions const assertions;
    using Method = ConstructionHeuristicParameters::Method;
    using Strategy = HillClimbingParameters::Strategy;
    using Policy = Parameters::StartDatePolicy;
    struct Case {
        Method m_method;
        bool m_hillClimbing;
        Strategy m_strategy;
        bool m_annealing;
    };
    std::vector<Case> const cases = {
        {Method::GreedyJobInsertions, false, Strategy::Stochastic, false},
        {Method::ListScheduling, false, Strategy::Stochastic, false},
        {Method::GreedyJobInsertions, true, Strategy::Stochastic, false},
        {Method::GreedyJobInsertions, true, Strategy::BestImprovement, true},
        {Method::ListScheduling, true, Strategy::FirstImprovement, false},
        {Method::ListScheduling, false, Strategy::Stochastic, true},
    };
    for (Policy const policy : {Policy::Earliest, Policy::Latest, Policy::ELBest}) {
        for (Case const& c : cases) {
            Request r = downForGood();
            r.m_parameters.m_startDatePolicy = policy;
            r.m_parameters.m_constructionHeuristicParameters.m_method = c.m_method;
            r.m_parameters.m_performHillClimbing = c.m_hillClimbing;
            r.m_parameters.m_hillClimbingParameters.m_strategy = c.m_strategy;
            r.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 50;
            r.m_parameters.m_performSimulatedAnnealing = c.m_annealing;
            r.m_parameters.m_simulatedAnnealingParameters.m_maxNmbOfNonimprovingMoves = 50;
            r.m_parameters.m_nmbInitialSolutions = 2;
            r.assertValid();
            std::ostringstream label;
            label << policy << " " << c.m_method << " " << c.m_hillClimbing << " " << c.m_strategy << " "
                  << c.m_annealing;
            Response const response = schedule(r);
            ASSERT_EQ(ResponseType::Final, response.m_type) << label.str();
            // J0 runs, J2 only up to R0; what would start at infinity is left out.
            EXPECT_EQ("| 0@0-5|| 0@0-4", describe(response)) << label.str();
            EXPECT_TRUE(response.m_setupIntervals.empty()) << label.str();
            Indicators const& i = response.m_indicators;
            EXPECT_EQ(base::PointInTime::infinity(), i.m_makespan) << label.str();
            EXPECT_EQ(5.0 + 2.0 * infinite, i.m_totalWeightedCompletionTime) << label.str();
            EXPECT_EQ(2.0 * (infinite - 30.0), i.m_totalWeightedTardiness) << label.str();
            EXPECT_EQ(2147483647 - 30, i.m_maximumLateness) << label.str();
            EXPECT_DOUBLE_EQ((1.0 + infinite / 20.0 + infinite / 12.0) / 3.0, i.m_weightedWaitingRatio)
                << label.str();
            EXPECT_EQ(1u, i.m_nmbTimeLagViolations) << label.str();
            EXPECT_EQ(2.0, i.m_timeLagViolationSeverity) << label.str();
            EXPECT_DOUBLE_EQ(2.0 * infinite * infinite, i.m_timeLagViolationExceedance)
                << label.str();
            EXPECT_EQ(2.0, i.m_totalScore) << label.str();
            EXPECT_DOUBLE_EQ(0.3, i.m_overallTargetSatisfaction) << label.str();
            ASSERT_EQ(1u, response.m_targetSatisfactions.size()) << label.str();
            EXPECT_DOUBLE_EQ(3.0, response.m_targetSatisfactions[0].m_scheduledVolume) << label.str();
        }
    }
}

// J0 acquires R1, then needs R0, which is down from 3 for good, and releases
// R1 only after that: it never does. J1 needs R1 for 5 s, so it runs before
// J0 takes R1 or never.
TEST(InfiniteUnavailability, AResourceAcquiredInFrontOfItIsHeldForGood) {
    test::ThrowingAssertions const assertions;
    using Method = ConstructionHeuristicParameters::Method;
    for (Method const method : {Method::GreedyJobInsertions, Method::ListScheduling}) {
        Request r = test::request({chainJob({operation(1), operation(5, {demand(1, true)}), operation(5, {demand(0)}),
                                             operation(5, {demand(1)}), operation(1)}),
                                   chainJob({operation(5, {demand(1)})})},
                                  2);
        UnavailabilityPeriod period;
        period.m_identifier = "down";
        period.m_interval = base::Interval(base::PointInTime(3), base::PointInTime::infinity());
        r.m_scenario.m_resources[0].m_unavailabilityPeriods.push_back(period);
        r.m_parameters.m_constructionHeuristicParameters.m_method = method;
        r.assertValid();
        Response const response = schedule(r);
        ASSERT_EQ(ResponseType::Final, response.m_type) << method;
        ASSERT_EQ(2u, response.m_jobs[0].m_operations.size()) << method << describe(response);
        base::PointInTime const acquired = response.m_jobs[0].m_operations[1].m_processingInterval.getBegin();
        for (ScheduledOperation const& op : response.m_jobs[1].m_operations) {
            EXPECT_LE(op.m_processingInterval.getEnd(), acquired) << method << describe(response);
        }
        EXPECT_EQ(base::PointInTime::infinity(), response.m_indicators.m_makespan) << method;
    }
}

}  // namespace
}  // namespace scheduler
