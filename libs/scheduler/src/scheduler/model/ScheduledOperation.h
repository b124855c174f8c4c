#pragma once

#include <limits>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/Interval.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// One operation of a job placed in time.
class ScheduledOperation {
public:
    unsigned m_originalIndex = INVALID_INDEX;  // index in the job's operations
    base::Interval m_processingInterval = std::numeric_limits<base::Interval>::infinity();
    bool m_isCritical = false;                // lies on a critical path
    double m_timeLagViolationSeverity = 0.0;  // of the violated time lags ending here
    double m_timeLagViolationExceedance = 0.0;

    // Index, interval and criticality exactly; the violation values within the
    // model's real tolerance.
    bool operator==(ScheduledOperation const& a_other) const;

    // Version 1 holds neither violation value, version 2 no exceedance.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        a_archive& boost::serialization::make_nvp("originalIndex", m_originalIndex);
        a_archive& boost::serialization::make_nvp("processingInterval", m_processingInterval);
        a_archive& boost::serialization::make_nvp("isCritical", m_isCritical);
        if (a_version >= 2) {
            a_archive& boost::serialization::make_nvp("timeLagViolationSeverity", m_timeLagViolationSeverity);
        }
        if (a_version >= 3) {
            a_archive& boost::serialization::make_nvp("timeLagViolationExceedance", m_timeLagViolationExceedance);
        }
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::ScheduledOperation, 3)
BOOST_CLASS_TRACKING(scheduler::ScheduledOperation, boost::serialization::track_never)
