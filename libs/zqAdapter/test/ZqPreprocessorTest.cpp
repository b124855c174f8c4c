/*
 * Checks the lookup tables that the preprocessor builds from a request, and the warnings and
 * errors it raises while building them. A test fills a Request by hand, starts a log capture,
 * constructs the Preprocessor and then queries it; the capture has to exist before the
 * construction, because the tables are filled and the messages written there. Lookups answer with
 * positions in the request's lists, so the order in which a test lists its records determines the
 * numbers it expects. Warnings are compared as whole lists, which fixes their order and number as
 * well as their text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZqRequestBuilder.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/Preprocessor.h"

using namespace zqAdapter;
using namespace zqTest;
using Strings = std::vector<std::string>;

namespace {

// Turns a throwing call into a comparable text. Only the adapter's own Exception is caught; any
// other type passes through and fails the test. The text for a call that returns normally equals
// none of the expected messages, so a missing exception shows up as a mismatch.
std::string messageOf(std::function<void()> const& a_call) {
    try {
        a_call();
    } catch (Exception const& error) {
        return error.what();
    }
    return "no exception";
}

// With nothing to index, optional lookups come back empty and range lookups give an empty range;
// neither throws and nothing is logged.
TEST(ZqPreprocessor, EmptyRequestIsSilent) {
    LogCaptureGuard const log;
    Preprocessor const preprocessor{Request()};
    EXPECT_EQ(0u, preprocessor.getNmbSetupFamilies());
    EXPECT_FALSE(preprocessor.getRouteSuccessor("S1"));
    EXPECT_TRUE(preprocessor.getTimeConstraintsIndicesEndingAt("S1").empty());
    // Equal iterators mean that no processability exists for this lot and step. The test must not
    // dereference them.
    auto const range = preprocessor.getProcessabilityIndices(LotRouteStepID("L", "S"));
    EXPECT_TRUE(range.first == range.second);
    EXPECT_TRUE(log.capture.entries().empty());
}

TEST(ZqPreprocessor, DuplicatedToolsWarnOnceAndTheLastWins) {
    Request request;
    for (char const* id : {"A", "B", "T", "C", "D", "T", "T"}) {
        request.tools.push_back(tool(id, "parent", "singlewaferserial"));
    }
    // Leaves A, B, T, C, D, T at the positions 0 to 5, so T stands at 2 and again at 5.
    request.tools.pop_back();
    LogCaptureGuard const log;
    Preprocessor const preprocessor(request);
    EXPECT_EQ(Strings{"Duplicated ToolID in InputTools"}, warnings(log.capture));
    // The later position, 5, has replaced 2. Tools that are not repeated keep the position they
    // have in the list.
    EXPECT_EQ(5u, preprocessor.getToolIndex("T"));
    EXPECT_EQ(0u, preprocessor.getToolIndex("A"));
    // Unlike the optional lookups, a tool that cannot be found is an error here, with separate
    // messages for an empty and for an unknown name.
    EXPECT_EQ("Reference to empty ToolID.", messageOf([&] { preprocessor.getToolIndex(""); }));
    EXPECT_EQ("Reference to unknown ToolID 'X'.", messageOf([&] { preprocessor.getToolIndex("X"); }));
}

// Type robot alone is not enough: R has a tube model and is found under its parent P, whereas Q is
// a robot of a single-chamber model and is not registered, so asking for the robot of P2 throws.
TEST(ZqPreprocessor, RobotsOfTubeModelsAreRegisteredUnderTheirParent) {
    Request request;
    request.tools = {batchTool("P", "parent", "batchtwotubes"), batchTool("R", "robot", "batchtwotubes", {{"ParentToolID", "P"}}),
                     batchTool("Q", "robot", "batchsinglechamber", {{"ParentToolID", "P2"}})};
    Preprocessor const preprocessor(request);
    EXPECT_EQ(1u, preprocessor.getRobotToolIndex("P"));
    EXPECT_EQ("No robot found for tool P2", messageOf([&] { preprocessor.getRobotToolIndex("P2"); }));
}

// The tools of a request whose construction must fail, and the exception's message. Each row holds
// exactly one tool without batch times, the robot that fails, because the test counts the warnings
// drawn by it.
struct RobotErrorCase {
    char const* name;
    std::vector<InputTool> tools;
    std::string message;
};

void PrintTo(RobotErrorCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqPreprocessorRobot : public testing::TestWithParam<RobotErrorCase> {};

// The constructor throws, so there is no object to query; the test looks at the exception and at
// the order of the log entries.
TEST_P(ZqPreprocessorRobot, RaisesAfterTheToolsWarnings) {
    Request request;
    request.tools = GetParam().tools;
    LogCaptureGuard const log;
    EXPECT_EQ(GetParam().message, messageOf([&] { Preprocessor const preprocessor(request); }));
    // The zero-time warnings of the failing robot come first, its error last.
    auto const entries = log.capture.entries();
    // Two zero-time warnings and one error. In the row SecondRobot the first robot has its batch
    // times and adds no entry, so the count holds there too. The assertion also protects the
    // indexing below.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(0u, entries[0].message.find("BatchLoadingTime is zero for tool "));
    EXPECT_EQ(0u, entries[1].message.find("BatchUnloadingTime is zero for tool "));
    EXPECT_TRUE(entries[2].severity == base::log::Severity::error);
    // Only the start is compared, since the logged text may go on after the message.
    EXPECT_EQ(0u, entries[2].message.find("Exception thrown: " + GetParam().message));
}

// The rows break one rule each: a tube robot must name its parent, a parent may have a single
// robot, and the robot itself needs a name.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqPreprocessorRobot,
    testing::Values(RobotErrorCase{"EmptyParent", {tool("R", "robot", "batchonetube")},
                                   "Empty parentToolID given for toolID R"},
                    RobotErrorCase{"SecondRobot",
                                   {batchTool("R1", "robot", "batchtwotubes", {{"ParentToolID", "P"}}),
                                    tool("R2", "robot", "batchonetube", {{"ParentToolID", "P"}})},
                                   "Only a single robot can belong to tool P"},
                    RobotErrorCase{"EmptyToolId", {tool("", "robot", "batchonetube", {{"ParentToolID", "P"}})},
                                   "Empty toolID given in InputTool"}),
    CaseName());

// A tool's type and model and the full list of warnings expected when its batch times are not
// given.
struct ToolWarningCase {
    char const* name;
    std::string type;
    std::string model;
    Strings warnings;
};

void PrintTo(ToolWarningCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqPreprocessorToolWarnings : public testing::TestWithParam<ToolWarningCase> {};

// The tool is named B in every row, as the expected texts are; the comparison of whole lists also
// fails on a warning too many.
TEST_P(ZqPreprocessorToolWarnings, ZeroBatchTimesInOrder) {
    Request request;
    request.tools = {tool("B", GetParam().type, GetParam().model)};
    LogCaptureGuard const log;
    Preprocessor const preprocessor(request);
    EXPECT_EQ(GetParam().warnings, warnings(log.capture));
}

// Order matters: loading comes before unloading, and cooling, where it applies, comes last.
Strings const loadUnload = {"BatchLoadingTime is zero for tool B", "BatchUnloadingTime is zero for tool B"};
Strings const loadUnloadCool = {"BatchLoadingTime is zero for tool B", "BatchUnloadingTime is zero for tool B",
                                "BoatCoolingTime is zero for tool B"};

// Cooling is checked just for type boat together with one of the two tube models; a boat of a wet
// bench draws only the other two warnings. Models for single wafers draw none, even with type
// boat.
INSTANTIATE_TEST_SUITE_P(Table, ZqPreprocessorToolWarnings,
                         testing::Values(ToolWarningCase{"BoatOfOneTube", "boat", "batchonetube", loadUnloadCool},
                                         ToolWarningCase{"BoatOfTwoTubes", "boat", "batchtwotubes", loadUnloadCool},
                                         ToolWarningCase{"TubeOfOneTube", "tube", "batchonetube", loadUnload},
                                         ToolWarningCase{"BoatOfWetBench", "boat", "wetbench", loadUnload},
                                         ToolWarningCase{"Chamber", "parent", "batchsinglechamber", loadUnload},
                                         ToolWarningCase{"SingleWafer", "parent", "singlewaferserial", {}},
                                         ToolWarningCase{"ParallelSingleWafer", "boat", "singlewaferparalleldisjoint",
                                                         {}}),
                         CaseName());

// The second route from A replaces the first, so its successor is C and no longer B. The route
// from D has an empty successor and leaves D without an entry. Neither case is logged.
TEST(ZqPreprocessor, LaterRoutesOverwriteAndInvalidOnesAreSkippedSilently) {
    Request request;
    request.routes = {route("A", "B"), route("A", "C"), route("D", "")};
    LogCaptureGuard const log;
    Preprocessor const preprocessor(request);
    EXPECT_EQ(std::string("C"), preprocessor.getRouteSuccessor("A"));
    EXPECT_FALSE(preprocessor.getRouteSuccessor("D"));
    EXPECT_TRUE(log.capture.entries().empty());
}

TEST(ZqPreprocessor, SetupFamiliesInOrderOfFirstAppearance) {
    Request request;
    // Numbers are given as the groups turn up: the first record brings g1 and g2 as 0 and 1, the
    // second nothing new, the third g3 as 2.
    request.changeoverTimes = {changeover("H", "g1", "g2", "PT10M"), changeover("H", "g2", "g1", "PT20M"),
                               changeover("H", "g3", "g1", "PT5M")};
    Preprocessor const preprocessor(request);
    EXPECT_EQ(3u, preprocessor.getNmbSetupFamilies());
    // The family is compared with 0 rather than tested for truth, because 0 is a valid family; an
    // absent one is an empty optional, as for g4.
    EXPECT_EQ(0u, preprocessor.getSetupFamily("H", "g1"));
    EXPECT_EQ(1u, preprocessor.getSetupFamily("H", "g2"));
    EXPECT_EQ(2u, preprocessor.getSetupFamily("H", "g3"));
    EXPECT_FALSE(preprocessor.getSetupFamily("H", "g4"));
    // The hardware type is part of the key: g1 is known for H, which says nothing about K.
    EXPECT_FALSE(preprocessor.getSetupFamily("K", "g1"));
}

TEST(ZqPreprocessor, TimeConstraintsByEndStep) {
    Request request;
    // Q0 and Q3 are maximum constraints ending at E, Q1 is a minimum constraint ending at F, and
    // Q2 has both limits and is therefore skipped.
    request.timeConstraints = {constraint("Q0", "S", "E", {{"ConstraintMaxDuration", "PT1H"}}),
                               constraint("Q1", "S", "F", {{"ConstraintMinDuration", "PT1H"}}),
                               constraint("Q2", "S", "E", {{"ConstraintMaxDuration", "PT1H"}, {"ConstraintMinDuration", "PT1M"}}),
                               constraint("Q3", "S", "E", {{"ConstraintMaxDuration", "PT2H"}})};
    LogCaptureGuard const log;
    Preprocessor const preprocessor(request);
    EXPECT_EQ(Strings{"Skipped InputTimeConstraint since it must be either a minimum or a maximum constraint. "
                      "GenericTimeConstraintID: Q2, StartRouteStepID: S, EndRouteStepID: E"},
              warnings(log.capture));
    // The indices are positions in the request's list, so the skipped Q2 leaves a gap and Q3 keeps
    // index 3.
    EXPECT_EQ((std::vector<unsigned>{0, 3}), preprocessor.getTimeConstraintsIndicesEndingAt("E"));
    EXPECT_EQ((std::vector<unsigned>{1}), preprocessor.getTimeConstraintsIndicesEndingAt("F"));
    EXPECT_TRUE(preprocessor.getTimeConstraintsIndicesEndingAt("G").empty());
    // A skipped constraint cannot be found by its key either, so callers have to handle an empty
    // result even for a key that the request contains.
    EXPECT_FALSE(preprocessor.getTimeConstraintIndex(request.timeConstraints[2].m_key));
    EXPECT_EQ(3u, preprocessor.getTimeConstraintIndex(request.timeConstraints[3].m_key));
}

TEST(ZqPreprocessor, DuplicateConstraintKeepsTheFirstAndLotsUnderMissingOnesWarn) {
    Request request;
    // The second record repeats the key of the first, and B has neither a minimum nor a maximum.
    // Only the record at position 0 remains usable.
    request.timeConstraints = {constraint("Q", "S", "E", {{"ConstraintMaxDuration", "PT1H"}}),
                               constraint("Q", "S", "E", {{"ConstraintMaxDuration", "PT2H"}}),
                               constraint("B", "S", "E", {})};
    request.lotsUnderTimeConstraint = {lotUnder("L", "Q", "S", "E", at(10)), lotUnder("L", "B", "S", "E", at(20)),
                                       lotUnder("L", "Z", "S", "E", at(30)), lotUnder("L", "Q", "S", "E", at(40))};
    LogCaptureGuard const log;
    Preprocessor const preprocessor(request);
    // The constraints are handled before the lots under them, hence the order. B is reported
    // twice: once when it is skipped, and again when a lot refers to it and it is no longer there.
    // Z was not given at all and draws the same text as B.
    EXPECT_EQ((Strings{"Duplicated entry in InputTimeConstraints: GenericTimeConstraintID: Q, StartRouteStepID: S, "
                       "EndRouteStepID: E",
                       "Skipped InputTimeConstraint since it must be either a minimum or a maximum constraint. "
                       "GenericTimeConstraintID: B, StartRouteStepID: S, EndRouteStepID: E",
                       "TimeConstraint GenericTimeConstraintID: B, StartRouteStepID: S, EndRouteStepID: E referenced "
                       "in LotUnderTimeConstraintList not found",
                       "TimeConstraint GenericTimeConstraintID: Z, StartRouteStepID: S, EndRouteStepID: E referenced "
                       "in LotUnderTimeConstraintList not found"}),
              warnings(log.capture));
    EXPECT_EQ(0u, preprocessor.getTimeConstraintIndex(TimeConstraintKey{"Q", "S", "E"}));
    // For lots under a constraint the later record wins, position 3 over 0, and no warning is
    // given, whereas a repeated constraint keeps the first and warns.
    EXPECT_EQ(3u, preprocessor.getLotUnderTimeConstraintIndex(LotUnderTimeConstraintKey{"L", {"Q", "S", "E"}}));
    EXPECT_FALSE(preprocessor.getLotUnderTimeConstraintIndex(LotUnderTimeConstraintKey{"L", {"B", "S", "E"}}));
}

// The key is the pair of lot and step: position 1 belongs to another step and position 3 to
// another lot, which leaves 0 and 2. They come in list order, not sorted by tool, as B stands
// before A.
TEST(ZqPreprocessor, ProcessabilitiesOfAStepInListOrder) {
    Request request;
    request.processabilities = {processability("L", "S2", "B"), processability("L", "S1", "A"),
                                processability("L", "S2", "A"), processability("M", "S2", "A")};
    Preprocessor const preprocessor(request);
    std::vector<unsigned> indices;
    auto const range = preprocessor.getProcessabilityIndices(LotRouteStepID("L", "S2"));
    for (auto it = range.first; it != range.second; ++it) {
        indices.push_back(it->second);
    }
    EXPECT_EQ((std::vector<unsigned>{0, 2}), indices);
}

// The context passed in becomes the end of the warning, so one check can serve several lists. The
// capture starts after the construction and therefore holds the messages of the checks alone.
TEST(ZqPreprocessor, ToolValidityWarnsWithTheContext) {
    Request request;
    request.tools = {tool("T1", "parent", "singlewaferserial")};
    Preprocessor const preprocessor(request);
    LogCaptureGuard const log;
    base::CountedWarning unknown(getLogger(), "", "ToolID not in InputTools", base::CountedWarning::Unit::records);
    EXPECT_TRUE(preprocessor.isToolIDValid("T1", "X", unknown));
    EXPECT_FALSE(preprocessor.isToolIDValid("", "InputTransportTime", unknown));
    EXPECT_FALSE(preprocessor.isToolIDValid("T9", "InputTransportTime", unknown));
    // The counter goes up for the empty and for the unknown name, but not for the valid T1.
    EXPECT_EQ(unknown.getCount(), 2u);
    EXPECT_EQ((Strings{"Empty toolID found in InputTransportTime", "Non existent toolID T9 found in InputTransportTime"}),
              warnings(log.capture));
}

}  // namespace
