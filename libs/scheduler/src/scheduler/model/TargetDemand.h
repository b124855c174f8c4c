#pragma once

#include <string>
#include <vector>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/Target.h"

namespace scheduler {

// The production targets of a scenario and the exponent that combines their completion rates.
class TargetDemand {
public:
    // Exponent of the weighted power mean of the completion rates; 0 gives the geometric mean.
    double m_alpha = 1.0;
    std::vector<Target> m_targets;

    void assertValid() const;
    std::string toString() const { return std::string(); }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("alpha", m_alpha);
        a_archive& boost::serialization::make_nvp("targets", m_targets);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::TargetDemand, 1)
BOOST_CLASS_TRACKING(scheduler::TargetDemand, boost::serialization::track_never)
