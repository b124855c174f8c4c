/*
 * Tests the finished drawing: stacking and row positions, the label filter, dates, colour values,
 * time-lag markers and the exceptions for faulty input. A test fills a Drawing, draws it and reads
 * rows and bars back. The layout numbers follow from a unit: the lowest stack height, or a fifth
 * of the highest if that is more, with 5% of it as the gap between bars and 15% as the gap between
 * rows. Failed assertions of the drawer are observed through RecordedAssertions.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawerTestSupport.h"
#include "base/core/AssertionChecker.h"
#include "testSupport/LogCapture.h"
#include "drawer/Exception.h"
#include "drawer/ScheduleDrawer.h"

namespace drawer::test {
namespace {

// The colour values of the row's bars in order of their begin.
std::vector<double> colorsByBegin(Row const& a_row) {
    // Sorts a copy, because the order of the bars in a row need not be their order in time. The
    // sort is stable, so bars with the same begin keep their stored order.
    std::vector<Interval> bars = a_row.m_intervals;
    std::stable_sort(bars.begin(), bars.end(),
                     [](Interval const& a, Interval const& b) { return a.m_begin < b.m_begin; });
    std::vector<double> result;
    for (auto const& bar : bars) {
        result.push_back(bar.m_color);
    }
    return result;
}

// Returns the first bar with that begin, so it suits rows whose begins differ. The reference
// points into the row, which must outlive it.
Interval const& barBeginningAt(Row const& a_row, int a_begin) {
    auto const bar = std::find_if(a_row.m_intervals.begin(), a_row.m_intervals.end(),
                                  [a_begin](Interval const& a_bar) { return a_bar.m_begin == at(a_begin); });
    if (bar == a_row.m_intervals.end()) {
        // A missing bar ends the test with its begin in the message, where dereferencing end()
        // would be undefined.
        throw std::logic_error("no bar begins at " + std::to_string(a_begin));
    }
    return *bar;
}

// Used for layouts without bars or without items, where a height of zero as divisor would give
// infinity or NaN. A row must have a positive height even if it is empty.
void expectFinite(Response const& a_response) {
    EXPECT_TRUE(std::isfinite(a_response.m_totalHeight));
    for (auto const& row : a_response.m_rows) {
        EXPECT_TRUE(std::isfinite(row.m_top) && std::isfinite(row.m_height)) << row.m_label;
        EXPECT_GT(row.m_height, 0.0) << row.m_label;
        for (auto const& bar : row.m_intervals) {
            EXPECT_TRUE(std::isfinite(bar.m_top) && std::isfinite(bar.m_height)) << row.m_label;
        }
    }
}

// Jobs mode: job A with one bar on R0, job B with one operation per given
// interval, each on R0.
Drawing stackRows(std::vector<std::pair<int, int>> const& a_intervalsOfB) {
    Drawing drawing;
    drawing.m_configuration.m_mode = Mode::Jobs;
    drawing.addResources(1);
    drawing.addJob("A", {operation({0})}, {scheduled(0, 0, 10)});
    std::vector<scheduler::Operation> operations;
    std::vector<scheduler::ScheduledOperation> scheduledOperations;
    for (auto const& [begin, end] : a_intervalsOfB) {
        // The size is read before the operation is appended, so it is the index of the operation
        // added next: the first interval gets 0, the second 1.
        scheduledOperations.push_back(scheduled(static_cast<unsigned>(operations.size()), begin, end));
        operations.push_back(operation({0}));
    }
    drawing.addJob("B", operations, scheduledOperations);
    return drawing;
}

// Assertions on for the scope; the expression text of every failed check of
// the drawer itself (not of the response's validation) is recorded and the
// drawing goes on.
class RecordedAssertions {
public:
    RecordedAssertions()
        : m_connection(base::AssertionChecker::assertionFailed.connect(
              [this](const char* a_expression, const char* a_file, long) {
                  // The signal also reports checks from other source files; the file name picks
                  // out those of the drawer.
                  if (std::string(a_file).find("ScheduleDrawer.cpp") != std::string::npos) {
                      m_expressions.emplace_back(a_expression);
                  }
              })) {
        // Done after the handler is connected, so no failure can slip by unrecorded in between.
        base::AssertionChecker::enable();
    }
    // Switches assertions off whatever their state was before, so two of these objects must not
    // overlap in time. The connection ends just after this body, when the members are destroyed.
    ~RecordedAssertions() { base::AssertionChecker::disable(); }
    // The handler holds the address of this object, so a copy would not receive any failures.
    RecordedAssertions(RecordedAssertions const&) = delete;
    RecordedAssertions& operator=(RecordedAssertions const&) = delete;

    // Declared before the connection, and therefore destroyed after it: the handler cannot write
    // to a vector that is already gone.
    std::vector<std::string> m_expressions;

private:
    boost::signals2::scoped_connection m_connection;
};

// ---------------------------------------------------------------- layout

TEST(ScheduleDrawer, LargestStackAboveFiveUnitsWidensTheUnit) {
    // stack heights 1 and 10: unit 2, bar gap 0.1, row gap 0.3
    Drawing drawing = stackRows(std::vector<std::pair<int, int>>(10, {0, 10}));
    Response const response = drawing.draw();
    ASSERT_EQ(2u, response.m_rows.size());
    EXPECT_DOUBLE_EQ(0.0, response.m_rows[0].m_top);
    // The bar in this row is 1 high, but a row is at least one unit high.
    EXPECT_DOUBLE_EQ(2.0, response.m_rows[0].m_height);
    EXPECT_DOUBLE_EQ(2.3, response.m_rows[1].m_top);
    // Ten bars of height 1 and nine gaps of 0.1 make 10.9. The row starts at 2 + 0.3, so the
    // drawing ends at 13.2.
    EXPECT_DOUBLE_EQ(10.9, response.m_rows[1].m_height);
    std::vector<double> tops;
    for (auto const& bar : response.m_rows[1].m_intervals) {
        tops.push_back(bar.m_top);
    }
    // The bars share their begin, so their order within the stack is not fixed; sorting makes the
    // test independent of it.
    std::sort(tops.begin(), tops.end());
    for (unsigned i = 0; i < tops.size(); ++i) {
        // A step is the bar height plus the gap, 1 + 0.1. The tolerance covers the rounding that
        // such sums collect.
        EXPECT_NEAR(2.3 + 1.1 * i, tops[i], 1e-12) << i;
    }
    EXPECT_DOUBLE_EQ(13.2, response.m_totalHeight);
}

TEST(ScheduleDrawer, UnitIsTheLowestStackWithinFiveTimes) {
    // stack heights 1 and 4: unit 1
    Response const response = stackRows(std::vector<std::pair<int, int>>(4, {0, 10})).draw();
    EXPECT_DOUBLE_EQ(1.0, response.m_rows[0].m_height);
    EXPECT_DOUBLE_EQ(1.15, response.m_rows[1].m_top);
    EXPECT_DOUBLE_EQ(4.15, response.m_rows[1].m_height);
    EXPECT_DOUBLE_EQ(5.3, response.m_totalHeight);
}

TEST(ScheduleDrawer, OverlappingBarsStackWithAGap) {
    Response const response = stackRows({{0, 10}, {5, 15}}).draw();
    Row const& row = response.m_rows[1];
    EXPECT_DOUBLE_EQ(1.15, row.m_top);
    EXPECT_DOUBLE_EQ(1.15, barBeginningAt(row, 0).m_top);
    // The second bar begins while the first is open, so it lies one bar and one gap lower: 1.15 +
    // 1 + 0.05. Tops grow downwards from row to row and within a row.
    EXPECT_DOUBLE_EQ(2.2, barBeginningAt(row, 5).m_top);
    // Two bars and one gap. No gap follows the last bar of a stack, though the level that places
    // the next one includes it.
    EXPECT_DOUBLE_EQ(2.05, row.m_height);
    EXPECT_DOUBLE_EQ(1.0, barBeginningAt(row, 5).m_height);
}

TEST(ScheduleDrawer, EndingBarLowersTheLevelWhateverItsPosition) {
    // A ends below B; C, beginning after A ended but while B is open, is placed
    // at B's top and overlaps it.
    Response const response = stackRows({{0, 10}, {5, 15}, {12, 20}}).draw();
    Row const& row = response.m_rows[1];
    EXPECT_DOUBLE_EQ(row.m_top, barBeginningAt(row, 0).m_top);
    EXPECT_DOUBLE_EQ(row.m_top + 1.05, barBeginningAt(row, 5).m_top);
    // At 10 the first bar ends and the level falls from 2.1 to 1.05, although the bar still open
    // occupies exactly that place. The bar from 12 therefore shares the top of the one from 5
    // until 15.
    EXPECT_DOUBLE_EQ(row.m_top + 1.05, barBeginningAt(row, 12).m_top);
    EXPECT_DOUBLE_EQ(2.05, row.m_height);
}

// Six jobs on one resource with bar heights of 10, 11, 6, 8, 9 and 9 elevenths,
// all open at once and ending in another order: the level left after the last
// bar is -2.66e-15, beyond the absolute tolerance though tiny against the
// stack height of 6.26.
TEST(ScheduleDrawer, LevelLeftByRoundingIsCheckedAgainstAnAbsoluteTolerance) {
    RecordedAssertions const assertions;
    Drawing drawing;
    drawing.m_configuration.m_operationHeight = OperationHeight::NmbItems;
    drawing.addResources(1);
    unsigned const items[] = {10, 11, 6, 8, 9, 9};
    int const ends[] = {12, 11, 13, 10, 14, 15};
    // Job j begins at j and the first end is at 10, so all six bars are open from 5 to 10. The
    // heights add up to 53/11, or about 4.82, which is also the unit of this single row; with six
    // gaps of 5% the level reaches about 6.26.
    for (int j = 0; j < 6; ++j) {
        drawing.addJob("J" + std::to_string(j), {operation({0})}, {scheduled(0, j, ends[j])}).m_nmbItems = items[j];
    }
    Response const response = drawing.draw();
    // Both checks on the level after the last bar fail, in this order. A tolerance relative to the
    // stack height would let such a remainder pass, so changing the check changes this list.
    EXPECT_EQ((std::vector<std::string>{"height >= -epsilon", "base::floatingPoint::almostEquals(0.0, height, epsilon)"}),
              assertions.m_expressions);
    ASSERT_EQ(1u, response.m_rows.size());
    // The failed checks are only recorded here, and the drawing still holds all six bars.
    EXPECT_EQ(6u, response.m_rows[0].m_intervals.size());
}

// At time 10 the end has to be handled before the begin. The other way round the second bar would
// see the first one open and be placed at 1.05, giving a row height of 2.05.
TEST(ScheduleDrawer, BarsTouchingEndToBeginDoNotStack) {
    Response const response = stackRows({{0, 10}, {10, 20}}).draw();
    Row const& row = response.m_rows[1];
    EXPECT_DOUBLE_EQ(row.m_top, barBeginningAt(row, 10).m_top);
    EXPECT_DOUBLE_EQ(1.0, row.m_height);
}

TEST(ScheduleDrawer, ZeroLengthOperationBarIsDroppedZeroLengthUnavailabilityKept) {
    Drawing drawing;
    drawing.addResources(1);
    // A period without length, placed after the operations so that nothing overlaps it.
    drawing.m_scenario.m_resources[0].m_unavailabilityPeriods.emplace_back().m_interval = span(30, 30);
    // The second operation lies inside the first in time. If it were kept it would stack and raise
    // the row height above one bar.
    drawing.addJob("J", {operation({0}), operation({0})}, {scheduled(0, 0, 10), scheduled(1, 5, 5)});
    Response const response = drawing.draw();
    ASSERT_EQ(1u, response.m_rows.size());
    Row const& row = response.m_rows[0];
    ASSERT_EQ(2u, row.m_intervals.size());
    EXPECT_EQ(at(0), row.m_intervals[0].m_begin);
    // The period of no length stays in the row and, like other unavailability bars, spans the
    // row's full height.
    EXPECT_TRUE(row.m_intervals[1].m_unavailability);
    EXPECT_DOUBLE_EQ(row.m_top, row.m_intervals[1].m_top);
    EXPECT_DOUBLE_EQ(row.m_height, row.m_intervals[1].m_height);
}

TEST(ScheduleDrawer, SetupBarsTakeTheMiddleHalfAndDoNotStack) {
    Drawing drawing;
    drawing.addResources(2);
    drawing.addJob("J", {operation({0}), operation({1})}, {scheduled(0, 0, 10), scheduled(1, 10, 20)});
    // K and L overlap on R1 to give the rows different heights, so that the position of the second
    // row depends on the height of the first.
    drawing.addJob("K", {operation({1})}, {scheduled(0, 0, 10)});
    drawing.addJob("L", {operation({1})}, {scheduled(0, 0, 10)});
    scheduler::ScheduledSetupInterval setup;
    setup.m_resourceIndex = 0;
    setup.m_interval = span(5, 15);  // overlaps the operation bar
    drawing.m_response.m_setupIntervals.push_back(setup);
    Response const response = drawing.draw();
    ASSERT_EQ(2u, response.m_rows.size());
    Row const& row = response.m_rows[0];
    // The setup bar overlaps the operation from 5 to 10 and still adds nothing to the stack.
    EXPECT_DOUBLE_EQ(1.0, row.m_height);
    Interval const& bar = barBeginningAt(row, 5);
    EXPECT_TRUE(bar.m_setup);
    // A row height of 1 leaves a quarter free above and below the setup bar, which takes the half
    // between them.
    EXPECT_DOUBLE_EQ(0.25, bar.m_top);
    EXPECT_DOUBLE_EQ(0.5, bar.m_height);
    // R1 stacks K and L: height 2.05; it starts one row gap below R0
    EXPECT_DOUBLE_EQ(1.15, response.m_rows[1].m_top);
    EXPECT_DOUBLE_EQ(2.05, response.m_rows[1].m_height);
}

TEST(ScheduleDrawer, UnavailabilityStacksAndIsThenStretchedOverItsRow) {
    Drawing drawing;
    drawing.addResources(1);
    drawing.m_scenario.m_resources[0].m_unavailabilityPeriods.emplace_back().m_interval = span(5, 15);
    drawing.addJob("J", {operation({0})}, {scheduled(0, 0, 10)});
    Response const response = drawing.draw();
    // the only row stacks two bars: unit 2, gap 0.1
    Row const& row = response.m_rows.at(0);
    // Both bars count towards the stack, whose height of 2 becomes the unit. The row is then 1 +
    // 0.1 + 1 high, although the period ends up covering it whole.
    EXPECT_DOUBLE_EQ(2.1, row.m_height);
    EXPECT_DOUBLE_EQ(0.0, barBeginningAt(row, 0).m_top);
    EXPECT_DOUBLE_EQ(0.0, barBeginningAt(row, 5).m_top);
    // After stacking, the period moves from its place in the stack to the top of the row and takes
    // the full 2.1, behind or over the operation's bar.
    EXPECT_DOUBLE_EQ(2.1, barBeginningAt(row, 5).m_height);
}

// ------------------------------------------------------ degenerate layouts

TEST(ScheduleDrawer, JobsWithoutOperationsGiveRowsOfUnitHeight) {
    Drawing drawing;
    drawing.m_response.m_type = scheduler::ResponseType::Incomplete;
    drawing.m_configuration.m_mode = Mode::Jobs;
    for (char const* identifier : {"A", "B", "C"}) {
        // The jobs have an operation but no scheduled one, so their rows hold no bar and there is
        // no stack to take a unit from.
        drawing.addJob(identifier, {operation({})}, {});
    }
    Response const response = drawing.draw();
    ASSERT_EQ(3u, response.m_rows.size());
    expectFinite(response);
    for (unsigned r = 0; r < 3; ++r) {
        // The unit falls back to 1, which gives rows of height 1 and gaps of 0.15: tops at 0, 1.15
        // and 2.3, and a total of 3.3.
        EXPECT_DOUBLE_EQ(1.15 * r, response.m_rows[r].m_top);
        EXPECT_DOUBLE_EQ(1.0, response.m_rows[r].m_height);
    }
    EXPECT_DOUBLE_EQ(3.3, response.m_totalHeight);
}

TEST(ScheduleDrawer, ResourceRowWithSetupBarsOnlyHasUnitHeight) {
    Drawing drawing;
    drawing.addResources(1);
    // The demand makes R0 a referenced resource although its operation is not scheduled, so the
    // row exists and holds the setup bar alone.
    drawing.addJob("J", {operation({0})}, {});
    scheduler::ScheduledSetupInterval setup;
    setup.m_resourceIndex = 0;
    setup.m_interval = span(0, 10);
    drawing.m_response.m_setupIntervals.push_back(setup);
    Response const response = drawing.draw();
    ASSERT_EQ(1u, response.m_rows.size());
    expectFinite(response);
    EXPECT_DOUBLE_EQ(1.0, response.m_rows[0].m_height);
    // A setup bar does not stack, so the row gets the unit height of 1 and the bar starts a
    // quarter below its top.
    EXPECT_DOUBLE_EQ(0.25, response.m_rows[0].m_intervals.at(0).m_top);
    EXPECT_DOUBLE_EQ(1.0, response.m_totalHeight);
}

TEST(ScheduleDrawer, NoRowsGiveTotalHeightZero) {
    Drawing drawing;
    drawing.addResources(1);
    drawing.addJob("J", {operation({0})}, {scheduled(0, 0, 10)});
    // No label contains this text, so the filter removes the last row. The layout must cope with
    // an empty list, from which no lowest or highest stack can be taken.
    drawing.m_configuration.m_identifierFilter = "nothing like it";
    Response const filtered = drawing.draw();
    EXPECT_TRUE(filtered.m_rows.empty());
    EXPECT_EQ(0.0, filtered.m_totalHeight);

    drawing.m_configuration.m_identifierFilter.clear();
    // The scenario still has a job that demands R0, but with no scheduled job left the resource
    // gets no row.
    drawing.m_response.m_jobs.clear();
    Response const unscheduled = drawing.draw();
    EXPECT_TRUE(unscheduled.m_rows.empty());
    EXPECT_EQ(0.0, unscheduled.m_totalHeight);
}

TEST(ScheduleDrawer, NmbItemsHeightsRelativeToTheLargestShownJob) {
    Drawing drawing;
    drawing.addResources(1);
    // addJob returns the job in the scenario, so the number of items can be set in the same
    // statement.
    drawing.addJob("small", {operation({0})}, {scheduled(0, 0, 10)}).m_nmbItems = 2;
    drawing.addJob("large", {operation({0})}, {scheduled(0, 20, 30)}).m_nmbItems = 4;
    drawing.m_configuration.m_operationHeight = OperationHeight::NmbItems;

    Response const resources = drawing.draw();
    // The largest shown job has 4 items, so 2 of them give 2/4 of a full bar and 4 give 1.
    EXPECT_DOUBLE_EQ(0.5, barBeginningAt(resources.m_rows[0], 0).m_height);
    EXPECT_DOUBLE_EQ(1.0, barBeginningAt(resources.m_rows[0], 20).m_height);

    drawing.m_configuration.m_mode = Mode::Jobs;
    // With the larger job filtered out, the small one is the measure itself: 2/2 gives a full bar.
    drawing.m_configuration.m_identifierFilter = "small";
    Response const jobs = drawing.draw();
    ASSERT_EQ(1u, jobs.m_rows.size());
    EXPECT_DOUBLE_EQ(1.0, jobs.m_rows[0].m_intervals.at(0).m_height);
}

TEST(ScheduleDrawer, NmbItemsWithoutItemsGivesUnitBars) {
    Drawing drawing;
    drawing.addResources(1);
    // Zero items make the largest number zero too, and a height of 0/0 would not be finite; the
    // bar gets height 1 instead.
    drawing.addJob("J", {operation({0})}, {scheduled(0, 0, 10)}).m_nmbItems = 0;
    drawing.m_configuration.m_operationHeight = OperationHeight::NmbItems;
    // Resource rows and job rows are both drawn, so the fallback is checked for each.
    for (Mode const mode : {Mode::Resources, Mode::Jobs}) {
        drawing.m_configuration.m_mode = mode;
        Response const response = drawing.draw();
        expectFinite(response);
        EXPECT_EQ(1.0, response.m_rows.at(0).m_intervals.at(0).m_height) << mode;
    }
}

// ------------------------------------------------------------ filter, dates

TEST(ScheduleDrawer, FilterKeepsLabelsContainingItIgnoringCase) {
    Drawing drawing;
    drawing.m_configuration.m_mode = Mode::Jobs;
    // "a-b" has both letters but not next to each other, so the filter "ab" must not find it.
    for (char const* identifier : {"xABy", "a-b", "ab"}) {
        drawing.addJob(identifier, {operation({})}, {scheduled(0, 0, 10)});
    }
    drawing.m_configuration.m_identifierFilter = "ab";
    EXPECT_EQ((std::vector<std::string>{"xABy", "ab"}), labels(drawing.draw()));
    // Mixed case in the filter changes nothing: both sides are folded before the comparison.
    drawing.m_configuration.m_identifierFilter = "aB";
    EXPECT_EQ((std::vector<std::string>{"xABy", "ab"}), labels(drawing.draw()));
    // An empty filter is contained in any label, so all rows return in their former order.
    drawing.m_configuration.m_identifierFilter.clear();
    EXPECT_EQ((std::vector<std::string>{"xABy", "a-b", "ab"}), labels(drawing.draw()));
}

TEST(ScheduleDrawer, FilterAppliesToResourceLabels) {
    Drawing drawing;
    drawing.addResources(12);
    // The operation demands the resources in another order than the rows show them. "r1" is
    // contained in R1, R10 and R11, not in R2.
    drawing.addJob("J", {operation({1, 10, 11, 2})}, {scheduled(0, 0, 10)});
    drawing.m_configuration.m_identifierFilter = "r1";
    EXPECT_EQ((std::vector<std::string>{"R1", "R10", "R11"}), labels(drawing.draw()));
}

TEST(ScheduleDrawer, FilterFoldsAsciiLettersOnly) {
    Drawing drawing;
    drawing.m_configuration.m_mode = Mode::Jobs;
    // The two spellings differ in their second byte, 84 against A4. Folding by a locale or by
    // Unicode could make them equal; here they must stay different.
    drawing.addJob("\xC3\x84rger", {operation({})}, {scheduled(0, 0, 10)});  // upper-case A umlaut
    drawing.addJob("\xC3\xA4rger", {operation({})}, {scheduled(0, 0, 10)});  // lower-case a umlaut
    // These bytes are no valid UTF-8. Folding takes single bytes, so such a label passes through
    // the filter without an error.
    drawing.addJob("\xFF\x80", {operation({})}, {scheduled(0, 0, 10)});
    // The ASCII part RGER is folded and found, while the two bytes before it have to match
    // exactly.
    drawing.m_configuration.m_identifierFilter = "\xC3\xA4RGER";
    EXPECT_EQ((std::vector<std::string>{"\xC3\xA4rger"}), labels(drawing.draw()));
}

TEST(ScheduleDrawer, JobRowsCarryTheJobsDates) {
    Drawing drawing;
    drawing.m_configuration.m_mode = Mode::JobsAndTargets;
    scheduler::Job& job = drawing.addJob("J", {operation({})}, {scheduled(0, 0, 10)});
    // The dates are set before the next addJob, because growing the job list may move its elements
    // and leave this reference dangling.
    job.m_initiationDate = at(-3);
    job.m_releaseDate = at(4);
    job.m_dueDate = at(90);
    drawing.addJob("K", {operation({})}, {scheduled(0, 0, 10)});
    Response const response = drawing.draw();
    EXPECT_EQ(at(-3), response.m_rows[0].m_initiationDate);
    EXPECT_EQ(at(4), response.m_rows[0].m_releaseDate);
    // Asserted before the value is read, as dereferencing an empty optional is not allowed.
    ASSERT_TRUE(response.m_rows[0].m_dueDate);
    EXPECT_EQ(at(90), *response.m_rows[0].m_dueDate);
    // K was given no due date, and its row leaves the field empty rather than filling in a
    // default.
    EXPECT_FALSE(response.m_rows[1].m_dueDate);
}

TEST(ScheduleDrawer, EarliestOfOperationsReleasesAndAvailabilities) {
    Drawing drawing;
    drawing.addResources(1);
    scheduler::Job& job = drawing.addJob("J", {operation({0})}, {scheduled(0, 20, 30)});
    job.m_releaseDate = at(50);
    job.m_initiationDate = at(-100);  // takes no part
    drawing.m_scenario.m_resources[0].m_availabilityDate = at(30);
    // The candidates are 20 from the operation, 50 from the release and 30 from the resource. The
    // initiation date of -100 would win if it counted.
    EXPECT_EQ(at(20), drawing.draw().m_earliest);
    // Goes through the scenario again; the two changes below make first the release date and then
    // the availability date the smallest.
    drawing.m_scenario.m_jobs[0].m_releaseDate = at(12);
    EXPECT_EQ(at(12), drawing.draw().m_earliest);
    drawing.m_scenario.m_resources[0].m_availabilityDate = at(-5);
    EXPECT_EQ(at(-5), drawing.draw().m_earliest);

    Drawing withoutJobs;
    withoutJobs.addResources(1);
    withoutJobs.m_scenario.m_resources[0].m_availabilityDate = at(10);
    // Without a scheduled job the availability date of 10 is not used and the result is 0.
    EXPECT_EQ(at(0), withoutJobs.draw().m_earliest);
}

TEST(ScheduleDrawer, CriticalOperationsAreMarkedWhateverTheHighlighting) {
    Drawing drawing;
    drawing.addResources(1);
    drawing.addJob("J", {operation({0}), operation({0})}, {scheduled(0, 0, 10), scheduled(1, 10, 20)});
    drawing.m_response.m_jobs[0].m_operations[1].m_isCritical = true;
    // The setting does not affect the mark in the response: the bar is marked even while
    // highlighting is off.
    drawing.m_configuration.m_highlightCriticalOperations = false;
    Response const response = drawing.draw();
    EXPECT_FALSE(barBeginningAt(response.m_rows[0], 0).m_critical);
    EXPECT_TRUE(barBeginningAt(response.m_rows[0], 10).m_critical);
}

// ------------------------------------------------------------ colour values

// Job 1 ("J", weight 2, due at 100) has three chained operations on R0 over
// [0, 50], [50, 150], [150, 200]: 100 s late. Job 0 is empty.
Drawing colorJob() {
    Drawing drawing;
    drawing.m_configuration.m_mode = Mode::Jobs;
    drawing.addResources(1);
    // Puts J at index 1, so that its colour value as a job differs from the 0 of the resource and
    // from the -1 for no value.
    drawing.addJob("empty", {operation({})}, {});
    std::vector<scheduler::Operation> operations = {operation({0}), operation({0}), operation({0})};
    // Rank, batch family and score are set on some of the operations only, so the cases also show
    // what an unset one gives: -1 for rank and family, 0 for the score.
    operations[0].m_rank = 3u;
    operations[1].m_batchFamilyIndex = 7u;
    operations[0].m_score = 1.5;
    operations[2].m_score = -2;
    scheduler::Job& job =
        drawing.addJob("J", operations, {scheduled(0, 0, 50), scheduled(1, 50, 150), scheduled(2, 150, 200)});
    job.m_weight = 2;
    job.m_dueDate = at(100);
    // lags ending at operations 0, 1 and 2 with costs 10, 2 and 5
    double const costs[] = {10, 2, 5};
    for (unsigned end = 0; end < 3; ++end) {
        scheduler::MaximumTimeLag lag;
        lag.m_startDate = at(0);
        lag.m_endOperationIndex = end;
        lag.m_violationCost = costs[end];
        job.m_maximumTimeLags.push_back(lag);
    }
    auto& scheduledOperations = drawing.m_response.m_jobs[1].m_operations;
    // The values again differ, so the expected sums of neighbours are unambiguous.
    double const severities[] = {1, 2, 4};
    double const exceedances[] = {0.5, 8, 0.25};
    for (unsigned k = 0; k < 3; ++k) {
        scheduledOperations[k].m_timeLagViolationSeverity = severities[k];
        scheduledOperations[k].m_timeLagViolationExceedance = exceedances[k];
    }
    return drawing;
}

// The expected values are compared by the begin of the bars, which for J is also the order of its
// operations.
struct ColorCase {
    std::string name;
    ColorCriterion criterion;
    std::vector<double> expected;  // of the three operations in order
};

void PrintTo(ColorCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ColorValues : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorValues, OfTheThreeOperations) {
    Drawing drawing = colorJob();
    drawing.m_configuration.m_colorCriterion = GetParam().criterion;
    Response const response = drawing.draw();
    // Row 0 belongs to the empty job, so J is read from row 1.
    ASSERT_EQ(2u, response.m_rows.size());
    EXPECT_EQ(GetParam().expected, colorsByBegin(response.m_rows[1]));
}

// J ends at 200 and is due at 100: lateness 100, times the weight of 2 gives 200. The time-lag
// criteria add up the neighbours of an operation and leave out its own value. With costs 10, 2 and
// 5 the first operation gets 2, the middle one 10 + 5 = 15 and the last one 2; severities 1, 2 and
// 4 give 2, 5 and 2 in the same way.
INSTANTIATE_TEST_SUITE_P(
    ScheduleDrawer, ColorValues,
    ::testing::Values(ColorCase{"Job", ColorCriterion::Job, {1, 1, 1}},
                      ColorCase{"Resource", ColorCriterion::Resource, {0, 0, 0}},
                      ColorCase{"Weight", ColorCriterion::Weight, {2, 2, 2}},
                      ColorCase{"Rank", ColorCriterion::Rank, {3, -1, -1}},
                      ColorCase{"BatchFamily", ColorCriterion::BatchFamily, {-1, 7, -1}},
                      ColorCase{"SetupFamily", ColorCriterion::SetupFamily, {-1, -1, -1}},
                      ColorCase{"Lateness", ColorCriterion::Lateness, {100, 100, 100}},
                      ColorCase{"WeightedTardiness", ColorCriterion::WeightedTardiness, {200, 200, 200}},
                      // successor's lags plus the lags of the operation whose only successor it is
                      ColorCase{"TimeLagViolationCost", ColorCriterion::TimeLagViolationCost, {2, 15, 2}},
                      ColorCase{"TimeLagViolationSeverity", ColorCriterion::TimeLagViolationSeverity, {2, 5, 2}},
                      ColorCase{"TimeLagViolationExceedance", ColorCriterion::TimeLagViolationExceedance,
                                {8, 0.75, 8}},
                      ColorCase{"Score", ColorCriterion::Score, {1.5, 0, -2}},
                      ColorCase{"TargetIndexOutsideTargetMode", ColorCriterion::TargetIndex, {-1, -1, -1}},
                      ColorCase{"TargetVolumeOutsideTargetMode", ColorCriterion::TargetVolume, {-1, -1, -1}},
                      ColorCase{"CriterionOutsideTheList", static_cast<ColorCriterion>(14), {-1, -1, -1}}),
    [](::testing::TestParamInfo<ColorCase> const& a_info) { return a_info.param.name; });

TEST(ScheduleDrawer, EarlyJobHasNegativeLatenessAndNoTardiness) {
    Drawing drawing = colorJob();
    // The job now ends 100 before its due date. Lateness keeps the sign, 200 - 300 = -100, while
    // tardiness stops at 0 before it is weighted.
    drawing.m_scenario.m_jobs[1].m_dueDate = at(300);
    drawing.m_configuration.m_colorCriterion = ColorCriterion::Lateness;
    EXPECT_EQ((std::vector<double>{-100, -100, -100}), colorsByBegin(drawing.draw().m_rows[1]));
    drawing.m_configuration.m_colorCriterion = ColorCriterion::WeightedTardiness;
    EXPECT_EQ((std::vector<double>{0, 0, 0}), colorsByBegin(drawing.draw().m_rows[1]));
}

TEST(ScheduleDrawer, JobWithoutDueDateHasNoLateness) {
    Drawing drawing = colorJob();
    // Without a due date the lateness is 0, not the -1 that other criteria use for a missing
    // value.
    drawing.m_scenario.m_jobs[1].m_dueDate = boost::none;
    drawing.m_configuration.m_colorCriterion = ColorCriterion::Lateness;
    EXPECT_EQ((std::vector<double>{0, 0, 0}), colorsByBegin(drawing.draw().m_rows[1]));
}

TEST(ScheduleDrawer, SeverityOfAnOnlyOperationIsZero) {
    Drawing drawing = colorJob();
    auto& scheduledOperations = drawing.m_response.m_jobs[1].m_operations;
    // Leaves the first operation alone in the response, while the scenario still has three. Its
    // successor is not scheduled, and its own severity of 1 takes no part, so the sum is 0.
    scheduledOperations.erase(scheduledOperations.begin() + 1, scheduledOperations.end());
    drawing.m_configuration.m_colorCriterion = ColorCriterion::TimeLagViolationSeverity;
    EXPECT_EQ((std::vector<double>{0}), colorsByBegin(drawing.draw().m_rows[1]));
}

TEST(ScheduleDrawer, ViolationCostSumsTheLagsEndingAtTheOperation) {
    Drawing drawing = colorJob();
    // Moves the lag with cost 10 from operation 0 to operation 2, where it joins the one with cost
    // 5: 10 + 5 = 15, and operation 0 is left with nothing.
    drawing.m_scenario.m_jobs[1].m_maximumTimeLags[0].m_endOperationIndex = 2;
    // The drawer is used directly here. Its request points into drawing, which therefore has to
    // stay alive.
    ScheduleDrawer const drawer(drawing.request());
    scheduler::Job const& job = drawing.m_scenario.m_jobs[1];
    EXPECT_EQ(0.0, drawer.getViolationCost(job, 0));
    EXPECT_EQ(2.0, drawer.getViolationCost(job, 1));
    EXPECT_EQ(15.0, drawer.getViolationCost(job, 2));
    // Operation 3 does not exist in this job. The cost is a sum over the lags that end there, so
    // it is 0 and not an error.
    EXPECT_EQ(0.0, drawer.getViolationCost(job, 3));
}

// ------------------------------------------------------------------ markers

// One job with four operations, the first three scheduled over [0, 10],
// [10, 20], [30, 40]; operation 3 is not scheduled.
Drawing lagJob() {
    Drawing drawing;
    drawing.m_configuration.m_mode = Mode::Jobs;
    drawing.addJob("J", {operation({}), operation({}), operation({}), operation({})},
                   {scheduled(0, 0, 10), scheduled(1, 10, 20), scheduled(2, 30, 40)});
    return drawing;
}

// A lag starts at a date or at an operation; boost::none leaves out either, and leaving out both
// makes the malformed lag that some tests need.
scheduler::MaximumTimeLag lag(boost::optional<int> a_startDate, boost::optional<unsigned> a_startOperation,
                              unsigned a_endOperation, base::Duration a_maximum, base::Duration a_ultimate) {
    scheduler::MaximumTimeLag result;
    // The date is converted only if given, so the field otherwise keeps its unset state.
    if (a_startDate) {
        result.m_startDate = at(*a_startDate);
    }
    result.m_startOperationIndex = a_startOperation;
    result.m_endOperationIndex = a_endOperation;
    result.m_maximumDuration = a_maximum;
    result.m_ultimateDuration = a_ultimate;
    return result;
}

TEST(ScheduleDrawer, MarkersOfDateAndOperationAnchoredLags) {
    Drawing drawing = lagJob();
    auto& lags = drawing.m_scenario.m_jobs[0].m_maximumTimeLags;
    // Starts at date 5, so the limits are 5 + 20 = 25 and 5 + 30 = 35. Operation 2 begins at 30,
    // between the two.
    lags.push_back(lag(5, boost::none, 2, base::Duration(20), base::Duration(30)));
    // Starts at operation 1, whose begin at 10 becomes the anchor: 10 + 100 = 110. An infinite
    // ultimate duration gives an infinite limit. The end operation may lie before the start
    // operation.
    lags.push_back(lag(boost::none, 1u, 0, base::Duration(100), base::Duration::infinity()));
    lags.push_back(lag(boost::none, 0u, 3, base::Duration(1), base::Duration(2)));  // end not scheduled
    lags.push_back(lag(boost::none, 3u, 1, base::Duration(1), base::Duration(2)));  // start not scheduled
    lags.push_back(lag(boost::none, boost::none, 1, base::Duration(1), base::Duration(2)));  // no start at all
    // The largest int stands for an infinite point in time here. Adding a duration to it must
    // leave it infinite and not count as an overflow.
    lags.push_back(lag(std::numeric_limits<int>::max(), boost::none, 1, base::Duration(1), base::Duration(2)));

    Response const response = drawing.draw();
    auto const& markers = response.m_rows.at(0).m_maximumTimeLags;
    // Three of the six lags give a marker, in the order of the lags. The others lack a scheduled
    // end, a scheduled start or any start and are skipped without an exception.
    ASSERT_EQ(3u, markers.size());
    EXPECT_FALSE(markers[0].m_anchoredAtOperation);
    EXPECT_EQ(at(5), markers[0].m_anchor);
    EXPECT_EQ(at(25), markers[0].m_maximum);
    EXPECT_EQ(at(35), markers[0].m_ultimate);
    EXPECT_EQ(at(30), markers[0].m_endOperationStart);

    EXPECT_TRUE(markers[1].m_anchoredAtOperation);
    EXPECT_EQ(at(10), markers[1].m_anchor);
    EXPECT_EQ(at(110), markers[1].m_maximum);
    EXPECT_TRUE(markers[1].m_ultimate.isInfinite());
    EXPECT_EQ(at(0), markers[1].m_endOperationStart);

    EXPECT_TRUE(markers[2].m_anchor.isInfinite());
    EXPECT_TRUE(markers[2].m_maximum.isInfinite());
    EXPECT_TRUE(markers[2].m_ultimate.isInfinite());
}

TEST(ScheduleDrawer, LagWithoutAnyStartIsAssertedAndGetsNoMarker) {
    // Created before the drawing, because checks are evaluated only while this object exists.
    RecordedAssertions const assertions;
    Drawing drawing = lagJob();
    drawing.m_scenario.m_jobs[0].m_maximumTimeLags.push_back(
        lag(boost::none, boost::none, 1, base::Duration(1), base::Duration(2)));
    // The failed check does not stop the drawing here: the row is there, just without a marker.
    EXPECT_TRUE(drawing.draw().m_rows.at(0).m_maximumTimeLags.empty());
    EXPECT_EQ(std::vector<std::string>{"t.m_startOperationIndex"}, assertions.m_expressions);
}

TEST(ScheduleDrawer, NoMarkersWhenTimeLagsAreHidden) {
    Drawing drawing = lagJob();
    // This lag would get a marker, as in the first marker test, so an empty list can only come
    // from the setting.
    drawing.m_scenario.m_jobs[0].m_maximumTimeLags.push_back(
        lag(5, boost::none, 2, base::Duration(20), base::Duration(30)));
    drawing.m_configuration.m_showMaximumTimeLags = false;
    EXPECT_TRUE(drawing.draw().m_rows.at(0).m_maximumTimeLags.empty());
}

TEST(ScheduleDrawer, MarkerBeyondTheTimeRangeRaises) {
    // 2147483000 + 1000 exceeds the largest 32-bit int, 2147483647. The anchor itself is finite,
    // so the sum raises instead of being taken as infinite.
    Drawing drawing = lagJob();
    drawing.m_scenario.m_jobs[0].m_maximumTimeLags.push_back(
        lag(2147483000, boost::none, 2, base::Duration(1000), base::Duration(1000)));
    EXPECT_THROW(drawing.draw(), base::PointInTime::OverflowException);
}

// ------------------------------------------------------------------- errors

TEST(ScheduleDrawer, TooManyScheduledJobsRaisesAndLogsOnce) {
    Drawing drawing;
    drawing.addJob("J", {operation({})}, {});
    // The scenario has one job and the response now two scheduled ones; the second has no job to
    // be drawn for.
    drawing.m_response.m_jobs.emplace_back();
    // Begins after the data is set up, so that the entries come from the drawing alone.
    testSupport::LogCapture capture;
    try {
        drawing.draw();
        FAIL() << "no exception";
    } catch (Exception const& a_exception) {
        EXPECT_STREQ("ScheduleDrawer: Too many jobs givn in response.", a_exception.what());
    }
    auto const entries = capture.entries();
    // Exactly one entry: an exception that is passed on through several functions must not be
    // logged again.
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("drawer", entries[0].channel);
    EXPECT_EQ(base::log::Severity::error, entries[0].severity);
    // rfind with position 0 can match at the very start only, so this checks the beginning of the
    // message and leaves open what follows the line break.
    EXPECT_EQ(0u, entries[0].message.rfind("Exception thrown: ScheduleDrawer: Too many jobs givn in response.\n", 0))
        << entries[0].message;
}

TEST(ScheduleDrawer, FewerScheduledJobsDrawTheFirstJobs) {
    Drawing drawing;
    drawing.addResources(1);
    for (char const* identifier : {"A", "B", "C"}) {
        drawing.addJob(identifier, {operation({0})}, {scheduled(0, 0, 10)});
    }
    // Two scheduled jobs remain for three jobs. Unlike too many this is allowed: scheduled job i
    // belongs to job i, and job C is not drawn.
    drawing.m_response.m_jobs.pop_back();
    Response const resources = drawing.draw();
    ASSERT_EQ(1u, resources.m_rows.size());
    EXPECT_EQ(2u, resources.m_rows[0].m_intervals.size());
    drawing.m_configuration.m_mode = Mode::Jobs;
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), labels(drawing.draw()));
}

// One way to break a valid Drawing and the full text the exception must then have.
struct FaultCase {
    std::string name;
    std::function<void(Drawing&)> spoil;
    std::string message;
};

void PrintTo(FaultCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class FaultyInput : public ::testing::TestWithParam<FaultCase> {};

// Two jobs on two resources with one target; job 1 ("Lot7") is spoilt.
TEST_P(FaultyInput, RaisesNamingTheIndex) {
    Drawing drawing;
    drawing.addResources(2);
    drawing.m_scenario.m_targetDemand.m_targets.resize(1);
    drawing.addJob("Lot0", {operation({0})}, {scheduled(0, 0, 10)});
    // The second operation demands both resources, so cases can break its second demand and leave
    // the first one valid.
    drawing.addJob("Lot7", {operation({1}), operation({0, 1})}, {scheduled(0, 0, 10), scheduled(1, 10, 20)});
    drawing.m_scenario.m_jobs[1].m_operations[1].m_targetContributions.emplace_back(0, 1.0);
    // Shows that the drawing is valid before it is spoilt, so an exception below is due to the
    // change made by the case.
    ASSERT_NO_THROW(drawing.draw());
    GetParam().spoil(drawing);
    testSupport::LogCapture capture;
    try {
        drawing.draw();
        FAIL() << "no exception";
    } catch (Exception const& a_exception) {
        // The whole text is compared, because job, index and bad value are what lets a user find
        // the entry.
        EXPECT_EQ(GetParam().message, a_exception.what());
    }
    auto const entries = capture.entries();
    // As with too many jobs, the exception is logged once, in the drawer's channel.
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("drawer", entries[0].channel);
}

// Indices equal to the size of their list are the first bad ones, which several cases use. The
// mode is left at its default unless a case sets it, so demands and setup intervals are checked in
// resource rows first.
INSTANTIATE_TEST_SUITE_P(
    ScheduleDrawer, FaultyInput,
    ::testing::Values(
        FaultCase{"UnknownMode", [](Drawing& d) { d.m_configuration.m_mode = static_cast<Mode>(3); },
                  "ScheduleDrawer: Unknown mode 3."},
        FaultCase{"UnknownModeWithoutScheduledJobs",
                  [](Drawing& d) {
                      d.m_configuration.m_mode = static_cast<Mode>(-1);
                      // No job is left to draw, and the mode has to be rejected all the same.
                      d.m_response.m_jobs.clear();
                  },
                  "ScheduleDrawer: Unknown mode -1."},
        FaultCase{"DemandOfNoResourceInResourceRows",
                  [](Drawing& d) { d.m_scenario.m_jobs[1].m_operations[1].m_resources[1].m_resourceIndex = 2; },
                  "ScheduleDrawer: Job 'Lot7' (index 1): a demand names resource 2, which does not exist."},
        FaultCase{"DemandOfNoResourceInJobRows",
                  [](Drawing& d) {
                      d.m_configuration.m_mode = Mode::Jobs;
                      // The largest unsigned value: a check that added 1 to the index would wrap
                      // to 0 and let it pass.
                      d.m_scenario.m_jobs[1].m_operations[0].m_resources[0].m_resourceIndex = 4294967295u;
                  },
                  "ScheduleDrawer: Job 'Lot7' (index 1): a demand names resource 4294967295, which does not exist."},
        FaultCase{"ContributionToNoTarget",
                  [](Drawing& d) {
                      d.m_configuration.m_mode = Mode::JobsAndTargets;
                      // The contribution added to Lot7 still names target 0, which is one past the
                      // end of the now empty list.
                      d.m_scenario.m_targetDemand.m_targets.clear();
                  },
                  "ScheduleDrawer: Job 'Lot7' (index 1): a contribution names target 0, which does not exist."},
        FaultCase{"SetupIntervalOnNoResource",
                  [](Drawing& d) {
                      scheduler::ScheduledSetupInterval setup;
                      setup.m_resourceIndex = 0;
                      setup.m_interval = span(0, 1);
                      // The first interval stays valid and the second is spoilt, so the message
                      // must give position 1, counted from 0.
                      d.m_response.m_setupIntervals = {setup, setup};
                      d.m_response.m_setupIntervals[1].m_resourceIndex = 9;
                  },
                  "ScheduleDrawer: Setup interval 1 names resource 9, which does not exist."},
        FaultCase{"ScheduledOperationOfNoOperation",
                  [](Drawing& d) { d.m_response.m_jobs[1].m_operations[1].m_originalIndex = 2; },
                  "ScheduleDrawer: Job 'Lot7' (index 1): scheduled operation 1 names operation 2, which does not "
                  "exist."},
        FaultCase{"ScheduledOperationOfNoOperationInJobRows",
                  [](Drawing& d) {
                      d.m_configuration.m_mode = Mode::Jobs;
                      // Breaks the scenario instead of the response: the job keeps operation 0
                      // alone, while its second scheduled operation still names operation 1.
                      d.m_scenario.m_jobs[1].m_operations.pop_back();
                  },
                  "ScheduleDrawer: Job 'Lot7' (index 1): scheduled operation 1 names operation 1, which does not "
                  "exist."}),
    [](::testing::TestParamInfo<FaultCase> const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace drawer::test
