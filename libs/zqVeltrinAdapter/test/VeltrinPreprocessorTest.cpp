/*
 * Checks the index tables and derived data that a Preprocessor builds from a Request: numbers for
 * setup families, resources and targets, lookups from keys to input rows, and the scheduling
 * horizon. Input indices count rows of the request lists, while scheduler indices count only what
 * the schedule uses, so the same tool can have one and lack the other. The tests set the request
 * lists they need, construct, and then query. Those that compare warnings expect the whole list in
 * order, so a new message in the constructor changes their results.
 */
#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "zqVeltrinAdapter/Preprocessor.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// Recipe groups and locations share one range of numbers. A to C take 0 to 2, and the locations go
// on at 3, so another recipe group would shift the number of each location.
TEST(VeltrinPreprocessor, SetupFamiliesAreRecipeGroupsThenLocations) {
    Request request = oneLotSite();
    request.m_changeoverTimes = {changeover("H", "A", "B", 600), changeover("H", "B", "C", 300)};
    request.m_transportTimes = {transport("T1", "T2", 60), transport("T2", "T3", 60)};
    Preprocessor const preprocessor(request);
    EXPECT_EQ(preprocessor.getSetupFamily("H", "A"), 0u);
    EXPECT_EQ(preprocessor.getSetupFamily("H", "B"), 1u);
    EXPECT_EQ(preprocessor.getSetupFamily("H", "C"), 2u);
    EXPECT_EQ(preprocessor.getSetupFamily("T1"), 3u);
    EXPECT_EQ(preprocessor.getSetupFamily("T2"), 4u);
    EXPECT_EQ(preprocessor.getSetupFamily("T3"), 5u);
    // An unknown recipe group or location gives none and gets no new number by being asked for.
    EXPECT_EQ(preprocessor.getSetupFamily("H", "D"), boost::none);
    EXPECT_EQ(preprocessor.getSetupFamily("T4"), boost::none);
    // Three groups and three locations. B and T2 each occur in two rows but are numbered once.
    EXPECT_EQ(preprocessor.getNmbSetupFamilies(), 6u);
}

// Tools and masks get one common numbering in the order of their first use by the lots, not in the
// order of their own lists. Tools come first: P2, P1, P3 are 0 to 2, then M2 and M1 are 3 and 4.
TEST(VeltrinPreprocessor, ResourcesAreUsedToolsThenUsedMasks) {
    Request request = siteRequest();
    request.m_tools = {tool("P1"), tool("P2"), tool("P3"), tool("Idle")};
    request.m_masks = {mask("M1"), mask("M2"), mask("Unused")};
    // M2 is named before M1, against the order of the mask list, so that the two orders can be
    // told apart. The mask of L4 has no row.
    request.m_lots = {lot("L1", 1, "M2"), lot("L2", 1, "M1"), lot("L3", 1, "M2"), lot("L4", 1, "Nowhere")};
    request.m_processabilities = {processability("L1", "P2", 1, 1), processability("L2", "P1", 1, 1),
                                  processability("L3", "P2", 1, 1), processability("L3", "P3", 1, 1),
                                  processability("L4", "TX", 1, 1)};
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    EXPECT_EQ(preprocessor.getSchedulerRequestToolIndex("P2"), 0u);
    EXPECT_EQ(preprocessor.getSchedulerRequestToolIndex("P1"), 1u);
    EXPECT_EQ(preprocessor.getUsedToolIndex("P3"), 2u);
    // No processability names Idle, so it is no resource of the schedule, but its input row 3 can
    // still be looked up.
    EXPECT_EQ(preprocessor.getSchedulerRequestToolIndex("Idle"), boost::none);
    EXPECT_EQ(preprocessor.getToolInputIndex("Idle"), 3u);
    EXPECT_EQ(preprocessor.getSchedulerRequestMaskIndex("M2"), 3u);
    EXPECT_EQ(preprocessor.getSchedulerRequestMaskIndex("M1"), 4u);
    // Counted among the used masks alone M1 is 1; its scheduler index adds the three used tools, 3
    // + 1 = 4.
    EXPECT_EQ(preprocessor.getUsedMaskIndex("M1"), 1u);
    EXPECT_EQ(preprocessor.getSchedulerRequestMaskIndex("Unused"), boost::none);
    // Index 2 is the last tool and 3 the first mask, the border between the two groups.
    EXPECT_TRUE(preprocessor.isToolIndex(2));
    EXPECT_FALSE(preprocessor.isToolIndex(3));
    ASSERT_EQ(preprocessor.getUsedToolData().size(), 3u);
    EXPECT_EQ(preprocessor.getUsedToolData()[1].m_toolID, "P1");
    EXPECT_EQ(preprocessor.getUsedMaskData()[0].m_maskID, "M2");
    // Names without a row are reported, masks before tools, and take no index; otherwise the three
    // tools expected above would be four.
    EXPECT_EQ(messages(capture, Severity::warning),
              (std::vector<std::string>{"Nowhere given in lots does not exist in the list of masks",
                                        "TX given in processabilities does not exist in the list of tools"}));
}

// Covers the values used when the configuration leaves out the start or the length of the horizon.
TEST(VeltrinPreprocessor, HorizonStartsAtTheLatestReportTimeWhenNoOriginIsGiven) {
    Request request = oneLotSite();
    // A default DateTime stands for a start that isn't given.
    request.m_configuration.m_originOfTheSchedule = DateTime();
    request.m_lots = {lot("L1", 1, "M1"), lot("L2", 1, "M1"), lot("L3", 1, "M1")};
    request.m_lots[0].m_reportRunDateTime = base::PointInTime(1583056800);  // 2020-03-01T10:00:00
    // The later of the two times wins. L3 has none and is passed over.
    request.m_lots[1].m_reportRunDateTime = base::PointInTime(1583064000);  // 12:00
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    // The end is the start plus the window of the fixture, 10800 s or 3 h. The start has its time
    // of day here, although the warning prints just the date.
    EXPECT_EQ(preprocessor.getSchedulingHorizon(),
              base::Interval(base::PointInTime(1583064000), base::PointInTime(1583064000 + 10800)));
    EXPECT_EQ(messages(capture, Severity::warning),
              (std::vector<std::string>{"It seems that the start of the scheduling horizon is not given",
                                        "The scheduling horizon start date is set to: 2020-03-01"}));

    // No lot has a report time now and the window is missing too, so the start falls back to 0 and
    // the length to 3 h.
    request.m_lots = {lot("L1", 1, "M1")};
    request.m_configuration.m_movesWindow = Duration();
    testSupport::LogCapture second;
    EXPECT_EQ(Preprocessor(request).getSchedulingHorizon(),
              base::Interval(base::PointInTime(0), base::PointInTime(10800)));
    auto const warnings = messages(second, Severity::warning);
    // The two warnings about the start come first, then two about the duration. The size is
    // asserted so that the accesses below stay in range.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[2], "It seems that the duration of the scheduling horizon is not given");
    EXPECT_EQ(warnings[3], "The scheduling horizon duration is set to: P0Y0M0DT3H0M0.000S");
}

// Six lists, each with a repeated key. L1 occurs three times in the lots and still gives a single
// warning.
TEST(VeltrinPreprocessor, DuplicatedKeysAreReportedOncePerListAndTheLastRowCounts) {
    Request request = oneLotSite();
    request.m_lots = {lot("L1", 1, "M1"), lot("L1", 2, "M1"), lot("L1", 3, "M1")};
    request.m_tools = {tool("X"), tool("X")};
    request.m_masks = {mask("M1"), mask("M1")};
    request.m_processabilities = {processability("L1", "X", 1, 1), processability("L1", "X", 2, 2)};
    request.m_changeoverTimes = {changeover("H", "A", "B", 1), changeover("H", "A", "B", 2)};
    request.m_transportTimes = {transport("X", "Y", 1), transport("X", "Y", 2)};
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    // The order is that of the checks: lots, tools, masks, processabilities, changeovers,
    // transport times.
    EXPECT_EQ(messages(capture, Severity::warning),
              (std::vector<std::string>{"Duplicated LotRouteStepID in InputLots", "Duplicated ToolID in InputTools",
                                        "Duplicated MaskID in InputMask",
                                        "Duplicated processability in InputProcessabilities",
                                        "Duplicated changeover in InputChangeoverTimes",
                                        "Duplicated transport time in InputTransportTime"}));
    // Rows are counted from 0, so 2 is the last of the three L1 rows. The lookups below likewise
    // give 1, the second of two.
    EXPECT_EQ(preprocessor.getLotInputIndex(LotRouteStepID("L1", "S1")), 2u);
    EXPECT_EQ(preprocessor.getProcessabilityInputIndex(LotRouteStepID("L1", "S1"), "X"), 1u);
    EXPECT_EQ(preprocessor.getChangeoverInputIndex("H", "A", "B"), 1u);
    EXPECT_EQ(preprocessor.getTransportTimeInputIndex("X", "Y"), 1u);
    // The range lookup keeps both rows, the earlier one first, unlike the single lookup above,
    // which gives the last. Code that walks the range therefore meets the repeated row too.
    auto const all = preprocessor.getProcessabilityInputIndices(LotRouteStepID("L1", "S1"));
    ASSERT_EQ(std::distance(all.first, all.second), 2);
    EXPECT_EQ(all.first->second, 0u);
}

// Row 1 belongs to load port 2 and is left out. The lookup gives row numbers of the input list and
// not the periods, so the result is 0 and 2 with a gap.
TEST(VeltrinPreprocessor, OnlyLoadPortZeroGivesUnavailabilityPeriods) {
    Request request = oneLotSite();
    request.m_toolStatuses = {toolStatus("X", 0, 0, 60), toolStatus("X", 2, 100, 160), toolStatus("X", 0, 200, 260)};
    Preprocessor const preprocessor(request);
    auto const periods = preprocessor.getUnavailabilityPeriodsInputIndices("X");
    std::vector<unsigned> rows;
    for (auto entry = periods.first; entry != periods.second; ++entry) {
        rows.push_back(entry->second);
    }
    EXPECT_EQ(rows, (std::vector<unsigned>{0, 2}));
}

// Y is named first and gets 0, X gets 1, so the numbering isn't alphabetical. Later rows of the
// same target add lots to it but don't change its values.
TEST(VeltrinPreprocessor, TargetsAreNumberedByFirstAppearance) {
    using Type = InputProductionTarget::ProductionTargetType;
    Request request = oneLotSite();
    request.m_lots.push_back(lot("L2", 5, "M1"));
    // The third row contradicts the second in all three values of X. The fourth agrees with the
    // second again but repeats the couple of L2 and X.
    request.m_productionTargets = {target(Type::F, "Y", 50, 5, "L1"), target(Type::F, "X", 100, 10, "L1"),
                                   target(Type::S, "X", 120, 11, "L2"), target(Type::F, "X", 100, 10, "L2")};
    testSupport::LogCapture capture;
    Preprocessor const preprocessor(request);
    auto const& targets = preprocessor.getTargetData();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].m_targetID, "Y");
    EXPECT_EQ(targets[1].m_targetID, "X");
    // The first row of X sets its values; the 120 and 11 of the later row are reported and
    // dropped.
    EXPECT_EQ(targets[1].m_movesTarget, 100.0);
    EXPECT_EQ(targets[1].m_movesDone, 10.0);
    auto const l1 = preprocessor.getLotContributionTargetSchedulerIndices(LotRouteStepID("L1", "S1"));
    std::vector<unsigned> indices;
    for (auto entry = l1.first; entry != l1.second; ++entry) {
        indices.push_back(entry->second);
    }
    // L1 counts for both targets, so one lot can lead to several target indices.
    EXPECT_EQ(indices, (std::vector<unsigned>{0, 1}));
    // The first three come from the third row. The fourth row adds no conflict, since it is held
    // against the values kept from the first row of X, and gives just the duplicate.
    EXPECT_EQ(messages(capture, Severity::warning),
              (std::vector<std::string>{"X is given different move targets", "X is given different done moves",
                                        "X is given different types",
                                        "couple LotID: L2, RouteStepID: S1 and X are duplicated in InputTargets"}));
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
