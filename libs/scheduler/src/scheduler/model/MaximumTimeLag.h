#pragma once

#include <string>

#include <boost/optional/optional.hpp>
#include <boost/serialization/nvp.hpp>
// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/tracking.hpp>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// Bounds the time from a fixed date or a start operation to an end operation of a job.
class MaximumTimeLag {
public:
    // Fixed moment the lag is measured from (seconds since 1970 UTC); or else startOperationIndex.
    boost::optional<base::PointInTime> m_startDate;
    // Separator operation of the job the lag is measured from.
    boost::optional<unsigned> m_startOperationIndex;
    // Separator operation of the job at which the lag ends.
    unsigned m_endOperationIndex = INVALID_INDEX;
    // Longest lag that is no violation (seconds).
    base::Duration m_maximumDuration;
    // Lag at which a violation costs fully; the cost grows quadratically up to it (seconds).
    base::Duration m_ultimateDuration;
    // Cost of a full violation (above 0).
    double m_violationCost = 1.0;

    // The lag's own rules; messages are prefixed with the job identifier when it is not empty.
    void assertValid(std::string const& a_jobIdentifier) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("startDate", m_startDate);
        a_archive& boost::serialization::make_nvp("startOperationIndex", m_startOperationIndex);
        a_archive& boost::serialization::make_nvp("endOperationIndex", m_endOperationIndex);
        a_archive& boost::serialization::make_nvp("maximumDuration", m_maximumDuration);
        a_archive& boost::serialization::make_nvp("ultimateDuration", m_ultimateDuration);
        a_archive& boost::serialization::make_nvp("violationCost", m_violationCost);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::MaximumTimeLag, 0)
BOOST_CLASS_TRACKING(scheduler::MaximumTimeLag, boost::serialization::track_never)
