#include "zqAdapter/checkReleaseDate.h"

#include <cstdint>

#include "base/PointInTime.h"
#include "base/format.h"
#include "base/raise.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/LocatedError.h"

namespace zqAdapter {

namespace {

// "YYYY-MM-DDThh:mm:ss" in UTC.
std::string utcText(base::PointInTime a_point) {
    std::string const text = base::format::asISO8601(a_point, ":", ".", false);
    return text.substr(0, text.find('.'));
}

// The attribute whose date-time is the job's release date, as messages show it.
std::string releaseAttribute(InputLot const& a_lot, base::PointInTime a_release) {
    char const* name = "StepStartDateTime";
    if (a_lot.m_status == InputLot::LotStatus::Running) {
        name = "ProcessStartDateTime";
    } else if (!(a_lot.m_stepStartDateTime.m_pointInTime == a_release)) {
        name = "ReportRunDateTime";
    }
    return std::string(name) + "=" + utcText(a_release) + " UTC";
}

}  // namespace

void checkReleaseDate(scheduler::Job const& a_job, InputLot const& a_lot, std::string const& a_where) {
    base::PointInTime const release = a_job.m_releaseDate;
    std::string const infinitePoint = utcText(base::PointInTime::infinity());
    if (release.isInfinite()) {
        base::raise<Exception>(locatedText("Lot " + a_lot.m_lotRouteStepID.m_lotID +
                                               " must not be released at the infinitely late point in time " +
                                               infinitePoint,
                                           a_where, releaseAttribute(a_lot, release)));
    }
    // An infinite processing duration is refused with the request's other rules.
    base::Duration const route = a_job.getTheoreticalRouteDuration();
    if (!route.isInfinite() &&
        std::int64_t{release.getSeconds()} + route.getSeconds() >= base::PointInTime::INFINITE_SECONDS) {
        base::raise<Exception>(locatedText("Lot " + a_lot.m_lotRouteStepID.m_lotID +
                                               " cannot end before the infinitely late point in time " +
                                               infinitePoint + ": released at " + utcText(release) +
                                               ", its shortest route takes " + std::to_string(route.getSeconds()) +
                                               " s",
                                           a_where, releaseAttribute(a_lot, release)));
    }
}

}  // namespace zqAdapter
