/*
 * Checks how XML elements become input records: each table row names an element text, the expected
 * outcome and, for a successful build, the field values to compare. The rows reach gtest through
 * one parameterised suite per record type, and the shared verify function parses the text,
 * constructs the record and either runs the row's check or expects one particular property-tree
 * exception. The base attribute lists hold a complete element, and rows describe only what they
 * replace, add or remove, so a change to a base list shifts the meaning of the rows built on it.
 * Plain tests cover what does not fit a table, such as attribute order, message text and an
 * exception of another type.
 */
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

// BadPath stands for a required attribute that is absent, BadData for one that is present but
// cannot be read. ptree_bad_path and ptree_bad_data are siblings under ptree_error, so neither is
// accepted in place of the other.
enum class Outcome { Built, BadPath, BadData };

// One row of a table. The record type is a template parameter because the check needs the typed
// record, while the rest of the row is the same for every record.
template <typename Record>
struct RecordCase {
    // Not owned. The rows pass string literals, which live as long as the program; a pointer into
    // a temporary string would dangle by the time the test is run or printed.
    char const* name;
    std::string xml;
    Outcome outcome;
    // May be empty, as in the rows that expect an exception and pass nullptr. With Outcome::Built
    // an empty check still means something: the test then only requires that construction does not
    // throw.
    std::function<void(Record const&)> check;
};

// gtest finds this function by argument-dependent lookup, so it has to stay in the same namespace
// as RecordCase. Without it a failing row would be printed as a dump of raw bytes instead of its
// name.
template <typename Record>
void PrintTo(RecordCase<Record> const& a_case, std::ostream* a_stream) {
    *a_stream << a_case.name;
}

// Common body of the parameterised tests. The failures it records are attached to the running
// test, so the callers need no result from it.
template <typename Record>
void verify(RecordCase<Record> const& a_case) {
    // Parsed ahead of the switch and outside EXPECT_THROW, so an exception raised by malformed XML
    // in a row fails the test and cannot be mistaken for the expected outcome of the constructor.
    auto const tree = zqTest::element(a_case.xml);
    switch (a_case.outcome) {
        case Outcome::Built: {
            // An exception here is not caught; it leaves verify and gtest reports the row as
            // failed.
            Record const record(tree);
            // Calling an empty std::function would throw std::bad_function_call, so the check is
            // tested first.
            if (a_case.check) {
                a_case.check(record);
            }
            break;
        }
        // The braces matter. Written as a statement, Record(tree); would declare a new variable
        // called tree and never pass the parsed element to the constructor.
        case Outcome::BadPath: EXPECT_THROW(Record{tree}, ptree_bad_path); break;
        case Outcome::BadData: EXPECT_THROW(Record{tree}, ptree_bad_data); break;
    }
}

// Reduces a point in time to whole seconds since 1970-01-01 UTC, so that rows can compare plain
// integers. The dates used in the tables, around 1488 million, fit into a 32-bit int.
int seconds(DateTime const& a_value) { return a_value.m_pointInTime.getSeconds(); }
// Overload for lengths of time, so checks read the same for both kinds of value: PT10M gives 600.
int seconds(Duration const& a_value) { return a_value.m_duration.getSeconds(); }

// ---- lots ----

Attributes const lotRequired = {{"LotID", "L1"},          {"RouteStepID", "S10"},
                                {"ContainerID", "C1"},    {"WafersCount", "25"},
                                {"Priority", "2"},        {"Status", "wait"},
                                {"StepStartDateTime", "2017-03-01T14:05:00"},
                                {"ReportRunDateTime", "2017-03-01T15:00:00"}};

// Builds the lot element for a row. A change either replaces a base attribute, such as Status, or
// adds an optional one, such as Rank; a_removed lists the attributes to leave out.
std::string lot(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {}) {
    return makeElement("XmlInputLot", lotRequired, a_changes, a_removed);
}

using LotCase = RecordCase<InputLot>;
// gtest ties a fixture to a single parameter type, so every record type needs a suite of its own
// even though the bodies are alike.
class ZqRecordsLot : public testing::TestWithParam<LotCase> {};
TEST_P(ZqRecordsLot, Reads) { verify(GetParam()); }

// The rows fix how strict the reading is. Status must match a whole word but in any letter case:
// "RUNNING" passes, while "run", "running " and "" fail. WafersCount tolerates surrounding blanks,
// as in " 25 ", but not "25.0" or "-1". Attribute names are case-sensitive, so lotID does not
// stand in for LotID.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsLot,
    testing::Values(
        LotCase{"RequiredOnly", lot(), Outcome::Built,
                [](InputLot const& l) {
                    EXPECT_EQ("L1", l.m_lotRouteStepID.m_lotID);
                    EXPECT_EQ("S10", l.m_lotRouteStepID.m_routeStepID);
                    EXPECT_EQ("C1", l.m_containerID);
                    EXPECT_EQ(25u, l.m_wafersCount);
                    EXPECT_EQ(2, l.m_priority);
                    EXPECT_TRUE(l.m_status == InputLot::LotStatus::Wait);
                    // A time without an offset is taken as UTC: midnight of 2017-03-01 is
                    // 1488326400, and 14:05 adds 50700. The row with +05:30 names the same clock
                    // time but means 08:35 UTC, hence 1488357300, which is 19800 seconds less.
                    EXPECT_EQ(1488377100, seconds(l.m_stepStartDateTime));
                    // From here to the rank, the optional attributes are absent and the fields
                    // hold their defaults: zero or an empty string. A reader of the record cannot
                    // tell an absent Rank from one given as 0.
                    EXPECT_EQ(0, seconds(l.m_processStartDateTime));
                    EXPECT_EQ("", l.m_toolID);
                    EXPECT_EQ(0u, l.m_loadPortID);
                    EXPECT_EQ(0, l.m_rank);
                    EXPECT_EQ(1488380400, seconds(l.m_reportRunDateTime));
                }},
        LotCase{"Optionals",
                lot({{"ToolID", "T1"}, {"ProcessStartDateTime", "08:30:00"}, {"LoadPortID", "2"}, {"Rank", "3"}}),
                Outcome::Built,
                [](InputLot const& l) {
                    EXPECT_EQ("T1", l.m_toolID);
                    // A text with only a time of day is accepted and counts from the start of
                    // 1970-01-01: 8 * 3600 + 30 * 60 = 30600.
                    EXPECT_EQ(30600, seconds(l.m_processStartDateTime));
                    EXPECT_EQ(2u, l.m_loadPortID);
                    EXPECT_EQ(3, l.m_rank);
                }},
        LotCase{"UnreadableOptionalsGiveDefaults",
                lot({{"ProcessStartDateTime", "soon"}, {"LoadPortID", "-2"}, {"Rank", "first"}}), Outcome::Built,
                [](InputLot const& l) {
                    // Optional attributes that cannot be read fall back to the same defaults as
                    // absent ones instead of throwing. The same kind of bad text in a required
                    // attribute, such as an empty StepStartDateTime, ends in BadData.
                    EXPECT_EQ(0, seconds(l.m_processStartDateTime));
                    // "-2" must not wrap around to a huge unsigned number; it counts as unreadable
                    // and yields the default.
                    EXPECT_EQ(0u, l.m_loadPortID);
                    EXPECT_EQ(0, l.m_rank);
                }},
        LotCase{"StatusUpperCase", lot({{"Status", "RUNNING"}}), Outcome::Built,
                [](InputLot const& l) { EXPECT_TRUE(l.m_status == InputLot::LotStatus::Running); }},
        LotCase{"StatusHold", lot({{"Status", "Hold"}}), Outcome::Built,
                [](InputLot const& l) { EXPECT_TRUE(l.m_status == InputLot::LotStatus::Hold); }},
        LotCase{"WafersWithBlanks", lot({{"WafersCount", " 25 "}}), Outcome::Built,
                [](InputLot const& l) { EXPECT_EQ(25u, l.m_wafersCount); }},
        LotCase{"StepStartWithHalfHourOffset", lot({{"StepStartDateTime", "2017-03-01T14:05:00+05:30"}}),
                Outcome::Built, [](InputLot const& l) { EXPECT_EQ(1488357300, seconds(l.m_stepStartDateTime)); }},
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
    // Filled through reverse iterators, so the pairs go in from last to first. No changes or
    // removals are applied afterwards, which leaves order as the only intended difference between
    // the two elements.
    Attributes reversed(lotRequired.rbegin(), lotRequired.rend());
    InputLot const backward(zqTest::element(makeElement("XmlInputLot", reversed, {}, {})));
    // Compares both parts of the key, lot and route step, through the key's own equality operator.
    EXPECT_EQ(forward.m_lotRouteStepID, backward.m_lotRouteStepID);
    EXPECT_EQ(forward.m_wafersCount, backward.m_wafersCount);
    EXPECT_EQ(forward.m_stepStartDateTime, backward.m_stepStartDateTime);
}

TEST(ZqRecords, LotStatusTexts) {
    EXPECT_EQ("Running", toString(InputLot::LotStatus::Running));
    EXPECT_EQ("Frozen", toString(InputLot::LotStatus::Frozen));
    EXPECT_EQ("Wait", toString(InputLot::LotStatus::Wait));
    EXPECT_EQ("Hold", toString(InputLot::LotStatus::Hold));
    // No enumerator has the value 7, but the cast is well defined because a scoped enumeration has
    // int as its underlying type here. The function answers such a value with an empty text rather
    // than an exception.
    EXPECT_EQ("", toString(static_cast<InputLot::LotStatus>(7)));
}

// ---- routes, control runs, production targets ----

TEST(ZqRecords, RouteWithOneStepIsBuiltButNotValid) {
    InputRoute const route(zqTest::element("<XmlInputRoute RouteStepID=\"S1\"/>"));
    EXPECT_EQ("S1", route.m_routeStepID);
    // The next step is optional for the constructor: its absence leaves an empty string and does
    // not throw. Callers therefore have to ask isValid() before they use a route as a link between
    // two steps.
    EXPECT_EQ("", route.m_nextRouteStepID);
    EXPECT_FALSE(route.isValid());
    EXPECT_TRUE(InputRoute(zqTest::element("<XmlInputRoute RouteStepID=\"S1\" NextRouteStepID=\"S2\"/>")).isValid());
    // RouteStepID, in contrast, is required, and without it no object comes into being.
    EXPECT_THROW(InputRoute(zqTest::element("<XmlInputRoute/>")), ptree_bad_path);
}

// Both move targets are signed. The negative minimum is there to show that it is read as it stands
// and is neither rejected nor clamped to zero.
Attributes const targetRequired = {{"ProductionTargetID", "P1"},  {"MovesTargetMaximum", "100"},
                                   {"MovesTargetMinimum", "-5"},  {"EndDateTime", "2017-03-02T00:00:00"},
                                   {"Behavior", "Aggressive"},    {"SampleNumber", "3"},
                                   {"ReportRunDateTime", "2017-03-01T00:00:00"}};

using TargetCase = RecordCase<InputProductionTarget>;
class ZqRecordsProductionTarget : public testing::TestWithParam<TargetCase> {};
TEST_P(ZqRecordsProductionTarget, Reads) { verify(GetParam()); }

// The two failing rows separate the error kinds: dropping SampleNumber gives BadPath, while a
// Behavior outside the known words gives BadData, with no fallback to a default behaviour.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsProductionTarget,
    testing::Values(TargetCase{"Full", makeElement("XmlInputProductionTarget", targetRequired, {}, {}), Outcome::Built,
                               [](InputProductionTarget const& t) {
                                   EXPECT_EQ("P1", t.m_productionTargetID);
                                   EXPECT_EQ(100, t.m_movesTargetMaximum);
                                   EXPECT_EQ(-5, t.m_movesTargetMinimum);
                                   // The element says "Aggressive" while the enumerator is written
                                   // in lower case; the comparison of the words ignores case.
                                   EXPECT_TRUE(t.m_behavior == InputProductionTarget::Behavior::aggressive);
                                   EXPECT_EQ(3, t.m_sampleNumber);
                               }},
                    TargetCase{"NoSampleNumber",
                               makeElement("XmlInputProductionTarget", targetRequired, {}, {"SampleNumber"}),
                               Outcome::BadPath, nullptr},
                    TargetCase{"UnknownBehavior",
                               makeElement("XmlInputProductionTarget", targetRequired, {{"Behavior", "lazy"}}, {}),
                               Outcome::BadData, nullptr}),
    zqTest::CaseName());

// DefaultCounterValue is deliberately negative in the base list, so the full row also covers the
// sign.
Attributes const controlRunRequired = {{"ToolID", "T1"},
                                       {"RecipeID", "R1"},
                                       {"RunCountBeforeControlRun", "4"},
                                       {"DefaultCounterValue", "-1"},
                                       {"ReportRunDateTime", "2017-03-01T00:00:00"}};

using ControlRunCase = RecordCase<InputControlRun>;
class ZqRecordsControlRun : public testing::TestWithParam<ControlRunCase> {};
TEST_P(ZqRecordsControlRun, Reads) { verify(GetParam()); }

// The count "4x" must be refused as a whole. A reader that stopped at the first non-digit would
// deliver 4 and this row would fail.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsControlRun,
    testing::Values(ControlRunCase{"Full", makeElement("XmlInputControlRun", controlRunRequired, {}, {}),
                                   Outcome::Built,
                                   [](InputControlRun const& c) {
                                       EXPECT_EQ("T1", c.m_toolID);
                                       EXPECT_EQ("R1", c.m_recipeID);
                                       EXPECT_EQ(4, c.m_runCountBeforeControlRun);
                                       EXPECT_EQ(-1, c.m_defaultCounterValue);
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

// Same scheme as for lots: changes replace or add attributes, removals drop them. The base list
// has QTimeID but no GenericTimeConstraintID, so rows can supply the second identifier next to the
// first or in its place.
std::string constraint(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {}) {
    return makeElement("XmlInputQTime", constraintRequired, a_changes, a_removed);
}

using ConstraintCase = RecordCase<InputTimeConstraint>;
class ZqRecordsTimeConstraint : public testing::TestWithParam<ConstraintCase> {};
TEST_P(ZqRecordsTimeConstraint, Reads) { verify(GetParam()); }

// Of the two identifiers, QTimeID wins when both are given, so Q1 is kept and G1 ignored; G1 is
// used only once QTimeID is gone, and having neither is BadPath. An optional minimum of "4h" is
// not an ISO 8601 duration and leaves the field empty, as if it had not been given.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsTimeConstraint,
    testing::Values(
        ConstraintCase{"MaximumOnly", constraint(), Outcome::Built,
                       [](InputTimeConstraint const& c) {
                           EXPECT_EQ("Q1", c.m_key.m_genericTimeConstraintID);
                           EXPECT_EQ("S10", c.m_key.m_startRouteStepID);
                           EXPECT_EQ("S30", c.m_key.m_endRouteStepID);
                           // "yes" reads as true and, in the next line, "0" as false, so the flags
                           // accept words as well as digits.
                           EXPECT_TRUE(c.m_startBeforeProcessing);
                           EXPECT_FALSE(c.m_endAfterProcessing);
                           // ASSERT rather than EXPECT, because the next line dereferences the
                           // value. On failure it returns from this lambda before an empty
                           // optional is touched.
                           ASSERT_TRUE(c.m_constraintMaxDuration);
                           // PT4H is 4 * 3600 = 14400 seconds.
                           EXPECT_EQ(14400, seconds(*c.m_constraintMaxDuration));
                           // Absent durations stay empty instead of becoming zero, so "no limit
                           // given" remains distinct from a limit of zero seconds.
                           EXPECT_FALSE(c.m_constraintMinDuration);
                           EXPECT_FALSE(c.m_deadlineDuration);
                           EXPECT_FALSE(c.m_reworkPossible);
                           // The default cost is 1.0, not 0, so a constraint without a stated cost
                           // still carries weight.
                           EXPECT_DOUBLE_EQ(1.0, c.m_constraintViolationCost);
                       }},
        ConstraintCase{"QTimeIdBeforeGenericId", constraint({{"GenericTimeConstraintID", "G1"}}), Outcome::Built,
                       [](InputTimeConstraint const& c) { EXPECT_EQ("Q1", c.m_key.m_genericTimeConstraintID); }},
        ConstraintCase{"GenericIdAlone", constraint({{"GenericTimeConstraintID", "G1"}}, {"QTimeID"}), Outcome::Built,
                       [](InputTimeConstraint const& c) { EXPECT_EQ("G1", c.m_key.m_genericTimeConstraintID); }},
        ConstraintCase{"MinimumNotIso", constraint({{"ConstraintMinDuration", "4h"}}), Outcome::Built,
                       [](InputTimeConstraint const& c) { EXPECT_FALSE(c.m_constraintMinDuration); }},
        ConstraintCase{"CostAndDeadline",
                       constraint({{"ConstraintViolationCost", "2.5e3"}, {"DeadlineDuration", "PT5H"},
                                   {"ReworkPossible", "TRUE"}}),
                       Outcome::Built,
                       [](InputTimeConstraint const& c) {
                           // Exponent notation is understood: 2.5e3 is 2500.
                           EXPECT_DOUBLE_EQ(2500.0, c.m_constraintViolationCost);
                           ASSERT_TRUE(c.m_deadlineDuration);
                           EXPECT_EQ(18000, seconds(*c.m_deadlineDuration));
                           // "TRUE" shows that flag words, too, are matched regardless of case.
                           EXPECT_TRUE(c.m_reworkPossible);
                       }},
        ConstraintCase{"UnreadableCostAndEmptyRework",
                       constraint({{"ConstraintViolationCost", "expensive"}, {"ReworkPossible", ""}}), Outcome::Built,
                       [](InputTimeConstraint const& c) {
                           // An unreadable cost falls back to the same 1.0 as an absent one.
                           EXPECT_DOUBLE_EQ(1.0, c.m_constraintViolationCost);
                           // An empty text is tolerated here because the flag is optional. The
                           // required StartBeforeProcessing rejects the same empty text with
                           // BadData, as the last row of the table shows.
                           EXPECT_FALSE(c.m_reworkPossible);
                       }},
        ConstraintCase{"NoIdentifier", constraint({}, {"QTimeID"}), Outcome::BadPath, nullptr},
        ConstraintCase{"NoStartStep", constraint({}, {"StartRouteStepID"}), Outcome::BadPath, nullptr},
        ConstraintCase{"EmptyStartBeforeProcessing", constraint({{"StartBeforeProcessing", ""}}), Outcome::BadData,
                       nullptr}),
    zqTest::CaseName());

// A well-formed duration that is too large is not reported as ptree_bad_data. One hundred years
// come to more than 3.15 billion seconds, beyond the 2147483647 of a 32-bit int, and the
// duration's own exception leaves the constructor unchanged. Code that catches only property-tree
// errors around a record will not catch it.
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

// The first row uses one element name and the others use XmlInputLotInQTime; the record is built
// from either, since the attributes decide the result.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsLotUnderTimeConstraint,
    testing::Values(LotUnderCase{"Full", makeElement("XmlInputLotUnderTimeConstraint", lotUnderRequired, {}, {}),
                                 Outcome::Built,
                                 [](InputLotUnderTimeConstraint const& l) {
                                     EXPECT_EQ("L1", l.m_key.m_lotID);
                                     // The key is nested: the lot ID sits beside a complete time
                                     // constraint key, whose parts are filled from attributes of
                                     // this same element.
                                     EXPECT_EQ("Q1", l.m_key.m_tcKey.m_genericTimeConstraintID);
                                     EXPECT_EQ("S10", l.m_key.m_tcKey.m_startRouteStepID);
                                     EXPECT_EQ("S30", l.m_key.m_tcKey.m_endRouteStepID);
                                     // The offset is subtracted: 14:05 at +01:00 is 13:05 UTC, so
                                     // the result is 3600 less than the 1488377100 of 14:05 UTC.
                                     EXPECT_EQ(1488373500, seconds(l.m_constraintStartDateTime));
                                 }},
                    LotUnderCase{"NoStartStep",
                                 makeElement("XmlInputLotInQTime", lotUnderRequired, {}, {"StartRouteStepID"}),
                                 Outcome::Built,
                                 [](InputLotUnderTimeConstraint const& l) {
                                     // The start step may be missing here and becomes an empty
                                     // string, whereas InputTimeConstraint throws ptree_bad_path
                                     // for the same gap. A key built this way differs from one
                                     // that names a start step.
                                     EXPECT_EQ("", l.m_key.m_tcKey.m_startRouteStepID);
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

// The base list holds just the attributes a tool cannot do without; the counts, times and parent
// tool are added by the rows that need them.
std::string tool(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {}) {
    return makeElement("XmlInputTool", toolRequired, a_changes, a_removed);
}

using ToolCase = RecordCase<InputTool>;
class ZqRecordsTool : public testing::TestWithParam<ToolCase> {};
TEST_P(ZqRecordsTool, Reads) { verify(GetParam()); }

// A required attribute has to be present but need not have content when it is plain text: an empty
// ToolID is accepted. An empty Type is not, because it matches none of the known words, and
// "robots" fails because only whole words count.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsTool,
    testing::Values(
        ToolCase{"RequiredOnly", tool(), Outcome::Built,
                 [](InputTool const& t) {
                     EXPECT_EQ("T1", t.m_toolID);
                     EXPECT_EQ("", t.m_parentToolID);
                     EXPECT_TRUE(t.m_type == InputTool::Type::parent);
                     EXPECT_TRUE(t.m_eqptProcessTimeModel == InputTool::ProcessTimeModel::singlewaferserial);
                     EXPECT_EQ("H1", t.m_changeoverTimeHardwareTypeID);
                     // An absent count is -1 and not 0, which keeps "not stated" apart from a real
                     // count of zero.
                     for (int count :
                          {t.m_internalBufferCapacity, t.m_batchCarriersMax, t.m_maxParallelProcessingJobsCount,
                           t.m_masksLoadPortsCount, t.m_masksLibrarySize}) {
                         EXPECT_EQ(-1, count);
                     }
                     // Unlike the counts, absent times are zero, so here nothing marks the
                     // difference between "not stated" and "takes no time".
                     for (Duration const& d : {t.m_batchLoadingTime, t.m_batchUnloadingTime, t.m_minStandbyDuration,
                                               t.m_boatCoolingTime, t.m_boatSwapDuration}) {
                         EXPECT_EQ(0, seconds(d));
                     }
                 }},
        ToolCase{"EmptyToolId", tool({{"ToolID", ""}}), Outcome::Built,
                 [](InputTool const& t) { EXPECT_EQ("", t.m_toolID); }},
        ToolCase{"RobotMixedCase", tool({{"Type", "Robot"}, {"EqptProcessTimeModel", "BatchTwoTubes"}}),
                 Outcome::Built,
                 [](InputTool const& t) {
                     // Both words are given in mixed case and still find their lower-case
                     // enumerators.
                     EXPECT_TRUE(t.m_type == InputTool::Type::robot);
                     EXPECT_TRUE(t.m_eqptProcessTimeModel == InputTool::ProcessTimeModel::batchtwotubes);
                 }},
        ToolCase{"CountsAndTimes",
                 tool({{"MaxParallelProcessingJobsCount", " 4 "}, {"BatchCarriersMax", "6"},
                       {"BatchLoadingTime", "PT10M"}, {"BoatCoolingTime", "ten minutes"},
                       {"ParentToolID", "F1"}}),
                 Outcome::Built,
                 [](InputTool const& t) {
                     EXPECT_EQ(4, t.m_maxParallelProcessingJobsCount);
                     EXPECT_EQ(6, t.m_batchCarriersMax);
                     EXPECT_EQ(600, seconds(t.m_batchLoadingTime));
                     // "ten minutes" is not an ISO 8601 duration. As the attribute is optional, it
                     // yields zero like an absent one, while PT10M in the same element is read as
                     // 600.
                     EXPECT_EQ(0, seconds(t.m_boatCoolingTime));
                     EXPECT_EQ("F1", t.m_parentToolID);
                 }},
        ToolCase{"UnreadableCounts", tool({{"MaxParallelProcessingJobsCount", "4.5"}, {"InternalBufferCapacity", "four"}}),
                 Outcome::Built,
                 [](InputTool const& t) {
                     // "4.5" is not cut down to 4. The text has to be an integer as a whole,
                     // otherwise the count takes the default of -1.
                     EXPECT_EQ(-1, t.m_maxParallelProcessingJobsCount);
                     EXPECT_EQ(-1, t.m_internalBufferCapacity);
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
    testing::Values(
        ToolStateCase{"RequiredOnly", makeElement("XmlInputToolStatus", toolStateRequired, {}, {}), Outcome::Built,
                      [](InputToolState const& s) {
                          // Without the attribute the tool counts as always available, and the
                          // matching date stays at zero.
                          EXPECT_TRUE(s.m_unavailabilityType == InputToolState::UnavailabilityType::alwaysavailable);
                          EXPECT_EQ(0, seconds(s.m_unavailabilityDateTime));
                          // Compares the number behind the enumerator and not its name, so
                          // renumbering the enumeration makes this row fail even if the text is
                          // still recognised.
                          EXPECT_EQ(12, static_cast<int>(s.m_currentBoatState));
                          EXPECT_EQ(2, s.m_internalBufferCount);
                      }},
        ToolStateCase{"UnknownUnavailabilityType",
                      makeElement("XmlInputToolStatus", toolStateRequired, {{"UnavailabilityType", "sometimes"}}, {}),
                      Outcome::Built,
                      [](InputToolState const& s) {
                          // An unknown word is silently read as always available because the
                          // attribute is optional. A misspelt type therefore looks the same as no
                          // restriction, unlike an unknown tool Type, which throws.
                          EXPECT_TRUE(s.m_unavailabilityType == InputToolState::UnavailabilityType::alwaysavailable);
                      }},
        ToolStateCase{
            "LongStop",
            makeElement("XmlInputToolStatus", toolStateRequired,
                        {{"UnavailabilityType", "LONGSTOP"}, {"UnavailabilityDateTime", "2017-03-01T14:05:00"}}, {}),
            Outcome::Built,
            [](InputToolState const& s) {
                EXPECT_TRUE(s.m_unavailabilityType == InputToolState::UnavailabilityType::longstop);
                EXPECT_EQ(1488377100, seconds(s.m_unavailabilityDateTime));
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

// Takes the text between the tags as a third argument, because the mask lists are child elements
// and cannot be expressed as attributes.
std::string processability(Attributes const& a_changes = {}, std::vector<std::string> const& a_removed = {},
                           std::string const& a_content = std::string()) {
    return makeElement("XmlInputProcessability", processabilityRequired, a_changes, a_removed, a_content);
}

using ProcessabilityCase = RecordCase<InputProcessability>;
class ZqRecordsProcessability : public testing::TestWithParam<ProcessabilityCase> {};
TEST_P(ZqRecordsProcessability, Reads) { verify(GetParam()); }

// The recipe group attribute is known under two spellings. ChangeoverTimeRecipeGroupID has
// priority, so g1 beats g2; ChangeOverTimeRecipeGroupID is used when the first is absent. With
// neither, the result is BadPath. The processing times are required, so a bare "60" for PTime is
// BadData and does not turn into a default.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqRecordsProcessability,
    testing::Values(
        ProcessabilityCase{"Full", processability(), Outcome::Built,
                           [](InputProcessability const& p) {
                               EXPECT_EQ(LotRouteStepID("L1", "S10"), p.m_lotRouteStepID);
                               EXPECT_EQ("T1", p.m_toolID);
                               EXPECT_EQ("all", p.m_componentsSet);
                               EXPECT_EQ("g1", p.m_changeoverTimeRecipeGroupID);
                               EXPECT_EQ(60, seconds(p.m_pTime));
                               EXPECT_EQ(300, seconds(p.m_cTime));
                               EXPECT_EQ(3600, seconds(p.m_batchProcessingTime));
                               EXPECT_EQ(1, p.m_batchWafersMin);
                               EXPECT_EQ(50, p.m_batchWafersMax);
                               // Missing mask elements give empty lists and are no error.
                               EXPECT_TRUE(p.m_firstMasksList.empty());
                               EXPECT_TRUE(p.m_secondMasksList.empty());
                               // Joins family key and tool ID with a blank: "F" and "T1" give "F
                               // T1". With an empty family key the result is empty altogether, not
                               // " T1", as a later row checks.
                               EXPECT_EQ("F T1", p.getComposedFamilyKey());
                               EXPECT_EQ("LotID: L1, RouteStepID: S10 ToolID: T1", p.getLogIdentifier());
                           }},
        ProcessabilityCase{"BothRecipeGroupSpellings", processability({{"ChangeOverTimeRecipeGroupID", "g2"}}),
                           Outcome::Built,
                           [](InputProcessability const& p) { EXPECT_EQ("g1", p.m_changeoverTimeRecipeGroupID); }},
        ProcessabilityCase{"CapitalOSpelling",
                           processability({{"ChangeOverTimeRecipeGroupID", "g2"}}, {"ChangeoverTimeRecipeGroupID"}),
                           Outcome::Built,
                           [](InputProcessability const& p) { EXPECT_EQ("g2", p.m_changeoverTimeRecipeGroupID); }},
        ProcessabilityCase{"MaskLists",
                           processability({}, {},
                                          "<FirstMasksListMaskID>M1</FirstMasksListMaskID><Other>x</Other>"
                                          "<FirstMasksListMaskID>M2</FirstMasksListMaskID>"
                                          "<FirstMasksListMaskID></FirstMasksListMaskID>"),
                           Outcome::Built,
                           [](InputProcessability const& p) {
                               // Masks keep their order in the document, the unrelated element
                               // between them is skipped, and an empty mask element still adds an
                               // entry. The list thus has three items, the last of them "".
                               EXPECT_EQ((std::vector<std::string>{"M1", "M2", ""}), p.m_firstMasksList);
                               EXPECT_TRUE(p.m_secondMasksList.empty());
                           }},
        ProcessabilityCase{"EmptyFamilyKey", processability({{"FamilyKey", ""}}), Outcome::Built,
                           [](InputProcessability const& p) { EXPECT_EQ("", p.getComposedFamilyKey()); }},
        ProcessabilityCase{"NoRecipeGroup", processability({}, {"ChangeoverTimeRecipeGroupID"}), Outcome::BadPath,
                           nullptr},
        ProcessabilityCase{"NoFamilyKey", processability({}, {"FamilyKey"}), Outcome::BadPath, nullptr},
        ProcessabilityCase{"WafersMaxWord", processability({{"BatchWafersMax", "many"}}), Outcome::BadData, nullptr},
        ProcessabilityCase{"PTimeNotIso", processability({{"PTime", "60"}}), Outcome::BadData, nullptr}),
    zqTest::CaseName());

// When both spellings are absent, the message mentions the capital O form, the one used as
// fallback. Anyone searching a log for the preferred spelling will not find it there.
TEST(ZqRecords, MissingRecipeGroupNamesTheCapitalOSpelling) {
    try {
        InputProcessability(zqTest::element(processability({}, {"ChangeoverTimeRecipeGroupID"})));
        // Reached only if the constructor did not throw. FAIL records the failure and returns, so
        // the catch block below is not involved.
        FAIL();
    } catch (ptree_bad_path const& error) {
        // Searches for the name as part of the message, which leaves the surrounding wording free
        // to change.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("ChangeOverTimeRecipeGroupID"));
    }
}

TEST(ZqRecords, ChangeoverAndTransport) {
    InputChangeoverTime const changeover(zqTest::element(
        "<XmlInputChangeoverTime ChangeoverTimeHardwareTypeID=\"H\" FromChangeoverTimeRecipeGroupID=\"g1\" "
        "ToChangeoverTimeRecipeGroupID=\"g2\" ChangeoverTime=\"PT10M\"/>"));
    EXPECT_EQ("H", changeover.m_changeoverTimeHardwareTypeID);
    EXPECT_EQ("g1", changeover.m_fromChangeoverTimeRecipeGroupID);
    EXPECT_EQ("g2", changeover.m_toChangeoverTimeRecipeGroupID);
    EXPECT_EQ(600, seconds(changeover.m_changeoverTime));
    // The same element with "10 min" for the time: the attribute exists but is no ISO 8601
    // duration, hence bad data and not a bad path.
    EXPECT_THROW(InputChangeoverTime(zqTest::element(
                     "<XmlInputChangeoverTime ChangeoverTimeHardwareTypeID=\"H\" FromChangeoverTimeRecipeGroupID=\"g1\" "
                     "ToChangeoverTimeRecipeGroupID=\"g2\" ChangeoverTime=\"10 min\"/>")),
                 ptree_bad_data);

    InputTransportTime const transport(
        zqTest::element("<XmlInputTransportTime FromToolID=\"\" ToToolID=\"T2\" TransportTime=\"PT2M\"/>"));
    // An empty source tool is allowed and kept as an empty string; only the presence of the
    // attribute is demanded.
    EXPECT_EQ("", transport.m_fromToolID);
    EXPECT_EQ("T2", transport.m_toToolID);
    EXPECT_EQ(120, seconds(transport.m_transportTime));
    // Here TransportTime is left out entirely, so the error is a bad path. There is no default of
    // zero for a transport time.
    EXPECT_THROW(InputTransportTime(zqTest::element("<XmlInputTransportTime FromToolID=\"T1\" ToToolID=\"T2\"/>")),
                 ptree_bad_path);
}

}  // namespace
