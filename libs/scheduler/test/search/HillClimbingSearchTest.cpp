/*
 * Runs the hill climbing searches on random job shops and checks their results, their evaluation
 * counts and their repeatability. A typical test builds a SolutionSetup, lets ListScheduler create
 * the first schedule in a copy of the template solution, and then starts the search on it. What
 * happened inside is read from three places: the log messages, the solution with its pending
 * statistics, and the keeper with the best solution reported. An EngineLogRecorder therefore has
 * to be created before the search whose messages it should hold. The last test goes through
 * schedule and compares whole response streams.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../solver/EngineLogRecorder.h"
#include "../solver/RecordingCallbacks.h"
#include "JobShopFixture.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/RouteMove.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/schedule.h"
#include "scheduler/search/HillClimbing.h"

namespace scheduler {
namespace {

using Strategy = HillClimbingParameters::Strategy;

// Gives one count per pass, in the order logged. std::stoul reads the leading digits and ignores
// text after them, but throws if the message has no number at that place, so a reworded message
// shows up as a failing test.
std::vector<unsigned> evaluatedPerPass(test::EngineLogRecorder const& a_log) {
    std::vector<unsigned> counts;
    for (std::string const& suffix : a_log.getSuffixes("Deterministic hill climbing: Evaluated ")) {
        counts.push_back(static_cast<unsigned>(std::stoul(suffix)));
    }
    return counts;
}

TEST(HillClimbingDeterministic, ImprovesA15x15JobShopUntilALocalOptimum) {
    test::ThrowingAssertions const assertions;
    Request const request = test::randomJobShop(15, 15, 7);
    // Both strategies get their own callbacks, keeper and solution, so the second does not profit
    // from the schedule found by the first.
    for (Strategy const strategy : {Strategy::BestImprovement, Strategy::FirstImprovement}) {
        VoidCallbacks callbacks;
        test::SolutionSetup setup(request, callbacks);
        Solution solution(setup.m_template);
        ListScheduler::run(request.m_scenario, solution);
        Indicators const initial = solution.m_cg.computeIndicators();

        HillClimbingParameters parameters;
        parameters.m_strategy = strategy;
        test::EngineLogRecorder log;
        HillClimbing::run(solution, parameters, 0, 1);
        std::vector<unsigned> const passes = evaluatedPerPass(log);
        // Stops the test here if the search did not log two passes, since passes.size() - 1 is
        // used below as the number of improvements.
        ASSERT_GE(passes.size(), 2u) << strategy;  // at least one improving pass and the final one
        unsigned total = 0;
        for (unsigned const count : passes) {
            EXPECT_GT(count, 0u) << strategy;
            total += count;
        }
        // Counters reach the keeper with each reported improvement.
        Statistics const statistics = setup.m_keeper.getBestSolution(ResponseType::Final).m_statistics;
        // The last pass finds no improvement, so its evaluations are not reported and remain
        // pending in the solution. Only the keeper's part and the pending part together match the
        // logged total.
        EXPECT_EQ(total, statistics.m_nmbEvaluatedMoves + solution.m_pendingStatistics.m_nmbEvaluatedMoves) << strategy;
        Indicators const optimum = solution.m_cg.computeIndicators();
        EXPECT_LT(optimum.m_makespan, initial.m_makespan) << strategy;
        // Each pass except the last one executes exactly one improving move: five logged passes
        // mean four moves.
        EXPECT_EQ(passes.size() - 1, statistics.m_nmbImprovingMoves + solution.m_pendingStatistics.m_nmbImprovingMoves)
            << strategy;

        // A local optimum: another search evaluates one pass and changes nothing.
        test::EngineLogRecorder again;
        // Uses a recorder of its own, so the count of one pass below excludes the passes of the
        // first search.
        HillClimbing::runDeterministic(solution, parameters);
        EXPECT_EQ(1u, evaluatedPerPass(again).size()) << strategy;
        EXPECT_EQ(optimum, solution.m_cg.computeIndicators()) << strategy;
        // The search leaves the solution at the best schedule it reported, so the keeper and the
        // graph must agree.
        EXPECT_EQ(optimum, setup.m_keeper.getBestIndicators()) << strategy;
    }
}

// Wants improvements only and, once armed, asks to stop at the first one: a
// deterministic search then ends after the pass that made it.
class StopAtTheFirstImprovement : public Callbacks {
public:
    // Call this after the initial schedule is built. A response that arrives earlier leaves
    // m_improved false and so cannot end the search before its first pass.
    void arm() { m_armed = true; }
    bool shouldContinueComputation() const override { return !m_improved; }
    // set does not look at the type of the response it receives, so this filter is what ties the
    // stop to improvements.
    bool shouldEmit(ResponseType a_type) const override { return a_type == ResponseType::Improved; }
    void set(Response&&) override { m_improved = m_armed; }

private:
    bool m_armed = false;
    bool m_improved = false;
};

// The indicators after each route move of a pass over the critical movable
// nodes, in scan order, each move tried on a copy of the graph.
std::vector<Indicators> rateEveryMoveOfAPass(ConjunctiveGraph const& a_cg) {
    std::vector<Indicators> result;
    for (unsigned const node : a_cg.getMovableNodes()) {
        // The filter and the scan order must match those of the search, because the test compares
        // both the number of rated moves and the index of the first improving one with the
        // search's own count.
        if (!a_cg.isCritical(a_cg.getScheduledNode(node))) {
            continue;
        }
        for (RouteMove const& move : getFeasibleRouteMoves(a_cg, node)) {
            // Executing a move changes the graph. The copy keeps a_cg as it was, so each move is
            // rated from the same schedule and the moves not yet tried still fit it.
            ConjunctiveGraph trial(a_cg);
            execute(move, trial);
            result.push_back(trial.computeIndicators());
        }
    }
    return result;
}

// Rates the moves of one pass independently of the search, then lets both strategies run for a
// single pass and compares the schedule each one reached and the number of moves it evaluated.
TEST(HillClimbingDeterministic, BestImprovementTakesTheBestOfThePassAndFirstImprovementTheFirst) {
    test::ThrowingAssertions const assertions;
    Request const request = test::randomJobShop(6, 4, 3);
    std::vector<Indicators> rated;
    Indicators initial;
    std::vector<Indicators> afterOnePass;
    std::vector<unsigned> evaluatedInThePass;
    for (Strategy const strategy : {Strategy::BestImprovement, Strategy::FirstImprovement}) {
        StopAtTheFirstImprovement callbacks;
        test::SolutionSetup setup(request, callbacks);
        Solution solution(setup.m_template);
        ListScheduler::run(request.m_scenario, solution);
        if (rated.empty()) {  // both strategies start from the same schedule
            initial = solution.m_cg.computeIndicators();
            rated = rateEveryMoveOfAPass(solution.m_cg);
        }
        callbacks.arm();

        HillClimbingParameters parameters;
        parameters.m_strategy = strategy;
        test::EngineLogRecorder log;
        HillClimbing::runDeterministic(solution, parameters);
        std::vector<unsigned> const passes = evaluatedPerPass(log);
        // More than one pass would mean that the stop was not honoured, and afterOnePass would
        // then hold the result of several moves.
        ASSERT_EQ(1u, passes.size()) << strategy;
        evaluatedInThePass.push_back(passes.front());
        afterOnePass.push_back(solution.m_cg.computeIndicators());
    }

    IndicatorComparator const comparator(request.m_objectiveFunction);
    auto const improves = [&](Indicators const& a_indicators) { return comparator.isBetter(a_indicators, initial); };
    auto const first = std::find_if(rated.begin(), rated.end(), improves);
    // Also guards the dereference of first below, which would be undefined if no move improved the
    // schedule.
    ASSERT_NE(rated.end(), first);
    Indicators best = *first;
    for (Indicators const& indicators : rated) {
        // A strict comparison, so among equally good moves the one found first in scan order is
        // kept.
        if (comparator.isBetter(indicators, best)) {
            best = indicators;
        }
    }
    // The fixture tells the two apart: the first improving move is not the best.
    ASSERT_TRUE(comparator.isBetter(best, *first));

    // Index 0 belongs to BestImprovement and index 1 to FirstImprovement, following the order of
    // the strategy loop.
    EXPECT_EQ(best, afterOnePass[0]);
    EXPECT_EQ(rated.size(), evaluatedInThePass[0]);
    // First improvement stops its scan at the first improving move.
    EXPECT_EQ(*first, afterOnePass[1]);
    // The improving move itself counts as evaluated: if it sits at index 4 of rated, five moves
    // were looked at.
    EXPECT_EQ(static_cast<unsigned>(first - rated.begin()) + 1, evaluatedInThePass[1]);
}

// Neighbourhoods on machines of 60 operations are long: the stop is asked
// between parts of 16 moves as well as between nodes, so that few moves are
// evaluated after the last answer to go on.
TEST(HillClimbingDeterministic, AStopInsideANeighbourhoodEndsTheSearch) {
    test::ThrowingAssertions const assertions;
    Request const request = test::randomJobShop(60, 3, 5);
    unsigned nmbEvaluated = 0;
    // The permitted total grows with the number of positive answers: none for 1, 16 * 2 = 32 for 3
    // and 16 * 7 = 112 for 8.
    for (unsigned const nmbTrue : {1u, 2u, 3u, 5u, 8u}) {
        test::StopAfterCalls callbacks;
        test::SolutionSetup setup(request, callbacks);
        Solution solution(setup.m_template);
        ListScheduler::run(request.m_scenario, solution);
        solution.m_cg.setStopCallbacks(&callbacks, 1);
        HillClimbingParameters parameters;
        parameters.m_strategy = Strategy::BestImprovement;
        test::EngineLogRecorder log;
        // Set directly before the search, so that questions asked while the first schedule is
        // built do not use up the positive answers.
        callbacks.allow(nmbTrue);
        HillClimbing::runDeterministic(solution, parameters);
        unsigned total = 0;
        for (unsigned const count : evaluatedPerPass(log)) {
            total += count;
        }
        // The first answer starts the pass; each further one lets a node or a part of 16 moves begin.
        EXPECT_LE(total, 16 * (nmbTrue - 1)) << nmbTrue;
        nmbEvaluated += total;
    }
    // The upper bounds above would also hold for a search that evaluates nothing, so this makes
    // sure that moves were tried at all.
    EXPECT_GT(nmbEvaluated, 16u);
}

// Runs late acceptance twice from identical starting points, with everything rebuilt in between,
// so that equal results can only come from the request, the parameters and the seed.
TEST(HillClimbingLateAcceptance, SearchEndsAfterTheLimitOfNonImprovingIterations) {
    test::ThrowingAssertions const assertions;
    Request const request = test::randomJobShop(6, 4, 11);
    HillClimbingParameters parameters;
    parameters.m_relativeIterationLimit = 200;
    std::vector<unsigned> evaluated;
    std::vector<Indicators> results;
    for (unsigned repetition = 0; repetition < 2; ++repetition) {
        VoidCallbacks callbacks;
        test::SolutionSetup setup(request, callbacks);
        Solution solution(setup.m_template);
        ListScheduler::run(request.m_scenario, solution);
        Indicators const initial = solution.m_cg.computeIndicators();
        test::EngineLogRecorder log;
        // The 3 is the run number, which lets the history grow, and 42 is the seed. With a history
        // length of 1 the move limit is 1 * 200 = 200.
        HillClimbing::run(solution, parameters, 3, 42);
        EXPECT_EQ(std::vector<std::string>{"1"}, log.getSuffixes("historyLength =  "));  // floor(1.25^3) = 1
        EXPECT_EQ(std::vector<std::string>{"200"}, log.getSuffixes("maxNmbOfNonimprovingMoves =  "));
        EXPECT_EQ(1u, log.getSuffixes("Starting late acceptance hill climbing.").size());
        // Evaluations made since the last reported improvement stay pending, and the search ends
        // only after 200 iterations without one.
        EXPECT_GE(solution.m_pendingStatistics.m_nmbEvaluatedMoves, 200u);
        // The keeper is asked and not the solution, because late acceptance may end on a schedule
        // worse than the best it found. Equality with the initial schedule is allowed.
        EXPECT_FALSE(IndicatorComparator(request.m_objectiveFunction).isBetter(initial, setup.m_keeper.getBestIndicators()));
        evaluated.push_back(solution.m_pendingStatistics.m_nmbEvaluatedMoves);
        results.push_back(solution.m_cg.computeIndicators());
    }
    // The same seed makes the same moves and decisions.
    EXPECT_EQ(evaluated[0], evaluated[1]);
    EXPECT_EQ(results[0], results[1]);
}

// Compares two complete runs response by response, with hill climbing and simulated annealing both
// taking part. The reduced move limits keep the runs short.
TEST(HillClimbingSchedule, SingleThreadedRunsWithOneSeedRepeatTheirResponses) {
    Request request = test::randomJobShop(6, 4, 21);
    request.m_parameters.m_nmbInitialSolutions = 3;
    request.m_parameters.m_randomSeed = 5;
    request.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 300;
    request.m_parameters.m_performSimulatedAnnealing = true;
    request.m_parameters.m_simulatedAnnealingParameters.m_maxNmbOfNonimprovingMoves = 300;
    // Intermediate and updated responses are recorded too, so runs that differ on the way but end
    // alike are still told apart.
    std::set<ResponseType> const wanted = {ResponseType::Incomplete, ResponseType::Initial, ResponseType::Updated,
                                           ResponseType::Intermediate, ResponseType::Improved, ResponseType::Final};
    std::vector<std::vector<Response>> sequences;
    for (unsigned repetition = 0; repetition < 2; ++repetition) {
        test::RecordingCallbacks callbacks(wanted);
        schedule(request, callbacks);
        sequences.push_back(callbacks.getResponses());
    }
    // Has to hold before the loop, which uses one index for both sequences.
    ASSERT_EQ(sequences[0].size(), sequences[1].size());
    // Makes sure that the comparison covers a real search and does not pass on a handful of
    // responses.
    EXPECT_GT(sequences[0].size(), 100u);
    for (std::size_t i = 0; i < sequences[0].size(); ++i) {
        Response const& first = sequences[0][i];
        Response const& second = sequences[1][i];
        // The assertions in this loop end the test at the first difference, whose index is the
        // useful one, since later differences may merely follow from it.
        ASSERT_EQ(first.m_type, second.m_type) << i;
        ASSERT_EQ(first.m_indicators, second.m_indicators) << i;
        ASSERT_EQ(first.m_statistics.m_nmbEvaluatedMoves, second.m_statistics.m_nmbEvaluatedMoves) << i;
        // Different schedules can share the same indicators, so the jobs are compared as well.
        ASSERT_TRUE(first.m_jobs == second.m_jobs) << i;
    }
}

}  // namespace
}  // namespace scheduler
