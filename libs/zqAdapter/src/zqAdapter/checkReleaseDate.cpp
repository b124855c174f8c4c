/*
 * Tests a job's end against the infinitely late point in two stages and raises an Exception on
 * failure. A cheap upper bound, the release plus all processing durations, clears a job at once;
 * the shortest route is computed only when that bound reaches the limit. The place from a_where
 * and the attribute behind the release date are worked out only for a refusal.
 */
#include "zqAdapter/checkReleaseDate.h"

#include <cstdint>

#include "base/core/raise.h"
#include "base/time/PointInTime.h"
#include "base/time/format.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/LocatedError.h"

namespace zqAdapter {

namespace {

// "YYYY-MM-DDThh:mm:ss" in UTC.
std::string utcText(base::PointInTime a_point) {
    std::string const text = base::format::asISO8601(a_point, ":", ".", false);
    // Without a '.', find gives npos and the whole text is kept.
    return text.substr(0, text.find('.'));
}

// The attribute whose date-time is the job's release date, as messages show it.
std::string releaseAttribute(InputLot const& a_lot, base::PointInTime a_release) {
    char const* name = "StepStartDateTime";
    if (a_lot.m_status == InputLot::LotStatus::Running) {
        name = "ProcessStartDateTime";
    } else if (!(a_lot.m_stepStartDateTime.m_pointInTime == a_release)) {
        // Reached for a lot not running whose step start differs from the release date.
        name = "ReportRunDateTime";
    }
    return std::string(name) + "=" + utcText(a_release) + " UTC";
}

}  // namespace

void checkReleaseDate(scheduler::Job const& a_job, InputLot const& a_lot, std::function<std::string()> const& a_where) {
    base::PointInTime const release = a_job.m_releaseDate;
    if (release.isInfinite()) {
        base::raise<Exception>(locatedText("Lot " + a_lot.m_lotRouteStepID.m_lotID +
                                               " must not be released at the infinitely late point in time " +
                                               utcText(base::PointInTime::infinity()),
                                           a_where(), releaseAttribute(a_lot, release)));
    }
    // No route takes longer than all operations together, which most lots
    // end long before the infinite point; an infinite processing duration is
    // refused with the request's other rules.
    std::int64_t total = release.getSeconds();
    for (scheduler::Operation const& operation : a_job.m_operations) {
        if (operation.m_processingDuration.isInfinite()) {
            return;
        }
        total += operation.m_processingDuration.getSeconds();
    }
    // Released 100 s before the limit, operations of 60 s and 30 s pass here; two of 60 s
    // overshoot by 20 s, so the route decides.
    if (total < base::PointInTime::INFINITE_SECONDS) {
        return;
    }
    base::Duration const route = a_job.getTheoreticalRouteDuration();
    // Widened to 64 bits before adding; an end exactly at the limit is refused too.
    if (std::int64_t{release.getSeconds()} + route.getSeconds() >= base::PointInTime::INFINITE_SECONDS) {
        base::raise<Exception>(locatedText(
            "Lot " + a_lot.m_lotRouteStepID.m_lotID + " cannot end before the infinitely late point in time " +
                utcText(base::PointInTime::infinity()) + ": released at " + utcText(release) +
                ", its shortest route takes " + std::to_string(route.getSeconds()) + " s",
            a_where(), releaseAttribute(a_lot, release)));
    }
}

}  // namespace zqAdapter
