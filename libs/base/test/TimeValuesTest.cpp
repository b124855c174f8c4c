/*
 * Checks the arithmetic, ordering and stream forms of points in time, durations and intervals,
 * above all where a count reaches infinity or leaves its range. A table pairs a deferred operation
 * with the count or exception it must give, and one parameterized test runs the operation and
 * picks its check by the expected outcome. The tests after the table cover what a single count
 * cannot show: a target kept after an exception, defaults, comparisons, text forms and the overlap
 * of two intervals.
 */
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"

namespace {

using base::Duration;
using base::Interval;
using base::PointInTime;

// Infinity takes the greatest 32-bit count, so 2147483646 is the last finite one, and a sum of
// finite values that arrives at exactly 2147483647 is an overflow, not infinity.
constexpr std::int32_t INF = 2147483647;
// Unlike INF this is an ordinary finite point: subtracting 0 gives it back, subtracting 1
// overflows.
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();

PointInTime P(std::int32_t s) { return PointInTime(s); }
// Raises Duration::OverflowException for a negative count, so D(-3) alone is already an operation
// worth a case.
Duration D(std::int32_t s) { return Duration(s); }

// An overflow outcome names the class whose exception is expected, which need not be the type of
// the result: infinity minus infinity of two points would give a duration, yet PointInTime's
// exception is raised.
enum class Outcome { Value, PointOverflow, DurationOverflow, IntervalOverflow };

struct Case {
    const char* name;
    // Deferred, so that an exception arises inside the test body and not while the table is being
    // built. Whatever integer type the lambda returns is converted to 64 bits.
    std::function<std::int64_t()> operation;
    Outcome outcome;
    std::int64_t value;  // the count of the result, or unused
    // Compared for DurationOverflow alone; a text given with another outcome would be ignored.
    const char* text;    // the exception text, or nullptr for "don't care"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would show the raw bytes of the struct.
void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class TimeArithmetic : public ::testing::TestWithParam<Case> {};

// Each case calls its operation once. An exception of a type the branch does not expect makes the
// test fail, so a case also pins down which class reports the overflow.
TEST_P(TimeArithmetic, FollowsOverflowRules) {
    Case const& c = GetParam();
    switch (c.outcome) {
        case Outcome::Value:
            EXPECT_EQ(c.operation(), c.value);
            break;
        case Outcome::PointOverflow:
            EXPECT_THROW(c.operation(), PointInTime::OverflowException);
            break;
        case Outcome::DurationOverflow:
            // Written out instead of EXPECT_THROW because the message of the exception is examined
            // as well.
            try {
                c.operation();
                // Reached only if nothing was thrown; FAIL records the failure and returns from
                // the test.
                FAIL() << "no exception";
            } catch (Duration::OverflowException const& e) {
                // Without this check a case that leaves its text open, such as
                // DurationTimesLargeReal, would be compared with a null pointer and fail.
                if (c.text != nullptr) {
                    EXPECT_STREQ(e.what(), c.text);
                }
            }
            break;
        case Outcome::IntervalOverflow:
            EXPECT_THROW(c.operation(), Interval::OverflowException);
            break;
    }
}

// The texts show counts wider than 32 bits: -2147483648 - 2 must be reported as -2147483650, since
// wrapped to 32 bits it would be 2147483646, a valid duration. Infinity absorbs finite operands,
// and even times 0 it stays infinite, but infinity minus infinity raises. The difference of the
// points 2147483646 and -1 is 2147483647 and is taken as infinity, whereas the duration sum
// 2147483640 + 7 reaches the same count and raises. A real factor drops the fraction: 10 * 0.55 =
// 5.5 gives 5. The names become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Rules, TimeArithmetic,
    ::testing::Values(
        // point + duration
        Case{"PointPlusDuration", [] { return (P(100) + D(5)).getSeconds(); }, Outcome::Value, 105, nullptr},
        Case{"PointPlusDurationReachingInfinity", [] { return (P(2147483646) + D(1)).getSeconds(); },
             Outcome::PointOverflow, 0, nullptr},
        Case{"PointPlusDurationBeyondRange", [] { return (P(2000000000) + D(2000000000)).getSeconds(); },
             Outcome::PointOverflow, 0, nullptr},
        Case{"NegativePointPlusLargeDuration", [] { return (P(-5) + D(2147483646)).getSeconds(); }, Outcome::Value,
             2147483641, nullptr},
        Case{"InfinitePointPlusDuration", [] { return (PointInTime::infinity() + D(7)).getSeconds(); },
             Outcome::Value, INF, nullptr},
        Case{"PointPlusInfiniteDuration", [] { return (P(-7) + Duration::infinity()).getSeconds(); },
             Outcome::Value, INF, nullptr},
        // point - duration
        Case{"PointMinusDuration", [] { return (P(10) - D(15)).getSeconds(); }, Outcome::Value, -5, nullptr},
        Case{"LowestPointMinusZero", [] { return (P(MIN) - D(0)).getSeconds(); }, Outcome::Value, MIN, nullptr},
        Case{"LowestPointMinusOne", [] { return (P(MIN) - D(1)).getSeconds(); }, Outcome::PointOverflow, 0,
             nullptr},
        Case{"PointMinusInfiniteDuration", [] { return (PointInTime::infinity() - Duration::infinity()).getSeconds(); },
             Outcome::PointOverflow, 0, nullptr},
        Case{"InfinitePointMinusDuration", [] { return (PointInTime::infinity() - D(9)).getSeconds(); },
             Outcome::Value, INF, nullptr},
        // point - point
        Case{"PointMinusPoint", [] { return (P(20) - P(5)).getSeconds(); }, Outcome::Value, 15, nullptr},
        Case{"PointMinusLaterPoint", [] { return (P(10) - P(20)).getSeconds(); }, Outcome::DurationOverflow, 0,
             "Invalid Duration: -10"},
        Case{"PointMinusPointGivingInfinity", [] { return (P(2147483646) - P(-1)).getSeconds(); }, Outcome::Value,
             INF, nullptr},
        Case{"PointMinusPointWrappingUpwards", [] { return (P(MIN) - P(2)).getSeconds(); },
             Outcome::DurationOverflow, 0, "Invalid Duration: -2147483650"},
        Case{"PointMinusPointWrappingUpwards2", [] { return (P(-3) - P(2147483646)).getSeconds(); },
             Outcome::DurationOverflow, 0, "Invalid Duration: -2147483649"},
        Case{"PointMinusPointBeyondRange", [] { return (P(2147483646) - P(-2)).getSeconds(); },
             Outcome::DurationOverflow, 0, "Invalid Duration: 2147483648"},
        Case{"InfiniteMinusInfinitePoint", [] { return (PointInTime::infinity() - PointInTime::infinity()).getSeconds(); },
             Outcome::PointOverflow, 0, nullptr},
        Case{"InfiniteMinusZeroPoint", [] { return (PointInTime::infinity() - P(0)).getSeconds(); }, Outcome::Value,
             INF, nullptr},
        // durations
        Case{"NegativeDuration", [] { return D(-3).getSeconds(); }, Outcome::DurationOverflow, 0,
             "Invalid Duration: -3"},
        Case{"InfiniteDurationFromInt", [] { return D(INF).getSeconds(); }, Outcome::Value, INF, nullptr},
        Case{"DurationSum", [] { return (D(3) + D(4)).getSeconds(); }, Outcome::Value, 7, nullptr},
        Case{"DurationSumReachingInfinity", [] { return (D(2147483640) + D(7)).getSeconds(); },
             Outcome::DurationOverflow, 0, "Invalid Duration: 2147483647"},
        Case{"DurationSumBeyondRange", [] { return (D(2147483640) + D(2147483640)).getSeconds(); },
             Outcome::DurationOverflow, 0, "Invalid Duration: 4294967280"},
        Case{"DurationSumWithInfinity", [] { return (D(5) + Duration::infinity()).getSeconds(); }, Outcome::Value,
             INF, nullptr},
        Case{"DurationDifference", [] { return (D(10) - D(4)).getSeconds(); }, Outcome::Value, 6, nullptr},
        Case{"DurationDifferenceNegative", [] { return (D(4) - D(10)).getSeconds(); }, Outcome::DurationOverflow, 0,
             "Duration caused an overflow"},
        Case{"InfiniteMinusInfiniteDuration", [] { return (Duration::infinity() - Duration::infinity()).getSeconds(); },
             Outcome::DurationOverflow, 0, "Duration caused an overflow"},
        Case{"InfiniteMinusFiniteDuration", [] { return (Duration::infinity() - D(5)).getSeconds(); },
             Outcome::Value, INF, nullptr},
        Case{"DurationTimesInteger", [] { return (D(60) * 60).getSeconds(); }, Outcome::Value, 3600, nullptr},
        Case{"DurationTimesNegativeInteger", [] { return (D(60) * -1).getSeconds(); }, Outcome::DurationOverflow, 0,
             "Duration caused an overflow"},
        Case{"DurationTimesIntegerAtLimit", [] { return (D(1) * 2147483646).getSeconds(); }, Outcome::Value,
             2147483646, nullptr},
        Case{"DurationTimesIntegerReachingInfinity", [] { return (D(1) * 2147483647).getSeconds(); },
             Outcome::DurationOverflow, 0, "Duration caused an overflow"},
        Case{"DurationTimesHugeInteger", [] { return (D(3) * std::numeric_limits<std::int64_t>::max()).getSeconds(); },
             Outcome::DurationOverflow, 0, "Duration caused an overflow"},
        Case{"InfiniteDurationTimesZero", [] { return (Duration::infinity() * 0).getSeconds(); }, Outcome::Value, INF,
             nullptr},
        Case{"DurationTimesReal", [] { return (D(10) * 0.55).getSeconds(); }, Outcome::Value, 5, nullptr},
        Case{"DurationTimesNegativeReal", [] { return (D(10) * -0.5).getSeconds(); }, Outcome::DurationOverflow, 0,
             "Duration caused an overflow"},
        Case{"DurationTimesLargeReal", [] { return (D(2) * 1.5e9).getSeconds(); }, Outcome::DurationOverflow, 0,
             nullptr},
        Case{"DurationTimesNaN", [] { return (D(2) * std::numeric_limits<double>::quiet_NaN()).getSeconds(); },
             Outcome::DurationOverflow, 0, "Duration caused an overflow"},
        // intervals
        Case{"IntervalFromPoints", [] { return Interval(P(3), P(8)).getDuration().getSeconds(); }, Outcome::Value, 5,
             nullptr},
        Case{"IntervalReversed", [] { return Interval(P(8), P(3)).getDuration().getSeconds(); },
             Outcome::IntervalOverflow, 0, nullptr},
        Case{"IntervalInfiniteBegin", [] { return Interval(PointInTime::infinity(), PointInTime::infinity()).getEnd().getSeconds(); },
             Outcome::IntervalOverflow, 0, nullptr},
        Case{"IntervalFromDuration", [] { return Interval(P(3), D(4)).getEnd().getSeconds(); }, Outcome::Value, 7,
             nullptr},
        Case{"IntervalFromDurationOverflowing", [] { return Interval(P(2147483640), D(7)).getEnd().getSeconds(); },
             Outcome::PointOverflow, 0, nullptr},
        Case{"OpenIntervalDuration", [] { return Interval(P(3), PointInTime::infinity()).getDuration().getSeconds(); },
             Outcome::Value, INF, nullptr},
        Case{"SetBeginToEnd",
             [] {
                 // Begin may move up to the end itself: the interval is then empty, with the
                 // duration 10 - 10 = 0.
                 Interval i(P(0), P(10));
                 i.setBegin(P(10));
                 return i.getDuration().getSeconds();
             },
             Outcome::Value, 0, nullptr},
        Case{"SetBeginAfterEnd",
             [] {
                 Interval i(P(0), P(10));
                 // One second past the end is the smallest step that must be refused.
                 i.setBegin(P(11));
                 // Gives the lambda its return type; it is reached only if the setter does not
                 // throw, and EXPECT_THROW then fails.
                 return std::int64_t{0};
             },
             Outcome::IntervalOverflow, 0, nullptr},
        Case{"SetBeginInfinite",
             [] {
                 // The end is infinite too, so begin would not lie after it: the refusal shows
                 // that a begin must be finite in itself.
                 Interval i(P(0), PointInTime::infinity());
                 i.setBegin(PointInTime::infinity());
                 return std::int64_t{0};
             },
             Outcome::IntervalOverflow, 0, nullptr},
        Case{"SetEndBeforeBegin",
             [] {
                 Interval i(P(5), P(10));
                 // The mirror of SetBeginAfterEnd: 4 lies before the begin 5.
                 i.setEnd(P(4));
                 return std::int64_t{0};
             },
             Outcome::IntervalOverflow, 0, nullptr},
        Case{"SetEndInfinite",
             [] {
                 Interval i(P(5), P(10));
                 // An end, unlike a begin, may be infinite.
                 i.setEnd(PointInTime::infinity());
                 return std::int64_t{i.getEnd().getSeconds()};
             },
             Outcome::Value, INF, nullptr}),
    [](::testing::TestParamInfo<Case> const& a_info) { return std::string(a_info.param.name); });

// 2147483640 + 10 passes the range, and the sum must be checked before it is stored: after the
// exception the target still holds its old count.
TEST(Duration, CompoundAdditionLeavesTargetUnchangedOnOverflow) {
    Duration total(2147483640);
    EXPECT_THROW(total += Duration(10), Duration::OverflowException);
    EXPECT_EQ(total.getSeconds(), 2147483640);
}

TEST(TimeValues, DefaultsAreZero) {
    EXPECT_EQ(PointInTime().getSeconds(), 0);
    EXPECT_EQ(Duration().getSeconds(), 0);
    // The default interval is empty, running from 0 to 0.
    EXPECT_EQ(Interval().getBegin(), P(0));
    EXPECT_EQ(Interval().getEnd(), P(0));
}

TEST(TimeValues, InfinityComparesGreatest) {
    // 2147483646 is the greatest finite count, so any finite value compares below infinity.
    EXPECT_LT(P(2147483646), PointInTime::infinity());
    EXPECT_LT(D(2147483646), Duration::infinity());
    EXPECT_TRUE(PointInTime::infinity().isInfinite());
}

TEST(TimeValues, StreamForms) {
    std::ostringstream out;
    // Infinity is written as a word for both types, not as its count 2147483647.
    out << PointInTime::infinity() << ' ' << P(-3) << ' ' << Duration::infinity() << ' ' << D(42);
    EXPECT_EQ(out.str(), "INF -3 INF 42");

    std::istringstream in("17 25");
    // Both start at 0, so 17 and 25 can only come from the stream.
    PointInTime point;
    Duration duration;
    in >> point >> duration;
    EXPECT_EQ(point, P(17));
    EXPECT_EQ(duration, D(25));
}

// Reading raises the exception out of the stream operator. The target starts at 9, which differs
// from the default 0 and from the count read, so finding 9 afterwards proves it was not touched.
TEST(TimeValues, ReadingNegativeDurationRaisesAndKeepsTarget) {
    std::istringstream in("-3");
    Duration duration(9);
    try {
        in >> duration;
        FAIL() << "no exception";
    } catch (Duration::OverflowException const& e) {
        EXPECT_STREQ(e.what(), "Invalid Duration: -3");
    }
    EXPECT_EQ(duration, D(9));
}

// The expected value is the share of self that other covers, so swapping the two can change it:
// [0,10) is covered by half by [5,20), which is itself covered by a third.
struct OverlapCase {
    Interval self;
    Interval other;
    long double expected;
};

TEST(Interval, RelativeOverlap) {
    PointInTime const inf = PointInTime::infinity();
    // Touching intervals share nothing, and an empty one on either side gives 0, not a division by
    // zero. With an infinite self, finite parts carry no weight: [100,INF) covers all of [0,INF),
    // [0,100) none of it.
    OverlapCase const cases[] = {
        {Interval(P(0), P(10)), Interval(P(5), P(20)), 0.5L},
        {Interval(P(0), P(10)), Interval(P(2), P(5)), 0.3L},
        {Interval(P(0), P(10)), Interval(P(-5), P(20)), 1.0L},
        {Interval(P(0), P(10)), Interval(P(10), P(20)), 0.0L},
        {Interval(P(0), P(10)), Interval(P(-10), P(0)), 0.0L},
        {Interval(P(0), inf), Interval(P(100), inf), 1.0L},
        {Interval(P(0), inf), Interval(P(0), P(100)), 0.0L},
        {Interval(P(5), P(5)), Interval(P(0), P(10)), 0.0L},
        {Interval(P(0), P(10)), Interval(P(5), P(5)), 0.0L},
        {Interval(P(0), P(10)), Interval(P(0), inf), 1.0L},
    };
    for (auto const& c : cases) {
        // EXPECT_NEAR takes doubles, hence the casts; the tolerance absorbs rounding in shares
        // such as 3/10. The bounds are printed because the cases have no names.
        EXPECT_NEAR(static_cast<double>(c.self.getRelativeOverlap(c.other)), static_cast<double>(c.expected), 1e-15)
            << "[" << c.self.getBegin() << "," << c.self.getEnd() << ") vs [" << c.other.getBegin() << ","
            << c.other.getEnd() << ")";
    }
}

// The end is exclusive, so [0,10) and [10,12) do not overlap, and an empty interval overlaps
// nothing even when it lies inside the other.
TEST(Interval, OverlapsProperly) {
    EXPECT_TRUE(Interval(P(0), P(10)).overlapsProperly(Interval(P(9), P(12))));
    EXPECT_FALSE(Interval(P(0), P(10)).overlapsProperly(Interval(P(10), P(12))));
    EXPECT_FALSE(Interval(P(0), P(10)).overlapsProperly(Interval(P(5), P(5))));
    EXPECT_TRUE(Interval(P(0), PointInTime::infinity()).overlapsProperly(Interval(P(100), PointInTime::infinity())));
}

TEST(Interval, SharedInfiniteInterval) {
    // Bound by reference because the last check compares addresses: each call must give the same
    // object. Its begin is the lowest finite point, since there is no negative infinity.
    Interval const& infinite = std::numeric_limits<Interval>::infinity();
    EXPECT_EQ(infinite.getBegin(), P(MIN));
    EXPECT_TRUE(infinite.getEnd().isInfinite());
    EXPECT_EQ(&infinite, &std::numeric_limits<Interval>::infinity());
}

}  // namespace
