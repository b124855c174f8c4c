/*
 * Runs the reader on directories of XML list files and checks the records, the warnings and the
 * refusals that come out. Most tests write small files into a temporary directory, start a log
 * capture and call read; others copy or read the fixture directories and compare counts. The
 * captured log is part of the result: a refusal has to be thrown and also logged once, and good
 * input has to leave the log empty. Expected texts contain line, column and record numbers, so the
 * layout of the sample texts, line breaks included, must match them.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace {

// Defined ahead of the other paths built from it at namespace scope, since such objects are
// initialized from top to bottom.
fs::path const dataDir(TEST_DATA_DIR);

// A complete lot on a single line. Tests derive line and column numbers from that, and some search
// for its wafer count in order to replace it, so a change here reaches many of them.
std::string const lotRecord =
    "<XmlInputLot LotID=\"L1\" RouteStepID=\"S10\" ContainerID=\"C1\" WafersCount=\"25\" Priority=\"1\" "
    "Status=\"Wait\" StepStartDateTime=\"2017-03-01T08:00:00\" ReportRunDateTime=\"2017-03-01T12:00:00\"/>";
std::string const lotsList = "<XmlInputLotsList>" + lotRecord + "</XmlInputLotsList>";
// Holds nothing but a line feed, so the list is present yet has no records.
std::string const emptyLotsList = "<XmlInputLotsList>\n</XmlInputLotsList>";
// The attributes and the end of a record without its element name, so that a test can put either
// of two names in front and get the same constraint under both.
std::string const constraintRecord =
    " StartRouteStepID=\"S1\" EndRouteStepID=\"S2\" StartBeforeProcessing=\"true\" EndAfterProcessing=\"true\" "
    "ConstraintMaxDuration=\"PT1H\" GenericTimeConstraintID=\"Q1\"/>";

using zqTest::TemporaryDirectory;

// Paths stand between double quotes in the reader's messages; the expected texts are built to
// match.
std::string quoted(fs::path const& a_path) { return "\"" + a_path.string() + "\""; }

using Files = std::vector<std::pair<std::string, std::string>>;

// Files to write and the message with which reading them must fail. The numbers in the
// placeholders follow the order of the files in the row, which need not be the order in which they
// are read.
struct FailureCase {
    char const* name;
    Files files;
    // The message; "{dir}" stands for the quoted directory, "{0}" and "{1}"
    // for the quoted first and second file.
    std::string message;
};

// The text with the placeholders of a failure case replaced.
std::string expand(std::string a_text, fs::path const& a_directory, Files const& a_files) {
    // The temporary directory has a new path in each run, so the messages can be completed only
    // here and not in the table.
    std::vector<std::pair<std::string, std::string>> replacements{{"{dir}", quoted(a_directory)}};
    for (std::size_t i = 0; i < a_files.size(); ++i) {
        replacements.emplace_back("{" + std::to_string(i) + "}", quoted(a_directory / a_files[i].first));
    }
    for (auto const& replacement : replacements) {
        // Starts again from the front after each replacement until none is left. This ends only as
        // long as the inserted path does not contain the placeholder itself.
        for (auto at = a_text.find(replacement.first); at != std::string::npos; at = a_text.find(replacement.first)) {
            a_text.replace(at, replacement.first.size(), replacement.second);
        }
    }
    return a_text;
}

void PrintTo(FailureCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqReaderFailure : public testing::TestWithParam<FailureCase> {};

// Writes the row's files, reads them and compares the exception with the log. An exception of
// another type is not caught here and fails the test.
TEST_P(ZqReaderFailure, RaisesTheMessageLoggedOnce) {
    TemporaryDirectory const directory;
    for (auto const& file : GetParam().files) {
        directory.write(file.first, file.second);
    }
    std::string const expected = expand(GetParam().message, directory.path(), GetParam().files);
    testSupport::LogCapture const log;
    try {
        read(directory.path());
        // Reached only when read returns normally; without it a directory accepted by mistake
        // would show just as a missing log entry.
        FAIL() << "no exception";
    } catch (Exception const& error) {
        EXPECT_EQ(expected, error.what());
    }
    auto const errors = zqTest::messages(log, base::log::Severity::error);
    ASSERT_EQ(1u, errors.size());
    // The line feed after the message proves that the message ends there, while the log entry
    // itself goes on.
    EXPECT_EQ(0u, errors.front().find("Exception thrown: " + expected + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZqReaderFailure,
    testing::Values(
        FailureCase{"EmptyDirectory", {}, "No input lots found. ({dir})"},
        FailureCase{"OnlyAnEmptyLotsList", {{"lots.xml", emptyLotsList}}, "No input lots found. ({dir})"},
        FailureCase{"TwoLotsLists", {{"a.xml", lotsList}, {"b.xml", lotsList}},
                    "List XmlInputLotsList must be given only once. ({1} line 1: its records were read from {0})"},
        FailureCase{"AliasAfterFullList",
                    {{"a.xml", "<XmlInputTimeConstraintsList><XmlInputTimeConstraint" + constraintRecord +
                                   "</XmlInputTimeConstraintsList>"},
                     {"b.xml", "<XmlInputQTimesList><XmlInputQTime" + constraintRecord + "</XmlInputQTimesList>"},
                     {"lots.xml", lotsList}},
                    "List XmlInputQTimesList must be given only once. ({1} line 1: its records were read from {0})"},
        FailureCase{"AliasNamesTheLaterFile",
                    {{"b.xml", "<XmlInputTimeConstraintsList><XmlInputTimeConstraint" + constraintRecord +
                                   "</XmlInputTimeConstraintsList>"},
                     {"a.xml", "<XmlInputQTimesList><XmlInputQTime" + constraintRecord + "</XmlInputQTimesList>"},
                     {"lots.xml", lotsList}},
                    "List XmlInputTimeConstraintsList must be given only once. ({0} line 1: its records were read from "
                    "{1})"},
        FailureCase{"WrongRecordName", {{"lots.xml", "<XmlInputLotsList>\n<XmlInputLots/></XmlInputLotsList>"}},
                    "Expected Tag XmlInputLot ({0} line 2: element XmlInputLots)"},
        FailureCase{"AttributeOnTheList",
                    {{"lots.xml", "<XmlInputLotsList Site=\"X\">" + lotRecord + "</XmlInputLotsList>"}},
                    "Expected Tag XmlInputLot ({0} line 1: attribute Site of XmlInputLotsList)"},
        FailureCase{"TwoRootElements", {{"lots.xml", lotsList + "\n" + lotsList}},
                    "{0} does not contain exactly one root element. (line 2)"},
        FailureCase{"TwoRootElementsBesideComments",
                    {{"lots.xml", "<!-- a -->\n" + lotsList + "\n<!-- b -->\n" + lotsList}},
                    "{0} does not contain exactly one root element. (line 4)"},
        FailureCase{"CommentAlone", {{"lots.xml", "<!-- lots -->\n"}},
                    "{0} does not contain exactly one root element."},
        FailureCase{"EmptyFile", {{"lots.xml", ""}}, "{0} does not contain exactly one root element."}),
    zqTest::CaseName());

// Records repeating one key, 10^5 of them: the first three skipped are told,
// the others counted in one warning naming the last line.
TEST(ZqReader, ManyRepeatedRecordsDrawABoundedNumberOfWarnings) {
    TemporaryDirectory const directory;
    // Large enough that one warning per record would be plainly visible in the count below.
    constexpr unsigned NMB_RECORDS = 100000;
    std::string list = "<XmlInputLotsList>\n";
    for (unsigned i = 0; i < NMB_RECORDS; ++i) {
        list += lotRecord + "\n";
    }
    directory.write("lots.xml", list + "</XmlInputLotsList>\n");
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    // All records have the same key, so one is left; the assertion comes first because the rest
    // makes sense only if the others were skipped.
    ASSERT_EQ(1u, request.lots.size());
    auto const warnings = zqTest::warnings(log);
    // Three warnings for single records and one for the remainder.
    ASSERT_EQ(4u, warnings.size());
    EXPECT_EQ("Skipped the record at " + quoted(directory.path() / "lots.xml") +
                  " line 5, record 4 XmlInputLot: its LotID=\"L1\", RouteStepID=\"S10\" repeat those of record 1 "
                  "(line 2)",
              warnings[2]);
    EXPECT_EQ(quoted(directory.path() / "lots.xml") + ": " + std::to_string(NMB_RECORDS - 4) +
                  " more records alike (records whose key fields repeat an earlier record's skipped), up to line " +
                  std::to_string(NMB_RECORDS + 1),
              warnings[3]);
}

// A list file without records beside a full one counts as no list, whichever
// comes first.
TEST(ZqReader, ListFileWithoutRecordsIsAcceptedBeforeOrAfterAFullOne) {
    // The first name of each pair gets the full list. As files are read by name, the empty list
    // comes second in one round and first in the other.
    for (auto const& names : {std::make_pair("a.xml", "b.xml"), std::make_pair("b.xml", "a.xml")}) {
        TemporaryDirectory const directory;
        directory.write(names.first, lotsList);
        directory.write(names.second, emptyLotsList);
        Request const request = read(directory.path());
        ASSERT_EQ(1u, request.lots.size());
        // The origin must point to the full file in both rounds; an empty list must not shift or
        // replace it.
        EXPECT_EQ(quoted(directory.path() / names.first) + " line 1, record 1 XmlInputLot",
                  request.origins.describe(RecordList::lots, 0));
    }
}

// The first of two records with the same key fields stays; the second is
// skipped with a warning naming the file and both records.
TEST(ZqReader, RepeatedRecordsAreSkippedWithAWarning) {
    TemporaryDirectory const directory;
    std::string second = lotRecord;
    // 16 is the length of the attribute replaced. The key fields stay equal while the wafer count
    // differs, so the count tells below which of the two records was kept.
    second.replace(second.find("WafersCount=\"25\""), 16, "WafersCount=\"20\"");
    directory.write("lots.xml", "<XmlInputLotsList>\n" + lotRecord + "\n" + second + "\n</XmlInputLotsList>");
    directory.write("routes.xml",
                    "<XmlInputRoutesList><XmlInputRoute RouteStepID=\"S10\" NextRouteStepID=\"S20\"/>"
                    "<XmlInputRoute RouteStepID=\"S20\" NextRouteStepID=\"S30\"/>"
                    "<XmlInputRoute RouteStepID=\"S10\" NextRouteStepID=\"S40\"/></XmlInputRoutesList>");
    // Equal tool names with different models, again to show which record survives.
    directory.write("tools.xml",
                    "<XmlInputToolsList><XmlInputTool ToolID=\"T\" Type=\"parent\" EqptProcessTimeModel=\"wetbench\" "
                    "ChangeoverTimeHardwareTypeID=\"H\"/><XmlInputTool ToolID=\"T\" Type=\"parent\" "
                    "EqptProcessTimeModel=\"batchonetube\" ChangeoverTimeHardwareTypeID=\"H\"/></XmlInputToolsList>");
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    ASSERT_EQ(1u, request.lots.size());
    // 25 belongs to the first record; the second one has 20.
    EXPECT_EQ(25u, request.lots[0].m_wafersCount);
    ASSERT_EQ(2u, request.routes.size());
    EXPECT_EQ("S20", request.routes[0].m_nextRouteStepID);
    ASSERT_EQ(1u, request.tools.size());
    EXPECT_TRUE(request.tools[0].m_eqptProcessTimeModel == InputTool::ProcessTimeModel::wetbench);
    // Indices start at 0 and record numbers at 1, so index 1 is described as record 2.
    EXPECT_EQ(quoted(directory.path() / "routes.xml") + " line 1, record 2 XmlInputRoute",
              request.origins.describe(RecordList::routes, 1));
    auto const warnings = zqTest::warnings(log);
    // One warning for each file, in the order of the file names: lots, routes, tools.
    ASSERT_EQ(3u, warnings.size());
    EXPECT_EQ("Skipped the record at " + quoted(directory.path() / "lots.xml") +
                  " line 3, record 2 XmlInputLot: its LotID=\"L1\", RouteStepID=\"S10\" repeat those of record 1 "
                  "(line 2)",
              warnings[0]);
    EXPECT_EQ("Skipped the record at " + quoted(directory.path() / "routes.xml") +
                  " line 1, record 3 XmlInputRoute: its RouteStepID=\"S10\" repeat those of record 1 (line 1)",
              warnings[1]);
    EXPECT_NE(std::string::npos, warnings[2].find("record 2 XmlInputTool: its ToolID=\"T\" repeat those of record 1"));
}

// Every entry named ".xml" is a list file: it is read when it is a regular
// file (links followed), and refused as a file that cannot be read when it is
// anything else, before any list is read; only a name that does not exist is
// a list not given. Entries of other names are none of the reader's business.
struct DataFileCase {
    // Appears in the test's output and tells the rows apart.
    char const* name;
    // Puts the entry in place of the fab's changeovers.xml (removed before),
    // or beside it.
    std::function<void(fs::path const& a_fab)> make;
    // The refusal, "<file>" standing for the quoted changeovers.xml; empty
    // when the fab is read.
    char const* refusal;
    // Ignored in rows that expect a refusal, where 0 is given.
    std::size_t nmbChangeovers;  // when the fab is read
};

void PrintTo(DataFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqDataFiles : public testing::TestWithParam<DataFileCase> {};

// Sets up a fab without its changeovers, lets the row put something in their place and reads the
// result. Every row goes through the same checks, so an accepted entry and a refused one differ
// only in what the row expects.
TEST_P(ZqDataFiles, ThatAreThereAreReadOrRefused) {
    DataFileCase const& c = GetParam();
    TemporaryDirectory const fab;
    for (fs::directory_iterator entry(dataDir / "fab"), end; entry != end; ++entry) {
        // Left out so that the row can create an entry of that name; making a link or a FIFO over
        // an existing file would fail.
        if (entry->path().filename() != "changeovers.xml") {
            fs::copy_file(entry->path(), fab.path() / entry->path().filename());
        }
    }
    fs::path const changeovers = fab.path() / "changeovers.xml";
    // Must run before the capture and the reading. An assertion failing inside the function ends
    // only that function, so the test would still go on to read.
    c.make(fab.path());
    testSupport::LogCapture const log;
    std::string refusal;
    std::size_t nmbChangeovers = 0;
    try {
        nmbChangeovers = read(fab.path()).changeoverTimes.size();
    } catch (std::exception const& exception) {
        refusal = exception.what();
    }
    std::string expected = c.refusal;
    // 6 is the length of the placeholder. Rows that expect success have an empty text, and for
    // them nothing is replaced.
    if (std::string::size_type const at = expected.find("<file>"); at != std::string::npos) {
        expected.replace(at, 6, quoted(changeovers));
    }
    // Covers both outcomes: no exception leaves the refusal empty, which is what an accepted row
    // expects.
    EXPECT_EQ(expected, refusal);
    // Neither outcome may come with a warning: an entry is either read or refused, not skipped.
    EXPECT_TRUE(zqTest::warnings(log).empty()) << testing::PrintToString(zqTest::warnings(log));
    if (expected.empty()) {
        EXPECT_EQ(c.nmbChangeovers, nmbChangeovers);
        EXPECT_TRUE(zqTest::messages(log, base::log::Severity::error).empty());
    } else {
        // Logged once, as every refusal of the reader.
        auto const errors = log.entries();
        // Counts the errors containing the text instead of comparing them, since the log entry
        // holds more than the message.
        EXPECT_EQ(1, std::count_if(errors.begin(), errors.end(), [&expected](auto const& a_entry) {
                      return a_entry.severity == base::log::Severity::error &&
                             a_entry.message.find(expected) != std::string::npos;
                  })) << testing::PrintToString(log.lines());
    }
}

// Built from dataDir, so it has to stay below it in this source for the initialization order to
// hold.
fs::path const fixtureChangeovers = dataDir / "fab" / "changeovers.xml";

// Links count as what they point to, so a link to a regular file is read. Refusing by kind matters
// for two rows above all: opening a FIFO for reading normally waits for a writer, and /dev/zero
// has no end, so a reader that simply started on them would hang.
INSTANTIATE_TEST_SUITE_P(
    ZqReader, ZqDataFiles,
    testing::Values(
        DataFileCase{"RegularFile",
                     [](fs::path const& a_fab) { fs::copy_file(fixtureChangeovers, a_fab / "changeovers.xml"); }, "",
                     2},
        DataFileCase{"LinkToARegularFile",
                     [](fs::path const& a_fab) { fs::create_symlink(fixtureChangeovers, a_fab / "changeovers.xml"); },
                     "", 2},
        DataFileCase{"Absent", [](fs::path const&) {}, "", 0},
        DataFileCase{"LinkToNothing",
                     [](fs::path const& a_fab) {
                         // The name exists in the directory although its target does not, which
                         // makes it a file that cannot be opened, unlike the row Absent, where the
                         // list simply counts as not given.
                         fs::create_symlink("/nonexistent-share/changeovers.xml", a_fab / "changeovers.xml");
                     },
                     "Cannot open <file>: No such file or directory", 0},
        DataFileCase{"LinkLoop",
                     [](fs::path const& a_fab) { fs::create_symlink("changeovers.xml", a_fab / "changeovers.xml"); },
                     "Cannot open <file>: Too many levels of symbolic links", 0},
        DataFileCase{"Fifo",
                     [](fs::path const& a_fab) { ASSERT_EQ(0, ::mkfifo((a_fab / "changeovers.xml").c_str(), 0600)); },
                     "Cannot read <file>: not a regular file but a FIFO", 0},
        DataFileCase{"LinkToDevZero",
                     [](fs::path const& a_fab) { fs::create_symlink("/dev/zero", a_fab / "changeovers.xml"); },
                     "Cannot read <file>: not a regular file but a device", 0},
        DataFileCase{"Directory",
                     [](fs::path const& a_fab) { fs::create_directory(a_fab / "changeovers.xml"); },
                     "Cannot read <file>: not a regular file but a directory", 0},
        DataFileCase{"LinkToADirectory",
                     [](fs::path const& a_fab) { fs::create_directory_symlink(a_fab, a_fab / "changeovers.xml"); },
                     "Cannot read <file>: not a regular file but a directory", 0},
        // Other names: not read, whatever they are.
        DataFileCase{"FifoOfAnotherName",
                     [](fs::path const& a_fab) {
                         // A proper list is put beside the strange entries, so the row also shows
                         // that they do not keep it from being read. The link's ending is in
                         // capitals and does not count as the reader's ending; otherwise its
                         // missing target would be refused.
                         fs::copy_file(fixtureChangeovers, a_fab / "changeovers.xml");
                         ASSERT_EQ(0, ::mkfifo((a_fab / "changeovers.xml.bak").c_str(), 0600));
                         fs::create_symlink("/nonexistent-share/lots.XML", a_fab / "lots.XML");
                         fs::create_directory(a_fab / "old");
                     },
                     "", 2}),
    zqTest::CaseName());

// The records are those the property-tree XML reader's trees give, whatever
// the XML holds besides: references, CDATA, comments, processing
// instructions, text and other elements inside records, line ends; except
// for raw white space in values (see ZqXmlTest for the values as a
// conforming reader gives them).
TEST(ZqReader, RecordsEqualThoseOfThePropertyTreeReader) {
    // Combines a byte order mark, both kinds of line end, a document type, text, a processing
    // instruction and several references in one list. The two numeric references in the step are
    // the digits 1 and 0, giving S10, and those in the tool name are one character written in
    // hexadecimal and in decimal.
    std::string const lots =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"v\">]>\n<XmlInputLotsList>text<?pi x?>"
        "<XmlInputLot LotID=' L&amp;1 ' RouteStepID=\"S&#x31;&#48;\" ContainerID=\"a&lt;b&gt;c&quot;&apos;\n\t\" "
        "WafersCount=\" 25 \" Priority=\"1\" Status=\"Wait\" StepStartDateTime=\"2017-03-01T08:00:00+05:30\" "
        "ReportRunDateTime=\"2017-02-28T23:59:59\" ToolID=\"&#xE9;&#233;\">in<!-- c --><![CDATA[<x>]]></XmlInputLot>\r\n"
        "</XmlInputLotsList>";
    // Here the masks are child elements rather than attributes. One of them mixes text, a comment
    // and CDATA, one is nested in a foreign element and must not be found, and one is empty.
    std::string const processabilities =
        "<XmlInputProcessabilitiesList><XmlInputProcessability LotID=\"L1\" RouteStepID=\"S10\" ToolID=\"T\" "
        "ComponentsSet=\"all\" FamilyKey=\"F\" ChangeoverTimeRecipeGroupID=\"g\" PTime=\"PT1M\" CTime=\"PT5M\" "
        "BatchProcessingTime=\"PT1H\" BatchWafersMin=\"1\" BatchWafersMax=\"50\" InitialBathTime=\"PT20M\" "
        "ReportRunDateTime=\"14:05:00\"><FirstMasksListMaskID> M&amp;1 <!-- x --><![CDATA[&<]]></FirstMasksListMaskID>"
        "<Other a=\"1\"><FirstMasksListMaskID>deep</FirstMasksListMaskID></Other>"
        "<SecondMasksListMaskID/><FirstMasksListMaskID>M2</FirstMasksListMaskID></XmlInputProcessability>"
        "</XmlInputProcessabilitiesList>";
    TemporaryDirectory const directory;
    directory.write("lots.xml", lots);
    directory.write("processabilities.xml", processabilities);
    Request const request = read(directory.path());

    // Reads the text with Boost's parser and returns the first child of the root's content, the
    // record, as a copy that outlives the local tree. This relies on the list having no attributes
    // and no comment before its first record, since Boost would put those first.
    auto const treeOf = [](std::string const& a_text) {
        std::istringstream stream(a_text);
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(stream, tree);
        return tree.front().second.front().second;
    };
    // The same record type is built from Boost's tree, so the comparisons below set the two ways
    // of reading side by side.
    InputLot const lot(treeOf(lots));
    ASSERT_EQ(1u, request.lots.size());
    EXPECT_EQ(lot.m_lotRouteStepID, request.lots[0].m_lotRouteStepID);
    // Fixed values besides the comparisons, in case both readers went wrong alike. Blanks at the
    // ends of a value are kept.
    EXPECT_EQ(" L&1 ", request.lots[0].m_lotRouteStepID.m_lotID);
    EXPECT_EQ("S10", request.lots[0].m_lotRouteStepID.m_routeStepID);
    // Raw tab and line feed in a value are blanks to a conforming reader; the
    // property-tree reader keeps them.
    EXPECT_EQ("a<b>c\"'\n\t", lot.m_containerID);
    // The line feed and the tab each become one blank, so the length of the value does not change.
    EXPECT_EQ("a<b>c\"'  ", request.lots[0].m_containerID);
    EXPECT_EQ(lot.m_toolID, request.lots[0].m_toolID);
    EXPECT_EQ(lot.m_wafersCount, request.lots[0].m_wafersCount);
    EXPECT_EQ(lot.m_stepStartDateTime, request.lots[0].m_stepStartDateTime);
    EXPECT_EQ(lot.m_reportRunDateTime, request.lots[0].m_reportRunDateTime);

    InputProcessability const processability(treeOf(processabilities));
    ASSERT_EQ(1u, request.processabilities.size());
    EXPECT_EQ(processability.m_firstMasksList, request.processabilities[0].m_firstMasksList);
    // The comment disappears without splitting the text, and the CDATA part is appended as it
    // stands, giving one value. The nested mask is absent, and M2 follows although other elements
    // lie between.
    EXPECT_EQ((std::vector<std::string>{" M&1 &<", "M2"}), request.processabilities[0].m_firstMasksList);
    EXPECT_EQ(processability.m_secondMasksList, request.processabilities[0].m_secondMasksList);
    EXPECT_EQ(processability.m_reportRunDateTime, request.processabilities[0].m_reportRunDateTime);
    EXPECT_EQ(processability.m_initialBathTime.m_duration, request.processabilities[0].m_initialBathTime.m_duration);
}

TEST(ZqReader, MissingDirectoryAndFileInPlaceOfDirectory) {
    TemporaryDirectory const directory;
    // The file has a valid list, so the second refusal below can come only from the path being no
    // directory.
    directory.write("file.xml", lotsList);
    testSupport::LogCapture const log;
    try {
        read(directory.path() / "missing");
        FAIL();
    } catch (Exception const& error) {
        EXPECT_EQ("Directory " + quoted(directory.path() / "missing") + " does not exist.", error.what());
    }
    try {
        read(directory.path() / "file.xml");
        FAIL();
    } catch (Exception const& error) {
        EXPECT_EQ(quoted(directory.path() / "file.xml") + " is not a directory.", error.what());
    }
    // One error for each of the two refusals; the capture spans both calls.
    EXPECT_EQ(2u, zqTest::messages(log, base::log::Severity::error).size());
}

// Entries of other names are skipped without a message; ".xml" files whose
// root names no list with a warning each, in name order.
TEST(ZqReader, SkipsForeignEntriesAndAcceptsAnEmptyListBesideAFullOne) {
    fs::path const directory = dataDir / "reader" / "skipped";
    testSupport::LogCapture const log;
    Request const request = read(directory);
    // The lots are read although two other files of the directory are skipped.
    EXPECT_EQ(2u, request.lots.size());
    EXPECT_TRUE(request.tools.empty());
    EXPECT_EQ((std::vector<std::string>{
                  "Skipped " + quoted(directory / "inventory.xml") + ": its root element <Inventory> names no list",
                  "Skipped " + quoted(directory / "old.ZQResponse.xml") +
                      ": its root element <ZQResponse> names no list"}),
              zqTest::warnings(log));
    EXPECT_TRUE(zqTest::messages(log, base::log::Severity::error).empty());
}

// A list file of the fab whose root element names no list is skipped with one
// warning naming it, its root and, for a root a letter or two off, the list
// meant; its records are absent and the other lists are read. Under the right
// root the same file gives its records.
struct UnknownRootCase {
    // Used for the output only.
    char const* name;
    char const* file;  // of reader/unknownRoot, in place of the fab's
    // The test searches for this name directly between the angle brackets, so the root in the file
    // must have no attributes.
    std::string root;  // as the file has it
    std::string list;  // the root that reads its records
    std::string note;  // after "names no list"
    // A plain function pointer, which a lambda without captures converts to. It picks the list
    // that the row is about, so one test can serve different record types.
    std::size_t (*nmbRecordsOf)(Request const&);
    std::size_t nmbRecords;  // under the right root
};

void PrintTo(UnknownRootCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqUnknownRoot : public testing::TestWithParam<UnknownRootCase> {};

// Reads the fab twice with the row's file in it: first as given, then with just the root renamed.
// The second run proves that the records are good and that the root alone kept them out.
TEST_P(ZqUnknownRoot, IsSkippedWithOneWarningAndTheRunGoesOn) {
    UnknownRootCase const& c = GetParam();
    TemporaryDirectory const fab;
    for (fs::directory_iterator entry(dataDir / "fab"), end; entry != end; ++entry) {
        fs::copy_file(entry->path(), fab.path() / entry->path().filename());
    }
    fs::path const file = fab.path() / c.file;
    std::string const text = zqTest::contentOf(dataDir / "reader" / "unknownRoot" / c.file);
    // Takes the place of the file copied just before under the same name, or adds it if the fab
    // has none.
    fab.write(c.file, text);
    {
        // The block ends the first capture before the second begins, so the messages of the two
        // runs do not mix.
        testSupport::LogCapture const log;
        Request const request = read(fab.path());
        EXPECT_EQ((std::vector<std::string>{"Skipped " + quoted(file) + ": its root element <" + c.root +
                                            "> names no list" + c.note}),
                  zqTest::warnings(log));
        EXPECT_TRUE(zqTest::messages(log, base::log::Severity::error).empty());
        EXPECT_EQ(0u, c.nmbRecordsOf(request));
        // The same counts as for the untouched fab: skipping one file costs the other lists
        // nothing.
        EXPECT_EQ(6u, request.lots.size());
        EXPECT_EQ(8u, request.tools.size());
        EXPECT_EQ(25u, request.processabilities.size());
    }
    std::string renamed = text;
    for (std::string const& tag : {"<" + c.root + ">", "</" + c.root + ">"}) {
        std::size_t const at = renamed.find(tag);
        ASSERT_NE(std::string::npos, at) << tag;
        // Replaces the name and keeps the brackets. For the root Foo the opening tag has 5
        // characters, and 5 - 1 - 3 = 1 skips the bracket; the closing tag has 6, and 6 - 1 - 3 =
        // 2 skips the slash too.
        renamed.replace(at + tag.size() - 1 - c.root.size(), c.root.size(), c.list);
    }
    fab.write(c.file, renamed);
    testSupport::LogCapture const log;
    EXPECT_EQ(c.nmbRecords, c.nmbRecordsOf(read(fab.path())));
    // Once renamed, the file must be read without any trace of the earlier warning.
    EXPECT_TRUE(zqTest::warnings(log).empty()) << testing::PrintToString(zqTest::warnings(log));
}

// A root close to a known one brings a suggestion, whereas Foo resembles none and gets no note.
// The last row has a file name that fits its list and is still skipped, because the root decides
// and not the name.
INSTANTIATE_TEST_SUITE_P(
    ZqReader, ZqUnknownRoot,
    testing::Values(
        UnknownRootCase{"RootOneLetterOff", "changeovers.xml", "XmlInputChangeoverTimeList",
                        "XmlInputChangeoverTimesList", " (nearest list: <XmlInputChangeoverTimesList>)",
                        [](Request const& a_request) { return a_request.changeoverTimes.size(); }, 2},
        UnknownRootCase{"ForeignRoot", "productionTargets.xml", "Foo", "XmlInputProductionTargetsList", "",
                        [](Request const& a_request) { return a_request.productionTargets.size(); }, 3},
        UnknownRootCase{"WrongListNameInAKnownFileName", "toolStatuses.xml", "XmlInputToolStatusList",
                        "XmlInputToolStatusesList", " (nearest list: <XmlInputToolStatusesList>)",
                        [](Request const& a_request) { return a_request.toolStates.size(); }, 1}),
    zqTest::CaseName());

// Compares two fixture directories field by field; the lots must not depend on how the file is
// encoded at its start or on its line ends.
TEST(ZqReader, ByteOrderMarkAndCrLfReadEqual) {
    Request const plain = read(dataDir / "reader" / "plain");
    Request const bom = read(dataDir / "reader" / "bom");
    // A fixed count, since two empty results would also be equal and the loop below would then
    // check nothing.
    ASSERT_EQ(2u, plain.lots.size());
    ASSERT_EQ(plain.lots.size(), bom.lots.size());
    for (std::size_t i = 0; i < plain.lots.size(); ++i) {
        InputLot const& p = plain.lots[i];
        InputLot const& b = bom.lots[i];
        EXPECT_EQ(p.m_lotRouteStepID, b.m_lotRouteStepID);
        EXPECT_EQ(p.m_containerID, b.m_containerID);
        EXPECT_EQ(p.m_wafersCount, b.m_wafersCount);
        EXPECT_TRUE(p.m_status == b.m_status);
        EXPECT_EQ(p.m_stepStartDateTime, b.m_stepStartDateTime);
        EXPECT_EQ(p.m_processStartDateTime, b.m_processStartDateTime);
        EXPECT_EQ(p.m_toolID, b.m_toolID);
        EXPECT_EQ(p.m_reportRunDateTime, b.m_reportRunDateTime);
    }
    // A fixed value besides the comparison, so that the test cannot pass with a time that both
    // files lose in the same way.
    EXPECT_EQ(1488357000, bom.lots[1].m_processStartDateTime.m_pointInTime.getSeconds());
}

// Pins down the fixture that other tests copy and edit. When a record is added to the fab, the
// counts here and in the tests that repeat them have to follow.
TEST(ZqReader, FabFixtureGivesItsCountsPerList) {
    testSupport::LogCapture const log;
    Request const request = read(dataDir / "fab");
    EXPECT_EQ(2u, request.changeoverTimes.size());
    EXPECT_EQ(1u, request.controlRuns.size());
    EXPECT_EQ(6u, request.lots.size());
    EXPECT_EQ(1u, request.lotsUnderTimeConstraint.size());
    EXPECT_EQ(25u, request.processabilities.size());
    EXPECT_EQ(2u, request.timeConstraints.size());
    EXPECT_EQ(0u, request.productionTargets.size());
    EXPECT_EQ(4u, request.routes.size());
    EXPECT_EQ(8u, request.tools.size());
    EXPECT_EQ(1u, request.toolStates.size());
    EXPECT_EQ(2u, request.transportTimes.size());
    // Records keep the order of their file.
    EXPECT_EQ("L1", request.lots.front().m_lotRouteStepID.m_lotID);
    // Together with the first lot this shows that the list was not reversed; the last tool does
    // the same for another list.
    EXPECT_EQ("L6", request.lots.back().m_lotRouteStepID.m_lotID);
    EXPECT_EQ("WB1", request.tools.back().m_toolID);
    EXPECT_EQ(21600, request.toolStates.front().m_initialBoatStateEndDateTime.m_pointInTime.getSeconds());
    // The unedited fab has to be silent; otherwise tests that change one record could not tell
    // their own warning from one that was there before.
    EXPECT_TRUE(log.entries().empty());
}

TEST(ZqReader, MalformedXmlNamesFileAndLine) {
    TemporaryDirectory const directory;
    directory.write("lots.xml", "<XmlInputLotsList>\n" + lotRecord + "\n<XmlInputLot\n</XmlInputLotsList>");
    try {
        read(directory.path());
        FAIL();
    } catch (boost::property_tree::xml_parser_error const& error) {
        EXPECT_EQ((directory.path() / "lots.xml").string(), error.filename());
        EXPECT_EQ(4u, error.line());
    }
}

TEST(ZqReader, RecordErrorKeepsItsTypeAndIsLoggedWithFileAndPosition) {
    TemporaryDirectory const directory;
    // Has another lot name than the records before it. With the same key it might be taken for a
    // repetition and its missing attributes would go unnoticed.
    std::string const incomplete = "<XmlInputLot LotID=\"L3\" RouteStepID=\"S10\"/>";
    directory.write("lots.xml", "<XmlInputLotsList>" + lotRecord + lotRecord + incomplete + "</XmlInputLotsList>");
    testSupport::LogCapture const log;
    // The reader adds the position to the log but lets the original exception type through.
    EXPECT_THROW(read(directory.path()), boost::property_tree::ptree_bad_path);
    auto const errors = zqTest::messages(log, base::log::Severity::error);
    // The second lot repeats the first, which is a warning and therefore not counted here. It
    // still counts as a record, so the failing one is number 3.
    ASSERT_EQ(1u, errors.size());
    // The missing attribute is placed at its record's start tag.
    std::string const column = std::to_string(std::string("<XmlInputLotsList>").size() + 2 * lotRecord.size() + 1);
    // Everything stands on one line, so the column is the length of the opening tag and of two
    // records, plus one because columns start at 1.
    EXPECT_NE(std::string::npos, errors.front().find(" line 1, column " + column + ", record 3 XmlInputLot)"));
    EXPECT_NE(std::string::npos, errors.front().find(quoted(directory.path() / "lots.xml")));
    // The first required attribute that is missing must be named, not just the record.
    EXPECT_NE(std::string::npos, errors.front().find("ContainerID"));
}

// Standard stream extraction would accept the minus and wrap the value to a huge unsigned number.
// The import has to stop instead of going on with such a wafer count.
TEST(ZqReader, UnsignedFieldWithMinusEndsTheImport) {
    TemporaryDirectory const directory;
    std::string record = lotRecord;
    // Swaps the 16 characters of the attribute; the rest of the record stays valid, so the count
    // is the only reason to fail.
    record.replace(record.find("WafersCount=\"25\""), 16, "WafersCount=\"-1\"");
    directory.write("lots.xml", "<XmlInputLotsList>" + record + "</XmlInputLotsList>");
    EXPECT_THROW(read(directory.path()), boost::property_tree::ptree_bad_data);
}

}  // namespace

#include "zqGenerator/FabGenerator.h"

namespace {

// Ties the generator to the reader: what one writes the other has to accept without a single
// message.
TEST(ZqReader, GeneratedDirectoryReadsWithoutMessages) {
    TemporaryDirectory const directory;
    zqGenerator::FabGenerator::Settings settings;
    settings.nmbLots = 50;
    settings.nmbSteps = 5;
    zqGenerator::FabGenerator::generate(directory.path(), settings);
    // Starts after the generation, so only the reader's messages are held.
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    EXPECT_EQ(50u, request.lots.size());
    // Five steps are joined by four routes.
    EXPECT_EQ(4u, request.routes.size());
    EXPECT_EQ(2u + 2u + 5u + 2u + 2u, request.tools.size());
    EXPECT_EQ(1u, request.timeConstraints.size());
    EXPECT_EQ(6u, request.changeoverTimes.size());
    std::size_t expectedProcessabilities = 0;
    for (InputLot const& lot : request.lots) {
        // The number behind the step's first letter tells how far the lot has come. With five
        // steps, a lot at step 4 has steps 4 and 5 ahead, and two records for each make 2 * (6 -
        // 4) = 4. The arithmetic is unsigned, so a step number above 6 would wrap.
        expectedProcessabilities += 2 * (6 - std::stoul(lot.m_lotRouteStepID.m_routeStepID.substr(1)));
    }
    // The sum depends on the steps the generator gave the lots, which is why it is worked out from
    // the lots read and not written as a constant.
    EXPECT_EQ(expectedProcessabilities, request.processabilities.size());
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
