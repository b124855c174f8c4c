/*
 * Holds the switches with their defaults and the one function that both saves and loads them.
 */
#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

namespace calvora {

// The workbench's six behaviour switches as plain values, in their stored order.
class BehaviourSwitches {
public:
    bool checkAssertions = false;
    bool throwIfAssertionFails = true;
    bool setRandomSeed = false;
    bool showConstructionSteps = false;
    bool showEachStep = false;
    bool showIntermediateSteps = false;

    // The & operator writes or reads depending on the archive, so both directions share one order.
    // Moving or renaming an entry breaks the reading of XML files already saved.
    template <typename Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("checkAssertions", checkAssertions);
        a_archive& make_nvp("throwIfAssertionFails", throwIfAssertionFails);
        a_archive& make_nvp("setRandomSeed", setRandomSeed);
        a_archive& make_nvp("showConstructionSteps", showConstructionSteps);
        a_archive& make_nvp("showEachStep", showEachStep);
        a_archive& make_nvp("showIntermediateSteps", showIntermediateSteps);
    }
};

}  // namespace calvora

// Specialises a Boost template, so it has to stand outside namespace calvora.
BOOST_CLASS_VERSION(calvora::BehaviourSwitches, 0)
