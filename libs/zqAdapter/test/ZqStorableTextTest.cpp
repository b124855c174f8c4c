/*
 * Tests what the reader does with text that is not valid UTF-8 or holds characters XML cannot
 * represent. Each test writes small input files into a temporary directory, reads the directory
 * into a Request and compares both the texts kept and the exact warnings logged. Unusable bytes
 * and characters become U+FFFD with a warning that gives file, line, column and record, while
 * references to something that is no character end the read with an exception. The last tests
 * cover what follows from a replacement: ids that become equal, and warnings too numerous to list
 * singly.
 */
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;

namespace storableTextTest {

std::string const replacement = "\xEF\xBF\xBD";  // U+FFFD

// A lots list whose one record, on line 2, has the lot id (raw, as in the
// file) and the content; the id's first character is in column 21.
std::string lotsWithID(std::string const& a_lotID, std::string const& a_content = std::string()) {
    // The id has to stay the first attribute. The text in front of it, from "<XmlInputLot" to the
    // opening quote, is 20 characters long, and the columns expected in the tests are counted from
    // there.
    std::string const attributes = "<XmlInputLot LotID=\"" + a_lotID +
                                   "\" RouteStepID=\"S10\" ContainerID=\"C1\" WafersCount=\"25\" Priority=\"1\" "
                                   "Status=\"Wait\" StepStartDateTime=\"2017-03-01T08:00:00\" "
                                   "ReportRunDateTime=\"2017-03-01T12:00:00\"";
    return "<XmlInputLotsList>\n" + attributes + (a_content.empty() ? "/>" : ">" + a_content + "</XmlInputLot>") +
           "\n</XmlInputLotsList>";
}

// The text starts with a blank so that it can be appended directly behind the closing quote of
// another attribute.
std::string const processabilityAttributes =
    " RouteStepID=\"S10\" ToolID=\"T1\" ComponentsSet=\"all\" ChangeoverTimeRecipeGroupID=\"G\" PTime=\"PT1M\" "
    "CTime=\"PT5M\" BatchProcessingTime=\"PT1H\" BatchWafersMin=\"1\" BatchWafersMax=\"50\" "
    "InitialBathTime=\"PT20M\" ReportRunDateTime=\"2017-03-01T12:00:00\"";

// A text of the fab's data as the files hold it, and what the reader keeps of
// it: the same text, or one that every document can hold, with one warning.
struct TextCase {
    char const* name;
    char const* file;  // "lots.xml", or a file beside a plain lots list
    std::string content;
    std::function<std::string(Request const&)> text;  // the text as read
    std::string kept;
    // The record element and text the warning names ("" for none), and the
    // line and column it gives.
    std::string shown;
    // Line and column are compared only if shown is not empty. The column counts the raw file
    // text, so a reference such as "&amp;" takes five columns.
    int line;
    int column;
};

// GoogleTest finds this function through the namespace of TextCase, so it must stay beside the
// type. Failure output then shows the case's name.
void PrintTo(TextCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::string lotID(Request const& a_request) { return a_request.lots.at(0).m_lotRouteStepID.m_lotID; }

// Column 0 stands for a text that is kept without a warning: shown stays empty and the test
// expects an empty log. Otherwise the warning quotes the text after replacement, not the raw one.
// The line is 2 because lotsWithID puts the record there.
TextCase lotCase(char const* a_name, std::string const& a_raw, std::string const& a_kept, int a_column = 0) {
    return TextCase{a_name, "lots.xml", lotsWithID(a_raw), lotID, a_kept,
                    a_column == 0 ? "" : "XmlInputLot: LotID=\"" + a_kept + "\"", 2, a_column};
}

class ZqStorableText : public testing::TestWithParam<TextCase> {};

TEST_P(ZqStorableText, KeptOrReplacedWithAWarningNamingFileLineAndColumn) {
    TextCase const& c = GetParam();
    zqTest::TemporaryDirectory const directory;
    // A case for another file needs a valid lots list beside it. A case for lots.xml puts its own
    // content in place of this one.
    directory.write("lots.xml", lotsWithID("L1"));
    directory.write(c.file, c.content);
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    EXPECT_EQ(c.kept, c.text(request));
    // The list stays empty for a text that is kept, and the comparison covers the whole list, so
    // an additional warning fails the test as well.
    std::vector<std::string> expected;
    if (!c.shown.empty()) {
        expected.push_back("Bytes that are not UTF-8 and characters XML cannot hold replaced by U+FFFD (\"" +
                           (directory.path() / c.file).string() + "\" line " + std::to_string(c.line) +
                           ", column " + std::to_string(c.column) + ", record 1 " + c.shown + ")");
    }
    EXPECT_EQ(expected, zqTest::warnings(log));
}

// Malformed UTF-8 is replaced byte by byte: the overlong pair C0 AF gives two U+FFFD and the
// surrogate ED A0 80 gives three. EF BF BE is well formed but encodes U+FFFE, so it gives one. A
// value with several replacements has one warning, placed at the first: in "A&amp;B\x02&#1;" the A
// is in column 21, the reference fills 22 to 26, B is in 27 and the raw byte in 28. "L\x01" and
// "1" are separate literals because "\x011" would be read as one character.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqStorableText,
    testing::Values(
        lotCase("RawControlCharacter", "L\x01" "1", "L" + replacement + "1", 22),
        lotCase("RawEscape", "\x1B[31mL1", replacement + "[31mL1", 21),
        lotCase("ByteThatIsNoUtf8", "L\xFF", "L" + replacement, 22),
        lotCase("CutSequence", "L\xC3", "L" + replacement, 22),
        lotCase("OverlongForm", "\xC0\xAF", replacement + replacement, 21),
        lotCase("RawSurrogate", "L\xED\xA0\x80", "L" + replacement + replacement + replacement, 22),
        lotCase("RawFFFE", "L\xEF\xBF\xBE", "L" + replacement, 22),
        lotCase("RawFFFF", "L\xEF\xBF\xBF", "L" + replacement, 22),
        lotCase("ReferenceToControlCharacter", "L&#1;1", "L" + replacement + "1", 22),
        lotCase("HexadecimalReferenceToEscape", "L&#x1B;", "L" + replacement, 22),
        lotCase("ReferenceToFFFE", "L&#xFFFE;", "L" + replacement, 22),
        lotCase("DecimalReferenceToFFFF", "L&#65535;", "L" + replacement, 22),
        lotCase("ReferenceAfterRawByte", "A&amp;B\x02&#1;", "A&B" + replacement + replacement, 28),
        lotCase("RawByteAfterReference", "&#x7;\x7F\x01", replacement + "\x7F" + replacement, 21),
        lotCase("CharactersXmlHolds", "&#9;&#xA;&#xD;\x7F\xC2\x85&#xFFFD;&#x10FFFF;\xF0\x9F\x98\x80",
                "\t\n\r\x7F\xC2\x85\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xF0\x9F\x98\x80"),
        TextCase{"OtherAttributeOfTheRecord", "lots.xml",
                 "<XmlInputLotsList>\n<XmlInputLot LotID=\"L1\" RouteStepID=\"S10\" ContainerID=\"C1\" "
                 "WafersCount=\"25\" Priority=\"1\" Status=\"Wait\" StepStartDateTime=\"2017-03-01T08:00:00\"\n"
                 "    ToolID=\"T&#xFFFF;\" ReportRunDateTime=\"2017-03-01T12:00:00\"/>\n</XmlInputLotsList>",
                 [](Request const& a_request) { return a_request.lots.at(0).m_toolID; }, "T" + replacement,
                 "XmlInputLot: ToolID=\"T" + replacement + "\"", 3, 14},
        TextCase{"ProcessabilityFamilyKey", "processabilities.xml",
                 "<XmlInputProcessabilitiesList><XmlInputProcessability LotID=\"L1\" FamilyKey=\"F\x1F\"" +
                     processabilityAttributes + "/></XmlInputProcessabilitiesList>",
                 [](Request const& a_request) { return a_request.processabilities.at(0).m_familyKey; },
                 "F" + replacement, "XmlInputProcessability: FamilyKey=\"F" + replacement + "\"", 1, 78},
        TextCase{"RouteStep", "routes.xml",
                 "<XmlInputRoutesList>\n\n  <XmlInputRoute RouteStepID=\"S10\" NextRouteStepID=\"&#x8;S20\"/>"
                 "</XmlInputRoutesList>",
                 [](Request const& a_request) { return a_request.routes.at(0).m_nextRouteStepID; },
                 replacement + "S20", "XmlInputRoute: NextRouteStepID=\"" + replacement + "S20\"", 3, 53},
        TextCase{"ChangeoverRecipeGroup", "changeovers.xml",
                 "<XmlInputChangeoverTimesList><XmlInputChangeoverTime ChangeoverTimeHardwareTypeID=\"H\" "
                 "FromChangeoverTimeRecipeGroupID=\"\xFE\" ToChangeoverTimeRecipeGroupID=\"B\" "
                 "ChangeoverTime=\"PT1M\"/></XmlInputChangeoverTimesList>",
                 [](Request const& a_request) {
                     // This document is a single line. The list tag takes 29 columns, the record
                     // up to the end of its first attribute 56 more, and the next attribute name
                     // with blank, equals sign and quote another 34, so the byte FE stands in
                     // column 120.
                     return a_request.changeoverTimes.at(0).m_fromChangeoverTimeRecipeGroupID;
                 },
                 replacement, "XmlInputChangeoverTime: FromChangeoverTimeRecipeGroupID=\"" + replacement + "\"", 1,
                 120},
        // Texts of elements inside a record: references are decoded outside
        // CDATA sections only; each part is checked where it stands.
        TextCase{"MaskInCdataAndText", "processabilities.xml",
                 "<XmlInputProcessabilitiesList><XmlInputProcessability LotID=\"L1\" FamilyKey=\"F\"" +
                     processabilityAttributes +
                     ">\n<FirstMasksListMaskID>M&#1;<![CDATA[&#1;]]></FirstMasksListMaskID>"
                     "</XmlInputProcessability></XmlInputProcessabilitiesList>",
                 [](Request const& a_request) { return a_request.processabilities.at(0).m_firstMasksList.at(0); },
                 "M" + replacement + "&#1;",
                 "XmlInputProcessability: text of <FirstMasksListMaskID> \"M" + replacement + "\"", 2, 24}),
    zqTest::CaseName());

// Each part of an element's text gets its own warning at its own place; the
// warning shows the element's name as it can be stored.
TEST(ZqStorableText, EachPartOfAnElementTextIsCheckedWhereItStands) {
    zqTest::TemporaryDirectory const directory;
    directory.write("lots.xml", lotsWithID("L1", "\n<x>&#1;</x><y><![CDATA[\x02]]></y>"));
    testSupport::LogCapture const log;
    read(directory.path());
    std::string const where = "(\"" + (directory.path() / "lots.xml").string() + "\" line ";
    EXPECT_EQ((std::vector<std::string>{
                  "Bytes that are not UTF-8 and characters XML cannot hold replaced by U+FFFD " + where +
                      "3, column 4, record 1 XmlInputLot: text of <x> \"" + replacement + "\")",
                  "Bytes that are not UTF-8 and characters XML cannot hold replaced by U+FFFD " + where +
                      "3, column 24, record 1 XmlInputLot: text of <y> \"" + replacement + "\")"}),
              zqTest::warnings(log));
}

// References to what is no character at all are refused, naming file, line
// and column, as the reader refuses every malformed reference.
TEST(ZqStorableText, ReferencesToNoCharacterAreRefusedWithTheirPlace) {
    // The values are the first and last surrogate, D800 again in decimal, the first number above
    // U+10FFFF in both notations, and zero. The last entry is the counterexample: its value is 41
    // hexadecimal, the letter A.
    for (std::string const reference : {"&#xD800;", "&#xDFFF;", "&#55296;", "&#x110000;", "&#1114112;", "&#0;",
                                        "&#x00000000000000000041;"}) {
        zqTest::TemporaryDirectory const directory;
        directory.write("lots.xml", lotsWithID("L" + reference));
        if (reference == "&#x00000000000000000041;") {
            // Leading zeros do not make a reference too large.
            EXPECT_EQ("LA", lotID(read(directory.path())));
            continue;
        }
        // ADD_FAILURE does not leave the loop, so one reference that is wrongly accepted does not
        // hide the result for the others.
        try {
            read(directory.path());
            ADD_FAILURE() << reference << " was read";
        } catch (std::exception const& error) {
            EXPECT_EQ((directory.path() / "lots.xml").string() + "(2): column 22: invalid character reference",
                      std::string(error.what()))
                << reference;
        }
    }
}

// Two ids that differ only in what is replaced become one: the second record
// repeats the first and is skipped, both named.
TEST(ZqStorableText, IdsThatBecomeEqualAreRepeatedRecords) {
    zqTest::TemporaryDirectory const directory;
    std::string lots = lotsWithID("L&#1;");
    std::string const record = lots.substr(lots.find('\n') + 1, lots.rfind('\n') - lots.find('\n'));
    lots.insert(lots.rfind('\n') + 1, record.substr(0, record.find("&#1;")) + "\x02" +
                                          record.substr(record.find("&#1;") + 4));
    directory.write("lots.xml", lots);
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    ASSERT_EQ(1u, request.lots.size());
    auto const warnings = zqTest::warnings(log);
    // Each record has its replacement warning first, and the message about the skipped record
    // comes last. The count is asserted because the checks below index into the list.
    ASSERT_EQ(3u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[1].find("line 3, column 22, record 2 XmlInputLot: LotID=\"L" +
                                                  replacement + "\")"));
    EXPECT_EQ("Skipped the record at \"" + (directory.path() / "lots.xml").string() +
                  "\" line 3, record 2 XmlInputLot: its LotID=\"L" + replacement +
                  "\", RouteStepID=\"S10\" repeat those of record 1 (line 2)",
              warnings[2]);
}

// Many values made storable, all on one line: the first three are told with
// their places, the others counted with the line.
TEST(ZqStorableText, ManyReplacedValuesAreCounted) {
    zqTest::TemporaryDirectory const directory;
    std::string const list = lotsWithID("L0\x01");
    // The final minus 1 leaves out the line break, so that the records can be joined on one line.
    std::string const record = list.substr(list.find('\n') + 1, list.rfind('\n') - list.find('\n') - 1);
    std::string records;
    for (int k = 0; k < 2000; ++k) {
        std::string next = record;
        // Each record gets its own number, otherwise it would be skipped as a repeat. The byte 01
        // stays behind the number, so each of the 2000 ids needs a replacement.
        next.replace(next.find("L0"), 2, "L" + std::to_string(k));
        records += next;
    }
    directory.write("lots.xml", "<XmlInputLotsList>\n" + records + "\n</XmlInputLotsList>");
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    EXPECT_EQ(2000u, request.lots.size());
    auto const warnings = zqTest::warnings(log);
    // Three warnings with places and one summary make four; the summary counts the remaining 2000
    // - 3 = 1997.
    ASSERT_EQ(4u, warnings.size());
    EXPECT_EQ(0u, warnings[2].find("Bytes that are not UTF-8 and characters XML cannot hold replaced by U+FFFD"));
    EXPECT_NE(std::string::npos, warnings[2].find("record 3 XmlInputLot: LotID=\"L2" + replacement + "\")"));
    EXPECT_EQ("\"" + (directory.path() / "lots.xml").string() +
                  "\": 1997 more places alike (values made storable), up to line 2",
              warnings[3]);
}

}  // namespace storableTextTest
