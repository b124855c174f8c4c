/*
 * Checks how a request of tools, lots, routes and processabilities turns into scheduler jobs.
 * Helper functions build a small request, translate() runs it through TransformationImpl under a
 * chosen model, and the tests read the jobs of the resulting scheduler request. operationsOf()
 * joins a job's operations with the operation assignment, which runs parallel to them, into
 * comparable Op values, so that a whole job can be written down as one expected list. Tests that
 * expect warnings start their log capture before translating and compare the full list of
 * messages, so an additional warning fails them as well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZqRequestBuilder.h"
#include "zqAdapter/TransformationImpl.h"

using namespace zqAdapter;
using namespace zqTest;
using Strings = std::vector<std::string>;
using Model = Parameters::Model;

namespace {

// Takes the request by value, so a test can go on using its own copy after the translation. Tests
// that name no model run with SimplifiedWithBatching.
TransformationImpl translate(Request a_request, Model a_model = Model::SimplifiedWithBatching) {
    Parameters parameters;
    parameters.model = a_model;
    return TransformationImpl(parameters, std::move(a_request));
}

// Returns a reference into a_impl. Called on a temporary translation it is valid only until the
// end of the full expression, which is why tests that keep the job copy it into a local variable
// or keep the TransformationImpl alive.
scheduler::Job const& onlyJob(TransformationImpl const& a_impl) {
    auto const& jobs = a_impl.getSchedulerRequest().m_scenario.m_jobs;
    EXPECT_EQ(1u, jobs.size());
    // EXPECT_EQ does not stop the test, so at() is what turns an empty job list into an exception
    // instead of an invalid access.
    return jobs.at(0);
}

// Per operation: duration, the demanded resources ("T", "T+" when acquired), the
// batch family (or -1) and the tool it is recorded under.
struct Op {
    int seconds;
    std::vector<std::string> demands;
    // Index of the family, not its key; an absent index becomes -1 so that Op can compare plain
    // integers.
    int batchFamily;
    std::string recordedUnder;

    bool operator==(Op const& a_other) const {
        return seconds == a_other.seconds && demands == a_other.demands && batchFamily == a_other.batchFamily &&
               recordedUnder == a_other.recordedUnder;
    }
};

// GoogleTest uses this operator to print both lists when a comparison of operations fails.
std::ostream& operator<<(std::ostream& a_stream, Op const& a_op) {
    a_stream << "{" << a_op.seconds << ", [";
    for (auto const& demand : a_op.demands) {
        a_stream << demand << " ";
    }
    return a_stream << "], " << a_op.batchFamily << ", " << a_op.recordedUnder << "}";
}

// Walks the operations of one job and the assignment entries of the same job in step: entry i of
// the assignment belongs to operation i. Resource indices are replaced by identifiers, so expected
// lists do not depend on the order in which the resources were created.
std::vector<Op> operationsOf(TransformationImpl const& a_impl, std::size_t a_job = 0) {
    auto const& scenario = a_impl.getSchedulerRequest().m_scenario;
    auto const& job = scenario.m_jobs.at(a_job);
    auto const& assignment = a_impl.getOperationAssignment().at(a_job);
    EXPECT_EQ(job.m_operations.size(), assignment.size());
    std::vector<Op> result;
    for (std::size_t i = 0; i < job.m_operations.size(); ++i) {
        auto const& operation = job.m_operations[i];
        // The tool comes from the assignment and the demands come from the scenario, so the two
        // may differ: an operation can be recorded under a boat while it demands the tube, or
        // demand nothing and still be recorded under a tool.
        Op op{operation.m_processingDuration.getSeconds(), {}, -1, assignment[i].m_toolID};
        for (auto const& demand : operation.m_resources) {
            op.demands.push_back(scenario.m_resources.at(demand.m_resourceIndex).m_identifier +
                                 (demand.m_acquire ? "+" : ""));
        }
        if (operation.m_batchFamilyIndex) {
            op.batchFamily = static_cast<int>(*operation.m_batchFamilyIndex);
        }
        result.push_back(op);
    }
    return result;
}

// Each route step is enclosed by two of these zero-length operations, which demand nothing and
// name no tool. A step with one processing operation therefore takes three places: start
// separator, processing, end separator.
Op const separator{0, {}, -1, ""};

// Initiation comes from StepStartDateTime (1000) and release from ReportRunDateTime (1500) while
// the lot waits. The request sets no due date, so the job must have none rather than a default
// one.
TEST(ZqJobs, LotFieldsOfAWaitingLot) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.lots = {lot("L1", "S1", "Wait",
                        {{"Priority", "3"}, {"StepStartDateTime", at(1000)}, {"ReportRunDateTime", at(1500)},
                         {"WafersCount", "7"}})};
    request.processabilities = {processability("L1", "S1", "T")};
    auto const impl = translate(request);
    scheduler::Job const& job = onlyJob(impl);
    EXPECT_EQ("L1", job.m_identifier);
    EXPECT_DOUBLE_EQ(3.0, job.m_weight);
    EXPECT_EQ(1000, job.m_initiationDate.getSeconds());
    EXPECT_EQ(1500, job.m_releaseDate.getSeconds());
    EXPECT_FALSE(job.m_dueDate);
    EXPECT_EQ(7u, job.m_nmbItems);
}

// For a running lot the release is ProcessStartDateTime, here 1200, and the later
// ReportRunDateTime of 5000 must not win.
TEST(ZqJobs, RunningLotIsReleasedWhenItsProcessingStarted) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.lots = {lot("L1", "S1", "Running",
                        {{"ToolID", "T"}, {"StepStartDateTime", at(1000)}, {"ProcessStartDateTime", at(1200)},
                         {"ReportRunDateTime", at(5000)}})};
    request.processabilities = {processability("L1", "S1", "T")};
    EXPECT_EQ(1200, onlyJob(translate(request)).m_releaseDate.getSeconds());
}

TEST(ZqJobs, SingleWaferDurationsAndSetupFamily) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.changeoverTimes = {changeover("H", "g0", "g", "PT1M")};
    request.lots = {lot("L1", "S1", "Wait"), lot("L2", "S1", "Wait", {{"WafersCount", "1"}})};
    request.processabilities = {processability("L1", "S1", "T"), processability("L2", "S1", "T")};
    auto const impl = translate(request);
    auto const& jobs = impl.getSchedulerRequest().m_scenario.m_jobs;
    // Operation 0 is the start separator, so index 1 is the processing. The lots differ only in
    // their wafer count: one wafer takes 300 s, and the other 1440 s of the first lot come from
    // its further wafers.
    EXPECT_EQ(1740, jobs[0].m_operations[1].m_processingDuration.getSeconds());
    EXPECT_EQ(300, jobs[1].m_operations[1].m_processingDuration.getSeconds());
    // The next line indexes the first demand, so a wrong count has to end the test here.
    ASSERT_EQ(1u, jobs[0].m_operations[1].m_resources.size());
    EXPECT_EQ(1u, jobs[0].m_operations[1].m_resources[0].m_setupFamilyIndex);
}

// One batch chamber with 300 s of loading and 120 s of unloading. The family key is a parameter
// because it decides about the batch family in the batching model.
Request chamberRequest(std::string const& a_familyKey) {
    Request request;
    request.tools = {tool("C", "parent", "batchsinglechamber",
                          {{"BatchLoadingTime", "PT300S"}, {"BatchUnloadingTime", "PT120S"}})};
    request.lots = {lot("L1", "S1", "Wait")};
    request.processabilities = {processability("L1", "S1", "C", {{"FamilyKey", a_familyKey}})};
    return request;
}

// The detailed model keeps loading, processing and unloading apart, and only the processing
// occupies the chamber. The batching model merges them into 300 + 3600 + 120 = 4020 s that occupy
// the chamber throughout, and only there does family F appear as batch family 0.
TEST(ZqJobs, BatchChamber) {
    EXPECT_EQ((std::vector<Op>{separator, {300, {}, -1, "C"}, {3600, {"C"}, -1, "C"}, {120, {}, -1, "C"}, separator}),
              operationsOf(translate(chamberRequest("F"), Model::DetailedWithoutBatching)));
    EXPECT_EQ((std::vector<Op>{separator, {4020, {"C"}, 0, "C"}, separator}),
              operationsOf(translate(chamberRequest("F"))));
    // Anonymised: 4020 s become 20 units, the tool "Machine 0".
    EXPECT_EQ((std::vector<Op>{separator, {20, {"Machine 0"}, -1, "C"}, separator}),
              operationsOf(translate(chamberRequest(""), Model::AcademicComplexJobShops)));
}

TEST(ZqJobs, ZeroBatchTimeWarns) {
    Request request = chamberRequest("F");
    // The builder's processability has a batch time of its own, so it has to be overwritten after
    // the request is built.
    request.processabilities[0].m_batchProcessingTime = Duration();
    LogCaptureGuard const log;
    translate(request);
    EXPECT_EQ(Strings{"BatchProcessingTime is zero for processability LotID: L1, RouteStepID: S1 ToolID: C"},
              warnings(log.capture));
}

// The tools form a tree: tube T and robot R belong to furnace F, and boat B belongs to tube T. The
// lot's processability names the boat, so the translation has to climb from B to find the tube and
// the robot.
Request furnaceRequest(std::string const& a_familyKey) {
    Request request;
    Attributes const times = {{"BatchLoadingTime", "PT600S"}, {"BatchUnloadingTime", "PT300S"},
                              {"BoatCoolingTime", "PT900S"}};
    request.tools = {tool("F", "parent", "batchonetube", times), tool("T", "tube", "batchonetube", times),
                     tool("B", "boat", "batchonetube", times), tool("R", "robot", "batchonetube", times)};
    // The parents are set by position, so these indices must follow the order of the tools above:
    // 1 is the tube, 2 the boat and 3 the robot.
    request.tools[1].m_parentToolID = "F";
    request.tools[2].m_parentToolID = "T";
    request.tools[3].m_parentToolID = "F";
    request.lots = {lot("L1", "S1", "Wait")};
    request.processabilities = {
        processability("L1", "S1", "B", {{"FamilyKey", a_familyKey}, {"BatchProcessingTime", "PT7200S"}})};
    return request;
}

// In the detailed model the boat is acquired at loading and demanded again, without the acquire
// mark, at unloading; processing demands only the tube and cooling demands nothing. All four
// operations are recorded under the boat that the processability names.
TEST(ZqJobs, TubeFurnace) {
    EXPECT_EQ((std::vector<Op>{separator,
                               {600, {"B+", "R"}, -1, "B"},
                               {7200, {"T"}, -1, "B"},
                               {900, {}, -1, "B"},
                               {300, {"B", "R"}, -1, "B"},
                               separator}),
              operationsOf(translate(furnaceRequest("F"), Model::DetailedWithoutBatching)));
    // The merged operation lasts 600 + 7200 + 900 + 300 = 9000 s, including the cooling. It
    // demands the tube and is recorded under the tube, not under the boat of the processability.
    EXPECT_EQ((std::vector<Op>{separator, {9000, {"T"}, 0, "T"}, separator}),
              operationsOf(translate(furnaceRequest("F"))));
    // Anonymised: only the tube is demanded and stays, as "Machine 0"; 9000 s become 45 units.
    EXPECT_EQ((std::vector<Op>{separator, {45, {"Machine 0"}, -1, "T"}, separator}),
              operationsOf(translate(furnaceRequest(""), Model::AcademicComplexJobShops)));
}

// Declared ahead of its definition because the next test already loops over it.
Request benchRequest(std::string const& a_familyKey);

// A batched step of a family without a finite processing time breaks the
// switchable assertion of both batch machine kinds that check it.
TEST(ZqJobs, BatchedStepWithAnInfiniteDurationFailsItsAssertion) {
    // The loop variable is a copy, since the elements of an initializer list are const and the
    // batch time has to be changed.
    for (Request request : {furnaceRequest("F"), benchRequest("F")}) {
        request.processabilities[0].m_batchProcessingTime = Duration(base::Duration::infinity());
        request.processabilities[0].m_initialBathTime = Duration();
        // Has to exist before translate() runs, so that the failed assertion arrives as an
        // exception that the test can catch.
        ThrowingAssertions const assertions;
        try {
            translate(request);
            FAIL() << "no assertion failed";
        } catch (base::AssertionFailedException const& error) {
            // Only the beginning of the text is compared, up to the word before the place of the
            // assertion, so moving the asserting code does not break the test.
            EXPECT_NE(std::string::npos,
                      std::string(error.what()).find("Assertion failed: processingDuration.isFinite() in "))
                << error.what();
        }
    }
}

// One wet bench whose first bath takes 1200 s of the 3600 s batch time. The bath time is a part of
// the batch time, not an addition to it.
Request benchRequest(std::string const& a_familyKey) {
    Request request;
    request.tools = {
        tool("W", "parent", "wetbench", {{"BatchLoadingTime", "PT60S"}, {"BatchUnloadingTime", "PT60S"}})};
    request.lots = {lot("L1", "S1", "Wait")};
    request.processabilities = {processability("L1", "S1", "W",
                                               {{"FamilyKey", a_familyKey},
                                                {"BatchProcessingTime", "PT3600S"},
                                                {"InitialBathTime", "PT1200S"}})};
    return request;
}

// In the detailed model only the first bath occupies the bench; the remaining 3600 - 1200 = 2400 s
// demand nothing. The batching model occupies it for 60 + 3600 + 60 = 3720 s, in which the bath
// time is not counted a second time.
TEST(ZqJobs, WetBench) {
    EXPECT_EQ((std::vector<Op>{separator,
                               {60, {}, -1, "W"},
                               {1200, {"W"}, -1, "W"},
                               {2400, {}, -1, "W"},
                               {60, {}, -1, "W"},
                               separator}),
              operationsOf(translate(benchRequest("F"), Model::DetailedWithoutBatching)));
    EXPECT_EQ((std::vector<Op>{separator, {3720, {"W"}, 0, "W"}, separator}),
              operationsOf(translate(benchRequest("F"))));
}

// Both times are zero, and each gets its own warning. The list is compared in order, so the bath
// warning must come before the batch warning.
TEST(ZqJobs, WetBenchWithoutBathWarns) {
    Request request = benchRequest("F");
    request.processabilities[0].m_initialBathTime = Duration();
    request.processabilities[0].m_batchProcessingTime = Duration();
    LogCaptureGuard const log;
    translate(request, Model::DetailedWithoutBatching);
    EXPECT_EQ((Strings{"InitialBathTime is zero for processability LotID: L1, RouteStepID: S1 ToolID: W",
                       "BatchProcessingTime is zero for processability LotID: L1, RouteStepID: S1 ToolID: W"}),
              warnings(log.capture));
}

// Both steps can run on both tools, so a job has two alternatives per step unless the lot is tied
// to a tool. An empty a_lotTool leaves out the tool and the process start, as for a waiting lot;
// the rank of 3 is given in any case.
Request twoToolsTwoSteps(std::string const& a_status, std::string const& a_lotTool) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial"), tool("U", "parent", "singlewaferserial")};
    request.routes = {route("S1", "S2")};
    Attributes more = {{"Rank", "3"}};
    if (!a_lotTool.empty()) {
        more.emplace_back("ToolID", a_lotTool);
        more.emplace_back("ProcessStartDateTime", at(1000));
    }
    request.lots = {lot("L1", "S1", a_status, more)};
    request.processabilities = {processability("L1", "S1", "T"), processability("L1", "S1", "U"),
                                processability("L1", "S2", "T"), processability("L1", "S2", "U")};
    return request;
}

// Reduces the operations to their tools for tests about the choice of tools, where durations and
// demands would only be noise.
std::vector<std::string> toolsOf(std::vector<Op> const& a_ops) {
    std::vector<std::string> tools;
    for (auto const& op : a_ops) {
        tools.push_back(op.recordedUnder);
    }
    return tools;
}

// A running or frozen lot keeps only the operation on its own tool in the current step, so that
// step has three entries instead of four. The following step offers T and U again between its
// separators.
TEST(ZqJobs, RunningLotStaysOnItsToolForItsCurrentStepOnly) {
    EXPECT_EQ((Strings{"", "T", "", "", "T", "U", ""}),
              toolsOf(operationsOf(translate(twoToolsTwoSteps("Running", "T")))));
    EXPECT_EQ((Strings{"", "U", "", "", "T", "U", ""}),
              toolsOf(operationsOf(translate(twoToolsTwoSteps("Frozen", "U")))));
    // The academic model does not tie the lot to its tool: the first step keeps both alternatives.
    EXPECT_EQ((Strings{"", "T", "U", "", "", "T", "U", ""}),
              toolsOf(operationsOf(translate(twoToolsTwoSteps("Running", "T"), Model::AcademicComplexJobShops))));
}

// The lot claims tool V, which has no processability for S1. The lot is dropped as a whole, with
// no empty job and no assignment entry left behind, so both lists stay parallel.
TEST(ZqJobs, RunningLotOffEveryToolOfItsStepGivesNoJob) {
    LogCaptureGuard const log;
    auto const impl = translate(twoToolsTwoSteps("Running", "V"));
    EXPECT_TRUE(impl.getSchedulerRequest().m_scenario.m_jobs.empty());
    EXPECT_TRUE(impl.getOperationAssignment().empty());
    EXPECT_EQ(Strings{"No processability found for lot L1 (Status: Running) at routeStepID S1 on ToolID 'V'."},
              warnings(log.capture));
}

// The rank goes to the processing operation of the current step alone, which is index 1 of the
// seven operations. Separators and the second step have none.
TEST(ZqJobs, RankOnTheFirstStepOfRunningAndFrozenLotsOnly) {
    for (auto const& [status, lotTool] : {std::pair<std::string, std::string>{"Frozen", "T"}, {"Running", "T"}}) {
        scheduler::Job const job = onlyJob(translate(twoToolsTwoSteps(status, lotTool)));
        std::vector<boost::optional<unsigned>> ranks;
        for (auto const& operation : job.m_operations) {
            ranks.push_back(operation.m_rank);
        }
        std::vector<boost::optional<unsigned>> const expected = {boost::none, 3u, boost::none, boost::none,
                                                                 boost::none, boost::none, boost::none};
        EXPECT_EQ(expected, ranks) << status;
    }
    // This lot carries the same rank of 3 in the request, yet being in the Wait status it must not
    // pass it on to any operation.
    scheduler::Job const waiting = onlyJob(translate(twoToolsTwoSteps("Wait", "")));
    for (auto const& operation : waiting.m_operations) {
        EXPECT_FALSE(operation.m_rank);
    }
}

// A lot without wafers is an error when it is imported. Here the zero belongs to a lot on hold, so
// it must be skipped before its wafers are checked, and without a warning.
TEST(ZqJobs, StatusesNotImportedGiveNoJobEvenWithZeroWafers) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.lots = {lot("L1", "S1", "Hold", {{"WafersCount", "0"}}), lot("L2", "S1", "Wait")};
    request.processabilities = {processability("L1", "S1", "T"), processability("L2", "S1", "T")};
    LogCaptureGuard const log;
    auto const impl = translate(request);
    EXPECT_EQ("L2", onlyJob(impl).m_identifier);
    EXPECT_TRUE(log.capture.entries().size() <= 10u);
    EXPECT_TRUE(warnings(log.capture).empty());
}

// S3 has a processability, but the route breaks at S2, so S3 must not be reached.
TEST(ZqJobs, StepWithoutProcessabilityEndsTheRoute) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.routes = {route("S1", "S2"), route("S2", "S3")};
    request.lots = {lot("L1", "S1", "Wait")};
    request.processabilities = {processability("L1", "S1", "T"), processability("L1", "S3", "T")};
    LogCaptureGuard const log;
    auto const impl = translate(request);
    // The fourth entry is the lone start separator of S2: the step without a processability adds
    // that one operation and no end separator.
    EXPECT_EQ((std::vector<Op>{separator, {1740, {"T"}, -1, "T"}, separator, separator}), operationsOf(impl));
    EXPECT_EQ("S2", impl.getOperationAssignment()[0].back().m_lotRouteStepID.m_routeStepID);
    EXPECT_EQ(Strings{"No processability found for lot L1 (Status: Wait) at routeStepID S2"}, warnings(log.capture));
}

// A route that loops, the number of operations left after it is cut, and the warning that names
// the repeated step.
struct CycleCase {
    char const* name;
    std::vector<InputRoute> routes;
    // Three operations per step that is kept. A loop from S20 back to S10 keeps both steps and
    // gives 6, a loop from S10 to itself gives 3. Unlike a step without a processability, the
    // repeated step adds no separator.
    std::size_t nmbOperations;
    std::string warning;
};

// GoogleTest prints the parameter through this function, so a failing case shows its name.
void PrintTo(CycleCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqJobsCycle : public testing::TestWithParam<CycleCase> {};

// Without the cut at the repeated step, following such a route would not come to an end.
TEST_P(ZqJobsCycle, RouteEndsBeforeTheRepeatedStep) {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.routes = GetParam().routes;
    request.lots = {lot("L1", "S10", "Wait")};
    request.processabilities = {processability("L1", "S10", "T"), processability("L1", "S20", "T")};
    LogCaptureGuard const log;
    auto const impl = translate(request);
    EXPECT_EQ(GetParam().nmbOperations, onlyJob(impl).m_operations.size());
    EXPECT_EQ(Strings{GetParam().warning}, warnings(log.capture));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZqJobsCycle,
    testing::Values(CycleCase{"BackToTheFirstStep", {route("S10", "S20"), route("S20", "S10")}, 6,
                              "Route of lot L1 returns to routeStepID S10; the route ends there."},
                    CycleCase{"SelfLoop", {route("S10", "S10")}, 3,
                              "Route of lot L1 returns to routeStepID S10; the route ends there."},
                    CycleCase{"LoopAfterTheFirstStep", {route("S10", "S20"), route("S20", "S20")}, 6,
                              "Route of lot L1 returns to routeStepID S20; the route ends there."}),
    CaseName());

// ---- time lags ----

Request lagRequest(Attributes const& a_constraint, std::string const& a_lotStep = "S1") {
    // Three steps with one tool each, so the operations of S1 are 0 to 2, those of S2 are 3 to 5
    // and those of S3 are 6 to 8. The constraint runs from S1 to S3. A lot placed at S2 has its
    // start step already behind it.
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.routes = {route("S1", "S2"), route("S2", "S3")};
    request.lots = {lot("L1", a_lotStep, "Wait", {{"StepStartDateTime", at(1000)}, {"ReportRunDateTime", at(4000)}})};
    for (char const* step : {"S1", "S2", "S3"}) {
        request.processabilities.push_back(processability("L1", step, "T"));
    }
    request.timeConstraints = {constraint("Q", "S1", "S3", a_constraint)};
    return request;
}

// Runs from the end of the start step to the end of the end step. It is const and shared, so a
// test that needs one more attribute extends a copy.
Attributes const twoHours = {{"StartBeforeProcessing", "false"},
                             {"EndAfterProcessing", "true"},
                             {"ConstraintMaxDuration", "PT2H"},
                             {"ConstraintViolationCost", "2.5"}};

TEST(ZqJobs, MaximumLagBetweenSeparators) {
    scheduler::Job const job = onlyJob(translate(lagRequest(twoHours)));
    ASSERT_EQ(1u, job.m_maximumTimeLags.size());
    scheduler::MaximumTimeLag const& lag = job.m_maximumTimeLags[0];
    EXPECT_EQ(2u, lag.m_startOperationIndex);  // end separator of S1
    EXPECT_FALSE(lag.m_startDate);
    EXPECT_EQ(8u, lag.m_endOperationIndex);  // end separator of S3
    EXPECT_EQ(7200, lag.m_maximumDuration.getSeconds());
    // No deadline is given, so the ultimate duration is the maximum plus a fifth: 7200 * 1.2 =
    // 8640 s.
    EXPECT_EQ(8640, lag.m_ultimateDuration.getSeconds());
    EXPECT_DOUBLE_EQ(2.5, lag.m_violationCost);
}

// A given deadline of three hours, 10800 s, takes the place of the 8640 s that would be derived
// from the maximum.
TEST(ZqJobs, DeadlineIsTheUltimateDuration) {
    Attributes withDeadline = twoHours;
    withDeadline.emplace_back("DeadlineDuration", "PT3H");
    EXPECT_EQ(10800, onlyJob(translate(lagRequest(withDeadline))).m_maximumTimeLags.at(0).m_ultimateDuration.getSeconds());
}

// The two attributes about the start and the end of processing have no effect in this model: the
// lag runs from operation 0 to operation 6, the start separators of S1 and S3, instead of from 2
// to 8.
TEST(ZqJobs, AcademicLagRunsBetweenStartSeparators) {
    scheduler::Job const job = onlyJob(translate(lagRequest(twoHours), Model::AcademicComplexJobShops));
    ASSERT_EQ(1u, job.m_maximumTimeLags.size());
    EXPECT_EQ(0u, job.m_maximumTimeLags[0].m_startOperationIndex);
    EXPECT_EQ(6u, job.m_maximumTimeLags[0].m_endOperationIndex);
}

TEST(ZqJobs, MinimumConstraintGivesNoLag) {
    EXPECT_TRUE(onlyJob(translate(lagRequest({{"ConstraintMinDuration", "PT1H"}}))).m_maximumTimeLags.empty());
}

// The date on which the lot came under the constraint, the start date expected for the lag, and
// the warnings.
struct LagStartCase {
    char const* name;
    unsigned since;
    int startDate;
    Strings warnings;
};

void PrintTo(LagStartCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqJobsLagStart : public testing::TestWithParam<LagStartCase> {};

// The lot is at S2, so S1 has no operation that the lag could start from. The record of the lot
// under the constraint supplies a date instead, and the lag must then hold a start date and no
// start operation.
TEST_P(ZqJobsLagStart, LotAlreadyUnderTheConstraintStartsAtADate) {
    Request request = lagRequest(twoHours, "S2");
    request.lotsUnderTimeConstraint = {lotUnder("L1", "Q", "S1", "S3", at(GetParam().since))};
    LogCaptureGuard const log;
    scheduler::Job const job = onlyJob(translate(request));
    EXPECT_EQ(4000, job.m_releaseDate.getSeconds());
    ASSERT_EQ(1u, job.m_maximumTimeLags.size());
    ASSERT_TRUE(job.m_maximumTimeLags[0].m_startDate);
    EXPECT_FALSE(job.m_maximumTimeLags[0].m_startOperationIndex);
    EXPECT_EQ(GetParam().startDate, job.m_maximumTimeLags[0].m_startDate->getSeconds());
    EXPECT_EQ(GetParam().warnings, warnings(log.capture));
}

// The release date is 4000. A record of 5000 is later and is pulled back to 4000 with a warning; a
// record of 3000 is earlier and is taken as it is, so time already spent counts.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqJobsLagStart,
    testing::Values(LagStartCase{"SinceAfterTheRelease", 5000, 4000,
                                 {"Set InputTimeConstraint::ConstraintStartDateTime to InputLot::StepStartDateTime "
                                  "for LotID: L1, GenericTimeConstraintID: Q, StartRouteStepID: S1, EndRouteStepID: "
                                  "S3 since it must not be later than that."}},
                    LagStartCase{"SinceBeforeTheRelease", 3000, 3000, {}}),
    CaseName());

// The same situation as above but without a record: there is neither an operation nor a date to
// start from, so the lag is left out and a warning names the constraint.
TEST(ZqJobs, LotPastTheStartStepWithoutRecordGetsNoLag) {
    LogCaptureGuard const log;
    scheduler::Job const job = onlyJob(translate(lagRequest(twoHours, "S2")));
    EXPECT_TRUE(job.m_maximumTimeLags.empty());
    EXPECT_EQ(Strings{"For lot L1, only the end step (not the start step) of TC GenericTimeConstraintID: Q, "
                      "StartRouteStepID: S1, EndRouteStepID: S3 is scheduled, but no corresponding entry is found in "
                      "InputLotsUnderTimeConstraintList."},
              warnings(log.capture));
}

}  // namespace
