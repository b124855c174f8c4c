// The ZQ reader against a conforming XML reader (xmllint): what xmllint
// refuses, the reader refuses with file, line and column; ids read from the
// fab come back from the response file to xmllint exactly as the fab gave them.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/property_tree/detail/xml_parser_error.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "base/archive/persistence.h"
#include "scheduler/schedule.h"
#include "testSupport/malformedXml.h"
#include "testSupport/xmllint.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"
#include "zqAdapter/write.h"

namespace zqXmlTest {

namespace fs = boost::filesystem;
using testSupport::malformedXml::Place;

// Binary mode keeps carriage returns as they are in the file, which the tests on line ends rely
// on. A file that cannot be opened gives an empty text, not an exception.
std::string readText(fs::path const& a_path) {
    std::ifstream file(a_path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The start tag is left open on purpose, so that a test can add attributes or content and close it
// as it likes. It stands on one line and holds the quoted "L1" once: the helpers below replace
// that id, and expected columns are computed from the length of this text.
std::string const lotAttributes =
    "<XmlInputLot LotID=\"L1\" RouteStepID=\"S10\" ContainerID=\"C1\" WafersCount=\"25\" Priority=\"1\" "
    "Status=\"Wait\" StepStartDateTime=\"2017-03-01T08:00:00\" ReportRunDateTime=\"2017-03-01T12:00:00\"";

// A lots list file holding the piece at its place.
std::string lotsWith(testSupport::malformedXml::Piece const& a_piece) {
    // Gives the piece's text at its own place and an empty string elsewhere, so that the result
    // differs from a well-formed file in one spot.
    auto const piece = [&a_piece](Place a_place) { return a_piece.place == a_place ? a_piece.text : std::string(); };
    // A piece for the declaration takes the place of the usual one instead of being added to it,
    // since a document can have only one.
    std::string const declaration =
        a_piece.place == Place::Declaration ? a_piece.text : "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    return declaration + "\n" + piece(Place::DocumentType) + piece(Place::Prolog) + "<XmlInputLotsList>\n    " +
           lotAttributes + piece(Place::Attributes) + ">" + piece(Place::Content) + "</XmlInputLot>\n" +
           "</XmlInputLotsList>\n" + piece(Place::Epilog);
}

TEST(ZqReader, MalformedXmlIsRefusedWithFileLineAndColumn) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    zqTest::TemporaryDirectory const directory;
    for (auto const& piece : testSupport::malformedXml::pieces()) {
        SCOPED_TRACE(piece.name);
        // Both receive the expected place from the call below, which is given the complete
        // document, so the place counts the lines around the piece too.
        std::size_t line = 0;
        std::size_t column = 0;
        fs::path const path =
            directory.write("lots.xml", testSupport::malformedXml::unmarked(lotsWith(piece), line, column));
        std::string lint;
        // Checks the table as much as the reader: a piece that xmllint accepts would not be
        // malformed, and a refusal by the reader would then prove nothing.
        EXPECT_FALSE(testSupport::xmllint::isWellFormed(path, lint)) << "xmllint takes it";
        std::string reason = piece.reason;
        // Some reasons name the element the piece stands in. The table leaves a marker of nine
        // characters for it, as the element depends on the document built around the piece.
        std::size_t const element = reason.find("{element}");
        if (element != std::string::npos) {
            reason.replace(element, 9, "XmlInputLot");
        }
        // A new capture for each piece, so that the single error expected below is counted for
        // this file alone.
        testSupport::LogCapture const log;
        try {
            zqAdapter::read(directory.path());
            // Records the failure without leaving the test, so the remaining pieces are still
            // tried.
            ADD_FAILURE() << "read";
        } catch (boost::property_tree::xml_parser::xml_parser_error const& error) {
            EXPECT_EQ(path.string(), error.filename());
            EXPECT_EQ(line, error.line());
            // Boost's parser error carries a file name and a line but has no field for a column,
            // so the reader puts the column at the front of the message.
            EXPECT_EQ("column " + std::to_string(column) + ": " + reason, error.message());
        }
        EXPECT_EQ(1u, zqTest::messages(log, base::log::Severity::error).size());
    }
}

// Comments and processing instructions wherever XML allows them are read
// over, as xmllint reads over them, and the records around them keep their
// lines; where xmllint refuses the file, the reader refuses it too.
TEST(ZqReader, CommentsAndProcessingInstructionsAreReadOver) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    std::string const declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    auto const record = [](char const* a_id) {
        // The text replaced is the id with its quotes, four characters. The ids used here are as
        // long as L1, so the records differ in nothing else.
        std::string text = lotAttributes + "/>\n";
        return text.replace(text.find("\"L1\""), 4, std::string("\"") + a_id + "\"");
    };
    std::string const first = record("L1");
    std::string const second = record("L2");
    // The three slots are before, between and after the two records. The list's start tag and both
    // records end with a line feed, so whatever fills a slot begins on a line of its own.
    auto const list = [&](std::string const& a_before, std::string const& a_between, std::string const& a_after) {
        return "<XmlInputLotsList>\n" + a_before + first + a_between + second + a_after + "</XmlInputLotsList>";
    };
    std::string const plain = list("", "", "");
    struct Case {
        char const* name;
        std::string text;
    };
    // No case says whether it should be accepted; xmllint decides that in the loop. The last five
    // are there for refusal: XML wants the declaration at the very start, a root element in the
    // document, no comment inside a tag and no double hyphen within a comment.
    std::vector<Case> const cases = {
        {"CommentBeforeTheList", declaration + "<!-- lots -->\n" + plain},
        {"CommentAtTheStartWithoutDeclaration", "<!-- lots -->" + plain},
        {"CommentAfterTheList", declaration + plain + "\n<!-- end -->\n"},
        {"CommentBeforeTheFirstRecord", declaration + list("<!-- first -->\n", "", "")},
        {"CommentBetweenRecords", declaration + list("", "<!-- next -->", "")},
        {"CommentAfterTheLastRecord", declaration + list("", "", "<!-- last -->")},
        {"CommentOverLines", declaration + list("", "<!-- one\ntwo\r\nthree\n-->\n", "")},
        {"EmptyComment", declaration + "<!---->" + list("<!---->", "<!---->", "<!---->") + "<!---->"},
        {"CommentedOutRecord", declaration + list("", "<!-- " + record("L3") + " -->\n", "")},
        {"CommentHoldingMarkup", declaration + list("", "<!-- </XmlInputLotsList> <x a='&'> ]]> -->", "")},
        {"CommentInsideARecord",
         declaration + list("", "", lotAttributes.substr(0, lotAttributes.find("L1")) + "L3" +
                                        lotAttributes.substr(lotAttributes.find("L1") + 2) + "><!-- c --></XmlInputLot>")},
        {"CommentInTheDocumentType", declaration + "<!DOCTYPE XmlInputLotsList [<!-- c -->]>\n<!-- d -->" + plain},
        {"ProcessingInstructions",
         declaration + "<?a b?>\n" + list("<?c?>", "<?d e f?>\n", "<?g?>") + "<?h?>\n"},
        {"CommentsAndInstructionsEverywhere",
         declaration + "<!-- a --><?b?>\n" + list("<?c?><!-- d -->", "<!-- e --><?f?>", "<!-- g -->") +
             "<?h?><!-- i -->"},
        {"CommentBeforeTheDeclaration", "<!-- c -->" + declaration + plain},
        {"CommentAlone", declaration + "<!-- lots -->\n"},
        {"CommentInsideAStartTag", declaration + "<XmlInputLotsList <!-- c -->>\n" + first + "</XmlInputLotsList>"},
        {"DoubleDashInAComment", declaration + list("", "<!-- a -- b -->", "")},
    };
    zqTest::TemporaryDirectory const directory;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const path = directory.write("lots.xml", c.text);
        std::string lint;
        // This verdict is taken before the reader runs and judges both outcomes: an exception is
        // right only if it is false, a normal return only if it is true.
        bool const wellFormed = testSupport::xmllint::isWellFormed(path, lint);
        testSupport::LogCapture const log;
        // Declared outside the try block because the checks after it still need the request.
        zqAdapter::Request request;
        try {
            request = zqAdapter::read(directory.path());
        } catch (std::exception const& error) {
            EXPECT_FALSE(wellFormed) << error.what();
            // The message has to name the file, whatever the type of the exception.
            EXPECT_NE(std::string::npos, std::string(error.what()).find(path.string())) << error.what();
            EXPECT_EQ(1u, zqTest::messages(log, base::log::Severity::error).size());
            continue;
        }
        ASSERT_TRUE(wellFormed) << "xmllint refuses it: " << lint;
        using testSupport::xmllint::stringOf;
        // Equal counts make the positions in the loop valid on both sides. They also show that a
        // record within a comment is not read, since xmllint does not count it.
        ASSERT_EQ(stringOf(path, "count(/XmlInputLotsList/XmlInputLot)"), std::to_string(request.lots.size()));
        for (std::size_t i = 0; i < request.lots.size(); ++i) {
            std::string const id = request.lots[i].m_lotRouteStepID.m_lotID;
            // XPath counts positions from 1 and the vector from 0.
            EXPECT_EQ(stringOf(path, "/XmlInputLotsList/XmlInputLot[" + std::to_string(i + 1) + "]/@LotID"), id);
            // The record's start tag is on the line of the first "LotID=" of its id.
            std::size_t const at = c.text.find("LotID=\"" + id + "\"");
            EXPECT_EQ(1 + std::count(c.text.begin(), c.text.begin() + static_cast<std::ptrdiff_t>(at), '\n'),
                      request.origins.getLine(zqAdapter::RecordList::lots, i));
        }
        // A file that is accepted leaves no log entry of any severity: comments and processing
        // instructions are not worth a warning.
        EXPECT_TRUE(log.entries().empty());
    }
}

// Ids with tab, line feed and carriage return, raw or as references, in
// attribute values and in element texts: the reader gives what xmllint gives.
// Raw ones become blanks in attribute values and line feeds (a carriage
// return and a line feed together one) in texts; references keep their
// characters.
TEST(ZqReader, ValuesAreThoseOfAConformingReader) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    struct Case {
        char const* name;
        // The same raw text is placed in an attribute and in an element, and the two may give
        // different values.
        std::string raw;       // as it stands in the file
        std::string expected;  // as an attribute value / as a text
        std::string expectedText;
    };
    // A raw CR LF pair counts as one line end, so CR, CR LF, LF makes three: three blanks in an
    // attribute, three line feeds in a text. A raw CR before a referenced line feed is not such a
    // pair, because pairs are joined before references are resolved; both characters stay. Blanks
    // at the ends are neither trimmed nor merged.
    std::vector<Case> const cases = {
        {"RawTab", "L\t1", "L 1", "L\t1"},
        {"RawLineFeed", "L\n1", "L 1", "L\n1"},
        {"RawCarriageReturn", "L\r1", "L 1", "L\n1"},
        {"RawCarriageReturnLineFeed", "L\r\n1", "L 1", "L\n1"},
        {"RawCarriageReturnsAndLineFeed", "L\r\r\n\n1", "L   1", "L\n\n\n1"},
        {"ReferencedTab", "L&#9;1", "L\t1", "L\t1"},
        {"ReferencedLineFeed", "L&#10;1", "L\n1", "L\n1"},
        {"ReferencedCarriageReturn", "L&#xD;1", "L\r1", "L\r1"},
        {"ReferencedCarriageReturnLineFeed", "L&#13;&#10;1", "L\r\n1", "L\r\n1"},
        {"RawCarriageReturnBeforeAReferencedLineFeed", "L\r&#10;1", "L \n1", "L\n\n1"},
        {"BlanksAroundAndRawEnds", " \tL 1\r\n", "  L 1 ", " \tL 1\n"},
    };
    // Unlike the lot, this start tag is already closed, so that the element with the mask id can
    // follow it. The other attributes stay the same in all cases.
    std::string const processability =
        "<XmlInputProcessability LotID=\"L1\" RouteStepID=\"S10\" ToolID=\"T\" ComponentsSet=\"all\" "
        "FamilyKey=\"F\" ChangeoverTimeRecipeGroupID=\"g\" PTime=\"PT1M\" CTime=\"PT5M\" BatchProcessingTime=\"PT1H\" "
        "BatchWafersMin=\"1\" BatchWafersMax=\"50\" InitialBathTime=\"PT20M\" ReportRunDateTime=\"14:05:00\">";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        zqTest::TemporaryDirectory const directory;
        // The lot's start tag is cut around its LotID attribute and joined again with the raw text
        // as its value. The lines around it end in CR LF, so the file itself has such line ends
        // outside the values too.
        fs::path const lots = directory.write(
            "lots.xml", "<XmlInputLotsList>\r\n" + lotAttributes.substr(0, lotAttributes.find("LotID")) + "LotID=\"" +
                            c.raw + "\"" + lotAttributes.substr(lotAttributes.find(" RouteStepID")) +
                            "/>\r\n</XmlInputLotsList>\r\n");
        fs::path const processabilities =
            directory.write("processabilities.xml", "<XmlInputProcessabilitiesList>" + processability +
                                                        "<FirstMasksListMaskID>" + c.raw +
                                                        "</FirstMasksListMaskID></XmlInputProcessability>"
                                                        "</XmlInputProcessabilitiesList>");
        zqAdapter::Request const request = zqAdapter::read(directory.path());
        // The three size checks end the test before an empty list could be indexed below.
        ASSERT_EQ(1u, request.lots.size());
        ASSERT_EQ(1u, request.processabilities.size());
        ASSERT_EQ(1u, request.processabilities[0].m_firstMasksList.size());
        using testSupport::xmllint::stringOf;
        // Each value is checked twice, against xmllint and against the table. The first shows
        // agreement with a conforming reader, the second that xmllint was asked for the right
        // thing and that its output arrived unaltered.
        EXPECT_EQ(stringOf(lots, "/XmlInputLotsList/XmlInputLot/@LotID"), request.lots[0].m_lotRouteStepID.m_lotID);
        EXPECT_EQ(c.expected, request.lots[0].m_lotRouteStepID.m_lotID);
        EXPECT_EQ(stringOf(processabilities, "//FirstMasksListMaskID"), request.processabilities[0].m_firstMasksList[0]);
        EXPECT_EQ(c.expectedText, request.processabilities[0].m_firstMasksList[0]);
    }
}

// The fab fixture with ids that hold tab, line feed and carriage return,
// given as character references in every file that names them.
class FabWithWhiteSpaceIds {
public:
    FabWithWhiteSpaceIds() {
        // The quotes belong to the search text, so only complete attribute values are replaced:
        // "L1" is not found within "L10".
        std::vector<std::pair<std::string, std::string>> const ids = {
            {"\"L1\"", "\"L&#9;1\""},
            {"\"L2\"", "\"L&#10;2\""},
            {"\"L3\"", "\"L&#13;3\""},
            {"\"SW1\"", "\"SW&#13;&#10;1\""}};
        for (fs::directory_iterator it(fs::path(TEST_DATA_DIR) / "fab"), end; it != end; ++it) {
            std::string text = readText(it->path());
            for (auto const& id : ids) {
                // The search goes on from the start of the replacement. That ends only because no
                // replacement contains its own search text; an id mapped to a text that still held
                // it would loop forever.
                for (auto at = text.find(id.first); at != std::string::npos; at = text.find(id.first, at)) {
                    text.replace(at, id.first.size(), id.second);
                }
            }
            m_directory.write(it->path().filename().string(), text);
        }
    }
    // The reference leads to the directory held by this object, so the object has to outlive its
    // use.
    fs::path const& path() const { return m_directory.path(); }

private:
    zqTest::TemporaryDirectory const m_directory;
};

// Each lot step of the response file and each job and resource of the request
// it embeds, read by xmllint, holds the id as the fab gave it; the embedded
// request loads back equal.
TEST(ZqResponseFile, IdsWithTabsAndLineEndsComeBackFromAConformingReader) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    // Lives until the end of the test, as the response file is written into the same directory and
    // read from there.
    FabWithWhiteSpaceIds const fab;
    zqAdapter::Transformation transformation;
    // The order of these calls matters: the adapter's request goes in first, the scheduler's
    // request is taken from it, and the schedule made for that request is handed back together
    // with it. Only then is there a response to write.
    transformation.setRequest(zqAdapter::Parameters(), zqAdapter::read(fab.path()));
    // Bound by reference and used down to the last line, so the transformation must stay alive and
    // keep this request until then.
    scheduler::Request const& request = transformation.getSchedulerRequest();
    transformation.setSchedulerResponse(request, scheduler::schedule(request));
    // Ends the test if the transformation produced no response, before the response is asked for.
    ASSERT_TRUE(transformation.isResponseAvailable());
    zqAdapter::Response const& response = transformation.getResponse();
    fs::path const file = fab.path() / "out.ZQResponse.xml";
    zqAdapter::write(response, file);

    using testSupport::xmllint::stringOf;
    std::vector<std::string> lots;
    for (std::size_t i = 0; i < response.m_outputLotRouteSteps.size(); ++i) {
        std::string const step = "/ZQResponse/OutputLotRouteStepList/OutputLotRouteStep[" + std::to_string(i + 1) + "]";
        // The ids in memory are compared with what xmllint reads from the file, so a writer that
        // left a tab or line end raw in an attribute would fail: xmllint would return a blank in
        // its place.
        EXPECT_EQ(response.m_outputLotRouteSteps[i].m_lotID, stringOf(file, step + "/@LotID"));
        EXPECT_EQ(response.m_outputLotRouteSteps[i].m_toolID, stringOf(file, step + "/@ToolID"));
        lots.push_back(stringOf(file, step + "/@LotID"));
    }
    // The loop above would also pass with no steps at all, or if the ids had lost their white
    // space on reading. This makes sure that the three altered lots really are in the file.
    for (std::string const id : {"L\t1", "L\n2", "L\r3"}) {
        EXPECT_NE(std::find(lots.begin(), lots.end(), id), lots.end()) << id;
    }
    // The scheduler's request is embedded as a Boost serialization archive, in which the elements
    // of a collection are named item; the position of an item matches the index in memory.
    std::string const scenario = "/ZQResponse/SchedulerRequest/boost_serialization/Request/scenario";
    for (std::size_t j = 0; j < request.m_scenario.m_jobs.size(); ++j) {
        EXPECT_EQ(request.m_scenario.m_jobs[j].m_identifier,
                  stringOf(file, scenario + "/jobs/item[" + std::to_string(j + 1) + "]/identifier"));
    }
    bool toolSeen = false;
    for (std::size_t r = 0; r < request.m_scenario.m_resources.size(); ++r) {
        std::string const id = request.m_scenario.m_resources[r].m_identifier;
        // Searches within the identifier instead of comparing it whole, so the tool is recognised
        // even if its id is only a part of the resource's identifier.
        toolSeen = toolSeen || id.find("SW\r\n1") != std::string::npos;
        EXPECT_EQ(id, stringOf(file, scenario + "/resources/item[" + std::to_string(r + 1) + "]/identifier"));
    }
    // Guards the loop in the same way: without a resource carrying the altered tool id, the
    // comparisons would say nothing about CR LF.
    EXPECT_TRUE(toolSeen);

    std::string const text = readText(file);
    // The start tag is searched without its closing bracket because it may carry attributes. The
    // end position includes the closing tag, so the cut holds the complete element.
    std::size_t const begin = text.find("<boost_serialization");
    std::size_t const end = text.find("</boost_serialization>") + std::string("</boost_serialization>").size();
    // A declaration and a document type cannot stand inside another element, so the cut-out
    // archive is given the head with which Boost's XML archives begin before it is loaded as a
    // document of its own.
    std::istringstream document("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                "<!DOCTYPE boost_serialization>\n" + text.substr(begin, end - begin) + "\n");
    scheduler::Request embedded;
    base::persistence::loadFromStream(document, embedded);
    // Equality of the whole request covers the fields that were not compared one by one through
    // xmllint.
    EXPECT_TRUE(embedded == request);
}

// What no record reads is left out with counted warnings (the first places
// each told, base::CountedWarning): attributes no record reads, and the texts
// around the records (and a record's own text) that hold bytes that are not
// UTF-8 or characters XML cannot hold, raw or as references; the records are
// read as without them.
TEST(ZqReader, LeavesOutWhatNoRecordReadsWithCountedWarnings) {
    // The additional attributes go at the end of the start tag, so the first of them begins at a
    // column known from the length of lotAttributes. No line feed is added; the cases set their
    // own.
    auto const lot = [](char const* a_id, std::string const& a_more) {
        std::string text = lotAttributes + a_more + "/>";
        return text.replace(text.find("\"L1\""), 4, std::string("\"") + a_id + "\"");
    };
    // The record is the attributes plus the two characters "/>", and columns count from 1, so the
    // next character is at size + 2 + 1. This holds for a record that starts its line, whichever
    // of the three ids it has.
    std::string const column = std::to_string(lotAttributes.size() + 3);  // after the first record
    // The path is known only once the file is written, so these texts carry a marker that the loop
    // fills in.
    std::string const ignored =
        "Text around the records that holds bytes that are not UTF-8 or characters XML cannot hold ignored (<file> ";
    std::string const unread = "Attributes that no XmlInputLot reads left out (<file> line ";
    struct Case {
        char const* name;
        std::string list;
        std::vector<std::string> warnings;
    };
    std::vector<Case> const cases = {
        {"AttributesNoLotReads",
         lot("L1", " Colour=\"red\" Owner=\"x\"") + "\n" + lot("L2", " Colour=\"blue\"") + "\n" + lot("L3", ""),
         {unread + "2, column " + std::to_string(lotAttributes.size() + 2) + ", record 1 XmlInputLot: Colour, Owner)",
          unread + "3, column " + std::to_string(lotAttributes.size() + 2) + ", record 2 XmlInputLot: Colour)"}},
        {"ControlCharacterBetweenRecords",
         lot("L1", "") + "\n\x01\n" + lot("L2", "") + "\x01" + lot("L3", ""),
         {ignored + "line 3, column 1: the character U+1, which XML cannot hold)",
          ignored + "line 4, column " + column + ": the character U+1, which XML cannot hold)"}},
        {"EscapeSequenceBetweenRecords", lot("L1", "") + "\x1B[31m" + lot("L2", "") + lot("L3", ""),
         {ignored + "line 2, column " + column + ": the character U+1B, which XML cannot hold)"}},
        {"ReferenceBetweenRecords", lot("L1", "") + " &#1; " + lot("L2", "") + lot("L3", ""),
         {ignored + "line 2, column " + std::to_string(lotAttributes.size() + 4) +
          ": a reference to the character U+1, which XML cannot hold)"}},
        {"ControlCharacterInARecordsOwnText",
         lot("L1", "").substr(0, lot("L1", "").size() - 2) + ">\x02</XmlInputLot>" + lot("L2", "") + lot("L3", ""),
         {ignored + "line 2, column " + std::to_string(lotAttributes.size() + 2) +
          ": the character U+2, which XML cannot hold)"}},
        {"NoUtf8BeforeTheFirstRecord", "\xFF" + lot("L1", "") + lot("L2", "") + lot("L3", ""),
         {ignored + "line 2, column 1: a byte that is not UTF-8)"}},
    };
    zqTest::TemporaryDirectory const directory;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const path = directory.write("lots.xml", "<XmlInputLotsList>\n" + c.list + "\n</XmlInputLotsList>\n");
        testSupport::LogCapture const log;
        zqAdapter::Request const request = zqAdapter::read(directory.path());
        // Three records are expected whatever stands between them; the check ends the test before
        // the third is read below.
        ASSERT_EQ(3u, request.lots.size());
        EXPECT_EQ("L3", request.lots[2].m_lotRouteStepID.m_lotID);
        // A copy, since the cases are constant and the marker has to be replaced by the path.
        std::vector<std::string> warnings = c.warnings;
        for (std::string& warning : warnings) {
            // Every expected warning has to hold the marker, or the replacement would throw
            // std::out_of_range.
            warning.replace(warning.find("<file>"), 6, "\"" + path.string() + "\"");
        }
        // Compares number, order and wording, so a warning given twice or in another order fails
        // too.
        EXPECT_EQ(warnings, zqTest::warnings(log));
    }
}

}  // namespace zqXmlTest
