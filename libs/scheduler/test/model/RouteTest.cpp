/*
 * Checks what a job derives from its operation graph: the shortest path, its duration, the best
 * total score, predecessor counts and the demand that releases an acquired resource. Small graphs
 * are built by hand, with successor lists that refer to positions in the operation vector, and the
 * expected values can be added up from their durations. Later tests move on to infinite and
 * overflowing durations, empty jobs and graphs that validation would reject. The last one covers
 * the handle that addresses an operation by job and position.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedLogger.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/Job.h"
#include "scheduler/model/OperationHandle.h"

namespace schedulerTest {
namespace {

using scheduler::Job;

Job makeJob(std::vector<scheduler::Operation> a_operations) {
    Job job;
    job.m_identifier = "route";
    job.m_operations = std::move(a_operations);
    return job;
}

// Scores go by position. The list must not be longer than the job's operations; a shorter one
// leaves the rest unchanged.
void setScores(Job& a_job, std::vector<double> const& a_scores) {
    for (std::size_t i = 0; i < a_scores.size(); ++i) {
        a_job.m_operations[i].m_score = a_scores[i];
    }
}

// 0 forks into the alternatives 1, 2 and 3, which join at 4.
Job makeAlternatives() {
    Job job = makeJob({makeOperation(2, {1, 2, 3}), makeOperation(10, {4}, {makeDemand(0, false)}),
                       makeOperation(5, {4}, {makeDemand(1, false)}), makeOperation(5, {4}, {makeDemand(2, false)}),
                       makeOperation(1, {})});
    // The longest branch gets the highest score, so the shortest path and the best score have to
    // choose differently.
    setScores(job, {0.25, 3.0, 1.0, 2.5, 0.5});
    return job;
}

// 1 acquires R0 and R1; 2 releases R1, 3 releases R0 with its second demand.
Job makeAcquireRelease() {
    return makeJob({makeOperation(0, {1}), makeOperation(3, {2}, {makeDemand(0, true), makeDemand(1, true)}),
                    makeOperation(4, {3}, {makeDemand(1, false)}),
                    makeOperation(2, {4}, {makeDemand(2, false), makeDemand(0, false)}), makeOperation(0, {})});
}

TEST(Route, AlternativesTakeTheShortestBranchAndTiesKeepTheLowerPredecessor) {
    Job const job = makeAlternatives();
    ASSERT_NO_THROW(job.assertValid());
    // Branches 2 and 3 both give 2 + 5 + 1 = 8, branch 1 gives 13. The tie goes to operation 2,
    // the lower index.
    EXPECT_EQ(job.getShortestPath(), (std::vector<unsigned>{0, 2, 4}));
    EXPECT_EQ(job.getTheoreticalRouteDuration(), Duration(8));
    // The score runs over branch 1 with its 3.0, independently of the path chosen above.
    EXPECT_DOUBLE_EQ(job.getMaximumTotalScore(), 0.25 + 3.0 + 0.5);
    EXPECT_EQ(job.getNmbPredecessorOperations(), (std::vector<unsigned>{0, 1, 1, 1, 3}));
}

TEST(Route, SequentialForksChooseEachBranchSeparately) {
    Job job = makeJob({makeOperation(0, {1, 2}), makeOperation(7, {3}), makeOperation(6, {3}), makeOperation(1, {4, 5}),
                       makeOperation(2, {6}), makeOperation(3, {6}), makeOperation(0, {})});
    setScores(job, {0, 1, 2, 0, 5, 4, 0});
    ASSERT_NO_THROW(job.assertValid());
    // The first fork takes 6 over 7, the second 2 over 3, so the route lasts 0 + 6 + 1 + 2 + 0 =
    // 9. The score adds the better branch of each fork, 2 + 5 = 7.
    EXPECT_EQ(job.getShortestPath(), (std::vector<unsigned>{0, 2, 3, 4, 6}));
    EXPECT_EQ(job.getTheoreticalRouteDuration(), Duration(9));
    EXPECT_DOUBLE_EQ(job.getMaximumTotalScore(), 7.0);
}

TEST(Route, ResourceReleaseFollowsTheChainToTheReleasingDemand) {
    Job const job = makeAcquireRelease();
    ASSERT_NO_THROW(job.assertValid());
    // A handler names an operation and the position of a demand in it. R0 is not used by operation
    // 2, so the search continues to operation 3, where R0 is the second demand, position 1.
    EXPECT_EQ(job.getResourceRelease(Job::ResourceDemandHandler(1, 0)), Job::ResourceDemandHandler(3, 1));
    EXPECT_EQ(job.getResourceRelease(Job::ResourceDemandHandler(1, 1)), Job::ResourceDemandHandler(2, 0));
    EXPECT_EQ(job.getShortestPath(), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    EXPECT_EQ(job.getTheoreticalRouteDuration(), Duration(9));
}

TEST(Route, InfiniteOperationsAreAvoidedWhereAnotherPathExists) {
    Job withDetour = makeJob({makeOperation(1, {1, 2}), makeOperation(1, {3}), makeOperation(5, {3}), makeOperation(1, {})});
    withDetour.m_operations[1].m_processingDuration = Duration::infinity();
    // The way through operation 1 would be shorter but for its infinite duration, which leaves 1 +
    // 5 + 1 = 7.
    EXPECT_EQ(withDetour.getShortestPath(), (std::vector<unsigned>{0, 2, 3}));
    EXPECT_EQ(withDetour.getTheoreticalRouteDuration(), Duration(7));

    Job blocked = makeJob({makeOperation(1, {1}), makeOperation(1, {2}), makeOperation(4, {})});
    blocked.m_operations[1].m_processingDuration = Duration::infinity();
    // No finite way leads past operation 1, so the path holds only the end operation and does not
    // begin at 0. Callers cannot rely on the first entry being the start.
    EXPECT_EQ(blocked.getShortestPath(), (std::vector<unsigned>{2}));
    EXPECT_EQ(blocked.getTheoreticalRouteDuration(), Duration(4));

    Job infiniteStart = makeJob({makeOperation(1, {1}), makeOperation(2, {})});
    infiniteStart.m_operations[0].m_processingDuration = Duration::infinity();
    // An infinite start, by contrast, stays on the path and makes the route duration infinite.
    EXPECT_EQ(infiniteStart.getShortestPath(), (std::vector<unsigned>{0, 1}));
    EXPECT_TRUE(infiniteStart.getTheoreticalRouteDuration().isInfinite());
}

TEST(Route, FiniteSumsThatReachInfinityRaise) {
    // The two long operations add up to 2^31, which must raise instead of silently passing for
    // infinity.
    Job const job = makeJob({makeOperation(0, {1}), makeOperation(1 << 30, {2}), makeOperation(1 << 30, {})});
    EXPECT_THROW(job.getShortestPath(), base::Duration::OverflowException);
    Job const routeSum = makeJob({makeOperation(1 << 30, {1}), makeOperation(1 << 30, {})});
    // With one of the long operations at the start, the search itself still succeeds; only adding
    // up the whole route overflows.
    EXPECT_EQ(routeSum.getShortestPath(), (std::vector<unsigned>{0, 1}));
    EXPECT_THROW(routeSum.getTheoreticalRouteDuration(), base::Duration::OverflowException);
}

TEST(Route, EmptyAndSingleOperationJobs) {
    Job const empty;
    EXPECT_TRUE(empty.getShortestPath().empty());
    EXPECT_EQ(empty.getTheoreticalRouteDuration(), Duration(0));
    EXPECT_EQ(empty.getMaximumTotalScore(), 0.0);
    Job single = makeJob({makeOperation(6, {})});
    // A negative score must come through as it is, so the maximum may not start from a floor of 0.
    single.m_operations[0].m_score = -2.0;
    EXPECT_EQ(single.getShortestPath(), (std::vector<unsigned>{0}));
    EXPECT_EQ(single.getTheoreticalRouteDuration(), Duration(6));
    EXPECT_EQ(single.getMaximumTotalScore(), -2.0);
}

TEST(Route, BrokenRoutesNeitherLoopNorReadOutsideTheJob) {
    // Out-of-range and backward successors, as only an unvalidated job holds them.
    Job const broken = makeJob({makeOperation(1, {9, 2}), makeOperation(1, {0}), makeOperation(1, {1, 0}),
                                makeOperation(1, {2})});
    // The last operation ends the path even though no operation names it as a successor.
    EXPECT_EQ(broken.getShortestPath().back(), 3u);
    EXPECT_NO_THROW(broken.getMaximumTotalScore());
    // Successor 9 is skipped. Operation 0 is named by 1 and 2, operation 1 by 2, operation 2 by 0
    // and 3.
    EXPECT_EQ(broken.getNmbPredecessorOperations(), (std::vector<unsigned>{2, 1, 2, 0}));

    // An acquired resource that nobody releases, with assertions off.
    Job const unreleased = makeJob({makeOperation(0, {1}), makeOperation(1, {2}, {makeDemand(0, true)}), makeOperation(0, {})});
    EXPECT_THROW(unreleased.getResourceRelease(Job::ResourceDemandHandler(1, 0)), scheduler::Exception);
    // Operation 1 is its own successor, so following the chain without a bound would never end.
    Job const cyclic = makeJob({makeOperation(0, {1}), makeOperation(1, {1}, {makeDemand(0, true)})});
    EXPECT_THROW(cyclic.getResourceRelease(Job::ResourceDemandHandler(1, 0)), scheduler::Exception);
    // Operation 1 has a single demand, so position 1 does not exist; likewise position 3 in a job
    // of three operations below.
    EXPECT_THROW(unreleased.getResourceRelease(Job::ResourceDemandHandler(1, 1)), scheduler::Exception);
    EXPECT_THROW(unreleased.getOperation(3), scheduler::Exception);
}

TEST(Route, ReleaseAssertionsReportTheirExpressions) {
    // A plain test has no TearDown(), so the static state set here is reset by hand below. The
    // recorder has to exist before the call whose messages it collects.
    base::AssertionChecker::enable();
    base::AssertionFailedLogger::connect();
    LogRecorder recorder;
    // The demand does not acquire, which breaks the first check. Since failures are only logged,
    // the search goes on to the last operation, whose empty successor list breaks the second, and
    // then the exception follows.
    Job const unreleased = makeJob({makeOperation(0, {1}), makeOperation(1, {2}, {makeDemand(0, false)}), makeOperation(0, {})});
    EXPECT_THROW(unreleased.getResourceRelease(Job::ResourceDemandHandler(1, 0)), scheduler::Exception);
    base::AssertionFailedLogger::disconnect();
    base::AssertionChecker::disable();
    std::string all;
    for (LogRecorder::Record const& record : recorder.getRecords()) {
        if (record.m_channel == "assertions") {
            all += record.m_message + "\n";
        }
    }
    EXPECT_NE(all.find("getResourceDemand(a_resourceAcquisition).m_acquire"), std::string::npos) << all;
    EXPECT_NE(all.find("getOperation(result).m_successorOperations.size() == 1"), std::string::npos) << all;
}

TEST(OperationHandle, OrderValidityTextAndSafeAccess) {
    scheduler::OperationHandle const none;
    EXPECT_FALSE(none.isValid());
    // A job index with an invalid operation index still counts as valid, so isValid() does not
    // promise that get() finds an operation.
    EXPECT_TRUE(scheduler::OperationHandle(1, INVALID_INDEX).isValid());
    // The job index decides first: job 0 comes before job 1 even with the higher operation index.
    EXPECT_TRUE(scheduler::OperationHandle(0, 5) < scheduler::OperationHandle(1, 0));
    EXPECT_FALSE(scheduler::OperationHandle(1, 0) < scheduler::OperationHandle(0, 5));
    EXPECT_EQ(scheduler::OperationHandle(1, 2), scheduler::OperationHandle(1, 2));
    std::ostringstream text;
    text << none;
    EXPECT_EQ(text.str(), "(4294967295, 4294967295)");

    std::vector<Job> const jobs = {makeAlternatives()};
    // Comparing addresses shows that get() returns the element of the caller's vector, not a copy.
    // The failing calls below go one past the five operations and one past the single job.
    EXPECT_EQ(&scheduler::OperationHandle(0, 4).get(jobs), &jobs[0].m_operations[4]);
    EXPECT_THROW(scheduler::OperationHandle(0, 5).get(jobs), scheduler::Exception);
    EXPECT_THROW(scheduler::OperationHandle(1, 0).get(jobs), scheduler::Exception);
    EXPECT_THROW(none.get(jobs), scheduler::Exception);
}

}  // namespace
}  // namespace schedulerTest
