/*
 * Checks the parts of late acceptance hill climbing in isolation, without running a search.
 * Indicators that differ only in makespan stand in for schedules, so plain integers go in through
 * makespans and come back out through values. LAHCBuffer::shouldAccept both decides and updates
 * the buffer, which makes the order of calls matter wherever a test reuses one buffer. The
 * remaining tests compare LateAcceptanceLimits::compute and buildLateAcceptanceHistory with tables
 * of expected results.
 */
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "../solver/EngineLogRecorder.h"
#include "scheduler/model/HillClimbingParameters.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/search/LAHCBuffer.h"
#include "scheduler/search/LateAcceptanceLimits.h"

namespace scheduler {
namespace {

Indicators makespan(int a_value) {
    Indicators indicators;
    indicators.m_makespan = base::PointInTime(a_value);
    return indicators;
}

// Keeps the order, so element i of the list is the history entry at position i.
std::vector<Indicators> makespans(std::vector<int> const& a_values) {
    std::vector<Indicators> result;
    for (int const value : a_values) {
        result.push_back(makespan(value));
    }
    return result;
}

std::vector<int> values(std::vector<Indicators> const& a_history) {
    std::vector<int> result;
    for (Indicators const& entry : a_history) {
        result.push_back(entry.m_makespan.getSeconds());
    }
    return result;
}

// The static object lives until the program ends, so it outlasts the buffers built on it. Since
// the test indicators differ in nothing but makespan, the smaller makespan is the better one.
IndicatorComparator const& makespanComparator() {
    static IndicatorComparator const comparator{ObjectiveFunction()};
    return comparator;
}

TEST(HillClimbingLateAcceptance, AcceptanceTable) {
    test::ThrowingAssertions const assertions;
    struct Case {
        std::vector<int> m_history;
        int m_current;
        int m_candidate;
        bool m_accept;
        std::vector<int> m_historyAfter;
        // The position moves on by one with each call, even when the candidate is rejected, and
        // wraps at the history size: from 0 to 1 with three entries, and back to 0 with one. An
        // empty history stays at 0.
        unsigned m_positionAfter;
    };
    std::vector<Case> const cases = {
        // Without history only non-deteriorating candidates pass.
        {{}, 10, 10, true, {}, 0},
        {{}, 10, 9, true, {}, 0},
        {{}, 10, 11, false, {}, 0},
        // Equal to the current schedule: accepted, never written.
        {{10, 12, 11}, 10, 10, true, {10, 12, 11}, 1},
        // Worse, but better than the worst entry: accepted, history unchanged.
        {{10, 12, 11}, 10, 11, true, {10, 12, 11}, 1},
        // Worse and the same as the worst entry, or worse still: rejected.
        {{10, 12, 11}, 10, 12, false, {10, 12, 11}, 1},
        {{10, 12, 11}, 10, 13, false, {10, 12, 11}, 1},
        // Strictly better: accepted and written at the position.
        {{10, 12, 11}, 10, 9, true, {9, 12, 11}, 1},
        // History of one entry: the last improvement's value is the threshold.
        {{10}, 8, 9, true, {10}, 0},
        {{10}, 8, 10, false, {10}, 0},
        {{10}, 8, 7, true, {7}, 0},
    };
    for (Case const& c : cases) {
        std::ostringstream label;
        label << "history size " << c.m_history.size() << " current " << c.m_current << " candidate "
              << c.m_candidate;
        // A new buffer per case starts at position 0, so an accepted improvement lands in the
        // first entry.
        LAHCBuffer buffer(makespanComparator(), makespans(c.m_history));
        // This call changes the buffer, so the history and position below are its side effects and
        // have to be read after it.
        EXPECT_EQ(c.m_accept, buffer.shouldAccept(makespan(c.m_current), makespan(c.m_candidate))) << label.str();
        EXPECT_EQ(c.m_historyAfter, values(buffer.getHistory())) << label.str();
        EXPECT_EQ(c.m_positionAfter, buffer.getPosition()) << label.str();
    }
}

// Follows one buffer through a walk in which the current value of each call is the last accepted
// candidate. The worst entry, 12, occurs twice at first. The threshold may drop only once both
// occurrences are gone, which takes five calls because improvements are written at the moving
// position and not at the worst entry.
TEST(HillClimbingLateAcceptance, ThresholdTightensWhenTheLastWorstEntryIsOverwritten) {
    test::ThrowingAssertions const assertions;
    LAHCBuffer buffer(makespanComparator(), makespans({12, 12, 10}));
    EXPECT_EQ(12, buffer.getMaximum().m_makespan.getSeconds());
    EXPECT_EQ(2u, buffer.getNmbMaximumOccurrences());

    EXPECT_TRUE(buffer.shouldAccept(makespan(10), makespan(9)));  // overwrites entry 0
    // The history is now {9, 12, 10}: one 12 is left, so the maximum stays and only its count
    // falls.
    EXPECT_EQ(1u, buffer.getNmbMaximumOccurrences());
    EXPECT_EQ(12, buffer.getMaximum().m_makespan.getSeconds());
    EXPECT_TRUE(buffer.shouldAccept(makespan(9), makespan(11)));  // worse, beats 12; position 1 -> 2
    // An improvement is measured against the current 11, not against the best value seen, which is
    // 9. The position then wraps from 2 to 0.
    EXPECT_TRUE(buffer.shouldAccept(makespan(11), makespan(8)));  // overwrites entry 2 (10)
    EXPECT_EQ((std::vector<int>{9, 12, 8}), values(buffer.getHistory()));
    EXPECT_EQ(12, buffer.getMaximum().m_makespan.getSeconds());
    EXPECT_TRUE(buffer.shouldAccept(makespan(8), makespan(7)));  // overwrites entry 0
    EXPECT_EQ((std::vector<int>{7, 12, 8}), values(buffer.getHistory()));
    // The count of the maximum would fall to zero here, so a new maximum has to be found among 7,
    // 6 and 8.
    EXPECT_TRUE(buffer.shouldAccept(makespan(7), makespan(6)));  // overwrites entry 1, the last 12
    EXPECT_EQ((std::vector<int>{7, 6, 8}), values(buffer.getHistory()));
    EXPECT_EQ(8, buffer.getMaximum().m_makespan.getSeconds());
    EXPECT_EQ(1u, buffer.getNmbMaximumOccurrences());
    // The threshold is now 8: a worse 8 is rejected, a worse 7 accepted.
    EXPECT_FALSE(buffer.shouldAccept(makespan(6), makespan(8)));
    // The rejected 8 before this left the threshold untouched, so 7 still beats it although it is
    // worse than the current 6.
    EXPECT_TRUE(buffer.shouldAccept(makespan(6), makespan(7)));

    std::ostringstream text;
    text << LAHCBuffer(makespanComparator(), makespans({5}));
    // The entry's text is produced by its own stream operator, so the expectation does not depend
    // on how Indicators are printed.
    std::ostringstream entry;
    entry << makespan(5);
    EXPECT_EQ("LAHCBuffer[max is " + entry.str() + " max occurs 1 times values are [" + entry.str() + "]",
              text.str());
}

// The length is floor(historyLength * growthFactor^runNumber), at least 1 and at most the cap, and
// the move limit is that length times relativeIterationLimit. For example, 1.25^10 = 9.31 gives
// length 9 and limit 90000, and 4 * 1.5^2 = 9 with a relative limit of 3 gives 27.
TEST(HillClimbingLateAcceptance, HistoryLengthGrowsWithTheRunNumberUpToTheCap) {
    struct Case {
        unsigned m_historyLength;
        double m_growthFactor;
        unsigned m_relativeIterationLimit;
        unsigned m_runNumber;
        unsigned m_expectedLength;
        unsigned m_expectedLimit;
        // The exact warnings expected, in order. An empty list demands that none is logged.
        std::vector<std::string> m_warnings;
    };
    // For small relative limits this bound applies. For larger ones the cap is the largest
    // unsigned value divided by the relative limit, which keeps the product in range: 4294967295 /
    // 10000 = 429496, and 429496 * 10000 = 4294960000 still fits.
    unsigned const smallCap = std::numeric_limits<unsigned>::max() / 4608u;  // 932067
    std::vector<Case> const cases = {
        {1, 1.25, 10000, 0, 1, 10000, {}},
        {1, 1.25, 10000, 10, 9, 90000, {}},
        {4, 1.5, 3, 2, 9, 27, {}},
        {1000000, 1.0, 10000, 0, 429496, 4294960000u, {"HillClimbing: restricted historyLength to 429496"}},
        {1, 1.0, 1, 0, 1, 1, {}},
        {1, 2.0, 1, 40, smallCap, smallCap, {"HillClimbing: restricted historyLength to 932067"}},
        // 1.25^100000 overflows to infinity: capped as well.
        {1, 1.25, 10000, 100000, 429496, 4294960000u, {"HillClimbing: restricted historyLength to 429496"}},
        // historyLength 0 searches with a one-entry history instead of not at all.
        {0, 1.0, 10000, 5, 1, 10000,
         {"historyLength is zero, this means only non-deteriorating moves are accepted."}},
    };
    for (Case const& c : cases) {
        HillClimbingParameters parameters;
        parameters.m_historyLength = c.m_historyLength;
        parameters.m_growthFactor = c.m_growthFactor;
        parameters.m_relativeIterationLimit = c.m_relativeIterationLimit;
        // Has to exist before compute runs in order to record its messages, and being local to the
        // loop it keeps the cases apart.
        test::EngineLogRecorder log;
        LateAcceptanceLimits const limits = LateAcceptanceLimits::compute(parameters, c.m_runNumber);
        std::string const label = std::to_string(c.m_historyLength) + " run " + std::to_string(c.m_runNumber);
        EXPECT_EQ(c.m_expectedLength, limits.m_historyLength) << label;
        EXPECT_EQ(c.m_expectedLimit, limits.m_maxNmbOfNonimprovingMoves) << label;
        std::vector<std::string> warnings;
        for (test::EngineLogRecorder::Record const& record : log.getRecords()) {
            // Messages of other severities are ignored, so compute may log them without failing a
            // case.
            if (record.m_severity == base::log::Severity::warning) {
                warnings.push_back(record.m_message);
            }
        }
        EXPECT_EQ(c.m_warnings, warnings) << label;
    }
    EXPECT_EQ(429496u, LateAcceptanceLimits::getHistoryLengthCap(10000));
    // A relative limit of zero must not lead to a division by zero; the fixed bound is returned.
    EXPECT_EQ(smallCap, LateAcceptanceLimits::getHistoryLengthCap(0));
}

// The current schedule's indicators come first, then the stored ones from index 1 on, repeated
// until the length is reached. The default-constructed element at index 0 does not appear in the
// result. A requested length of 0 still gives one entry, so the history is not empty.
TEST(HillClimbingLateAcceptance, InitialHistoryCyclesThroughTheStoredBestIndicators) {
    std::vector<Indicators> const keeper = {Indicators(), makespan(20), makespan(15)};
    EXPECT_EQ((std::vector<int>{17, 20, 15, 20, 15}), values(buildLateAcceptanceHistory(makespan(17), keeper, 5)));
    EXPECT_EQ((std::vector<int>{17}), values(buildLateAcceptanceHistory(makespan(17), keeper, 1)));
    EXPECT_EQ((std::vector<int>{17}), values(buildLateAcceptanceHistory(makespan(17), keeper, 0)));
    EXPECT_EQ((std::vector<int>{17, 20, 20}),
              values(buildLateAcceptanceHistory(makespan(17), {Indicators(), makespan(20)}, 3)));
}

}  // namespace
}  // namespace scheduler
