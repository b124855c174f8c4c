#pragma once

#include <limits>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/LocalSearchParameters.h"

namespace scheduler {

// Settings of simulated annealing.
class SimulatedAnnealingParameters : public LocalSearchParameters {
public:
    // Number of random neighbours sampled to set the initial temperature (at least 1).
    unsigned m_initialTemperatureNmbSamples = 100;
    // The initial temperature is this quantile (0 to 1) of the samples' worsening of the rating.
    double m_initialTemperatureQuantile = 0.1;
    // The temperature is multiplied by it after every iteration; strictly between 0 and 1.
    double m_coolingFactor = 0.9995;
    // Consecutive non-improving moves after which the search stops; the default means no limit.
    unsigned m_maxNmbOfNonimprovingMoves = std::numeric_limits<unsigned>::max();

    void assertValid() const;
    std::string toString() const { return std::string(); }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("performResequencing", m_performResequencing);
        a_archive& make_nvp("performReassignment", m_performReassignment);
        a_archive& make_nvp("initialTemperatureNmbSamples", m_initialTemperatureNmbSamples);
        a_archive& make_nvp("initialTemperatureQuantile", m_initialTemperatureQuantile);
        a_archive& make_nvp("coolingFactor", m_coolingFactor);
        a_archive& make_nvp("maxNmbOfNonimprovingMoves", m_maxNmbOfNonimprovingMoves);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::SimulatedAnnealingParameters, 5)
BOOST_CLASS_TRACKING(scheduler::SimulatedAnnealingParameters, boost::serialization::track_never)
