/*
 * Rewrites a scenario in place: identifiers become numbers or are cleared, and times become units
 * of 200 s counted from a reference date. Unreferenced resources go first, so machine numbers run
 * without gaps over those that stay. The reference is taken from the jobs before the loop
 * overwrites their dates. Within a job, later steps build on values already scaled, and an
 * overflow there ends the call with earlier jobs already converted.
 */
#include "zqAdapter/anonymize.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/core/DeferredExceptionLog.h"
#include "importer/scenarioUtilities.h"
#include "zqAdapter/LocatedError.h"

namespace zqAdapter {

namespace {

// 200 s of fab time become one unit; positive durations stay at least 1.
base::Duration scaled(base::Duration a_duration) {
    base::Duration::Rep const seconds = a_duration.getSeconds();
    // Division cuts down: 450 s give 2, 199 s would give 0 and are raised to 1. Zero and negative
    // durations give 0.
    return base::Duration(seconds > 0 ? std::max<base::Duration::Rep>(seconds / 200, 1) : 0);
}

// What the catcher of a lot's failures takes.
bool takesOverflows(std::exception const& a_exception) {
    return base::DeferredExceptionLog::takes<base::Duration::OverflowException>(a_exception) ||
           base::DeferredExceptionLog::takes<base::PointInTime::OverflowException>(a_exception);
}

}  // namespace

void anonymize(scheduler::Scenario& a_scenario, std::function<std::string(std::string const&)> const& a_whereOfLot) {
    importer::removeUnreferencedResources(a_scenario);

    std::int64_t reference = 0;
    if (!a_scenario.m_jobs.empty()) {
        // The dates are sorted in a copy because the order of the jobs themselves decides their
        // new numbers.
        std::vector<base::PointInTime::Rep> initiationDates;
        for (scheduler::Job const& job : a_scenario.m_jobs) {
            initiationDates.push_back(job.m_initiationDate.getSeconds());
        }
        std::sort(initiationDates.begin(), initiationDates.end());
        // With 7 jobs this is index 2, the third earliest date; with one or two jobs it is the
        // earliest. Jobs before it are set to 0 below.
        reference = initiationDates[initiationDates.size() / 3];
    }
    // Whole units after the reference date, cut toward zero.
    auto const offset = [reference](base::PointInTime a_point) {
        // Subtracts in 64 bits. With reference 1000, a date of 1500 gives 2 and one of 700 gives
        // -1.
        return (std::int64_t{a_point.getSeconds()} - reference) / 200;
    };

    for (std::size_t i = 0; i < a_scenario.m_jobs.size(); ++i) {
        scheduler::Job& job = a_scenario.m_jobs[i];
        // Copied before the renaming, since a_whereOfLot looks up the original identifier.
        std::string const lotID = job.m_identifier;
        try {
            // takesOverflows() names the same two exception types as the handlers below; keep them
            // in step.
            base::DeferredExceptionLog const deferred(&takesOverflows);
            job.m_identifier = "Job " + std::to_string(i);
            // Comes before the lags, whose violation costs are multiplied by the reduced weight.
            job.m_weight /= 10;
            for (scheduler::Operation& operation : job.m_operations) {
                operation.m_processingDuration = scaled(operation.m_processingDuration);
            }
            job.m_initiationDate = base::PointInTime(
                static_cast<base::PointInTime::Rep>(std::max<std::int64_t>(offset(job.m_initiationDate), 0)));
            job.m_releaseDate = job.m_initiationDate;
            for (scheduler::MaximumTimeLag& lag : job.m_maximumTimeLags) {
                lag.m_violationCost *= job.m_weight;
                lag.m_maximumDuration = scaled(lag.m_maximumDuration);
                lag.m_ultimateDuration = scaled(lag.m_ultimateDuration);
                if (lag.m_startDate) {
                    // Taken before the maximum changes and added back afterwards, so both limits
                    // move together. With maximum 8, ultimate 10 and start -3 the result is 5 and
                    // 7; with start 4 it is 12 and 14.
                    base::Duration const gap = lag.m_ultimateDuration - lag.m_maximumDuration;
                    std::int64_t const start = offset(*lag.m_startDate);
                    if (start < 0) {
                        // The cut is at most the maximum itself, which therefore stops at zero.
                        std::int64_t const cut = std::min<std::int64_t>(-start, lag.m_maximumDuration.getSeconds());
                        lag.m_maximumDuration =
                            lag.m_maximumDuration - base::Duration(static_cast<base::Duration::Rep>(cut));
                    } else if (start > 0) {
                        lag.m_maximumDuration += base::Duration(static_cast<base::Duration::Rep>(start));
                    }
                    lag.m_ultimateDuration = lag.m_maximumDuration + gap;
                    lag.m_startDate = base::PointInTime(0);
                }
            }
            // Stands last because the operations must be scaled before the route duration is asked
            // for.
            job.m_dueDate = job.m_releaseDate + job.getTheoreticalRouteDuration();
        } catch (base::Duration::OverflowException const&) {
            rethrowLocated(a_whereOfLot(lotID));
        } catch (base::PointInTime::OverflowException const&) {
            rethrowLocated(a_whereOfLot(lotID));
        }
    }

    for (std::size_t i = 0; i < a_scenario.m_resources.size(); ++i) {
        a_scenario.m_resources[i].m_identifier = "Machine " + std::to_string(i);
        a_scenario.m_resources[i].m_availabilityDate = base::PointInTime(0);
    }
    for (scheduler::SetupFamily& family : a_scenario.m_setupFamilies) {
        family.m_identifier.clear();
        for (scheduler::SetupConstraint& constraint : family.m_setupConstraints) {
            constraint.m_setupDuration = scaled(constraint.m_setupDuration);
        }
    }
    for (scheduler::BatchFamily& family : a_scenario.m_batchFamilies) {
        family.m_identifier.clear();
    }
}

}  // namespace zqAdapter
