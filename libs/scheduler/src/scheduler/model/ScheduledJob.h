#pragma once

#include <vector>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/ScheduledOperation.h"

namespace scheduler {

// The scheduled operations of one job in route order; operations of paths
// the schedule does not use are absent.
class ScheduledJob {
public:
    std::vector<ScheduledOperation> m_operations;

    bool operator==(ScheduledJob const& a_other) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("operations", m_operations);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::ScheduledJob, 1)
BOOST_CLASS_TRACKING(scheduler::ScheduledJob, boost::serialization::track_never)
