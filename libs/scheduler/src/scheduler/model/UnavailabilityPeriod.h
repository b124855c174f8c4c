#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/Interval.h"

namespace scheduler {

// A period in which a resource cannot work; its end is excluded.
class UnavailabilityPeriod {
public:
    base::Interval m_interval{base::PointInTime(0), base::PointInTime(1)};
    std::string m_identifier;

    // Raises InvalidRequestException for an empty interval.
    void assertValid() const;

    // Why the period is invalid (an empty interval); empty when it is valid.
    std::string findFault() const;
    // Why the period cannot follow a_previous on a resource: it does not
    // start after a_previous starts, it overlaps it or it starts where it
    // ends; empty when it can.
    std::string findFaultAfter(UnavailabilityPeriod const& a_previous) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("identifier", m_identifier);
        a_archive& boost::serialization::make_nvp("interval", m_interval);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::UnavailabilityPeriod, 0)
BOOST_CLASS_TRACKING(scheduler::UnavailabilityPeriod, boost::serialization::track_never)
