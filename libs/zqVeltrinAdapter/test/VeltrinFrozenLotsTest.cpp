/*
 * Checks how lots already committed to a tool are laid out in time while a Preprocessor is built
 * from a Request. Each test alters the small site of frozenSite, passes it to the constructor,
 * which does the whole precomputation, and then reads the getters. Placing a lot moves the
 * availability of its tool and mask, the tool's recipe group and the mask's location, and the next
 * lot on that tool starts from this state. Where messages are compared, the LogCapture is created
 * before the Preprocessor so that it hears the constructor.
 */
#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "zqVeltrinAdapter/Preprocessor.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// One tool X of hardware type HW, masks M1 (at STK) and M2, lots L1..L3 of 25
// wafers with p = 60 s and c = 300 s on X.
Request frozenSite() {
    Request request = siteRequest();
    request.m_tools = {tool("X")};
    // M1 has to be brought to X before a lot can use it, while M2 is there from the start, so a
    // transfer is expected for L1 but not for L2 or L3.
    request.m_masks = {mask("M1"), mask("M2", "X")};
    request.m_lots = {lot("L1", 25, "M1"), lot("L2", 25, "M2"), lot("L3", 25, "M2")};
    request.m_processabilities = {processability("L1", "X", 60, 300), processability("L2", "X", 60, 300),
                                  processability("L3", "X", 60, 300)};
    return request;
}

// Gives the lot IDs in the order of the output list, which is the order of placement. A frozen row
// that was skipped leaves no entry, so an empty result means that nothing was placed.
std::vector<std::string> placedLots(Preprocessor const& a_preprocessor) {
    std::vector<std::string> lots;
    for (auto const& step : a_preprocessor.getFrozenOutputLotRouteStepList()) {
        lots.push_back(step.m_lotRouteStepID.m_lotID);
    }
    return lots;
}

// The baseline for the tests below: the tool is free at the origin with no recipe group, and M1
// still stands at its input location.
TEST(VeltrinFrozenLots, WithoutFrozenLotsEverythingIsFreeAtTheStart) {
    Preprocessor const preprocessor(frozenSite());
    EXPECT_EQ(preprocessor.getUsedToolData()[0].m_availabilityDate, at(0));
    EXPECT_EQ(preprocessor.getUsedToolData()[0].m_changeoverTimeRecipeGroup, "");
    EXPECT_EQ(preprocessor.getUsedMaskData()[0].m_location, "STK");
    EXPECT_TRUE(preprocessor.getFrozenOutputLotRouteStepList().empty());
    EXPECT_TRUE(preprocessor.getToolFrozenSetupIntervalList().empty());
    EXPECT_TRUE(preprocessor.getMaskFrozenTransferList().empty());
}

// One lot traced through all outputs. No changeover or transport rows are set here, so both setups
// last 0 s and the lot starts at the origin.
TEST(VeltrinFrozenLots, AFrozenLotHoldsToolAndMaskForItsWafersAndEndsAfterItsCycle) {
    Request request = frozenSite();
    request.m_frozenLots = {frozen("L1", "X")};
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    EXPECT_TRUE(preprocessor.isFrozen(LotRouteStepID("L1", "S1")));
    EXPECT_FALSE(preprocessor.isFrozen(LotRouteStepID("L2", "S1")));
    // The tool is held for the wafers alone, 25 x 60 = 1500 s. The rest of the last wafer's cycle
    // doesn't block the next lot, and the mask is released at the same moment.
    EXPECT_EQ(preprocessor.getUsedToolData()[0].m_availabilityDate, at(1500));
    EXPECT_EQ(preprocessor.getUsedToolData()[0].m_changeoverTimeRecipeGroup, "RG1");
    EXPECT_EQ(preprocessor.getUsedMaskData()[0].m_availabilityDate, at(1500));
    EXPECT_EQ(preprocessor.getUsedMaskData()[0].m_location, "X");
    auto const steps = preprocessor.getFrozenOutputLotRouteStepList();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].m_startDateTime.get(), at(0));
    // The last wafer enters at 24 x 60 = 1440 s and needs its full cycle of 300 s, hence 1740,
    // which is 240 s after the tool became free.
    EXPECT_EQ(steps[0].m_endDateTime.get(), at(1740));
    EXPECT_EQ(steps[0].m_toolID, "X");
    EXPECT_EQ(steps[0].m_maskID, "M1");
    EXPECT_EQ(steps[0].m_waferCount, 25u);
    EXPECT_EQ(steps[0].m_priority, 2u);  // Standard_PIT
    EXPECT_TRUE(steps[0].m_isFrozen);
    // The tool's first lot: a changeover from no recipe group, 0 s for want of a row.
    auto const changeovers = preprocessor.getToolFrozenSetupIntervalList();
    ASSERT_EQ(changeovers.size(), 1u);
    EXPECT_EQ(changeovers[0].m_resource, "X");
    EXPECT_EQ(changeovers[0].m_from, "HW - ");
    EXPECT_EQ(changeovers[0].m_to, "HW - RG1");
    EXPECT_EQ(changeovers[0].m_duration, seconds(0));
    EXPECT_TRUE(changeovers[0].m_isFrozen);
    auto const transfers = preprocessor.getMaskFrozenTransferList();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].m_from, "STK");
    EXPECT_EQ(transfers[0].m_to, "X");
    // The whole list is compared: each missing row gives one warning, the changeover before the
    // transport, and neither stops the lot from being placed.
    EXPECT_EQ(messages(capture, Severity::warning),
              (std::vector<std::string>{
                  "HW from  to RG1 is not found in InputChangeoverTimes for frozen lot LotID: L1, RouteStepID: S1. "
                  "By default, changeover duration is considered equal to 0",
                  "From STK to X is not found in InputTransportTimes for frozen lot LotID: L1, RouteStepID: S1. "
                  "By default, transport duration is considered equal to 0"}));
    EXPECT_EQ(messages(capture, Severity::info), (std::vector<std::string>{"End precomputation of frozen lot list"}));
}

// Two lots in sequence on X, each with one setup that takes time: a transport before L1 and a
// changeover before L2. Both setups begin as soon as their resource is free, not just in time for
// the lot.
TEST(VeltrinFrozenLots, SetupsStartWhenTheResourceBecameFree) {
    Request request = frozenSite();
    // The row of 0 s from no recipe group leaves the transport as the one thing that delays L1.
    request.m_changeoverTimes = {changeover("HW", "", "RG1", 0), changeover("HW", "RG1", "RG2", 600)};
    request.m_transportTimes = {transport("STK", "X", 120)};
    // Entry 1 is L2's row. Without another recipe group there would be no change from RG1 to RG2
    // to time.
    request.m_processabilities[1].m_changeoverTimeRecipeGroup = "RG2";
    request.m_frozenLots = {frozen("L1", "X", 0), frozen("L2", "X", 1)};
    Preprocessor const preprocessor(request);
    auto const steps = preprocessor.getFrozenOutputLotRouteStepList();
    ASSERT_EQ(steps.size(), 2u);
    // The mask waits 120 s for its transport; L2's mask already stands at X.
    EXPECT_EQ(steps[0].m_startDateTime.get(), at(120));
    // L1 holds the tool from 120 to 1620, the changeover takes 600 s, and L2 starts at 2220.
    EXPECT_EQ(steps[1].m_startDateTime.get(), at(120 + 1500 + 600));
    auto const transfers = preprocessor.getMaskFrozenTransferList();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].m_startDate.get(), at(0));
    EXPECT_EQ(transfers[0].m_duration, seconds(120));
    auto const changeovers = preprocessor.getToolFrozenSetupIntervalList();
    ASSERT_EQ(changeovers.size(), 2u);
    EXPECT_EQ(changeovers[1].m_from, "HW - RG1");
    EXPECT_EQ(changeovers[1].m_to, "HW - RG2");
    EXPECT_EQ(changeovers[1].m_startDate.get(), at(120 + 1500));
    EXPECT_EQ(changeovers[1].m_duration, seconds(600));
}

// The rank decides first, so L1 with rank 2 comes last although it is first in the request. L2 and
// L3 share rank 1 and are told apart by the smaller last argument, 3600 before 7200.
TEST(VeltrinFrozenLots, AreOrderedByRankThenInst) {
    Request request = frozenSite();
    request.m_frozenLots = {frozen("L1", "X", 2), frozen("L2", "X", 1, 7200), frozen("L3", "X", 1, 3600)};
    // The temporary Preprocessor lives until the whole expression is evaluated, and placedLots
    // returns copies of the IDs, so nothing dangles.
    EXPECT_EQ(placedLots(Preprocessor(request)), (std::vector<std::string>{"L3", "L2", "L1"}));
}

// A frozen lot that runs past the end of the horizon counts for a target with the part of its run
// that lies inside, not with all its wafers.
TEST(VeltrinFrozenLots, ContributeTheirShareInsideTheHorizonToTargets) {
    Request request = frozenSite();
    request.m_lots[0] = lot("L1", 10, "M1");
    // The lot runs from S to S + 10 x 60 + 6660 - 60 = S + 7200; the horizon is 1 h long.
    request.m_processabilities[0] = processability("L1", "X", 60, 6660);
    request.m_configuration.m_movesWindow = seconds(3600);
    // The 10 moves already done are kept apart from the frozen volume, which is why 5 and not 15
    // is expected below.
    request.m_productionTargets = {target(InputProductionTarget::ProductionTargetType::F, "T", 100, 10, "L1")};
    request.m_frozenLots = {frozen("L1", "X")};
    Preprocessor const preprocessor(request);
    EXPECT_EQ(preprocessor.getFrozenOutputLotRouteStepList().at(0).m_endDateTime.get(), at(7200));
    // Of 7200 s of run, 3600 s lie inside the horizon: 10 wafers x 3600 / 7200 = 5.
    EXPECT_DOUBLE_EQ(preprocessor.getTargetData()[0].m_frozenVolume, 5.0);
}

// Repeats have to be dropped in request order, before the rows are sorted by rank. Sorting first
// would keep the rank 0 row of L1 and place L1 ahead of L2.
TEST(VeltrinFrozenLots, RepeatedRowsAreSkippedAndTheFirstInTheFileStays) {
    Request request = frozenSite();
    request.m_productionTargets = {target(InputProductionTarget::ProductionTargetType::F, "T", 100, 0, "L1")};
    // The repeat of L1 would be placed first (rank 0), and L2's repeats it whole.
    request.m_frozenLots = {frozen("L1", "X", 2), frozen("L2", "X", 1), frozen("L1", "X", 0), frozen("L2", "X", 1)};
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    EXPECT_EQ(placedLots(preprocessor), (std::vector<std::string>{"L2", "L1"}));
    // Two lots of 1500 s with no setup time between them. A repeat that was placed would push this
    // further out.
    EXPECT_EQ(preprocessor.getUsedToolData()[0].m_availabilityDate, at(3000));
    // L1 counts once with its 25 wafers; counting its repeat as well would give 50.
    EXPECT_DOUBLE_EQ(preprocessor.getTargetData()[0].m_frozenVolume, 25.0);
    auto const warnings = messages(capture, Severity::warning);
    EXPECT_EQ(countStartingWith(warnings, "LotID: L1, RouteStepID: S1 is given more than one time in the list of "
                                          "frozen lots."),
              1u);
    EXPECT_EQ(countStartingWith(warnings, "LotID: L2, RouteStepID: S1 is given more than one time in the list of "
                                          "frozen lots."),
              1u);
}

// Four rows, each lacking something different. Each is skipped with its own warning and the
// constructor still finishes.
TEST(VeltrinFrozenLots, RowsThatCannotBePlacedAreSkipped) {
    Request request = frozenSite();
    request.m_tools.push_back(tool("Y"));
    request.m_lots.push_back(lot("L4", 25, "Gone"));
    request.m_processabilities.push_back(processability("L4", "X", 60, 300));
    request.m_processabilities.push_back(processability("L2", "Z", 60, 300));
    request.m_frozenLots = {frozen("L1", "Y"), frozen("L9", "X"), frozen("L2", "Z"), frozen("L4", "X")};
    // L9 gets a processability so that the missing lot row is its one defect and the warning names
    // that.
    request.m_processabilities.push_back(processability("L9", "X", 60, 300));
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    EXPECT_TRUE(placedLots(preprocessor).empty());
    // The lot and its processability are needed for a step to count as frozen at all. A missing
    // tool or mask row prevents the placement, but the step stays frozen.
    EXPECT_FALSE(preprocessor.isFrozen(LotRouteStepID("L1", "S1")));  // no processability on Y
    EXPECT_FALSE(preprocessor.isFrozen(LotRouteStepID("L9", "S1")));  // no lot row
    EXPECT_TRUE(preprocessor.isFrozen(LotRouteStepID("L2", "S1")));   // tool without a row
    EXPECT_TRUE(preprocessor.isFrozen(LotRouteStepID("L4", "S1")));   // mask without a row
    // Skipped rows reserve nothing: X is as free as without frozen lots, even though L4 names it.
    EXPECT_EQ(preprocessor.getUsedToolData()[0].m_availabilityDate, at(0));
    auto const warnings = messages(capture, Severity::warning);
    // Compared by prefix, since the messages may go on after the quoted part. Each must occur
    // exactly once.
    for (std::string const expected :
         {"LotID: L1, RouteStepID: S1 which is frozen is not given any processability.",
          "LotID: L9, RouteStepID: S1 which is frozen is not given InputLots.",
          "Z given as the assigned tool of the frozen lot LotID: L2, RouteStepID: S1 is not given in InputTools",
          "Gone given as the mask of the frozen lot LotID: L4, RouteStepID: S1 is not given in InputMask"}) {
        EXPECT_EQ(countStartingWith(warnings, expected), 1u) << expected;
    }
}

// The mask is missing while the tool is known, the case where placement gets furthest before it
// has to give up. It must end in a skip and not in a failed assertion.
TEST(VeltrinFrozenLots, MissingMaskRowIsSkippedAlsoWithAssertionsOn) {
    Request request = frozenSite();
    request.m_lots[0].m_maskID = "Gone";
    request.m_frozenLots = {frozen("L1", "X")};
    // Has to be in place before the Preprocessor is built, because the constructor does the
    // placing.
    ThrowingAssertions const assertions;
    Preprocessor const preprocessor(request);
    EXPECT_TRUE(preprocessor.isFrozen(LotRouteStepID("L1", "S1")));
    EXPECT_TRUE(placedLots(preprocessor).empty());
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
