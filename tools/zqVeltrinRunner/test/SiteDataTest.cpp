// Runs the built program on generated sites whose exports are spoiled as a
// site's own tools or a hostile user might spoil them: the run names each
// fault in the log by file and line, and what it writes loads again.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include "GeneratedSite.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/xmllint.h"

namespace zqVeltrinRunnerTest {
namespace {

using testSupport::SiteCopy;

// Replaces each match in a file of the input directory. The search resumes behind the inserted
// text, so a new text that contains the old one is not replaced again and the loop ends.
void replaceAll(std::string const& a_file, std::string const& a_old, std::string const& a_new) {
    fs::path const path = fs::path("input") / a_file;
    std::string text = SiteCopy::read(path);
    std::size_t replaced = 0;
    for (auto position = text.find(a_old); position != std::string::npos;
         position = text.find(a_old, position + a_new.size())) {
        text.replace(position, a_old.size(), a_new);
        ++replaced;
    }
    // A text that matches nothing would leave the site unspoiled, so it counts as a failure.
    // ASSERT_GT returns from this function only, before the file is written, and the calling test
    // goes on. It also requires the function to return void.
    ASSERT_GT(replaced, 0u) << a_old << " in " << a_file;
    SiteCopy::write(path, text);
}

// Puts the three bytes of the UTF-8 byte-order mark before the header, so that the name of the
// first column no longer matches.
void prependByteOrderMark(std::string const& a_file) {
    fs::path const path = fs::path("input") / a_file;
    SiteCopy::write(path, "\xEF\xBB\xBF" + SiteCopy::read(path));
}

// The line of the lots file that starts with the text.
std::string lotLine(std::string const& a_start) {
    std::string const text = SiteCopy::read("input/lots.csv");
    // The leading line break ties the match to the start of a line, and the 1 added steps over it.
    // Without a match, npos + 1 is 0 and the first line of the file is returned, so callers must
    // ask for a lot that exists.
    auto const begin = text.find("\n" + a_start) + 1;
    // The length includes the closing line break, so the result can be appended as a row of its
    // own. In a last line without one, the count wraps to a huge number, which substr cuts at the
    // end of the text.
    return text.substr(begin, text.find('\n', begin) + 1 - begin);
}

std::string const replaced = "\xEF\xBF\xBD";  // U+FFFD

// One way to spoil a generated site, with the log record and the documents it must lead to. The
// functions run during the test, while the site is the working directory.
struct SpoiledExport {
    std::string name;
    std::function<void()> spoil;
    // The text that must stand in the log, given the quoted path of a file.
    std::function<std::string(GeneratedSite const&)> record;
    // May be null: the test then checks only the log and that the documents load.
    std::function<void()> check;  // the documents written
};

// Has GoogleTest print the case name, and must stay in the namespace of SpoiledExport to be found.
void PrintTo(SpoiledExport const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class SiteData : public ::testing::TestWithParam<SpoiledExport> {};

TEST_P(SiteData, RunsAndNamesTheFault) {
    GeneratedSite const site;
    GetParam().spoil();
    // The faults in these cases cost at most a row, a file or some characters. The run must still
    // end with 0 and name them in its log.
    EXPECT_EQ(runOnSite().exitCode, 0);
    std::string const log = SiteCopy::read("run.log");
    // The record is built from the site because it contains the quoted path of a file, which is
    // not known before the site has been generated.
    std::string const record = GetParam().record(site);
    EXPECT_NE(log.find(record), std::string::npos) << record;
    expectDocumentsLoad();
    if (GetParam().check) {
        GetParam().check();
    }
}

// Every refused byte or character is replaced by one U+FFFD of its own, so the two before the 7
// give two. The same name results from the bytes 0xFF 0xFE and from U+0001 U+001B. It is built
// from the constant above, which must stay defined before it.
std::string const storedLot = "L" + replaced + replaced + "7";

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, SiteData,
    ::testing::Values(
        SpoiledExport{"LotIdentifierNotUtf8",
                      [] {
                          // The literal is split because a hex escape takes in all hex digits that
                          // follow: "\xfe7" would be read as one escape too large for a char. The
                          // line break and the semicolon limit the match to the whole identifier,
                          // so L17 or L70 stay as they are.
                          replaceAll("lots.csv", "\nL7;", "\nL\xff\xfe" "7;");
                          // The same bytes go into both files, so that the lot's row and its
                          // processabilities still carry one identifier.
                          replaceAll("processabilities.csv", "\nL7;", "\nL\xff\xfe" "7;");
                      },
                      [](GeneratedSite const& a_site) {
                          return "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: byte "
                                 "0xFF, byte 0xFE (file " +
                                 a_site.quoted("lots.csv") + ", line 9, column \"LotNumber\", value \"" + storedLot +
                                 "\")";
                      },
                      [] { EXPECT_NE(SiteCopy::read("output/Solution.xml").find("\"" + storedLot + "\""), std::string::npos); }},
        SpoiledExport{"LotIdentifierWithControlCharacters",
                      [] {
                          // Both characters are valid UTF-8, but XML 1.0 allows no control
                          // characters below U+0020 except tab, line feed and carriage return.
                          // This case thus reaches the replacement for the second reason named in
                          // the record.
                          replaceAll("lots.csv", "\nL7;", "\nL\x01\x1b" "7;");
                          replaceAll("processabilities.csv", "\nL7;", "\nL\x01\x1b" "7;");
                      },
                      [](GeneratedSite const& a_site) {
                          // The expected text stops before the line number, so the record may name
                          // whichever row of the processabilities holds the lot.
                          return "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: U+0001, "
                                 "U+001B (file " +
                                 a_site.quoted("processabilities.csv") + ", line ";
                      },
                      [] { EXPECT_NE(SiteCopy::read("output/Solution.xml").find("\"" + storedLot + "\""), std::string::npos); }},
        SpoiledExport{"ToolAndMaskIdentifiersNotUtf8",
                      [] {
                          // Here the tool is a field inside the row and is matched between
                          // semicolons. In the tools file it is the first field and is matched
                          // after a line break.
                          replaceAll("processabilities.csv", ";T3;", ";T\xff" "3;");
                          replaceAll("tools.csv", "\nT3;", "\nT\xff" "3;");
                          // 0xC3 opens a two-byte sequence in UTF-8, but the digit 5 cannot
                          // continue it, so the byte is invalid where it stands.
                          replaceAll("lots.csv", ";M5;", ";M\xc3" "5;");
                          replaceAll("masks.csv", "\nM5;", "\nM\xc3" "5;");
                      },
                      [](GeneratedSite const& a_site) {
                          // Only the record for the tool is looked for. The spoiled mask
                          // identifier is covered by the exit code and by the documents loading
                          // again.
                          return "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: byte "
                                 "0xFF (file " +
                                 a_site.quoted("tools.csv") + ", line 5, column \"ToolID\", value \"T" + replaced +
                                 "3\")";
                      },
                      nullptr},
        SpoiledExport{"RepeatedLotRow",
                      [] { SiteCopy::write("input/lots.csv", lotLine("L2;"), true); },
                      [](GeneratedSite const& a_site) {
                          return "Duplicated LotRouteStepID in InputLots (file " + a_site.quoted("lots.csv") +
                                 ", line 62 repeats line 4); the later row is skipped";
                      },
                      [] {
                          scheduler::Request stored;
                          base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored);
                          std::size_t jobs = 0;
                          for (auto const& job : stored.m_scenario.m_jobs) {
                              // Counts the jobs instead of stopping at the first, since a second
                              // job for L2 is the very fault looked for.
                              jobs += job.m_identifier == "L2" ? 1 : 0;
                          }
                          EXPECT_EQ(jobs, 1u);
                          std::string const solution = SiteCopy::read("output/Solution.xml");
                          // The lot may also be named in earlier parts of the solution, so
                          // counting starts at this list. Without the list, find gives npos and
                          // substr throws, which fails the test.
                          std::string const complete =
                              solution.substr(solution.find("<OutputLotRouteStepCompleteList>"));
                          EXPECT_EQ(testSupport::countOccurrences(complete, "LotID=\"L2\""), 1u);
                      }},
        SpoiledExport{"FrozenLotsWithByteOrderMark", [] { prependByteOrderMark("frozen.csv"); },
                      [](GeneratedSite const& a_site) {
                          // The mark spoils only the first column name, yet the whole file is
                          // skipped. The run must do without its data and still end with 0.
                          return "Skipped " + a_site.quoted("frozen.csv") +
                                 ": its header holds the columns of no kind of data (it begins with a byte-order "
                                 "mark, which becomes part of the first column name)";
                      },
                      nullptr},
        SpoiledExport{"ToolStatusWithByteOrderMark", [] { prependByteOrderMark("toolstatus.csv"); },
                      [](GeneratedSite const& a_site) {
                          return "Skipped " + a_site.quoted("toolstatus.csv") +
                                 ": its header holds the columns of no kind of data (it begins with a byte-order mark";
                      },
                      nullptr},
        SpoiledExport{"TransportsWithByteOrderMark", [] { prependByteOrderMark("transports.csv"); },
                      [](GeneratedSite const& a_site) {
                          return "Skipped " + a_site.quoted("transports.csv") +
                                 ": its header holds the columns of no kind of data (it begins with a byte-order mark";
                      },
                      nullptr}));

// A recipe group is the whole field of the processability and changeover
// files, so it may hold a tab: the setup families named after it come back
// as written from a conforming reader (xmllint) of both documents, as the
// loader and the property-tree reader (which keep tabs even when raw) read
// them.
TEST(ZqVeltrinRunner, RecipeGroupWithATabComesBackFromAConformingReader) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    GeneratedSite const site;
    // The semicolons on both sides keep RG1 from matching inside a longer name such as RG10. Both
    // files get the same new names, so the changeovers still refer to the groups of the
    // processabilities.
    for (char const* group : {"1", "2", "3"}) {
        replaceAll("processabilities.csv", std::string(";RG") + group + ";", std::string(";RG\t") + group + ";");
        replaceAll("changeovers.csv", std::string(";RG") + group + ";", std::string(";RG\t") + group + ";");
    }
    // Ends the test here on failure, as everything below reads the documents of this run.
    ASSERT_EQ(runOnSite().exitCode, 0);
    expectDocumentsLoad();
    using testSupport::xmllint::stringOf;
    // Returns a number rather than a bool, so that the loops can add up the matches.
    auto const withTab = [](std::string const& a_text) { return a_text.find("RG\t") != std::string::npos ? 1u : 0u; };

    scheduler::Request stored;
    base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored);
    std::size_t families = 0;
    for (auto const& family : stored.m_scenario.m_setupFamilies) {
        families += withTab(family.m_identifier);
    }
    // Without this check the comparison below would also hold for 0 and 0, when no family kept its
    // tab.
    EXPECT_GT(families, 0u);
    // The loader's count must equal xmllint's, which arrives as text. The tab in the XPath
    // expression is a real one, so an identifier that came back with a blank would not be counted.
    EXPECT_EQ(std::to_string(families), stringOf("output/CalvoraRequest.request.xml",
                                                 "count(/boost_serialization/Request/scenario/setupFamilies/"
                                                 "item[contains(identifier, 'RG\t')])"));

    std::istringstream document(SiteCopy::read("output/Solution.xml"));
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(document, tree);
    for (char const* end : {"From", "To"}) {
        std::size_t changeovers = 0;
        for (auto const& changeover : tree.get_child("ZQResponse.OutputToolChangeoverWithinHorizonList")) {
            // The property tree keeps attributes under "<xmlattr>". This get throws if an entry of
            // the list lacks the attribute, so each child of the list must be a changeover with
            // both ends.
            changeovers += withTab(changeover.second.get<std::string>(std::string("<xmlattr>.") + end));
        }
        EXPECT_GT(changeovers, 0u) << end;
        // A conforming reader turns a raw tab in an attribute value into a blank, and only one
        // written as a character reference survives. If the tabs were written raw, xmllint would
        // count 0 while the property tree still found them.
        EXPECT_EQ(std::to_string(changeovers),
                  stringOf("output/Solution.xml", std::string("count(//OutputToolChangeoverWithinHorizonList/") +
                                                      "OutputChangeover[contains(@" + end + ", 'RG\t')])"))
            << end;
    }
}

}  // namespace
}  // namespace zqVeltrinRunnerTest
