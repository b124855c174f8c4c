#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace scheduler {

// A production target that operations contribute volume to.
class Target {
public:
    // Share of the target in the overall target satisfaction (above 0; all weights sum to 1).
    double m_weight = 1.0;
    // Volume already produced (not negative).
    double m_initialVolume = 0.0;
    // Total volume requested (above 0).
    double m_requestedVolume = 1.0;
    std::string m_identifier;

    void assertValid() const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("identifier", m_identifier);
        a_archive& boost::serialization::make_nvp("weight", m_weight);
        a_archive& boost::serialization::make_nvp("initialVolume", m_initialVolume);
        a_archive& boost::serialization::make_nvp("requestedVolume", m_requestedVolume);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Target, 1)
BOOST_CLASS_TRACKING(scheduler::Target, boost::serialization::track_never)
