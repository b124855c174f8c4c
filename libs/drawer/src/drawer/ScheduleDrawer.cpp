/*
 * Turns a scenario, its schedule and the drawing settings into Gantt rows with vertical positions.
 * The constructor checks the request first, since the later steps index the scenario and the
 * response by the same job numbers. calculateResponse takes the time origin from
 * getMinimumStartDate and the rest from computeScene. The latter calls getRows, where the strategy
 * for the mode creates the rows and receives one prepared bar per scheduled operation, and then
 * sweeps over the sorted bar ends to stack the bars. The request is held by reference and read
 * again in each step, so it must outlive the drawer.
 */
#include "drawer/ScheduleDrawer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

#include "base/core/AssertionChecker.h"
#include "base/core/floatingPoint.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "drawer/Exception.h"
#include "drawer/JobDrawingStrategy.h"
#include "drawer/Request.h"
#include "drawer/ResourceDrawingStrategy.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/indexChecks.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"
#include "scheduler/model/ScheduledOperationHandle.h"

namespace drawer {

namespace {

using ColorCriterion = VisualizationConfiguration::ColorCriterion;
using Mode = VisualizationConfiguration::Mode;

// Floor for a row's stack height in computeScene. Bars can have height 0, for a job with 0 items,
// and the floor keeps the unit derived from the lowest row above 0.
constexpr double MINIMUM_STACK_HEIGHT = 0.05;

// The mode can be loaded from a stored number without a range check, so a value outside the
// enumeration, such as 7, has to be caught here.
bool isKnownMode(Mode a_mode) {
    return a_mode == Mode::Resources || a_mode == Mode::Jobs || a_mode == Mode::JobsAndTargets;
}

// Reports the number because an unknown mode has no name to print. Being noreturn, it also lets
// createStrategy end without a return value.
[[noreturn]] void raiseUnknownMode(Mode a_mode) {
    base::raise<Exception>(
        base::stringtools::concat("ScheduleDrawer: Unknown mode ", static_cast<int>(a_mode), "."));
}

// Lower-cases through the global locale's character facet (not C's tolower,
// which is undefined for negative char values).
class LowerCase {
public:
    // The members are initialized in declaration order, so m_locale must stay declared before
    // m_facet, which is looked up in it.
    LowerCase() : m_locale(), m_facet(&std::use_facet<std::ctype<char>>(m_locale)) {}

    // Takes the text by value and changes that copy in place, so the caller's string keeps its
    // case.
    std::string operator()(std::string a_text) const {
        if (!a_text.empty()) {
            m_facet->tolower(&a_text[0], &a_text[0] + a_text.size());
        }
        return a_text;
    }

private:
    std::locale m_locale;  // keeps the facet alive
    std::ctype<char> const* m_facet;
};

// Seconds from the due date to the job's last scheduled end; 0 without either.
int computeLateness(scheduler::Job const& a_job, scheduler::ScheduledJob const& a_scheduledJob) {
    // Only the last entry of the scheduled operations counts, so the list is expected in time
    // order.
    if (!a_job.m_dueDate || a_scheduledJob.m_operations.empty()) {
        return 0;
    }
    // The subtraction runs in 64 bits because the difference of two far apart dates may not fit an
    // int. An end at 130 with a due date of 100 gives 30; an end at 80 gives -20, meaning early.
    std::int64_t const lateness =
        std::int64_t{a_scheduledJob.m_operations.back().m_processingInterval.getEnd().getSeconds()} -
        a_job.m_dueDate->getSeconds();
    // Clamping before the cast makes an extreme difference saturate at the int limits instead of
    // changing its sign.
    return static_cast<int>(std::clamp<std::int64_t>(lateness, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Searches by the operation's index in the scenario's job, which can differ from its position in
// the schedule. Returns null when the operation is not scheduled; callers must check for it.
scheduler::ScheduledOperation const* findScheduledOperation(scheduler::ScheduledJob const& a_scheduledJob,
                                                            unsigned a_originalIndex) {
    for (auto const& operation : a_scheduledJob.m_operations) {
        if (operation.m_originalIndex == a_originalIndex) {
            return &operation;
        }
    }
    return nullptr;
}

}  // namespace

ScheduleDrawer::ScheduleDrawer(Request const& a_request) : m_request(a_request) {
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    scheduler::Response const& response = *m_request.m_response;
    // Fewer scheduled jobs than scenario jobs is accepted; more would leave scheduled jobs without
    // a scenario job to look up. This check runs before assertValid, so this case is reported with
    // the drawer's own exception.
    if (scenario.m_jobs.size() < response.m_jobs.size()) {
        base::raise<Exception>("ScheduleDrawer: Too many jobs givn in response.");
    }
    if (!isKnownMode(m_request.m_configuration->m_mode)) {
        raiseUnknownMode(m_request.m_configuration->m_mode);
    }
    response.assertValid(scenario);
}

Response ScheduleDrawer::calculateResponse() const {
    Response result;
    result.m_earliest = getMinimumStartDate();
    computeScene(result.m_totalHeight, result.m_rows);
    return result;
}

// Release and availability dates count even for jobs and resources that get no row, so filtering
// rows does not move the chart's origin.
base::PointInTime ScheduleDrawer::getMinimumStartDate() const {
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    if (scenario.m_jobs.empty()) {
        return base::PointInTime(0);
    }
    // Infinity is the neutral start for the minimum. With at least one job, that job's release
    // date takes part, so the result does not depend on operations being scheduled.
    base::PointInTime earliest = base::PointInTime::infinity();
    for (auto const& scheduledJob : m_request.m_response->m_jobs) {
        for (auto const& operation : scheduledJob.m_operations) {
            earliest = std::min(earliest, operation.m_processingInterval.getBegin());
        }
    }
    for (auto const& job : scenario.m_jobs) {
        earliest = std::min(earliest, job.m_releaseDate);
    }
    for (auto const& resource : scenario.m_resources) {
        earliest = std::min(earliest, resource.m_availabilityDate);
    }
    return earliest;
}

bool ScheduleDrawer::shouldShowResources() const { return m_request.m_configuration->m_mode == Mode::Resources; }

std::unique_ptr<DrawingStrategy> ScheduleDrawer::createStrategy() const {
    Mode const mode = m_request.m_configuration->m_mode;
    switch (mode) {
        case Mode::Resources:
            return std::make_unique<ResourceDrawingStrategy>(m_request);
        case Mode::Jobs:
        case Mode::JobsAndTargets:
            return std::make_unique<JobDrawingStrategy>(m_request);
    }
    // Reached only for a value outside the enumeration; the request is read anew here, after the
    // constructor's check.
    raiseUnknownMode(mode);
}

std::vector<Row> ScheduleDrawer::getRows() const {
    std::vector<Row> rows;
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    scheduler::Response const& response = *m_request.m_response;
    VisualizationConfiguration const& configuration = *m_request.m_configuration;
    if (response.m_jobs.empty()) {
        return rows;
    }

    LowerCase const lowerCase;
    std::string const filter = lowerCase(configuration.m_identifierFilter);
    // The filter answers true for a row to leave out. Both sides are lower-cased, so the text "ab"
    // keeps "Lab1" and drops "Job1". An empty text is found in every identifier and drops nothing.
    // The captured copy of lowerCase holds its own locale, so its facet stays valid.
    DrawingStrategy::RowFilter const rowFilter = [lowerCase, filter](std::string const& a_identifier) {
        return lowerCase(a_identifier).find(filter) == std::string::npos;
    };

    std::unique_ptr<DrawingStrategy> const strategy = createStrategy();
    // Maps a resource index in mode Resources, and a job index in the other modes, to a position
    // in rows. INVALID_INDEX marks an entry without a row.
    std::vector<unsigned> rowIndex;
    strategy->fillRows(rows, rowIndex, rowFilter);
    if (rows.empty()) {
        return rows;
    }

    double largestNmbItems = 0.0;
    for (unsigned j = 0; j < scenario.m_jobs.size(); ++j) {
        // The order of this test matters: in mode Resources rowIndex is indexed by resource, so it
        // must not be read with a job index. There all jobs count towards the maximum; otherwise
        // only jobs with a row do, so hidden jobs do not shrink the visible bars.
        if (shouldShowResources() || rowIndex[j] != scheduler::INVALID_INDEX) {
            largestNmbItems = std::max(largestNmbItems, static_cast<double>(scenario.m_jobs[j].m_nmbItems));
        }
    }

    for (unsigned position = 0; position < response.m_jobs.size(); ++position) {
        // The strategy decides the order in which jobs are processed. The result must be a valid
        // index into the response's jobs as well as the scenario's.
        unsigned const jobIndex = strategy->getPermutedJobIndex(position);
        addOperationBars(*strategy, rows, rowIndex, jobIndex, largestNmbItems);
        // Due date and time lag markers belong to job rows. Again the mode is tested first,
        // because rowIndex may be indexed by resource.
        if (!shouldShowResources() && rowIndex[jobIndex] != scheduler::INVALID_INDEX) {
            Row& row = rows[rowIndex[jobIndex]];
            row.m_dueDate = scenario.m_jobs[jobIndex].m_dueDate;
            addTimeLagsToRow(row, jobIndex);
        }
    }
    strategy->addAdditionalIntervals(rows, rowIndex);
    return rows;
}

// Prepares time span, height, criticality and colour for each scheduled operation of one job and
// leaves the choice of row to the strategy. With heights by item count, a job of 20 items beside a
// largest count of 50 gets bars of height 0.4.
void ScheduleDrawer::addOperationBars(DrawingStrategy& a_strategy, std::vector<Row>& a_rows,
                                      std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                                      double a_largestNmbItems) const {
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    scheduler::Response const& response = *m_request.m_response;
    scheduler::Job const& job = scenario.m_jobs[a_jobIndex];
    scheduler::ScheduledJob const& scheduledJob = response.m_jobs[a_jobIndex];
    int const lateness = computeLateness(job, scheduledJob);
    // With a largest item count of 0 every job has 0 items: all bars alike.
    double const height = m_request.m_configuration->m_operationHeight == VisualizationConfiguration::OperationHeight::NmbItems &&
                                  a_largestNmbItems > 0.0
                              ? job.m_nmbItems / a_largestNmbItems
                              : 1.0;

    // Runs from the last scheduled operation to the first. Comparing before the decrement ends the
    // loop at 0 without the unsigned counter wrapping inside the body.
    for (std::size_t k = scheduledJob.m_operations.size(); k-- > 0;) {
        unsigned const originalIndex = scheduledJob.m_operations[k].m_originalIndex;
        // k is the position in the schedule, originalIndex the position in the scenario's job. The
        // index is checked before the handle uses it to look up the operation.
        checkOriginalIndex(scenario, a_jobIndex, static_cast<unsigned>(k), originalIndex);
        scheduler::ScheduledOperationHandle const handle(scheduler::OperationHandle(a_jobIndex, originalIndex),
                                                         static_cast<unsigned>(k));
        scheduler::Operation const& operation = handle.get(scenario.m_jobs);
        scheduler::ScheduledOperation const& scheduledOperation = handle.get(response.m_jobs);

        Interval bar;
        bar.m_begin = scheduledOperation.m_processingInterval.getBegin();
        bar.m_end = scheduledOperation.m_processingInterval.getEnd();
        bar.m_height = height;
        bar.m_critical = scheduledOperation.m_isCritical;
        bar.m_color = getColor(handle, lateness);
        a_strategy.computeDrawIntervals(bar, a_rows, a_rowIndex, a_jobIndex, operation);
    }
}

// The result is a raw number, not a colour; -1 stands for a missing rank or batch family and for
// criteria that have no value here.
double ScheduleDrawer::getColor(scheduler::ScheduledOperationHandle const& a_handle, int a_lateness) const {
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    unsigned const jobIndex = a_handle.m_operationHandle.m_jobIndex;
    unsigned const operationIndex = a_handle.m_operationHandle.m_operationIndex;
    unsigned const k = a_handle.m_scheduledOperationIndex;
    scheduler::Job const& job = scenario.m_jobs.at(jobIndex);
    scheduler::Operation const& operation = a_handle.get(scenario.m_jobs);
    auto const& scheduledOperations = m_request.m_response->m_jobs.at(jobIndex).m_operations;

    // The value of the scheduled operations before and after the one at k.
    auto neighbourSum = [&scheduledOperations, k](double scheduler::ScheduledOperation::*a_member) {
        double sum = 0.0;
        // Adding 1 in size_t avoids unsigned wrap-around. With three scheduled operations, k = 1
        // sums the values at 0 and 2, while k = 0 takes only the one at 1; the operation's own
        // value is not included.
        if (std::size_t{k} + 1 < scheduledOperations.size()) {
            sum += scheduledOperations[k + 1].*a_member;
        }
        if (k > 0 && k - 1 < scheduledOperations.size()) {
            sum += scheduledOperations[k - 1].*a_member;
        }
        return sum;
    };

    switch (m_request.m_configuration->m_colorCriterion) {
        case ColorCriterion::Job:
            return jobIndex;
        case ColorCriterion::Weight:
            return job.m_weight;
        case ColorCriterion::Rank:
            return operation.m_rank ? *operation.m_rank : -1.0;
        case ColorCriterion::BatchFamily:
            return operation.m_batchFamilyIndex ? *operation.m_batchFamilyIndex : -1.0;
        case ColorCriterion::Lateness:
            return a_lateness;
        case ColorCriterion::WeightedTardiness:
            // Being early costs nothing: weight 2 gives 60 at a lateness of 30, and 0 at -20.
            return job.m_weight * (a_lateness < 0 ? 0 : a_lateness);
        case ColorCriterion::TimeLagViolationCost: {
            double cost = 0.0;
            // Adds the cost of lags ending at the sole successor. An operation with several
            // successors, or none, contributes nothing here.
            if (operation.m_successorOperations.size() == 1) {
                cost += getViolationCost(job, operation.m_successorOperations.front());
            }
            // Then looks for the first operation whose sole successor is this one and adds the
            // cost of the lags ending there. The break keeps further predecessors out of the sum.
            for (unsigned q = 0; q < job.m_operations.size(); ++q) {
                auto const& successors = job.m_operations[q].m_successorOperations;
                if (successors.size() == 1 && successors.front() == operationIndex) {
                    cost += getViolationCost(job, q);
                    break;
                }
            }
            return cost;
        }
        case ColorCriterion::TimeLagViolationSeverity:
            return neighbourSum(&scheduler::ScheduledOperation::m_timeLagViolationSeverity);
        case ColorCriterion::TimeLagViolationExceedance:
            return neighbourSum(&scheduler::ScheduledOperation::m_timeLagViolationExceedance);
        case ColorCriterion::Score:
            return operation.m_score;
        case ColorCriterion::Resource:  // set per bar by the strategies
        case ColorCriterion::SetupFamily:
        case ColorCriterion::TargetIndex:
        case ColorCriterion::TargetVolume:
            return -1.0;
    }
    // Reached for a criterion outside the enumeration, which a loaded configuration can contain.
    return -1.0;
}

void ScheduleDrawer::addTimeLagsToRow(Row& a_row, unsigned a_jobIndex) const {
    if (!m_request.m_configuration->m_showMaximumTimeLags) {
        return;
    }
    scheduler::Job const& job = m_request.m_scenario->m_jobs[a_jobIndex];
    scheduler::ScheduledJob const& scheduledJob = m_request.m_response->m_jobs[a_jobIndex];
    for (scheduler::MaximumTimeLag const& t : job.m_maximumTimeLags) {
        MaximumTimeLag marker;
        // A fixed start date takes precedence over a start operation as the anchor.
        if (t.m_startDate) {
            marker.m_anchoredAtOperation = false;
            marker.m_anchor = *t.m_startDate;
        } else {
            BASE_ASSERT(t.m_startOperationIndex);
            if (!t.m_startOperationIndex) {
                continue;  // a lag with neither start has no anchor
            }
            auto const* start = findScheduledOperation(scheduledJob, *t.m_startOperationIndex);
            // Without a scheduled start or end operation the marker has no position, so the lag is
            // left out.
            if (start == nullptr) {
                continue;
            }
            marker.m_anchoredAtOperation = true;
            marker.m_anchor = start->m_processingInterval.getBegin();
        }
        auto const* end = findScheduledOperation(scheduledJob, t.m_endOperationIndex);
        if (end == nullptr) {
            continue;
        }
        marker.m_endOperationStart = end->m_processingInterval.getBegin();
        // Both limits count from the same anchor: an anchor at 100 with durations 50 and 80 gives
        // 150 and 180.
        marker.m_maximum = marker.m_anchor + t.m_maximumDuration;
        marker.m_ultimate = marker.m_anchor + t.m_ultimateDuration;
        a_row.m_maximumTimeLags.push_back(marker);
    }
}

double ScheduleDrawer::getViolationCost(scheduler::Job const& a_job, unsigned a_operationIndex) const {
    double cost = 0.0;
    for (auto const& lag : a_job.m_maximumTimeLags) {
        if (lag.m_endOperationIndex == a_operationIndex) {
            cost += lag.m_violationCost;
        }
    }
    return cost;
}

std::vector<std::vector<ScheduleDrawer::IntervalBorder>> ScheduleDrawer::getIntervalBorders(
    std::vector<Row> const& a_rows) const {
    std::vector<std::vector<IntervalBorder>> borders(a_rows.size());
    for (std::size_t r = 0; r < a_rows.size(); ++r) {
        auto const& bars = a_rows[r].m_intervals;
        auto& rowBorders = borders[r];
        for (unsigned i = 0; i < bars.size(); ++i) {
            // Unavailability bars do take part. A zero-length bar must stay out, because its end
            // would sort before its begin and the running height would drop below its start level.
            if (!bars[i].m_setup && bars[i].m_begin != bars[i].m_end) {
                rowBorders.push_back(IntervalBorder{bars[i].m_begin, true, i});
                rowBorders.push_back(IntervalBorder{bars[i].m_end, false, i});
            }
        }
        // Ends sort before begins at the same time, so bars 0 to 10 and 10 to 20 do not count as
        // open together.
        std::sort(rowBorders.begin(), rowBorders.end());
    }
    return borders;
}

void ScheduleDrawer::computeScene(double& a_totalHeight, std::vector<Row>& a_rows) const {
    a_rows = getRows();
    auto const borders = getIntervalBorders(a_rows);

    // Stack height per row: the highest sum of bar heights open at once.
    std::vector<double> stackHeights(a_rows.size(), MINIMUM_STACK_HEIGHT);
    for (std::size_t r = 0; r < a_rows.size(); ++r) {
        double sum = 0.0;
        for (auto const& border : borders[r]) {
            double const height = a_rows[r].m_intervals[border.m_intervalIndex].m_height;
            // Two open bars of heights 1.0 and 0.4 give a stack height of 1.4; gaps are not part
            // of this sum.
            sum += border.m_isBegin ? height : -height;
            stackHeights[r] = std::max(stackHeights[r], sum);
        }
    }

    // The unit follows the lowest stacking row, unless the highest one would
    // then be more than five units high. Without any stacking bar it is 1.
    double unit = std::numeric_limits<double>::max();
    double largest = 0.0;
    for (std::size_t r = 0; r < a_rows.size(); ++r) {
        if (!borders[r].empty()) {
            unit = std::min(unit, stackHeights[r]);
        }
        largest = std::max(largest, stackHeights[r]);
    }
    if (unit == std::numeric_limits<double>::max()) {
        unit = 1.0;
    }
    // Stack heights 0.1 and 1.0 start with unit 0.1; since 1.0 exceeds 0.5, the unit becomes 0.2,
    // with a gap of 0.01 and a row gap of 0.03.
    if (largest > 5.0 * unit) {
        unit = largest / 5.0;
    }
    double const gap = 0.05 * unit;
    double const rowGap = 0.15 * unit;
    // The level returns to 0 after a row's last bar, up to rounding.
    constexpr double epsilon = 2.220446049250313e-15;

    double y = 0.0;
    for (std::size_t r = 0; r < a_rows.size(); ++r) {
        Row& row = a_rows[r];
        auto& bars = row.m_intervals;

        // The running height of the row's open bars: a beginning bar goes on
        // top of it, an ending bar lowers it by its own height and gap
        // whatever its position.
        double height = 0.0;
        // Starting at gap makes peak - gap zero for a row without stacked bars, which then gets a
        // height of one unit.
        double peak = gap;
        for (auto const& border : borders[r]) {
            Interval& bar = bars[border.m_intervalIndex];
            if (border.m_isBegin) {
                bar.m_top = y + height;
                // Each open bar carries one gap. A lone row with two overlapping bars of height 1
                // has unit 2 and gap 0.1: the tops are 0 and 1.1, the peak is 2.2 and the row
                // height 2.1.
                height += bar.m_height + gap;
                peak = std::max(peak, height);
            } else {
                height -= bar.m_height + gap;
                BASE_ASSERT(height >= -epsilon);
            }
        }
        BASE_ASSERT(base::floatingPoint::almostEquals(0.0, height, epsilon));

        double const rowHeight = std::max(unit, peak - gap);
        row.m_top = y;
        row.m_height = rowHeight;
        // Must follow the sweep, as it needs the final row height and overwrites bar heights that
        // the sweep adds and later subtracts. Setup bars fill the middle half of the row,
        // unavailability bars all of it.
        for (Interval& bar : bars) {
            if (bar.m_setup) {
                bar.m_top = y + 0.25 * rowHeight;
                bar.m_height = 0.5 * rowHeight;
            } else if (bar.m_unavailability) {
                bar.m_top = y;
                bar.m_height = rowHeight;
            }
        }
        // operation bars of zero length were never placed
        bars.erase(std::remove_if(bars.begin(), bars.end(), [](Interval const& a_bar) { return a_bar.m_top < 0.0; }),
                   bars.end());
        // The next row starts one row gap lower. The gap added after the last row is taken off
        // again below, and the case without rows is separate because the subtraction would give a
        // negative height.
        y += rowHeight + rowGap;
    }
    a_totalHeight = a_rows.empty() ? 0.0 : y - rowGap;
}

}  // namespace drawer
