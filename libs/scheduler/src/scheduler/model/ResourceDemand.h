#pragma once

#include <iosfwd>
#include <vector>

#include <boost/optional/optional.hpp>
#include <boost/serialization/nvp.hpp>
// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/tracking.hpp>

#include "scheduler/model/indices.h"

namespace scheduler {

// A resource an operation needs. With acquire set the resource stays occupied after
// the operation until a later operation of the route that demands it releases it.
class ResourceDemand {
public:
    // Index into the scenario's resources.
    unsigned m_resourceIndex = INVALID_INDEX;
    // True: the resource stays occupied after the operation until a later operation of the
    // route that demands it releases it; false: the demand ends with the operation.
    bool m_acquire = false;
    // Setup family the resource must be in for this operation; empty for none.
    boost::optional<unsigned> m_setupFamilyIndex;

    ResourceDemand() = default;
    ResourceDemand(unsigned a_resourceIndex, bool a_acquire) : m_resourceIndex(a_resourceIndex), m_acquire(a_acquire) {}

    bool operator==(ResourceDemand const& a_other) const {
        return m_resourceIndex == a_other.m_resourceIndex && m_acquire == a_other.m_acquire &&
               m_setupFamilyIndex == a_other.m_setupFamilyIndex;
    }
    bool operator!=(ResourceDemand const& a_other) const { return !(*this == a_other); }
    // By resource index, then acquire (false first), then setup family (empty first).
    bool operator<(ResourceDemand const& a_other) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("resourceIndex", m_resourceIndex);
        a_archive& boost::serialization::make_nvp("acquire", m_acquire);
        a_archive& boost::serialization::make_nvp("setupFamilyIndex", m_setupFamilyIndex);
    }
};

// "(<resource>, acquire|release[, <setup family>])"
std::ostream& operator<<(std::ostream& a_stream, ResourceDemand const& a_demand);

// True when a demand of the list names the resource.
bool contains(std::vector<ResourceDemand> const& a_demands, unsigned a_resourceIndex);

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::ResourceDemand, 1)
BOOST_CLASS_TRACKING(scheduler::ResourceDemand, boost::serialization::track_never)
