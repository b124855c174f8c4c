/*
 * Tests the reader for job shop instances in text form: a header line, a line of counts, a block
 * of processing times and a block of machine numbers, with one line per job in each block. The
 * instance helper assembles such a text from its variable parts, so that tests can damage one part
 * and leave the rest intact. Several instances may follow each other in one input and give one
 * request each. Line numbers in the expected messages count from the start of the input.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/LineParser.h"
#include "importer/TaillardImporter.h"

namespace importer::test {
namespace {

// Has to be defined before SMALL, whose initializer calls instance and reads this string; objects
// in one source file are initialized in order of definition.
std::string const HEADER = "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound";

// No line feed is added after a_times or a_machines, so callers supply their own. This lets a test
// leave out the last one or pass an empty block.
std::string instance(std::string const& a_counts, std::string const& a_times, std::string const& a_machines) {
    return HEADER + "\n" + a_counts + "\nTimes\n" + a_times + "Machines\n" + a_machines;
}

// Two jobs on two machines in eight lines. The leading blanks and the four numbers after the
// counts must not disturb the reader.
std::string const SMALL = instance(" 2 2 1 2 3 4", "5 7\n 3 4\n", "1 2\n 2 1\n");

TEST(TaillardImporter, ReadsTimesAndMachineOrders) {
    TaillardImporter reader;
    std::vector<scheduler::Request> const requests = readText(reader, SMALL);
    ASSERT_EQ(1u, requests.size());
    scheduler::Scenario const& scenario = requests[0].m_scenario;
    ASSERT_EQ(2u, scenario.m_resources.size());
    EXPECT_EQ("Resource 2", scenario.m_resources[1].m_identifier);
    ASSERT_EQ(2u, scenario.m_jobs.size());
    scheduler::Job const& job2 = scenario.m_jobs[1];
    EXPECT_EQ("Job 2", job2.m_identifier);
    ASSERT_EQ(2u, job2.m_operations.size());
    EXPECT_EQ(base::Duration(3), job2.m_operations[0].m_processingDuration);
    // Machine numbers in the file start at 1 and resource indexes at 0, so job 2's line "2 1"
    // becomes resource 1 and then 0.
    EXPECT_EQ(scheduler::ResourceDemand(1, false), job2.m_operations[0].m_resources.at(0));
    // The operations of a job form a chain in file order: the first leads to index 1 and the last
    // has no successor.
    EXPECT_EQ(std::vector<unsigned>{1}, job2.m_operations[0].m_successorOperations);
    EXPECT_EQ(base::Duration(4), job2.m_operations[1].m_processingDuration);
    EXPECT_EQ(scheduler::ResourceDemand(0, false), job2.m_operations[1].m_resources.at(0));
    EXPECT_TRUE(job2.m_operations[1].m_successorOperations.empty());
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), requests[0].m_objectiveFunction.m_makespan);
    EXPECT_NO_THROW(requests[0].assertValid());
}

TEST(TaillardImporter, InstancesBackToBackAndReuseOfTheReader) {
    TaillardImporter reader;
    std::string const second = instance("1 1", "9\n", "1");  // no final line feed
    std::vector<scheduler::Request> const requests = readText(reader, SMALL + second);
    ASSERT_EQ(2u, requests.size());
    // Numbering restarts with each instance; otherwise this job would be "Job 3".
    EXPECT_EQ("Job 1", requests[1].m_scenario.m_jobs.at(0).m_identifier);
    EXPECT_EQ(1u, requests[1].m_scenario.m_resources.size());
    EXPECT_EQ("Resource 1", requests[1].m_scenario.m_resources[0].m_identifier);

    // The same reader object is used again, and the equal result shows that nothing is carried
    // over from the previous call.
    std::vector<scheduler::Request> const again = readText(reader, second);
    ASSERT_EQ(1u, again.size());
    EXPECT_TRUE(again[0] == requests[1]);
}

TEST(TaillardImporter, MoreOrNoTimes) {
    // A times line gives as many operations as it holds values, with a warning
    // when they are not one per machine, told for each such line; a job
    // without times has no operations.
    TaillardImporter reader;
    testSupport::LogCapture records;
    std::vector<scheduler::Request> const requests = readText(reader, instance("2 2", "5 7 8\n\n", "1 2 1\n\n"));
    scheduler::Job const& job1 = requests.at(0).m_scenario.m_jobs.at(0);
    ASSERT_EQ(3u, job1.m_operations.size());
    // The third value of "1 2 1" names machine 1 again, so the extra operation returns to resource
    // 0.
    EXPECT_EQ(0u, job1.m_operations[2].m_resources.at(0).m_resourceIndex);
    EXPECT_TRUE(requests.at(0).m_scenario.m_jobs.at(1).m_operations.empty());
    // Both times lines are reported, the one with too many values and the empty one, since neither
    // holds two.
    EXPECT_EQ((std::vector<std::string>{"warning importer: instance, line 4: 3 processing times for 2 machines, "
                                        "read as 3 operations",
                                        "warning importer: instance, line 5: 0 processing times for 2 machines, "
                                        "read as 0 operations"}),
              records.lines());
}

TEST(TaillardImporter, FewerMachinesThanTimesAreRefused) {
    // The operation left without a machine would be scheduled on none.
    TaillardImporter reader;
    // Job 1 has three times but two machine numbers. Its machine line is the seventh, after the
    // header, the counts, "Times", two times lines and "Machines".
    EXPECT_EQ("Error in line 7: Expected 3 machine numbers, one per processing time of job 1, found 2",
              messageOf<LineParser::Exception>(
                  [&] { readText(reader, instance("2 2", "5 7 9\n3 4\n", "1 2\n2 1\n")); }));
}

// The ".txt" extension is too common to decide by name, so canRead also looks at the first line of
// the file, and these checks need real files from the data directory.
TEST(TaillardImporter, AcceptsOnlyFilesStartingWithTheHeaderLine) {
    TaillardImporter reader;
    EXPECT_EQ("*.txt", reader.getFileFilter());
    EXPECT_EQ(HEADER, TaillardImporter::headerLine());
    EXPECT_TRUE(reader.canRead(dataPath("taillard/two-by-two.txt")));
    EXPECT_TRUE(reader.canRead(dataPath("taillard/crlf.txt")));
    EXPECT_FALSE(reader.canRead(dataPath("taillard/header-with-blank.txt")));
    EXPECT_FALSE(reader.canRead(dataPath("taillard/standard-layout.txt")));
    EXPECT_TRUE(refusesUnopenedFile(reader, dataPath("taillard/missing.txt")));
    EXPECT_FALSE(reader.canRead(dataPath("taillard/two-by-two.TXT")));
}

TEST(TaillardImporter, Errors) {
    std::string const expectedHeader = "Expected: " + HEADER + "\n";
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"", "Error in line 1: " + expectedHeader},
        {SMALL + "\n", "Error in line 9: " + expectedHeader},  // trailing empty line
        {HEADER + " \n", "Error in line 1: " + expectedHeader},
        {instance("2", "", ""), "Error in line 2: Expected the number of jobs and the number of machines"},
        {instance("1 1", "1 2 3\n", "1 1 1 1\n"), "Error in line 6: Too many machines given."},
        {instance("1 2", "1 2\n", "1 3\n"), "Error in line 6: Machine number 3 is out of range 1 to 2"},
        {instance("1 2", "1 x\n", "1 2\n"), "Error in line 4: Expected a number instead of \"x\""},
        {instance("1 2", "1 2\n", "1 2 z\n"), "Error in line 6: Expected a number instead of \"z\""},
        {instance("2 2", "1 2\n", "1 2\n"), "Error in line 5: Expected a number instead of \"Machines\""},
        {instance("1 2", "1 2\n", ""), "Error in line 6: Unexpected end of input"},
        {instance("2 2", "1 2\n3 4\n", "1 2"), "Error in line 8: Unexpected end of input"},
        {HEADER + "\n1 2\nTimez\n", "Error in line 3: Expected: Times\n"},
        {instance("1 4000000000", "1\n", "1\n"),
         "Error in line 2: Number of machines 4000000000 exceeds the limit of 100000"},
    };
    for (auto const& [text, message] : cases) {
        SCOPED_TRACE(text);
        // Each case gets a new reader, so a failure halfway through one text cannot influence the
        // next.
        TaillardImporter reader;
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readText(reader, text); }));
    }
    TaillardImporter reader;
    // A negative time is reported as a duration overflow rather than a LineParser::Exception, so
    // it cannot be a row of the table.
    EXPECT_EQ("Invalid Duration: -3 (line 4: a processing time is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>([&] { readText(reader, instance("1 1", "-3\n", "1\n")); }));
}

}  // namespace
}  // namespace importer::test
