#include "zqAdapter/InputChangeoverTime.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputChangeoverTime::InputChangeoverTime(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_changeoverTimeHardwareTypeID = attributes::required<std::string>(a, "ChangeoverTimeHardwareTypeID");
    m_fromChangeoverTimeRecipeGroupID = attributes::required<std::string>(a, "FromChangeoverTimeRecipeGroupID");
    m_toChangeoverTimeRecipeGroupID = attributes::required<std::string>(a, "ToChangeoverTimeRecipeGroupID");
    m_changeoverTime = attributes::required<Duration>(a, "ChangeoverTime");
}

}  // namespace zqAdapter
