// Runs the built program on copies of the site fixture spoilt in one way each:
// it ends with the fault's message, naming its file and place, and saves nothing.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "PipedRun.h"
#include "RunnerFixture.h"

namespace zqVeltrinRunnerTest {
namespace {

// One fault and its expected outcome. The fault is put in by spoil, which works on relative paths
// and so must run inside a fresh site copy. menuShown is true when the fault shows up only after
// the program has printed its menu, and false when it ends the run before that.
struct BadSite {
    std::string name;
    std::function<void()> spoil;
    std::string message;
    bool menuShown;
};

// GoogleTest finds this by argument lookup and prints the case by its name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(BadSite const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerBadSite : public ::testing::TestWithParam<BadSite> {};

// Each case gets its own copy of the site, so a fault cannot carry over into the next one. The
// copy has to exist before spoil() edits it, and the edits have to be done before the program
// starts.
TEST_P(ZqVeltrinRunnerBadSite, EndsWithItsMessageAndNoFile) {
    SiteCopy const site;
    writeLogSettings();
    GetParam().spoil();
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    // A substring search lets other text stand around the message. As the expected texts end in a
    // newline, nothing may follow the last named place on its line.
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // Standard output is compared as a whole: either exactly the menu or nothing at all, so a
    // stray line fails the case as well.
    EXPECT_EQ(result.out, GetParam().menuShown ? menu : std::string());
    // The folder may be absent, which is fine; where it exists it must be empty, so a request file
    // without its solution fails too.
    if (fs::exists("output")) {
        EXPECT_TRUE(outputEntries().empty());
    }
}

// Replaces the first occurrence only. a_old must occur in the file: otherwise find() gives npos
// and replace() throws std::out_of_range, so a changed fixture fails the test instead of running
// the program on an unspoilt site.
void replaceInFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
    std::string text = SiteCopy::read(a_path);
    text.replace(text.find(a_old), a_old.size(), a_new);
    SiteCopy::write(a_path, text);
}

// The row of the fixture's frozen lot, which the failures of its placement name first.
std::string const frozenL5 =
    "(file \"input/frozen.csv\", line 2, column \"LotId\", value \"L5\", column \"RouteStepId\", value \"S1\", "
    "column \"ToolId\", value \"T2\")";

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerBadSite,
    ::testing::Values(
        BadSite{"MissingInput", [] { fs::remove_all("input"); },
                "Input directory \"input\" does not exist. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", "
                "value \"input\")\n",
                false},
        BadSite{"NoMasks", [] { fs::remove("input/masks.csv"); },
                "No input masks found. (directory \"input\": no file has the columns "
                "Location;MaskID;PodIDNew;ReportRunDateTime;Status)\n",
                false},
        BadSite{"LotWithoutWafers", [] { replaceInFile("input/lots.csv", "1;25;S1;L1", "1;0;S1;L1"); },
                "Lot L1 must not contain 0 wafers. (file \"input/lots.csv\", line 2, column \"WafersCount\", "
                "value \"0\")\n",
                false},
        BadSite{"WafersNotANumber", [] { replaceInFile("input/lots.csv", "1;25;S1;L1", "1;abc;S1;L1"); },
                "Lot L1 must not contain 0 wafers. (file \"input/lots.csv\", line 2, column \"WafersCount\", "
                "value \"abc\")\n",
                false},
        BadSite{"NegativeProcessTime",
                [] { replaceInFile("input/plan/processabilities.csv", "L1;S1;T2;RG1;60;", "L1;S1;T2;RG1;-3;"); },
                "Invalid Duration: -3 (file \"input/plan/processabilities.csv\", line 3, column \"PTime\", "
                "value \"-3\")\n",
                false},
        BadSite{"ToolDownEndsBeforeItStarts",
                [] { replaceInFile("input/toolstatus.csv", "07:00:00;2020-08-17T07:30:00", "07:00:00;2020-08-17T06:30:00"); },
                "Tool status ends before it starts (file \"input/toolstatus.csv\", line 2, column \"ToolId\", value "
                "\"T1\", column \"LoadPortIndex\", value \"0\", column \"StartDateTime\", value "
                "\"2020-08-17T07:00:00\", column \"EndDateTime\", value \"2020-08-17T06:30:00\")\n",
                false},
        BadSite{"ToolDownWithoutAnEnd",
                [] { replaceInFile("input/toolstatus.csv", "07:00:00;2020-08-17T07:30:00", "07:00:00;"); },
                "Tool status without an end date-time (file \"input/toolstatus.csv\", line 2, column \"ToolId\", "
                "value \"T1\", column \"LoadPortIndex\", value \"0\", column \"StartDateTime\", value "
                "\"2020-08-17T07:00:00\", column \"EndDateTime\", value \"\")\n",
                false},
        BadSite{"NegativeCriterionWeight",
                [] {
                    // The last argument appends instead of overwriting, which keeps the rest of
                    // the site valid. The key itself contains quotes, and the message repeats them
                    // unescaped within its own.
                    SiteCopy::write("site.cfg", "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=-1\n",
                                    true);
                },
                "Weight must not be negative or infinite (file \"site.cfg\", line 5, key "
                "\"WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE\", value \"-1\")\n",
                false},
        // Beside type S's weight of 1, type F's of -1 would give the targets a sum of 0.
        BadSite{"NegativeTargetWeight", [] { SiteCopy::write("site.cfg", "WEIGHT_FOR_FOCUS_MOVES=-1\n", true); },
                "Weight must not be negative or infinite (file \"site.cfg\", line 5, key "
                "\"WEIGHT_FOR_FOCUS_MOVES\", value \"-1\")\n",
                false},
        BadSite{"TargetWeightOf0BesideAPositiveOne",
                [] { SiteCopy::write("site.cfg", "WEIGHT_FOR_FOCUS_MOVES=0\n", true); },
                "Weight of production targets must be positive unless all are 0 (file \"site.cfg\", line 5, key "
                "\"WEIGHT_FOR_FOCUS_MOVES\", value \"0\")\n",
                false},
        // The scheduler would refuse the request; the adapter refuses the site first.
        BadSite{"TargetVolumeOf0",
                [] {
                    // The same edit is made twice on purpose: each call changes the first match
                    // left, so the second one reaches the next row with this text. With a single
                    // such row the second call would throw.
                    replaceInFile("input/targets.csv", "F;TG1;100;10", "F;TG1;0;10");
                    replaceInFile("input/targets.csv", "F;TG1;100;10", "F;TG1;0;10");
                },
                "Production target TG1 must have a moves target above 0 (file \"input/targets.csv\", line 2, column "
                "\"ProductionTargetID\", value \"TG1\", column \"MovesTarget\", value \"0\")\n",
                false},
        BadSite{"NegativeSolvingDuration", [] { SiteCopy::setSolvingDuration(-5); },
                "Invalid Duration: -5 (file \"site.cfg\", line 5, key \"SOLVING_DURATION_IN_SECONDS\", "
                "value \"-5\")\n",
                false},
        BadSite{"HorizonPastTheEndOfTime",
                [] { SiteCopy::write("site.cfg", "MOVES_WINDOW_IN_HOURS=200000\n", true); },
                "PointInTime operation caused an overflow (file \"site.cfg\", line 3, key \"ORIGIN_OF_THE_SCHEDULE\", "
                "value \"2020-08-17T06:00:00\") (file \"site.cfg\", line 5, key \"MOVES_WINDOW_IN_HOURS\", value "
                "\"200000\")\n",
                false},
        BadSite{"HorizonFromAReportAtTheEndOfTime",
                [] {
                    // Without the origin line the horizon has to come from the report times.
                    // 2038-01-19T03:14:07 is the last second that a signed 32-bit count from 1970
                    // can hold, so an interval that begins there has no room to extend.
                    replaceInFile("site.cfg", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n", "");
                    replaceInFile("input/lots.csv", "2020-08-17T05:55:00;standard", "2038-01-19T03:14:07;standard");
                },
                "Interval operation caused an overflow (file \"input/lots.csv\", line 3, column "
                "\"ReportRunDateTime\", value \"2038-01-19T03:14:07\")\n",
                false},
        BadSite{"FrozenLotTransportOverflows",
                [] {
                    // Both edits are needed: the mask is moved away from T2, the tool of the
                    // frozen lot, and the way from T1 to T2 is then made too long. The message
                    // names the transport row after the lot's own row.
                    replaceInFile("input/masks.csv", "M4;UP;T2", "M4;UP;T1");
                    replaceInFile("input/transports.csv", "T1;T2;120", "T1;T2;1000000000");
                },
                "PointInTime operation caused an overflow " + frozenL5 +
                    " (file \"input/transports.csv\", line 2, column \"TransportTime\", value \"1000000000\")\n",
                false},
        BadSite{"FrozenLotChangeoverOverflows",
                [] { SiteCopy::write("input/changeovers.csv", "HW1;;RG1;1000000000\r\n", true); },
                "PointInTime operation caused an overflow " + frozenL5 +
                    " (file \"input/changeovers.csv\", line 4, column \"ChangeoverTime\", value \"1000000000\")\n",
                false},
        BadSite{"FrozenLotProcessingOverflows",
                [] {
                    // The lot has 25 wafers. Even 24 times 100000000 is 2400000000, above the
                    // signed 32-bit limit of 2147483647, so the duration itself fails before it is
                    // added to a point in time.
                    replaceInFile("input/plan/processabilities.csv", "L5;S1;T2;RG1;60;", "L5;S1;T2;RG1;100000000;");
                },
                "Duration caused an overflow " + frozenL5 +
                    " (file \"input/plan/processabilities.csv\", line 7, column \"PTime\", value \"100000000\", "
                    "column \"CTime\", value \"300\") (file \"input/lots.csv\", line 6, column \"WafersCount\", value "
                    "\"25\", column \"OperationStartDateTime\", value \"\")\n",
                false},
        BadSite{"FrozenLotEndsBeforeItStarts",
                [] {
                    // L1 with 0 wafers is refused by the wafer check in the case above, but this
                    // frozen lot gets as far as its placement, where the interval fails. The
                    // second edit changes only CTime, from 300 to 30; PTime stays 60.
                    replaceInFile("input/lots.csv", ";2;25;S1;L5", ";2;0;S1;L5");
                    replaceInFile("input/plan/processabilities.csv", "L5;S1;T2;RG1;60;300;", "L5;S1;T2;RG1;60;30;");
                },
                "Interval operation caused an overflow " + frozenL5 +
                    " (file \"input/plan/processabilities.csv\", line 7, column \"PTime\", value \"60\", column "
                    "\"CTime\", value \"30\") (file \"input/lots.csv\", line 6, column \"WafersCount\", value \"0\", "
                    "column \"OperationStartDateTime\", value \"\")\n",
                false},
        BadSite{"ToolTimeOverflows",
                [] {
                    // The same processing time as for the frozen lot, now on L1, which is not
                    // frozen: the message has no frozen row in front and names the processability
                    // and the lot only.
                    replaceInFile("input/plan/processabilities.csv", "L1;S1;T2;RG1;60;", "L1;S1;T2;RG1;100000000;");
                },
                "Duration caused an overflow (file \"input/plan/processabilities.csv\", line 3, column \"PTime\", "
                "value \"100000000\", column \"CTime\", value \"300\") (file \"input/lots.csv\", line 2, column "
                "\"WafersCount\", value \"25\")\n",
                false},
        // A processability on a tool without a row is no alternative, yet its
        // time counts towards the lot's shortest duration when a solution is saved.
        BadSite{"ShortestDurationOverflows",
                [] {
                    SiteCopy::write("input/plan/processabilities.csv",
                                    "L1;S1;TX;RG1;100000000;300;2020-08-17T05:55:00\n", true);
                },
                "Duration caused an overflow (file \"input/plan/processabilities.csv\", line 12, column \"PTime\", "
                "value \"100000000\", column \"CTime\", value \"300\") (file \"input/lots.csv\", line 2, column "
                "\"WafersCount\", value \"25\")\n",
                true}),
    [](auto const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace zqVeltrinRunnerTest
