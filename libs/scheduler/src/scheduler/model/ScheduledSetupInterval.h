#pragma once

#include <limits>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/Interval.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// One setup on a resource; it ends where the following operation begins.
class ScheduledSetupInterval {
public:
    unsigned m_resourceIndex = INVALID_INDEX;
    base::Interval m_interval = std::numeric_limits<base::Interval>::infinity();
    unsigned m_precedingFamilyIndex = INVALID_INDEX;   // setup family the resource comes from
    unsigned m_succeedingFamilyIndex = INVALID_INDEX;  // setup family it is set up for

    bool operator==(ScheduledSetupInterval const& a_other) const;
    // By resource, begin, end, preceding family, succeeding family.
    bool operator<(ScheduledSetupInterval const& a_other) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("resourceIndex", m_resourceIndex);
        a_archive& boost::serialization::make_nvp("interval", m_interval);
        a_archive& boost::serialization::make_nvp("precedingFamilyIndex", m_precedingFamilyIndex);
        a_archive& boost::serialization::make_nvp("succeedingFamilyIndex", m_succeedingFamilyIndex);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::ScheduledSetupInterval, 0)
BOOST_CLASS_TRACKING(scheduler::ScheduledSetupInterval, boost::serialization::track_never)
