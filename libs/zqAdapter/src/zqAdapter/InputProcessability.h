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
    std::string m_toolID;
    std::string m_componentsSet;
    std::string m_familyKey;
    std::string m_changeoverTimeRecipeGroupID;
    Duration m_pTime;
    Duration m_cTime;
    Duration m_batchProcessingTime;
    std::int32_t m_batchWafersMin = 0;
    std::int32_t m_batchWafersMax = 0;
    Duration m_initialBathTime;
    std::vector<std::string> m_firstMasksList;
    std::vector<std::string> m_secondMasksList;
    DateTime m_reportRunDateTime;

    // Reads an "XmlInputProcessability" element; every attribute is required.
    explicit InputProcessability(boost::property_tree::ptree const& a_element);

    // "<FamilyKey> <ToolID>", or empty when FamilyKey is empty.
    std::string getComposedFamilyKey() const;
    // "LotID: <lot>, RouteStepID: <step> ToolID: <tool>"
    std::string getLogIdentifier() const;
};

}  // namespace zqAdapter
