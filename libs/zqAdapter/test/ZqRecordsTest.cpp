#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/Request.h"

using namespace zqAdapter;
using boost::property_tree::ptree_bad_data;
using boost::property_tree::ptree_bad_path;

namespace {

using zqTest::Attributes;
using zqTest::makeElement;

enum class Outcome { Built, BadPath, BadData };

template <typename Record>
struct RecordCase {
    char const* name;
    std::string xml;
    Outcome outcome;
    std::function<void(Record const&)> check;
};

template <typename Record>
void PrintTo(RecordCase<Record> const& a_case, std::ostream* a_stream) {
    *a_stream << a_case.name;
}

template <typename Record>
void verify(RecordCase<Record> const& a_case) {
    auto const tree = zqTest::element(a_case.xml);
    switch (a_case.outcome) {
        case Outcome::Built: {
            Record const record(tree);
            if (a_case.check) {
                a_case.check(record);
            }
            break;
        }
        case Outcome::BadPath: EXPECT_THROW(Record{tree}, ptree_bad_path); break;
        case Outcome::BadData: EXPECT_THROW(Record{tree}, ptree_bad_data); break;
    }
}

int seconds(DateTime const& a_value) { return a_value.m_pointInTime.getSeconds(); }
int seconds(Duration const& a_value) { return a_value.m_duration.getSeconds(); }

// ---- lots ----

Attributes const lotRequired = {{"LotID", "L1"},          {"RouteStepID", "S10"},
                                {"ContainerID", "C1"},    {"WafersCount", "25"},
                                {"Priority", "2"},        {"Status", "wait"},
                                {"StepStartDateTime", "2017-03-01T14:05:00"},
                                {"ReportRunDateTime", "2017-03-01T15:00:00"}};

std::string lot(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {}) {
    return makeElement("XmlInputLot", lotRequired, a_changes, a_removed);
}

using LotCase = RecordCase<InputLot>;
class ZqRecordsLot : public testing::TestWithParam<LotCase> {};
TEST_P(ZqRecordsLot, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsLot,
    testing::Values(
        LotCase{"RequiredOnly", lot(), Outcome::Built,
                [](InputLot const& l) {
                    EXPECT_EQ("L1", l.m_lotRouteStepID.LotID);
                    EXPECT_EQ("S10", l.m_lotRouteStepID.RouteStepID);
                    EXPECT_EQ("C1", l.ContainerID);
                    EXPECT_EQ(25u, l.WafersCount);
                    EXPECT_EQ(2, l.Priority);
                    EXPECT_TRUE(l.Status == InputLot::LotStatus::Wait);
                    EXPECT_EQ(1488377100, seconds(l.StepStartDateTime));
                    EXPECT_EQ(0, seconds(l.ProcessStartDateTime));
                    EXPECT_EQ("", l.ToolID);
                    EXPECT_EQ(0u, l.LoadPortID);
                    EXPECT_EQ(0, l.Rank);
                    EXPECT_EQ(1488380400, seconds(l.ReportRunDateTime));
                }},
        LotCase{"Optionals",
                lot({{"ToolID", "T1"}, {"ProcessStartDateTime", "08:30:00"}, {"LoadPortID", "2"}, {"Rank", "3"}}),
                Outcome::Built,
                [](InputLot const& l) {
                    EXPECT_EQ("T1", l.ToolID);
                    EXPECT_EQ(30600, seconds(l.ProcessStartDateTime));
                    EXPECT_EQ(2u, l.LoadPortID);
                    EXPECT_EQ(3, l.Rank);
                }},
        LotCase{"UnreadableOptionalsGiveDefaults",
                lot({{"ProcessStartDateTime", "soon"}, {"LoadPortID", "-2"}, {"Rank", "first"}}), Outcome::Built,
                [](InputLot const& l) {
                    EXPECT_EQ(0, seconds(l.ProcessStartDateTime));
                    EXPECT_EQ(0u, l.LoadPortID);
                    EXPECT_EQ(0, l.Rank);
                }},
        LotCase{"StatusUpperCase", lot({{"Status", "RUNNING"}}), Outcome::Built,
                [](InputLot const& l) { EXPECT_TRUE(l.Status == InputLot::LotStatus::Running); }},
        LotCase{"StatusHold", lot({{"Status", "Hold"}}), Outcome::Built,
                [](InputLot const& l) { EXPECT_TRUE(l.Status == InputLot::LotStatus::Hold); }},
        LotCase{"WafersWithBlanks", lot({{"WafersCount", " 25 "}}), Outcome::Built,
                [](InputLot const& l) { EXPECT_EQ(25u, l.WafersCount); }},
        LotCase{"StepStartWithHalfHourOffset", lot({{"StepStartDateTime", "2017-03-01T14:05:00+05:30"}}),
                Outcome::Built, [](InputLot const& l) { EXPECT_EQ(1488357300, seconds(l.StepStartDateTime)); }},
        LotCase{"StatusAbbreviated", lot({{"Status", "run"}}), Outcome::BadData, nullptr},
        LotCase{"StatusTrailingBlank", lot({{"Status", "running "}}), Outcome::BadData, nullptr},
        LotCase{"StatusEmpty", lot({{"Status", ""}}), Outcome::BadData, nullptr},
        LotCase{"WafersFraction", lot({{"WafersCount", "25.0"}}), Outcome::BadData, nullptr},
        LotCase{"WafersMinusOne", lot({{"WafersCount", "-1"}}), Outcome::BadData, nullptr},
        LotCase{"StepStartMalformedOffset", lot({{"StepStartDateTime", "2017-03-01T14:05:00+xx:00"}}),
                Outcome::BadData, nullptr},
        LotCase{"StepStartEmpty", lot({{"StepStartDateTime", ""}}), Outcome::BadData, nullptr},
        LotCase{"NoReportRun", lot({}, {"ReportRunDateTime"}), Outcome::BadPath, nullptr},
        LotCase{"AttributeNameInOtherCase", lot({{"lotID", "L1"}}, {"LotID"}), Outcome::BadPath, nullptr},
        LotCase{"NoAttributes", "<XmlInputLot/>", Outcome::BadPath, nullptr}),
    zqTest::CaseName());

TEST(ZqRecords, AttributeOrderDoesNotMatter) {
    InputLot const forward(zqTest::element(lot()));
    Attributes reversed(lotRequired.rbegin(), lotRequired.rend());
    InputLot const backward(zqTest::element(makeElement("XmlInputLot", reversed, {}, {})));
    EXPECT_EQ(forward.m_lotRouteStepID, backward.m_lotRouteStepID);
    EXPECT_EQ(forward.WafersCount, backward.WafersCount);
    EXPECT_EQ(forward.StepStartDateTime, backward.StepStartDateTime);
}

TEST(ZqRecords, LotStatusTexts) {
    EXPECT_EQ("Running", toString(InputLot::LotStatus::Running));
    EXPECT_EQ("Frozen", toString(InputLot::LotStatus::Frozen));
    EXPECT_EQ("Wait", toString(InputLot::LotStatus::Wait));
    EXPECT_EQ("Hold", toString(InputLot::LotStatus::Hold));
    EXPECT_EQ("", toString(static_cast<InputLot::LotStatus>(7)));
}

// ---- routes, control runs, production targets ----

TEST(ZqRecords, RouteWithOneStepIsBuiltButNotValid) {
    InputRoute const route(zqTest::element("<XmlInputRoute RouteStepID=\"S1\"/>"));
    EXPECT_EQ("S1", route.RouteStepID);
    EXPECT_EQ("", route.NextRouteStepID);
    EXPECT_FALSE(route.isValid());
    EXPECT_TRUE(InputRoute(zqTest::element("<XmlInputRoute RouteStepID=\"S1\" NextRouteStepID=\"S2\"/>")).isValid());
    EXPECT_THROW(InputRoute(zqTest::element("<XmlInputRoute/>")), ptree_bad_path);
}

Attributes const targetRequired = {{"ProductionTargetID", "P1"},  {"MovesTargetMaximum", "100"},
                                   {"MovesTargetMinimum", "-5"},  {"EndDateTime", "2017-03-02T00:00:00"},
                                   {"Behavior", "Aggressive"},    {"SampleNumber", "3"},
                                   {"ReportRunDateTime", "2017-03-01T00:00:00"}};

using TargetCase = RecordCase<InputProductionTarget>;
class ZqRecordsProductionTarget : public testing::TestWithParam<TargetCase> {};
TEST_P(ZqRecordsProductionTarget, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsProductionTarget,
    testing::Values(TargetCase{"Full", makeElement("XmlInputProductionTarget", targetRequired, {}, {}), Outcome::Built,
                               [](InputProductionTarget const& t) {
                                   EXPECT_EQ("P1", t.ProductionTargetID);
                                   EXPECT_EQ(100, t.MovesTargetMaximum);
                                   EXPECT_EQ(-5, t.MovesTargetMinimum);
                                   EXPECT_TRUE(t.Behavior == InputProductionTarget::Behavior::aggressive);
                                   EXPECT_EQ(3, t.SampleNumber);
                               }},
                    TargetCase{"NoSampleNumber",
                               makeElement("XmlInputProductionTarget", targetRequired, {}, {"SampleNumber"}),
                               Outcome::BadPath, nullptr},
                    TargetCase{"UnknownBehavior",
                               makeElement("XmlInputProductionTarget", targetRequired, {{"Behavior", "lazy"}}, {}),
                               Outcome::BadData, nullptr}),
    zqTest::CaseName());

Attributes const controlRunRequired = {{"ToolID", "T1"},
                                       {"RecipeID", "R1"},
                                       {"RunCountBeforeControlRun", "4"},
                                       {"DefaultCounterValue", "-1"},
                                       {"ReportRunDateTime", "2017-03-01T00:00:00"}};

using ControlRunCase = RecordCase<InputControlRun>;
class ZqRecordsControlRun : public testing::TestWithParam<ControlRunCase> {};
TEST_P(ZqRecordsControlRun, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsControlRun,
    testing::Values(ControlRunCase{"Full", makeElement("XmlInputControlRun", controlRunRequired, {}, {}),
                                   Outcome::Built,
                                   [](InputControlRun const& c) {
                                       EXPECT_EQ("T1", c.ToolID);
                                       EXPECT_EQ("R1", c.RecipeID);
                                       EXPECT_EQ(4, c.RunCountBeforeControlRun);
                                       EXPECT_EQ(-1, c.DefaultCounterValue);
                                   }},
                    ControlRunCase{"NoRecipe", makeElement("XmlInputControlRun", controlRunRequired, {}, {"RecipeID"}),
                                   Outcome::BadPath, nullptr},
                    ControlRunCase{"CountNoNumber",
                                   makeElement("XmlInputControlRun", controlRunRequired,
                                               {{"RunCountBeforeControlRun", "4x"}}, {}),
                                   Outcome::BadData, nullptr}),
    zqTest::CaseName());

// ---- time constraints ----

Attributes const constraintRequired = {{"QTimeID", "Q1"},
                                       {"StartRouteStepID", "S10"},
                                       {"EndRouteStepID", "S30"},
                                       {"StartBeforeProcessing", "yes"},
                                       {"EndAfterProcessing", "0"},
                                       {"ConstraintMaxDuration", "PT4H"}};

std::string constraint(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {}) {
    return makeElement("XmlInputQTime", constraintRequired, a_changes, a_removed);
}

using ConstraintCase = RecordCase<InputTimeConstraint>;
class ZqRecordsTimeConstraint : public testing::TestWithParam<ConstraintCase> {};
TEST_P(ZqRecordsTimeConstraint, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsTimeConstraint,
    testing::Values(
        ConstraintCase{"MaximumOnly", constraint(), Outcome::Built,
                       [](InputTimeConstraint const& c) {
                           EXPECT_EQ("Q1", c.m_key.GenericTimeConstraintID);
                           EXPECT_EQ("S10", c.m_key.StartRouteStepID);
                           EXPECT_EQ("S30", c.m_key.EndRouteStepID);
                           EXPECT_TRUE(c.StartBeforeProcessing);
                           EXPECT_FALSE(c.EndAfterProcessing);
                           ASSERT_TRUE(c.ConstraintMaxDuration);
                           EXPECT_EQ(14400, seconds(*c.ConstraintMaxDuration));
                           EXPECT_FALSE(c.ConstraintMinDuration);
                           EXPECT_FALSE(c.DeadlineDuration);
                           EXPECT_FALSE(c.ReworkPossible);
                           EXPECT_DOUBLE_EQ(1.0, c.ConstraintViolationCost);
                       }},
        ConstraintCase{"QTimeIdBeforeGenericId", constraint({{"GenericTimeConstraintID", "G1"}}), Outcome::Built,
                       [](InputTimeConstraint const& c) { EXPECT_EQ("Q1", c.m_key.GenericTimeConstraintID); }},
        ConstraintCase{"GenericIdAlone", constraint({{"GenericTimeConstraintID", "G1"}}, {"QTimeID"}), Outcome::Built,
                       [](InputTimeConstraint const& c) { EXPECT_EQ("G1", c.m_key.GenericTimeConstraintID); }},
        ConstraintCase{"MinimumNotIso", constraint({{"ConstraintMinDuration", "4h"}}), Outcome::Built,
                       [](InputTimeConstraint const& c) { EXPECT_FALSE(c.ConstraintMinDuration); }},
        ConstraintCase{"CostAndDeadline",
                       constraint({{"ConstraintViolationCost", "2.5e3"}, {"DeadlineDuration", "PT5H"},
                                   {"ReworkPossible", "TRUE"}}),
                       Outcome::Built,
                       [](InputTimeConstraint const& c) {
                           EXPECT_DOUBLE_EQ(2500.0, c.ConstraintViolationCost);
                           ASSERT_TRUE(c.DeadlineDuration);
                           EXPECT_EQ(18000, seconds(*c.DeadlineDuration));
                           EXPECT_TRUE(c.ReworkPossible);
                       }},
        ConstraintCase{"UnreadableCostAndEmptyRework",
                       constraint({{"ConstraintViolationCost", "expensive"}, {"ReworkPossible", ""}}), Outcome::Built,
                       [](InputTimeConstraint const& c) {
                           EXPECT_DOUBLE_EQ(1.0, c.ConstraintViolationCost);
                           EXPECT_FALSE(c.ReworkPossible);
                       }},
        ConstraintCase{"NoIdentifier", constraint({}, {"QTimeID"}), Outcome::BadPath, nullptr},
        ConstraintCase{"NoStartStep", constraint({}, {"StartRouteStepID"}), Outcome::BadPath, nullptr},
        ConstraintCase{"EmptyStartBeforeProcessing", constraint({{"StartBeforeProcessing", ""}}), Outcome::BadData,
                       nullptr}),
    zqTest::CaseName());

TEST(ZqRecords, DurationOverflowPassesOutOfTheRecord) {
    EXPECT_THROW(InputTimeConstraint(zqTest::element(constraint({{"ConstraintMaxDuration", "P100Y"}}))),
                 base::Duration::OverflowException);
}

Attributes const lotUnderRequired = {{"LotID", "L1"},
                                     {"GenericTimeConstraintID", "Q1"},
                                     {"StartRouteStepID", "S10"},
                                     {"EndRouteStepID", "S30"},
                                     {"ConstraintStartDateTime", "2017-03-01T14:05:00+01:00"}};

using LotUnderCase = RecordCase<InputLotUnderTimeConstraint>;
class ZqRecordsLotUnderTimeConstraint : public testing::TestWithParam<LotUnderCase> {};
TEST_P(ZqRecordsLotUnderTimeConstraint, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsLotUnderTimeConstraint,
    testing::Values(LotUnderCase{"Full", makeElement("XmlInputLotUnderTimeConstraint", lotUnderRequired, {}, {}),
                                 Outcome::Built,
                                 [](InputLotUnderTimeConstraint const& l) {
                                     EXPECT_EQ("L1", l.m_key.LotID);
                                     EXPECT_EQ("Q1", l.m_key.m_tcKey.GenericTimeConstraintID);
                                     EXPECT_EQ("S10", l.m_key.m_tcKey.StartRouteStepID);
                                     EXPECT_EQ("S30", l.m_key.m_tcKey.EndRouteStepID);
                                     EXPECT_EQ(1488373500, seconds(l.ConstraintStartDateTime));
                                 }},
                    LotUnderCase{"NoStartStep",
                                 makeElement("XmlInputLotInQTime", lotUnderRequired, {}, {"StartRouteStepID"}),
                                 Outcome::Built,
                                 [](InputLotUnderTimeConstraint const& l) {
                                     EXPECT_EQ("", l.m_key.m_tcKey.StartRouteStepID);
                                 }},
                    LotUnderCase{"NoStartDateTime",
                                 makeElement("XmlInputLotInQTime", lotUnderRequired, {}, {"ConstraintStartDateTime"}),
                                 Outcome::BadPath, nullptr},
                    LotUnderCase{"UnreadableStartDateTime",
                                 makeElement("XmlInputLotInQTime", lotUnderRequired,
                                             {{"ConstraintStartDateTime", "noon"}}, {}),
                                 Outcome::BadData, nullptr}),
    zqTest::CaseName());

// ---- tools ----

Attributes const toolRequired = {{"ToolID", "T1"},
                                 {"Type", "parent"},
                                 {"EqptProcessTimeModel", "singlewaferserial"},
                                 {"ChangeoverTimeHardwareTypeID", "H1"}};

std::string tool(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {}) {
    return makeElement("XmlInputTool", toolRequired, a_changes, a_removed);
}

using ToolCase = RecordCase<InputTool>;
class ZqRecordsTool : public testing::TestWithParam<ToolCase> {};
TEST_P(ZqRecordsTool, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsTool,
    testing::Values(
        ToolCase{"RequiredOnly", tool(), Outcome::Built,
                 [](InputTool const& t) {
                     EXPECT_EQ("T1", t.ToolID);
                     EXPECT_EQ("", t.ParentToolID);
                     EXPECT_TRUE(t.Type == InputTool::Type::parent);
                     EXPECT_TRUE(t.EqptProcessTimeModel == InputTool::ProcessTimeModel::singlewaferserial);
                     EXPECT_EQ("H1", t.ChangeoverTimeHardwareTypeID);
                     for (int count : {t.InternalBufferCapacity, t.BatchCarriersMax, t.MaxParallelProcessingJobsCount,
                                       t.MasksLoadPortsCount, t.MasksLibrarySize}) {
                         EXPECT_EQ(-1, count);
                     }
                     for (Duration const& d : {t.BatchLoadingTime, t.BatchUnloadingTime, t.MinStandbyDuration,
                                               t.BoatCoolingTime, t.BoatSwapDuration}) {
                         EXPECT_EQ(0, seconds(d));
                     }
                 }},
        ToolCase{"EmptyToolId", tool({{"ToolID", ""}}), Outcome::Built,
                 [](InputTool const& t) { EXPECT_EQ("", t.ToolID); }},
        ToolCase{"RobotMixedCase", tool({{"Type", "Robot"}, {"EqptProcessTimeModel", "BatchTwoTubes"}}),
                 Outcome::Built,
                 [](InputTool const& t) {
                     EXPECT_TRUE(t.Type == InputTool::Type::robot);
                     EXPECT_TRUE(t.EqptProcessTimeModel == InputTool::ProcessTimeModel::batchtwotubes);
                 }},
        ToolCase{"CountsAndTimes",
                 tool({{"MaxParallelProcessingJobsCount", " 4 "}, {"BatchCarriersMax", "6"},
                       {"BatchLoadingTime", "PT10M"}, {"BoatCoolingTime", "ten minutes"},
                       {"ParentToolID", "F1"}}),
                 Outcome::Built,
                 [](InputTool const& t) {
                     EXPECT_EQ(4, t.MaxParallelProcessingJobsCount);
                     EXPECT_EQ(6, t.BatchCarriersMax);
                     EXPECT_EQ(600, seconds(t.BatchLoadingTime));
                     EXPECT_EQ(0, seconds(t.BoatCoolingTime));
                     EXPECT_EQ("F1", t.ParentToolID);
                 }},
        ToolCase{"UnreadableCounts", tool({{"MaxParallelProcessingJobsCount", "4.5"}, {"InternalBufferCapacity", "four"}}),
                 Outcome::Built,
                 [](InputTool const& t) {
                     EXPECT_EQ(-1, t.MaxParallelProcessingJobsCount);
                     EXPECT_EQ(-1, t.InternalBufferCapacity);
                 }},
        ToolCase{"TypePlural", tool({{"Type", "robots"}}), Outcome::BadData, nullptr},
        ToolCase{"TypeEmpty", tool({{"Type", ""}}), Outcome::BadData, nullptr},
        ToolCase{"UnknownModel", tool({{"EqptProcessTimeModel", "laser"}}), Outcome::BadData, nullptr},
        ToolCase{"NoHardwareType", tool({}, {"ChangeoverTimeHardwareTypeID"}), Outcome::BadPath, nullptr}),
    zqTest::CaseName());

Attributes const toolStateRequired = {{"ToolID", "T1"},
                                      {"CurrentBoatState", "WaitingBeforeUnloading"},
                                      {"InitialBoatStateEndDateTime", "2017-03-01T14:05:00"},
                                      {"InternalBufferCount", "2"},
                                      {"ReportRunDateTime", "2017-03-01T14:00:00"}};

using ToolStateCase = RecordCase<InputToolState>;
class ZqRecordsToolState : public testing::TestWithParam<ToolStateCase> {};
TEST_P(ZqRecordsToolState, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsToolState,
    testing::Values(ToolStateCase{"RequiredOnly", makeElement("XmlInputToolStatus", toolStateRequired, {}, {}),
                                  Outcome::Built,
                                  [](InputToolState const& s) {
                                      EXPECT_TRUE(s.UnavailabilityType ==
                                                  InputToolState::UnavailabilityType::alwaysavailable);
                                      EXPECT_EQ(0, seconds(s.UnavailabilityDateTime));
                                      EXPECT_EQ(12, static_cast<int>(s.CurrentBoatState));
                                      EXPECT_EQ(2, s.InternalBufferCount);
                                  }},
                    ToolStateCase{"UnknownUnavailabilityType",
                                  makeElement("XmlInputToolStatus", toolStateRequired,
                                              {{"UnavailabilityType", "sometimes"}}, {}),
                                  Outcome::Built,
                                  [](InputToolState const& s) {
                                      EXPECT_TRUE(s.UnavailabilityType ==
                                                  InputToolState::UnavailabilityType::alwaysavailable);
                                  }},
                    ToolStateCase{"LongStop",
                                  makeElement("XmlInputToolStatus", toolStateRequired,
                                              {{"UnavailabilityType", "LONGSTOP"},
                                               {"UnavailabilityDateTime", "2017-03-01T14:05:00"}},
                                              {}),
                                  Outcome::Built,
                                  [](InputToolState const& s) {
                                      EXPECT_TRUE(s.UnavailabilityType == InputToolState::UnavailabilityType::longstop);
                                      EXPECT_EQ(1488377100, seconds(s.UnavailabilityDateTime));
                                  }},
                    ToolStateCase{"NoBufferCount",
                                  makeElement("XmlInputToolStatus", toolStateRequired, {}, {"InternalBufferCount"}),
                                  Outcome::BadPath, nullptr}),
    zqTest::CaseName());

// ---- processabilities, changeovers, transports ----

Attributes const processabilityRequired = {{"LotID", "L1"},
                                           {"RouteStepID", "S10"},
                                           {"ToolID", "T1"},
                                           {"ComponentsSet", "all"},
                                           {"FamilyKey", "F"},
                                           {"ChangeoverTimeRecipeGroupID", "g1"},
                                           {"PTime", "PT1M"},
                                           {"CTime", "PT5M"},
                                           {"BatchProcessingTime", "PT1H"},
                                           {"BatchWafersMin", "1"},
                                           {"BatchWafersMax", "50"},
                                           {"InitialBathTime", "PT0S"},
                                           {"ReportRunDateTime", "2017-03-01T14:00:00"}};

std::string processability(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {},
                           std::string const& a_content = std::string()) {
    return makeElement("XmlInputProcessability", processabilityRequired, a_changes, a_removed, a_content);
}

using ProcessabilityCase = RecordCase<InputProcessability>;
class ZqRecordsProcessability : public testing::TestWithParam<ProcessabilityCase> {};
TEST_P(ZqRecordsProcessability, Reads) { verify(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsProcessability,
    testing::Values(
        ProcessabilityCase{"Full", processability(), Outcome::Built,
                           [](InputProcessability const& p) {
                               EXPECT_EQ(LotRouteStepID("L1", "S10"), p.m_lotRouteStepID);
                               EXPECT_EQ("T1", p.ToolID);
                               EXPECT_EQ("all", p.ComponentsSet);
                               EXPECT_EQ("g1", p.ChangeoverTimeRecipeGroupID);
                               EXPECT_EQ(60, seconds(p.PTime));
                               EXPECT_EQ(300, seconds(p.CTime));
                               EXPECT_EQ(3600, seconds(p.BatchProcessingTime));
                               EXPECT_EQ(1, p.BatchWafersMin);
                               EXPECT_EQ(50, p.BatchWafersMax);
                               EXPECT_TRUE(p.FirstMasksList.empty());
                               EXPECT_TRUE(p.SecondMasksList.empty());
                               EXPECT_EQ("F T1", p.getComposedFamilyKey());
                               EXPECT_EQ("LotID: L1, RouteStepID: S10 ToolID: T1", p.getLogIdentifier());
                           }},
        ProcessabilityCase{"BothRecipeGroupSpellings", processability({{"ChangeOverTimeRecipeGroupID", "g2"}}),
                           Outcome::Built,
                           [](InputProcessability const& p) { EXPECT_EQ("g1", p.ChangeoverTimeRecipeGroupID); }},
        ProcessabilityCase{"CapitalOSpelling",
                           processability({{"ChangeOverTimeRecipeGroupID", "g2"}}, {"ChangeoverTimeRecipeGroupID"}),
                           Outcome::Built,
                           [](InputProcessability const& p) { EXPECT_EQ("g2", p.ChangeoverTimeRecipeGroupID); }},
        ProcessabilityCase{"MaskLists",
                           processability({}, {},
                                          "<FirstMasksListMaskID>M1</FirstMasksListMaskID><Other>x</Other>"
                                          "<FirstMasksListMaskID>M2</FirstMasksListMaskID>"
                                          "<FirstMasksListMaskID></FirstMasksListMaskID>"),
                           Outcome::Built,
                           [](InputProcessability const& p) {
                               EXPECT_EQ((std::vector<std::string>{"M1", "M2", ""}), p.FirstMasksList);
                               EXPECT_TRUE(p.SecondMasksList.empty());
                           }},
        ProcessabilityCase{"EmptyFamilyKey", processability({{"FamilyKey", ""}}), Outcome::Built,
                           [](InputProcessability const& p) { EXPECT_EQ("", p.getComposedFamilyKey()); }},
        ProcessabilityCase{"NoRecipeGroup", processability({}, {"ChangeoverTimeRecipeGroupID"}), Outcome::BadPath,
                           nullptr},
        ProcessabilityCase{"NoFamilyKey", processability({}, {"FamilyKey"}), Outcome::BadPath, nullptr},
        ProcessabilityCase{"WafersMaxWord", processability({{"BatchWafersMax", "many"}}), Outcome::BadData, nullptr},
        ProcessabilityCase{"PTimeNotIso", processability({{"PTime", "60"}}), Outcome::BadData, nullptr}),
    zqTest::CaseName());

TEST(ZqRecords, MissingRecipeGroupNamesTheCapitalOSpelling) {
    try {
        InputProcessability(zqTest::element(processability({}, {"ChangeoverTimeRecipeGroupID"})));
        FAIL();
    } catch (ptree_bad_path const& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("ChangeOverTimeRecipeGroupID"));
    }
}

TEST(ZqRecords, ChangeoverAndTransport) {
    InputChangeoverTime const changeover(zqTest::element(
        "<XmlInputChangeoverTime ChangeoverTimeHardwareTypeID=\"H\" FromChangeoverTimeRecipeGroupID=\"g1\" "
        "ToChangeoverTimeRecipeGroupID=\"g2\" ChangeoverTime=\"PT10M\"/>"));
    EXPECT_EQ("H", changeover.ChangeoverTimeHardwareTypeID);
    EXPECT_EQ("g1", changeover.FromChangeoverTimeRecipeGroupID);
    EXPECT_EQ("g2", changeover.ToChangeoverTimeRecipeGroupID);
    EXPECT_EQ(600, seconds(changeover.ChangeoverTime));
    EXPECT_THROW(InputChangeoverTime(zqTest::element(
                     "<XmlInputChangeoverTime ChangeoverTimeHardwareTypeID=\"H\" FromChangeoverTimeRecipeGroupID=\"g1\" "
                     "ToChangeoverTimeRecipeGroupID=\"g2\" ChangeoverTime=\"10 min\"/>")),
                 ptree_bad_data);

    InputTransportTime const transport(
        zqTest::element("<XmlInputTransportTime FromToolID=\"\" ToToolID=\"T2\" TransportTime=\"PT2M\"/>"));
    EXPECT_EQ("", transport.FromToolID);
    EXPECT_EQ("T2", transport.ToToolID);
    EXPECT_EQ(120, seconds(transport.TransportTime));
    EXPECT_THROW(InputTransportTime(zqTest::element("<XmlInputTransportTime FromToolID=\"T1\" ToToolID=\"T2\"/>")),
                 ptree_bad_path);
}

}  // namespace
