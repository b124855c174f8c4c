#include "zqAdapter/InputProcessability.h"

#include "base/stringtools.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputProcessability::InputProcessability(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_lotRouteStepID.LotID = attributes::required<std::string>(a, "LotID");
    m_lotRouteStepID.RouteStepID = attributes::required<std::string>(a, "RouteStepID");
    ToolID = attributes::required<std::string>(a, "ToolID");
    ComponentsSet = attributes::required<std::string>(a, "ComponentsSet");
    FamilyKey = attributes::required<std::string>(a, "FamilyKey");
    ChangeoverTimeRecipeGroupID = attributes::has(a, "ChangeoverTimeRecipeGroupID")
                                      ? attributes::required<std::string>(a, "ChangeoverTimeRecipeGroupID")
                                      : attributes::required<std::string>(a, "ChangeOverTimeRecipeGroupID");
    PTime = attributes::required<Duration>(a, "PTime");
    CTime = attributes::required<Duration>(a, "CTime");
    BatchProcessingTime = attributes::required<Duration>(a, "BatchProcessingTime");
    BatchWafersMin = attributes::required<std::int32_t>(a, "BatchWafersMin");
    BatchWafersMax = attributes::required<std::int32_t>(a, "BatchWafersMax");
    InitialBathTime = attributes::required<Duration>(a, "InitialBathTime");
    ReportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
    for (auto const& child : a_element) {
        if (child.first == "FirstMasksListMaskID") {
            FirstMasksList.push_back(child.second.data());
        } else if (child.first == "SecondMasksListMaskID") {
            SecondMasksList.push_back(child.second.data());
        }
    }
}

std::string InputProcessability::getComposedFamilyKey() const {
    return FamilyKey.empty() ? std::string() : FamilyKey + " " + ToolID;
}

std::string InputProcessability::getLogIdentifier() const {
    return base::stringtools::concat(m_lotRouteStepID, " ToolID: ", ToolID);
}

}  // namespace zqAdapter
