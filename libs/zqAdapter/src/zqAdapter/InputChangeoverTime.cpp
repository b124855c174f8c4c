#include "zqAdapter/InputChangeoverTime.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputChangeoverTime::InputChangeoverTime(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    ChangeoverTimeHardwareTypeID = attributes::required<std::string>(a, "ChangeoverTimeHardwareTypeID");
    FromChangeoverTimeRecipeGroupID = attributes::required<std::string>(a, "FromChangeoverTimeRecipeGroupID");
    ToChangeoverTimeRecipeGroupID = attributes::required<std::string>(a, "ToChangeoverTimeRecipeGroupID");
    ChangeoverTime = attributes::required<Duration>(a, "ChangeoverTime");
}

}  // namespace zqAdapter
