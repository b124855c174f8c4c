/*
 * Tests how a Response is written to an XML file and what can be read back from it. Hand-built
 * responses go through write into a temporary directory. The resulting text is compared with a
 * stored golden file, searched for fixed fragments, or cut down to the scheduler request embedded
 * in it, which is loaded again and compared with the one written. The last tests also count the
 * directory's entries, because a failed write must name its target and leave nothing extra behind,
 * and a successful one must replace what was there.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "base/archive/persistence.h"
#include "zqAdapter/write.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace {

fs::path const responseDir = fs::path(TEST_DATA_DIR) / "response";

using zqTest::TemporaryDirectory;
using zqTest::contentOf;

scheduler::Request smallRequest() {
    scheduler::Request request;
    scheduler::Job job;
    // A writer or reader that trims or collapses blanks would turn this identifier into "L 1", and
    // the comparisons would show it.
    job.m_identifier = " L  1";
    job.m_operations.resize(1);
    job.m_operations[0].m_processingDuration = base::Duration(60);
    job.m_operations[0].m_resources.emplace_back(0, false);
    request.m_scenario.m_jobs.push_back(job);
    scheduler::Resource resource;
    resource.m_identifier = "T";
    request.m_scenario.m_resources.push_back(resource);
    return request;
}

Response handBuiltResponse() {
    Response response;
    response.m_computationDateTime = "2017-03-01T16:00:00.000+01:00";
    OutputLotRouteStep first;
    first.m_lotID = "L1";
    first.m_routeStepID = "S10";
    first.m_toolID = "T";
    first.m_startDateTime = DateTime(base::PointInTime(0));
    first.m_endDateTime = DateTime(base::PointInTime(1488377100));
    // The copy keeps step S10 and tool T, so only the fields set below differ. The second record
    // starts at 1488377100, where the first ends, and its end 3600 seconds later is also the
    // makespan.
    OutputLotRouteStep second = first;
    second.m_lotID = "L2";
    second.m_startDateTime = DateTime(base::PointInTime(1488377100));
    second.m_endDateTime = DateTime(base::PointInTime(1488380700));
    response.m_outputLotRouteSteps = {first, second};
    response.m_indicators.m_makespan = base::PointInTime(1488380700);
    response.m_statistics.m_nmbConstructedSolutions = 1;
    response.m_statistics.m_nmbEvaluatedMoves = 12;
    response.m_statistics.m_completedComputation = true;
    response.m_schedulerRequest = smallRequest();
    return response;
}

// The zone is fixed at one hour ahead of UTC without daylight saving, so text made from points in
// time does not depend on the machine. It has to be in force before write runs.
TEST(ZqResponseFile, GoldenFile) {
    ::testSupport::ScopedTimeZone const zone("CET-1");
    TemporaryDirectory const directory;
    fs::path const file = directory.path() / "golden.ZQResponse.xml";
    write(handBuiltResponse(), file);
    std::string const written = contentOf(file);
    // With the variable set, even to an empty value, the golden file is replaced before the
    // comparison below, which then compares the new output with its own copy. Only a run without
    // the variable tests against the stored text.
    if (std::getenv("ZQ_WRITE_GOLDEN") != nullptr) {
        fs::copy_file(file, responseDir / "golden.ZQResponse.xml", fs::copy_option::overwrite_if_exists);
    }
    EXPECT_EQ(contentOf(responseDir / "golden.ZQResponse.xml"), written);
}

// Texts the XML writer must escape or may drop: blanks only, markup characters,
// tabs, UTF-8, empty texts, in attributes and in the stored request.
TEST(ZqResponseFile, GoldenFileOfAwkwardTexts) {
    ::testSupport::ScopedTimeZone const zone("CET-1");
    Response response = handBuiltResponse();
    response.m_outputLotRouteSteps[0].m_lotID = "   ";
    response.m_outputLotRouteSteps[0].m_toolID = "";
    response.m_outputLotRouteSteps[1].m_lotID = "<L&2> \"q\" 'a'";
    response.m_outputLotRouteSteps[1].m_routeStepID = "\tS\u00e9 ";
    scheduler::Scenario& scenario = response.m_schedulerRequest.m_scenario;
    // Both copies are taken before any identifier is changed, so the three jobs differ in their
    // identifiers alone.
    scenario.m_jobs.push_back(scenario.m_jobs[0]);
    scenario.m_jobs.push_back(scenario.m_jobs[0]);
    scenario.m_jobs[0].m_identifier = "  ";
    scenario.m_jobs[1].m_identifier = " a<b & \"c\"\t'd' ";
    scenario.m_jobs[2].m_identifier = "\n x \r\n";
    scenario.m_resources[0].m_identifier = "";
    // This text already looks escaped. If its ampersands were written as they are, it would read
    // back as one ampersand and two blanks.
    response.m_schedulerRequest.m_identifier = "&amp; &#32;";
    TemporaryDirectory const directory;
    fs::path const file = directory.path() / "awkward.ZQResponse.xml";
    write(response, file);
    if (std::getenv("ZQ_WRITE_GOLDEN") != nullptr) {
        fs::copy_file(file, responseDir / "awkward.ZQResponse.xml", fs::copy_option::overwrite_if_exists);
    }
    EXPECT_EQ(contentOf(responseDir / "awkward.ZQResponse.xml"), contentOf(file));
}

}  // namespace

namespace {

// The stored request of a response file, saved alone as a request document.
scheduler::Request embeddedRequest(std::string const& a_file) {
    // The request is cut out from its start tag to the end of its end tag; 22 is the length of
    // "</boost_serialization>". The two prolog lines in front make the piece a document of its
    // own. If the start tag is not found, the check below reports it and substr then throws
    // std::out_of_range.
    std::size_t const begin = a_file.find("<boost_serialization");
    std::size_t const end = a_file.find("</boost_serialization>");
    EXPECT_NE(std::string::npos, begin);
    EXPECT_NE(std::string::npos, end);
    std::istringstream document("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                "<!DOCTYPE boost_serialization>\n" +
                                a_file.substr(begin, end + 22 - begin) + "\n");
    scheduler::Request request;
    base::persistence::loadFromStream(document, request);
    return request;
}

TEST(ZqResponseFile, EmbeddedRequestKeepsTextsExactly) {
    TemporaryDirectory const directory;
    Response response = handBuiltResponse();
    response.m_schedulerRequest.m_scenario.m_jobs[0].m_identifier = " L  1 ";
    response.m_schedulerRequest.m_scenario.m_resources[0].m_identifier = "";
    response.m_schedulerRequest.m_scenario.m_jobs.push_back(response.m_schedulerRequest.m_scenario.m_jobs[0]);
    response.m_schedulerRequest.m_scenario.m_jobs[1].m_identifier = "a<b & \"c\"\t";
    fs::path const file = directory.path() / "r.ZQResponse.xml";
    write(response, file);
    std::string const text = contentOf(file);
    // The archive reader needs empty texts as start and end tag.
    EXPECT_NE(std::string::npos, text.find("<identifier></identifier>"));
    // The short form must not occur for any identifier in the file, neither for the empty resource
    // name nor for the request's own identifier, which is never set.
    EXPECT_EQ(std::string::npos, text.find("<identifier/>"));
    scheduler::Request const loaded = embeddedRequest(text);
    EXPECT_EQ("", loaded.m_identifier);
    EXPECT_EQ(" L  1 ", loaded.m_scenario.m_jobs.at(0).m_identifier);
    EXPECT_EQ("a<b & \"c\"\t", loaded.m_scenario.m_jobs.at(1).m_identifier);
    EXPECT_TRUE(loaded.m_scenario == response.m_schedulerRequest.m_scenario);
    EXPECT_TRUE(loaded == response.m_schedulerRequest);
}

TEST(ZqResponseFile, EmptyResponse) {
    TemporaryDirectory const directory;
    fs::path const file = directory.path() / "empty.ZQResponse.xml";
    write(Response(), file);
    std::string const text = contentOf(file);
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZQResponse>\n    <ComputationDateTime/>\n"));
    EXPECT_NE(std::string::npos, text.find("\n    <OutputLotRouteStepList/>\n"));
    // The blank after the name matters: it matches a record with attributes but not the
    // "OutputLotRouteStepList" element, which is present even when empty.
    EXPECT_EQ(std::string::npos, text.find("OutputLotRouteStep "));
    EXPECT_TRUE(embeddedRequest(text) == scheduler::Request());
}

TEST(ZqResponseFile, FailureNamesTheFileAndLeavesNothing) {
    TemporaryDirectory const directory;
    // The parent directory does not exist. The count of 0 entries below also shows that write does
    // not create it.
    fs::path const missing = directory.path() / "missing" / "r.ZQResponse.xml";
    try {
        write(handBuiltResponse(), missing);
        FAIL();
    } catch (base::Exception const& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(missing.string())) << error.what();
    }
    EXPECT_EQ(0u, directory.nmbEntries());

    // Here the target path is taken by a directory. The one entry counted afterwards is that
    // directory, so no helper file stays beside it.
    fs::path const occupied = directory.path() / "dir.ZQResponse.xml";
    fs::create_directory(occupied);
    try {
        write(handBuiltResponse(), occupied);
        FAIL();
    } catch (base::Exception const& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(occupied.string())) << error.what();
    }
    EXPECT_EQ(1u, directory.nmbEntries());
    EXPECT_TRUE(fs::is_directory(occupied));
}

TEST(ZqResponseFile, ReplacesAnExistingFileWhole) {
    TemporaryDirectory const directory;
    fs::path const file = directory.path() / "r.ZQResponse.xml";
    // The temporary stream is closed at the end of this statement, so "old" is on disk before
    // write opens the path.
    std::ofstream(file.string()) << "old";
    write(Response(), file);
    EXPECT_EQ(0u, contentOf(file).find("<?xml"));
    EXPECT_EQ(1u, directory.nmbEntries());
}

}  // namespace
