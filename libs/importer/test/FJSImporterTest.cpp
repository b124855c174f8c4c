/*
 * Feeds short instance texts to FJSImporter and checks either the request that comes out or the
 * exact message of the exception. Apart from the failed stream, texts go through readOne, which
 * also demands exactly one request, or through readText; both wrap the string in a stream, so no
 * file is needed. The importer turns a job into a graph in which operations without resources, the
 * separators, enclose the alternatives of a step. successorsOf extracts that graph so that a test
 * can compare it as one value. The tests share no state, and the error cases get a new reader
 * each.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/FJSImporter.h"
#include "importer/LineParser.h"

namespace importer::test {
namespace {

using Successors = std::vector<std::vector<unsigned>>;

// Position i of the result holds the successor indices of operation i, so an empty inner list
// marks an operation that nothing follows. Comparing the whole list also pins the number of
// operations, which is why the tests need no separate size check before they index into
// m_operations.
Successors successorsOf(scheduler::Job const& a_job) {
    Successors result;
    for (scheduler::Operation const& operation : a_job.m_operations) {
        result.push_back(operation.m_successorOperations);
    }
    return result;
}

TEST(FJSImporter, AlternativesBecomeParallelChains) {
    // The header gives 2 jobs and 2 machines. The first job line reads as 1 operation with 2
    // alternatives: machine 1 for 5 and machine 2 for 7. The second reads as 1 operation with 1
    // alternative: machine 2 for 3.
    scheduler::Request const request = readOne<FJSImporter>("2 2\n1 2 1 5 2 7\n1 1 2 3\n");
    scheduler::Scenario const& scenario = request.m_scenario;
    ASSERT_EQ(2u, scenario.m_resources.size());
    EXPECT_EQ("Resource 2", scenario.m_resources[1].m_identifier);
    ASSERT_EQ(2u, scenario.m_jobs.size());

    scheduler::Job const& job1 = scenario.m_jobs[0];
    EXPECT_EQ("Job 1", job1.m_identifier);
    // Separator 0 opens the step and leads to both alternatives, 1 and 2, which meet again in
    // separator 3. Machine numbers count from 1 in the text but from 0 in the demands, so machine
    // 1 becomes resource 0.
    EXPECT_EQ((Successors{{1, 2}, {3}, {3}, {}}), successorsOf(job1));
    EXPECT_EQ(base::Duration(5), job1.m_operations[1].m_processingDuration);
    EXPECT_EQ(scheduler::ResourceDemand(0, false), job1.m_operations[1].m_resources.at(0));
    EXPECT_EQ(base::Duration(7), job1.m_operations[2].m_processingDuration);
    EXPECT_EQ(scheduler::ResourceDemand(1, false), job1.m_operations[2].m_resources.at(0));
    EXPECT_TRUE(job1.m_operations[0].m_resources.empty());
    EXPECT_FALSE(job1.m_dueDate);

    scheduler::Job const& job2 = scenario.m_jobs[1];
    EXPECT_EQ("Job 2", job2.m_identifier);
    EXPECT_EQ((Successors{{1}, {2}, {}}), successorsOf(job2));
    EXPECT_EQ(scheduler::ResourceDemand(1, false), job2.m_operations[1].m_resources.at(0));

    // Without a due date in the text the makespan is the objective and tardiness stays disabled.
    // The next test covers the opposite choice.
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_makespan);
    EXPECT_FALSE(request.m_objectiveFunction.m_totalWeightedTardiness.isEnabled());
    EXPECT_TRUE(request.m_identifier.empty());
    EXPECT_NO_THROW(request.assertValid());
}

TEST(FJSImporter, OptionalReleaseDueDateAndWeight) {
    // After the alternatives a job line may go on with release date, due date and weight, here 0,
    // 100 and 2. The second job leaves them out, which shows that they are optional per job and
    // not per file.
    scheduler::Request const withDueDate = readOne<FJSImporter>("2 2\n1 2 1 5 2 7 0 100 2\n1 1 2 3\n");
    scheduler::Job const& job = withDueDate.m_scenario.m_jobs[0];
    EXPECT_EQ(base::PointInTime(0), job.m_releaseDate);
    EXPECT_EQ(base::PointInTime(100), job.m_dueDate.value());
    EXPECT_EQ(2.0, job.m_weight);
    EXPECT_FALSE(withDueDate.m_scenario.m_jobs[1].m_dueDate);
    // A due date on one of the two jobs is enough to replace the makespan by the weighted
    // tardiness for the whole request.
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), withDueDate.m_objectiveFunction.m_totalWeightedTardiness);
    EXPECT_FALSE(withDueDate.m_objectiveFunction.m_makespan.isEnabled());

    // The trailing values fill up from the left, so a single 10 is the release date. The weight
    // then keeps its default of 1.0, and without a due date the objective remains the makespan.
    scheduler::Request const releaseOnly = readOne<FJSImporter>("1 2\n1 2 1 5 2 7 10\n");
    EXPECT_EQ(base::PointInTime(10), releaseOnly.m_scenario.m_jobs[0].m_releaseDate);
    EXPECT_FALSE(releaseOnly.m_scenario.m_jobs[0].m_dueDate);
    EXPECT_EQ(1.0, releaseOnly.m_scenario.m_jobs[0].m_weight);
    EXPECT_TRUE(releaseOnly.m_objectiveFunction.m_makespan.isEnabled());
}

TEST(FJSImporter, EmptyJobsAndOperations) {
    // The first job has 0 operations and still gets its opening separator, hence one operation
    // without successors. The second has two: one with 0 alternatives, then one with machine 1 for
    // 4. Its indices are opening separator 0, separator 1, alternative 2 and separator 3.
    scheduler::Request const request = readOne<FJSImporter>("2 1\n0\n2 0 1 1 4\n");
    EXPECT_EQ((Successors{{}}), successorsOf(request.m_scenario.m_jobs[0]));
    // An operation without alternatives contributes only its closing separator.
    EXPECT_EQ((Successors{{1}, {2}, {3}, {}}), successorsOf(request.m_scenario.m_jobs[1]));

    // With 0 jobs the input may end after the header, and the three machines are still created.
    scheduler::Request const noJobs = readOne<FJSImporter>("0 3\n");
    EXPECT_TRUE(noJobs.m_scenario.m_jobs.empty());
    EXPECT_EQ(3u, noJobs.m_scenario.m_resources.size());
}

TEST(FJSImporter, HeaderExtrasAndCarriageReturnsAreIgnored) {
    // The third header value is skipped, even though it is no integer. Runs of blanks count as one
    // gap, and the blanks and carriage return after the last value must not be taken for the
    // unexpected text that the error cases refuse.
    scheduler::Request const request = readOne<FJSImporter>("1  2  1.15\r\n1   1   2   9  \r\n");
    EXPECT_EQ(base::Duration(9), request.m_scenario.m_jobs[0].m_operations[1].m_processingDuration);
    EXPECT_EQ(2u, request.m_scenario.m_resources.size());
}

TEST(FJSImporter, AcceptsExtensionExactly) {
    FJSImporter reader;
    EXPECT_EQ("*.fjs", reader.getFileFilter());
    // No file is created for these paths, so the decision must come from the name alone, with
    // upper and lower case kept apart.
    EXPECT_TRUE(reader.canRead("dir/mk01.fjs"));
    EXPECT_FALSE(reader.canRead("dir/mk01.FJS"));
    EXPECT_FALSE(reader.canRead("dir/mk01.fjs.txt"));
}

TEST(FJSImporter, Errors) {
    // 4000000000 still fits the range of 0 to 4294967295 that counts are checked against, so it
    // gets past that check and has to be stopped by the separate limit on machines.
    std::string const hugeMachines = "1 4000000000\n1 1 1 5\n";
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"", "Error in line 1: Excpected value"},
        {"2\n", "Error in line 1: Excpected value"},
        {"x 2\n", "Error in line 1: Excpected value"},
        {"2 2\n1 1 1 5\n", "Error in line 3: Excpected value"},
        {"2 2\n1 1 1 5", "Error in line 3: Excpected value"},  // the last line is not read twice
        {"2 2\n1 1 1 5\n\n", "Error in line 3: Excpected value"},
        {"1 2\n2 1 1 5\n", "Error in line 2: Excpected value"},
        {"1 2\n1 1 1 x\n", "Error in line 2: Excpected value"},
        {"1 2\n1 1 3 5\n", "Error in line 2: Machine number 3 is out of range 1 to 2"},
        {"1 2\n1 1 0 5\n", "Error in line 2: Machine number 0 is out of range 1 to 2"},
        {"-1 2\n", "Error in line 1: Value -1 is out of range 0 to 4294967295"},
        {"1 2\n1 -1 1 5\n", "Error in line 2: Value -1 is out of range 0 to 4294967295"},
        // Corrupt counts end at the input instead of sizing lists.
        {"4000000000 2\n1 1 1 5\n", "Error in line 3: Excpected value"},
        {"1 2\n4000000000 1 1 5\n", "Error in line 2: Excpected value"},
        {"1 2\n1 4000000000 1 5\n", "Error in line 2: Excpected value"},
        {hugeMachines, "Error in line 1: Number of machines 4000000000 exceeds the limit of 100000"},
        // Values the model refuses and text after the values are errors of their line.
        {"1 2\n1 1 1 5 -3\n", "Error in line 2: Release date -3 is negative"},
        {"1 2\n1 1 1 5 0 9999999999\n", "Error in line 2: Value 9999999999 is out of range -2147483648 to 2147483647"},
        {"1 2\n1 1 1 5 x\n", "Error in line 2: Unexpected text after the job's values: 'x'"},
        {"1 2\n1 1 1 5 0 100 2 extra text\n", "Error in line 2: Unexpected text after the job's values: 'extra text'"},
        {"1 2\n1 1 1 5 0 100 2 7\n", "Error in line 2: Unexpected text after the job's values: '7'"},
        {"1 2\n1 1 1 5 12abc\n", "Error in line 2: Unexpected text after the job's values: 'abc'"},
    };
    for (auto const& [text, message] : cases) {
        SCOPED_TRACE(text);
        FJSImporter reader;
        // messageOf fails the test for an exception of another type, so this checks the type as
        // well as the text.
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readText(reader, text); }));
    }
}

TEST(FJSImporter, MachinesBeyondTheFileSizeAreValid) {
    // 200 machines, one of them used: the count is not bounded by the file's size.
    FJSImporter reader;
    std::vector<scheduler::Request> const requests = readText(reader, "1 200\n1 1 150 10\n");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(200u, requests[0].m_scenario.m_resources.size());
    // Operation 0 is the opening separator, so the alternative sits at index 1. Machine 150 of the
    // text becomes resource index 149.
    EXPECT_EQ(149u, requests[0].m_scenario.m_jobs.at(0).m_operations.at(1).m_resources.at(0).m_resourceIndex);
    EXPECT_NO_THROW(requests[0].assertValid());
    // 100001 is the smallest count above the limit, so this pins the boundary from above.
    EXPECT_EQ("Error in line 1: Number of machines 100001 exceeds the limit of 100000",
              messageOf<LineParser::Exception>([&] { readText(reader, "1 100001\n1 1 1 10\n"); }));
}

TEST(FJSImporter, NegativeProcessingTimeIsAnInvalidDuration) {
    FJSImporter reader;
    // Negative durations surface as the exception of Duration and not as that of LineParser, so a
    // caller that catches LineParser::Exception by type must not expect them there. The message
    // still carries the line number.
    EXPECT_EQ("Invalid Duration: -5 (line 2: a processing time is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>([&] { readText(reader, "1 2\n1 1 1 -5\n"); }));
}

TEST(FJSImporter, FailedStreamIsAnError) {
    FJSImporter reader;
    // The text itself is valid, so the error can come only from the state of the stream. The line
    // number is 0 because no line has been handed out yet.
    std::istringstream stream("1 1\n1 1 1 5\n");
    stream.setstate(std::ios::failbit);
    EXPECT_EQ("Error in line 0: The input cannot be read",
              messageOf<LineParser::Exception>([&] { reader.getRequests(stream, "x.fjs"); }));
}

}  // namespace
}  // namespace importer::test
