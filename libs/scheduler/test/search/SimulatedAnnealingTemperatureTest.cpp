/*
 * Checks the arithmetic of AnnealingRating on hand-made indicators, with no schedule or search
 * involved. A rating is built from a comparator and the utopia indicators; initialize() then takes
 * the current indicators, the samples and a quantile, fixes the weight of each level and returns
 * the initial temperature. Aggregates are read only after that call, since they depend on these
 * weights. Intermediate values such as the nadir are checked through the log, so each recorder is
 * created before the rating it observes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../solver/EngineLogRecorder.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/search/AnnealingRating.h"

namespace scheduler {
namespace {

// Sets the two criteria these tests vary and leaves the others at their defaults, so that they add
// no difference between samples.
Indicators indicators(int a_makespan, double a_tardiness = 0.0) {
    Indicators result;
    result.m_makespan = base::PointInTime(a_makespan);
    result.m_totalWeightedTardiness = a_tardiness;
    return result;
}

std::vector<Indicators> makespans(std::vector<int> const& a_values) {
    std::vector<Indicators> result;
    for (int const value : a_values) {
        result.push_back(indicators(value));
    }
    return result;
}

// Utopia makespan 10, current 20, nadir 20: weight 1/10, so the aggregate of
// makespan x is 1.5 * (x - 10) / 10 and the current one 1.5. The relevant
// samples are 30, 25 and 40 (aggregates 3, 2.25, 4.5); 15 is better and the
// second 20 only equal.
TEST(SimulatedAnnealingTemperature, QuantileOfTheSampledIncreases) {
    test::ThrowingAssertions const assertions;
    IndicatorComparator const comparator{ObjectiveFunction()};
    std::vector<Indicators> const samples = makespans({30, 25, 20, 15, 40});
    struct Case {
        double m_quantile;
        double m_temperature;
    };
    // Increases over the current aggregate of 1.5 are 0.75, 1.5 and 3 in ascending order. The
    // expected picks match position quantile * 2 rounded down: 0.9 gives 1.8, hence position 1 and
    // 1.5, and only 1.0 reaches the largest.
    for (Case const& c : std::vector<Case>{{0.0, 0.75}, {0.5, 1.5}, {0.9, 1.5}, {1.0, 3.0}}) {
        test::EngineLogRecorder log;
        AnnealingRating rating(comparator, indicators(10));
        EXPECT_DOUBLE_EQ(c.m_temperature, rating.initialize(indicators(20), samples, c.m_quantile)) << c.m_quantile;
        EXPECT_DOUBLE_EQ(1.5, rating.aggregate(indicators(20)));
        EXPECT_DOUBLE_EQ(0.0, rating.aggregate(indicators(10)));
        // The nadir stays at the current 20 although samples reach 40: a single level has no other
        // level whose best sample could raise it.
        EXPECT_EQ(std::vector<std::string>{"20"}, log.getSuffixes("Simulated Annealing, nadir rating: "));
        // Level 0 with the range from utopia to nadir, 20 - 10.
        EXPECT_EQ(std::vector<std::string>{"0: 10"}, log.getSuffixes("Simulated Annealing, inverse aggregation weight "));
        EXPECT_EQ(std::vector<std::string>{"3"},
                  log.getSuffixes("Number of relevant samples to initialize Simulated Annealing: "));
        EXPECT_EQ(1u, log.getSuffixes("SimulatedAnnealing: Initial temperature: ").size());
    }
}

TEST(SimulatedAnnealingTemperature, NoRelevantSampleStartsCold) {
    test::ThrowingAssertions const assertions;
    IndicatorComparator const comparator{ObjectiveFunction()};
    test::EngineLogRecorder log;
    AnnealingRating rating(comparator, indicators(10));
    // None of 20, 15 and 12 is worse than the current 20, so the quantile has nothing to pick from
    // and the temperature is exactly 0.
    EXPECT_EQ(0.0, rating.initialize(indicators(20), makespans({20, 15, 12}), 0.1));
    EXPECT_EQ(std::vector<std::string>{"0"},
              log.getSuffixes("Number of relevant samples to initialize Simulated Annealing: "));
    EXPECT_TRUE(log.getSuffixes("SimulatedAnnealing: Initial temperature: ").empty());
}

TEST(SimulatedAnnealingTemperature, NadirFromTheOtherLevelsBestSamples) {
    test::ThrowingAssertions const assertions;
    ObjectiveFunction objective;
    // The makespan decides first, at level 0, and its impact of 2 doubles it in the ratings:
    // makespan 20 is rated 40. Tardiness at level 1 enters unchanged.
    objective.m_makespan = CriterionImpact(0, 2.0);
    objective.m_totalWeightedTardiness = CriterionImpact(1, 1.0);
    IndicatorComparator const comparator(objective);
    // Ratings: utopia (20, 0), current (40, 5); samples (30, 30), (50, 2), (60, 40).
    // Level 0's best sample raises the nadir at level 1 to 30, level 1's best
    // raises it at level 0 to 50: weights 2 / 30 and 1 / 30.
    std::vector<Indicators> const samples = {indicators(15, 30.0), indicators(25, 2.0), indicators(30, 40.0)};
    test::EngineLogRecorder log;
    AnnealingRating rating(comparator, indicators(10, 0.0));
    double const temperature = rating.initialize(indicators(20, 5.0), samples, 0.0);
    EXPECT_EQ(std::vector<std::string>{"50, 30"}, log.getSuffixes("Simulated Annealing, nadir rating: "));
    ASSERT_EQ(2u, rating.getAggregationWeights().size());
    EXPECT_DOUBLE_EQ(2.0 / 30.0, rating.getAggregationWeights()[0]);
    EXPECT_DOUBLE_EQ(1.0 / 30.0, rating.getAggregationWeights()[1]);
    // Aggregate: (e0 + e1) / 4 + max(e0, e1).
    auto const aggregate = [](double a_e0, double a_e1) { return (a_e0 + a_e1) / 4.0 + std::max(a_e0, a_e1); };
    // The weights apply to rating distances from utopia: 40 - 20 = 20 at level 0 and 5 - 0 = 5 at
    // level 1. That gives 4/3 and 1/6, and an aggregate of about 1.708.
    double const current = aggregate(20.0 * 2.0 / 30.0, 5.0 / 30.0);
    EXPECT_DOUBLE_EQ(current, rating.aggregate(indicators(20, 5.0)));
    // Worse by the comparator: (50, 2) and (60, 40); the smaller aggregate is the first.
    double const smallest = aggregate(30.0 * 2.0 / 30.0, 2.0 / 30.0);
    // Sample (30, 30) does not count despite its higher tardiness, because level 0 already makes
    // it better than (40, 5). Sample (50, 2) aggregates to about 2.517, so quantile 0.0 yields
    // about 0.808.
    EXPECT_DOUBLE_EQ(smallest - current, temperature);
}

TEST(SimulatedAnnealingTemperature, LevelWithoutRangeKeepsItsAbsoluteWeight) {
    test::ThrowingAssertions const assertions;
    ObjectiveFunction objective;
    objective.m_makespan = CriterionImpact(0, 2.0);
    IndicatorComparator const comparator(objective);
    test::EngineLogRecorder log;
    AnnealingRating rating(comparator, indicators(20));
    // Utopia, current and samples coincide, so the range is 0 and cannot serve as a divisor; the
    // weight remains the impact of 2, logged inversely as 0.5.
    EXPECT_EQ(0.0, rating.initialize(indicators(20), makespans({20, 20}), 0.1));
    ASSERT_EQ(1u, rating.getAggregationWeights().size());
    EXPECT_EQ(2.0, rating.getAggregationWeights()[0]);
    EXPECT_EQ(std::vector<std::string>{"0: 0.5"}, log.getSuffixes("Simulated Annealing, inverse aggregation weight "));
    // One level: 1.5 times the weighted distance to utopia.
    EXPECT_DOUBLE_EQ(1.5 * 2.0 * 6.0, rating.aggregate(indicators(23)));
}

}  // namespace
}  // namespace scheduler
