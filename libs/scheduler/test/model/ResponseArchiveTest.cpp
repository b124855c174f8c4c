/*
 * Checks that a response survives storage as XML, that the written form stays equal to a
 * checked-in document, and that documents of versions 8 and 9 still load. One hand-built response
 * mirrors the golden file and serves both directions: saving it must give the file's text, and
 * loading the file must give it back. The last part spoils the golden text in memory, writes it to
 * a temporary file and checks the error that loading reports. A change to the stored format
 * therefore touches the golden file, its builder and the line numbers in the error table together.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ResponseFixtures.h"
#include "base/archive/persistence.h"

namespace scheduler::test {
namespace {

// The fixtures lie beside this file (TEST_DATA_DIR names the data folder of the
// whole test directory).
std::string dataDir() {
    // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0. The prefix is then
    // empty and the path relative.
    std::string const source = __FILE__;
    return source.substr(0, source.find_last_of('/') + 1) + "data/response/";
}
// Set during static initialization, from literals alone, so it does not depend on the order in
// which other globals are set up.
std::string const DATA_DIR = dataDir();

std::string readFile(std::string const& a_path) {
    // Binary mode keeps line ends as stored, which matters for the text comparison. If the file
    // cannot be opened, the expectation fails but the function goes on and returns an empty
    // string.
    std::ifstream file(a_path, std::ios::binary);
    EXPECT_TRUE(file.good()) << a_path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string save(Response const& a_response) {
    std::ostringstream document;
    base::persistence::saveToStream(a_response, document);
    return document.str();
}

// The target is taken by value: loading writes over a copy, and the caller's object stays as it
// was. Passing a filled target shows which fields a document leaves alone. The path is widened
// character by character, which suits plain ASCII paths.
Response loadFile(std::string const& a_path, Response a_target = Response()) {
    base::persistence::loadFromFile(std::wstring(a_path.begin(), a_path.end()), a_target);
    return a_target;
}

// The element of the stored object, without the archive's frame.
std::string rootElement(std::string const& a_document) {
    // The trailing space ties the match to the opening tag with its attributes. If the tag is
    // missing, the expectation below records it, and substr then throws out_of_range, which also
    // fails the test. The result leaves out the closing tag.
    std::size_t const begin = a_document.find("<Response ");
    std::size_t const end = a_document.find("</Response>");
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    return a_document.substr(begin, end - begin);
}

// Every stored field differs from its default.
Response goldenResponse() {
    Response response;
    // Stored as number 5, the value that the bad-document table looks for in the golden file.
    response.m_type = ResponseType::Improved;

    Indicators& indicators = response.m_indicators;
    indicators.m_makespan = base::PointInTime(500);
    indicators.m_weightedWaitingRatio = 1.5;
    indicators.m_totalWeightedCompletionTime = 1234.5;
    indicators.m_totalWeightedTardiness = 12.25;
    indicators.m_maximumLateness = -30;
    indicators.m_nmbTimeLagViolations = 2;
    indicators.m_timeLagViolationSeverity = 0.75;
    indicators.m_timeLagViolationExceedance = 40.0;
    indicators.m_totalScore = 3.5;
    // 0.8 has no exact binary form, so this field also tests that enough digits are written to
    // read the same double back.
    indicators.m_overallTargetSatisfaction = 0.8;
    response.m_utopiaIndicators.m_makespan = base::PointInTime(400);
    response.m_utopiaIndicators.m_maximumLateness = -100;

    Statistics& statistics = response.m_statistics;
    statistics.m_nmbImprovements = 7;
    statistics.m_nmbEvaluatedMoves = 12345;
    statistics.m_nmbImprovingMoves = 100;
    statistics.m_nmbMonotonicMoves = 50;
    statistics.m_nmbDeterioratingMoves = 25;
    statistics.m_nmbConstructedSolutions = 3;
    statistics.m_completedComputation = true;
    statistics.m_elapsedSeconds = 1.5;

    ScheduledOperation first = scheduled(0, 0, 10);
    first.m_isCritical = true;
    first.m_timeLagViolationSeverity = 0.5;
    first.m_timeLagViolationExceedance = 20.0;
    // The three jobs cover a list with two operations, an empty list and an operation left at its
    // defaults.
    response.m_jobs.push_back(scheduledJob({first, scheduled(2, 10, 30)}));
    response.m_jobs.push_back(scheduledJob({}));
    response.m_jobs.push_back(scheduledJob({ScheduledOperation()}));  // index and interval unset

    ScheduledSetupInterval setup;
    setup.m_resourceIndex = 1;
    // A negative begin checks that times before zero keep their sign.
    setup.m_interval = interval(-20, 0);
    setup.m_precedingFamilyIndex = 3;
    setup.m_succeedingFamilyIndex = 4;
    response.m_setupIntervals.push_back(setup);
    response.m_setupIntervals.push_back(ScheduledSetupInterval());

    TargetSatisfaction satisfaction;
    satisfaction.m_scheduledVolume = 0.25;
    satisfaction.m_completionRate = 0.5;
    response.m_targetSatisfactions.push_back(satisfaction);
    // push_back stored a copy, so reusing the variable leaves the first entry at 0.25 and 0.5.
    satisfaction.m_scheduledVolume = 2.0;
    satisfaction.m_completionRate = 1.0;
    response.m_targetSatisfactions.push_back(satisfaction);
    return response;
}

void expectIdentical(Response const& a_loaded, Response const& a_expected) {
    EXPECT_TRUE(a_loaded == a_expected);
    // Not part of operator==, but stored.
    EXPECT_EQ(a_loaded.m_utopiaIndicators, a_expected.m_utopiaIndicators);
    EXPECT_EQ(a_loaded.m_statistics.m_elapsedSeconds, a_expected.m_statistics.m_elapsedSeconds);
}

TEST(ResponseArchive, RoundTripKeepsEveryField) {
    // Covers a response with nothing set, the fixture's valid one and the fully filled one.
    for (Response const& original : {Response(), validResponse(), goldenResponse()}) {
        std::stringstream document(save(original));
        Response loaded;
        base::persistence::loadFromStream(document, loaded);
        expectIdentical(loaded, original);
    }
}

// Element names, order, class versions and number forms are fixed by the
// checked-in document; the frame around the root element is the persistence
// layer's.
TEST(ResponseArchive, WritesTheGoldenDocument) {
    // The comparison is on exact text, so a change in whitespace, attribute or number form fails
    // it just as a changed value does.
    std::string const golden = readFile(DATA_DIR + "golden.response.xml");
    EXPECT_EQ(rootElement(save(goldenResponse())), rootElement(golden));
}

TEST(ResponseArchive, ReadsTheGoldenDocument) {
    expectIdentical(loadFile(DATA_DIR + "golden.response.xml"), goldenResponse());
}

TEST(ResponseArchive, DefaultResponseWritesTypeZeroAndThreeEmptyLists) {
    std::string const document = save(Response());
    EXPECT_NE(document.find("<type>0</type>"), std::string::npos);
    // The stored element is spelled targetsSatisfactions, unlike the member. The spelling belongs
    // to the format: the reader refuses an element name it does not expect, so renaming it would
    // shut out existing documents.
    EXPECT_NE(document.find("<targetsSatisfactions class_id=\"6\" tracking_level=\"0\" version=\"0\">\n\t\t<count>0</count>"),
              std::string::npos);
    EXPECT_EQ(document.find("<targetSatisfactions"), std::string::npos);
}

// Version 8: no utopia indicators and no target satisfactions; its parts are old
// as well (indicators 7, statistics 3, scheduled jobs 0, scheduled operations 1).
TEST(ResponseArchive, ReadsVersion8) {
    Response const loaded = loadFile(DATA_DIR + "version8.response.xml");

    // Starts from a default response and sets what the file holds. Fields left out here, such as
    // the total score, must come back as defaults.
    Response expected;
    expected.m_type = ResponseType::Final;
    expected.m_indicators.m_makespan = base::PointInTime(500);
    expected.m_indicators.m_weightedWaitingRatio = 1.5;
    expected.m_indicators.m_totalWeightedCompletionTime = 1234.5;
    expected.m_indicators.m_totalWeightedTardiness = 12.25;
    expected.m_indicators.m_maximumLateness = -30;
    expected.m_indicators.m_nmbTimeLagViolations = 2;
    expected.m_indicators.m_timeLagViolationSeverity = 0.75;
    expected.m_indicators.m_timeLagViolationExceedance = 40.0;
    expected.m_statistics.m_nmbImprovements = 7;
    expected.m_statistics.m_nmbEvaluatedMoves = 12345;
    expected.m_statistics.m_nmbImprovingMoves = 100;
    expected.m_statistics.m_nmbMonotonicMoves = 50;
    expected.m_statistics.m_nmbDeterioratingMoves = 25;
    expected.m_statistics.m_nmbConstructedSolutions = 3;
    expected.m_statistics.m_completedComputation = true;
    expected.m_statistics.m_elapsedSeconds = 1.5;
    ScheduledOperation first = scheduled(0, 0, 10);
    // Only the critical flag is added: operations of this version hold neither violation severity
    // nor exceedance, so both must load as 0.
    first.m_isCritical = true;
    expected.m_jobs.push_back(scheduledJob({first, scheduled(2, 10, 30)}));
    expected.m_jobs.push_back(scheduledJob({}));
    ScheduledSetupInterval setup;
    setup.m_resourceIndex = 1;
    setup.m_interval = interval(-20, 0);
    setup.m_precedingFamilyIndex = 3;
    setup.m_succeedingFamilyIndex = 4;
    expected.m_setupIntervals.push_back(setup);

    expectIdentical(loaded, expected);
    EXPECT_EQ(loaded.m_utopiaIndicators, Indicators());
    EXPECT_TRUE(loaded.m_targetSatisfactions.empty());
    EXPECT_EQ(loaded.m_jobs[0].m_operations[0].m_timeLagViolationSeverity, 0.0);
    EXPECT_EQ(loaded.m_jobs[0].m_operations[0].m_timeLagViolationExceedance, 0.0);
}

// Fields an old document does not hold keep what the target held before.
TEST(ResponseArchive, OldVersionKeepsFieldsItDoesNotHold) {
    // Every field starts away from its default, so one that the loader reset instead of leaving
    // alone would be noticed.
    Response const target = goldenResponse();
    Response const loaded = loadFile(DATA_DIR + "version8.response.xml", target);
    EXPECT_EQ(loaded.m_utopiaIndicators, target.m_utopiaIndicators);
    EXPECT_TRUE(loaded.m_targetSatisfactions == target.m_targetSatisfactions);
    // The target held Improved before, so Final proves that the document was really read into it.
    EXPECT_EQ(loaded.m_type, ResponseType::Final);
}

// Version 9: utopia indicators, no target satisfactions; scheduled operations of
// version 2 hold the severity but not the exceedance.
TEST(ResponseArchive, ReadsVersion9) {
    Response const loaded = loadFile(DATA_DIR + "version9.response.xml");
    EXPECT_EQ(loaded.m_type, ResponseType::Initial);
    EXPECT_EQ(loaded.m_indicators.m_makespan, base::PointInTime(500));
    EXPECT_EQ(loaded.m_utopiaIndicators.m_makespan, base::PointInTime(400));
    EXPECT_EQ(loaded.m_utopiaIndicators.m_maximumLateness, -100);
    EXPECT_EQ(loaded.m_statistics.m_nmbEvaluatedMoves, 12345u);
    // The two size checks are fatal because the lines below index into these vectors.
    ASSERT_EQ(loaded.m_jobs.size(), 1u);
    ASSERT_EQ(loaded.m_jobs[0].m_operations.size(), 2u);
    ScheduledOperation expected = scheduled(0, 0, 10);
    expected.m_isCritical = true;
    // The severity comes from the file, while the exceedance stays 0, as checked separately below.
    expected.m_timeLagViolationSeverity = 0.5;
    EXPECT_TRUE(loaded.m_jobs[0].m_operations[0] == expected);
    EXPECT_EQ(loaded.m_jobs[0].m_operations[0].m_timeLagViolationExceedance, 0.0);
    EXPECT_TRUE(loaded.m_jobs[0].m_operations[1] == scheduled(2, 10, 30));
    EXPECT_TRUE(loaded.m_setupIntervals.empty());
    EXPECT_TRUE(loaded.m_targetSatisfactions.empty());
}

// One row of the table: how to damage the golden text and which error must follow. The name
// becomes part of both the test name and the temporary file name, so it has to be unique and made
// of letters, digits or underscores.
struct BadDocument {
    const char* name;
    std::function<void(std::string&)> spoil;
    const char* message;  // part of the error text
    bool namesFile;       // the error text names the file as well
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(BadDocument const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Changes the first occurrence only. A missing pattern is a fatal failure, but it leaves just this
// function: the caller carries on with the document unchanged. ASSERT macros also require the void
// return type.
void replace(std::string& a_document, std::string const& a_from, std::string const& a_to) {
    std::size_t const position = a_document.find(a_from);
    ASSERT_NE(position, std::string::npos) << a_from;
    a_document.replace(position, a_from.size(), a_to);
}

class ResponseArchiveBadDocument : public ::testing::TestWithParam<BadDocument> {};

TEST_P(ResponseArchiveBadDocument, IsRefusedWithAClearError) {
    std::string document = readFile(DATA_DIR + "golden.response.xml");
    GetParam().spoil(document);
    std::string const path = std::string("bad-") + GetParam().name + ".response.xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path, std::ios::binary) << document;
    // Stays empty if loading succeeds, which the assertion after the clean-up reports as a
    // failure.
    std::string text;
    try {
        loadFile(path);
    } catch (std::exception const& e) {
        text = e.what();
    }
    // Removed before the first assertion, so a failing case leaves no file behind.
    std::remove(path.c_str());
    ASSERT_FALSE(text.empty()) << "loaded";
    if (GetParam().namesFile) {
        EXPECT_NE(text.find("'" + path + "'"), std::string::npos) << text;
    }
    EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
}

// The expected lines and columns are positions in the golden document, so adding or removing lines
// there means updating them here. The truncated case ends where <setupIntervals began, which is
// the position its message gives. The type values 7 and -1 are the nearest ones outside the
// accepted range 0 to 6. The final lambda turns each row's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseArchiveBadDocument,
    ::testing::Values(
        BadDocument{"Truncated", [](std::string& d) { d.resize(d.find("<setupIntervals")); },
                    "line 108, column 2: the document ends inside <Response> of line 4", true},
        BadDocument{"WrongElement",
                    [](std::string& d) {
                        // Both tags are renamed so the document stays well formed. With the
                        // opening tag alone, the error could be about mismatched tags rather than
                        // the unexpected name.
                        replace(d, "<utopiaIndicators>", "<utopia>");
                        replace(d, "</utopiaIndicators>", "</utopia>");
                    },
                    "expected <utopiaIndicators>, found <utopia>", true},
        BadDocument{"TypeBeyondEnumeration", [](std::string& d) { replace(d, "<type>5</type>", "<type>7</type>"); },
                    "line 5, column 2: Invalid value 7 of element 'type': expected 0 to 6", true},
        BadDocument{"NegativeType", [](std::string& d) { replace(d, "<type>5</type>", "<type>-1</type>"); },
                    "line 5, column 2: Invalid value -1 of element 'type': expected 0 to 6", true},
        BadDocument{"UnreadableNumber",
                    [](std::string& d) { replace(d, "<originalIndex>2</originalIndex>", "<originalIndex>two</originalIndex>"); },
                    "line 66, column 21: expected a whole number from 0 to 4294967295 in <originalIndex>, found 'two'",
                    true}),
    [](::testing::TestParamInfo<BadDocument> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace scheduler::test
