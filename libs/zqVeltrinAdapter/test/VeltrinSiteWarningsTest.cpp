// Fields that the reading rules turn into values the text does not plainly
// hold, texts that cannot be stored, repeated keys and files of no kind: the
// values stay as the rules give them, and each draws a warning that names the
// file and the line (and the column and the text of a field).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "SiteFixture.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Preprocessor.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

void replaceInSiteFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
    std::string text = SiteDirectory::read(a_path);
    auto const position = text.find(a_old);
    // A text that is not found fails the test, and without this stop replace() would throw on
    // npos. ASSERT_NE returns from this helper only: the test body goes on with the unchanged
    // file, so later failures in the same test may just follow from this one.
    ASSERT_NE(position, std::string::npos) << a_old;
    text.replace(position, a_old.size(), a_new);
    SiteDirectory::write(a_path, text);
}

void appendToSiteFile(fs::path const& a_path, std::string const& a_text) { SiteDirectory::write(a_path, a_text, true); }

// One way to spoil the site and what must come of it. The expected texts hold line numbers, quoted
// values and replaced characters, so a change to the fixture's files shifts them in many cases at
// once.
struct SpoiledSite {
    std::string name;
    // Runs once the site directory exists and before anything is read. An empty body, as in
    // UnknownTool, LotOnHold and FrozenLotWithoutChangeover, stands for a warning the site draws
    // without being spoiled.
    std::function<void()> spoil;
    // Compared as a whole and not as a beginning, so a change of wording, place or quoted value
    // breaks the case.
    std::string warning;                          // the whole text of one warning record
    // May be null where the warning alone is of interest; the test asks before it calls.
    std::function<void(Request const&)> check;    // the values read
};

// The suites of this struct are instantiated without a name generator, so their tests are numbered
// by position. This printing is what puts the name of the case beside that number, and a case
// inserted in the middle renumbers those after it.
void PrintTo(SpoiledSite const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinSiteWarnings : public ::testing::TestWithParam<SpoiledSite> {};

// Spoils the site, reads it and translates the request, all warnings going to one capture, so a
// case may expect a warning from either step. The record must occur exactly once: none means the
// value was changed silently, two that the same place was reported again.
TEST_P(VeltrinSiteWarnings, NameTheFileAndTheLine) {
    SiteDirectory site;
    GetParam().spoil();
    // Starts after the spoiling and before the reading, since the warnings about fields are logged
    // while read() runs.
    testSupport::LogCapture capture;
    // Stands outside the try block: a site that cannot be read at all fails the case, whereas a
    // translation that raises is tolerated.
    Request const request = read("site.cfg");
    try {
        // Run for the warnings it logs; the result is dropped. The request stays const and is not
        // moved from, because the check below still looks at it.
        TransformationImpl const impl(request);
    } catch (base::Exception const&) {
        // -3 wafers, read as 4294967293, make a duration overflow
    }
    // Taken before the check runs, as some checks translate the request a second time, and the
    // warnings of that run must not add to the count.
    auto const warnings = messages(capture, Severity::warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), GetParam().warning), 1)
        << GetParam().warning << "\namong\n"
        << testing::PrintToString(warnings);
    // An empty std::function throws when called, and several cases pass nullptr.
    if (GetParam().check) {
        GetParam().check(request);
    }
}

// The paths are relative and spelled as the warnings quote them after the word "file".
std::string const lotsFile = "input/lots.csv";
std::string const processabilitiesFile = "input/plan/processabilities.csv";

INSTANTIATE_TEST_SUITE_P(
    Fields, VeltrinSiteWarnings,
    ::testing::Values(
        SpoiledSite{"DurationWithoutNumber",
                    [] { replaceInSiteFile(processabilitiesFile, "L1;S1;T1;RG1;60;300", "L1;S1;T1;RG1;abc;300"); },
                    "Duration without a number read as 0 seconds (file \"input/plan/processabilities.csv\", line 2, "
                    "column \"PTime\", value \"abc\")",
                    [](Request const& a_request) {
                        // The row stays, with a duration of 0 seconds, although its processing
                        // time had no number.
                        EXPECT_EQ(a_request.m_processabilities[0].m_pTime.get().getSeconds(), 0);
                    }},
        SpoiledSite{"TextAfterADuration", [] { replaceInSiteFile("input/transports.csv", "T1;T2;120", "T1;T2;120 s"); },
                    "Text after the duration ignored, read as 120 seconds (file \"input/transports.csv\", line 2, "
                    "column \"TransportTime\", value \"120 s\")",
                    [](Request const& a_request) {
                        EXPECT_EQ(a_request.m_transportTimes[0].m_transportTime.get().getSeconds(), 120);
                    }},
        SpoiledSite{"NegativeCount", [] { replaceInSiteFile(lotsFile, "1;25;S1;L1", "1;-3;S1;L1"); },
                    "Negative count read as 4294967293 (file \"input/lots.csv\", line 2, column \"WafersCount\", "
                    "value \"-3\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_lots[0].m_wafersCount, 4294967293u); }},
        SpoiledSite{"CountWithoutDigits", [] { replaceInSiteFile("input/tools.csv", "T1;2;1;4", "T1;two;1;4"); },
                    "Count without digits read as 0 (file \"input/tools.csv\", line 2, column \"LotsLoadPortsCount\", "
                    "value \"two\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_tools[0].m_lotsLoadPortsCount, 0u); }},
        SpoiledSite{"CountBeyondItsRange", [] { replaceInSiteFile("input/tools.csv", "T1;2;1;4", "T1;2;1;99999999999"); },
                    "Count beyond 4294967295 read as 4294967295 (file \"input/tools.csv\", line 2, column "
                    "\"MasksLibrarysize\", value \"99999999999\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_tools[0].m_masksLibrarySize, 4294967295u); }},
        SpoiledSite{"TextAfterACount", [] { replaceInSiteFile(lotsFile, "1;25;S1;L1", "1;2.5;S1;L1"); },
                    "Text after the count ignored, read as 2 (file \"input/lots.csv\", line 2, column \"WafersCount\", "
                    "value \"2.5\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_lots[0].m_wafersCount, 2u); }},
        SpoiledSite{"UnknownLotStatus", [] { replaceInSiteFile(lotsFile, "on hold;M2;STK1;Hold", "on hold;M2;STK1;Held"); },
                    "Text that names no value of the column ignored (file \"input/lots.csv\", line 5, column "
                    "\"Status\", value \"Held\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_lots[3].m_status, boost::none); }},
        SpoiledSite{"UnknownMaskStatus", [] { replaceInSiteFile("input/masks.csv", "M3;DOWN", "M3;BROKEN"); },
                    "Text that names no value of the column ignored (file \"input/masks.csv\", line 4, column "
                    "\"Status\", value \"BROKEN\")",
                    nullptr},
        SpoiledSite{"UnknownTargetType", [] { replaceInSiteFile("input/targets.csv", "F;TG1;100;10", "F ;TG1;100;10"); },
                    "Text that names no value of the column ignored (file \"input/targets.csv\", line 2, column "
                    "\"Type\", value \"F \")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_productionTargets[0].m_type, boost::none); }},
        SpoiledSite{"UnreadableDateTime",
                    [] { replaceInSiteFile("input/masks.csv", "M1;UP;T1;P1;2020-08-17T05:55:00", "M1;UP;T1;P1;today"); },
                    "Date-time that cannot be read ignored (file \"input/masks.csv\", line 2, column "
                    "\"ReportRunDateTime\", value \"today\")",
                    nullptr},
        SpoiledSite{"TextAfterADateTime",
                    [] {
                        replaceInSiteFile("input/toolstatus.csv", "2020-08-17T07:00:00;2020-08-17T07:30:00",
                                          "2020-08-17T07:00:00;2020-08-17T09:30:00+02:00 UTC");
                    },
                    "Text after the date-time ignored, read as 2020-08-17T09:30:00.000 (file "
                    "\"input/toolstatus.csv\", line 2, column \"EndDateTime\", value "
                    "\"2020-08-17T09:30:00+02:00 UTC\")",
                    [](Request const& a_request) {
                        // The offset +02:00 is not applied: 1597656600 is 2020-08-17T09:30:00
                        // counted as UTC, where applying it would give 07:30:00, that is
                        // 1597649400. The warning is about " UTC", the text that follows the
                        // offset.
                        EXPECT_EQ(a_request.m_toolStatuses[0].m_endDateTime.get(), base::PointInTime(1597656600));
                    }},
        SpoiledSite{"ByteThatIsNotUtf8", [] { replaceInSiteFile("input/tools.csv", "T3;", "T\xff\xfe" "3;"); },
                    "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: byte 0xFF, byte 0xFE "
                    "(file \"input/tools.csv\", line 4, column \"ToolID\", value \"T\xEF\xBF\xBD\xEF\xBF\xBD" "3\")",
                    [](Request const& a_request) {
                        // Each of the two bytes becomes a U+FFFD of its own, three bytes long in
                        // UTF-8. The literal is split before the 3 because a hexadecimal escape
                        // takes in all hex digits that follow, and "\xBD3" would be one escape.
                        EXPECT_EQ(a_request.m_tools[2].m_toolID, "T\xEF\xBF\xBD\xEF\xBF\xBD" "3");
                    }},
        SpoiledSite{"ControlCharacter",
                    [] {
                        replaceInSiteFile(lotsFile, ";S1;L1\n", ";S1;L\x01\x1b" "1\n");
                        // The same characters go into the key of the processability, so that the
                        // check can compare the two keys after the replacement.
                        replaceInSiteFile(processabilitiesFile, "L1;S1;T1", "L\x01\x1b" "1;S1;T1");
                    },
                    "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: U+0001, U+001B (file "
                    "\"input/lots.csv\", line 2, column \"LotNumber\", value \"L\xEF\xBF\xBD\xEF\xBF\xBD" "1\")",
                    [](Request const& a_request) {
                        // Replaced alike in both files, the lot keeps its processability.
                        EXPECT_EQ(a_request.m_lots[0].m_lotRouteStepID.m_lotID, "L\xEF\xBF\xBD\xEF\xBF\xBD" "1");
                        // Compares the whole keys of the two files. If one reader replaced
                        // characters differently, the lot would no longer match its
                        // processability.
                        EXPECT_EQ(a_request.m_processabilities[0].m_lotRouteStepID, a_request.m_lots[0].m_lotRouteStepID);
                    }},
        SpoiledSite{"CharactersXmlCannotHold",
                    [] {
                        // Three characters side by side: U+FFFE (EF BF BE), DEL (7F) and U+0085
                        // (C2 85). The expected warning lists the first alone, and the other two
                        // come through unchanged.
                        replaceInSiteFile("input/changeovers.csv", "HW1;RG1;RG2", "HW1;RG\xEF\xBF\xBE\x7F\xC2\x85" "1;RG2");
                        // U+FFFF goes into a second file. Its own warning is not the one counted
                        // here; the check looks at the value instead.
                        replaceInSiteFile("input/tools.csv", "T3;1;1;2;HW2", "T3;1;1;2;HW\xEF\xBF\xBF" "2");
                    },
                    "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: U+FFFE (file "
                    "\"input/changeovers.csv\", line 2, column \"FromChangeoverTimeRecipeGroup\", value "
                    "\"RG\xEF\xBF\xBD\x7F\xC2\x85" "1\")",
                    [](Request const& a_request) {
                        // DEL and C1 controls are characters XML holds.
                        EXPECT_EQ(a_request.m_changeoverTimes[0].m_fromChangeoverTimeRecipeGroup,
                                  "RG\xEF\xBF\xBD\x7F\xC2\x85" "1");
                        EXPECT_EQ(a_request.m_tools[2].m_changeoverTimeHardwareType, "HW\xEF\xBF\xBD" "2");
                    }},
        SpoiledSite{"MoreThanOneWordInALotNumber", [] { replaceInSiteFile(lotsFile, ";S1;L1\n", ";S1;L 1\n"); },
                    "Text after the first word ignored, read as \"L\" (file \"input/lots.csv\", line 2, column "
                    "\"LotNumber\", value \"L 1\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_lots[0].m_lotRouteStepID.m_lotID, "L"); }},
        SpoiledSite{"TargetIdentifierCutAtAVerticalTab",
                    [] { replaceInSiteFile("input/targets.csv", "S;TG2;50;5", "S;TG\v2;50;5"); },
                    "Text after the first word ignored, read as \"TG\" (file \"input/targets.csv\", line 4, column "
                    "\"ProductionTargetID\", value \"TG\xEF\xBF\xBD" "2\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_productionTargets[2].m_productionTargetID, "TG"); }},
        SpoiledSite{"MaskStatusOfMoreWords", [] { replaceInSiteFile("input/masks.csv", "M3;DOWN", "M3;DOWN for repair"); },
                    "Text after the first word ignored, read as \"DOWN\" (file \"input/masks.csv\", line 4, column "
                    "\"Status\", value \"DOWN for repair\")",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_masks[2].m_status, InputMask::MaskStatus::DOWN); }},
        SpoiledSite{"ToolStatusToolOfMoreWords",
                    [] { replaceInSiteFile("input/toolstatus.csv", "T2;0;", "T2\tspare;0;"); },
                    "Text after the first word ignored, read as \"T2\" (file \"input/toolstatus.csv\", line 3, column "
                    "\"ToolId\", value \"T2\tspare\")",
                    nullptr},
        SpoiledSite{"ProcessabilityLotWithATrailingBlank",
                    [] { replaceInSiteFile(processabilitiesFile, "L2;S1;T1", "L2 ;S1;T1"); },
                    "Blanks at the start or end of the identifier kept as part of it (file "
                    "\"input/plan/processabilities.csv\", line 4, column \"LotNumber\", value \"L2 \")",
                    [](Request const& a_request) {
                        // The blank stays, so this key is "L2 " and differs from "L2". A lot
                        // number in the lots file is cut after its first word instead: "L 1" there
                        // is read as "L".
                        EXPECT_EQ(a_request.m_processabilities[2].m_lotRouteStepID.m_lotID, "L2 ");
                    }},
        SpoiledSite{"RecipeGroupWithALeadingBlank",
                    [] { replaceInSiteFile("input/changeovers.csv", "HW1;RG2;RG1", "HW1;RG2;\tRG1"); },
                    "Blanks at the start or end of the identifier kept as part of it (file \"input/changeovers.csv\", "
                    "line 3, column \"ToChangeoverTimeRecipeGroup\", value \"\tRG1\")",
                    nullptr}));

// Rows that repeat a key, are too short or refer to something unknown. What happens to a repeat
// depends on the kind of data: a repeated lot, frozen row or tool status is skipped and the
// warning says so, while a repeated tool stays in the request, whose three tools become four.
INSTANTIATE_TEST_SUITE_P(
    Rows, VeltrinSiteWarnings,
    ::testing::Values(
        SpoiledSite{"RepeatedLotKeepsTheFirstRow",
                    [] { appendToSiteFile(lotsFile, "2020-08-17T05:55:00;again;M1;T1;Wait;;High_PIT;1;7;S1;L1\n"); },
                    "Duplicated LotRouteStepID in InputLots (file \"input/lots.csv\", line 10 repeats line 2); the "
                    "later row is skipped",
                    [](Request const& a_request) {
                        ASSERT_EQ(a_request.m_lots.size(), 8u);
                        EXPECT_EQ(a_request.m_lots[0].m_wafersCount, 25u);
                        // The line numbers kept beside the lots must skip the dropped row too. The
                        // last is 9 and not 10; otherwise later messages about lots could name the
                        // wrong line.
                        EXPECT_EQ(a_request.m_origins.m_lots.m_lines.back(), 9u);
                    }},
        SpoiledSite{"RepeatedTool", [] { appendToSiteFile("input/tools.csv", "T1;5;1;4;HW1\n"); },
                    "Duplicated ToolID in InputTools (file \"input/tools.csv\", line 5 repeats line 2)",
                    [](Request const& a_request) { EXPECT_EQ(a_request.m_tools.size(), 4u); }},
        SpoiledSite{"RepeatedProcessabilities",
                    [] {
                        appendToSiteFile(processabilitiesFile, "L1;S1;T1;RG1;60;300;2020-08-17T05:55:00\n"
                                                 "L2;S1;T1;RG2;50;240;2020-08-17T05:55:00\n");
                    },
                    "Duplicated processability in InputProcessabilities (file \"input/plan/processabilities.csv\", "
                    "line 12 repeats line 2, and 1 more row repeats a key)",
                    nullptr},
        SpoiledSite{"ShortLine", [] { appendToSiteFile(lotsFile, "2020;short\n"); },
                    "Line 2020;short in File with header Location;LotNumber;MaskID;OperationStartDateTime;Priority;"
                    "PriorityClass;ReportRunDateTime;RouteStepID;WafersCount is skipped: it has 2 fields, and column "
                    "\"MaskID\" is field 3 (file \"input/lots.csv\", line 10)",
                    nullptr},
        SpoiledSite{"UnknownTool", [] {},
                    "TX given in processabilities does not exist in the list of tools (file "
                    "\"input/plan/processabilities.csv\", line 9)",
                    nullptr},
        SpoiledSite{"UnknownMask", [] { replaceInSiteFile(lotsFile, "standard;M2", "standard;M9"); },
                    "M9 given in lots does not exist in the list of masks (file \"input/lots.csv\", line 3)", nullptr},
        SpoiledSite{"LotOnHold", [] {},
                    "L4 is not considered in the request as its status is HOLD (file \"input/lots.csv\", line 5)",
                    nullptr},
        SpoiledSite{"FrozenLotWithoutChangeover", [] {},
                    "HW1 from  to RG1 is not found in InputChangeoverTimes for frozen lot LotID: L5, RouteStepID: S1. "
                    "By default, changeover duration is considered equal to 0 (file \"input/frozen.csv\", line 2)",
                    nullptr},
        SpoiledSite{"RepeatedFrozenRow",
                    [] { appendToSiteFile("input/frozen.csv", "L5;S1;T2;2020-08-17T05:50:00;2020-08-17T05:55:00;1\n"); },
                    "LotID: L5, RouteStepID: S1 is given more than one time in the list of frozen lots. (file "
                    "\"input/frozen.csv\", line 3 repeats line 2); the later row is skipped",
                    [](Request const& a_request) {
                        EXPECT_EQ(Preprocessor(a_request).getFrozenOutputLotRouteStepList().size(), 1u);
                    }},
        SpoiledSite{"RepeatedToolStatusRow",
                    [] {
                        appendToSiteFile("input/toolstatus.csv",
                                         "T1;0;2020-08-17T07:00:00;2020-08-17T07:30:00;2020-08-17T06:55:00\n");
                    },
                    "Duplicated tool status in InputToolStatus (file \"input/toolstatus.csv\", line 5 repeats line 2); "
                    "the later row is skipped",
                    [](Request const& a_request) {
                        // Translates again to reach the scheduler's request, since the test drops
                        // its own translation.
                        TransformationImpl const impl(a_request);
                        // One period for the first resource: had the copy been passed on, there
                        // would be two with the same start.
                        EXPECT_EQ(impl.getSchedulerRequest().m_scenario.m_resources[0].m_unavailabilityPeriods.size(), 1u);
                    }},
        SpoiledSite{"RepeatedTargetCouple",
                    [] {
                        appendToSiteFile("input/targets.csv",
                                         "F;TG1;100;10;2020-08-17T00:00:00;2020-08-18T00:00:00;L1;S1\n");
                    },
                    "couple LotID: L1, RouteStepID: S1 and TG1 are duplicated in InputTargets (file "
                    "\"input/targets.csv\", line 6 repeats line 2)",
                    nullptr},
        SpoiledSite{"TargetRowsDisagree", [] { replaceInSiteFile("input/targets.csv", "F;TG1;100;10;2020-08-17T00:00:00;2020-08-18T00:00:00;L2", "F;TG1;90;10;2020-08-17T00:00:00;2020-08-18T00:00:00;L2"); },
                    "TG1 is given different move targets (file \"input/targets.csv\", line 3 repeats line 2)",
                    nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Settings, VeltrinSiteWarnings,
    ::testing::Values(
        SpoiledSite{"OriginThatCannotBeRead", [] { appendToSiteFile("site.cfg", "ORIGIN_OF_THE_SCHEDULE=yesterday\n"); },
                    "It seems that the start of the scheduling horizon is not given (file \"site.cfg\", line 5, key "
                    "\"ORIGIN_OF_THE_SCHEDULE\", value \"yesterday\")",
                    nullptr},
        SpoiledSite{"WindowWithoutNumber", [] { appendToSiteFile("site.cfg", "MOVES_WINDOW_IN_HOURS=abc\n"); },
                    "It seems that the duration of the scheduling horizon is not given (file \"site.cfg\", line 5, "
                    "key \"MOVES_WINDOW_IN_HOURS\", value \"abc\")",
                    nullptr}));

// Whole files that are left out: one whose header is not recognised and one whose kind has been
// read already. The header in the second warning lists the columns in alphabetical order, not in
// the order of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, VeltrinSiteWarnings,
    ::testing::Values(
        SpoiledSite{"ByteOrderMark",
                    [] {
                        std::string const text = SiteDirectory::read("input/frozen.csv");
                        // The mark's three bytes join the name of the first column, so the header
                        // matches no kind and none of the frozen rows is read.
                        SiteDirectory::write("input/frozen.csv", "\xEF\xBB\xBF" + text);
                    },
                    "Skipped \"input/frozen.csv\": its header holds the columns of no kind of data (it begins with a "
                    "byte-order mark, which becomes part of the first column name) (file \"input/frozen.csv\", line 1)",
                    [](Request const& a_request) { EXPECT_TRUE(a_request.m_frozenLots.empty()); }},
        SpoiledSite{"SecondFileOfAKind", [] { SiteDirectory::write("input/tools2.csv", SiteDirectory::read("input/tools.csv")); },
                    "File with header ChangeoverTimeHardwareType;LotsLoadPortsCount;MasksLibrarysize;"
                    "MasksLoadPortsCount;ToolID is given more than once; its rows are not read (file "
                    "\"input/tools2.csv\", line 1)",
                    nullptr}));

struct ClashingStatus {
    std::string name;
    std::string row;      // appended to the tool-status file as its line 5
    std::string failure;  // the start of the error's text
    bool namesTwoRows;
};

void PrintTo(ClashingStatus const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Every error record of any channel.
std::vector<std::string> errorRecords(testSupport::LogCapture const& a_capture) {
    std::vector<std::string> result;
    for (auto const& entry : a_capture.entries()) {
        if (entry.severity == Severity::error) {
            result.push_back(entry.message);
        }
    }
    return result;
}

class VeltrinToolStatusRows : public ::testing::TestWithParam<ClashingStatus> {};

// A tool-status row of a used tool that is no period, or that the scheduler
// would refuse, is refused by the translation saying why, naming the rows; the
// failure is logged once, with that text.
TEST_P(VeltrinToolStatusRows, ThatClashAreRefusedNamingTheRows) {
    SiteDirectory site;
    appendToSiteFile("input/toolstatus.csv", GetParam().row + ";2020-08-17T05:55:00\n");
    // Read before the capture starts, so that the error records counted below come from the
    // translation alone.
    Request request = read("site.cfg");
    testSupport::LogCapture capture;
    try {
        TransformationImpl const impl(std::move(request));
        // FAIL records the failure and returns; by default it throws nothing, so the handler below
        // does not take it for the expected exception.
        FAIL() << "no exception";
    } catch (Exception const& exception) {
        std::string const text = exception.what();
        std::string const row = " (file \"input/toolstatus.csv\", line ";
        // The text from offset 5 up to the next semicolon. In "T1;0;2020-08-17T06:10:00;..." that
        // semicolon is at 24, which gives 19 characters; in "T1;0;;2020-..." it is at 5, which
        // gives an empty start, quoted as value "".
        std::string const start = GetParam().row.substr(5, GetParam().row.find(';', 5) - 5);
        std::string const line5 = row + "5, column \"ToolId\", value \"T1\", column \"LoadPortIndex\", value \"0\", "
                                        "column \"StartDateTime\", value \"" +
                                  start + "\"";
        std::string const line2 = row + "2, column \"ToolId\", value \"T1\", column \"LoadPortIndex\", value \"0\", "
                                        "column \"StartDateTime\", value \"2020-08-17T07:00:00\", column "
                                        "\"EndDateTime\", value \"2020-08-17T07:30:00\")";
        EXPECT_EQ(text.compare(0, GetParam().failure.size(), GetParam().failure), 0) << text;
        EXPECT_EQ(text.find(line2) != std::string::npos, GetParam().namesTwoRows) << text;
        EXPECT_NE(text.find(line5), std::string::npos) << text;
        auto const errors = errorRecords(capture);
        // Exactly one record: an exception logged where it is raised and again where it is passed
        // on would give two. It must stop here, as the next line indexes the vector.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        // rfind with position 0 asks whether the record begins with this text. The line feed after
        // it shows that the message ends there; what the record holds further on is not checked.
        EXPECT_EQ(errors[0].rfind("Exception thrown: " + text + "\n", 0), 0u) << errors[0];
    }
}

// Also the answer to an equal start, as in SameStartOtherEnd: starts must increase strictly.
std::string const unordered =
    "Unavailability periods must be ordered in the increasing order of their start dates.";

INSTANTIATE_TEST_SUITE_P(
    VeltrinSiteWarnings, VeltrinToolStatusRows,
    ::testing::Values(
        ClashingStatus{"SameStartOtherEnd", "T1;0;2020-08-17T07:00:00;2020-08-17T07:10:00", unordered + " (file",
                       true},
        ClashingStatus{"EarlierStart", "T1;0;2020-08-17T06:10:00;2020-08-17T06:20:00", unordered + " (file", true},
        ClashingStatus{"Overlapping", "T1;0;2020-08-17T07:20:00;2020-08-17T07:40:00",
                       "Unvailability period 'toolStatus_0'overlaps with unavailability period toolStatus_3 (file",
                       true},
        ClashingStatus{"Contiguous", "T1;0;2020-08-17T07:30:00;2020-08-17T07:40:00",
                       "Unvailability period 'toolStatus_0'and toolStatus_3 are contiguous (end = start) (file", true},
        ClashingStatus{"Empty", "T1;0;2020-08-17T09:00:00;2020-08-17T09:00:00",
                       "Tool status ends when it starts (file", false},
        ClashingStatus{"EndBeforeStart", "T1;0;2020-08-17T09:00:00;2020-08-17T08:00:00",
                       "Tool status ends before it starts (file", false},
        ClashingStatus{"WithoutEnd", "T1;0;2020-08-17T09:00:00;", "Tool status without an end date-time (file",
                       false},
        ClashingStatus{"BlankEnd", "T1;0;2020-08-17T09:00:00; ", "Tool status without an end date-time (file",
                       false},
        ClashingStatus{"EndThatCannotBeRead", "T1;0;2020-08-17T09:00:00;tomorrow",
                       "Tool status whose end date-time cannot be read (file", false},
        ClashingStatus{"EndAt1970", "T1;0;2020-08-17T09:00:00;1970-01-01T00:00:00",
                       "Tool status ends before it starts (file", false},
        ClashingStatus{"StartAtTheEndOfTime", "T1;0;2038-01-19T03:14:07;2038-01-19T03:14:07",
                       "Tool status starts at the infinitely late point in time (file", false},
        // Read as 1970, the start puts the row before line 2.
        ClashingStatus{"WithoutStart", "T1;0;;2020-08-17T09:00:00",
                       unordered +
                           " The start date-time of line 5 is empty, so it counts as 1970-01-01T00:00:00. (file",
                       true},
        ClashingStatus{"StartThatCannotBeRead", "T1;0;soon;2020-08-17T09:00:00",
                       unordered +
                           " The start date-time of line 5 cannot be read, so it counts as 1970-01-01T00:00:00. (file",
                       true}),
    [](auto const& a_info) { return a_info.param.name; });

// A tool-status row whose start cannot be read, first of its tool, counts
// from 1970: the reading's warning names it, and the row is taken.
TEST(VeltrinSiteWarnings, ToolStatusWithoutAReadableStartFirstOfItsToolIsTaken) {
    SiteDirectory site;
    replaceInSiteFile("input/toolstatus.csv", "T1;0;2020-08-17T07:00:00", "T1;0;soon");
    testSupport::LogCapture capture;
    // Reads and translates while the capture runs, because the warning looked for comes from the
    // reading.
    TransformationImpl const impl(read("site.cfg"));
    auto const& periods = impl.getSchedulerRequest().m_scenario.m_resources[0].m_unavailabilityPeriods;
    ASSERT_EQ(periods.size(), 1u);
    // The unreadable start is taken as second 0, that is 1970-01-01T00:00:00.
    EXPECT_EQ(periods[0].m_interval.getBegin(), base::PointInTime(0));
    EXPECT_EQ(countStartingWith(messages(capture, Severity::warning),
                                "Date-time that cannot be read ignored (file \"input/toolstatus.csv\", line 2, column "
                                "\"StartDateTime\", value \"soon\")"),
              1u);
}

// A failure raised while reading or translating, with the text it must carry: the message, then
// the file, line, column or key, and value it stems from.
struct LocatedFailure {
    std::string name;
    std::function<void()> spoil;
    std::string failure;  // the whole text
};

void PrintTo(LocatedFailure const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinLocatedFailures : public ::testing::TestWithParam<LocatedFailure> {};

// A failure that names its place in the site's files is logged once, with it.
TEST_P(VeltrinLocatedFailures, AreLoggedOnceWithTheirPlace) {
    SiteDirectory site;
    // Comes before the capture, which then holds records of the reading and the translation only.
    GetParam().spoil();
    testSupport::LogCapture capture;
    try {
        // The reading belongs inside the try block here, since two of the cases already raise
        // there and one in the translation.
        TransformationImpl const impl(read("site.cfg"));
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        // Compares contents and not pointers, as one side is a std::string.
        EXPECT_EQ(exception.what(), GetParam().failure);
    }
    auto const errors = errorRecords(capture);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    // The log must carry the place as well, in the same words as the exception.
    EXPECT_EQ(errors[0].rfind("Exception thrown: " + GetParam().failure + "\n", 0), 0u) << errors[0];
}

// A negative duration raises, whereas a duration without a number is read as 0 with a warning. In
// the last case the origin, 1597644000 seconds, plus 200000 hours, 720000000 seconds, gives
// 2317644000, beyond 2147483647. The sum has two sources, so the text names two places, the
// origin's line and the window's.
INSTANTIATE_TEST_SUITE_P(
    VeltrinSiteWarnings, VeltrinLocatedFailures,
    ::testing::Values(
        LocatedFailure{"WhileReadingARow",
                       [] { replaceInSiteFile(processabilitiesFile, "L1;S1;T1;RG1;60;300", "L1;S1;T1;RG1;-3;300"); },
                       "Invalid Duration: -3 (file \"input/plan/processabilities.csv\", line 2, column \"PTime\", "
                       "value \"-3\")"},
        LocatedFailure{"WhileReadingTheConfiguration",
                       [] { appendToSiteFile("site.cfg", "SOLVING_DURATION_IN_SECONDS=-5\n"); },
                       "Invalid Duration: -5 (file \"site.cfg\", line 5, key \"SOLVING_DURATION_IN_SECONDS\", value "
                       "\"-5\")"},
        LocatedFailure{"WhileTranslating", [] { appendToSiteFile("site.cfg", "MOVES_WINDOW_IN_HOURS=200000\n"); },
                       "PointInTime operation caused an overflow (file \"site.cfg\", line 3, key "
                       "\"ORIGIN_OF_THE_SCHEDULE\", value \"2020-08-17T06:00:00\") (file \"site.cfg\", line 5, key "
                       "\"MOVES_WINDOW_IN_HOURS\", value \"200000\")"}),
    [](auto const& a_info) { return a_info.param.name; });

// The site's fields are clean; its lots leave some optional fields empty, and
// its configuration gives only some keys.
TEST(VeltrinSiteWarnings, CleanFieldsDrawNone) {
    SiteDirectory site;
    testSupport::LogCapture capture;
    // Nothing is translated here, so warnings that arise in the translation do not enter the
    // counts.
    Request const request = read("site.cfg");
    auto const warnings = messages(capture, Severity::warning);
    EXPECT_EQ(withoutSiteDefaults(warnings).size(), 1u) << testing::PrintToString(warnings);  // notes.txt, of no kind
    // Seven of the eight are ones that withoutSiteDefaults takes out. The exact total catches a
    // new warning that this filter would hide.
    EXPECT_EQ(warnings.size(), 8u) << testing::PrintToString(warnings);
    // The first empty field of the column gets a warning of its own with its line, and the next
    // expectation covers the rest.
    EXPECT_EQ(countStartingWith(warnings, "Empty field, read as no operation start: the lot is released at the "
                                          "start of the horizon (file \"input/lots.csv\", line 2, column "
                                          "\"OperationStartDateTime\", value \"\")"),
              1u);
    EXPECT_EQ(countStartingWith(warnings, "input/lots.csv: 5 more lines alike (empty or blank fields of column "
                                          "\"OperationStartDateTime\"), up to line 9"),
              1u);
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
