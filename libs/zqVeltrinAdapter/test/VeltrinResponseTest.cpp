/*
 * Checks the way back from a scheduler response to the site's solution: the indicators, the joined
 * steps, the setups and the files written. A test builds a request in memory, lets
 * TransformationImpl translate it, fabricates a response for the resulting scheduler request and
 * passes both to setSchedulerResponse before it reads getResponse. Giving back the built request
 * matters, because a response for another scenario is dropped. Later tests skip the translation
 * and write a solution made by hand, or go through the Transformation facade, which needs
 * setRequest first. Times are seconds after at(0), which is 2020-08-17 06:00 UTC.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "SiteFixture.h"
#include "base/archive/persistence.h"
#include "SiteRows.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"
#include "testSupport/ScopedTimeZone.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// The index refers to the operations of the job in the scheduler request, and the interval is
// given in seconds after at(0).
scheduler::ScheduledOperation scheduled(unsigned a_originalIndex, int a_begin, int a_end) {
    scheduler::ScheduledOperation operation;
    operation.m_originalIndex = a_originalIndex;
    operation.m_processingInterval = base::Interval(at(a_begin), at(a_end));
    return operation;
}

// A constructed response placing each job's first chain: A from a_begin for
// its processing duration, B right after it; each for a_partSeconds instead
// when that is given.
scheduler::Response responseFor(scheduler::Request const& a_request, std::vector<int> const& a_begins,
                                boost::optional<int> a_partSeconds = boost::none) {
    scheduler::Response response;
    // Initial together with one constructed solution is enough for the adapter to accept the
    // response as completed.
    response.m_type = scheduler::ResponseType::Initial;
    response.m_statistics.m_nmbConstructedSolutions = 1;
    for (std::size_t job = 0; job < a_request.m_scenario.m_jobs.size(); ++job) {
        auto const& operations = a_request.m_scenario.m_jobs[job].m_operations;
        // Throws if there are fewer begins than jobs, so a test that adds a lot must add a begin
        // as well.
        int const begin = a_begins.at(job);
        // Operations 1 and 2 are the two parts that take time. With a_partSeconds of 60 and a
        // begin of 0 they run from 0 to 60 and from 60 to 120, whatever the request says.
        int const middle = begin + a_partSeconds.value_or(operations[1].m_processingDuration.getSeconds());
        int const end = middle + a_partSeconds.value_or(operations[2].m_processingDuration.getSeconds());
        scheduler::ScheduledJob scheduledJob;
        // The first and the last operation take no time and only mark the begin and the end of the
        // job. The last one is found from the size, because a job with several chains has further
        // operations in between.
        scheduledJob.m_operations = {scheduled(0, begin, begin), scheduled(1, begin, middle),
                                     scheduled(2, middle, end),
                                     scheduled(static_cast<unsigned>(operations.size() - 1), end, end)};
        response.m_jobs.push_back(scheduledJob);
    }
    // One default entry for each target of the request, in the same order; tests that care about a
    // target overwrite its entry.
    response.m_targetSatisfactions.resize(a_request.m_scenario.m_targetDemand.m_targets.size());
    return response;
}

// The cycle time runs from the start of the lot's operation, not from the start of processing:
// 08:00 to 10:00 is 7200 s, and divided by the shortest duration of 1800 s it gives 4.
TEST(VeltrinResponse, XFactorRelatesCycleTimeToTheShortestDuration) {
    Request request = oneLotSite();
    // Moves the end of the horizon to 14:00. With the usual three hours it would be 09:00, and the
    // step from 09:30 to 10:00 would count no move.
    request.m_configuration.m_movesWindow = seconds(8 * 3600);
    request.m_lots[0].m_wafersCount = 1;
    request.m_lots[0].m_operationStartDateTime = at(7200);  // 08:00
    // A lot takes (wafers - 1) times the first value plus the second, so a single wafer takes 0 *
    // 1800 + 1800 = 1800 s.
    request.m_processabilities[0] = processability("L1", "X", 1800, 1800);
    TransformationImpl impl(request);
    // Scheduled 09:30 to 10:00; the shortest duration is 30 min.
    impl.setSchedulerResponse(impl.getSchedulerRequest(), responseFor(impl.getSchedulerRequest(), {12600}));
    ASSERT_TRUE(impl.isResponseAvailable());
    Response const response = impl.getResponse();
    EXPECT_DOUBLE_EQ(response.m_scheduleIndicators.xFactor, 4.0);
    EXPECT_DOUBLE_EQ(response.m_utopianIndicators.xFactor, 1.0);
    EXPECT_DOUBLE_EQ(response.m_scheduleIndicators.numberOfMoves, 1.0);
    EXPECT_DOUBLE_EQ(response.m_scheduleIndicators.weightedNumberOfMoves, 2.0);
    EXPECT_EQ(response.m_scheduleIndicators.targetSatisfactionIndicator, 0.0);
}

// Moves are shared out by time and not by finished wafers: the step runs from 10050 to 11550 and
// the horizon ends at 10800, so 25 * 750 / 1500 = 12.5.
TEST(VeltrinResponse, MovesCountTheShareInsideTheHorizon) {
    Request request = oneLotSite();
    request.m_processabilities[0] = processability("L1", "X", 60, 60);
    TransformationImpl impl(request);
    // 25 x 60 s = 1500 s from 3 h - 750 s: half of it inside the horizon.
    impl.setSchedulerResponse(impl.getSchedulerRequest(), responseFor(impl.getSchedulerRequest(), {10800 - 750}));
    EXPECT_DOUBLE_EQ(impl.getResponse().m_scheduleIndicators.numberOfMoves, 12.5);
}

// L1 takes no time, and a ratio to its shortest duration would divide by zero. It has to be
// skipped with a warning, so that the mean over the other lots stays finite.
TEST(VeltrinResponse, AZeroShortestDurationIsLeftOutOfTheXFactor) {
    Request request = oneLotSite();
    request.m_lots.push_back(lot("L2", 1, "M1"));
    request.m_processabilities = {processability("L1", "X", 0, 0), processability("L2", "X", 60, 60)};
    // Makes the cycle of L2 begin with its processing. It ends 60 s later, which equals its
    // shortest duration and gives the factor 1.
    request.m_lots[1].m_operationStartDateTime = at(0);
    TransformationImpl impl(request);
    testSupport::LogCapture capture;
    impl.setSchedulerResponse(impl.getSchedulerRequest(), responseFor(impl.getSchedulerRequest(), {0, 0}));
    Indicators const indicators = impl.getResponse().m_scheduleIndicators;
    EXPECT_TRUE(std::isfinite(indicators.xFactor));
    EXPECT_TRUE(std::isfinite(impl.getResponse().m_utopianIndicators.xFactor));
    EXPECT_DOUBLE_EQ(indicators.xFactor, 1.0);  // L2 alone: 60 s of 60 s
    EXPECT_EQ(countStartingWith(messages(capture, Severity::warning), "LotID: L1, RouteStepID: S1 ToolID: X has a "
                                                                      "shortest duration of 0 seconds"),
              1u);
}

TEST(VeltrinResponse, TheLongestCycleLeavesTheShortestDurationFinite) {
    // From release 0 (no origin, no report time) the utopian interval ends at
    // the shortest duration's start value, 2147483646 s, the longest cycle
    // that the translation takes (an infinite one is refused).
    Request request = oneLotSite();
    // A DateTime without a value takes away the origin, from which the release would otherwise be
    // set.
    request.m_configuration.m_originOfTheSchedule = DateTime();
    request.m_lots[0].m_wafersCount = 1;
    request.m_processabilities[0] = processability("L1", "X", 60, base::Duration::INFINITE_SECONDS - 1);
    TransformationImpl impl(request);
    // The last argument makes each part 60 s long. The schedule stays short that way, and only the
    // utopian end, computed from the processability, comes near the limit.
    impl.setSchedulerResponse(impl.getSchedulerRequest(), responseFor(impl.getSchedulerRequest(), {0}, 60));
    // One wafer, times the share of its utopian interval that lies in the horizon of three hours,
    // 10800 s.
    EXPECT_DOUBLE_EQ(impl.getResponse().m_utopianIndicators.numberOfMoves, 1.0 * 10800 / 2147483646);
}

// The utopian end of a lot whose shortest cycle does not end before the
// infinite point would overflow: the translation refuses such a lot, naming
// its rows.
TEST(VeltrinResponse, ACycleThatOverflowsTheUtopianEndIsRefusedNamingItsRows) {
    SiteDirectory const site;
    std::string processabilities = SiteDirectory::read("input/plan/processabilities.csv");
    // Both tools get the long cycle. If one kept its 300 s, the shortest processing of L1 would
    // still be short and nothing would be refused.
    for (std::string const tool : {"T1", "T2"}) {
        std::string const row = "L1;S1;" + tool + ";RG1;60;300;";
        // If the row is not in the file, find returns npos and replace throws std::out_of_range.
        // This is outside the try block, so a changed fixture is not mistaken for the refusal.
        processabilities.replace(processabilities.find(row), row.size(), "L1;S1;" + tool + ";RG1;60;2000000000;");
    }
    SiteDirectory::write("input/plan/processabilities.csv", processabilities);
    testSupport::LogCapture capture;
    try {
        TransformationImpl impl(read("site.cfg"));
        // Reached when neither the read nor the translation throws; without it the test would pass
        // with no check made.
        ADD_FAILURE() << "no exception";
    } catch (Exception const& exception) {
        // The 25 wafers take 24 * 60 + 2000000000 = 2000001440 s, while only 549839647 s lie
        // between the release and the last point in time. The message names each place that a
        // number comes from: the origin, the wafer count and the two times.
        std::string const expected =
            "Lot L1 cannot end before the infinitely late point in time 2038-01-19T03:14:07: released at "
            "2020-08-17T06:00:00, its shortest processing takes 2000001440 s (file \"site.cfg\", line 3, key "
            "\"ORIGIN_OF_THE_SCHEDULE\", value \"2020-08-17T06:00:00\") (file \"input/lots.csv\", line 2, column "
            "\"WafersCount\", value \"25\") (file \"input/plan/processabilities.csv\", line 2, column \"PTime\", "
            "value \"60\", column \"CTime\", value \"2000000000\")";
        EXPECT_EQ(exception.what(), expected);
        // The refusal must also be in the log, exactly once, with the same text after its prefix.
        EXPECT_EQ(countStartingWith(messages(capture, Severity::error), "Exception thrown: " + expected), 1u);
    }
}

// A weight alpha and the utopian target satisfaction expected for it.
struct AlphaCase {
    // A friend found by argument-dependent lookup; GoogleTest uses it to print the parameter of a
    // failed case.
    friend std::ostream& operator<<(std::ostream& a_stream, AlphaCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    double alpha;
    double indicator;
};

class VeltrinResponseTargets : public ::testing::TestWithParam<AlphaCase> {};

// Target A belongs to a lot that is not in the request and stays at 25 of 100, a ratio of 0.25. B
// would reach 15 of 10 and is capped at 1. Alpha decides how the two ratios are combined.
TEST_P(VeltrinResponseTargets, UtopianSatisfactionFollowsAlpha) {
    using Type = InputProductionTarget::ProductionTargetType;
    Request request = oneLotSite();
    request.m_lots.push_back(lot("L2", 5, "M1"));
    request.m_processabilities.push_back(processability("L2", "X", 60, 300));
    request.m_configuration.m_alphaForTargetSatisfactionIndicator = GetParam().alpha;
    // Ratios 25 / 100 and (10 + 5 moves of L2) / 10, capped at 1.
    request.m_productionTargets = {target(Type::F, "A", 100, 25, "L9"), target(Type::F, "B", 10, 10, "L2")};
    TransformationImpl impl(request);
    scheduler::Response response = responseFor(impl.getSchedulerRequest(), {0, 1740});
    // The schedule's own satisfaction is taken from the response as it stands. 0.75 matches
    // neither utopian value, so a mix-up of the two would show.
    response.m_indicators.m_overallTargetSatisfaction = 0.75;
    // Entries belong to targets by position, so index 1 is B. Its volume has to reappear in the
    // output row of B below.
    response.m_targetSatisfactions[1].m_scheduledVolume = 5.0;
    response.m_targetSatisfactions[1].m_completionRate = 1.0;
    impl.setSchedulerResponse(impl.getSchedulerRequest(), response);
    Response const translated = impl.getResponse();
    EXPECT_DOUBLE_EQ(translated.m_utopianIndicators.targetSatisfactionIndicator, GetParam().indicator);
    EXPECT_EQ(translated.m_scheduleIndicators.targetSatisfactionIndicator, 0.75);
    // Stops the test here if the size is wrong, as the next lines index into the list.
    ASSERT_EQ(translated.m_outputProductionTargetList.size(), 2u);
    EXPECT_EQ(translated.m_outputProductionTargetList[1].m_productionTargetID, "B");
    EXPECT_EQ(translated.m_outputProductionTargetList[1].m_targetVolume, 10.0);
    EXPECT_EQ(translated.m_outputProductionTargetList[1].m_scheduledVolume, 5.0);
}

// For the ratios 0.25 and 1, alpha 0 gives 0.5, the square root of their product, and alpha 1
// gives 0.625, their mean.
INSTANTIATE_TEST_SUITE_P(VeltrinResponse, VeltrinResponseTargets,
                         ::testing::Values(AlphaCase{"Product", 0.0, 0.5}, AlphaCase{"Sum", 1.0, 0.625}),
                         [](auto const& a_info) { return a_info.param.name; });

// The parts of a lot on one tool become one output step, even with a pause between them. The steps
// are then sorted by the tool's name as text and, on the same tool, by start.
TEST(VeltrinResponse, StepsJoinPerToolAndSortByToolThenStart) {
    Request request = siteRequest();
    request.m_tools = {tool("T2"), tool("T10")};
    request.m_masks = {mask("M1")};
    request.m_lots = {lot("L1", 1, "M1"), lot("L2", 1, "M1"), lot("L3", 1, "M1")};
    request.m_processabilities = {processability("L1", "T2", 1800, 3600), processability("L2", "T10", 60, 60),
                                  processability("L3", "T2", 60, 60)};
    TransformationImpl impl(request);
    // The begins are in the order of the lots. The one for L1 is only a placeholder, since its
    // operations are replaced next.
    scheduler::Response response = responseFor(impl.getSchedulerRequest(), {0, 0, 900});
    // L1: A 10:00-10:30 and B 10:40-11:00 join into one step.
    response.m_jobs[0].m_operations = {scheduled(0, 14400, 14400), scheduled(1, 14400, 16200),
                                       scheduled(2, 16800, 18000), scheduled(3, 18000, 18000)};
    impl.setSchedulerResponse(impl.getSchedulerRequest(), response);
    auto const steps = impl.getResponse().m_outputLotRouteStepCompleteList;
    ASSERT_EQ(steps.size(), 3u);
    // T10 comes before T2 because names are compared character by character, and '1' is less than
    // '2'.
    EXPECT_EQ(steps[0].m_toolID, "T10");
    // On T2, L3 starts at 900 and L1 at 14400, so L3 comes first although its lot is listed later.
    EXPECT_EQ(steps[1].m_lotRouteStepID.m_lotID, "L3");
    EXPECT_EQ(steps[2].m_lotRouteStepID.m_lotID, "L1");
    EXPECT_EQ(steps[2].m_startDateTime.get(), at(14400));
    // The end of the second part. The pause from 16200 to 16800 lies inside the joined step.
    EXPECT_EQ(steps[2].m_endDateTime.get(), at(18000));
    EXPECT_FALSE(steps[2].m_isFrozen);
    // The horizon ends at 09:00: L1 starts after it.
    EXPECT_EQ(impl.getResponse().m_outputLotRouteStepWithinHorizonList.size(), 2u);
}

// The end of the horizon is treated differently for steps and setups: a step that starts exactly
// then is outside, whereas a setup that starts then is still listed.
TEST(VeltrinResponse, TheHorizonEndBoundsStepsAndSetups) {
    Request request = siteRequest();
    request.m_configuration.m_movesWindow = seconds(6 * 3600);  // until 12:00
    request.m_tools = {tool("X")};
    request.m_masks = {mask("M1")};
    request.m_lots = {lot("L1", 1, "M1"), lot("L2", 1, "M1")};
    request.m_processabilities = {processability("L1", "X", 60, 60, "A"), processability("L2", "X", 60, 60, "B")};
    request.m_changeoverTimes = {changeover("HW", "A", "B", 60), changeover("HW", "B", "A", 60)};
    TransformationImpl impl(request);
    int const noon = 6 * 3600;
    // Each lot has one wafer of 60 s, so L1 ends at noon and L2 starts at noon.
    scheduler::Response response = responseFor(impl.getSchedulerRequest(), {noon - 60, noon});
    scheduler::ScheduledSetupInterval atNoon;
    // Resources are numbered with the tools first and the masks after them. With one tool, 0 is
    // the tool X and 1 is the mask M1.
    atNoon.m_resourceIndex = 0;
    atNoon.m_interval = base::Interval(at(noon), at(noon + 60));
    // Indexes into the setup families of the scheduler request. The output turns 0 and 1 into "HW
    // - A" and "HW - B".
    atNoon.m_precedingFamilyIndex = 0;
    atNoon.m_succeedingFamilyIndex = 1;
    // A copy of the same changeover one minute later, after the horizon, which has to be left out
    // of the output.
    scheduler::ScheduledSetupInterval late = atNoon;
    late.m_interval = base::Interval(at(noon + 60), at(noon + 120));
    scheduler::ScheduledSetupInterval transfer = atNoon;
    // The same interval on the mask. The index of the resource alone decides that it is listed as
    // a mask transfer and not as a tool changeover.
    transfer.m_resourceIndex = 1;
    response.m_setupIntervals = {atNoon, late, transfer};
    impl.setSchedulerResponse(impl.getSchedulerRequest(), response);
    Response const translated = impl.getResponse();
    EXPECT_EQ(translated.m_outputLotRouteStepCompleteList.size(), 2u);
    ASSERT_EQ(translated.m_outputLotRouteStepWithinHorizonList.size(), 1u);
    EXPECT_EQ(translated.m_outputLotRouteStepWithinHorizonList[0].m_lotRouteStepID.m_lotID, "L1");
    ASSERT_EQ(translated.m_outputToolChangeoverList.size(), 1u);
    EXPECT_EQ(translated.m_outputToolChangeoverList[0].m_resource, "X");
    EXPECT_EQ(translated.m_outputToolChangeoverList[0].m_from, "HW - A");
    EXPECT_EQ(translated.m_outputToolChangeoverList[0].m_to, "HW - B");
    EXPECT_EQ(translated.m_outputToolChangeoverList[0].m_duration, seconds(60));
    ASSERT_EQ(translated.m_outputMaskTransferList.size(), 1u);
    EXPECT_EQ(translated.m_outputMaskTransferList[0].m_resource, "M1");
}

// A step without duration is still part of the schedule, so it stays in the list, and its moves
// are 0 rather than the result of a division by its length.
TEST(VeltrinResponse, EmptyStepsAreWarnedAboutAndKept) {
    Request request = oneLotSite();
    request.m_processabilities[0] = processability("L1", "X", 0, 0);
    request.m_origins.m_lots = RowOrigins{"input/lots.csv", {2}};  // the warning names the lot's row
    TransformationImpl impl(request);
    // Opened after the construction, so that it holds just the messages from translating the
    // response.
    testSupport::LogCapture capture;
    impl.setSchedulerResponse(impl.getSchedulerRequest(), responseFor(impl.getSchedulerRequest(), {0}));
    EXPECT_EQ(impl.getResponse().m_outputLotRouteStepCompleteList.size(), 1u);
    EXPECT_EQ(impl.getResponse().m_scheduleIndicators.numberOfMoves, 0.0);
    auto const warnings = messages(capture, Severity::warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Detected an OutputLotRouteStep that has an empty time interval (LotID: L1, "
                        "RouteStepID: S1, ToolID: X) (file \"input/lots.csv\", line 2)"),
              warnings.end())
        << testing::PrintToString(warnings);
}

// A response that is not accepted also discards the one stored before. Each refused call therefore
// follows an accepted one, or the final check would prove nothing.
TEST(VeltrinResponse, OnlyCompletedResponsesOfTheBuiltScenarioAreKept) {
    Request request = oneLotSite();
    request.m_frozenLots = {};
    TransformationImpl impl(request);
    scheduler::Request const& built = impl.getSchedulerRequest();
    scheduler::Request otherParameters = built;
    // The parameters are not part of the scenario. A response computed with another seed still
    // fits the jobs and is kept.
    otherParameters.m_parameters.m_randomSeed = 99;
    impl.setSchedulerResponse(otherParameters, responseFor(built, {0}));
    EXPECT_TRUE(impl.isResponseAvailable());

    scheduler::Response incomplete = responseFor(built, {0});
    // Without a constructed solution there is no schedule to translate, even though the response
    // has jobs.
    incomplete.m_statistics.m_nmbConstructedSolutions = 0;
    impl.setSchedulerResponse(built, incomplete);
    EXPECT_FALSE(impl.isResponseAvailable());

    // A partial schedule of a later run, after a construction completed.
    impl.setSchedulerResponse(built, responseFor(built, {0}));
    scheduler::Response partial = responseFor(built, {0});
    partial.m_type = scheduler::ResponseType::Incomplete;
    impl.setSchedulerResponse(built, partial);
    EXPECT_FALSE(impl.isResponseAvailable());

    impl.setSchedulerResponse(built, responseFor(built, {0}));
    scheduler::Request otherScenario = built;
    // A changed weight is enough to make the scenario another one, although the jobs and
    // operations still match by position.
    otherScenario.m_scenario.m_jobs[0].m_weight = 7.0;
    impl.setSchedulerResponse(otherScenario, responseFor(built, {0}));
    EXPECT_FALSE(impl.isResponseAvailable());
}

// The old response must not survive a failed translation: after the exception a caller would
// otherwise read results that belong to an earlier run.
TEST(VeltrinResponse, AFailingTranslationLeavesNoResponse) {
    Request request = oneLotSite();
    TransformationImpl impl(request);
    scheduler::Request const& built = impl.getSchedulerRequest();
    impl.setSchedulerResponse(built, responseFor(built, {0}));
    ASSERT_TRUE(impl.isResponseAvailable());
    scheduler::Response broken = responseFor(built, {0});
    // The job has fewer operations than that, so the lookup by original index has to fail.
    broken.m_jobs[0].m_operations[1].m_originalIndex = 17;  // no such operation
    EXPECT_ANY_THROW(impl.setSchedulerResponse(built, broken));
    EXPECT_FALSE(impl.isResponseAvailable());
}

// The tolerance is relative and tiny. The next double after 1, about 2.2e-16 away, is equal, while
// a difference of about 1e-15 is not. Zero leaves no room at all, so even 1e-320 differs from it.
TEST(VeltrinResponse, IndicatorsCompareWithinTheModelsTolerance) {
    Indicators lhs;
    Indicators rhs;
    EXPECT_EQ(lhs, rhs);  // both xFactor at the largest double
    lhs.numberOfMoves = 1.0;
    rhs.numberOfMoves = std::nextafter(1.0, 2.0);
    EXPECT_EQ(lhs, rhs);
    rhs.numberOfMoves = 1.000000000000001;
    EXPECT_NE(lhs, rhs);
    lhs.numberOfMoves = 0.0;
    rhs.numberOfMoves = 1e-320;
    EXPECT_NE(lhs, rhs);
    EXPECT_EQ(Response().m_scheduleIndicators.toString(),
              "numberOfMoves: 0 targetSatisfactionIndicator: 0 xFactor: 1.79769e+308 weightedNumberOfMoves: 0");
}

// A hand-built solution of every kind of record.
Response handBuiltResponse() {
    // Filled directly, without a translation, so the file tests do not depend on how steps or
    // indicators are computed.
    Response response;
    // A fixed text in place of the current time; the comparison with a stored file would fail on
    // every run otherwise.
    response.m_computationDateTime = "2020-08-17T14:03:05.123+02:00";
    OutputLotRouteStep step;
    // The ampersand and the angle bracket cannot stand as they are in XML, so the file shows
    // whether identifiers are escaped.
    step.m_lotRouteStepID = LotRouteStepID("L&1", "S<1");
    step.m_waferCount = 25;
    step.m_priority = 3;
    step.m_priorityClass = InputLot::LotPriorityClass::High_PIT;
    step.m_operationStartDateTime = at(-3600);
    step.m_toolID = "T1";
    step.m_maskID = "M1";
    step.m_startDateTime = at(21600);  // 12:00 UTC
    step.m_endDateTime = at(23340);
    // Copied after the common fields are set. Only the identifier, the missing priority class and
    // the frozen mark differ from the other step.
    OutputLotRouteStep frozenStep = step;
    frozenStep.m_lotRouteStepID = LotRouteStepID("L2", "S1");
    frozenStep.m_priorityClass = boost::none;
    frozenStep.m_isFrozen = true;
    response.m_outputLotRouteStepCompleteList = {frozenStep, step};
    response.m_outputLotRouteStepWithinHorizonList = {frozenStep};
    OutputSetupInterval changeover;
    changeover.m_resource = "T1";
    changeover.m_from = "HW - A";
    changeover.m_to = "HW - B";
    changeover.m_startDate = at(21000);
    changeover.m_duration = seconds(90);
    response.m_outputToolChangeoverList = {changeover};
    response.m_scheduleIndicators = Indicators{2.5, 30.0, 25.0, 0.5};
    response.m_statistics.m_nmbConstructedSolutions = 1;
    response.m_statistics.m_completedComputation = true;
    response.m_statistics.m_elapsedSeconds = 1.5;
    return response;
}

// The file is compared byte for byte, so a deliberate change of the format needs a new golden file
// as well.
TEST(VeltrinResponse, TheSolutionFileMatchesItsGoldenForm) {
    SiteDirectory site(false);
    std::string const golden = SiteDirectory::read(fs::path(TEST_DATA_DIR) / "Solution.golden.xml");
    // The same bytes are expected in both zones, so the times in the file must not depend on the
    // local zone. The second pass also replaces an existing file.
    for (char const* const zone : {"UTC", "Asia/Kolkata"}) {
        ::testSupport::ScopedTimeZone const timeZone(zone);
        handBuiltResponse().writeSolution(".");
        EXPECT_EQ(SiteDirectory::read("Solution.xml"), golden) << zone;
    }
    std::vector<std::string> entries;
    for (fs::directory_iterator entry("."), end; entry != end; ++entry) {
        entries.push_back(entry->path().filename().string());
    }
    // The directory held nothing before, so a temporary file left behind by the save would show up
    // here.
    EXPECT_EQ(entries, std::vector<std::string>{"Solution.xml"});
}

// writeSolutionDocument has to give the same bytes as Boost's XML writer for getPropertyTree, so a
// change to one of them needs the matching change to the other.
TEST(VeltrinResponse, TheSolutionIsWrittenAsTheTreeWriterWritesItsTree) {
    // Texts that the writer escapes, a text of blanks only, an empty element
    // and empty lists.
    Response response = handBuiltResponse();
    response.m_computationDateTime.clear();
    response.m_outputMaskTransferList.clear();
    response.m_outputLotRouteStepWithinHorizonList.at(0).m_lotRouteStepID.m_lotID = "<L&\"1'>";
    // Boost writes the first blank of a text of blanks only as a character reference, which a
    // plain escaping of special characters would miss.
    response.m_outputLotRouteStepCompleteList.at(0).m_maskID = "   ";
    std::ostringstream expected;
    boost::property_tree::write_xml(expected, response.getPropertyTree(),
                                    boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
    std::ostringstream written;
    response.writeSolutionDocument(written);
    EXPECT_EQ(written.str(), expected.str());
    // Checks the escaped text itself, since two outputs that both lacked the lot would also be
    // equal.
    EXPECT_NE(written.str().find("&lt;L&amp;&quot;1&apos;&gt;"), std::string::npos);
}

// Two conventions meet in one response: the computation time is local and carries its offset,
// while the times of steps stay in UTC without one. In this zone 06:00 must therefore not turn
// into 11:30.
TEST(VeltrinResponse, ComputationTimeIsLocalWithItsOffset) {
    ::testSupport::ScopedTimeZone const timeZone("Asia/Kolkata");
    Request request = oneLotSite();
    TransformationImpl impl(request);
    impl.setSchedulerResponse(impl.getSchedulerRequest(), responseFor(impl.getSchedulerRequest(), {0}));
    std::string const computed = impl.getResponse().m_computationDateTime;
    // Guards the subtraction below, which would wrap around for a text of fewer than 6 characters.
    ASSERT_GE(computed.size(), 6u);
    EXPECT_EQ(computed.substr(computed.size() - 6), "+05:30");
    EXPECT_EQ(*DateTime::Translator().put_value(impl.getResponse().m_outputLotRouteStepCompleteList.at(0).m_startDateTime),
              "2020-08-17T06:00:00.000");
}

// Each writeResponse logs two infos, the directory and the indicators, so two calls give four.
TEST(VeltrinResponse, WriteResponseLogsAndReplacesBothFiles) {
    SiteDirectory site(false);
    fs::create_directory("out&put");
    Request request = oneLotSite();
    request.m_configuration.m_outputDataPath = "out&put";
    Transformation transformation;
    transformation.setRequest(request);
    // With a request but no response this does nothing and does not throw, which the empty
    // directory confirms.
    transformation.writeResponse();  // nothing stored yet
    EXPECT_TRUE(fs::is_empty("out&put"));
    scheduler::Request const built = transformation.getSchedulerRequest();
    transformation.setSchedulerResponse(built, responseFor(built, {0}));
    testSupport::LogCapture capture;
    transformation.writeResponse();
    transformation.writeResponse();
    EXPECT_TRUE(fs::is_regular_file("out&put/Solution.xml"));
    EXPECT_TRUE(fs::is_regular_file("out&put/CalvoraRequest.request.xml"));
    auto const infos = messages(capture, Severity::info);
    ASSERT_EQ(infos.size(), 4u);
    // The message has the ampersand of the path doubled, whereas the directory on disk has a
    // single one.
    EXPECT_EQ(infos[0], "Save \"out&&put\"");
    EXPECT_EQ(countStartingWith(infos, "Indicators of saved solution: numberOfMoves: 25 "), 2u);
}

// The request file is written again only if its content would change. That covers a file altered
// by someone else and a request with other parameters.
TEST(VeltrinResponse, AnUnchangedRequestFileIsNotWrittenAgain) {
    SiteDirectory site(false);
    fs::create_directory("out");
    Request request = oneLotSite();
    request.m_configuration.m_outputDataPath = "out";
    Transformation transformation;
    transformation.setRequest(request);
    scheduler::Request built = transformation.getSchedulerRequest();
    // The inode number tells whether the file was replaced. A save puts a new file in the place of
    // the old one, so an unchanged number means that nothing was written.
    auto const inode = [] {
        struct stat status {};
        ::stat("out/CalvoraRequest.request.xml", &status);
        return status.st_ino;
    };
    transformation.setSchedulerResponse(built, responseFor(built, {0}));
    transformation.writeResponse();
    auto const first = inode();
    transformation.writeResponse();
    EXPECT_EQ(inode(), first);  // the same request: the solution file alone
    // The request in memory is still the same, so the next call can notice the difference only by
    // looking at the file itself.
    SiteDirectory::write("out/CalvoraRequest.request.xml", "changed by hand");
    transformation.writeResponse();
    scheduler::Request stored;
    ::base::persistence::loadFromFile(L"out/CalvoraRequest.request.xml", stored);
    EXPECT_TRUE(stored == built);
    auto const rewritten = inode();
    // Only the parameters change, so the response is still accepted for the scenario, but the
    // stored request no longer matches and has to be replaced.
    built.m_parameters.m_maxNmbThreads += 1;  // another request of the same scenario
    transformation.setSchedulerResponse(built, responseFor(built, {0}));
    transformation.writeResponse();
    EXPECT_NE(inode(), rewritten);
    ::base::persistence::loadFromFile(L"out/CalvoraRequest.request.xml", stored);
    EXPECT_TRUE(stored == built);
}

// A directory with the name of the file makes the save fail without any need for special
// permissions.
TEST(VeltrinResponse, AFailingSaveNamesTheFileAndKeepsTheOldOne) {
    SiteDirectory site(false);
    fs::create_directory("Solution.xml");
    try {
        handBuiltResponse().writeSolution(".");
        FAIL() << "no exception";
    } catch (::base::Exception const& exception) {
        // The message names the target and not a temporary file, followed by the reason that the
        // system gives.
        EXPECT_EQ(std::string(exception.what()), "Cannot save './Solution.xml': Is a directory");
    }
    EXPECT_TRUE(fs::is_directory("Solution.xml"));
    std::size_t nmbEntries = 0;
    for (fs::directory_iterator entry("."), end; entry != end; ++entry) {
        ++nmbEntries;
    }
    // Just the directory made above.
    EXPECT_EQ(nmbEntries, 1u);  // no temporary file left
}

// Without a request the facade ignores a response silently, but reading or writing a result throws
// std::logic_error. Once a request is set, getResponse still throws until a response is stored.
TEST(VeltrinResponse, TheFacadeWithoutRequest) {
    Transformation transformation;
    EXPECT_FALSE(transformation.isResponseAvailable());
    transformation.setSchedulerResponse(scheduler::Request(), scheduler::Response());
    EXPECT_FALSE(transformation.isResponseAvailable());
    EXPECT_THROW(transformation.getResponse(), std::logic_error);
    EXPECT_THROW(transformation.writeResponse(), std::logic_error);
    transformation.setRequest(oneLotSite());
    EXPECT_THROW(transformation.getResponse(), std::logic_error);
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
