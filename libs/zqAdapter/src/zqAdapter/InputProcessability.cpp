#include "zqAdapter/InputProcessability.h"

#include "base/stringtools.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputProcessability::InputProcessability(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_lotRouteStepID.m_lotID = attributes::required<std::string>(a, "LotID");
    m_lotRouteStepID.m_routeStepID = attributes::required<std::string>(a, "RouteStepID");
    m_toolID = attributes::required<std::string>(a, "ToolID");
    m_componentsSet = attributes::required<std::string>(a, "ComponentsSet");
    m_familyKey = attributes::required<std::string>(a, "FamilyKey");
    m_changeoverTimeRecipeGroupID = attributes::has(a, "ChangeoverTimeRecipeGroupID")
                                      ? attributes::required<std::string>(a, "ChangeoverTimeRecipeGroupID")
                                      : attributes::required<std::string>(a, "ChangeOverTimeRecipeGroupID");
    m_pTime = attributes::required<Duration>(a, "PTime");
    m_cTime = attributes::required<Duration>(a, "CTime");
    m_batchProcessingTime = attributes::required<Duration>(a, "BatchProcessingTime");
    m_batchWafersMin = attributes::required<std::int32_t>(a, "BatchWafersMin");
    m_batchWafersMax = attributes::required<std::int32_t>(a, "BatchWafersMax");
    m_initialBathTime = attributes::required<Duration>(a, "InitialBathTime");
    m_reportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
    for (auto const& child : a_element) {
        if (child.first == "FirstMasksListMaskID") {
            m_firstMasksList.push_back(child.second.data());
        } else if (child.first == "SecondMasksListMaskID") {
            m_secondMasksList.push_back(child.second.data());
        }
    }
}

std::string InputProcessability::getComposedFamilyKey() const {
    return m_familyKey.empty() ? std::string() : m_familyKey + " " + m_toolID;
}

std::string InputProcessability::getLogIdentifier() const {
    return base::stringtools::concat(m_lotRouteStepID, " ToolID: ", m_toolID);
}

}  // namespace zqAdapter
