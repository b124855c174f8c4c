/*
 * Holds a setup family as plain data with its archive layout; other parts refer to it by its
 * position in the scenario's list, not by its identifier.
 */
#pragma once

#include <string>
#include <vector>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/SetupConstraint.h"

namespace scheduler {

// A setup state of resources with the setups that lead into it.
class SetupFamily {
public:
    // Scenario::assertValid requires distinct preceding families that exist in the scenario.
    std::vector<SetupConstraint> m_setupConstraints;
    std::string m_identifier;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        // The order of these calls is the order in the archive, so swapping them would break
        // reading stored data.
        a_archive& boost::serialization::make_nvp("identifier", m_identifier);
        a_archive& boost::serialization::make_nvp("setupConstraints", m_setupConstraints);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::SetupFamily, 0)
BOOST_CLASS_TRACKING(scheduler::SetupFamily, boost::serialization::track_never)
