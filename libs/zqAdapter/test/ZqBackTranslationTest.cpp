/*
 * Checks the way back from a scheduler's schedule to lot steps with a tool, a start and an end.
 * Each test imports a small fab, takes the scheduler request built from it, and hands that
 * request, or a changed copy, back together with a made-up schedule. The request passed along
 * decides whether the schedule is accepted, so the import has to come first. The tests also pin
 * down when a kept response is dropped and when it survives.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ZqRequestBuilder.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/Transformation.h"

using namespace zqAdapter;
using namespace zqTest;
using Strings = std::vector<std::string>;
using Model = Parameters::Model;

namespace {

Parameters parametersOf(Model a_model) {
    Parameters parameters;
    parameters.model = a_model;
    return parameters;
}

// Each job's operations one after the other from 100 on, each taking its duration.
scheduler::Response scheduleInSeries(scheduler::Request const& a_request, unsigned a_nmbConstructions = 1) {
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    // The count is a parameter because a schedule with zero constructed solutions is ignored, even
    // when it is marked final.
    response.m_statistics.m_nmbConstructedSolutions = a_nmbConstructions;
    // An arbitrary value, there to be found again in the translated statistics.
    response.m_statistics.m_nmbEvaluatedMoves = 7;
    // One clock for all jobs, not reset between them, so the next job starts where the previous
    // one ended and no two operations overlap.
    base::PointInTime time(100);
    for (scheduler::Job const& job : a_request.m_scenario.m_jobs) {
        scheduler::ScheduledJob scheduled;
        for (unsigned i = 0; i < job.m_operations.size(); ++i) {
            scheduler::ScheduledOperation operation;
            // Ties the scheduled operation to its position in the job of the request; here both
            // orders are the same.
            operation.m_originalIndex = i;
            operation.m_processingInterval = base::Interval(time, job.m_operations[i].m_processingDuration);
            time = operation.m_processingInterval.getEnd();
            scheduled.m_operations.push_back(operation);
        }
        response.m_jobs.push_back(scheduled);
    }
    return response;
}

// One waiting lot with one step on one chamber tool. Loading takes 300 s, processing 3600 s and
// unloading 120 s, 4020 s together.
Request chamberLot() {
    Request request;
    request.tools = {tool("T", "parent", "batchsinglechamber",
                          {{"BatchLoadingTime", "PT300S"}, {"BatchUnloadingTime", "PT120S"}})};
    request.lots = {lot("L1", "S1", "Wait")};
    request.processabilities = {processability("L1", "S1", "T", {{"BatchProcessingTime", "PT3600S"}})};
    return request;
}

using Step = std::tuple<std::string, std::string, std::string, int, int>;

// Keeps the order of the response, so that comparing the result also checks how the steps are
// sorted.
std::vector<Step> stepsOf(Response const& a_response) {
    std::vector<Step> steps;
    for (auto const& step : a_response.m_outputLotRouteSteps) {
        steps.emplace_back(step.m_lotID, step.m_routeStepID, step.m_toolID,
                           step.m_startDateTime.m_pointInTime.getSeconds(),
                           step.m_endDateTime.m_pointInTime.getSeconds());
    }
    return steps;
}

TEST(ZqBackTranslation, DetailedChamberStepIsOneSpan) {
    Transformation transformation;
    transformation.setRequest(parametersOf(Model::DetailedWithoutBatching), chamberLot());
    scheduler::Request const request = transformation.getSchedulerRequest();
    // The capture starts after the import, so only warnings of the back translation are counted.
    LogCaptureGuard const log;
    transformation.setSchedulerResponse(request, scheduleInSeries(request));
    ASSERT_TRUE(transformation.isResponseAvailable());
    Response const response = transformation.getResponse();
    // The step's operations are merged into one entry from the first start to the last end: 100 +
    // 300 + 3600 + 120 = 4120.
    EXPECT_EQ((std::vector<Step>{{"L1", "S1", "T", 100, 4120}}), stepsOf(response));
    EXPECT_EQ(7u, response.m_statistics.m_nmbEvaluatedMoves);
    EXPECT_TRUE(response.m_schedulerRequest == request);
    EXPECT_EQ(29u, response.m_computationDateTime.size());
    EXPECT_TRUE(warnings(log.capture).empty());
}

// The sort keys are compared as text and the start time plays no part. Tool A comes before B
// although its step starts third, and within L1 on B, S10 comes before S2 although it runs after
// it.
TEST(ZqBackTranslation, StepsOrderedByToolThenLotThenStep) {
    Request fab;
    fab.tools = {tool("B", "parent", "singlewaferserial"), tool("A", "parent", "singlewaferserial")};
    // The route lets S10 follow S2, so each of the two lots yields two steps; L2 changes from tool
    // A to B between them.
    fab.routes = {route("S2", "S10")};
    fab.lots = {lot("L1", "S2", "Wait"), lot("L2", "S2", "Wait")};
    fab.processabilities = {processability("L1", "S2", "B"), processability("L1", "S10", "B"),
                            processability("L2", "S2", "A"), processability("L2", "S10", "B")};
    Transformation transformation;
    transformation.setRequest(Parameters(), fab);
    scheduler::Request const request = transformation.getSchedulerRequest();
    transformation.setSchedulerResponse(request, scheduleInSeries(request));
    // In series: L1 S2 100-1840, L1 S10 1840-3580, L2 S2 3580-5320, L2 S10 5320-7060.
    EXPECT_EQ((std::vector<Step>{{"L2", "S2", "A", 3580, 5320},
                                 {"L1", "S10", "B", 1840, 3580},
                                 {"L1", "S2", "B", 100, 1840},
                                 {"L2", "S10", "B", 5320, 7060}}),
              stepsOf(transformation.getResponse()));
}

TEST(ZqBackTranslation, EmptyIntervalWarnsAndIsWritten) {
    Request fab = chamberLot();
    fab.tools = {tool("T", "parent", "singlewaferserial")};
    // With both times zero the step starts and ends at 100. It has to appear in the response all
    // the same, with one warning naming the lot, the step and the tool.
    fab.processabilities = {processability("L1", "S1", "T", {{"PTime", "PT0S"}, {"CTime", "PT0S"}})};
    Transformation transformation;
    transformation.setRequest(Parameters(), fab);
    scheduler::Request const request = transformation.getSchedulerRequest();
    LogCaptureGuard const log;
    transformation.setSchedulerResponse(request, scheduleInSeries(request));
    EXPECT_EQ((std::vector<Step>{{"L1", "S1", "T", 100, 100}}), stepsOf(transformation.getResponse()));
    EXPECT_EQ(Strings{"Detected an OutputLotRouteStep that has an empty time interval (LotID: L1, RouteStepID: S1, "
                      "ToolID: T)"},
              warnings(log.capture));
}

TEST(ZqBackTranslation, IgnoredSchedulesDropTheKeptOne) {
    Transformation transformation;
    transformation.setRequest(Parameters(), chamberLot());
    scheduler::Request const request = transformation.getSchedulerRequest();
    // Puts an accepted response in place before each case. Without it, a false answer afterwards
    // could come from the previous case and would not prove that this schedule dropped anything. A
    // failing ASSERT_TRUE leaves only the lambda, not the test.
    auto const keep = [&] {
        transformation.setSchedulerResponse(request, scheduleInSeries(request));
        ASSERT_TRUE(transformation.isResponseAvailable());
    };

    keep();
    transformation.setSchedulerResponse(request, scheduleInSeries(request, 0));
    EXPECT_FALSE(transformation.isResponseAvailable());
    // Asking for a response when none is kept throws instead of giving an empty one.
    EXPECT_THROW(transformation.getResponse(), Exception);

    // A partial schedule of a later run, after a construction completed.
    keep();
    scheduler::Response partial = scheduleInSeries(request);
    // The construction count is still 1 here, so the type alone makes this schedule ignored.
    partial.m_type = scheduler::ResponseType::Incomplete;
    transformation.setSchedulerResponse(request, partial);
    EXPECT_FALSE(transformation.isResponseAvailable());

    keep();
    scheduler::Request edited = request;
    // The schedule fits the edited request, so it is the difference from the imported scenario
    // that makes it ignored. A single changed duration is enough.
    edited.m_scenario.m_jobs[0].m_operations[1].m_processingDuration = base::Duration(1);
    transformation.setSchedulerResponse(edited, scheduleInSeries(edited));
    EXPECT_FALSE(transformation.isResponseAvailable());

    keep();
    scheduler::Request removed = request;
    // A scenario without jobs differs as well, and its empty schedule must not pass as a valid
    // result.
    removed.m_scenario.m_jobs.clear();
    transformation.setSchedulerResponse(removed, scheduleInSeries(removed));
    EXPECT_FALSE(transformation.isResponseAvailable());
}

// Only the scenario has to match the import. The random seed, hill climbing and the objective may
// change between import and schedule, and the response then carries the request that was really
// scheduled, not the one first built.
TEST(ZqBackTranslation, OtherParametersAndObjectiveAreAcceptedAndCarried) {
    Transformation transformation;
    transformation.setRequest(Parameters(), chamberLot());
    scheduler::Request changed = transformation.getSchedulerRequest();
    changed.m_parameters.m_randomSeed = 42;
    changed.m_parameters.m_performHillClimbing = true;
    changed.m_objectiveFunction.m_makespan = scheduler::CriterionImpact{3, 1.0};
    transformation.setSchedulerResponse(changed, scheduleInSeries(changed));
    ASSERT_TRUE(transformation.isResponseAvailable());
    EXPECT_EQ(42u, transformation.getResponse().m_schedulerRequest.m_parameters.m_randomSeed);
    EXPECT_TRUE(transformation.getResponse().m_schedulerRequest == changed);
}

// The same lot and the same kind of schedule are accepted under the other models used here, so the
// model is the reason. The schedule is dropped without an exception.
TEST(ZqBackTranslation, AcademicSchedulesAreAlwaysIgnored) {
    Transformation transformation;
    transformation.setRequest(parametersOf(Model::AcademicComplexJobShops), chamberLot());
    scheduler::Request const request = transformation.getSchedulerRequest();
    transformation.setSchedulerResponse(request, scheduleInSeries(request));
    EXPECT_FALSE(transformation.isResponseAvailable());
}

TEST(ZqBackTranslation, FailingSecondImportKeepsTheFirstWithItsResponse) {
    Transformation transformation;
    transformation.setRequest(Parameters(), chamberLot());
    scheduler::Request const request = transformation.getSchedulerRequest();
    transformation.setSchedulerResponse(request, scheduleInSeries(request));
    Request broken = chamberLot();
    // A lot without wafers makes the import throw. The import must therefore leave the earlier
    // request and its response untouched until it has succeeded; replacing them piece by piece
    // would lose both here.
    broken.lots[0].m_wafersCount = 0;
    EXPECT_THROW(transformation.setRequest(Parameters(), broken), Exception);
    ASSERT_TRUE(transformation.isResponseAvailable());
    EXPECT_EQ(1u, transformation.getResponse().m_outputLotRouteSteps.size());
    EXPECT_TRUE(transformation.getSchedulerRequest() == request);
}

}  // namespace
