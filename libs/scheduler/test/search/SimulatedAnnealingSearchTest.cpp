/*
 * Drives simulated annealing on small random job shops, first one step at a time and then as a
 * whole run. Each test gives its solution a list schedule before the search touches it. The
 * stepped tests call initialize() first, because it sets the temperature that
 * onIterationCompleted() then cools, and they ask shouldAccept() about hand-made indicators. The
 * last test goes through run() twice and compares the outcomes.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../solver/EngineLogRecorder.h"
#include "JobShopFixture.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/model/SimulatedAnnealingParameters.h"
#include "scheduler/search/SimulatedAnnealing.h"

namespace scheduler {
namespace {

// Opens the loop's steps to the test.
class SteppedAnnealing : public SimulatedAnnealing {
public:
    using SimulatedAnnealing::initialize;
    using SimulatedAnnealing::onIterationCompleted;
    using SimulatedAnnealing::SimulatedAnnealing;
    using SimulatedAnnealing::shouldAccept;
    // Overwrites the indicators the base class remembers, so that shouldAccept() can be asked
    // about chosen candidates without running iterations first.
    void setCurrent(Indicators const& a_indicators) { m_previousIndicators = a_indicators; }
};

TEST(SimulatedAnnealingSearch, InitialTemperatureFromSampledNeighboursThenGeometricCooling) {
    test::ThrowingAssertions const assertions;
    Request const request = test::randomJobShop(8, 5, 5);
    VoidCallbacks callbacks;
    test::SolutionSetup setup(request, callbacks);
    Solution solution(setup.m_template);
    ListScheduler::run(request.m_scenario, solution);
    Indicators const before = solution.m_cg.computeIndicators();

    std::vector<double> temperatures;
    for (double const quantile : {0.0, 0.1, 1.0}) {
        SimulatedAnnealingParameters parameters;
        parameters.m_initialTemperatureQuantile = quantile;
        parameters.m_coolingFactor = 0.5;
        // The three searches share one solution. That only works because initialize() leaves the
        // schedule unchanged; otherwise a later quantile would be sampled around a different
        // schedule and the temperatures could not be compared.
        SteppedAnnealing search(solution, parameters, 9);
        test::EngineLogRecorder log;
        search.initialize();
        // Sampling leaves the schedule as it was and counts no move.
        EXPECT_EQ(before, solution.m_cg.computeIndicators());
        EXPECT_EQ(0u, solution.m_pendingStatistics.m_nmbEvaluatedMoves);
        ASSERT_EQ(1u, log.getSuffixes("SimulatedAnnealing: Initial temperature: ").size());
        double const initial = search.getCurrentTemperature();
        EXPECT_GT(initial, 0.0);
        temperatures.push_back(initial);
        for (unsigned k = 1; k <= 3; ++k) {
            // No move is made between these calls, so the temperature depends on their number
            // alone: with factor 0.5 the third call leaves an eighth of the initial value.
            search.onIterationCompleted();
            EXPECT_DOUBLE_EQ(initial * std::pow(0.5, k), search.getCurrentTemperature());
        }
    }
    // Same seed, same samples: the quantile picks increasing increases.
    EXPECT_LE(temperatures[0], temperatures[1]);
    // Strict only between the extremes: quantiles 0.0 and 0.1 may pick the same sample, while 0.0
    // and 1.0 differ as soon as two sampled increases differ.
    EXPECT_LT(temperatures[0], temperatures[2]);
}

TEST(SimulatedAnnealingSearch, AcceptanceAtZeroTemperatureFollowsTheDivision) {
    Request const request = test::randomJobShop(3, 2, 5);
    VoidCallbacks callbacks;
    test::SolutionSetup setup(request, callbacks);
    Solution solution(setup.m_template);
    ListScheduler::run(request.m_scenario, solution);
    SimulatedAnnealingParameters parameters;
    parameters.m_coolingFactor = 0.5;  // subnormal temperatures would stay put under 0.9995
    SteppedAnnealing search(solution, parameters, 1);
    search.initialize();
    Indicators current = solution.m_cg.computeIndicators();
    search.setCurrent(current);
    // Ends after a bounded number of halvings: half of the smallest subnormal double lies midway
    // between it and 0, and rounds to 0.
    while (search.getCurrentTemperature() > 0.0) {
        search.onIterationCompleted();  // cools down to 0
    }
    Indicators worse = current;
    worse.m_makespan = base::PointInTime(current.m_makespan.getSeconds() + 5);
    Indicators better = current;
    better.m_makespan = base::PointInTime(current.m_makespan.getSeconds() - 1);
    // An equal candidate has an increase of 0, and 0 / 0 is not a number in floating point; the
    // expectation pins that it is accepted all the same.
    EXPECT_TRUE(search.shouldAccept(current));
    EXPECT_TRUE(search.shouldAccept(better));
    EXPECT_FALSE(search.shouldAccept(worse));  // p = 0; a draw of exactly 0.0 is practically impossible
}

TEST(SimulatedAnnealingSearch, RunEndsAfterTheLimitAndIsReproducible) {
    test::ThrowingAssertions const assertions;
    Request const request = test::randomJobShop(6, 4, 2);
    SimulatedAnnealingParameters parameters;
    parameters.m_maxNmbOfNonimprovingMoves = 300;
    parameters.m_initialTemperatureNmbSamples = 20;
    std::vector<unsigned> evaluated;
    std::vector<Indicators> results;
    for (unsigned repetition = 0; repetition < 2; ++repetition) {
        VoidCallbacks callbacks;
        test::SolutionSetup setup(request, callbacks);
        // A new solution per repetition, so that the second run starts from the list schedule and
        // not from the first run's result.
        Solution solution(setup.m_template);
        ListScheduler::run(request.m_scenario, solution);
        SimulatedAnnealing::run(solution, parameters, -7);
        // Only a lower bound: an improving move can prolong the run beyond 300 moves.
        EXPECT_GE(solution.m_pendingStatistics.m_nmbEvaluatedMoves, 300u);
        evaluated.push_back(solution.m_pendingStatistics.m_nmbEvaluatedMoves);
        results.push_back(solution.m_cg.computeIndicators());
    }
    EXPECT_EQ(evaluated[0], evaluated[1]);
    EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace scheduler
