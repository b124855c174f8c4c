#include "zqAdapter/InputLotUnderTimeConstraint.h"

#include "zqAdapter/attributes.h"
#include "zqAdapter/timeConstraintIdentifier.h"

namespace zqAdapter {

InputLotUnderTimeConstraint::InputLotUnderTimeConstraint(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_key.LotID = attributes::required<std::string>(a, "LotID");
    m_key.m_tcKey.GenericTimeConstraintID = readTimeConstraintIdentifier(a);
    m_key.m_tcKey.StartRouteStepID = attributes::withDefault<std::string>(a, "StartRouteStepID", std::string());
    m_key.m_tcKey.EndRouteStepID = attributes::withDefault<std::string>(a, "EndRouteStepID", std::string());
    ConstraintStartDateTime = attributes::required<DateTime>(a, "ConstraintStartDateTime");
}

}  // namespace zqAdapter
