/*
 * Reads one pairing of a lot's route step with a tool, including process times, batch limits and
 * masks, and derives two texts from it. Scalar values come from the element's attributes, whereas
 * the masks come from its child elements. The derived texts are composed anew on each call from
 * the public members, so they follow later changes to those.
 */
#include "zqAdapter/InputProcessability.h"

#include "base/core/stringtools.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

namespace {
char const* const RECIPE_GROUP = "the step takes only the changeovers of records naming that recipe group";
}

InputProcessability::InputProcessability(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_lotRouteStepID.m_lotID = attributes::text(a, "LotID", attributes::Empty::warned, "it matches no lot");
    m_lotRouteStepID.m_routeStepID = attributes::text(a, "RouteStepID", attributes::Empty::warned, "it matches no lot");
    m_toolID = attributes::text(a, "ToolID", attributes::Empty::allowed, "taken as a tool name");
    m_componentsSet = attributes::text(a, "ComponentsSet", attributes::Empty::warned, attributes::UNUSED);
    m_familyKey = attributes::text(a, "FamilyKey", attributes::Empty::allowed, "a batch family of that name");
    // The attribute is accepted in two spellings that differ in the "o" of "over". The first wins
    // when both are present; when neither is, the second is the name looked up.
    char const* const recipeGroup = attributes::has(a, "ChangeoverTimeRecipeGroupID")
                                        ? "ChangeoverTimeRecipeGroupID"
                                        : "ChangeOverTimeRecipeGroupID";
    m_changeoverTimeRecipeGroupID = attributes::text(a, recipeGroup, attributes::Empty::warned, RECIPE_GROUP);
    m_pTime = attributes::required<Duration>(a, "PTime");
    m_cTime = attributes::required<Duration>(a, "CTime");
    m_batchProcessingTime = attributes::required<Duration>(a, "BatchProcessingTime");
    m_batchWafersMin = attributes::required<std::int32_t>(a, "BatchWafersMin");
    m_batchWafersMax = attributes::required<std::int32_t>(a, "BatchWafersMax");
    m_initialBathTime = attributes::required<Duration>(a, "InitialBathTime");
    m_reportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
    // Masks keep document order, with repeated and empty entries included. Children of other
    // names, the attribute node among them, are passed over.
    for (auto const& child : a_element) {
        if (child.first == "FirstMasksListMaskID") {
            m_firstMasksList.push_back(child.second.data());
        } else if (child.first == "SecondMasksListMaskID") {
            m_secondMasksList.push_back(child.second.data());
        }
    }
}

std::string InputProcessability::getComposedFamilyKey() const {
    // Family "F1" on tool "T7" gives "F1 T7". An empty family stays empty instead of becoming "
    // T7", so it can still be recognised as no family.
    return m_familyKey.empty() ? std::string() : m_familyKey + " " + m_toolID;
}

std::string InputProcessability::getLogIdentifier() const {
    return base::stringtools::concat(m_lotRouteStepID, " ToolID: ", m_toolID);
}

}  // namespace zqAdapter
