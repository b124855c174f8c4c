#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/Duration.h"

namespace scheduler {

// The setup needed to reach the owning family's state from the preceding family.
class SetupConstraint {
public:
    // Setup family the resource changes from.
    unsigned m_precedingFamilyIndex = 0;
    // Time the resource needs for the change to the owning family (seconds).
    base::Duration m_setupDuration;

    SetupConstraint() = default;
    SetupConstraint(unsigned a_precedingFamilyIndex, base::Duration a_setupDuration)
        : m_precedingFamilyIndex(a_precedingFamilyIndex), m_setupDuration(a_setupDuration) {}

    bool operator==(SetupConstraint const& a_other) const {
        return m_precedingFamilyIndex == a_other.m_precedingFamilyIndex && m_setupDuration == a_other.m_setupDuration;
    }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("precedingFamilyIndex", m_precedingFamilyIndex);
        a_archive& boost::serialization::make_nvp("setupDuration", m_setupDuration);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::SetupConstraint, 0)
BOOST_CLASS_TRACKING(scheduler::SetupConstraint, boost::serialization::track_never)
