#pragma once

#include <cstdint>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"
#include "zqAdapter/LotRouteStepID.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

// One lot waiting at, or being processed at, one step of its route.
class InputLot {
public:
    enum class LotStatus { Running = 0, Frozen = 1, Wait = 2, Hold = 3 };

    struct LotStatusTranslator : attributes::EnumerationTranslator<LotStatus> {
        LotStatusTranslator();
    };

    LotRouteStepID m_lotRouteStepID;
    std::string m_containerID;
    std::uint32_t m_wafersCount = 0;
    std::int32_t m_priority = 0;
    LotStatus m_status = LotStatus::Wait;
    DateTime m_stepStartDateTime;
    DateTime m_processStartDateTime;
    std::string m_toolID;
    std::uint32_t m_loadPortID = 0;
    std::int32_t m_rank = 0;
    DateTime m_reportRunDateTime;

    InputLot() = default;
    // Reads an "XmlInputLot" element; raises the property-tree library's errors.
    explicit InputLot(boost::property_tree::ptree const& a_element);
};

// "Running", "Frozen", "Wait", "Hold"; empty for any other value.
std::string toString(InputLot::LotStatus a_status);

}  // namespace zqAdapter
