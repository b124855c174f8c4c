/*
 * Runs greedy insertion on whole requests, partly through schedule() and partly by driving
 * GreedyJobInserter on a Solution directly. The requests that go through schedule() have hill
 * climbing switched off, so the responses show what the construction alone produced. Callbacks and
 * a log recorder observe the run from outside: which responses arrive, when a stop takes effect
 * and what is logged. Both observers have to exist before the run starts, or they would miss its
 * output.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../search/JobShopFixture.h"
#include "../solver/EngineLogRecorder.h"
#include "../solver/RecordingCallbacks.h"
#include "scheduler/construction/GreedyJobInserter.h"
#include "scheduler/model/Exception.h"
#include "scheduler/schedule.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;

// Takes the request by value, so the caller's request keeps its setting.
Request greedyOnly(Request a_request) {
    a_request.m_parameters.m_performHillClimbing = false;
    return a_request;
}

// Counts what the response contains, not what the request asked for, so a partial schedule gives a
// smaller number and a job with nothing scheduled adds 0.
unsigned nmbScheduledOperations(Response const& a_response) {
    unsigned count = 0;
    for (ScheduledJob const& job : a_response.m_jobs) {
        count += static_cast<unsigned>(job.m_operations.size());
    }
    return count;
}

TEST(GreedyJobInserter, SingleCandidateListTakesTheJobsMostUrgentFirst) {
    std::vector<Job> jobs;
    // The due dates are shuffled against the indices, so an inserter that merely followed the
    // index order would fail.
    for (int dueDate : {50, 10, 40, 20, 30, 90, 70, 60, 80, 100}) {
        Job job = chainJob({operation(2, {demand(0)}), operation(1, {demand(1)})});
        job.m_dueDate = base::PointInTime(dueDate);
        jobs.push_back(job);
    }
    Request const request = test::request(jobs, 2);  // relativeRCLSize 0.1: one candidate
    VoidCallbacks callbacks;
    test::SolutionSetup setup(request, callbacks);
    Solution solution(setup.m_template);
    // Must be created before the inserter, whose constructor writes the message checked below.
    test::EngineLogRecorder log;
    GreedyJobInserter inserter(request, solution, 17);
    EXPECT_EQ(std::vector<std::string>{"1"}, log.getSuffixes("Initialized GreedyJobInserter with an RCL size of "));
    std::vector<unsigned> order;
    // Popping without inserting anything is enough here, since only the order of the jobs is of
    // interest.
    while (!inserter.unscheduledJobsEmpty()) {
        order.push_back(inserter.popUnscheduledJob());
    }
    // Rising due dates: job 1 (10), 3 (20), 4 (30), 2 (40), 0 (50), 7 (60), 6 (70), 8 (80), 5
    // (90), 9 (100). With a list of one entry there is no choice left to a random draw.
    EXPECT_EQ((std::vector<unsigned>{1, 3, 4, 2, 0, 7, 6, 8, 5, 9}), order);
}

TEST(GreedyJobInserter, BuildsACompleteScheduleOfA15x15JobShopReproducibly) {
    test::ThrowingAssertions const assertions;
    Request const request = greedyOnly(test::randomJobShop(15, 15, 4));
    std::vector<int> makespans;
    // The same request is scheduled twice in one process, so state left over from the first run
    // would show up as a different makespan.
    for (unsigned repetition = 0; repetition < 2; ++repetition) {
        Response const response = schedule(request);
        EXPECT_EQ(ResponseType::Final, response.m_type);
        // 15 jobs with 15 operations each make 225.
        EXPECT_EQ(225u, nmbScheduledOperations(response));
        response.assertValid(request);
        makespans.push_back(response.m_indicators.m_makespan.getSeconds());
    }
    EXPECT_EQ(makespans[0], makespans[1]);
}

TEST(GreedyJobInserter, PiecesEmitIncompleteAndJobsWithoutOperationsStayOut) {
    test::ThrowingAssertions const assertions;
    Job single = chainJob({operation(4, {demand(0)})});
    Job empty;
    Job three = chainJob({operation(2, {demand(0)}), operation(3, {demand(1)}), operation(1, {demand(0)})});
    // The empty job stands between the two others, so skipping it must not shift the index of the
    // job after it.
    Request const request = greedyOnly(test::request({single, empty, three}, 2));
    // Final is recorded as well, which is why the Incomplete responses are counted by type instead
    // of taking the number of recorded responses.
    test::RecordingCallbacks callbacks({ResponseType::Incomplete, ResponseType::Final});
    Response const response = schedule(request, callbacks);
    std::vector<ResponseType> const types = callbacks.getTypes();
    // The single-node job makes no Incomplete response; the three-node job one per further piece.
    EXPECT_EQ(2, std::count(types.begin(), types.end(), ResponseType::Incomplete));
    // One operation of the first job, none of the second and three of the third.
    EXPECT_EQ(4u, nmbScheduledOperations(response));
    EXPECT_TRUE(response.m_jobs[1].m_operations.empty());
}

// Stops once the first Incomplete response has arrived.
class StopAfterFirstPiece : public test::RecordingCallbacks {
public:
    // Subscribes to Incomplete only, so set() is not meant to see the final response.
    StopAfterFirstPiece() : RecordingCallbacks({ResponseType::Incomplete}) {}
    void set(Response&& a_response) override {
        // The response is handed on before stop() is called, so the one that triggered the stop is
        // recorded too. It has been moved from afterwards and must not be read here.
        RecordingCallbacks::set(std::move(a_response));
        stop();
    }
};

TEST(GreedyJobInserter, StopBetweenPiecesReportsThePartialSchedule) {
    test::ThrowingAssertions const assertions;
    Job job = chainJob({operation(2, {demand(0)}), operation(3, {demand(1)}), operation(1, {demand(0)})});
    Request const request = greedyOnly(test::request({job}, 2));
    StopAfterFirstPiece callbacks;
    test::EngineLogRecorder log;
    Response const response = schedule(request, callbacks);
    // The stop came before the construction was complete, so schedule() returns Incomplete as
    // well, with the operations placed so far.
    EXPECT_EQ(ResponseType::Incomplete, response.m_type);
    EXPECT_EQ(2u, nmbScheduledOperations(response));  // operations 0 and 1 of the three
    EXPECT_EQ(std::vector<std::string>{"0"},
              log.getSuffixes("Computation aborted before initial solution was computed."));
}

TEST(GreedyJobInserter, TournamentsDrawAtMostAsManySamplesAsCandidates) {
    test::ThrowingAssertions const assertions;
    Request request = greedyOnly(test::randomJobShop(8, 5, 12));
    // Size 1 leaves a single sample per tournament, and 1000000 is far beyond the number of
    // candidates of a step, so the number of samples has to be capped. In both cases 8 * 5 = 40
    // operations must be scheduled.
    for (unsigned tournamentSize : {1u, 3u, 1000000u}) {
        request.m_parameters.m_constructionHeuristicParameters.m_tournamentSize = tournamentSize;
        Response const response = schedule(request);
        EXPECT_EQ(40u, nmbScheduledOperations(response)) << tournamentSize;
        response.assertValid(request);
    }
}

TEST(GreedyJobInserter, StepWithoutMoveRaisesAlsoWithAssertionsOff) {
    // An unvalidated tournament of size 0 evaluates no candidate for the second piece.
    Request request = test::request({chainJob({operation(2, {demand(0)}), operation(3, {demand(1)})})}, 2);
    request.m_parameters.m_constructionHeuristicParameters.m_tournamentSize = 0u;
    VoidCallbacks callbacks;
    test::SolutionSetup setup(request, callbacks);
    Solution solution(setup.m_template);
    // The inserter is called directly instead of through schedule(), and no ThrowingAssertions
    // object is installed, so the Exception has to come from the construction's own check.
    try {
        GreedyJobInserter::run(request, solution, 0);
        // Reached only if run() returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (Exception const& a_exception) {
        EXPECT_STREQ("Construction algorithm: No move found for job 0, operation 0.\n", a_exception.what());
    }
    // The failed run must not leave the solution marked as complete.
    EXPECT_FALSE(solution.isConstructionCompleted());
}

}  // namespace
}  // namespace scheduler
