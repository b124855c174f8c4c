/*
 * Hand-computed schedules check the figures that ConjunctiveGraph derives from its start dates.
 * Each test fills in a Request, builds a Preprocessor from it and a graph from that, appends nodes
 * to the machine chains and compares the computed results with literals. Request edits come before
 * the Preprocessor is built, and the order of appended nodes fixes the sequence on each machine.
 * The start date policy matters because it can move an operation without moving the end of its
 * job, which changes lag severity and score but not makespan or tardiness.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Response.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using base::Duration;
using base::Interval;
using base::PointInTime;
using test::appendToChains;
using test::chainJob;
using test::demand;
using test::operation;
using test::request;
using Policy = Parameters::StartDatePolicy;

// The lag starts either at an operation or at a fixed date; callers here pass one of the two and
// boost::none for the other. It is measured up to the start of operation a_end.
MaximumTimeLag lag(boost::optional<unsigned> a_startOperation, boost::optional<int> a_startDate, unsigned a_end,
                   int a_maximum, int a_ultimate, double a_cost) {
    MaximumTimeLag result;
    result.m_startOperationIndex = a_startOperation;
    // Without a date the field keeps its default, so the lag is tied to the start operation
    // instead.
    if (a_startDate) result.m_startDate = PointInTime(*a_startDate);
    result.m_endOperationIndex = a_end;
    result.m_maximumDuration = Duration(a_maximum);
    result.m_ultimateDuration = Duration(a_ultimate);
    result.m_violationCost = a_cost;
    return result;
}

// Two jobs on machines 0 and 1, horizon [0, 5); both machines take job 0 first.
// Nodes: a0 1, a1 2, b0 3, b1 4, final 5.
//   earliest: a0 0, a1 3, b0 3, b1 9, final 10
//   latest:   a0 0, a1 3, b0 5, b1 9, final 10 (b0 waits for b1 only)
Request ratingRequest(Policy a_policy) {
    // a0 runs 0 to 3 on machine 0, a1 runs 3 to 9 on machine 1. With the due date 4 below, the job
    // is 9 - 4 = 5 s late.
    Job first = chainJob({operation(3, {demand(0)}), operation(6, {demand(1)})});
    first.m_weight = 2.0;
    first.m_dueDate = PointInTime(4);
    first.m_operations[0].m_score = 2.0;
    // From the start of a0 to the start of a1 pass 3 s, above both the maximum of 1 and the
    // ultimate 2. The quadratic formula alone would give 1 * 2^2 / 1^2 = 4, but the expected
    // severity stops at the cost of 1.
    first.m_maximumTimeLags = {lag(0u, boost::none, 1, 1, 2, 1.0)};
    // The release date 2 does not bind, since b0 waits for a0 until 3. b1 waits for a1 until 9,
    // which leaves b0 room to start anywhere from 3 to 5.
    Job second = chainJob({operation(4, {demand(0)}), operation(1, {demand(1)})}, 2);
    // Flow time counts from this date and not from the release at 2, hence 10 - 1 = 9 in the
    // waiting ratio.
    second.m_initiationDate = PointInTime(1);
    second.m_dueDate = PointInTime(20);
    second.m_operations[0].m_score = 10.0;
    // Counted from date 0, so the lag equals the start of b0: 3 or 5. Both exceed the maximum 2
    // and stay below the ultimate 6, which gives a partial severity and no exceedance.
    second.m_maximumTimeLags = {lag(boost::none, 0, 0, 2, 6, 4.0)};
    Request r = request({first, second}, 2);
    // The end at 5 cuts through b0 when it starts at 3: 2 of its 4 s lie inside, so half of its
    // score 10 counts. Moving the end changes the expected scores.
    r.m_scenario.m_schedulingHorizon = Interval(PointInTime(0), PointInTime(5));
    r.m_parameters.m_startDatePolicy = a_policy;
    return r;
}

// EXPECT rather than ASSERT lets one run report each indicator that differs; a_context names the
// table row, which the line number alone would not reveal.
void expectIndicators(Indicators const& a_expected, Indicators const& a_actual, std::string const& a_context) {
    EXPECT_EQ(a_expected.m_makespan, a_actual.m_makespan) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_weightedWaitingRatio, a_actual.m_weightedWaitingRatio) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_totalWeightedCompletionTime, a_actual.m_totalWeightedCompletionTime) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_totalWeightedTardiness, a_actual.m_totalWeightedTardiness) << a_context;
    EXPECT_EQ(a_expected.m_maximumLateness, a_actual.m_maximumLateness) << a_context;
    EXPECT_EQ(a_expected.m_nmbTimeLagViolations, a_actual.m_nmbTimeLagViolations) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_timeLagViolationSeverity, a_actual.m_timeLagViolationSeverity) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_timeLagViolationExceedance, a_actual.m_timeLagViolationExceedance) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_totalScore, a_actual.m_totalScore) << a_context;
    EXPECT_DOUBLE_EQ(a_expected.m_overallTargetSatisfaction, a_actual.m_overallTargetSatisfaction) << a_context;
}

// Severity and score are parameters because they depend on where b0 starts. The other eight values
// follow from the ends of the jobs at 9 and 10 and from the lag a0 -> a1, which are the same under
// both policies.
Indicators expectedIndicators(double a_severity, double a_score) {
    Indicators expected;
    expected.m_makespan = PointInTime(10);
    // Job 0: flow 9 over route 9, weight 2; job 1: flow 10 - 1 over route 5, weight 1.
    expected.m_weightedWaitingRatio = (2.0 * 1.0 + 9.0 / 5.0) / 3.0;
    expected.m_totalWeightedCompletionTime = 2.0 * 9 + 10;
    expected.m_totalWeightedTardiness = 2.0 * 5;  // job 0 ends 5 s after its due date
    // The maximum of 9 - 4 = 5 for job 0 and 10 - 20 = -10 for job 1.
    expected.m_maximumLateness = 5;
    expected.m_nmbTimeLagViolations = 2;
    expected.m_timeLagViolationSeverity = a_severity;
    expected.m_timeLagViolationExceedance = 1.0;  // a0 -> a1 lasts 3 s, 1 s beyond its ultimate 2 s
    expected.m_totalScore = a_score;
    // The request sets up no targets, so there is nothing to satisfy.
    expected.m_overallTargetSatisfaction = 0.0;
    return expected;
}

TEST(Rating, TheTenIndicatorsUnderEachPolicy) {
    // Lag a0 -> a1: 3 s, beyond the ultimate duration: severity 1. Lag 0 -> b0:
    // 3 s (earliest) gives 4 * 1^2 / 4^2 = 0.25, 5 s (latest) 4 * 3^2 / 4^2 = 2.25.
    // Scores: a0 lies inside the horizon (2); b0 half inside at 3 (5), outside at 5.
    Indicators const earliest = expectedIndicators(1.25, 7.0);
    Indicators const latest = expectedIndicators(3.25, 2.0);
    // One combination of policy and objective with the indicators it must lead to.
    struct Row {
        Policy policy;
        bool scoreFirst;  // objective: total score at rank 0 instead of the makespan
        Indicators expected;
    };
    // ELBest has to choose between the two sets of start dates. With the makespan first both give
    // 10, and the latest dates are expected; with the score first 7 beats 2, and the earliest
    // dates are expected.
    for (Row const& row : {Row{Policy::Earliest, false, earliest}, Row{Policy::Latest, false, latest},
                           Row{Policy::ELBest, false, latest}, Row{Policy::ELBest, true, earliest}}) {
        Request r = ratingRequest(row.policy);
        if (row.scoreFirst) {
            // The first argument is the rank, so the score moves ahead of the makespan.
            r.m_objectiveFunction.m_makespan = CriterionImpact(1, 1.0);
            r.m_objectiveFunction.m_totalScore = CriterionImpact(0, 1.0);
        }
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        // Nodes 1 and 2 belong to job 0, so it comes first on both machines, as the expected dates
        // assume.
        appendToChains(cg, {1, 2, 3, 4});
        std::string const context = std::to_string(static_cast<int>(row.policy)) + (row.scoreFirst ? " score" : "");
        expectIndicators(row.expected, cg.computeIndicators(), context);
        // The utopia values do not depend on the policy: each row expects the earliest indicators,
        // with a score of 0.
        Indicators utopia = earliest;
        utopia.m_totalScore = 0.0;
        expectIndicators(utopia, cg.computeUtopiaIndicators(), context + " utopia");
    }
}

// Rates the same schedule by maximum lateness alone, then checks the extracted operations.
// Criticality must follow the job that sets the objective value, not the longest path to the final
// node.
TEST(Rating, ScheduledJobsPerPolicyAndCriticalNodes) {
    for (Policy const policy : {Policy::Earliest, Policy::Latest}) {
        Request r = ratingRequest(policy);
        // INVALID_INDEX as rank takes the makespan out of the objective, so the end of job 1 at 10
        // no longer matters for criticality.
        r.m_objectiveFunction.m_makespan = CriterionImpact(INVALID_INDEX, 0.0);
        r.m_objectiveFunction.m_maximumLateness = CriterionImpact(0, 1.0);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        appendToChains(cg, {1, 2, 3, 4});
        // Only late job 0 determines the maximum lateness.
        EXPECT_EQ(std::vector<unsigned>{2}, cg.getIndicatorNodes());
        std::vector<ScheduledJob> const jobs = cg.computeScheduledJobs();
        // Fatal checks, because the lines below index into both vectors.
        ASSERT_EQ(2u, jobs.size());
        ASSERT_EQ(2u, jobs[1].m_operations.size());
        int const b0 = policy == Policy::Earliest ? 3 : 5;
        ScheduledOperation const& second = jobs[1].m_operations[0];
        EXPECT_EQ(0u, second.m_originalIndex);
        EXPECT_EQ(Interval(PointInTime(b0), PointInTime(b0 + 4)), second.m_processingInterval);
        EXPECT_DOUBLE_EQ(policy == Policy::Earliest ? 0.25 : 2.25, second.m_timeLagViolationSeverity);
        // b0 leads only to b1, and job 1 is 10 s early, so delaying it does not touch the maximum
        // lateness. a0 and a1 lead to the end of late job 0 and are critical.
        EXPECT_FALSE(second.m_isCritical);
        EXPECT_TRUE(jobs[0].m_operations[0].m_isCritical);
        EXPECT_TRUE(jobs[0].m_operations[1].m_isCritical);
        // A violation is booked on the operation where the lag ends: a1 here, b0 above.
        EXPECT_DOUBLE_EQ(1.0, jobs[0].m_operations[1].m_timeLagViolationSeverity);
        EXPECT_DOUBLE_EQ(1.0, jobs[0].m_operations[1].m_timeLagViolationExceedance);
        EXPECT_EQ(Interval(PointInTime(9), PointInTime(10)), jobs[1].m_operations[1].m_processingInterval);
    }
}

// Collects the graph's results in one Response, so that assertValid can compare them with the
// request the graph was built from.
Response extractResponse(ConjunctiveGraph const& a_cg) {
    Response response;
    response.m_type = ResponseType::Final;
    response.m_indicators = a_cg.computeIndicators();
    response.m_utopiaIndicators = a_cg.computeUtopiaIndicators();
    response.m_targetSatisfactions = a_cg.computeTargetSatisfactions();
    response.m_setupIntervals = a_cg.computeScheduledSetupIntervals();
    response.m_jobs = a_cg.computeScheduledJobs();
    return response;
}

// Resource 0 available from 10 in setup family A (0); B (1) needs 30 after A,
// A needs 20 after B. x and y (B) form a batch, then z (A).
Request setupRequest(Policy a_policy) {
    // The third argument of demand is the setup family. The second operation of the first job
    // needs no resource; it becomes node 2, so y is node 3 and z is node 4.
    Request r = request({chainJob({operation(5, {demand(0, false, 1)}), operation(1)}, 5),
                         chainJob({operation(5, {demand(0, false, 1)})}), chainJob({operation(5, {demand(0, false, 0)})})},
                        1);
    // Availability and initial setup add up: the first operation of family B starts at 10 + 30 =
    // 40, long after the release of x at 5.
    r.m_scenario.m_resources[0].m_availabilityDate = PointInTime(10);
    r.m_scenario.m_resources[0].m_initialSetupFamilyIndex = 0;
    UnavailabilityPeriod maintenance;
    // The period lies within the setup before z, 45 to 65. The expected dates let the setup run
    // through it, and z itself starts after its end.
    maintenance.m_interval = Interval(PointInTime(46), PointInTime(60));
    r.m_scenario.m_resources[0].m_unavailabilityPeriods = {maintenance};
    r.m_scenario.m_setupFamilies.resize(2);
    // Constraints are stored with the succeeding family and name the preceding one: this entry is
    // the change from 0 to 1.
    r.m_scenario.m_setupFamilies[1].m_setupConstraints = {SetupConstraint(0, Duration(30))};
    r.m_scenario.m_setupFamilies[0].m_setupConstraints = {SetupConstraint(1, Duration(20))};
    // Only x and y get the batch family, so z cannot join them.
    r.m_scenario.m_batchFamilies.resize(1);
    r.m_scenario.m_jobs[0].m_operations[0].m_batchFamilyIndex = 0;
    r.m_scenario.m_jobs[1].m_operations[0].m_batchFamilyIndex = 0;
    r.m_parameters.m_startDatePolicy = a_policy;
    return r;
}

// Checks extraction from two sides: complete responses must pass validation under each policy, and
// one stripped of its setups must fail.
TEST(ScheduleExtraction, ResponsesOfHandBuiltSchedulesAreValid) {
    // Stays in scope for the whole test, whose last check expects a failed assertion to arrive as
    // an exception.
    test::ThrowingAssertions const assertions;
    for (Policy const policy : {Policy::Earliest, Policy::Latest, Policy::ELBest}) {
        Request const rated = ratingRequest(policy);
        Preprocessor const p(rated);
        ConjunctiveGraph cg(p);
        appendToChains(cg, {1, 2, 3, 4});
        EXPECT_NO_THROW(extractResponse(cg).assertValid(rated)) << static_cast<int>(policy);

        // Nodes x 1, its separator 2, y 3, z 4, final 5.
        Request const setups = setupRequest(policy);
        Preprocessor const q(setups);
        ConjunctiveGraph sg(q);
        appendToChains(sg, {1, 2, 3, 4});
        Response const response = extractResponse(sg);
        EXPECT_NO_THROW(response.assertValid(setups)) << static_cast<int>(policy);
        // The batch x, y starts at 10 + 30; z waits for the setup to A and the
        // maintenance: 45 + 20 = 65 is after the period.
        std::vector<PointInTime> const& esd = sg.getEarliestStartDates();
        EXPECT_EQ(PointInTime(40), esd[1]);
        EXPECT_EQ(PointInTime(40), esd[3]);
        EXPECT_EQ(PointInTime(65), esd[4]);
        // x and y share a family and start together, so no setup lies between them. The check is
        // fatal because both entries are indexed below.
        ASSERT_EQ(2u, response.m_setupIntervals.size()) << "one setup before the batch, one before z";
        EXPECT_EQ(Interval(PointInTime(10), PointInTime(40)), response.m_setupIntervals[0].m_interval);
        EXPECT_EQ(0u, response.m_setupIntervals[0].m_precedingFamilyIndex);
        EXPECT_EQ(1u, response.m_setupIntervals[0].m_succeedingFamilyIndex);
        EXPECT_EQ(Interval(PointInTime(45), PointInTime(65)), response.m_setupIntervals[1].m_interval);
        // Counter-check on a copy: if validation ignored missing setups, the EXPECT_NO_THROW above
        // would prove little.
        Response withoutSetups = response;
        withoutSetups.m_setupIntervals.clear();
        EXPECT_THROW(withoutSetups.assertValid(setups), base::AssertionFailedException);
    }
}

TEST(Rating, TargetSatisfactionWithAlphaZeroAndOne) {
    // Target 0 is met by its initial volume; target 1 asks for 4 and gets half
    // of the operation's 2, which lies half inside the horizon [0, 10).
    for (double const alpha : {0.0, 1.0}) {
        // Released at 5 and 10 s long, the operation runs from 5 to 15, so 5 of its 10 s fall
        // inside the horizon.
        Job job = chainJob({operation(10, {demand(0)})}, 5);
        // Contributes 2 to target 1; the half inside the horizon counts, which gives volume 1 and
        // completion 1 / 4 = 0.25.
        job.m_operations[0].m_targetContributions = {TargetContribution(1, 2.0)};
        Request r = request({job}, 1);
        r.m_scenario.m_schedulingHorizon = Interval(PointInTime(0), PointInTime(10));
        r.m_scenario.m_targetDemand.m_alpha = alpha;
        r.m_scenario.m_targetDemand.m_targets.resize(2);
        r.m_scenario.m_targetDemand.m_targets[0].m_weight = 0.5;
        // Initial volume raises the completion rate but is not reported as scheduled volume, which
        // stays 0 for this target.
        r.m_scenario.m_targetDemand.m_targets[0].m_initialVolume = 1.0;
        r.m_scenario.m_targetDemand.m_targets[1].m_weight = 0.5;
        r.m_scenario.m_targetDemand.m_targets[1].m_requestedVolume = 4.0;
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        appendToChains(cg, 1);
        std::vector<TargetSatisfaction> const satisfactions = cg.computeTargetSatisfactions();
        ASSERT_EQ(2u, satisfactions.size());
        EXPECT_DOUBLE_EQ(0.0, satisfactions[0].m_scheduledVolume);
        EXPECT_DOUBLE_EQ(1.0, satisfactions[0].m_completionRate);
        EXPECT_DOUBLE_EQ(1.0, satisfactions[1].m_scheduledVolume);
        EXPECT_DOUBLE_EQ(0.25, satisfactions[1].m_completionRate);
        // With alpha 0 the partly met target adds nothing: 0.5 * 1 = 0.5. With alpha 1 it adds its
        // weighted rate: 0.5 * 1 + 0.5 * 0.25 = 0.625.
        EXPECT_DOUBLE_EQ(alpha == 0.0 ? 0.5 : 0.625, cg.computeIndicators().m_overallTargetSatisfaction) << alpha;
        EXPECT_DOUBLE_EQ(0.0, cg.computeUtopiaIndicators().m_overallTargetSatisfaction);
    }
}

// Covers schedules where a rating could lack data: no jobs at all, a job without scheduled
// operations, and a lag whose start is missing.
TEST(Rating, EmptyAndPartialSchedules) {
    Request const empty = request({}, 0);
    Preprocessor const p(empty);
    ConjunctiveGraph const cg(p);
    Indicators const indicators = cg.computeIndicators();
    EXPECT_EQ(PointInTime(0), indicators.m_makespan);
    // Without jobs there is no weight to divide by; the expected ratio is the neutral 1.
    EXPECT_DOUBLE_EQ(1.0, indicators.m_weightedWaitingRatio);
    EXPECT_EQ(0, indicators.m_maximumLateness);

    // Job 1 is not scheduled: it completes at its release date 30.
    Job early = chainJob({operation(10, {demand(0)})});
    early.m_dueDate = PointInTime(100);
    Job unscheduled = chainJob({operation(10, {demand(0)})}, 30);
    Request const partial = request({early, unscheduled}, 1);
    Preprocessor const q(partial);
    ConjunctiveGraph pg(q);
    appendToChains(pg, 1);
    Indicators const rating = pg.computeIndicators();
    EXPECT_EQ(PointInTime(30), rating.m_makespan);
    EXPECT_DOUBLE_EQ(10.0 + 30.0, rating.m_totalWeightedCompletionTime);
    // Comes from the scheduled job, 10 - 100. Lateness may be negative, whereas the tardiness
    // below stops at 0.
    EXPECT_EQ(-90, rating.m_maximumLateness);
    EXPECT_DOUBLE_EQ(0.0, rating.m_totalWeightedTardiness);
    EXPECT_EQ(1u, pg.computeScheduledJobs()[0].m_operations.size());
    // A job without scheduled operations keeps its entry, so positions in the result still match
    // those in the request.
    EXPECT_TRUE(pg.computeScheduledJobs()[1].m_operations.empty());

    // A lag whose start operation is not scheduled yet is not rated.
    Job lagged = chainJob({operation(0), operation(5, {demand(0)})});
    lagged.m_maximumTimeLags = {lag(0u, boost::none, 1, 1, 2, 1.0)};
    Request const withLag = request({lagged}, 1);
    Preprocessor const l(withLag);
    ConjunctiveGraph lg(l);
    // Node 2 is the end of the lag; node 1, its start, is left out on purpose.
    appendToChains(lg, 2);
    EXPECT_EQ(0u, lg.computeIndicators().m_nmbTimeLagViolations);
    std::vector<ScheduledJob> const jobs = lg.computeScheduledJobs();
    // The list holds scheduled operations only, so entry 0 is the second operation of the route
    // here.
    ASSERT_EQ(1u, jobs[0].m_operations.size());
    EXPECT_DOUBLE_EQ(0.0, jobs[0].m_operations[0].m_timeLagViolationSeverity);
}

}  // namespace
}  // namespace scheduler
