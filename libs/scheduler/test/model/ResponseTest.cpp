/*
 * Pins down the value behaviour of a response and its parts: how types print, what a default
 * object holds, which fields equality looks at, when a schedule counts as present and how setup
 * intervals sort. The equality tests copy a filled object, change one field and compare, so a
 * failure points at that field. The schedule tests run from a table whose rows set the type and
 * the construction count on either a filled or an empty response.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResponseFixtures.h"

namespace scheduler::test {
namespace {

std::string text(ResponseType a_type) {
    std::ostringstream stream;
    stream << a_type;
    return stream.str();
}

TEST(ResponseType, PrintsEnumeratorNames) {
    EXPECT_EQ(text(ResponseType::Invalid), "Invalid");
    EXPECT_EQ(text(ResponseType::Incomplete), "Incomplete");
    EXPECT_EQ(text(ResponseType::Initial), "Initial");
    EXPECT_EQ(text(ResponseType::Updated), "Updated");
    EXPECT_EQ(text(ResponseType::Intermediate), "Intermediate");
    EXPECT_EQ(text(ResponseType::Improved), "Improved");
    EXPECT_EQ(text(ResponseType::Final), "Final");
    // A value without an enumerator must leave the stream empty rather than raise or print a
    // number.
    EXPECT_EQ(text(static_cast<ResponseType>(7)), "");
}

TEST(Response, DefaultIsInvalidWithWorstIndicatorsAndEmptyLists) {
    Response const response;
    EXPECT_EQ(response.m_type, ResponseType::Invalid);
    EXPECT_EQ(response.m_indicators, Indicators());
    EXPECT_EQ(response.m_utopiaIndicators, Indicators());
    EXPECT_EQ(response.m_statistics, Statistics());
    EXPECT_TRUE(response.m_jobs.empty());
    EXPECT_TRUE(response.m_setupIntervals.empty());
    EXPECT_TRUE(response.m_targetSatisfactions.empty());
}

// Utopia indicators and the elapsed time are not part of a response's identity;
// everything else is.
TEST(Response, EqualityIgnoresUtopiaAndElapsedTimeOnly) {
    Response const reference = validResponse();
    Response other = reference;
    other.m_utopiaIndicators.m_makespan = base::PointInTime(1);
    other.m_statistics.m_elapsedSeconds = 99.0;
    other.m_targetSatisfactions[0].m_completionRate = std::nextafter(0.0, 1.0);  // within the tolerance of 0
    EXPECT_TRUE(reference == other);

    // One change for each part that has to count. The shifted interval [451,501) keeps the
    // duration of 50, so position alone must break equality, and the rate of 0.5 is far outside
    // the tolerance that absorbed the tiny step above.
    std::vector<std::function<void(Response&)>> const changes = {
        [](Response& r) { r.m_type = ResponseType::Improved; },
        [](Response& r) { r.m_indicators.m_makespan = base::PointInTime(501); },
        [](Response& r) { r.m_statistics.m_nmbEvaluatedMoves = 1; },
        [](Response& r) { r.m_jobs[3].m_operations.pop_back(); },
        [](Response& r) { r.m_jobs[3].m_operations[1].m_isCritical = true; },
        [](Response& r) { r.m_jobs[3].m_operations[1].m_processingInterval = interval(451, 501); },
        [](Response& r) { r.m_setupIntervals[0].m_succeedingFamilyIndex = 0; },
        [](Response& r) { r.m_targetSatisfactions[0].m_completionRate = 0.5; },
        [](Response& r) { r.m_targetSatisfactions.clear(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change gets a fresh copy, otherwise the first difference would hide a later change
        // that equality misses.
        Response changed = reference;
        changes[i](changed);
        EXPECT_FALSE(reference == changed) << "change " << i;
    }
}

TEST(Response, RealValuesCompareWithinTheModelTolerance) {
    TargetSatisfaction a;
    a.m_scheduledVolume = 1.0;
    TargetSatisfaction b = a;
    // Next to 1.0 doubles are 2^-52 apart. One such step has to pass as equal, while 2^-50, four
    // steps away, has to differ, which brackets the tolerance from both sides.
    b.m_scheduledVolume = std::nextafter(1.0, 2.0);
    EXPECT_TRUE(a == b);
    b.m_scheduledVolume = 1.0 + std::ldexp(1.0, -50);
    EXPECT_FALSE(a == b);

    ScheduledOperation x = scheduled(1, 0, 10);
    x.m_timeLagViolationSeverity = 2.0;
    ScheduledOperation y = x;
    y.m_timeLagViolationSeverity = std::nextafter(2.0, 3.0);
    EXPECT_TRUE(x == y);
    // The severities still match within the tolerance here, so the NaN alone decides: it must
    // never count as close to a number.
    y.m_timeLagViolationExceedance = std::nan("");
    EXPECT_FALSE(x == y);
}

TEST(Statistics, ComparesCountersButNotElapsedTime) {
    Statistics a;
    a.m_nmbImprovements = 3;
    a.m_nmbConstructedSolutions = 2;
    a.m_elapsedSeconds = 1.0;
    Statistics b = a;
    b.m_elapsedSeconds = 2.0;
    EXPECT_TRUE(a == b);
    b.m_nmbImprovements = 4;
    EXPECT_FALSE(a == b);
    // The two still differ in improvements, 3 against 4, so this comparison has to leave that
    // counter out, yet it must notice the completion flag set next.
    EXPECT_TRUE(a.isEqualExceptParallelism(b));
    b.m_completedComputation = true;
    EXPECT_FALSE(a.isEqualExceptParallelism(b));

    // Two constructions are counted in a while its completion flag is still false, so a finished
    // construction does not depend on a finished computation.
    EXPECT_TRUE(a.completedConstruction());
    EXPECT_FALSE(Statistics().completedConstruction());
}

// A response holds a schedule by its type and its count of constructions,
// whatever its lists hold: a stored partial schedule has jobs, the empty
// schedule of a request without jobs has none.
struct HoldsScheduleCase {
    // GoogleTest prints the parameter of a failing case through this operator.
    friend std::ostream& operator<<(std::ostream& a_stream, HoldsScheduleCase const& a_case) {
        return a_stream << a_case.m_type << " after " << a_case.m_nmbConstructedSolutions << " constructions"
                        << (a_case.m_withJobs ? " with jobs" : " without jobs");
    }
    // The table fills these fields by position, so their order must stay in step with its braces.
    ResponseType m_type;
    unsigned m_nmbConstructedSolutions;
    bool m_withJobs;
    bool m_holdsSchedule;
};

class ResponseHoldsSchedule : public ::testing::TestWithParam<HoldsScheduleCase> {};

TEST_P(ResponseHoldsSchedule, ByTypeAndConstructions) {
    HoldsScheduleCase const& c = GetParam();
    Response response = c.m_withJobs ? validResponse() : Response();
    // Type and count are set after the base is chosen because validResponse() brings its own,
    // Final and 1. Only the lists then depend on m_withJobs.
    response.m_type = c.m_type;
    response.m_statistics.m_nmbConstructedSolutions = c.m_nmbConstructedSolutions;
    EXPECT_EQ(c.m_holdsSchedule, response.holdsSchedule());
}

INSTANTIATE_TEST_SUITE_P(
    Response, ResponseHoldsSchedule,
    ::testing::Values(
        // Never filled, or the kept response of a store that took only counters.
        HoldsScheduleCase{ResponseType::Invalid, 0, false, false},
        HoldsScheduleCase{ResponseType::Invalid, 3, false, false},
        HoldsScheduleCase{ResponseType::Invalid, 1, true, false},
        // Partial schedules: before any construction, and of a later run's construction.
        HoldsScheduleCase{ResponseType::Incomplete, 0, true, false},
        HoldsScheduleCase{ResponseType::Incomplete, 2, true, false},
        HoldsScheduleCase{ResponseType::Incomplete, 0, false, false},
        // Typed as complete but without a construction: no schedule.
        HoldsScheduleCase{ResponseType::Final, 0, true, false},
        HoldsScheduleCase{ResponseType::Improved, 0, true, false},
        HoldsScheduleCase{ResponseType::Initial, 1, true, true},
        HoldsScheduleCase{ResponseType::Updated, 1, true, true},
        HoldsScheduleCase{ResponseType::Intermediate, 1, true, true},
        HoldsScheduleCase{ResponseType::Improved, 4, true, true},
        HoldsScheduleCase{ResponseType::Final, 1, true, true},
        // The empty schedule of a request without jobs.
        HoldsScheduleCase{ResponseType::Final, 1, false, true}));

TEST(ScheduledSetupInterval, OrdersByResourceThenTimeThenFamilies) {
    auto setup = [](unsigned a_resource, int a_begin, int a_end, unsigned a_from, unsigned a_to) {
        ScheduledSetupInterval result;
        result.m_resourceIndex = a_resource;
        result.m_interval = interval(a_begin, a_end);
        result.m_precedingFamilyIndex = a_from;
        result.m_succeedingFamilyIndex = a_to;
        return result;
    };
    // Neighbours isolate one key at a time: begin -5 beats 0 despite the higher families, end 10
    // beats 20 despite preceding family 1, and resource 1 follows resource 0 although it begins at
    // -9. INVALID_INDEX sorts last.
    std::vector<ScheduledSetupInterval> const sorted = {
        setup(0, -5, 10, 3, 3), setup(0, 0, 10, 1, 0), setup(0, 0, 20, 0, 0),
        setup(0, 0, 20, 0, 1),  setup(1, -9, 0, 0, 0), setup(INVALID_INDEX, 0, 1, 0, 0)};
    std::vector<ScheduledSetupInterval> shuffled(sorted.rbegin(), sorted.rend());
    // The swap keeps the input from being a plain reversal of the expected order.
    std::swap(shuffled[1], shuffled[4]);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_TRUE(shuffled == sorted);
    // std::sort needs a strict order, in which no element is less than itself.
    EXPECT_FALSE(sorted[2] < sorted[2]);
}

}  // namespace
}  // namespace scheduler::test
