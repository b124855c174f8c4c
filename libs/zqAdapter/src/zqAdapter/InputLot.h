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
    std::string ContainerID;
    std::uint32_t WafersCount = 0;
    std::int32_t Priority = 0;
    LotStatus Status = LotStatus::Wait;
    DateTime StepStartDateTime;
    DateTime ProcessStartDateTime;
    std::string ToolID;
    std::uint32_t LoadPortID = 0;
    std::int32_t Rank = 0;
    DateTime ReportRunDateTime;

    InputLot() = default;
    // Reads an "XmlInputLot" element; raises the property-tree library's errors.
    explicit InputLot(boost::property_tree::ptree const& a_element);
};

// "Running", "Frozen", "Wait", "Hold"; empty for any other value.
std::string toString(InputLot::LotStatus a_status);

}  // namespace zqAdapter
