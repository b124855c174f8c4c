/*
 * Checks the importer that loads one serialized request from a stream: which names it accepts, a
 * round trip through base::persistence, and failure on foreign content, read directly and through
 * the Collection singleton.
 */
#include <sstream>
#include <string>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/archive/persistence.h"
#include "importer/Collection.h"
#include "importer/RequestImporter.h"

namespace importer::test {
namespace {

TEST(RequestImporter, AcceptsOnlyTheExactDoubleExtension) {
    RequestImporter reader;
    EXPECT_EQ("*.request.xml", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead("a/run7.request.xml"));
    for (char const* name : {"a/run7.xml", "a/run7.requests.xml", "a/run7.request.XML", "a/run7.Request.xml",
                             "a/run7.request"}) {
        EXPECT_FALSE(reader.canRead(name)) << name;
    }
}

TEST(RequestImporter, ReturnsTheStoredRequestUnchanged) {
    scheduler::Request stored;
    stored.m_scenario.m_resources.resize(2);
    stored.m_scenario.m_jobs.resize(1);
    stored.m_scenario.m_jobs[0].m_operations.resize(1);
    stored.m_scenario.m_jobs[0].m_operations[0].m_resources.emplace_back(1, false);
    stored.m_scenario.m_jobs[0].m_operations[0].m_processingDuration = base::Duration(42);
    std::ostringstream document;
    base::persistence::saveToStream(stored, document);

    RequestImporter reader;
    std::vector<scheduler::Request> const requests = readText(reader, document.str(), "ignored");
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(stored == requests[0]);
    // readText gets the name "ignored", yet the identifier stays empty, as it was stored: the
    // importer must not put the stream's name into the request.
    EXPECT_TRUE(requests[0].m_identifier.empty());
}

TEST(RequestImporter, ContentThatIsNoRequestFailsWhenRead) {
    RequestImporter reader;
    EXPECT_ANY_THROW(readText(reader, "1 2 3\n"));

    // The capture has to exist before getRequests runs, or the error record written during the
    // failing call would be missed.
    testSupport::LogCapture records;
    boost::filesystem::path const path = dataPath("registry/not-a-request.request.xml");
    EXPECT_ANY_THROW(Collection::instance().getRequests(path));
    std::vector<std::string> const lines = records.lines();
    // back() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("error importer: Error while reading " + path.string(), lines.back());
}

}  // namespace
}  // namespace importer::test
