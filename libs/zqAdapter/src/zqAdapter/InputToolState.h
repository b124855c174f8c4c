/*
 * Declares a tool's status report as plain fields, together with the two enumerations it uses and
 * a translator for each. The constructor fills the fields from a property-tree element and passes
 * the translators to the attribute readers.
 */
#pragma once

#include <cstdint>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

// One status report of a tool.
class InputToolState {
public:
    // The values equal the positions in the text table of the .cpp file; a new enumerator needs
    // its text at the same position.
    enum class UnavailabilityType { startat = 0, stopat = 1, longstop = 2, alwaysavailable = 3 };
    // Tied by position to its own text table too, so inserting a state in the middle shifts the
    // ones after it.
    enum class BoatState {
        swapinstandby = 0,
        standby = 1,
        swapoutstandby = 2,
        coolingempty = 3,
        waitingempty = 4,
        loading = 5,
        unloading = 6,
        waitingbeforeprocessing = 7,
        swapin = 8,
        processing = 9,
        swapout = 10,
        coolingloaded = 11,
        waitingbeforeunloading = 12
    };

    struct UnavailabilityTypeTranslator : attributes::EnumerationTranslator<UnavailabilityType> {
        UnavailabilityTypeTranslator();
    };
    struct BoatStateTranslator : attributes::EnumerationTranslator<BoatState> {
        BoatStateTranslator();
    };

    std::string m_toolID;
    UnavailabilityType m_unavailabilityType = UnavailabilityType::alwaysavailable;
    DateTime m_unavailabilityDateTime;
    BoatState m_currentBoatState = BoatState::standby;
    DateTime m_initialBoatStateEndDateTime;
    std::int32_t m_internalBufferCount = 0;
    DateTime m_reportRunDateTime;

    // Reads an "XmlInputToolStatus" element; raises the property-tree library's errors.
    explicit InputToolState(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
