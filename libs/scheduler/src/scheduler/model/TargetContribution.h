#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/core/EqualityComparable.h"
#include "scheduler/model/serializeIndex.h"

namespace scheduler {

// The volume an operation contributes to a target.
class TargetContribution : public base::cmp::EqualityComparable<TargetContribution> {
public:
    // Index into the scenario's targets.
    unsigned m_targetIndex = 0;
    // Volume added to that target (above 0).
    double m_volume = 0.0;

    TargetContribution() = default;
    TargetContribution(unsigned a_targetIndex, double a_volume) : m_targetIndex(a_targetIndex), m_volume(a_volume) {}

    // Exact equality of both fields.
    bool operator==(TargetContribution const& a_other) const {
        return m_targetIndex == a_other.m_targetIndex && m_volume == a_other.m_volume;
    }

    void assertValid() const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        serializeIndex(a_archive, "targetIndex", m_targetIndex);
        a_archive& boost::serialization::make_nvp("volume", m_volume);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::TargetContribution, 0)
BOOST_CLASS_TRACKING(scheduler::TargetContribution, boost::serialization::track_never)
