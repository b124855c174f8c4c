/*
 * Checks what a keeper of the best solution stores and which responses it sends to recording
 * callbacks. The tests copy the fixture's template solution and fill the copy either completely
 * through the list scheduler or partly by hand. The solution then reports its indicators, and the
 * tests compare the recorded responses with the keeper's history, best indicators and best
 * solution. Several copies go out of scope before the counters are read, because a solution hands
 * over its remaining counts when it is destroyed. Partial schedules can become the best one only
 * until a first construction has been completed.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "RecordingCallbacks.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/InsertionMove.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/solver/BestSolutionKeeper.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;
using test::request;
using Types = std::vector<ResponseType>;

// Two jobs sharing resource 0: nodes 1, 2 (job 0) and 3 (job 1).
Request twoJobs() {
    // The makespans expected below follow from these durations: node 3 alone ends at 4, nodes 1
    // and 2 at 3 + 2 = 5, so no complete schedule can end before 5.
    return request({chainJob({operation(3, {demand(0)}), operation(2, {demand(0)})}),
                    chainJob({operation(4, {demand(0)})})},
                   1);
}

// One run's setting: preprocessor, callbacks, keeper and the template solution.
class KeeperTest : public ::testing::Test {
protected:
    // The set decides which responses are recorded. The default holds every type the tests of this
    // fixture look for; a derived fixture passes a smaller set.
    explicit KeeperTest(std::set<ResponseType> a_wanted = {ResponseType::Incomplete, ResponseType::Initial,
                                                            ResponseType::Updated, ResponseType::Improved,
                                                            ResponseType::Final})
        : m_request(twoJobs()),
          m_preprocessor(m_request),
          m_callbacks(std::move(a_wanted)),
          m_keeper(m_preprocessor.getIndicatorComparator(), m_preprocessor.getUtopiaIndicators(), m_callbacks),
          m_template(m_preprocessor, m_keeper) {}

    void construct(Solution& a_solution) { ListScheduler::run(m_request.m_scenario, a_solution); }
    // A partial schedule of the given nodes, reported as the greedy construction
    // does when it is stopped.
    void reportPartial(Solution& a_solution, std::vector<unsigned> const& a_nodes) {
        // The nodes are appended in the given order, so {1, 2} must name the operations of job 0
        // in route order.
        for (unsigned const node : a_nodes) {
            // The position is looked up anew in each pass, because the insertion before it has
            // changed which node precedes the final one.
            unsigned const tail = a_solution.m_cg.getNmbJobs();
            InsertionMove::Positions positions;
            positions.push_back(EdgeHandle(a_solution.m_cg.getFinalNodeIndex(), tail).getPredecessor(a_solution.m_cg));
            execute(InsertionMove(node, positions), a_solution.m_cg);
        }
        // One update after the last insertion: the whole list is reported as a single partial
        // schedule, not one per node.
        a_solution.update(a_solution.m_cg.computeIndicators());
    }

    // The declaration order is the construction order: the preprocessor needs the request, the
    // keeper needs the preprocessor and the callbacks, and the template needs the keeper.
    // Destruction runs in reverse, so the keeper outlives the template that reports to it.
    test::ThrowingAssertions m_assertions;
    Request m_request;
    Preprocessor m_preprocessor;
    test::RecordingCallbacks m_callbacks;
    BestSolutionKeeper m_keeper;
    Solution m_template;
};

TEST_F(KeeperTest, FirstConstructionEmitsInitialThenUpdated) {
    {
        Solution solution(m_template);
        construct(solution);
        // The history begins with default indicators, so a single stored solution gives two
        // entries.
        EXPECT_EQ(2u, m_keeper.getBestIndicatorsHistory().size());
        EXPECT_EQ(Indicators(), m_keeper.getBestIndicatorsHistory().front());
        EXPECT_EQ(solution.m_indicators, m_keeper.getBestIndicators());
    }
    // Three groups, each reported Incomplete; then Initial from the keeper and Updated for the run.
    EXPECT_EQ((Types{ResponseType::Incomplete, ResponseType::Incomplete, ResponseType::Incomplete,
                     ResponseType::Initial, ResponseType::Updated}),
              m_callbacks.getTypes());
    std::vector<Response> const responses = m_callbacks.getResponses();
    // Index 3 is the Initial response, behind the three Incomplete ones. It already counts the
    // construction that led to it.
    EXPECT_EQ(1u, responses[3].m_statistics.m_nmbConstructedSolutions);
    EXPECT_EQ(m_preprocessor.getUtopiaIndicators(), responses[3].m_utopiaIndicators);
    EXPECT_EQ(2u, responses[3].m_jobs[0].m_operations.size());

    // A second run with the same result stores nothing.
    {
        Solution solution(m_template);
        construct(solution);
    }
    // An equal result is not better, so the history keeps its two entries while the number of
    // constructions below rises to 2.
    EXPECT_EQ(2u, m_keeper.getBestIndicatorsHistory().size());
    Response const best = m_keeper.getBestSolution(ResponseType::Final);
    EXPECT_EQ(ResponseType::Final, best.m_type);
    EXPECT_EQ(2u, best.m_statistics.m_nmbConstructedSolutions);
    EXPECT_EQ(0u, best.m_statistics.m_nmbImprovements);
    // Kept in one local so that begin and end belong to the same container. The offset 5 used
    // below skips the responses of the first run.
    Types const types = m_callbacks.getTypes();
    EXPECT_EQ(0, std::count(types.begin() + 5, types.end(), ResponseType::Initial));
    EXPECT_EQ(0, std::count(types.begin() + 5, types.end(), ResponseType::Improved));
}

TEST_F(KeeperTest, CompletedConstructionReplacesAPartialIncumbent) {
    {
        Solution partial(m_template);
        reportPartial(partial, {3});  // job 1 only: makespan 4, better than any complete schedule
    }
    Response stopped = m_keeper.getBestSolution(ResponseType::Final);
    // Final was asked for, but the best schedule still lacks job 0, so the response is typed
    // Incomplete.
    EXPECT_EQ(ResponseType::Incomplete, stopped.m_type);
    EXPECT_TRUE(stopped.m_jobs[0].m_operations.empty());
    EXPECT_EQ(base::PointInTime(4), stopped.m_indicators.m_makespan);

    Solution complete(m_template);
    construct(complete);
    // The precondition that gives the test its meaning: by its indicators the complete schedule
    // does not beat the partial one, so only its completeness can explain the replacement checked
    // below.
    ASSERT_FALSE(m_preprocessor.getIndicatorComparator().isBetter(complete.m_indicators, stopped.m_indicators));
    Response const best = m_keeper.getBestSolution(ResponseType::Final);
    EXPECT_EQ(ResponseType::Final, best.m_type);
    EXPECT_EQ(2u, best.m_jobs[0].m_operations.size());
    EXPECT_EQ(1u, best.m_jobs[1].m_operations.size());
    EXPECT_EQ(complete.m_indicators, best.m_indicators);
    EXPECT_EQ(complete.m_indicators, m_keeper.getBestIndicators());
    Types const types = m_callbacks.getTypes();
    // Initial marks the first completed construction, not the first stored schedule; the partial
    // one before it did not use it up.
    EXPECT_EQ(1, std::count(types.begin(), types.end(), ResponseType::Initial));

    // Partial schedules are ignored once a construction has been counted.
    Solution late(m_template);
    // Makespan 4 would win a plain comparison again, so an unchanged best shows that the partial
    // schedule was not considered.
    reportPartial(late, {3});
    EXPECT_EQ(complete.m_indicators, m_keeper.getBestIndicators());
}

// Partial schedules, before and after the first construction, never hold a
// schedule; every response of a complete one does, with every operation.
TEST_F(KeeperTest, OnlyResponsesOfCompleteSchedulesHoldOne) {
    {
        Solution partial(m_template);
        reportPartial(partial, {3});
    }
    EXPECT_FALSE(m_keeper.getBestSolution(ResponseType::Final).holdsSchedule());
    {
        Solution complete(m_template);
        construct(complete);
    }
    {
        Solution late(m_template);
        // This late partial schedule is still sent to the callbacks, as the last response,
        // although it can no longer become the best. By then one construction has been counted.
        reportPartial(late, {1});
    }
    std::vector<Response> const responses = m_callbacks.getResponses();
    ASSERT_FALSE(responses.empty());
    EXPECT_EQ(ResponseType::Incomplete, responses.back().m_type);
    EXPECT_EQ(1u, responses.back().m_statistics.m_nmbConstructedSolutions);
    for (Response const& response : responses) {
        bool const complete = response.m_type != ResponseType::Incomplete;
        EXPECT_EQ(complete, response.holdsSchedule()) << response.m_type;
        if (complete) {
            ASSERT_EQ(2u, response.m_jobs.size());
            EXPECT_EQ(2u, response.m_jobs[0].m_operations.size());
            EXPECT_EQ(1u, response.m_jobs[1].m_operations.size());
        }
    }
    EXPECT_TRUE(m_keeper.getBestSolution(ResponseType::Final).holdsSchedule());
}

class KeeperWantingImprovedOnly : public KeeperTest {
protected:
    // Incomplete is left out on purpose: the test below shows that a response wanted as Improved
    // still arrives when its type is turned into Incomplete.
    KeeperWantingImprovedOnly() : KeeperTest({ResponseType::Improved, ResponseType::Final}) {}
};

TEST_F(KeeperWantingImprovedOnly, ImprovedPartialArrivesTypedIncomplete) {
    {
        Solution first(m_template);
        reportPartial(first, {1, 2});  // makespan 5
    }
    EXPECT_TRUE(m_callbacks.getTypes().empty());  // the first store is no improvement
    {
        Solution second(m_template);
        // 4 is better than the stored 5, so this counts as the first improvement. The schedule
        // lacks job 0, hence the type Incomplete.
        reportPartial(second, {3});  // makespan 4
    }
    std::vector<Response> const responses = m_callbacks.getResponses();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(ResponseType::Incomplete, responses[0].m_type);
    EXPECT_FALSE(responses[0].holdsSchedule());
    EXPECT_EQ(1u, responses[0].m_statistics.m_nmbImprovements);
    // Nothing was constructed: no Final.
    m_keeper.emitFinalResponse();
    EXPECT_EQ(1u, m_callbacks.getResponses().size());
    // Asking the keeper directly still gives an answer, even though no Final response was sent.
    EXPECT_EQ(ResponseType::Incomplete, m_keeper.getBestSolution(ResponseType::Final).m_type);
}

TEST_F(KeeperTest, SolutionCountsMovesAndFlushesThemWhenDestroyed) {
    {
        Solution solution(m_template);
        EXPECT_EQ(Indicators(), solution.m_indicators);
        EXPECT_FALSE(solution.m_pendingStatistics.hasPendingValues());
        construct(solution);
        std::size_t const nmbResponses = m_callbacks.getResponses().size();
        std::size_t const historySize = m_keeper.getBestIndicatorsHistory().size();

        Indicators same = solution.m_indicators;
        solution.update(same);  // monotonic: Updated (which hands the counters over), no keeper call
        EXPECT_EQ(nmbResponses + 1, m_callbacks.getResponses().size());
        EXPECT_EQ(ResponseType::Updated, m_callbacks.getTypes().back());
        EXPECT_EQ(1u, m_callbacks.getResponses().back().m_statistics.m_nmbMonotonicMoves);

        Indicators worse = same;
        // The three operations last 3 + 2 + 4 = 9 together, so 100 is clearly worse than the
        // constructed makespan.
        worse.m_makespan = base::PointInTime(100);
        solution.update(worse);
        EXPECT_EQ(1u, m_callbacks.getResponses().back().m_statistics.m_nmbDeterioratingMoves);
        EXPECT_EQ(historySize, m_keeper.getBestIndicatorsHistory().size());
        // Set after the last update, so no response can carry the value; only the destruction of
        // the solution can bring it to the keeper.
        solution.m_pendingStatistics.m_nmbEvaluatedMoves = 7;
    }
    Statistics const statistics = m_keeper.getBestSolution(ResponseType::Final).m_statistics;
    // Still 1: counts already handed over with a response are not added a second time on
    // destruction.
    EXPECT_EQ(1u, statistics.m_nmbMonotonicMoves);
    EXPECT_EQ(1u, statistics.m_nmbDeterioratingMoves);
    EXPECT_EQ(7u, statistics.m_nmbEvaluatedMoves);
    EXPECT_EQ(1u, statistics.m_nmbConstructedSolutions);
    EXPECT_FALSE(statistics.m_completedComputation);
    m_keeper.setComputationCompleted(true);
    EXPECT_TRUE(m_keeper.getBestSolution(ResponseType::Final).m_statistics.m_completedComputation);
}

}  // namespace
}  // namespace scheduler
