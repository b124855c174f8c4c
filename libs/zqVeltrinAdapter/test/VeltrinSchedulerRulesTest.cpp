// Site data that would break a rule of the scheduler's: refused by the
// translation, naming the rows or settings that give it, or translated into a
// request that the scheduler takes.
#include <gtest/gtest.h>

#include <functional>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "base/archive/persistence.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/schedule.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test::schedulerRules {
namespace {

using base::log::Severity;

// Only the first occurrence is replaced, so a text that stands in two rows takes two calls. A text
// that is not found fails the test, since an unchanged site would prove nothing. ASSERT_NE leaves
// only this function, not the calling test, and requires it to return void.
void replaceInSiteFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
    std::string text = SiteDirectory::read(a_path);
    auto const position = text.find(a_old);
    ASSERT_NE(position, std::string::npos) << a_old;
    text.replace(position, a_old.size(), a_new);
    SiteDirectory::write(a_path, text);
}

void appendToSiteFile(fs::path const& a_path, std::string const& a_text) { SiteDirectory::write(a_path, a_text, true); }

// The first lot of the fixture, L1 at S1, starting its operation at a_start.
void startFirstLotAt(std::string const& a_start) {
    // The empty field between the two semicolons takes the start date. The search text runs on to
    // "L1" so that no other lot's row can match.
    replaceInSiteFile("input/lots.csv", "Wait;;High_PIT;1;25;S1;L1", "Wait;" + a_start + ";High_PIT;1;25;S1;L1");
}

std::string const targetsFile = "input/targets.csv";
std::string const processabilitiesFile = "input/plan/processabilities.csv";

// The change is kept as a function because the site it edits does not exist until the test has
// created it; building the list of cases touches no file.
struct SchedulerRule {
    std::string name;
    std::function<void()> spoil;
    std::string refusal;  // the whole text
};

// GoogleTest finds this function through the type of its argument and prints the name of the case,
// as the std::function member has no readable form.
void PrintTo(SchedulerRule const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinSchedulerRules : public ::testing::TestWithParam<SchedulerRule> {};

// Refused before the scheduler sees the request, once in the log, with the
// place of every value that breaks the rule.
TEST_P(VeltrinSchedulerRules, AreBrokenOnlyByRefusedSiteData) {
    // The site has to exist before it can be changed, and the capture starts after the change, so
    // it holds only what reading and translating log.
    SiteDirectory site;
    GetParam().spoil();
    testSupport::LogCapture capture;
    try {
        // Reading and translating stand in the same try block, so a case does not tell which of
        // the two refused the site.
        TransformationImpl const impl(read("site.cfg"));
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        // The whole text is compared, so a change of wording, line number or quoted value shows up
        // here. Values are quoted as the site's files spell them, such as "none" or "0.0", not as
        // the numbers they are read as.
        EXPECT_EQ(exception.what(), GetParam().refusal);
    }
    auto const errors = messages(capture, Severity::error, "zqVeltrinAdapter");
    // A fatal check, because the next line reads the first entry and would otherwise run on an
    // empty list.
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    // Searching backwards from position 0 can match only at the start, so the result is 0 just
    // when the entry begins with this text. What follows the line break is left open.
    EXPECT_EQ(errors[0].rfind("Exception thrown: " + GetParam().refusal + "\n", 0), 0u) << errors[0];
}

// 2038-01-19T03:14:07 is 2147483647 s after 1970, the largest signed 32-bit value. It stands for
// infinity, so a date that only reaches it is refused as well. The 1740 s of L1 are one cycle of
// 300 s plus 60 s for the 24 other wafers; from 03:00:00 they would end at 03:29:00. The 7110 s of
// all work, counted from 01:15:37, end exactly on 03:14:07.
INSTANTIATE_TEST_SUITE_P(
    VeltrinSchedulerRules, VeltrinSchedulerRules,
    ::testing::Values(
        SchedulerRule{"TargetVolumeOf0",
                      [] {
                          // The target stands in two rows and both must change. After the first
                          // call the first match left is the second row, so the same call is made
                          // again.
                          replaceInSiteFile(targetsFile, "S;TG2;50;5;", "S;TG2;0;5;");
                          replaceInSiteFile(targetsFile, "S;TG2;50;5;", "S;TG2;0;5;");
                      },
                      "Production target TG2 must have a moves target above 0 (file \"input/targets.csv\", line 4, "
                      "column \"ProductionTargetID\", value \"TG2\", column \"MovesTarget\", value \"0\")"},
        SchedulerRule{"TargetVolumeThatCannotBeRead",
                      [] {
                          // One round for each of the target's two rows. "none" contains no number
                          // and is refused like a moves target of 0, but the message quotes the
                          // word.
                          for (int row = 0; row < 2; ++row) {
                              replaceInSiteFile(targetsFile, "F;TG1;100;", "F;TG1;none;");
                          }
                      },
                      "Production target TG1 must have a moves target above 0 (file \"input/targets.csv\", line 2, "
                      "column \"ProductionTargetID\", value \"TG1\", column \"MovesTarget\", value \"none\")"},
        SchedulerRule{"LotStartingAtTheInfinitePoint", [] { startFirstLotAt("2038-01-19T03:14:07"); },
                      "Lot L1 must not start at the infinitely late point in time 2038-01-19T03:14:07 (file "
                      "\"input/lots.csv\", line 2, column \"OperationStartDateTime\", value \"2038-01-19T03:14:07\")"},
        SchedulerRule{"LotStartingBefore1970", [] { startFirstLotAt("1969-12-31T23:59:59"); },
                      "Lot L1 must not start before 1970-01-01T00:00:00 (file \"input/lots.csv\", line 2, column "
                      "\"OperationStartDateTime\", value \"1969-12-31T23:59:59\")"},
        // 25 wafers, 60 s each and a cycle of 300 s: 1740 s from 03:00:00 on.
        SchedulerRule{"LotThatCannotEndBeforeTheInfinitePoint", [] { startFirstLotAt("2038-01-19T03:00:00"); },
                      "Lot L1 cannot end before the infinitely late point in time 2038-01-19T03:14:07: released at "
                      "2038-01-19T03:00:00, its shortest processing takes 1740 s (file \"input/lots.csv\", line 2, "
                      "column \"OperationStartDateTime\", value \"2038-01-19T03:00:00\", column \"WafersCount\", "
                      "value \"25\") (file \"input/plan/processabilities.csv\", line 2, column \"PTime\", value "
                      "\"60\", column \"CTime\", value \"300\")"},
        // L1 alone would end before the infinite point, but the other lots
        // can follow it on its tools: 4 cycles with changeovers and
        // transports of 7110 s in all.
        SchedulerRule{"WorkThatCannotEndAfterALot", [] { startFirstLotAt("2038-01-19T01:15:37"); },
                      "The lots cannot all be dated before the infinitely late point in time 2038-01-19T03:14:07: "
                      "from 2038-01-19T01:15:37 on, their longest cycles with changeovers and transports take up "
                      "to 7110 s (file \"input/lots.csv\", line 2, column "
                      "\"OperationStartDateTime\", value \"2038-01-19T01:15:37\") (file "
                      "\"input/plan/processabilities.csv\", line 2, column \"PTime\", value \"60\", column \"CTime\", "
                      "value \"300\") (file \"input/lots.csv\", line 2, column \"WafersCount\", value \"25\")"},
        SchedulerRule{"WorkThatCannotEndAfterAFrozenLot",
                      [] {
                          // L5 is the lot that the frozen file ties to T2. The refusal counts from
                          // 02:39:07, which is 1500 s after the start given here; the 2100 s then
                          // left until 03:14:07 are fewer than the 7110 s needed.
                          replaceInSiteFile("input/lots.csv", "Wait;;Standard_PIT;2;25;S1;L5",
                                            "Wait;2038-01-19T02:14:07;Standard_PIT;2;25;S1;L5");
                      },
                      "The lots cannot all be dated before the infinitely late point in time 2038-01-19T03:14:07: "
                      "from 2038-01-19T02:39:07 on, their longest cycles with changeovers and transports take up "
                      "to 7110 s (file \"input/frozen.csv\", line 2, column \"LotId\", "
                      "value \"L5\", column \"RouteStepId\", value \"S1\", column \"ToolId\", value \"T2\") (file "
                      "\"input/lots.csv\", line 6, column \"OperationStartDateTime\", value \"2038-01-19T02:14:07\") "
                      "(file \"input/plan/processabilities.csv\", line 2, column \"PTime\", value \"60\", column "
                      "\"CTime\", value \"300\") (file \"input/lots.csv\", line 2, column \"WafersCount\", value "
                      "\"25\")"},
        SchedulerRule{"WorkThatCannotEndAfterADownTime",
                      [] {
                          // Here the end of a tool's down time sets the date to count from: 4447 s
                          // lie between 02:00:00 and 03:14:07, again fewer than 7110 s. No lot
                          // start is changed, so the refusal names the row of the down time first.
                          replaceInSiteFile("input/toolstatus.csv", "T2;0;2020-08-17T08:00:00;2020-08-17T08:20:00",
                                            "T2;0;2020-08-17T08:00:00;2038-01-19T02:00:00");
                      },
                      "The lots cannot all be dated before the infinitely late point in time 2038-01-19T03:14:07: "
                      "from 2038-01-19T02:00:00 on, their longest cycles with changeovers and transports take up "
                      "to 7110 s (file \"input/toolstatus.csv\", line 3, column "
                      "\"ToolId\", value \"T2\", column \"StartDateTime\", value \"2020-08-17T08:00:00\", column "
                      "\"EndDateTime\", value \"2038-01-19T02:00:00\") (file \"input/plan/processabilities.csv\", "
                      "line 2, column \"PTime\", value \"60\", column \"CTime\", value \"300\") (file "
                      "\"input/lots.csv\", line 2, column \"WafersCount\", value \"25\")"},
        SchedulerRule{"LotReleasedAtTheHorizonThatCannotEnd",
                      [] {
                          // The start of L1 stays empty, so the lot is released at the origin of
                          // the schedule, and the refusal names that setting instead of a start
                          // date. With the origin at 03:00:00, its 1740 s run to 03:29:00.
                          fs::remove("input/frozen.csv");
                          replaceInSiteFile("site.cfg", "2020-08-17T06:00:00", "2038-01-19T03:00:00");
                          // 0.1 hours are 360 s. Counted from 03:00:00 they reach only 03:06:00,
                          // so a window of this length stays before the infinite point.
                          appendToSiteFile("site.cfg", "MOVES_WINDOW_IN_HOURS=0.1\n");
                      },
                      "Lot L1 cannot end before the infinitely late point in time 2038-01-19T03:14:07: released at "
                      "2038-01-19T03:00:00, its shortest processing takes 1740 s (file \"site.cfg\", line 3, key "
                      "\"ORIGIN_OF_THE_SCHEDULE\", value \"2038-01-19T03:00:00\") (file \"input/lots.csv\", line 2, "
                      "column \"WafersCount\", value \"25\") (file \"input/plan/processabilities.csv\", line 2, "
                      "column \"PTime\", value \"60\", column \"CTime\", value \"300\")"},
        SchedulerRule{"HorizonBefore1970",
                      [] { replaceInSiteFile("site.cfg", "2020-08-17T06:00:00", "1969-08-17T06:00:00"); },
                      "The scheduling horizon must not start before 1970-01-01T00:00:00 (file \"site.cfg\", line 3, "
                      "key \"ORIGIN_OF_THE_SCHEDULE\", value \"1969-08-17T06:00:00\")"},
        SchedulerRule{
            "InfiniteCycleTime",
            [] { replaceInSiteFile(processabilitiesFile, "L3;S1;T2;RG2;40;200", "L3;S1;T2;RG2;40;2147483647"); },
            "Cycle time must be below 2147483647 s, which stands for an infinite time (file "
            "\"input/plan/processabilities.csv\", line 5, column \"PTime\", value \"40\", column \"CTime\", "
            "value \"2147483647\")"},
        // 1e300 x 2147483647 s is beyond the reals: the scheduler's weighted
        // completion times would be infinite.
        SchedulerRule{
            "LotWeightBeyondTheSums",
            [] { appendToSiteFile("site.cfg", "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=1e300\n"); },
            "Weight 1e+300 of lot L2 too large: the scheduler's sums of the lots' weights times their wafers "
            "and times dates in seconds go beyond the range of real numbers (file \"site.cfg\", line 5, key "
            "\"WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR\", value \"1e300\") (file "
            "\"input/lots.csv\", line 3, column \"PriorityClass\", value \"Standard_PIT\", column "
            "\"WafersCount\", value \"25\")"},
        SchedulerRule{"LotWeightsThatSumBeyondTheReals",
                      [] {
                          appendToSiteFile("site.cfg",
                                           "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=5e298\n"
                                           "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=5e298\n");
                      },
                      "Weight 5e+298 of lot L3 too large: the scheduler's sums of the lots' weights times their wafers "
                      "and times dates in seconds go beyond the range of real numbers (file \"site.cfg\", line 6, key "
                      "\"WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR\", value \"5e298\") (file "
                      "\"input/lots.csv\", line 4, column \"PriorityClass\", value \"Customer_PIT\", column "
                      "\"WafersCount\", value \"20\")"},
        SchedulerRule{
            "TargetWeightWithAShareOf0",
            [] { appendToSiteFile("site.cfg", "WEIGHT_FOR_FOCUS_MOVES=1e-300\nWEIGHT_FOR_SHIFTONLINE_MOVES=1e300\n"); },
            "Weight of production targets too small beside the others: its share of their sum is 0 (file "
            "\"site.cfg\", line 5, key \"WEIGHT_FOR_FOCUS_MOVES\", value \"1e-300\")"},
        SchedulerRule{
            "NoCriterionWeightAbove0",
            [] {
                // All three weights have to be 0, as a single one above 0 is enough for a valid
                // request. The quotation marks belong to the keys and return in the message, which
                // lists the settings in the order of their lines.
                appendToSiteFile("site.cfg",
                                 "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0\n"
                                 "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0.0\n"
                                 "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_"
                                 "MULTICRITERIA_MODE=0\n");
            },
            "At least one criterion weight must be above 0 (file \"site.cfg\", line 5, key "
            "\"WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE\", value \"0\") (file "
            "\"site.cfg\", line 6, key \"WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE\", "
            "value \"0.0\") (file \"site.cfg\", line 7, key "
            "\"WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE\", value "
            "\"0\")"}),
    [](auto const& a_info) { return a_info.param.name; });

// The change is made before the site is read, and the check receives the request translated from
// it. Each case lies close to a refused one, so that together they mark where a rule begins.
struct AcceptedSite {
    std::string name;
    std::function<void()> change;
    std::function<void(scheduler::Request const&)> check;
};

void PrintTo(AcceptedSite const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinSchedulerRulesKept : public ::testing::TestWithParam<AcceptedSite> {};

// Values next to the refused ones give a request that the scheduler takes
// and schedules.
TEST_P(VeltrinSchedulerRulesKept, ByTheRequestOfValuesBesideTheRefusedOnes) {
    SiteDirectory site;
    // The order is fixed: change the site, read and translate it, check the request, and only then
    // schedule it. A wrong translation is thus reported by the check before the scheduler can
    // stumble over it.
    GetParam().change();
    TransformationImpl const impl(read("site.cfg"));
    scheduler::Request const& request = impl.getSchedulerRequest();
    GetParam().check(request);
    ThrowingAssertions const assertions;
    scheduler::VoidCallbacks callbacks;
    // Declared outside the macro below, which encloses its statement in a block of its own; a
    // response declared in there would be gone before the statistics are read.
    scheduler::Response response;
    ASSERT_NO_THROW(response = scheduler::schedule(request, callbacks));
    // Not throwing is not enough: the run must also have completed its construction of a solution.
    EXPECT_TRUE(response.m_statistics.completedConstruction());
}

INSTANTIATE_TEST_SUITE_P(
    VeltrinSchedulerRules, VeltrinSchedulerRulesKept,
    ::testing::Values(
        // The work of the site, 7110 s, ends a second before the infinite point.
        AcceptedSite{"WorkEndingJustBeforeTheInfinitePoint", [] { startFirstLotAt("2038-01-19T01:15:36"); },
                     [](scheduler::Request const& a_request) {
                         // The release date is 01:15:36, which is 7111 s before the infinite
                         // point. The 7110 s of work then end at 03:14:06, one second before it. A
                         // start one second later is refused.
                         EXPECT_EQ(a_request.m_scenario.m_jobs[0].m_releaseDate.getSeconds(),
                                   base::PointInTime::INFINITE_SECONDS - 7111);
                     }},
        AcceptedSite{"LotStartingIn1970", [] { startFirstLotAt("1970-01-01T00:00:00"); },
                     [](scheduler::Request const& a_request) {
                         // Second 0 is the earliest date taken; 1969-12-31T23:59:59, one second
                         // before, is refused. The date is checked as the job's initiation date,
                         // whereas the case above looks at the release date.
                         EXPECT_EQ(a_request.m_scenario.m_jobs[0].m_initiationDate, base::PointInTime(0));
                     }},
        AcceptedSite{
            "TargetWeightsSummingBeyondTheReals",
            [] { appendToSiteFile("site.cfg", "WEIGHT_FOR_FOCUS_MOVES=1e308\nWEIGHT_FOR_SHIFTONLINE_MOVES=1e308\n"); },
            [](scheduler::Request const& a_request) {
                auto const& targets = a_request.m_scenario.m_targetDemand.m_targets;
                // Guards the two index accesses below. A failure here leaves only this lambda, so
                // the test goes on to schedule the request.
                ASSERT_EQ(targets.size(), 2u);
                // 1e308 + 1e308 is beyond the largest double, and dividing by such an infinite sum
                // would give shares of 0. Shares of 0.5 show that large weights survive the
                // translation. In the refused case the share itself is the trouble: 1e-300 beside
                // 1e300 is about 1e-600, too small for a double.
                EXPECT_DOUBLE_EQ(targets[0].m_weight, 0.5);
                EXPECT_DOUBLE_EQ(targets[1].m_weight, 0.5);
            }},
        AcceptedSite{
            "LargeLotWeights",
            [] { appendToSiteFile("site.cfg", "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=1e290\n"); },
            [](scheduler::Request const& a_request) { EXPECT_EQ(a_request.m_scenario.m_jobs[1].m_weight, 1e290); }},
        AcceptedSite{"OneCriterionWeightAbove0",
                     [] {
                         // Only two of the three criteria are set to 0. The third keeps the weight
                         // it has without a setting, which must be above 0 for the request to be
                         // taken.
                         appendToSiteFile("site.cfg",
                                          "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0\n"
                                          "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0\n");
                     },
                     [](scheduler::Request const& a_request) {
                         // A criterion with weight 0 is switched off in the request instead of
                         // being passed on with no effect.
                         EXPECT_TRUE(a_request.m_objectiveFunction.m_overallTargetSatisfaction.isEnabled());
                         EXPECT_FALSE(a_request.m_objectiveFunction.m_totalScore.isEnabled());
                     }}),
    [](auto const& a_info) { return a_info.param.name; });

// A parameter file whose values the scheduler would refuse is a file that
// cannot be read: logged once with its name, and the adapter's own choice
// is taken.
TEST(VeltrinSchedulerRules, ParameterValuesOutOfRangeAreThoseOfAFileThatCannotBeRead) {
    SiteDirectory site;
    scheduler::Parameters parameters;
    // Zero threads is a value that can be saved but is refused on reading, so the file is well
    // formed and fails only by its content.
    parameters.m_maxNmbThreads = 0;
    base::persistence::saveToFile(L"zero.parameters.xml", parameters);
    appendToSiteFile("site.cfg", "SCHEDULER_PARAMETERS_PATH=zero.parameters.xml\n");
    // Starts after the file and the setting are written, so only messages from reading the site
    // are compared.
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    // Reading does not throw for this file, unlike for the refused sites above. The flag tells the
    // caller that the parameters were not taken from it.
    EXPECT_FALSE(request.m_schedulerParametersLoaded);
    // Comparing with a list of one element checks the number of errors and the full text at once.
    EXPECT_EQ(messages(capture, Severity::error),
              std::vector<std::string>{
                  "Cannot read parameter file \"zero.parameters.xml\": maxNmbThreads must be one or larger. The run "
                  "only constructs solutions (file \"site.cfg\", line 5, key \"SCHEDULER_PARAMETERS_PATH\", value "
                  "\"zero.parameters.xml\")"});
    // The request translated without the file must itself hold valid parameters; the zero must not
    // have slipped through.
    EXPECT_NO_THROW(TransformationImpl(request).getSchedulerRequest().assertValid());
}

}  // namespace
}  // namespace zqVeltrinAdapter::test::schedulerRules
