#include <sstream>

#include <gtest/gtest.h>

#include "ResponseFixtures.h"
#include "base/persistence.h"
#include "scheduler/model/Testcase.h"

namespace scheduler::test {
namespace {

TEST(Testcase, DefaultHoldsDefaultRequestAndResponse) {
    Testcase const testcase;
    EXPECT_TRUE(testcase.m_request == Request());
    EXPECT_TRUE(testcase.m_response == Response());
    EXPECT_EQ(Testcase::persistence_getRootName(), "Testcase");
}

TEST(Testcase, HoldsCopiesOfRequestAndResponse) {
    Request request = smallRequest();
    Response response = validResponse();
    Testcase const testcase(request, response);
    request.m_identifier = "changed";
    response.m_jobs.clear();
    EXPECT_TRUE(testcase.m_request == smallRequest());
    EXPECT_TRUE(testcase.m_response == validResponse());
}

TEST(Testcase, RoundTripKeepsRequestAndResponse) {
    Testcase const original(smallRequest(), validResponse());
    std::stringstream document;
    base::persistence::saveToStream(original, document);
    EXPECT_NE(document.str().find("<Testcase class_id=\"0\" tracking_level=\"0\" version=\"2\">"), std::string::npos);

    Testcase loaded;
    base::persistence::loadFromStream(document, loaded);
    EXPECT_TRUE(loaded.m_request == original.m_request);
    EXPECT_TRUE(loaded.m_response == original.m_response);
    EXPECT_EQ(loaded.m_response.m_utopiaIndicators, original.m_response.m_utopiaIndicators);
    EXPECT_EQ(loaded.m_response.m_statistics.m_elapsedSeconds, original.m_response.m_statistics.m_elapsedSeconds);
}

}  // namespace
}  // namespace scheduler::test
