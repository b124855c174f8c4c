/*
 * Checks that a test case survives being saved and loaded, and that a stored version 1 document
 * still loads. The expected values are built in code from defaults and the shared fixtures, then
 * compared with what was read.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ResponseFixtures.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Testcase.h"

namespace scheduler::test {
namespace {

TEST(Testcase, DefaultHoldsDefaultRequestAndResponse) {
    Testcase const testcase;
    EXPECT_TRUE(testcase.m_request == Request());
    EXPECT_TRUE(testcase.m_response == Response());
    EXPECT_EQ(Testcase::persistence_getRootName(), "Testcase");
}

// What a test case stores is the request and the response it was made of.
TEST(Testcase, RoundTripKeepsRequestAndResponse) {
    Testcase const original(smallRequest(), validResponse());
    std::stringstream document;
    base::persistence::saveToStream(original, document);
    // str() copies the text and leaves the read position alone, so the load below still starts at
    // the top of the document.
    EXPECT_NE(document.str().find("<Testcase class_id=\"0\" tracking_level=\"0\" version=\"2\">"), std::string::npos);

    Testcase loaded;
    base::persistence::loadFromStream(document, loaded);
    EXPECT_TRUE(loaded.m_request == smallRequest());
    EXPECT_TRUE(loaded.m_response == validResponse());
    // These two members are compared on their own, so the check does not depend on whether the
    // equality of Response looks at them.
    EXPECT_EQ(loaded.m_response.m_utopiaIndicators, validResponse().m_utopiaIndicators);
    EXPECT_EQ(loaded.m_response.m_statistics.m_elapsedSeconds, validResponse().m_statistics.m_elapsedSeconds);
}

// Testcase 1 with statistics 2, scheduled job 0 and target satisfaction 0:
// every version holds the same elements.
TEST(Testcase, ReadsVersion1) {
    std::string const source = __FILE__;
    // Keeps the source path up to its last slash: "a/model/TestcaseTest.cpp" gives
    // "a/model/data/response/version1.testcase.xml". Without a slash npos + 1 wraps to 0 and the
    // path is relative. The data file must therefore be reachable at run time from the path used
    // at compile time.
    std::string const path = source.substr(0, source.find_last_of('/') + 1) + "data/response/version1.testcase.xml";
    Testcase loaded;
    base::persistence::loadFromFile(std::wstring(path.begin(), path.end()), loaded);

    // Only the members set here differ from the defaults; the rest of the loaded request has to
    // equal a default one.
    Request request;
    request.m_identifier = "tiny";
    request.m_scenario.m_resources.resize(1);
    request.m_scenario.m_jobs.push_back(job("J", {operation(10, {demand(0)}, {})}));
    request.m_scenario.m_targetDemand.m_targets.resize(1);
    EXPECT_TRUE(loaded.m_request == request);

    Response response;
    response.m_type = ResponseType::Final;
    response.m_indicators.m_makespan = base::PointInTime(10);
    response.m_statistics.m_nmbConstructedSolutions = 1;
    response.m_statistics.m_completedComputation = true;
    response.m_jobs.push_back(scheduledJob({scheduled(0, 0, 10)}));
    TargetSatisfaction satisfaction;
    satisfaction.m_scheduledVolume = 0.5;
    satisfaction.m_completionRate = 0.5;
    response.m_targetSatisfactions.push_back(satisfaction);
    EXPECT_TRUE(loaded.m_response == response);
    EXPECT_EQ(loaded.m_response.m_utopiaIndicators.m_makespan, base::PointInTime(10));
}

}  // namespace
}  // namespace scheduler::test
