/*
 * Pins down how an objective function turns indicators into a rating and how ratings are compared.
 * Enabled criteria of equal rank are summed with their weights into one level, the levels are
 * compared in rank order, and the smaller value wins. The tests build a comparator from an
 * objective, fill in just the indicators that matter and leave the others at their worst defaults.
 * Further tests cover the shortcuts and the builder of the objective function, and the tolerant
 * equality and text form of the value types.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace schedulerTest {
namespace {

using scheduler::CriterionImpact;
using scheduler::IndicatorComparator;
using scheduler::Indicators;
using scheduler::INVALID_INDEX;
using scheduler::ObjectiveFunction;

// Twice the spacing of doubles just above 1.0, so 1.0 + twoToMinus51 is exactly two representable
// steps up.
double const twoToMinus51 = std::ldexp(1.0, -51);

Indicators withMakespan(int a_seconds) {
    Indicators indicators;
    indicators.m_makespan = base::PointInTime(a_seconds);
    return indicators;
}

// Starts from an objective without enabled criteria, so the rating has the chosen criterion as its
// single level and the default makespan cannot interfere. The member pointer selects which
// criterion to set.
ObjectiveFunction only(CriterionImpact ObjectiveFunction::*a_criterion, unsigned a_rank, double a_weight) {
    ObjectiveFunction objective = scheduler::getUndefinedObjectiveFunction();
    objective.*a_criterion = CriterionImpact(a_rank, a_weight);
    return objective;
}

// Copies the rating so that it can be compared with a literal vector. That comparison is exact,
// without the comparator's tolerance, so expected values must come out to the same double.
std::vector<double> toVector(IndicatorComparator::Rating const& a_rating) {
    return std::vector<double>(a_rating.begin(), a_rating.end());
}

TEST(IndicatorComparator, DefaultObjectiveComparesMakespans) {
    IndicatorComparator const comparator{ObjectiveFunction()};
    EXPECT_TRUE(comparator.isBetter(withMakespan(100), withMakespan(101)));
    EXPECT_FALSE(comparator.isBetter(withMakespan(101), withMakespan(100)));
    EXPECT_FALSE(comparator.isBetter(withMakespan(100), withMakespan(100)));
    EXPECT_TRUE(comparator.isSame(withMakespan(100), withMakespan(100)));
    EXPECT_EQ(toVector(comparator.getRating(withMakespan(100))), std::vector<double>{100.0});
    // An unset makespan is infinite and is rated as the largest signed 32-bit value, so it loses
    // against the finite makespans used here.
    EXPECT_EQ(toVector(comparator.getRating(Indicators())), std::vector<double>{2147483647.0});
    EXPECT_TRUE(comparator.dependsOnArtificialEndNode());
    EXPECT_FALSE(comparator.dependsOnDueDates());
    EXPECT_FALSE(comparator.dependsOnJobCompletionDates());
}

TEST(IndicatorComparator, GainsEnterWithNegatedWeight) {
    IndicatorComparator const comparator(only(&ObjectiveFunction::m_totalScore, 0, 1.0));
    Indicators low;
    low.m_totalScore = 3.0;
    Indicators high;
    high.m_totalScore = 5.0;
    EXPECT_TRUE(comparator.isBetter(high, low));
    EXPECT_FALSE(comparator.isBetter(low, high));
    // The smaller rating wins, so a gain is negated: a score of 5 with weight 1 becomes -5 and
    // beats -3. The absolute weight stays positive.
    EXPECT_EQ(toVector(comparator.getRating(high)), std::vector<double>{-5.0});
    EXPECT_EQ(toVector(comparator.getAbsoluteWeights()), std::vector<double>{1.0});

    IndicatorComparator const satisfaction(only(&ObjectiveFunction::m_overallTargetSatisfaction, 0, 2.0));
    high.m_overallTargetSatisfaction = 0.75;
    EXPECT_EQ(toVector(satisfaction.getRating(high)), std::vector<double>{-1.5});
    EXPECT_EQ(toVector(satisfaction.getAbsoluteWeights()), std::vector<double>{2.0});
}

// The default makespan has rank 0 and weight 1, so it joins the two criteria set here. a gives 10
// + 2 * 5 - 0.5 * 4 = 18 and b gives 12 + 2 * 4 - 0.5 * 4 = 18, a tie despite different makespans.
TEST(IndicatorComparator, EqualRanksAreSummedWithTheirWeights) {
    ObjectiveFunction objective = ObjectiveFunction();
    objective.m_totalWeightedTardiness = CriterionImpact(0, 2.0);
    objective.m_totalScore = CriterionImpact(0, 0.5);
    IndicatorComparator const comparator(objective);
    Indicators a = withMakespan(10);
    a.m_totalWeightedTardiness = 5.0;
    a.m_totalScore = 4.0;
    Indicators b = withMakespan(12);
    b.m_totalWeightedTardiness = 4.0;
    b.m_totalScore = 4.0;
    EXPECT_EQ(toVector(comparator.getRating(a)), std::vector<double>{10.0 + 10.0 - 2.0});
    EXPECT_TRUE(comparator.isSame(a, b));
    EXPECT_FALSE(comparator.isBetter(a, b));
    EXPECT_FALSE(comparator.isBetter(b, a));
    // Absolute weights are summed without the sign of the gain: 1 + 2 + 0.5 = 3.5, not 2.5.
    EXPECT_EQ(toVector(comparator.getAbsoluteWeights()), std::vector<double>{3.5});
    EXPECT_TRUE(comparator.dependsOnDueDates());
}

TEST(IndicatorComparator, LevelsAreLexicographicByRank) {
    ObjectiveFunction objective = ObjectiveFunction();
    objective.m_maximumLateness = CriterionImpact(1, 1.0);
    IndicatorComparator const comparator(objective);
    Indicators better = withMakespan(10);
    better.m_maximumLateness = 1000;
    Indicators worse = withMakespan(11);
    worse.m_maximumLateness = -1000;
    // One second of makespan at rank 0 decides, although the lateness at rank 1 is worse by 2000.
    // The lower level counts only once the makespans tie, as in the next case.
    EXPECT_TRUE(comparator.isBetter(better, worse));
    Indicators tie = withMakespan(10);
    tie.m_maximumLateness = 999;
    EXPECT_TRUE(comparator.isBetter(tie, better));
    EXPECT_FALSE(comparator.isSame(tie, better));
    EXPECT_EQ(toVector(comparator.getRating(tie)), (std::vector<double>{10.0, 999.0}));

    // Levels follow the ranks, not the declared order of the criteria.
    ObjectiveFunction reversed = scheduler::getUndefinedObjectiveFunction();
    reversed.m_overallTargetSatisfaction = CriterionImpact(0, 1.0);
    reversed.m_makespan = CriterionImpact(2, 1.0);
    // Rank 1 is unused and produces no empty level: the rating has two entries, not three.
    // Satisfaction comes first, so -0.9 beats -0.8 even though the makespan is 50 against 5.
    IndicatorComparator const gapped(reversed);
    Indicators satisfied = withMakespan(50);
    satisfied.m_overallTargetSatisfaction = 0.9;
    Indicators fast = withMakespan(5);
    fast.m_overallTargetSatisfaction = 0.8;
    EXPECT_TRUE(gapped.isBetter(satisfied, fast));
    EXPECT_EQ(toVector(gapped.getRating(fast)), (std::vector<double>{-0.8, 5.0}));
}

TEST(IndicatorComparator, ToleranceIsTwoToTheMinus51Relative) {
    IndicatorComparator const comparator(only(&ObjectiveFunction::m_weightedWaitingRatio, 0, 1.0));
    Indicators one;
    one.m_weightedWaitingRatio = 1.0;
    Indicators nextAbove;
    nextAbove.m_weightedWaitingRatio = std::nextafter(1.0, 2.0);
    Indicators atBound;
    atBound.m_weightedWaitingRatio = 1.0 + twoToMinus51;
    Indicators zero;
    zero.m_weightedWaitingRatio = 0.0;
    Indicators tiny;
    tiny.m_weightedWaitingRatio = 1e-300;
    // The next double above 1.0 is 2^-52 away and counts as the same. A distance of exactly 2^-51
    // already counts as different, so the bound itself is excluded.
    EXPECT_TRUE(comparator.isSame(one, nextAbove));
    EXPECT_FALSE(comparator.isBetter(one, nextAbove));
    EXPECT_FALSE(comparator.isSame(one, atBound));
    EXPECT_TRUE(comparator.isBetter(one, atBound));
    // The tolerance scales with the values and has no absolute floor, so even 1e-300 differs from
    // zero.
    EXPECT_FALSE(comparator.isSame(zero, tiny));
    EXPECT_TRUE(comparator.isBetter(zero, tiny));
    Indicators nan;
    nan.m_weightedWaitingRatio = std::numeric_limits<double>::quiet_NaN();
    // NaN is neither the same as nor better than anything tested here, itself included. Two
    // negative isBetter() results therefore do not imply isSame().
    EXPECT_FALSE(comparator.isSame(nan, nan));
    EXPECT_FALSE(comparator.isBetter(nan, one));
    EXPECT_FALSE(comparator.isBetter(one, nan));
}

// With no level to compare, different makespans count as the same and neither is better. The
// rating is empty, so code that reads its first element needs an enabled criterion.
TEST(IndicatorComparator, NoLevelsWithoutEnabledCriteria) {
    IndicatorComparator const comparator(scheduler::getUndefinedObjectiveFunction());
    EXPECT_FALSE(comparator.isBetter(withMakespan(1), withMakespan(2)));
    EXPECT_TRUE(comparator.isSame(withMakespan(1), withMakespan(2)));
    EXPECT_TRUE(comparator.getRating(withMakespan(1)).empty());
    EXPECT_TRUE(comparator.getAbsoluteWeights().empty());
}

TEST(IndicatorComparator, FourLevelsStillRate) {
    ObjectiveFunction objective = ObjectiveFunction();
    objective.m_weightedWaitingRatio = CriterionImpact(1, 1.0);
    objective.m_totalWeightedCompletionTime = CriterionImpact(2, 1.0);
    objective.m_nmbTimeLagViolations = CriterionImpact(3, 1.0);
    Indicators indicators = withMakespan(1);
    indicators.m_weightedWaitingRatio = 2.0;
    indicators.m_totalWeightedCompletionTime = 3.0;
    indicators.m_nmbTimeLagViolations = 4;
    // The expected order follows ranks 0 to 3. Integer indicators such as the number of violations
    // are rated as doubles too.
    EXPECT_EQ(toVector(IndicatorComparator(objective).getRating(indicators)), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(IndicatorComparator(objective).dependsOnJobCompletionDates());
}

TEST(ObjectiveFunction, ShortcutsAgreeWithTheComparator) {
    ObjectiveFunction const objective;
    EXPECT_TRUE(objective.isBetter(withMakespan(1), withMakespan(2)));
    EXPECT_TRUE(objective.isSame(withMakespan(2), withMakespan(2)));
    // front() needs at least one level, which the default objective provides through its makespan.
    EXPECT_EQ(objective.getRating(withMakespan(7)).front(), 7.0);
}

TEST(ObjectiveFunction, BuilderGivesConsecutiveRanksAndValidates) {
    ObjectiveFunction const built = ObjectiveFunction::Builder()
                                        .addCriterion(&ObjectiveFunction::m_makespan, 1.0)
                                        .addCriterion(&ObjectiveFunction::m_totalScore, 2.0)
                                        .build();
    // Ranks come from the order of the addCriterion() calls, starting at 0. Criteria that were not
    // added stay disabled.
    EXPECT_EQ(built.m_makespan.m_rank, 0u);
    EXPECT_EQ(built.m_totalScore.m_rank, 1u);
    EXPECT_EQ(built.m_totalScore.m_weight, 2.0);
    EXPECT_TRUE(built.m_weightedWaitingRatio.isDisabled());

    ObjectiveFunction::Builder twice;
    // Adding a criterion twice must not throw here, since this call is outside EXPECT_THROW; the
    // error is raised by build().
    twice.addCriterion(&ObjectiveFunction::m_makespan, 1.0).addCriterion(&ObjectiveFunction::m_makespan, 1.0);
    EXPECT_THROW(twice.build(), scheduler::InvalidRequestException);
    ObjectiveFunction::Builder zeroFirst;
    // A leading criterion with zero weight also makes build() fail, even though a usable one
    // follows.
    zeroFirst.addCriterion(&ObjectiveFunction::m_makespan, 0.0).addCriterion(&ObjectiveFunction::m_totalScore, 1.0);
    EXPECT_THROW(zeroFirst.build(), scheduler::InvalidRequestException);
    // The copy is made after build() has already thrown once, so the recorded error must survive
    // both the failed build and the copying.
    ObjectiveFunction::Builder copy(twice);
    EXPECT_THROW(copy.build(), scheduler::InvalidRequestException);
}

TEST(CriterionImpact, EqualityEnablingAndText) {
    // Both are disabled, one by the invalid rank and zero weight, the other by its negative
    // weight. Disabled impacts are equal whatever their rank and weight.
    EXPECT_EQ(CriterionImpact(INVALID_INDEX, 0.0), CriterionImpact(3, -1.0));
    // Weights of enabled impacts are compared with the same exclusive 2^-51 bound as the ratings,
    // while ranks must match exactly.
    EXPECT_EQ(CriterionImpact(0, 1.0), CriterionImpact(0, std::nextafter(1.0, 2.0)));
    EXPECT_NE(CriterionImpact(0, 1.0), CriterionImpact(0, 1.0 + twoToMinus51));
    EXPECT_NE(CriterionImpact(0, 1.0), CriterionImpact(1, 1.0));
    EXPECT_TRUE(CriterionImpact(0, std::numeric_limits<double>::quiet_NaN()).isDisabled());
    EXPECT_EQ(CriterionImpact(0, 1.0).toString(), "0, 1");
    EXPECT_EQ(CriterionImpact(2, 0.5).toString(), "2, 0.5");
    // A disabled impact prints as empty text, even when its rank is valid.
    EXPECT_EQ(CriterionImpact(2, 0.0).toString(), "");
}

TEST(Indicators, DefaultIsWorstAndEqualityUsesTolerance) {
    Indicators const worst;
    EXPECT_EQ(worst, Indicators());
    Indicators scored;
    scored.m_totalScore = 1.0;
    Indicators nextScore;
    nextScore.m_totalScore = std::nextafter(1.0, 2.0);
    EXPECT_EQ(scored, nextScore);
    EXPECT_NE(withMakespan(10), withMakespan(11));
    std::ostringstream text;
    text << worst;
    // Criteria to be minimized start at the largest value of their type and gains start at 0. The
    // largest double appears as 1.79769e+308 because a stream prints six significant digits by
    // default.
    EXPECT_EQ(text.str(),
              "makespan: INF weightedWaitingRatio: 1.79769e+308 totalWeightedCompletionTime: 1.79769e+308 "
              "totalWeightedTardiness: 1.79769e+308 maximumLateness: 2147483647 nmbTimeLagViolations: 4294967295 "
              "timeLagViolationSeverity: 1.79769e+308 timeLagViolationExceedance: 1.79769e+308 totalScore: 0 "
              "overallTargetSatisfaction: 0");
}

}  // namespace
}  // namespace schedulerTest
