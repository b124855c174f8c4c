#include "zqAdapter/InputLotUnderTimeConstraint.h"

#include "zqAdapter/attributes.h"
#include "zqAdapter/timeConstraintIdentifier.h"

namespace zqAdapter {

InputLotUnderTimeConstraint::InputLotUnderTimeConstraint(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_key.m_lotID = attributes::required<std::string>(a, "LotID");
    m_key.m_tcKey.m_genericTimeConstraintID = readTimeConstraintIdentifier(a);
    m_key.m_tcKey.m_startRouteStepID = attributes::withDefault<std::string>(a, "StartRouteStepID", std::string());
    m_key.m_tcKey.m_endRouteStepID = attributes::withDefault<std::string>(a, "EndRouteStepID", std::string());
    m_constraintStartDateTime = attributes::required<DateTime>(a, "ConstraintStartDateTime");
}

}  // namespace zqAdapter
