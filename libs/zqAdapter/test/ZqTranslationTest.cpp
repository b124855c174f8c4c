/*
 * Tests the translation of an adapter Request into a scheduler request. Small requests put
 * together from builder helpers go either through the Transformation facade, which keeps the last
 * successful import, or directly into a TransformationImpl, whose scenario is then inspected. The
 * facade tests cover the state before the first import, the objective and parameters set, and
 * imports that fail. The family tests check the batch and setup families, resources and transport
 * times derived from tools and processabilities, together with the warnings logged when input
 * values are repaired. A log capture has to exist before the translation runs, since the warnings
 * are issued during it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZqRequestBuilder.h"
#include "scheduler/model/InvalidRequestException.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/TransformationImpl.h"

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

// The request is taken by value and moved on, so a test can keep using the one it passed in.
TransformationImpl translate(Request a_request, Model a_model = Model::SimplifiedWithBatching) {
    return TransformationImpl(parametersOf(a_model), std::move(a_request));
}

// The result refers to data held by a_impl. Callers keep the translation in a local variable,
// because a reference taken from a temporary would dangle after the statement.
scheduler::Scenario const& scenarioOf(TransformationImpl const& a_impl) {
    return a_impl.getSchedulerRequest().m_scenario;
}

// Lists the durations in seconds in the order of the operations, so one comparison covers both
// their number and their values.
std::vector<int> durationsOf(scheduler::Job const& a_job) {
    std::vector<int> durations;
    for (auto const& operation : a_job.m_operations) {
        durations.push_back(operation.m_processingDuration.getSeconds());
    }
    return durations;
}

// ---- facade ----

TEST(ZqTransformation, BeforeTheFirstRequestThereIsNothing) {
    Transformation transformation;
    EXPECT_FALSE(transformation.isResponseAvailable());
    scheduler::Response response;
    // With a solution count of 1 this is not just a default response. It is still not taken over,
    // since no import exists that it could belong to.
    response.m_statistics.m_nmbConstructedSolutions = 1;
    transformation.setSchedulerResponse(scheduler::Request(), response);
    EXPECT_FALSE(transformation.isResponseAvailable());
    EXPECT_THROW(transformation.getSchedulerRequest(), Exception);
    EXPECT_THROW(transformation.getResponse(), Exception);
}

// A small request that translates without an error: one lot waiting at step S1, one tool, and a
// processability joining them by lot and step. The wafer count is passed as attribute text, which
// lets a failing case ask for "0".
Request oneSingleWaferLot(std::string const& a_lotID = "L1", std::string const& a_wafers = "25") {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    request.lots = {lot(a_lotID, "S1", "Wait", {{"WafersCount", a_wafers}})};
    request.processabilities = {processability(a_lotID, "S1", "T")};
    return request;
}

TEST(ZqTransformation, ObjectiveAndParameters) {
    Transformation transformation;
    transformation.setRequest(Parameters(), oneSingleWaferLot());
    scheduler::Request const& request = transformation.getSchedulerRequest();
    // Starting from the undefined function and comparing the whole object shows that the three
    // criteria set here are the only ones in use. Their ranks 0, 1 and 2 put time lag violations
    // first, then weighted tardiness, then the exceedance.
    scheduler::ObjectiveFunction expected = scheduler::getUndefinedObjectiveFunction();
    expected.m_timeLagViolationSeverity = scheduler::CriterionImpact{0, 1.0};
    expected.m_totalWeightedTardiness = scheduler::CriterionImpact{1, 1.0};
    expected.m_timeLagViolationExceedance = scheduler::CriterionImpact{2, 1.0};
    EXPECT_TRUE(expected == request.m_objectiveFunction);
    EXPECT_EQ(scheduler::INVALID_INDEX, request.m_objectiveFunction.m_makespan.m_rank);

    scheduler::Parameters const& parameters = request.m_parameters;
    EXPECT_TRUE(parameters.m_constructionHeuristicParameters.m_method ==
                scheduler::ConstructionHeuristicParameters::Method::ListScheduling);
    // Both improvement searches are off, yet the annealing settings below are still filled in and
    // therefore checked too.
    EXPECT_FALSE(parameters.m_performHillClimbing);
    EXPECT_FALSE(parameters.m_performSimulatedAnnealing);
    EXPECT_TRUE(parameters.m_simulatedAnnealingParameters.m_performResequencing);
    EXPECT_TRUE(parameters.m_simulatedAnnealingParameters.m_performReassignment);
    EXPECT_DOUBLE_EQ(0.05, parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile);
    EXPECT_EQ(1u, parameters.m_nmbInitialSolutions);
    EXPECT_EQ(1u, parameters.m_maxNmbThreads);
    // The seed and the start date policy are compared with a default object instead of literals,
    // so the test follows a change of the scheduler's defaults.
    scheduler::Parameters defaults;
    EXPECT_EQ(defaults.m_randomSeed, parameters.m_randomSeed);
    EXPECT_TRUE(defaults.m_startDatePolicy == parameters.m_startDatePolicy);
}

TEST(ZqTransformation, InvalidRequestPassesUnchanged) {
    Request request = oneSingleWaferLot("L2");
    // The step start 2000 lies after the process start 1000, an order that the scheduler's own
    // check of the request rejects.
    request.lots = {lot("L2", "S1", "Running",
                        {{"ToolID", "T"}, {"StepStartDateTime", at(2000)}, {"ProcessStartDateTime", at(1000)}})};
    Transformation transformation;
    try {
        // The catch below names the scheduler's exception type and compares the complete text, so
        // wrapping or rewording the error in the facade would fail the test.
        transformation.setRequest(Parameters(), request);
        FAIL();
    } catch (scheduler::InvalidRequestException const& error) {
        EXPECT_EQ(std::string("Invalid Request, Job 'L2', Initiation date must not be later than release date."),
                  error.what());
    }
}

struct FailingImportCase {
    char const* name;
    // A function instead of a finished Request, so the request is built inside the running test
    // and not while the table is set up.
    std::function<Request()> request;
    std::string message;
};

void PrintTo(FailingImportCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqTransformationFailing : public testing::TestWithParam<FailingImportCase> {};

TEST_P(ZqTransformationFailing, EndsTheTranslationAndKeepsThePreviousImport) {
    Transformation transformation;
    // This import succeeds and gives the facade something to lose. The failing import that follows
    // must leave it in place, so the result may be replaced only after a translation has
    // completed.
    transformation.setRequest(Parameters(), oneSingleWaferLot("FIRST"));
    try {
        transformation.setRequest(Parameters(), GetParam().request());
        FAIL();
    } catch (Exception const& error) {
        EXPECT_EQ(GetParam().message, error.what());
    }
    // The count is asserted first because the next check indexes the first job.
    ASSERT_EQ(1u, transformation.getSchedulerRequest().m_scenario.m_jobs.size());
    EXPECT_EQ("FIRST", transformation.getSchedulerRequest().m_scenario.m_jobs[0].m_identifier);
}

Request tubeRequest(std::string const& a_boatType = "boat", std::string const& a_tubeParent = "F") {
    Request request;
    // The tools form a tree: tube T and robot R belong to F, and boat B belongs to T. The lot's
    // processability refers to B. Passing "tube" as a_boatType makes that reference invalid, and
    // an empty a_tubeParent cuts T off from F. The robot must stay last, because a failing case
    // removes it with pop_back.
    request.tools = {batchTool("F", "parent", "batchonetube"),
                     batchTool("T", "tube", "batchonetube", {{"ParentToolID", a_tubeParent}}),
                     batchTool("B", a_boatType, "batchonetube", {{"ParentToolID", "T"}}),
                     batchTool("R", "robot", "batchonetube", {{"ParentToolID", "F"}})};
    request.lots = {lot("L1", "S1", "Wait")};
    request.processabilities = {processability("L1", "S1", "B")};
    return request;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZqTransformationFailing,
    testing::Values(
        FailingImportCase{"ZeroWafers", [] { return oneSingleWaferLot("L1", "0"); },
                          "Lot L1 must not contain 0 wafers."},
        FailingImportCase{"TubeStepOnATube", [] { return tubeRequest("tube"); },
                          "Processability 'LotID: L1, RouteStepID: S1' must refer to a boat."},
        FailingImportCase{"TubeWithoutFurnace", [] { return tubeRequest("boat", ""); },
                          "Empty parentToolID for toolID T"},
        FailingImportCase{"BathLongerThanTheProcess",
                          [] {
                              Request request;
                              request.tools = {batchTool("W", "parent", "wetbench")};
                              request.lots = {lot("L1", "S1", "Wait")};
                              // The bath of 4000 seconds, or 1 h 6 min 40 s, is longer than the
                              // processing time of this step.
                              request.processabilities = {
                                  processability("L1", "S1", "W", {{"InitialBathTime", "PT4000S"}})};
                              return request;
                          },
                          "Initial bath time must not be larger than the overall processing time."},
        FailingImportCase{"UnknownTool",
                          [] {
                              Request request = oneSingleWaferLot();
                              // The lot and tool T stay valid; only the processability now names a
                              // tool that the request does not contain.
                              request.processabilities = {processability("L1", "S1", "X")};
                              return request;
                          },
                          "Reference to unknown ToolID 'X'."},
        FailingImportCase{"ProcessabilityWithoutTool",
                          [] {
                              Request request = oneSingleWaferLot();
                              // The valid processability remains in the list. One entry with an
                              // empty tool is enough to end the import.
                              request.processabilities.push_back(processability("L1", "S1", ""));
                              return request;
                          },
                          "Empty toolID given in InputProcessabilities"},
        FailingImportCase{"FurnaceWithoutRobot",
                          [] {
                              Request request = tubeRequest();
                              // Removes the robot, which tubeRequest puts at the end of the tool
                              // list. With another tool in that place the error would be a
                              // different one.
                              request.tools.pop_back();
                              return request;
                          },
                          "No robot found for tool F"}),
    CaseName());

// ---- families, resources, transports ----

Request chamberFamilies(std::vector<InputTool> a_tools, std::vector<InputProcessability> a_processabilities) {
    // No lots are set. Batch families come from tools and processabilities alone, and a test that
    // also needs a job adds its lot afterwards.
    Request request;
    request.tools = std::move(a_tools);
    request.processabilities = std::move(a_processabilities);
    return request;
}

TEST(ZqFamilies, OneFamilyPerFamilyKeyAndTool) {
    // L1 and L2 share key F on tool T1 and end up in one family. L3 has the same key on T2 and
    // gets its own, so the identifier joins key and tool.
    auto const impl = translate(chamberFamilies(
        {batchTool("T1", "parent", "batchsinglechamber"), batchTool("T2", "parent", "batchsinglechamber")},
        {processability("L1", "S", "T1", {{"FamilyKey", "F"}}), processability("L2", "S", "T1", {{"FamilyKey", "F"}}),
         processability("L3", "S", "T2", {{"FamilyKey", "F"}})}));
    auto const& families = scenarioOf(impl).m_batchFamilies;
    ASSERT_EQ(2u, families.size());
    EXPECT_EQ("F T1", families[0].m_identifier);
    EXPECT_EQ("F T2", families[1].m_identifier);
    // The tool gives no carrier limit, and the job limit is then the largest 32-bit unsigned
    // value, 2^32 - 1.
    EXPECT_EQ(4294967295u, families[0].m_maxNmbJobsPerBatch);
    EXPECT_EQ(50u, families[0].m_maxNmbItemsPerBatch);
}

struct FamilyCase {
    char const* name;
    Model model;
    std::string carriers;  // of the tool; empty: not given
    // One processability is made for each entry, in this order, which also decides the order of
    // the warnings.
    std::vector<std::string> wafersMax;
    // This and the next field are the limits expected after repair, not input.
    unsigned jobsPerBatch;
    unsigned itemsPerBatch;
    Strings warnings;
};

void PrintTo(FamilyCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqFamiliesLimits : public testing::TestWithParam<FamilyCase> {};

TEST_P(ZqFamiliesLimits, RepairsAndWarns) {
    Attributes more;
    // For an empty text the attribute is left out altogether instead of being written as an empty
    // value.
    if (!GetParam().carriers.empty()) {
        more.emplace_back("BatchCarriersMax", GetParam().carriers);
    }
    std::vector<InputProcessability> processabilities;
    for (std::string const& wafers : GetParam().wafersMax) {
        processabilities.push_back(
            processability("L" + std::to_string(processabilities.size()), "S", "T1",
                           {{"FamilyKey", "F"}, {"BatchWafersMax", wafers}}));
    }
    LogCaptureGuard const log;
    auto const impl =
        translate(chamberFamilies({batchTool("T1", "parent", "batchsinglechamber", more)}, processabilities),
                  GetParam().model);
    auto const& families = scenarioOf(impl).m_batchFamilies;
    ASSERT_EQ(1u, families.size());
    EXPECT_EQ(GetParam().jobsPerBatch, families[0].m_maxNmbJobsPerBatch);
    EXPECT_EQ(GetParam().itemsPerBatch, families[0].m_maxNmbItemsPerBatch);
    EXPECT_EQ(GetParam().warnings, warnings(log.capture));
}

std::string const zeroCarriers = "Found BatchCarriersMax = 0 for tool T1, using 4 instead.";
std::string const inhomogenousCarriers =
    "Found inhomogenous values of BatchCarriersMax for family F T1, using minimum instead.";

// Zero limits are replaced, carriers by 4 and wafers by 25, and differing values give the minimum,
// so 50 and 40 become 40. With two processabilities and zero carriers the zero is reported twice,
// with the inhomogeneity warning in between. In the academic model the job limit follows the
// wafers and not the carriers: with 6 carriers in both cases, 50 wafers give 2 jobs and 10 wafers
// give 1. That model reports the zero carriers as well, but no inhomogeneity.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqFamiliesLimits,
    testing::Values(
        FamilyCase{"SixCarriers", Model::SimplifiedWithBatching, "6", {"50", "50", "50"}, 6, 50, {}},
        FamilyCase{"CarriersNotGiven", Model::SimplifiedWithBatching, "", {"50"}, 4294967295u, 50, {}},
        FamilyCase{"ZeroCarriers",
                   Model::SimplifiedWithBatching,
                   "0",
                   {"50", "50"},
                   4,
                   50,
                   {zeroCarriers, inhomogenousCarriers, zeroCarriers}},
        FamilyCase{"ZeroWafers",
                   Model::SimplifiedWithBatching,
                   "6",
                   {"0"},
                   6,
                   25,
                   {"Found BatchWafersMax = 0 for family F, using 25 instead."}},
        FamilyCase{"InhomogenousWafers",
                   Model::SimplifiedWithBatching,
                   "6",
                   {"50", "40"},
                   6,
                   40,
                   {"Found inhomogenous values of BatchWafersMax for family F, using minimum instead."}},
        FamilyCase{"AcademicFiftyWafers", Model::AcademicComplexJobShops, "6", {"50"}, 2, 50, {}},
        FamilyCase{"AcademicTenWafers", Model::AcademicComplexJobShops, "6", {"10"}, 1, 10, {}},
        FamilyCase{"AcademicZeroCarriersWithoutInhomogeneityWarning",
                   Model::AcademicComplexJobShops,
                   "0",
                   {"50", "50"},
                   2,
                   50,
                   {zeroCarriers, zeroCarriers}}),
    CaseName());

TEST(ZqFamilies, InhomogenousProcessingTimesKeepTheLongestAndWarnLast) {
    // L2 differs from the other two in both values: two hours instead of one, and 40 wafers. The
    // wafer limit is compared entry by entry and warns twice, while the processing times are
    // reported once, after the wafer warnings.
    Request request = chamberFamilies(
        {batchTool("T1", "parent", "batchsinglechamber", {{"BatchCarriersMax", "4"}})},
        {processability("L1", "S", "T1", {{"FamilyKey", "F"}, {"BatchProcessingTime", "PT1H"}}),
         processability("L2", "S", "T1", {{"FamilyKey", "F"}, {"BatchProcessingTime", "PT2H"}, {"BatchWafersMax", "40"}}),
         processability("L3", "S", "T1", {{"FamilyKey", "F"}, {"BatchProcessingTime", "PT1H"}})});
    // Only L1 becomes a job. Its own processability says one hour, so a longer duration in the job
    // can come only from the family.
    request.lots = {lot("L1", "S", "Wait")};
    LogCaptureGuard const log;
    auto const impl = translate(request);
    // The third processability's 50 differs from the 40 kept before it.
    EXPECT_EQ((Strings{"Found inhomogenous values of BatchWafersMax for family F, using minimum instead.",
                       "Found inhomogenous values of BatchWafersMax for family F, using minimum instead.",
                       "Found inhomogenous batch processing times for family F"}),
              warnings(log.capture));
    // The batched operation takes the family's duration: load 300 + 7200 + unload 120.
    auto const& job = scenarioOf(impl).m_jobs.at(0);
    // With the lot's own hour the middle value would be 300 + 3600 + 120 = 4020. The operations
    // before and after it take no time.
    EXPECT_EQ((std::vector<int>{0, 7620, 0}), durationsOf(job));
}

TEST(ZqFamilies, DetailedModelHasNoBatchFamilies) {
    // L2 has no family key on a batch tool, which causes a warning in the batching model. This
    // model forms no batch families, so the log must stay empty too.
    LogCaptureGuard const log;
    auto const impl = translate(chamberFamilies({batchTool("T1", "parent", "batchsinglechamber")},
                                                {processability("L1", "S", "T1", {{"FamilyKey", "F"}}),
                                                 processability("L2", "S", "T1")}),
                                Model::DetailedWithoutBatching);
    EXPECT_TRUE(scenarioOf(impl).m_batchFamilies.empty());
    EXPECT_TRUE(warnings(log.capture).empty());
}

TEST(ZqFamilies, BatchToolWithoutFamilyKeyWarns) {
    LogCaptureGuard const log;
    // Neither processability has a family key, but only the one on the batch tool T1 is reported.
    // The single wafer tool S1 needs no key.
    translate(chamberFamilies({batchTool("T1", "parent", "batchsinglechamber"), tool("S1", "parent", "singlewaferserial")},
                              {processability("L1", "S", "T1"), processability("L1", "S", "S1")}));
    EXPECT_EQ(Strings{"Batching not possible for processability LotID: L1, RouteStepID: S ToolID: T1 (FamilyKey might "
                      "be empty)"},
              warnings(log.capture));
}

TEST(ZqFamilies, SetupFamiliesFromChangeovers) {
    Request request;
    // Two opposite changeovers with different times, so that a mix-up of direction shows: from g1
    // to g2 takes 600 seconds, from g2 to g1 1200.
    request.changeoverTimes = {changeover("H", "g1", "g2", "PT10M"), changeover("H", "g2", "g1", "PT20M")};
    auto const impl = translate(request);
    auto const& families = scenarioOf(impl).m_setupFamilies;
    ASSERT_EQ(2u, families.size());
    EXPECT_EQ("H - g1", families[0].m_identifier);
    EXPECT_EQ("H - g2", families[1].m_identifier);
    // Each family lists one constraint per preceding family, itself included, which makes two here
    // although the request gives only one changeover into each.
    ASSERT_EQ(2u, families[0].m_setupConstraints.size());
    // Constraints belong to the family that is set up and name the one before it. Family 1 is g2,
    // its preceding family 0 is g1, and the time is therefore the 600 seconds from g1 to g2.
    EXPECT_EQ(0u, families[1].m_setupConstraints[0].m_precedingFamilyIndex);
    EXPECT_EQ(600, families[1].m_setupConstraints[0].m_setupDuration.getSeconds());
    EXPECT_EQ(1200, families[0].m_setupConstraints[1].m_setupDuration.getSeconds());
    // Staying within a family costs nothing. The request does not contain these two entries.
    EXPECT_EQ(0, families[0].m_setupConstraints[0].m_setupDuration.getSeconds());
    EXPECT_EQ(0, families[1].m_setupConstraints[1].m_setupDuration.getSeconds());
}

TEST(ZqFamilies, ResourcesPerToolAvailableFromTheEarliestRelease) {
    Request request = oneSingleWaferLot();
    request.tools.push_back(tool("U", "parent", "singlewaferserial"));
    // L2 is the only lot that can run on U, so its step start of 700 becomes the date from which U
    // is available.
    request.lots.push_back(lot("L2", "S1", "Wait", {{"StepStartDateTime", at(700)}}));
    request.processabilities.push_back(processability("L2", "S1", "U"));
    auto const impl = translate(request);
    auto const& resources = scenarioOf(impl).m_resources;
    ASSERT_EQ(2u, resources.size());
    EXPECT_EQ("T", resources[0].m_identifier);
    EXPECT_EQ("U", resources[1].m_identifier);
    EXPECT_EQ(700, resources[1].m_availabilityDate.getSeconds());
    EXPECT_FALSE(resources[0].m_initialSetupFamilyIndex);

    Parameters nothing;
    // The only lot has status Wait, so switching off that status leaves the scenario without jobs.
    // The resource for tool T is still created.
    nothing.importLotStatusWait = false;
    TransformationImpl const empty(nothing, oneSingleWaferLot());
    EXPECT_TRUE(empty.getSchedulerRequest().m_scenario.m_jobs.empty());
    // Without a lot there is no release date to take the earliest from, and the date stays at
    // 2147483646, one below the largest 32-bit signed value.
    EXPECT_EQ(2147483646, empty.getSchedulerRequest().m_scenario.m_resources.at(0).m_availabilityDate.getSeconds());
}

TEST(ZqFamilies, TransportTimesWarnAboutUnknownToolsInSortedOrder) {
    Request request = oneSingleWaferLot();
    request.tools.push_back(tool("T1", "parent", "singlewaferserial"));
    // X is given before the empty id, but the warnings come in sorted order, in which the empty
    // text precedes X. T1 is known and causes no warning.
    request.transportTimes = {transport("T1", "X"), transport("T1", "")};
    LogCaptureGuard const log;
    translate(request);
    EXPECT_EQ((Strings{"Empty toolID found in InputTransportTime", "Non existent toolID X found in InputTransportTime"}),
              warnings(log.capture));
}

}  // namespace
