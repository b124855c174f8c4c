#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace scheduler {

// What a schedule achieves for one production target.
class TargetSatisfaction {
public:
    double m_scheduledVolume = 0.0;  // volume the schedule contributes
    double m_completionRate = 0.0;   // (scheduled + initial) / requested, at most 1

    // Both values equal within the model's real tolerance.
    bool operator==(TargetSatisfaction const& a_other) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("scheduledVolume", m_scheduledVolume);
        a_archive& boost::serialization::make_nvp("completionRate", m_completionRate);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::TargetSatisfaction, 1)
BOOST_CLASS_TRACKING(scheduler::TargetSatisfaction, boost::serialization::track_never)
