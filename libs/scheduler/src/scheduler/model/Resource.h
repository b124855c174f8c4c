#pragma once

#include <string>
#include <vector>

#include <boost/optional/optional.hpp>
#include <boost/serialization/nvp.hpp>
// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>

#include "base/time/PointInTime.h"
#include "scheduler/model/UnavailabilityPeriod.h"

namespace scheduler {

// A machine. Its rules are checked by Scenario::assertValid.
class Resource {
public:
    // First moment the resource can work (seconds since 1970 UTC).
    base::PointInTime m_availabilityDate{0};
    // Setup family the resource is in at its availability date; empty for none.
    boost::optional<unsigned> m_initialSetupFamilyIndex;
    // Periods the resource cannot work, by increasing begin, neither overlapping nor touching.
    std::vector<UnavailabilityPeriod> m_unavailabilityPeriods;
    std::string m_identifier;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        a_archive& boost::serialization::make_nvp("identifier", m_identifier);
        a_archive& boost::serialization::make_nvp("availabilityDate", m_availabilityDate);
        a_archive& boost::serialization::make_nvp("initialSetupFamilyIndex", m_initialSetupFamilyIndex);
        if (a_version >= 3) {
            a_archive& boost::serialization::make_nvp("unavailabilityPeriods", m_unavailabilityPeriods);
        }
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Resource, 3)
BOOST_CLASS_TRACKING(scheduler::Resource, boost::serialization::track_never)
