/*
 * Tests the list scheduler, which repeatedly picks a job by rank and date and appends its next
 * group of operations to the ends of the chains. The order of dispatching is not returned by the
 * scheduler, so dispatchOrder() rebuilds it from the Incomplete responses, while resourceChain()
 * reads the resulting sequence from the graph. ListScheduler::run is used in two forms, on a
 * Solution that reports its progress and on a bare ConjunctiveGraph. The last test goes through
 * schedule() and validates complete responses.
 */
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../solver/RecordingCallbacks.h"
#include "RandomRequests.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/GraphInvariantChecker.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/schedule.h"
#include "scheduler/solver/BestSolutionKeeper.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;
using test::request;

// Works on a copy, so it can wrap an operation inside a braced list. An operation not wrapped
// keeps no rank, which counts as later than any rank used here.
Operation ranked(Operation a_operation, unsigned a_rank) {
    a_operation.m_rank = a_rank;
    return a_operation;
}

// The order in which the dispatching took the jobs, one entry per group: the
// job whose scheduled operations grew between two Incomplete reports.
std::vector<unsigned> dispatchOrder(Request const& a_request) {
    Preprocessor const preprocessor(a_request);
    // Final is left out, because each report is read as one dispatched group and a closing report
    // would not stand for one.
    test::RecordingCallbacks callbacks({ResponseType::Incomplete});
    BestSolutionKeeper keeper(preprocessor.getIndicatorComparator(), preprocessor.getUtopiaIndicators(), callbacks);
    {
        Solution solution(preprocessor, keeper);
        ListScheduler::run(a_request.m_scenario, solution);
        EXPECT_TRUE(solution.isConstructionCompleted());
        // The checker returns a description of the first problem it has, and an empty text when
        // the graph is consistent.
        EXPECT_EQ("", GraphInvariantChecker::check(solution.m_cg));
    }
    std::vector<unsigned> order;
    // Number of operations seen per job in the previous report. In the case with the separator in
    // the middle, job 0 goes from 0 to 1, job 1 from 0 to 1, then job 0 from 1 to 4, which yields
    // 0, 1, 0.
    std::vector<std::size_t> counts(a_request.m_scenario.m_jobs.size(), 0);
    for (Response const& response : callbacks.getResponses()) {
        EXPECT_EQ(ResponseType::Incomplete, response.m_type);
        for (unsigned job = 0; job < counts.size(); ++job) {
            if (response.m_jobs[job].m_operations.size() != counts[job]) {
                order.push_back(job);
                counts[job] = response.m_jobs[job].m_operations.size();
            }
        }
    }
    return order;
}

// Nodes of a resource's chain from the start node to the final node.
std::vector<unsigned> resourceChain(ConjunctiveGraph const& a_cg, unsigned a_resource) {
    std::vector<unsigned> nodes;
    // Node 0 is the start node. Its first edges, one per job, belong to the routes, and the
    // resource chains follow, hence the offset by the number of jobs. For an unused resource the
    // successor is already the final node and the result is empty.
    EdgeHandle handle = EdgeHandle(0, a_cg.getNmbJobs() + a_resource).getSuccessor(a_cg);
    while (handle.m_nodeIndex != a_cg.getFinalNodeIndex()) {
        nodes.push_back(handle.m_nodeIndex);
        handle = handle.getSuccessor(a_cg);
    }
    return nodes;
}

TEST(ListScheduler, DispatchOrder) {
    test::ThrowingAssertions const assertions;
    // Job 0 acquires R0 at its second operation and releases it at the third,
    // so its route is dispatched in two groups: [op 0] and [op 1, op 2, op 3].
    Job acquiring = chainJob({operation(2, {demand(1)}), operation(2, {demand(0, true)}), operation(2, {demand(0)}),
                              operation(2, {demand(1)})},
                             10);
    struct Case {
        char const* m_name;
        Request m_request;
        std::vector<unsigned> m_expected;
    };
    // In the case of the earlier start, job 0 goes first although it is released at 20, as release
    // dates do not count before a job has started. Its operation then starts at 20 and job 1's at
    // 0, so job 1 takes both of its turns before job 0 returns. The release date 10 of the
    // acquiring job lets the other job in between in the same way.
    std::vector<Case> const cases = {
        {"equal ranks and dates keep the index order",
         request({chainJob({operation(3, {demand(0)})}), chainJob({operation(3, {demand(0)})})}, 1),
         {0, 1}},
        {"the smaller rank goes first",
         request({chainJob({ranked(operation(3, {demand(0)}), 2)}), chainJob({ranked(operation(3, {demand(0)}), 1)})},
                 1),
         {1, 0}},
        {"an operation without rank goes last",
         request({chainJob({operation(3, {demand(0)})}), chainJob({ranked(operation(3, {demand(0)}), 7)})}, 1),
         {1, 0}},
        {"an empty separator goes before a smaller rank",
         request({chainJob({ranked(operation(3, {demand(0)}), 0)}),
                  chainJob({ranked(operation(1), 5), ranked(operation(3, {demand(0)}), 9)})},
                 1),
         {1, 0, 1}},
        {"the earlier start of the previous operation goes first",
         request({chainJob({operation(3, {demand(0)}), operation(3, {demand(1)})}, 20),
                  chainJob({operation(3, {demand(1)}), operation(3, {demand(0)})}, 0)},
                 2),
         {0, 1, 1, 0}},
        {"a separator in the middle: another job between the two groups",
         request({acquiring, chainJob({operation(1, {demand(1)})})}, 2),
         {0, 1, 0}},
        {"jobs without operations are skipped", request({Job(), chainJob({operation(1)}), Job()}, 0), {1}},
        {"no jobs", request({}, 1), {}},
    };
    for (Case const& c : cases) {
        // Validated first, so that a mistake in the table is not taken for a wrong dispatch order.
        c.m_request.assertValid();
        EXPECT_EQ(c.m_expected, dispatchOrder(c.m_request)) << c.m_name;
    }
}

TEST(ListScheduler, AppendsAtTheTailsOfTheResourceChains) {
    test::ThrowingAssertions const assertions;
    // Node 1, 2 (job 0), 3, 4 (job 1); job 1 released later.
    Request const r = request({chainJob({operation(3, {demand(0)}), operation(2, {demand(1), demand(0)})}),
                               chainJob({operation(4, {demand(1)}), operation(1, {demand(0)})}, 1)},
                              2);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    // The overload for a bare graph: no reports and no keeper, so the chains and dates can be
    // inspected directly afterwards.
    ListScheduler::run(r.m_scenario, cg);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    // Dispatched 1, then 2 (node 1's start 0 ties with the start node's date
    // of job 1, and ties keep the lower index), then 3 and 4.
    EXPECT_EQ((std::vector<unsigned>{1, 2, 4}), resourceChain(cg, 0));
    // Node 2 needs both resources and therefore appears in both chains.
    EXPECT_EQ((std::vector<unsigned>{2, 3}), resourceChain(cg, 1));
    std::vector<base::PointInTime> const& esd = cg.getEarliestStartDates();
    EXPECT_EQ(base::PointInTime(0), esd[1]);
    EXPECT_EQ(base::PointInTime(3), esd[2]);
    // Node 3 waits for R1, which node 2 holds from 3 to 5; the release date 1 has no effect. Node
    // 4 could have R0 from 5 on but follows node 3 in its route, so it starts at 5 + 4 = 9.
    EXPECT_EQ(base::PointInTime(5), esd[3]);
    EXPECT_EQ(base::PointInTime(9), esd[4]);
}

TEST(ListScheduler, OnlyTheShortestRouteIsScheduled) {
    test::ThrowingAssertions const assertions;
    // 0 -> {1 (long), 2 (short)} -> 3.
    Job job;
    // The third argument lists successors by operation index, while graph nodes are numbered one
    // higher, since node 0 is the start. The two routes take 1 + 9 + 1 = 11 and 1 + 2 + 1 = 4.
    job.m_operations = {operation(1, {demand(0)}, {1, 2}), operation(9, {demand(0)}, {3}),
                        operation(2, {demand(0)}, {3}), operation(1, {demand(0)})};
    Request const r = request({job}, 1);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    ListScheduler::run(r.m_scenario, cg);
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    // Node 2 is the long alternative, operation 1; it must stay out of the graph's schedule
    // altogether and not just come last.
    EXPECT_FALSE(cg.isScheduled(2));
    EXPECT_EQ((std::vector<unsigned>{1, 3, 4}), resourceChain(cg, 0));
}

// List schedules of random requests are valid responses.
TEST(ListScheduler, RandomRequestsGiveValidSchedules) {
    test::ThrowingAssertions const assertions;
    for (unsigned seed = 0; seed < 60; ++seed) {
        // The seed fixes the request, so a failure can be repeated from the seed in its message.
        Request const r = test::randomRequest(seed);
        Response const response = schedule(r);
        // An assertion and not an expectation, because validating a schedule that is not final
        // would only add misleading failures.
        ASSERT_EQ(ResponseType::Final, response.m_type) << "seed " << seed;
        response.assertValid(r);
        EXPECT_EQ(r.m_scenario.m_jobs.size(), response.m_jobs.size());
        for (unsigned job = 0; job < r.m_scenario.m_jobs.size(); ++job) {
            // The full number of operations is expected for each job, so these requests must not
            // contain alternative routes, of which only one would be scheduled.
            EXPECT_EQ(r.m_scenario.m_jobs[job].m_operations.size(), response.m_jobs[job].m_operations.size())
                << "seed " << seed << ", job " << job;
        }
    }
}

}  // namespace
}  // namespace scheduler
