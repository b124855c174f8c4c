#include "zqAdapter/InputControlRun.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputControlRun::InputControlRun(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    ToolID = attributes::required<std::string>(a, "ToolID");
    RecipeID = attributes::required<std::string>(a, "RecipeID");
    RunCountBeforeControlRun = attributes::required<std::int32_t>(a, "RunCountBeforeControlRun");
    DefaultCounterValue = attributes::required<std::int32_t>(a, "DefaultCounterValue");
    ReportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

}  // namespace zqAdapter
