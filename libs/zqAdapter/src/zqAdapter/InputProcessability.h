#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"
#include "zqAdapter/Duration.h"
#include "zqAdapter/LotRouteStepID.h"

namespace zqAdapter {

// One tool that can process one lot at one route step.
class InputProcessability {
public:
    LotRouteStepID m_lotRouteStepID;
    std::string ToolID;
    std::string ComponentsSet;
    std::string FamilyKey;
    std::string ChangeoverTimeRecipeGroupID;
    Duration PTime;
    Duration CTime;
    Duration BatchProcessingTime;
    std::int32_t BatchWafersMin = 0;
    std::int32_t BatchWafersMax = 0;
    Duration InitialBathTime;
    std::vector<std::string> FirstMasksList;
    std::vector<std::string> SecondMasksList;
    DateTime ReportRunDateTime;

    // Reads an "XmlInputProcessability" element; every attribute is required.
    explicit InputProcessability(boost::property_tree::ptree const& a_element);

    // "<FamilyKey> <ToolID>", or empty when FamilyKey is empty.
    std::string getComposedFamilyKey() const;
    // "LotID: <lot>, RouteStepID: <step> ToolID: <tool>"
    std::string getLogIdentifier() const;
};

}  // namespace zqAdapter
