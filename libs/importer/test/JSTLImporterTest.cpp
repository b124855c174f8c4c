/*
 * Feeds short texts to JSTLImporter and checks the jobs, time lags and objective it builds, or the
 * message it raises. A text holds a header, one line of machine and duration pairs per job, a line
 * whose content is ignored, and one line of lags per job. The importer links the operations of a
 * job into a single chain with separators around them, carries minimum lags as durations of
 * separators and turns maximum lags into MaximumTimeLag entries. The tests are independent of each
 * other and pass their text through readOne or readText.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/JSTLImporter.h"
#include "importer/LineParser.h"

namespace importer::test {
namespace {

TEST(JSTLImporter, MinimumLagsAsSeparatorsAndMaximumLagsBetweenSeparators) {
    // Job 1 runs on machine 0 for 3 and then on machine 1 for 4; job 2 on machine 1 for 2 and then
    // on machine 0 for 5. The three characters "abc" are skipped once, before the first lag line;
    // the second lag line, "0 6", is read from its start. The pairs are minimum and maximum lag.
    scheduler::Request const request = readOne<JSTLImporter>("2 2\n0 3 1 4\n1 2 0 5\nlags\nabc 1 10\n0 6\n");
    scheduler::Scenario const& scenario = request.m_scenario;
    ASSERT_EQ(2u, scenario.m_resources.size());
    EXPECT_TRUE(scenario.m_resources[0].m_identifier.empty());
    ASSERT_EQ(2u, scenario.m_jobs.size());

    scheduler::Job const& job1 = scenario.m_jobs[0];
    ASSERT_EQ(6u, job1.m_operations.size());
    // Three entries per machine: separator, processing, separator. The 1 at index 2 is the minimum
    // lag between the two processing operations, held by the separator that closes the first one.
    // Hence index % 3 == 1 picks out the operations that need a resource.
    std::vector<int> const durations = {0, 3, 1, 0, 4, 0};
    std::vector<std::vector<unsigned>> const successors = {{1}, {2}, {3}, {4}, {5}, {}};
    for (unsigned index = 0; index < 6; ++index) {
        EXPECT_EQ(base::Duration(durations[index]), job1.m_operations[index].m_processingDuration) << index;
        EXPECT_EQ(successors[index], job1.m_operations[index].m_successorOperations) << index;
        EXPECT_EQ(index % 3 == 1, !job1.m_operations[index].m_resources.empty()) << index;
    }
    EXPECT_EQ(scheduler::ResourceDemand(1, false), job1.m_operations[4].m_resources.at(0));
    ASSERT_EQ(1u, job1.m_maximumTimeLags.size());
    scheduler::MaximumTimeLag const& lag1 = job1.m_maximumTimeLags[0];
    EXPECT_FALSE(lag1.m_startDate);
    EXPECT_EQ(0u, lag1.m_startOperationIndex.value());
    EXPECT_EQ(5u, lag1.m_endOperationIndex);
    // The lag runs from the separator before the first operation to the one after the second, so
    // both durations have to be added to the maximum of 10: 3 + 4 + 10 = 17. For job 2 the sum is
    // 2 + 5 + 6 = 13.
    EXPECT_EQ(base::Duration(17), lag1.m_maximumDuration);
    EXPECT_EQ(base::Duration(17), lag1.m_ultimateDuration);
    EXPECT_EQ(1.0, lag1.m_violationCost);

    scheduler::Job const& job2 = scenario.m_jobs[1];
    EXPECT_EQ(base::Duration(0), job2.m_operations[2].m_processingDuration);
    EXPECT_EQ(base::Duration(13), job2.m_maximumTimeLags.at(0).m_maximumDuration);

    // Here the time lag violation has 0 as its first value and the makespan 1, whereas the other
    // formats put their single criterion at 0.
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_timeLagViolationSeverity);
    EXPECT_EQ(scheduler::CriterionImpact(1, 1.0), request.m_objectiveFunction.m_makespan);
    EXPECT_FALSE(request.m_objectiveFunction.m_timeLagViolationExceedance.isEnabled());
    EXPECT_NO_THROW(request.assertValid());
}

TEST(JSTLImporter, SingleMachineAndNoJobs) {
    // With one machine there is no pair of consecutive operations and so no lag to read. The lag
    // lines hold nothing but the skipped prefix, and the jobs consist of one processing operation
    // between two separators.
    scheduler::Request const single = readOne<JSTLImporter>("2 1\n0 3\n0 4\n\nabc\n\n");
    for (scheduler::Job const& job : single.m_scenario.m_jobs) {
        EXPECT_EQ(3u, job.m_operations.size());
        EXPECT_TRUE(job.m_maximumTimeLags.empty());
    }
    // Without jobs the text may end after the header; neither the ignored line nor lag lines are
    // required.
    EXPECT_TRUE(readOne<JSTLImporter>("0 2\n").m_scenario.m_jobs.empty());
}

TEST(JSTLImporter, InfiniteMaximumLag) {
    // 2147483647 is the largest 32-bit signed value and stands for no upper bound. It must become
    // an infinite duration; adding the processing times 3 and 4 to it as a plain number would
    // leave the range.
    scheduler::Request const request = readOne<JSTLImporter>("1 2\n0 3 1 4\n\nabc 0 2147483647\n");
    EXPECT_TRUE(request.m_scenario.m_jobs[0].m_maximumTimeLags.at(0).m_maximumDuration.isInfinite());
}

TEST(JSTLImporter, AcceptsExtensionExactly) {
    JSTLImporter reader;
    EXPECT_EQ("*.jstl", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead("a/b.jstl"));
    EXPECT_FALSE(reader.canRead("a/b.JSTL"));
}

TEST(JSTLImporter, Errors) {
    // Machine indices count from 0 here, so with 2 machines index 2 is already outside. In the
    // case without a prefix, skipping three characters of "1 10" leaves "0", which is taken as the
    // minimum lag, and the maximum is then missing. The huge job count fails at the first absent
    // job line.
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"", "Error in line 1: Excpected value"},
        {"1\n", "Error in line 1: Excpected value"},
        {"1 2\n0 3 1\n\nabc 1 10\n", "Error in line 2: Excpected value"},
        {"1 2\n0 3 2 4\n\nabc 1 10\n", "Error in line 2: Machine index 2 is out of range 0 to 1"},
        {"2 2\n0 3 1 4\n", "Error in line 3: Excpected value"},
        {"1 2\n0 3 1 4\n\n", "Error in line 4: Excpected value"},  // lag line missing
        {"1 2\n0 3 1 4\n\nabc 1\n", "Error in line 4: Excpected value"},
        {"1 2\n0 3 1 4\n\n1 10\n", "Error in line 4: Excpected value"},  // three characters skipped
        {"4000000000 2\n0 3 1 4\n", "Error in line 3: Excpected value"},
    };
    for (auto const& [text, message] : cases) {
        SCOPED_TRACE(text);
        JSTLImporter reader;
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readText(reader, text); }));
    }
    JSTLImporter reader;
    EXPECT_EQ("Invalid Duration: -1 (line 4: a duration is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>([&] { readText(reader, "1 2\n0 3 1 4\n\nabc -1 10\n"); }));
}

}  // namespace
}  // namespace importer::test
