/*
 * Lays out a chart with one row per scheduled job. The constructor sorts the job indices once;
 * fillRows then creates rows in that order and records in the row index where each job went.
 * computeDrawIntervals uses that record to find the row for an operation's bars, so fillRows has
 * to run first with the same two vectors. Job indices refer to the scenario throughout, while
 * positions refer to the sorted order.
 */
#include "drawer/JobDrawingStrategy.h"

#include <algorithm>
#include <numeric>

#include "drawer/Request.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/indexChecks.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"

namespace drawer {

namespace {

using SortingCriterion = VisualizationConfiguration::SortingCriterion;
using ColorCriterion = VisualizationConfiguration::ColorCriterion;
using Mode = VisualizationConfiguration::Mode;

// Reads only the first operation and does not search for the earliest, so it relies on the
// operations being in processing order. A job without operations counts as starting at 0.
base::PointInTime getStart(scheduler::ScheduledJob const& a_job) {
    return a_job.m_operations.empty() ? base::PointInTime(0) : a_job.m_operations.front().m_processingInterval.getBegin();
}

// The counterpart for the last operation; its end is taken as the job's end, and 0 stands in when
// there are no operations.
base::PointInTime getEnd(scheduler::ScheduledJob const& a_job) {
    return a_job.m_operations.empty() ? base::PointInTime(0) : a_job.m_operations.back().m_processingInterval.getEnd();
}

// Per job, a value computed once before sorting; larger values come first.
template <typename Value>
std::vector<double> perJob(unsigned a_nmbJobs, Value a_value) {
    std::vector<double> values(a_nmbJobs);
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        values[j] = a_value(j);
    }
    return values;
}

}  // namespace

// computeJobPermutation is static and gets the request as an argument, so it needs nothing from
// the object still under construction.
JobDrawingStrategy::JobDrawingStrategy(Request const& a_request)
    : DrawingStrategy(a_request), m_jobPermutation(computeJobPermutation(a_request)) {}

std::vector<unsigned> JobDrawingStrategy::computeJobPermutation(Request const& a_request) {
    auto const& jobs = a_request.m_scenario->m_jobs;
    auto const& scheduledJobs = a_request.m_response->m_jobs;
    // The sort criteria index both lists with the same job number, so only jobs present in both
    // take part. With 5 jobs in the scenario and 3 in the response the permutation holds 0, 1 and
    // 2.
    unsigned const n = static_cast<unsigned>(std::min(jobs.size(), scheduledJobs.size()));
    std::vector<unsigned> permutation(n);
    // The initial order is by index, which is also the complete result for
    // SortingCriterion::Index.
    std::iota(permutation.begin(), permutation.end(), 0u);

    auto sortBy = [&permutation](auto a_before) {
        // Stability makes ties predictable: jobs that compare equal keep their index order.
        std::stable_sort(permutation.begin(), permutation.end(), a_before);
    };
    auto sortDescending = [&sortBy](std::vector<double> const& a_values) {
        // The values are looked up by job index, not by position. Sums of 2, 5 and 5 give the
        // order 1, 2, 0. The captured reference is used only during this call, so a temporary
        // vector may be passed.
        sortBy([&a_values](unsigned a, unsigned b) { return a_values[a] > a_values[b]; });
    };
    auto violationSum = [&scheduledJobs](double scheduler::ScheduledOperation::*a_member) {
        // a_member is captured by value because the returned function outlives the call that made
        // it.
        return [&scheduledJobs, a_member](unsigned a_job) {
            double sum = 0.0;
            for (auto const& operation : scheduledJobs[a_job].m_operations) {
                sum += operation.*a_member;
            }
            return sum;
        };
    };

    switch (a_request.m_configuration->m_sortingCriterion) {
        case SortingCriterion::Index:
            break;
        case SortingCriterion::Identifier:
            sortBy([&jobs](unsigned a, unsigned b) { return jobs[a].m_identifier < jobs[b].m_identifier; });
            break;
        case SortingCriterion::Weight:
            sortBy([&jobs](unsigned a, unsigned b) { return jobs[a].m_weight > jobs[b].m_weight; });
            break;
        case SortingCriterion::InitiationDate:
            sortBy([&jobs](unsigned a, unsigned b) { return jobs[a].m_initiationDate < jobs[b].m_initiationDate; });
            break;
        case SortingCriterion::ReleaseDate:
            sortBy([&jobs](unsigned a, unsigned b) { return jobs[a].m_releaseDate < jobs[b].m_releaseDate; });
            break;
        case SortingCriterion::DueDate:
            // jobs without a due date first
            sortBy([&jobs](unsigned a, unsigned b) {
                auto const& dueA = jobs[a].m_dueDate;
                auto const& dueB = jobs[b].m_dueDate;
                // Two jobs without a due date compare as equal, which keeps the ordering valid for
                // the sort. With no date, 10 and 5 for jobs 0, 1 and 2 the order is 0, 2, 1.
                return dueB && (!dueA || *dueA < *dueB);
            });
            break;
        case SortingCriterion::StartDate:
            sortBy([&scheduledJobs](unsigned a, unsigned b) {
                return getStart(scheduledJobs[a]) < getStart(scheduledJobs[b]);
            });
            break;
        case SortingCriterion::EndDate:
            sortBy([&scheduledJobs](unsigned a, unsigned b) {
                return getEnd(scheduledJobs[a]) < getEnd(scheduledJobs[b]);
            });
            break;
        case SortingCriterion::TimeLagViolationCost:
            sortDescending(perJob(n, [&jobs](unsigned a_job) {
                double sum = 0.0;
                // This sum comes from the scenario's time lags, whereas the two criteria after it
                // sum over the scheduled operations of the response.
                for (auto const& lag : jobs[a_job].m_maximumTimeLags) {
                    sum += lag.m_violationCost;
                }
                return sum;
            }));
            break;
        case SortingCriterion::TimeLagViolationSeverity:
            sortDescending(perJob(n, violationSum(&scheduler::ScheduledOperation::m_timeLagViolationSeverity)));
            break;
        case SortingCriterion::TimeLagViolationExceedance:
            sortDescending(perJob(n, violationSum(&scheduler::ScheduledOperation::m_timeLagViolationExceedance)));
            break;
        case SortingCriterion::NmbOperations:
            sortBy([&scheduledJobs](unsigned a, unsigned b) {
                return scheduledJobs[a].m_operations.size() > scheduledJobs[b].m_operations.size();
            });
            break;
    }
    return permutation;
}

void JobDrawingStrategy::fillRows(std::vector<Row>& a_rows, std::vector<unsigned>& a_rowIndex,
                                  RowFilter const& a_filter) {
    auto const& jobs = m_request.m_scenario->m_jobs;
    a_rows.reserve(m_jobPermutation.size());
    // Sized for all jobs of the scenario, so that jobs outside the permutation can be looked up
    // too and yield INVALID_INDEX. resize sets only the elements it adds, so the vector should
    // arrive empty.
    a_rowIndex.resize(jobs.size(), scheduler::INVALID_INDEX);
    for (unsigned const jobIndex : m_jobPermutation) {
        scheduler::Job const& job = jobs[jobIndex];
        if (a_filter(job.m_identifier)) {
            continue;
        }
        // Taken before the row is appended, the size is the index the new row will get. If the
        // permutation is 2, 0, 1 and job 0 is filtered out, job 2 gets row 0, job 1 gets row 1 and
        // job 0 stays invalid.
        a_rowIndex[jobIndex] = static_cast<unsigned>(a_rows.size());
        Row& row = a_rows.emplace_back();
        row.m_label = job.m_identifier;
        row.m_initiationDate = job.m_initiationDate;
        row.m_releaseDate = job.m_releaseDate;
    }
}

void JobDrawingStrategy::computeDrawIntervals(Interval const& a_interval, std::vector<Row>& a_rows,
                                              std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                                              scheduler::Operation const& a_operation) {
    unsigned const rowIndex = a_rowIndex[a_jobIndex];
    // The job was filtered out or is not in the permutation, so its operations leave no bars.
    if (rowIndex == scheduler::INVALID_INDEX) {
        return;
    }
    std::vector<Interval>& bars = a_rows[rowIndex].m_intervals;
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    VisualizationConfiguration const& configuration = *m_request.m_configuration;

    if (configuration.m_mode == Mode::Jobs && !a_operation.m_resources.empty()) {
        for (auto const& demand : a_operation.m_resources) {
            // Each demand gets its own copy of the prepared bar, with the same begin and end.
            // Copies keep the prepared colour unless the criterion below depends on the demand.
            Interval& bar = bars.emplace_back(a_interval);
            bar.m_text = getDemandedResource(scenario, a_jobIndex, demand).m_identifier;
            if (configuration.m_colorCriterion == ColorCriterion::Resource) {
                bar.m_color = demand.m_resourceIndex;
            } else if (configuration.m_colorCriterion == ColorCriterion::SetupFamily) {
                // A demand without a setup family gets -1, the value for no colour.
                bar.m_color = demand.m_setupFamilyIndex ? *demand.m_setupFamilyIndex : -1.0;
            }
        }
    } else if (configuration.m_mode == Mode::JobsAndTargets && !a_operation.m_targetContributions.empty()) {
        for (auto const& contribution : a_operation.m_targetContributions) {
            Interval& bar = bars.emplace_back(a_interval);
            bar.m_text = getContributedTarget(scenario, a_jobIndex, contribution).m_identifier;
            if (configuration.m_colorCriterion == ColorCriterion::TargetIndex) {
                bar.m_color = contribution.m_targetIndex;
            } else if (configuration.m_colorCriterion == ColorCriterion::TargetVolume) {
                // The volume itself is the colour value here, not an index as in the branch above.
                bar.m_color = contribution.m_volume;
            }
        }
    } else {
        // Reached in mode Jobs without demands, in mode JobsAndTargets without contributions and
        // in any other mode. The bar keeps the prepared text.
        Interval& bar = bars.emplace_back(a_interval);
        // This bar stands for no single resource, so a prepared colour must not suggest one.
        if (configuration.m_colorCriterion == ColorCriterion::Resource) {
            bar.m_color = -1.0;
        }
    }
}

// Setup and unavailability bars belong to resource rows, so job rows get nothing extra.
void JobDrawingStrategy::addAdditionalIntervals(std::vector<Row>& /*rows*/, std::vector<unsigned> const& /*rowIndex*/) {}

}  // namespace drawer
