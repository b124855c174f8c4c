/*
 * Builds a control-run record from one element's attributes, converting counters and report time
 * to typed values while the identifiers stay text.
 */
#include "zqAdapter/InputControlRun.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputControlRun::InputControlRun(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_toolID = attributes::text(a, "ToolID", attributes::Empty::warned, attributes::UNUSED);
    m_recipeID = attributes::text(a, "RecipeID", attributes::Empty::warned, attributes::UNUSED);
    // If a conversion raises, the constructor is left and no partly filled record exists.
    m_runCountBeforeControlRun = attributes::required<std::int32_t>(a, "RunCountBeforeControlRun");
    m_defaultCounterValue = attributes::required<std::int32_t>(a, "DefaultCounterValue");
    m_reportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

}  // namespace zqAdapter
