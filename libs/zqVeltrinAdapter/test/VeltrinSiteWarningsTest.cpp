// Fields that the reading rules turn into values the text does not plainly
// hold, texts that cannot be stored, repeated keys and files of no kind: the
// values stay as the rules give them, and each draws a warning that names the
// file and the line (and the column and the text of a field).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "SiteFixture.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

void replaceInSiteFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
    std::string text = SiteDirectory::read(a_path);
    auto const position = text.find(a_old);
    ASSERT_NE(position, std::string::npos) << a_old;
    text.replace(position, a_old.size(), a_new);
    SiteDirectory::write(a_path, text);
}

void appendToSiteFile(fs::path const& a_path, std::string const& a_text) { SiteDirectory::write(a_path, a_text, true); }

struct SpoiledSite {
    std::string name;
    std::function<void()> spoil;
    std::string warning;                          // the whole text of one warning record
    std::function<void(Request const&)> check;    // the values read
};

void PrintTo(SpoiledSite const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinSiteWarnings : public ::testing::TestWithParam<SpoiledSite> {};

TEST_P(VeltrinSiteWarnings, NameTheFileAndTheLine) {
    SiteDirectory site;
    GetParam().spoil();
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    try {
        TransformationImpl const impl(request);
    } catch (base::Exception const&) {
        // -3 wafers, read as 4294967293, make a duration overflow
    }
    auto const warnings = messages(capture, Severity::warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), GetParam().warning), 1)
        << GetParam().warning << "\namong\n"
        << testing::PrintToString(warnings);
    if (GetParam().check) {
        GetParam().check(request);
    }
}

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
        SpoiledSite{"ByteThatIsNotUtf8", [] { replaceInSiteFile("input/tools.csv", "T3;", "T\xff\xfe" "3;"); },
                    "Bytes that are not UTF-8 or are control characters replaced by U+FFFD (file \"input/tools.csv\", "
                    "line 4, column \"ToolID\", value \"T\xEF\xBF\xBD\xEF\xBF\xBD" "3\")",
                    [](Request const& a_request) {
                        EXPECT_EQ(a_request.m_tools[2].m_toolID, "T\xEF\xBF\xBD\xEF\xBF\xBD" "3");
                    }},
        SpoiledSite{"ControlCharacter",
                    [] {
                        replaceInSiteFile(lotsFile, ";S1;L1\n", ";S1;L\x01\x1b" "1\n");
                        replaceInSiteFile(processabilitiesFile, "L1;S1;T1", "L\x01\x1b" "1;S1;T1");
                    },
                    "Bytes that are not UTF-8 or are control characters replaced by U+FFFD (file \"input/lots.csv\", "
                    "line 2, column \"LotNumber\", value \"L\xEF\xBF\xBD\xEF\xBF\xBD" "1\")",
                    [](Request const& a_request) {
                        // Replaced alike in both files, the lot keeps its processability.
                        EXPECT_EQ(a_request.m_lots[0].m_lotRouteStepID.m_lotID, "L\xEF\xBF\xBD\xEF\xBF\xBD" "1");
                        EXPECT_EQ(a_request.m_processabilities[0].m_lotRouteStepID, a_request.m_lots[0].m_lotRouteStepID);
                    }}));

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
                    "PriorityClass;ReportRunDateTime;RouteStepID;WafersCount is skipped as the number of elements is "
                    "less than the number of mandatory columns. (file \"input/lots.csv\", line 10)",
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
        SpoiledSite{"TargetRowsDisagree", [] { replaceInSiteFile("input/targets.csv", "F;TG1;100;10;2020-08-17T00:00:00;2020-08-18T00:00:00;L2", "F;TG1;90;10;2020-08-17T00:00:00;2020-08-18T00:00:00;L2"); },
                    "TG1 is given different move targets (file \"input/targets.csv\", line 3 repeats line 2)",
                    nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Files, VeltrinSiteWarnings,
    ::testing::Values(
        SpoiledSite{"ByteOrderMark",
                    [] {
                        std::string const text = SiteDirectory::read("input/frozen.csv");
                        SiteDirectory::write("input/frozen.csv", "\xEF\xBB\xBF" + text);
                    },
                    "Skipped \"input/frozen.csv\": its header holds the columns of no kind of data (it begins with a "
                    "byte-order mark, which becomes part of the first column name)",
                    [](Request const& a_request) { EXPECT_TRUE(a_request.m_frozenLots.empty()); }},
        SpoiledSite{"SecondFileOfAKind", [] { SiteDirectory::write("input/tools2.csv", SiteDirectory::read("input/tools.csv")); },
                    "File with header ChangeoverTimeHardwareType;LotsLoadPortsCount;MasksLibrarysize;"
                    "MasksLoadPortsCount;ToolID is given more than once. (file \"input/tools2.csv\")",
                    nullptr}));

TEST(VeltrinSiteWarnings, CleanFieldsDrawNone) {
    SiteDirectory site;
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    auto const warnings = messages(capture, Severity::warning);
    EXPECT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);  // notes.txt, of no kind
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
