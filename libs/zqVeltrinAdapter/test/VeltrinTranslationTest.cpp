/*
 * Checks the translation of a site into the scheduler's model: resources, jobs, operations, setup
 * families, search parameters and objective. One test reads the fixture site from disk and runs
 * the scheduler on the result; the others vary a small request in memory and look at single parts
 * of the translation. Much of the result is linked by position: operations name resources, setup
 * families and successors by index, and the operation assignment runs parallel to jobs and
 * operations. A change in the order of any of these lists therefore shows up in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "base/archive/persistence.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/schedule.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

std::vector<std::string> identifiers(std::vector<scheduler::Resource> const& a_resources) {
    std::vector<std::string> result;
    for (auto const& resource : a_resources) {
        result.push_back(resource.m_identifier);
    }
    return result;
}

// Runs the whole path from the files to a schedule. Of lots L1 to L8, four become jobs: L4 is on
// hold, L5 is frozen, L6 lacks its mask and L7 has no processability.
TEST(VeltrinTranslation, TheFixtureSiteIsScheduled) {
    SiteDirectory site;
    testSupport::LogCapture capture;
    TransformationImpl const impl(read("site.cfg"));
    scheduler::Request const& request = impl.getSchedulerRequest();
    EXPECT_NO_THROW(request.assertValid());
    // Tools come before masks, and the resource checks below rely on it: index 0 is T1 and index 1
    // is T2.
    EXPECT_EQ(identifiers(request.m_scenario.m_resources),
              (std::vector<std::string>{"T1", "T2", "M1", "M2", "M4", "M3"}));
    std::vector<std::string> jobs;
    for (auto const& job : request.m_scenario.m_jobs) {
        jobs.push_back(job.m_identifier);
    }
    EXPECT_EQ(jobs, (std::vector<std::string>{"L1", "L2", "L3", "L8"}));
    EXPECT_EQ(request.m_scenario.m_jobs[0].m_weight, 3.0);
    EXPECT_EQ(request.m_scenario.m_jobs[3].m_weight, 4.0);
    EXPECT_EQ(request.m_scenario.m_schedulingHorizon, base::Interval(at(0), at(10800)));
    ASSERT_EQ(impl.getOperationAssignment().size(), jobs.size());
    // The assignment has one row per job and one entry per operation, so a job and operation index
    // from the scheduler can be traced back to lot, tool and mask.
    for (std::size_t job = 0; job < jobs.size(); ++job) {
        EXPECT_EQ(impl.getOperationAssignment()[job].size(), request.m_scenario.m_jobs[job].m_operations.size());
        EXPECT_EQ(impl.getOperationAssignment()[job].front().m_lotRouteStepID.m_lotID, jobs[job]);
    }
    // T2 is busy with the frozen lot L5 from the start of the horizon for 25 x 60 s.
    EXPECT_EQ(request.m_scenario.m_resources[1].m_availabilityDate, at(1500));
    EXPECT_EQ(request.m_scenario.m_resources[0].m_availabilityDate, at(0));
    // A tool status becomes an unavailability period, whereas a frozen lot, as on T2, moves the
    // availability date.
    EXPECT_EQ(request.m_scenario.m_resources[0].m_unavailabilityPeriods.size(), 1u);
    EXPECT_EQ(request.m_scenario.m_targetDemand.m_targets.size(), 2u);

    auto const warnings = messages(capture, Severity::warning);
    for (std::string const expected : {"TX given in processabilities does not exist in the list of tools",
                                       "L4 is not considered in the request as its status is HOLD",
                                       "L6 is not considered in the request as its mask M3 is down",
                                       "L7 is not considered in the request as there is no processability"}) {
        EXPECT_EQ(countStartingWith(warnings, expected), 1u) << expected;
    }

    ThrowingAssertions const assertions;
    scheduler::VoidCallbacks callbacks;
    scheduler::Response const response = scheduler::schedule(request, callbacks);
    EXPECT_EQ(response.m_type, scheduler::ResponseType::Final);
    ASSERT_EQ(response.m_jobs.size(), jobs.size());
    for (auto const& job : response.m_jobs) {
        EXPECT_FALSE(job.m_operations.empty());
    }
    EXPECT_NO_THROW(response.assertValid(request));
}

// Lots on hold are left out with a counted warning: the first three told with
// their lines, the others counted.
TEST(VeltrinTranslation, LotsOnHoldAreCounted) {
    Request request = oneLotSite();
    request.m_origins.m_lots.m_file = "input/lots.csv";
    request.m_origins.m_lots.m_lines = {2};
    for (unsigned k = 0; k < 10; ++k) {
        InputLot held = lot("H" + std::to_string(k), 25, "M1");
        held.m_status = InputLot::LotStatus::Hold;
        request.m_lots.push_back(held);
        request.m_origins.m_lots.m_lines.push_back(3 + k);
    }
    testSupport::LogCapture capture;
    TransformationImpl const impl(request);
    EXPECT_EQ(impl.getSchedulerRequest().m_scenario.m_jobs.size(), 1u);
    std::vector<std::string> held;
    for (std::string const& warning : messages(capture, Severity::warning)) {
        // Messages on single lots contain "HOLD" and the closing count contains "on hold", so both
        // spellings are needed to collect them.
        if (warning.find("HOLD") != std::string::npos || warning.find("on hold") != std::string::npos) {
            held.push_back(warning);
        }
    }
    EXPECT_EQ(held, (std::vector<std::string>{
                        "H0 is not considered in the request as its status is HOLD (file \"input/lots.csv\", line 3)",
                        "H1 is not considered in the request as its status is HOLD (file \"input/lots.csv\", line 4)",
                        "H2 is not considered in the request as its status is HOLD (file \"input/lots.csv\", line 5)",
                        "input/lots.csv: 7 more lines alike (lots on hold not considered), up to line 12"}));
}

// A job's operations form a graph: an empty start operation, a pair of operations for each tool
// that can process the lot, and an empty end operation where the chains meet. One tool gives 1 + 2
// + 1 = 4 operations, two tools give 6.
TEST(VeltrinTranslation, ALotBranchesIntoOneChainPerTool) {
    Request request = oneLotSite();
    TransformationImpl const one(request);
    auto const& operations = one.getSchedulerRequest().m_scenario.m_jobs.at(0).m_operations;
    ASSERT_EQ(operations.size(), 4u);
    EXPECT_EQ(operations[0].m_processingDuration, base::Duration(0));
    EXPECT_TRUE(operations[0].m_resources.empty());
    EXPECT_EQ(operations[0].m_successorOperations, (std::vector<unsigned>{1}));
    EXPECT_EQ(operations[1].m_processingDuration, base::Duration(1500));
    ASSERT_EQ(operations[1].m_resources.size(), 2u);
    // Index 0 is tool X and index 1 is mask M1, as tools are listed first.
    EXPECT_EQ(operations[1].m_resources[0].m_resourceIndex, 0u);
    EXPECT_EQ(operations[1].m_resources[1].m_resourceIndex, 1u);
    EXPECT_FALSE(operations[1].m_resources[0].m_acquire);
    // The lot's 2.0 * 25 = 50 is split by duration over the chain of 1500 + 240 = 1740 s: about
    // 43.1 here and 6.9 for the following operation, so the chain as a whole still scores 50.
    EXPECT_DOUBLE_EQ(operations[1].m_score, 2.0 * 25 * 1500 / 1740);
    EXPECT_EQ(operations[1].m_successorOperations, (std::vector<unsigned>{2}));
    EXPECT_EQ(operations[2].m_processingDuration, base::Duration(240));
    EXPECT_TRUE(operations[2].m_resources.empty());
    EXPECT_DOUBLE_EQ(operations[2].m_score, 2.0 * 25 * 240 / 1740);
    EXPECT_EQ(operations[2].m_successorOperations, (std::vector<unsigned>{3}));
    EXPECT_TRUE(operations[3].m_successorOperations.empty());
    auto const& assignment = one.getOperationAssignment().at(0);
    ASSERT_EQ(assignment.size(), 4u);
    // The start and end operations belong to no tool, which an empty tool name marks.
    EXPECT_EQ(assignment[0].m_toolID, "");
    EXPECT_EQ(assignment[1].m_toolID, "X");
    EXPECT_EQ(assignment[1].m_maskID, "M1");
    EXPECT_EQ(assignment[1].m_wafersCount, 25u);
    EXPECT_EQ(assignment[1].m_priority, 2u);
    EXPECT_EQ(assignment[2].m_toolID, "X");
    EXPECT_EQ(assignment[3].m_toolID, "");

    request.m_tools.push_back(tool("Y"));
    request.m_processabilities.push_back(processability("L1", "Y", 60, 300));
    TransformationImpl const two(request);
    auto const& branched = two.getSchedulerRequest().m_scenario.m_jobs.at(0).m_operations;
    ASSERT_EQ(branched.size(), 6u);
    // The start now leads to both chains, 1-2 on X and 3-4 on Y. Operations 2 and 4 both lead to
    // the common end, 5.
    EXPECT_EQ(branched[0].m_successorOperations, (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(branched[2].m_successorOperations, (std::vector<unsigned>{5}));
    EXPECT_EQ(branched[4].m_successorOperations, (std::vector<unsigned>{5}));
    // Y takes resource index 1, which M1 had in the first request, because the new tool goes ahead
    // of the masks.
    EXPECT_EQ(branched[3].m_resources.at(0).m_resourceIndex, 1u);
}

TEST(VeltrinTranslation, JobsTakeTheLotsWeightAndDates) {
    Request request = oneLotSite();
    request.m_lots = {lot("L1", 25, "M1", InputLot::LotPriorityClass::Standard_PIT), lot("L2", 3, "M1", boost::none)};
    request.m_lots[1].m_priority = 5;
    // L2 has no priority class, so its weight is expected to equal this number.
    request.m_lots[1].m_operationStartDateTime = at(600);
    request.m_lots[0].m_operationStartDateTime = at(-600);
    // A lot without a processability is left out, so L2 needs this row to become a job.
    request.m_processabilities.push_back(processability("L2", "X", 60, 300));
    TransformationImpl const impl(request);
    auto const& jobs = impl.getSchedulerRequest().m_scenario.m_jobs;
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].m_weight, 2.0);
    EXPECT_EQ(jobs[0].m_initiationDate, at(-600));
    // The initiation date keeps the past time, but the release date is raised to the start of the
    // horizon: -600 becomes 0. L2's 600 lies after the start and is kept.
    EXPECT_EQ(jobs[0].m_releaseDate, at(0));
    EXPECT_EQ(jobs[0].m_nmbItems, 25u);
    EXPECT_EQ(jobs[1].m_weight, 5.0);
    EXPECT_EQ(jobs[1].m_releaseDate, at(600));
    EXPECT_EQ(impl.getOperationAssignment()[1][1].m_priority, 5u);
    EXPECT_EQ(impl.getOperationAssignment()[1][1].m_priorityClass, boost::none);
}

// A lot of 0 wafers stops the translation with an exception, whereas a lot on hold is skipped with
// a warning.
TEST(VeltrinTranslation, ALotWithoutWafersIsRefused) {
    Request request = oneLotSite();
    request.m_lots[0].m_wafersCount = 0;
    try {
        TransformationImpl impl(request);
        FAIL() << "no exception";
    } catch (Exception const& exception) {
        EXPECT_STREQ(exception.what(), "Lot L1 must not contain 0 wafers.");
    }
}

// With both times at 0 the chain lasts 0 s, and splitting score and volume by duration would
// divide 0 by 0. The target row is there so that contributions are covered as well as scores.
TEST(VeltrinTranslation, ALotWithoutAnyTimeHasFiniteScores) {
    Request request = oneLotSite();
    request.m_productionTargets = {target(InputProductionTarget::ProductionTargetType::F, "T", 100, 0, "L1")};
    request.m_processabilities[0] = processability("L1", "X", 0, 0);
    TransformationImpl const impl(request);
    auto const& operations = impl.getSchedulerRequest().m_scenario.m_jobs.at(0).m_operations;
    for (auto const& operation : operations) {
        EXPECT_TRUE(std::isfinite(operation.m_score));
        for (auto const& contribution : operation.m_targetContributions) {
            EXPECT_TRUE(std::isfinite(contribution.m_volume));
        }
    }
    // With no durations to split by, the processing operation takes the full score, 2.0 * 25 = 50.
    EXPECT_DOUBLE_EQ(operations[1].m_score, 2.0 * 25);
    EXPECT_NO_THROW(impl.getSchedulerRequest().assertValid());
}

TEST(VeltrinTranslation, OperationsContributeToTheirTargets) {
    Request request = oneLotSite();
    request.m_productionTargets = {target(InputProductionTarget::ProductionTargetType::F, "T", 100, 0, "L1")};
    TransformationImpl const impl(request);
    auto const& operations = impl.getSchedulerRequest().m_scenario.m_jobs.at(0).m_operations;
    ASSERT_EQ(operations[1].m_targetContributions.size(), 1u);
    // The 25 wafers are split by duration as the score is, but without the lot's weight: about
    // 21.55 here and 3.45 for the next operation, together 25.
    EXPECT_DOUBLE_EQ(operations[1].m_targetContributions[0].m_volume, 25.0 * 1500 / 1740);
    EXPECT_NEAR(operations[2].m_targetContributions.at(0).m_volume, 25.0 * 240 / 1740, 1e-12);
}

// Setup families come from two sources: pairs of changeover group and state, such as "H - A", and
// tool locations, such as "Y". Both share one index range, here 0 and 1 for the changeovers and 2
// and 3 for X and Y.
TEST(VeltrinTranslation, SetupFamiliesAndUnavailability) {
    Request request = oneLotSite();
    request.m_changeoverTimes = {changeover("H", "A", "B", 600)};
    request.m_transportTimes = {transport("X", "Y", 120)};
    // Seven rows of another tool put X's row at index 7. The expected name "toolStatus_7" shows
    // that the number counts all rows, not those of X alone.
    request.m_toolStatuses.assign(7, toolStatus("Other", 0, 0, 60));
    request.m_toolStatuses.push_back(toolStatus("X", 0, 600, 900));
    TransformationImpl const impl(request);
    auto const& scenario = impl.getSchedulerRequest().m_scenario;
    ASSERT_EQ(scenario.m_setupFamilies.size(), 4u);
    EXPECT_EQ(scenario.m_setupFamilies[0].m_identifier, "H - A");
    EXPECT_EQ(scenario.m_setupFamilies[1].m_identifier, "H - B");
    // A family's constraints are indexed by the family set up before it: entry 0 of "H - B" is the
    // change from A to B, 600 s.
    EXPECT_EQ(scenario.m_setupFamilies[1].m_setupConstraints.at(0).m_setupDuration, base::Duration(600));
    // Entry 2 is the location family of X. Changeover and location families do not affect each
    // other, so the duration is 0.
    EXPECT_EQ(scenario.m_setupFamilies[1].m_setupConstraints.at(2).m_setupDuration, base::Duration(0));
    // Times hold in the given direction only: no row covers B to A, so that change takes 0 s.
    EXPECT_EQ(scenario.m_setupFamilies[0].m_setupConstraints.at(1).m_setupDuration, base::Duration(0));
    EXPECT_EQ(scenario.m_setupFamilies[3].m_identifier, "Y");
    EXPECT_EQ(scenario.m_setupFamilies[3].m_setupConstraints.at(2).m_setupDuration, base::Duration(120));
    ASSERT_EQ(scenario.m_resources[0].m_unavailabilityPeriods.size(), 1u);
    EXPECT_EQ(scenario.m_resources[0].m_unavailabilityPeriods[0].m_identifier, "toolStatus_7");
    EXPECT_EQ(scenario.m_resources[0].m_unavailabilityPeriods[0].m_interval, base::Interval(at(600), at(900)));
    // The mask's demand takes the location family of its tool.
    EXPECT_EQ(scenario.m_jobs[0].m_operations[1].m_resources[1].m_setupFamilyIndex, 2u);
}

// Without a loaded parameter set the translation picks its own: greedy construction with both
// improvement searches switched off. Once a set is loaded, its values are passed on instead.
TEST(VeltrinTranslation, ParametersComeFromTheFileOrConstructOnly) {
    Request request = oneLotSite();
    scheduler::Parameters const own = TransformationImpl(request).getSchedulerRequest().m_parameters;
    EXPECT_EQ(own.m_constructionHeuristicParameters.m_method,
              scheduler::ConstructionHeuristicParameters::Method::GreedyJobInsertions);
    EXPECT_FALSE(own.m_performHillClimbing);
    EXPECT_FALSE(own.m_performSimulatedAnnealing);
    EXPECT_FALSE(own.m_simulatedAnnealingParameters.m_performResequencing);
    EXPECT_FALSE(own.m_simulatedAnnealingParameters.m_performReassignment);
    EXPECT_EQ(own.m_simulatedAnnealingParameters.m_initialTemperatureQuantile, 0.05);
    // A parameter the translation has no setting of its own for keeps the scheduler's default.
    EXPECT_EQ(own.m_nmbInitialSolutions, scheduler::Parameters().m_nmbInitialSolutions);

    request.m_schedulerParameters.m_randomSeed = 7;
    request.m_schedulerParameters.m_performHillClimbing = true;
    // The flag tells the translation that the parameters come from a file, so a request built by
    // hand has to set it along with the values.
    request.m_schedulerParametersLoaded = true;
    scheduler::Parameters const loaded = TransformationImpl(request).getSchedulerRequest().m_parameters;
    EXPECT_EQ(loaded.m_randomSeed, 7u);
    EXPECT_TRUE(loaded.m_performHillClimbing);
}

TEST(VeltrinTranslation, ObjectiveIsOneWeightedLevel) {
    Request request = oneLotSite();
    // The three weights differ, so a weight that reached the wrong criterion would fail the checks
    // below.
    request.m_configuration.m_weightOfMovesCriterion = 0.5;
    request.m_configuration.m_weightOfCycleTimeCriterion = 0.25;
    request.m_configuration.m_weightOfTargetSatisfactionIndicatorCriterion = 2.0;
    TransformationImpl const impl(request);
    auto const& objective = impl.getSchedulerRequest().m_objectiveFunction;
    // All three criteria share level 0 and are weighed against each other there, not ranked one
    // after another. Moves feed the total score and cycle time the weighted waiting ratio.
    EXPECT_EQ(objective.m_totalScore, scheduler::CriterionImpact(0, 0.5));
    EXPECT_EQ(objective.m_weightedWaitingRatio, scheduler::CriterionImpact(0, 0.25));
    EXPECT_EQ(objective.m_overallTargetSatisfaction, scheduler::CriterionImpact(0, 2.0));
    EXPECT_TRUE(objective.m_makespan.isDisabled());
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
