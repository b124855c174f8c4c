#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../move/NeighbourhoodRequests.h"
#include "../solver/RecordingCallbacks.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/GraphInvariantChecker.h"
#include "scheduler/move/InsertionPositionFinder.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/move/MoveEvaluator.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/LocalSearch.h"
#include "scheduler/search/emitRearrangements.h"
#include "scheduler/search/performRandomMove.h"
#include "scheduler/solver/BestSolutionKeeper.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;
using test::request;

// Hands out the scripted integers and fails when asked for more.
class ScriptedRandomNumberProvider : public RandomNumberProvider {
public:
    explicit ScriptedRandomNumberProvider(std::deque<int> a_integers) : m_integers(std::move(a_integers)) {}
    int generateInteger() override {
        if (m_integers.empty()) {
            throw std::logic_error("more draws than scripted");
        }
        int const result = m_integers.front();
        m_integers.pop_front();
        return result;
    }
    double generateDouble() override { throw std::logic_error("no doubles scripted"); }

private:
    std::deque<int> m_integers;
};

// Batching fixture on one resource: J0 (family 0), J1 (no family), J2
// (family 0), dispatched in that order; the family takes two jobs.
Request batchingRequest() {
    Operation batched = operation(3, {demand(0)});
    batched.m_batchFamilyIndex = 0;
    Request result = request({chainJob({batched}), chainJob({operation(2, {demand(0)})}), chainJob({batched})}, 1);
    BatchFamily family;
    family.m_identifier = "B";
    family.m_maxNmbJobsPerBatch = 2;
    result.m_scenario.m_batchFamilies.push_back(family);
    return result;
}

TEST(Rearrangement, ResequencingMovesTheCompatibleOperationBehindThePredecessor) {
    test::ThrowingAssertions const assertions;
    Request const r = batchingRequest();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    test::appendToChains(cg, {1, 2, 3});
    std::vector<std::string> const before = test::scheduleEdges(cg);

    EXPECT_TRUE(cg.rearrange(false, false).empty());
    EXPECT_EQ(before, test::scheduleEdges(cg));

    std::vector<Move> const undo = cg.rearrange(true, false);
    ASSERT_EQ(2u, undo.size());
    EXPECT_TRUE(undo[0].isRemoval());
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    // J2 now stands behind J0 and starts with it; J1 follows the batch.
    EXPECT_EQ(EdgeHandle(3, 1), EdgeHandle(1, 1).getSuccessor(cg));
    std::vector<base::PointInTime> const& esd = cg.getEarliestStartDates();
    EXPECT_EQ(base::PointInTime(0), esd[3]);
    EXPECT_EQ(base::PointInTime(3), esd[2]);

    for (Move const& move : undo) {
        execute(move, cg);
    }
    EXPECT_EQ(before, test::scheduleEdges(cg));
}

TEST(Rearrangement, ReassignmentAndSingleJobBatches) {
    test::ThrowingAssertions const assertions;
    Request r = batchingRequest();
    r.m_scenario.m_batchFamilies[0].m_maxNmbJobsPerBatch = 1;
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    test::appendToChains(cg, {1, 2, 3});
    std::vector<std::string> const before = test::scheduleEdges(cg);
    // No capacity left behind J0: nothing to attract.
    EXPECT_TRUE(cg.rearrange(true, true).empty());
    EXPECT_EQ(before, test::scheduleEdges(cg));
}

// J0 (node 1) in batch family 0 on R0, which takes the given number of jobs;
// J1 runs either A on R1 (node 3) or its alternative B in family 0 on R0
// (node 4) between the empty operations S (node 2) and T (node 5); J2
// (node 6) follows J0 on R0 outside any family; J3 (node 7) comes before A on
// R1, so that A still waits when the pass reaches J2. Scheduled: everything
// but B.
class Reassignment : public ::testing::Test {
protected:
    explicit Reassignment(unsigned a_nmbJobsPerBatch = 2)
        : m_request(makeRequest(a_nmbJobsPerBatch)), m_preprocessor(m_request), m_cg(m_preprocessor) {
        test::appendToChains(m_cg, {1, 7, 2, 3, 5, 6});
    }

    static Request makeRequest(unsigned a_nmbJobsPerBatch) {
        Operation batched = operation(3, {demand(0)});
        batched.m_batchFamilyIndex = 0;
        Job alternatives;
        alternatives.m_operations = {operation(0, {}, {1, 2}), operation(4, {demand(1)}, {3}), batched, operation(0)};
        alternatives.m_operations[2].m_successorOperations = {3};
        Request result = request({chainJob({batched}), alternatives, chainJob({operation(2, {demand(0)})}),
                                  chainJob({operation(1, {demand(1)})})},
                                 2);
        BatchFamily family;
        family.m_identifier = "B";
        family.m_maxNmbJobsPerBatch = a_nmbJobsPerBatch;
        result.m_scenario.m_batchFamilies.push_back(family);
        return result;
    }

    test::ThrowingAssertions m_assertions;
    Request m_request;
    Preprocessor m_preprocessor;
    ConjunctiveGraph m_cg;
};

TEST_F(Reassignment, PutsTheAlternativeIntoTheBatch) {
    std::vector<std::string> const before = test::scheduleEdges(m_cg);
    EXPECT_EQ(base::PointInTime(5), m_cg.getEarliestStartDates()[5]);  // T after A, which follows J3

    // Resequencing alone finds nothing: no operation of the family follows J0 on R0.
    EXPECT_TRUE(m_cg.rearrange(true, false).empty());
    EXPECT_EQ(before, test::scheduleEdges(m_cg));

    std::vector<Move> const undo = m_cg.rearrange(false, true);
    ASSERT_EQ(2u, undo.size());
    EXPECT_EQ("", GraphInvariantChecker::check(m_cg));
    // B stands behind J0 on R0 and starts with it; A is taken out; J2 follows the batch.
    EXPECT_TRUE(m_cg.isScheduled(4));
    EXPECT_FALSE(m_cg.isScheduled(3));
    EXPECT_EQ(EdgeHandle(4, 1), EdgeHandle(1, 1).getSuccessor(m_cg));
    EXPECT_EQ(EdgeHandle(6, 1), EdgeHandle(4, 1).getSuccessor(m_cg));
    std::vector<base::PointInTime> const& esd = m_cg.getEarliestStartDates();
    EXPECT_EQ(base::PointInTime(0), esd[4]);
    EXPECT_EQ(base::PointInTime(3), esd[5]);
    EXPECT_EQ(base::PointInTime(3), esd[6]);

    for (Move const& move : undo) {
        execute(move, m_cg);
    }
    EXPECT_EQ(before, test::scheduleEdges(m_cg));
}

class ReassignmentWithSingleJobBatches : public Reassignment {
protected:
    ReassignmentWithSingleJobBatches() : Reassignment(1) {}
};

TEST_F(ReassignmentWithSingleJobBatches, AttractsNothing) {
    std::vector<std::string> const before = test::scheduleEdges(m_cg);
    EXPECT_TRUE(m_cg.rearrange(true, true).empty());
    EXPECT_EQ(before, test::scheduleEdges(m_cg));
}

TEST(Rearrangement, RandomRequestsUndoExactly) {
    test::ThrowingAssertions const assertions;
    unsigned nmbRearranged = 0;
    for (unsigned seed = 0; seed < 80; ++seed) {
        Request const r = test::randomNeighbourhoodRequest(seed);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        ListScheduler::run(r.m_scenario, cg);
        std::vector<std::string> const before = test::scheduleEdges(cg);
        std::vector<Move> const undo = cg.rearrange(true, true);
        ASSERT_EQ("", GraphInvariantChecker::check(cg)) << "seed " << seed;
        nmbRearranged += undo.empty() ? 0 : 1;
        for (Move const& move : undo) {
            execute(move, cg);
        }
        ASSERT_EQ(before, test::scheduleEdges(cg)) << "seed " << seed;
    }
    EXPECT_GT(nmbRearranged, 0u);
}

// The search's loop on random requests: random route moves with both
// rearrangements, kept when not worse, otherwise undone.
TEST(Rearrangement, KeptAndUndoneRandomMovesKeepTheGraphConsistent) {
    test::ThrowingAssertions const assertions;
    for (unsigned seed = 0; seed < 12; ++seed) {
        Request const r = test::randomNeighbourhoodRequest(seed, 40);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        ListScheduler::run(r.m_scenario, cg);
        if (cg.getMovableNodes().empty()) {
            continue;
        }
        BoostRandomNumberProvider random(static_cast<int>(seed));
        Indicators current = cg.computeIndicators();
        for (unsigned step = 0; step < 400; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
            std::vector<std::string> const before = test::scheduleEdges(cg);
            bool kept = false;
            {
                auto environment =
                    MoveEnvironment<RouteMove>::fromExecuted(cg, performRandomMove(random, cg), true, true);
                ASSERT_EQ("", GraphInvariantChecker::check(cg));
                Indicators const candidate = cg.computeIndicators();
                if (!p.getIndicatorComparator().isBetter(current, candidate)) {
                    environment.commit();
                    current = candidate;
                    kept = true;
                }
            }
            ASSERT_EQ("", GraphInvariantChecker::check(cg));
            if (!kept) {
                ASSERT_EQ(before, test::scheduleEdges(cg));
            }
        }
    }
}

// Jobs whose steps are single operations or a choice between two, most of
// them in batch families of few jobs, on four resources, some operations on
// two: reassignment has single alternatives to choose from.
Request randomReassignmentRequest(unsigned a_seed, unsigned a_nmbJobs) {
    std::mt19937 random(a_seed);
    auto draw = [&random](int a_min, int a_max) { return std::uniform_int_distribution<int>(a_min, a_max)(random); };
    auto stepOperation = [&]() {
        auto const first = static_cast<unsigned>(draw(0, 3));
        std::vector<ResourceDemand> demands{demand(first)};
        if (draw(0, 4) == 0) {
            demands.push_back(demand((first + 1) % 4));
        }
        Operation result = operation(0, demands);
        if (draw(0, 3) != 0) {
            auto const family = static_cast<unsigned>(draw(0, 2));
            result.m_batchFamilyIndex = family;
            result.m_processingDuration = base::Duration(3 + 2 * static_cast<int>(family));
        } else {
            result.m_processingDuration = base::Duration(draw(1, 9));
        }
        return result;
    };
    std::vector<Job> jobs;
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        Job job;
        job.m_releaseDate = base::PointInTime(draw(0, 20));
        std::vector<Operation>& operations = job.m_operations;
        // Each step's entries name the next step's first operation as their successor.
        std::vector<unsigned> open;
        for (int step = draw(1, 4); step > 0; --step) {
            auto const first = static_cast<unsigned>(operations.size());
            for (unsigned const index : open) {
                operations[index].m_successorOperations = {first};
            }
            if (draw(0, 1) == 0) {
                operations.push_back(stepOperation());
                open = {first};
            } else {
                // A choice: a fork without duration, two alternatives and a join.
                operations.push_back(operation(0, {}, {first + 1, first + 2}));
                operations.push_back(stepOperation());
                operations.push_back(stepOperation());
                operations[first + 1].m_successorOperations = {first + 3};
                operations[first + 2].m_successorOperations = {first + 3};
                operations.push_back(operation(0));
                open = {first + 3};
            }
        }
        jobs.push_back(job);
    }
    Request result = request(jobs, 4);
    for (unsigned f = 0; f < 3; ++f) {
        BatchFamily family;
        family.m_identifier = "B" + std::to_string(f);
        family.m_maxNmbJobsPerBatch = static_cast<unsigned>(draw(2, 4));
        result.m_scenario.m_batchFamilies.push_back(family);
    }
    result.m_parameters.m_constructionHeuristicParameters.m_method =
        ConstructionHeuristicParameters::Method::ListScheduling;
    result.m_parameters.m_performHillClimbing = false;
    return result;
}

// The candidate searches of a pass read an index of the frontier instead of
// walking the chains; with assertions on, each of their answers is checked
// against the walk. Random moves, kept or undone, with resequencing or not and
// reassignment, must find the same candidates, and many of them.
TEST(Rearrangement, IndexedSearchesFindWhatTheWalksFind) {
    test::ThrowingAssertions const assertions;
    unsigned nmbReassigningPasses = 0;
    for (unsigned seed = 0; seed < 30; ++seed) {
        Request const r = randomReassignmentRequest(seed, 12 + seed % 20);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        ListScheduler::run(r.m_scenario, cg);
        ASSERT_FALSE(cg.getMovableNodes().empty());
        BoostRandomNumberProvider random(static_cast<int>(seed));
        for (unsigned step = 0; step < 200; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
            bool const resequence = random.generateInteger() % 3 == 0;
            auto environment =
                MoveEnvironment<RouteMove>::fromExecuted(cg, performRandomMove(random, cg), resequence, true);
            ASSERT_EQ("", GraphInvariantChecker::check(cg));
            nmbReassigningPasses += !resequence && !environment.getRearrangementUndoMoves().empty() ? 1 : 0;
            if (random.generateInteger() % 2 == 0) {
                environment.commit();
            }
        }
    }
    EXPECT_GT(nmbReassigningPasses, 100u);
}

// A rearranging pass asks the graph's callbacks once per interval of work.
// Once they ask to stop it searches no further and ends as a plain pass: the
// graph is consistent, its dates are those of a fresh pass, and the undo moves
// of the rearrangements made before the stop restore it.
TEST(Rearrangement, AStopInsideThePassEndsItsSearches) {
    test::ThrowingAssertions const assertions;
    unsigned nmbRearranged = 0;
    for (unsigned seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Request const r = randomReassignmentRequest(seed, 30);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        ListScheduler::run(r.m_scenario, cg);
        std::vector<std::string> const before = test::scheduleEdges(cg);
        std::size_t const nmbUnstopped = ConjunctiveGraph(cg).rearrange(true, true).size();
        nmbRearranged += nmbUnstopped != 0 ? 1 : 0;
        for (unsigned const nmbTrue : {0u, 5u, 20u, 1000000u}) {
            SCOPED_TRACE("calls " + std::to_string(nmbTrue));
            ConjunctiveGraph stopped(cg);
            test::StopAfterCalls callbacks(nmbTrue);
            stopped.setStopCallbacks(&callbacks, 1);
            std::vector<Move> const undo = stopped.rearrange(true, true);
            // One call per node until the stop, none after it.
            EXPECT_EQ(std::min(nmbTrue + 1, callbacks.getNmbCalls()), callbacks.getNmbCalls());
            if (nmbTrue == 0) {
                EXPECT_TRUE(undo.empty());
            }
            if (nmbTrue == 1000000u) {
                EXPECT_EQ(nmbUnstopped, undo.size());
            }
            ASSERT_EQ("", GraphInvariantChecker::check(stopped));
            ConjunctiveGraph fresh(stopped);
            fresh.invalidateCache();
            EXPECT_EQ(fresh.getEarliestStartDates(), stopped.getEarliestStartDates());
            for (Move const& move : undo) {
                execute(move, stopped);
            }
            EXPECT_EQ(before, test::scheduleEdges(stopped));
        }
    }
    EXPECT_GT(nmbRearranged, 3u);
}

// A stop found by a poll inside a pass is seen by every later question, also
// by one that would not poll itself yet (the samples of annealing ask after
// each rearranging move, whose pass has just polled).
TEST(Rearrangement, AStopFoundInsideThePassIsSeenByTheNextQuestion) {
    test::ThrowingAssertions const assertions;
    Request const r = randomReassignmentRequest(1, 30);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    ListScheduler::run(r.m_scenario, cg);
    test::StopAfterCalls callbacks(0);
    cg.setStopCallbacks(&callbacks, cg.getNmbNodes() / 2);
    cg.rearrange(true, true);
    ASSERT_EQ(1u, callbacks.getNmbCalls());
    EXPECT_TRUE(cg.isStopRequested(1));
    EXPECT_TRUE(ConjunctiveGraph(cg).isStopRequested(1));
    EXPECT_EQ(1u, callbacks.getNmbCalls());
    // New callbacks start afresh.
    test::StopAfterCalls goOn;
    cg.setStopCallbacks(&goOn, 1);
    EXPECT_FALSE(cg.isStopRequested(1));
}

// Finder and evaluator on three single-operation jobs on one resource.
class NeighbourhoodTest : public ::testing::Test {
protected:
    NeighbourhoodTest()
        : m_request(request({chainJob({operation(5, {demand(0)})}, 0), chainJob({operation(1, {demand(0)})}, 0),
                             chainJob({operation(2, {demand(0)})}, 0)},
                            1)),
          m_preprocessor(m_request),
          m_cg(m_preprocessor) {
        test::appendToChains(m_cg, {1, 2, 3});
    }
    test::ThrowingAssertions m_assertions;
    Request m_request;
    Preprocessor m_preprocessor;
    ConjunctiveGraph m_cg;
};

TEST_F(NeighbourhoodTest, Finder) {
    EXPECT_TRUE(InsertionPositionFinder::find(m_cg, {}, {}).empty());
    RouteMove::Removals removals{RemovalMove(2)};
    std::vector<RouteMove> const onlyRemoval = InsertionPositionFinder::find(m_cg, {}, removals);
    ASSERT_EQ(1u, onlyRemoval.size());
    EXPECT_EQ(RouteMove(removals, {}), onlyRemoval[0]);
    // Node 2 again: every position in the chain of 1 and 3 but its own.
    std::vector<RouteMove> const moves = InsertionPositionFinder::find(m_cg, {2}, removals);
    ASSERT_EQ(2u, moves.size());
    EXPECT_EQ(InsertionMove(2, {EdgeHandle(0, 3)}), moves[0].m_insertions[0]);
    EXPECT_EQ(InsertionMove(2, {EdgeHandle(3, 1)}), moves[1].m_insertions[0]);
    EXPECT_EQ("", GraphInvariantChecker::check(m_cg));
}

TEST_F(NeighbourhoodTest, Evaluator) {
    std::vector<std::string> const before = test::scheduleEdges(m_cg);
    std::vector<RouteMove> const moves = InsertionPositionFinder::find(m_cg, {1}, {RemovalMove(1)});
    ASSERT_EQ(2u, moves.size());
    IndicatorComparator const& comparator = m_preprocessor.getIndicatorComparator();
    {
        MoveEvaluator evaluator(m_cg, comparator, true, false, false);
        evaluator.evaluate(std::vector<RouteMove>());
        EXPECT_TRUE(evaluator.getBest().isNop());
        EXPECT_FALSE(evaluator.foundImprovement());
        EXPECT_EQ(0u, evaluator.getNmbEvaluatedMoves());
        evaluator.evaluate(moves);
        EXPECT_EQ(2u, evaluator.getNmbEvaluatedMoves());
        EXPECT_EQ(evaluator.foundImprovement(), !evaluator.getBest().isNop());
        EXPECT_EQ(before, test::scheduleEdges(m_cg));
    }
    {
        MoveEvaluator evaluator(m_cg, comparator, false, false, false);
        evaluator.setUseFirstImprovement(true);
        evaluator.evaluate(moves);
        EXPECT_EQ(1u, evaluator.getNmbEvaluatedMoves());
        evaluator.evaluate(moves);
        EXPECT_EQ(1u, evaluator.getNmbEvaluatedMoves());
        EXPECT_EQ(before, test::scheduleEdges(m_cg));
    }
}

// A search that accepts what its script says and counts its iterations.
class ScriptedSearch : public LocalSearch {
public:
    ScriptedSearch(Solution& a_solution, unsigned a_seed, std::vector<bool> a_accept,
                   std::unique_ptr<RandomNumberProvider> a_provider = nullptr)
        : LocalSearch(a_solution, a_seed), m_accept(std::move(a_accept)) {
        if (a_provider) {
            setRandomNumberProvider(std::move(a_provider));
        }
    }
    std::vector<std::vector<std::string>> m_candidates;
    bool m_initialized = false;

protected:
    void initialize() override { m_initialized = true; }
    bool shouldContinue() override { return m_iteration < m_accept.size(); }
    bool shouldAccept(Indicators const&) override {
        m_candidates.push_back(test::scheduleEdges(m_solution.m_cg));
        return m_accept[m_iteration];
    }
    void onIterationCompleted() override { ++m_iteration; }
    LocalSearchParameters const& getParameters() const override { return m_parameters; }

private:
    std::vector<bool> m_accept;
    unsigned m_iteration = 0;
    LocalSearchParameters m_parameters;
};

class LocalSearchTest : public ::testing::Test {
protected:
    explicit LocalSearchTest(Request a_request = test::randomNeighbourhoodRequest(7, 5))
        : m_request(std::move(a_request)),
          m_preprocessor(m_request),
          m_callbacks({ResponseType::Updated, ResponseType::Intermediate}),
          m_keeper(m_preprocessor.getIndicatorComparator(), m_preprocessor.getUtopiaIndicators(), m_callbacks),
          m_solution(m_preprocessor, m_keeper) {
        ListScheduler::run(m_request.m_scenario, m_solution);
        m_nmbConstructionResponses = m_callbacks.getTypes().size();
    }
    // Responses since the construction.
    std::vector<ResponseType> getNewTypes() const {
        std::vector<ResponseType> const types = m_callbacks.getTypes();
        return std::vector<ResponseType>(types.begin() + m_nmbConstructionResponses, types.end());
    }
    test::ThrowingAssertions m_assertions;
    Request m_request;
    Preprocessor m_preprocessor;
    test::RecordingCallbacks m_callbacks;
    BestSolutionKeeper m_keeper;
    Solution m_solution;
    std::size_t m_nmbConstructionResponses = m_callbacks.getTypes().size();
};

TEST_F(LocalSearchTest, SameSeedSameMovesAndRejectedMovesLeaveTheGraph) {
    std::vector<bool> const script(30, false);
    std::vector<std::string> const before = test::scheduleEdges(m_solution.m_cg);
    Solution copy(m_solution);
    ScriptedSearch first(m_solution, 11, script);
    first.run();
    ScriptedSearch second(copy, 11, script);
    second.run();
    EXPECT_TRUE(first.m_initialized);
    EXPECT_EQ(first.m_candidates, second.m_candidates);
    EXPECT_EQ(before, test::scheduleEdges(m_solution.m_cg));
    EXPECT_EQ(30u, m_solution.m_pendingStatistics.m_nmbEvaluatedMoves);
    EXPECT_EQ(30u, first.getNmbConsecutiveNonImprovingMoves());
    EXPECT_TRUE(getNewTypes().empty());
}

TEST_F(LocalSearchTest, AcceptedMovesStayAndAreReported) {
    ScriptedSearch search(m_solution, 3, std::vector<bool>(20, true));
    search.run();
    EXPECT_EQ("", GraphInvariantChecker::check(m_solution.m_cg));
    EXPECT_EQ(search.m_candidates.back(), test::scheduleEdges(m_solution.m_cg));
    std::vector<ResponseType> const types = getNewTypes();
    EXPECT_EQ(20, std::count(types.begin(), types.end(), ResponseType::Updated));
}

TEST_F(LocalSearchTest, ScriptedDrawsGiveTheRandomMove) {
    // One draw for the node, one per inserted node; a third iteration would need more.
    std::vector<unsigned> const& movable = m_solution.m_cg.getMovableNodes();
    ASSERT_FALSE(movable.empty());
    unsigned const componentSize = m_solution.m_cg.getMovableComponent(movable[0]).size();
    std::deque<int> draws{0};
    draws.insert(draws.end(), componentSize, 0);
    ScriptedSearch search(m_solution, 0, {false}, std::make_unique<ScriptedRandomNumberProvider>(draws));
    search.run();
    EXPECT_EQ(1u, m_solution.m_pendingStatistics.m_nmbEvaluatedMoves);
}

TEST(LocalSearch, NoMovableNodesEndsAtOnce) {
    Request const r = request({}, 1);
    Preprocessor const p(r);
    test::RecordingCallbacks callbacks;
    BestSolutionKeeper keeper(p.getIndicatorComparator(), p.getUtopiaIndicators(), callbacks);
    Solution solution(p, keeper);
    ASSERT_TRUE(solution.m_cg.getMovableNodes().empty());
    ScriptedSearch search(solution, 0, {true}, std::make_unique<ScriptedRandomNumberProvider>(std::deque<int>()));
    search.run();
    EXPECT_FALSE(search.m_initialized);
    EXPECT_EQ(0u, solution.m_pendingStatistics.m_nmbEvaluatedMoves);
}

// Each rearrangement step gives one Intermediate response, then one Updated.
class RearrangementReplayTest : public LocalSearchTest {
protected:
    RearrangementReplayTest() : LocalSearchTest(batchingRequest()) {}
};

TEST_F(RearrangementReplayTest, StepsAreEmitted) {
    ConjunctiveGraph& cg = m_solution.m_cg;
    std::vector<Move> const undo = cg.rearrange(true, true);
    ASSERT_EQ(2u, undo.size());
    std::vector<std::string> const rearranged = test::scheduleEdges(cg);
    emitRearrangements(m_solution, undo);
    EXPECT_EQ(rearranged, test::scheduleEdges(cg));
    m_solution.update(cg.computeIndicators());
    EXPECT_EQ((std::vector<ResponseType>{ResponseType::Intermediate, ResponseType::Updated}), getNewTypes());
}

}  // namespace
}  // namespace scheduler
