/*
 * Feeds short instance texts to UzsoyImporter and compares the request it builds, or the message
 * it throws, with values worked out by hand. A text holds three counts, one record of six values
 * per operation and then setup triples up to the end. Values may share a line or spread over
 * several, so line breaks matter for the line number in an error and not for the result.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/LineParser.h"
#include "importer/UzsoyImporter.h"

namespace importer::test {
namespace {

// Vectors compare element by element, so the pairs have to stand in the order in which the
// importer stores the constraints of a family.
std::vector<scheduler::SetupConstraint> constraints(std::vector<std::pair<unsigned, int>> const& a_values) {
    std::vector<scheduler::SetupConstraint> result;
    for (auto const& [preceding, seconds] : a_values) {
        result.emplace_back(preceding, base::Duration(seconds));
    }
    return result;
}

TEST(UzsoyImporter, RecordsFamiliesAndSetups) {
    // A triple names the preceding family, the following family and the seconds, and is stored
    // with the following one: "2 1 4" becomes {2, 4} in family 1. The fifth line holds two
    // triples, "0 2 5" and "1 2 3", which both end up in family 2.
    scheduler::Request const request = readOne<UzsoyImporter>("2 2 1\n1 1 0 10 50 1\n2 2 0 20 60 1\n0 1 5\n0 2 5 1 2 3\n2 1 4\n");
    scheduler::Scenario const& scenario = request.m_scenario;
    ASSERT_EQ(1u, scenario.m_resources.size());
    EXPECT_EQ("Resource 1", scenario.m_resources[0].m_identifier);
    EXPECT_EQ(0u, scenario.m_resources[0].m_initialSetupFamilyIndex.value());
    ASSERT_EQ(2u, scenario.m_jobs.size());
    scheduler::Job const& job2 = scenario.m_jobs[1];
    EXPECT_EQ("Job 2", job2.m_identifier);
    EXPECT_EQ(base::PointInTime(60), job2.m_dueDate.value());
    ASSERT_EQ(1u, job2.m_operations.size());
    EXPECT_EQ(base::Duration(20), job2.m_operations[0].m_processingDuration);
    // Machine 1 of the text is resource index 0, while family 2 keeps its number, since 0 is the
    // initial family of the resource.
    scheduler::ResourceDemand demand(0, false);
    demand.m_setupFamilyIndex = 2u;
    EXPECT_EQ(demand, job2.m_operations[0].m_resources.at(0));

    ASSERT_EQ(3u, scenario.m_setupFamilies.size());
    EXPECT_TRUE(scenario.m_setupFamilies[0].m_setupConstraints.empty());
    EXPECT_EQ(constraints({{0, 5}, {2, 4}}), scenario.m_setupFamilies[1].m_setupConstraints);
    EXPECT_EQ(constraints({{0, 5}, {1, 3}}), scenario.m_setupFamilies[2].m_setupConstraints);
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_maximumLateness);
    EXPECT_FALSE(request.m_objectiveFunction.m_makespan.isEnabled());
}

TEST(UzsoyImporter, ChainsRecordsOfOneJobAndDropsMachineZero) {
    // The second record has machine 0 and leaves no operation, so the first is followed directly
    // by the third. The due date stays 50, neither 10 from the dropped record nor 70 from the
    // last.
    scheduler::Request const request = readOne<UzsoyImporter>("3 1 1 1 1 0 10 50 1 0 1 0 99 10 0 1 1 0 20 70 1");
    scheduler::Job const& job = request.m_scenario.m_jobs.at(0);
    ASSERT_EQ(2u, job.m_operations.size());
    EXPECT_EQ(std::vector<unsigned>{1}, job.m_operations[0].m_successorOperations);
    EXPECT_TRUE(job.m_operations[1].m_successorOperations.empty());
    EXPECT_EQ(base::PointInTime(50), job.m_dueDate.value());
    // One more than the 3 operations of the header, although a record was dropped.
    EXPECT_EQ(4u, request.m_scenario.m_setupFamilies.size());
    for (scheduler::SetupFamily const& family : request.m_scenario.m_setupFamilies) {
        EXPECT_TRUE(family.m_setupConstraints.empty());
    }
}

TEST(UzsoyImporter, TrailingTextAfterTheLastTripleIsIgnored) {
    scheduler::Request const request = readOne<UzsoyImporter>("1 1 1\n1 1 0 10 50 1\n0 1 5\n0 1\n");
    EXPECT_EQ(constraints({{0, 5}}), request.m_scenario.m_setupFamilies.at(1).m_setupConstraints);
}

TEST(UzsoyImporter, AcceptsExtensionExactly) {
    UzsoyImporter reader;
    EXPECT_EQ("*.sch", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead("x/y.sch"));
    EXPECT_FALSE(reader.canRead("x/y.SCH"));
}

TEST(UzsoyImporter, Errors) {
    // The line is the last one reached, hence 0 for an empty text. Too many jobs are refused at
    // the header, but 4000000000 operations fail at the missing record 2.
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"", "Error in line 0: Expected the number of operations, jobs and machines"},
        {"2 2\n", "Error in line 1: Expected the number of operations, jobs and machines"},
        {"2 1 1\n1 1 0 10 50 1\n", "Error in line 2: Expected a value of operation record 2"},
        {"1 1 1\n1 1 0 x 50 1\n", "Error in line 2: Expected a value of operation record 1"},
        {"1 1 1\n1 2 0 10 50 1\n", "Error in line 2: Job number 2 is out of range 1 to 1"},
        {"1 1 1\n1 1 0 10 50 2\n", "Error in line 2: Machine number 2 is out of range 1 to 1"},
        {"1 1 1\n2 1 0 10 50 1\n", "Error in line 2: Family 2 is out of range 0 to 1"},
        {"1 1 1\n1 1 0 10 50 1\n0 2 5\n", "Error in line 3: Family 2 is out of range 0 to 1"},
        {"1 1 1\n1 1 0 10 50 1\n3 1 5\n", "Error in line 3: Family 3 is out of range 0 to 1"},
        {"1 4000000000 1\n1 1 0 10 50 1\n",
         "Error in line 1: Number of jobs 4000000000 exceeds the limit of 100000"},
        {"4000000000 1 1\n1 1 0 10 50 1\n", "Error in line 2: Expected a value of operation record 2"},
    };
    for (auto const& [text, message] : cases) {
        SCOPED_TRACE(text);
        UzsoyImporter reader;
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readText(reader, text); }));
    }
    // This failure has another exception type than the cases above, so it can't stand in their
    // table.
    UzsoyImporter reader;
    EXPECT_EQ("Invalid Duration: -4 (line 3: a setup duration is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [&] { readText(reader, "1 1 1\n1 1 0 10 50 1\n0 1 -4\n"); }));
}

}  // namespace
}  // namespace importer::test
