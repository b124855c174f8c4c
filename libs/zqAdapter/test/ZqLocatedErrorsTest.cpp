/*
 * Breaks one file of a valid set of input files at a time and checks how the failure is reported.
 * For each case the test copies the fixture directory to a temporary one, replaces a single text
 * on the way, and then reads and translates the copy. The exception must carry exactly the
 * expected text, with the place of the faulty record, and the same text must open the only error
 * record in the log. The cases reach from malformed XML over unreadable values to contradictions
 * that show up only during translation.
 */
#include <exception>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace {

// Only read from; each case alters its own copy, so the cases do not affect one another.
fs::path const fixtureFab = fs::path(TEST_DATA_DIR) / "fab";

// The fab fixture with one text of one file replaced, read and translated.
struct BrokenFab {
    char const* name;
    char const* file;
    // Only the first occurrence in the file is replaced, so the line and record in the message
    // must belong to that one.
    std::string text;
    std::string replacement;
    // The exception's whole text; "{dir}" stands for the directory in double
    // quotes, "{path}" for the directory as it is.
    std::string message;
};

// Prints the name of a case instead of its raw content when the test fails.
void PrintTo(BrokenFab const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// The end of the first lot's element. Replacing its closing mark leaves the element open, so that
// children can be put inside.
std::string const firstLotEnd = "ReportRunDateTime=\"2017-03-01T12:00:00\"/>";

// Opens all levels before closing them, so 2 gives <a><a></a></a>. The text is well formed, which
// leaves the depth as its only defect.
std::string nestedElements(int a_levels) {
    std::string text;
    for (int i = 0; i < a_levels; ++i) {
        text += "<a>";
    }
    for (int i = 0; i < a_levels; ++i) {
        text += "</a>";
    }
    return text;
}

class ZqLocatedErrors : public testing::TestWithParam<BrokenFab> {};

TEST_P(ZqLocatedErrors, NameFileLineRecordAndValueInTheTextAndTheirOneLogRecord) {
    BrokenFab const& broken = GetParam();
    zqTest::TemporaryDirectory const directory;
    // All files are copied, changed or not, because the reader is given the directory and not a
    // single file.
    for (fs::directory_iterator it(fixtureFab), end; it != end; ++it) {
        std::string content = zqTest::contentOf(it->path());
        if (it->path().filename() == broken.file) {
            std::size_t const at = content.find(broken.text);
            // If the fixture no longer holds the text, nothing would be broken and the case would
            // fail for a misleading reason, so it ends here.
            ASSERT_NE(std::string::npos, at) << broken.text;
            content.replace(at, broken.text.size(), broken.replacement);
        }
        directory.write(it->path().filename().string(), content);
    }
    std::string expected = broken.message;
    // The {dir} form brings only the opening quote; the closing one stands after the file name in
    // the message. So {dir}/lots.xml" becomes the quoted full path, while {path} stays without
    // quotes, as the XML syntax errors print it.
    for (auto const& placeholder : {std::make_pair(std::string("{dir}"), "\"" + directory.path().string()),
                                    std::make_pair(std::string("{path}"), directory.path().string())}) {
        for (auto at = expected.find(placeholder.first); at != std::string::npos;
             at = expected.find(placeholder.first)) {
            expected.replace(at, placeholder.first.size(), placeholder.second);
        }
    }
    // Starts before reading, since many cases already fail there and their log record would be
    // missed otherwise.
    testSupport::LogCapture const log;
    try {
        Transformation transformation;
        // Reading and translating share one try block, because a case may fail in either of them
        // and both have to report in the same way.
        transformation.setRequest(Parameters(), read(directory.path()));
        FAIL() << "no exception";
    } catch (std::exception const& error) {
        EXPECT_EQ(expected, error.what());
    }
    // Logged once, with its place.
    auto const errors = zqTest::messages(log, base::log::Severity::error);
    // Exactly one record: an error must not be logged again while it passes through further
    // layers. The assertion also protects the access to the last element below.
    ASSERT_EQ(1u, errors.size()) << testing::PrintToString(errors);
    // Position 0 means that the record begins with this text, and the line break means that
    // nothing is added to the message itself. What follows on later lines is left open.
    EXPECT_EQ(0u, errors.back().find("Exception thrown: " + expected + "\n")) << errors.back();
}

// Several values sit just past a limit. WafersCount 4294967296 is one more than the largest
// accepted number. PTime of 3000 days is 259200000 s and can be read, but overflows once
// multiplied by the wafers of the lot. A maximum lag of 24000 days is 2073600000 s and still fits,
// but the ultimate duration derived from it, a fifth longer, does not. In InvalidRequest the
// process start moves two hours back, which puts the release of L2 before its initiation. The last
// five cases are XML syntax errors and use the unquoted path form.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqLocatedErrors,
    testing::Values(
        BrokenFab{"WrongEnumerationValue", "lots.xml", "Status=\"Wait\"", "Status=\"run\"",
                  "Value that cannot be read, expected running, frozen, wait or hold in any letter case "
                  "({dir}/lots.xml\" line 3, column 94, record 1 XmlInputLot: Status=\"run\")"},
        BrokenFab{"NumberTooLarge", "lots.xml", "WafersCount=\"25\"", "WafersCount=\"4294967296\"",
                  "Value that cannot be read, expected a whole number from 0 to 4294967295 "
                  "({dir}/lots.xml\" line 3, column 64, record 1 XmlInputLot: WafersCount=\"4294967296\")"},
        BrokenFab{"MissingAttribute", "lots.xml", " ContainerID=\"C2\"", "",
                  "Missing attribute ContainerID, expected a text ({dir}/lots.xml\" line 4, column 5, record 2 "
                  "XmlInputLot)"},
        BrokenFab{"DurationBeyondItsRange", "processabilities.xml", "PTime=\"PT1M\"", "PTime=\"P100Y\"",
                  "Duration caused an overflow: PTime=\"P100Y\" "
                  "({dir}/processabilities.xml\" line 3, record 1 XmlInputProcessability)"},
        BrokenFab{"UnknownTool", "processabilities.xml", "ToolID=\"SW1\"", "ToolID=\"NOPE\"",
                  "Reference to unknown ToolID 'NOPE'. "
                  "({dir}/processabilities.xml\" line 3, record 1 XmlInputProcessability: ToolID=\"NOPE\")"},
        BrokenFab{"ProcessingTimeOverflows", "processabilities.xml", "PTime=\"PT1M\"", "PTime=\"P3000D\"",
                  "Duration caused an overflow ({dir}/processabilities.xml\" line 3, record 1 "
                  "XmlInputProcessability: PTime=259200000 s, CTime=300 s, BatchProcessingTime=0 s, "
                  "InitialBathTime=0 s; lot L1: WafersCount=25; tool SW1: BatchLoadingTime=0 s, "
                  "BatchUnloadingTime=0 s, BoatCoolingTime=0 s)"},
        BrokenFab{"ZeroWafers", "lots.xml", "WafersCount=\"25\"", "WafersCount=\"0\"",
                  "Lot L1 must not contain 0 wafers. ({dir}/lots.xml\" line 3, record 1 XmlInputLot: WafersCount=0)"},
        BrokenFab{"BathLongerThanTheProcess", "processabilities.xml", "InitialBathTime=\"PT20M\"",
                  "InitialBathTime=\"PT2H\"",
                  "Initial bath time must not be larger than the overall processing time. "
                  "({dir}/processabilities.xml\" line 22, record 20 XmlInputProcessability: InitialBathTime=7200 s, "
                  "BatchProcessingTime=3600 s)"},
        BrokenFab{"UnknownTube", "tools.xml", "ParentToolID=\"TU1\"", "ParentToolID=\"NOPE\"",
                  "Reference to unknown ToolID 'NOPE'. ({dir}/tools.xml\" line 8, record 6 XmlInputTool: "
                  "ParentToolID=\"NOPE\")"},
        BrokenFab{"FurnaceWithoutRobot", "tools.xml", "ParentToolID=\"F1\" Type=\"robot\"",
                  "ParentToolID=\"F9\" Type=\"robot\"",
                  "No robot found for tool F1 ({dir}/tools.xml\" line 6, record 4 XmlInputTool: no robot names it "
                  "as its ParentToolID)"},
        BrokenFab{"RobotWithoutParent", "tools.xml", "ParentToolID=\"F1\" Type=\"robot\"", "Type=\"robot\"",
                  "Empty parentToolID given for toolID R1 ({dir}/tools.xml\" line 9, record 7 XmlInputTool: "
                  "ParentToolID=\"\")"},
        BrokenFab{"TimeLagOverflows", "qtimes.xml", "ConstraintMaxDuration=\"PT8H\"",
                  "ConstraintMaxDuration=\"P24000D\"",
                  "Duration caused an overflow ({dir}/qtimes.xml\" line 3, record 1 XmlInputQTime: "
                  "ConstraintMaxDuration=2073600000 s)"},
        BrokenFab{"InvalidRequest", "lots.xml", "ProcessStartDateTime=\"2017-03-01T11:30:00+01:00\"",
                  "ProcessStartDateTime=\"2017-03-01T09:30:00+01:00\"",
                  "Invalid Request, Job 'L2', Initiation date must not be later than release date. "
                  "({dir}/lots.xml\" line 4, record 2 XmlInputLot)"},
        BrokenFab{"UnquotedValue", "lots.xml", "LotID=\"L2\"", "LotID=L2\"",
                  "{path}/lots.xml(4): column 24: a quoted value must follow LotID="},
        BrokenFab{"ClosingTagOfAnotherElement", "lots.xml", "</XmlInputLotsList>", "</XmlInputLots>",
                  "{path}/lots.xml(9): column 1: </XmlInputLots> does not close <XmlInputLotsList> of line 2"},
        BrokenFab{"InvalidCharacterReference", "lots.xml", "ContainerID=\"C1\"", "ContainerID=\"&#0;\"",
                  "{path}/lots.xml(3): column 60: invalid character reference"},
        BrokenFab{"NulByte", "lots.xml", "ContainerID=\"C1\"", std::string("ContainerID=\"\0\"", 16),
                  "{path}/lots.xml(3): column 60: the document holds a NUL byte"},
        BrokenFab{"NestedTooDeep", "lots.xml", firstLotEnd,
                  "ReportRunDateTime=\"2017-03-01T12:00:00\">" + nestedElements(50000) + "</XmlInputLot>",
                  "{path}/lots.xml(3): column 950: the elements are nested deeper than 256 levels"}),
    zqTest::CaseName());

}  // namespace
